/*
 * Tests the per-frame value setters of AnimationBase and the scaled animations, together with the
 * CornerFit and TruncToInt helpers. Covered are rotation wrapping, constant and range setters,
 * constant-acceleration motions, RGB and HSV colour ramps, and that every setter keeps within the
 * frames that exist. Most tests build a ValueAnimation with just the arrays in its mask, call
 * setters and read the public arrays back. The range tests compare an animation given out-of-range
 * frames with one given the clamped range, through ValuesOf, a per-frame text dump of every array.
 * The fixture starts headless Allegro, which the colour functions and bitmaps need.
 */
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/HeadlessAllegro.h"
#include "views/AnimationBase.h"
#include "views/ColorRamps.h"
#include "views/FrameMath.h"
#include "views/FullBitmapAnimation.h"
#include "views/TextAnimation.h"

namespace {

// Allocates only the arrays named in its mask and does nothing on the widget side; the loop mode
// is fixed to ONCE_FORWARDS.
class ValueAnimation : public AnimationBase {
public:
   // Every value array without bitmaps; this is the default, so the bitmap setters have nothing to
   // write.
   static const unsigned int VALUES = FRAME_POSITIONS | FRAME_ROTATION | FRAME_SCALE | FRAME_COLORS;
   static const unsigned int EVERY_ARRAY = VALUES | FRAME_BITMAPS;
   static const unsigned int POSITIONS_ONLY = FRAME_POSITIONS;

   // Reallocate is called here so the call reaches this class's override, which allocates using
   // the mask.
   ValueAnimation(int frames, double seconds, unsigned int frame_arrays = VALUES)
      : AnimationBase(ANIMATION_ONCE_FORWARDS), arrays(frame_arrays) {
      Reallocate(frames, seconds);
   }
   ~ValueAnimation() override { FreeAnimation(); }
   void Reallocate(int frames, double seconds) override { AllocateFrames(frames, seconds, arrays); }
   void CalcDimensions() override {}
   void DrawOn(BITMAP*, int, int) override {}

private:
   // Kept for the object's whole life, so every reallocation builds the same arrays.
   const unsigned int arrays;
};

// Starts headless Allegro before each test, since makecol, getr and bitmap creation need it.
class FrameValues : public ::testing::Test {
protected:
   void SetUp() override { StartHeadlessAllegro(); }
};

struct Rgb {
   int r, g, b;
};

// Splits a colour into its channels, so a test can check one channel or allow some rounding.
Rgb Channels(int color) { return {getr(color), getg(color), getb(color)}; }

}  // namespace

// Every result must lie in [0, 360): -30 gives 330 and 725 gives 5. A tiny negative angle must
// give 0, not a value at 360.
TEST_F(FrameValues, RotationsAreNormalisedIntoOneTurn) {
   struct Case {
      double in, out;
   };
   const std::vector<Case> cases = {{-30, 330}, {725, 5}, {-720, 0}, {360, 0}, {359.5, 359.5},
                                    {1e300, std::fmod(1e300, 360.0)}, {-1e-300, 0}};
   ValueAnimation anim(4, 1.0);
   for (const Case& c : cases) {
      anim.SetRotation(c.in, 2);
      EXPECT_DOUBLE_EQ(anim.rotation[2], c.out) << c.in;
      EXPECT_GE(anim.rotation[2], 0.0);
      EXPECT_LT(anim.rotation[2], 360.0);
   }
   anim.SetAllRotations(-30);
   for (int i = 0; i < 4; ++i) EXPECT_EQ(anim.rotation[i], 330.0);
   // Infinite and NaN angles are stored as 0.
   for (double odd : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
      anim.SetRotation(odd, 0);
      EXPECT_EQ(anim.rotation[0], 0.0);
   }
}

// Ranges run from first up to but not including end. SetPositionRange(3, 4, 1, 3) writes frames 1
// and 2, SetColor1Range(7, 3, 5) writes frames 3 and 4, and the single-frame setters take the
// value first and the frame second.
TEST_F(FrameValues, ConstantSettersCoverTheirFramesOnly) {
   ValueAnimation anim(5, 1.0);
   anim.SetPositionRange(3, 4, 1, 3);
   anim.SetScaleRange(2.5, 2, 2);  // first == end: nothing
   anim.SetColor1Range(7, 3, 5);
   anim.SetColor2(9, 4);
   anim.SetXPosition(-1, 4);
   const std::vector<int> xs = {0, 3, 3, 0, -1};
   const std::vector<int> ys = {0, 4, 4, 0, 0};
   const std::vector<int> c1 = {0, 0, 0, 7, 7};
   for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(anim.xposition[i], xs[i]) << i;
      EXPECT_EQ(anim.yposition[i], ys[i]) << i;
      EXPECT_EQ(anim.scale[i], 1.0) << i;
      EXPECT_EQ(anim.color1[i], c1[i]) << i;
      EXPECT_EQ(anim.color2[i], i == 4 ? 9 : 0) << i;
   }
   anim.SetAllPositions(1, 2);
   anim.SetAllScales(0.5);
   anim.SetAllColor2(3);
   for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(anim.xposition[i], 1);
      EXPECT_EQ(anim.yposition[i], 2);
      EXPECT_EQ(anim.GetScale(i), 0.5f);
      EXPECT_EQ(anim.color2[i], 3);
   }
}

// Each frame gets value + velocity * t + acceleration * t² / 2, with t = frame / fps. At fps 2
// with acceleration 8, frame 3 gives 4 * 2.25 = 9. At fps 3 the third case gives -0.5, -1.5 and
// -2.5, truncated to 0, -1 and -2.
TEST_F(FrameValues, MotionsFollowConstantAcceleration) {
   struct Case {
      int frames;
      double seconds;
      double value, velocity, acceleration;
      std::vector<int> expected;
   };
   const std::vector<Case> cases = {
      {4, 1.0, 10, 20, 0, {10, 15, 20, 25}},   // fps 4
      {4, 2.0, 0, 0, 8, {0, 1, 4, 9}},         // fps 2
      {3, 1.0, -0.5, -3, 0, {0, -1, -2}},      // truncation toward zero
   };
   for (const Case& c : cases) {
      ValueAnimation anim(c.frames, c.seconds);
      anim.SetXMotion(c.value, c.velocity, c.acceleration, 0, c.frames);
      anim.SetYMotion(c.value, c.velocity, c.acceleration, 0, c.frames);
      for (int i = 0; i < c.frames; ++i) {
         EXPECT_EQ(anim.xposition[i], c.expected[i]) << i;
         EXPECT_EQ(anim.yposition[i], c.expected[i]) << i;
      }
   }
   // t starts at 0 on the range's first frame.
   ValueAnimation later(6, 6.0);
   // At fps 1, frame 3 is t = 0 and frame 5 is t = 2, giving 100 + 20 = 120; frame 2 is left at 0.
   later.SetXMotion(100, 10, 0, 3, 6);
   EXPECT_EQ(later.xposition[2], 0);
   EXPECT_EQ(later.xposition[3], 100);
   EXPECT_EQ(later.xposition[5], 120);
   // Positions beyond the int range saturate instead of wrapping.
   later.SetXMotion(1e30, 0, 0, 0, 1);
   EXPECT_EQ(later.xposition[0], INT_MAX);
}

// At fps 1 the angle goes 350, then 380.5, which wraps to 20.5 and truncates to 20, then 411,
// which wraps to 51.
TEST_F(FrameValues, RotationMotionWrapsAndTruncates) {
   ValueAnimation anim(3, 3.0);  // fps 1
   anim.SetRotationMotion(350, 30.5, 0, 0, 3);
   EXPECT_EQ(anim.rotation[0], 350.0);
   EXPECT_EQ(anim.rotation[1], 20.0);
   EXPECT_EQ(anim.rotation[2], 51.0);
   // -10.5 wraps to 349.5 and is then truncated to 349.
   anim.SetRotationMotion(-10.5, 0, 0, 0, 1);
   EXPECT_EQ(anim.rotation[0], 349.0);
}

// Five frames from red to blue move each channel by 255 / 4 = 63.75 per frame. 191.25 becomes 191
// and 127.5 becomes 127, so channels truncate.
TEST_F(FrameValues, RgbRampStepsEachChannel) {
   ValueAnimation anim(5, 1.0);
   anim.SetColor1RgbRamp(makecol(255, 0, 0), makecol(0, 0, 255), 0, 5);
   const std::vector<int> reds = {255, 191, 127, 63, 0};
   const std::vector<int> blues = {0, 63, 127, 191, 255};
   for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(getr(anim.color1[i]), reds[i]) << i;
      EXPECT_EQ(getg(anim.color1[i]), 0) << i;
      EXPECT_EQ(getb(anim.color1[i]), blues[i]) << i;
   }
   // Thirds of 255 land on whole steps, and the last frame on the end colour.
   ValueAnimation thirds(8, 1.0);
   // Over 4 frames the step is exactly 85, so frames 1, 2 and 3 land on 85, 170 and 255.
   thirds.SetColor2RgbRamp(makecol(0, 0, 0), makecol(255, 255, 255), 0, 4);
   EXPECT_EQ(getr(thirds.color2[1]), 85);
   EXPECT_EQ(getg(thirds.color2[2]), 170);
   EXPECT_EQ(getb(thirds.color2[3]), 255);
   thirds.SetColor2RgbRamp(makecol(0, 0, 0), makecol(255, 255, 255), 0, 8);
   EXPECT_EQ(getr(thirds.color2[7]), 255);
   // One frame gets the start colour.
   ValueAnimation one(1, 1.0);
   one.SetColor1RgbRamp(makecol(10, 20, 30), makecol(200, 200, 200), 0, 1);
   EXPECT_EQ(one.color1[0], makecol(10, 20, 30));
}

// Wherever a ramp would produce (255, 0, 255), both the RGB and the HSV ramp store (255, 0, 254)
// instead.
TEST_F(FrameValues, RampsNeverStoreTheMaskColour) {
   ValueAnimation anim(3, 3.0);
   anim.SetColor1RgbRamp(makecol(255, 0, 255), makecol(255, 0, 255), 0, 3);
   for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(anim.color1[i], makecol(255, 0, 254)) << i;
   }
   // Hue 300 at full saturation and value is magenta.
   anim.SetColor2HsvRamp(300, 0, 1, 0, 1, 0, 0, 3);
   for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(anim.color2[i], makecol(255, 0, 254)) << i;
   }
}

TEST_F(FrameValues, HsvRampMovesHueAndClampsSaturationAndValue) {
   // At fps 1 each frame moves the hue by 120: 0, 120, 240, and 360, which is red again.
   ValueAnimation anim(4, 4.0);  // fps 1
   // Hue 0 then 120, 240, 360 -> red, green, blue, red.
   anim.SetColor1HsvRamp(0, 120, 1, 0, 1, 0, 0, 4);
   const std::vector<int> expected = {makecol(255, 0, 0), makecol(0, 255, 0), makecol(0, 0, 255),
                                      makecol(255, 0, 0)};
   for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(anim.color1[i], expected[i]) << i;
   }
   // Value runs from 1 past 0 and stays black; saturation past 1 stays full.
   anim.SetColor2HsvRamp(0, 0, 0.5, 1, 1, -0.75, 0, 4);
   EXPECT_EQ(anim.color2[2], makecol(0, 0, 0));
   EXPECT_EQ(anim.color2[3], makecol(0, 0, 0));
   EXPECT_NEAR(Channels(anim.color2[1]).r, 64, 1);  // value 0.25
   EXPECT_EQ(Channels(anim.color2[1]).g, 0);
   // Negative hues wrap upward.
   anim.SetColor1HsvRamp(-240, 0, 1, 0, 1, 0, 0, 1);
   EXPECT_EQ(anim.color1[0], makecol(0, 255, 0));
}

// A huge, infinite or NaN hue with a huge hue step must still return. With full saturation and
// value, some channel must then be at 255.
TEST_F(FrameValues, HsvRampWithHugeOrOddHuesEnds) {
   ValueAnimation anim(3, 3.0);
   for (double hue : {1e300, -1e300, HUGE_VAL, std::nan("")}) {
      anim.SetColor1HsvRamp(hue, 1e308, 1, 0, 1, 0, 0, 3);
      for (int i = 0; i < 3; ++i) {
         const Rgb c = Channels(anim.color1[i]);
         EXPECT_TRUE(c.r == 255 || c.g == 255 || c.b == 255) << hue;
      }
   }
   // NaN saturation and value give black.
   anim.SetColor1HsvRamp(0, 0, std::nan(""), 0, std::nan(""), 0, 0, 1);
   EXPECT_EQ(anim.color1[0], makecol(0, 0, 0));
}

// The free ramp functions write only frames first to end - 1 of the array they are given. Over 2
// frames the RGB ramp puts the start colour on frame 1 and the end colour on frame 2; the -1
// sentinels show what was left alone.
TEST_F(FrameValues, RampFunctionsWriteTheGivenArray) {
   ValueAnimation anim(4, 2.0);
   std::vector<int> colors(4, -1);
   MakeRgbRamp(&anim, colors.data(), makecol(0, 0, 0), makecol(0, 0, 30), 1, 3);
   EXPECT_EQ(colors[0], -1);
   EXPECT_EQ(colors[1], makecol(0, 0, 0));
   EXPECT_EQ(colors[2], makecol(0, 0, 30));
   EXPECT_EQ(colors[3], -1);
   // A one-frame HSV ramp with saturation 0 and value 1 gives white on frame 3.
   MakeHsvRamp(&anim, colors.data(), 0, 0, 0, 0, 1, 0, 3, 4);
   EXPECT_EQ(colors[3], makecol(255, 255, 255));
}

// Corner 2 of a 10 by 10 image centred on the origin is at (5, 5), so a target of (5, 5) needs no
// turn and scale 1. A target at the centre itself gives scale 0.
TEST(CornerFit, PutsTheChosenCornerOnTheTarget) {
   double rotation = -1;
   double scale = -1;
   ASSERT_TRUE(CornerFit(2, 5, 5, 0, 0, 10, 10, 10, 10, &rotation, &scale));
   EXPECT_NEAR(rotation, 0.0, 1e-9);
   EXPECT_NEAR(scale, 1.0, 1e-9);
   ASSERT_TRUE(CornerFit(0, 7, 9, 7, 9, 10, 10, 10, 10, &rotation, &scale));
   EXPECT_EQ(scale, 0.0);
   // Each corner of a 20 x 10 image, turned and scaled about the centre,
   // lands on the target.
   const int cx = 50, cy = 40, w = 20, h = 10;
   // Offsets of the corners from the centre in the order 0 to 3, in screen coordinates with y
   // growing downward.
   const double corners[4][2] = {{-10, -5}, {10, -5}, {10, 5}, {-10, 5}};
   for (int corner = 0; corner < 4; ++corner) {
      for (const auto& target : {std::pair<int, int>(90, 40), {20, 77}, {50, 1}}) {
         ASSERT_TRUE(CornerFit(corner, target.first, target.second, cx, cy, w, h, w, h, &rotation, &scale));
         EXPECT_GE(rotation, 0.0);
         EXPECT_LT(rotation, 360.0);
         // The check turns each scaled corner offset by the returned angle about the centre and
         // requires it to land within 1e-6 of the target.
         const double r = rotation * std::acos(-1.0) / 180.0;
         const double px = corners[corner][0] * scale, py = corners[corner][1] * scale;
         EXPECT_NEAR(cx + px * std::cos(r) - py * std::sin(r), target.first, 1e-6);
         EXPECT_NEAR(cy + px * std::sin(r) + py * std::cos(r), target.second, 1e-6);
      }
   }
}

// A corner outside 0 to 3, or an image of size 0, returns false and leaves both outputs as they
// were.
TEST(CornerFit, RefusesUnknownCornersAndImagesWithoutSize) {
   double rotation = -1;
   double scale = -1;
   EXPECT_FALSE(CornerFit(4, 1, 1, 0, 0, 10, 10, 10, 10, &rotation, &scale));
   EXPECT_FALSE(CornerFit(-1, 1, 1, 0, 0, 10, 10, 10, 10, &rotation, &scale));
   EXPECT_FALSE(CornerFit(1, 1, 1, 0, 0, 0, 0, 0, 0, &rotation, &scale));
   EXPECT_EQ(rotation, -1);
   EXPECT_EQ(scale, -1);
}

// Truncates toward zero, saturates at the int limits, and gives 0 for NaN.
TEST(FrameMath, TruncationSaturates) {
   EXPECT_EQ(TruncToInt(2.9), 2);
   EXPECT_EQ(TruncToInt(-2.9), -2);
   EXPECT_EQ(TruncToInt(1e20), INT_MAX);
   EXPECT_EQ(TruncToInt(-1e20), INT_MIN);
   EXPECT_EQ(TruncToInt(std::nan("")), 0);
}

namespace {

// Every per-frame value of an animation that has them, frame by frame.
std::vector<std::string> ValuesOf(const AnimationBase& a) {
   // One line per frame from only the arrays that exist, including whether each bitmap is set and
   // owned. Comparing two such lists compares every frame value at once. The y positions are read
   // whenever x exists, and colour 2 whenever colour 1 does.
   std::vector<std::string> values;
   for (int i = 0; i < a.numframes; ++i) {
      std::string v = std::to_string(i) + ":";
      if (a.bitmaps) v += " bitmap " + std::to_string(a.bitmaps[i] != nullptr) + std::to_string(a.bitmap_owned[i]);
      if (a.xposition) v += " at " + std::to_string(a.xposition[i]) + "," + std::to_string(a.yposition[i]);
      if (a.rotation) v += " turned " + std::to_string(a.rotation[i]);
      if (a.scale) v += " scaled " + std::to_string(a.scale[i]);
      if (a.color1) v += " colours " + std::to_string(a.color1[i]) + "," + std::to_string(a.color2[i]);
      values.push_back(v);
   }
   return values;
}

using FrameSetter = std::function<void(AnimationBase&)>;

// A setter given frames that do not exist, and what it must amount to: the
// same setter with its range clamped to the frames there are, or nothing.
struct OutOfRangeCase {
   // Label printed through SCOPED_TRACE when a case fails.
   const char* what;
   // Applied to the animation under test, with frames that do not all exist.
   FrameSetter call;
   // Applied to a twin animation; the two dumps must match.
   FrameSetter clamped;
};

// Expected result for a setter that must change nothing.
const FrameSetter NOTHING = [](AnimationBase&) {};

// The reference dynamic_cast throws std::bad_cast if the animation is not a ScaledAnimation, so
// only the text and full-bitmap animations are passed here.
ScaledAnimation& Scaled(AnimationBase& a) {
   return dynamic_cast<ScaledAnimation&>(a);
}

}  // namespace

// A public setter never writes outside the frames: a range is clamped to
// the frames that exist (and a motion or ramp starts on the first of them),
// a single frame that does not exist changes nothing.
TEST_F(FrameValues, SettersKeepToTheFramesThatExist) {
   // Against 5 frames, SetXPositionRange(7, -5, 100) must equal (7, 0, 5). A motion given a start
   // of -3 must equal one starting on frame 0, so frame 0 gets 10, not the value for t = 1.5.
   // Ranges wholly before or past the frames write nothing.
   const int red = makecol(255, 0, 0);
   const int blue = makecol(0, 0, 255);
   const std::vector<OutOfRangeCase> cases = {
      {"x range before and past", [](AnimationBase& a) { a.SetXPositionRange(7, -5, 100); },
       [](AnimationBase& a) { a.SetXPositionRange(7, 0, 5); }},
      {"y range past", [](AnimationBase& a) { a.SetYPositionRange(7, 3, INT_MAX); },
       [](AnimationBase& a) { a.SetYPositionRange(7, 3, 5); }},
      {"position range at the limits", [](AnimationBase& a) { a.SetPositionRange(1, 2, INT_MIN, INT_MAX); },
       [](AnimationBase& a) { a.SetPositionRange(1, 2, 0, 5); }},
      {"range wholly past", [](AnimationBase& a) { a.SetRotationRange(90, INT_MAX - 2, INT_MAX); }, NOTHING},
      {"range wholly before", [](AnimationBase& a) { a.SetScaleRange(3, INT_MIN, -1); }, NOTHING},
      {"colour 1 range", [](AnimationBase& a) { a.SetColor1Range(9, -1, 2); },
       [](AnimationBase& a) { a.SetColor1Range(9, 0, 2); }},
      {"colour 2 range", [](AnimationBase& a) { a.SetColor2Range(8, 4, 6); },
       [](AnimationBase& a) { a.SetColor2Range(8, 4, 5); }},
      {"x frame past", [](AnimationBase& a) { a.SetXPosition(7, 5); }, NOTHING},
      {"y frame before", [](AnimationBase& a) { a.SetYPosition(7, -1); }, NOTHING},
      {"position frame at INT_MAX", [](AnimationBase& a) { a.SetPosition(7, 8, INT_MAX); }, NOTHING},
      {"rotation frame at INT_MIN", [](AnimationBase& a) { a.SetRotation(45, INT_MIN); }, NOTHING},
      {"scale frame far past", [](AnimationBase& a) { a.SetScale(2, 1 << 30); }, NOTHING},
      {"colour 1 frame", [](AnimationBase& a) { a.SetColor1(1, -7); }, NOTHING},
      {"colour 2 frame", [](AnimationBase& a) { a.SetColor2(2, 5); }, NOTHING},
      {"x motion", [](AnimationBase& a) { a.SetXMotion(10, 20, 4, -3, 100); },
       [](AnimationBase& a) { a.SetXMotion(10, 20, 4, 0, 5); }},
      {"y motion at the limits", [](AnimationBase& a) { a.SetYMotion(-10, 5, 0, INT_MIN, INT_MAX); },
       [](AnimationBase& a) { a.SetYMotion(-10, 5, 0, 0, 5); }},
      {"rotation motion past", [](AnimationBase& a) { a.SetRotationMotion(350, 30, 0, 2, 9); },
       [](AnimationBase& a) { a.SetRotationMotion(350, 30, 0, 2, 5); }},
      {"hsv ramp 1 before", [](AnimationBase& a) { a.SetColor1HsvRamp(0, 90, 1, 0, 1, 0, -2, 3); },
       [](AnimationBase& a) { a.SetColor1HsvRamp(0, 90, 1, 0, 1, 0, 0, 3); }},
      {"hsv ramp 2 past", [](AnimationBase& a) { a.SetColor2HsvRamp(0, 90, 1, 0, 1, 0, 1, 50); },
       [](AnimationBase& a) { a.SetColor2HsvRamp(0, 90, 1, 0, 1, 0, 1, 5); }},
      {"rgb ramp 1 before", [red, blue](AnimationBase& a) { a.SetColor1RgbRamp(red, blue, -4, 4); },
       [red, blue](AnimationBase& a) { a.SetColor1RgbRamp(red, blue, 0, 4); }},
      {"rgb ramp 2 at the limit", [red, blue](AnimationBase& a) { a.SetColor2RgbRamp(red, blue, 2, INT_MAX); },
       [red, blue](AnimationBase& a) { a.SetColor2RgbRamp(red, blue, 2, 5); }},
      {"rgb ramp wholly past", [red, blue](AnimationBase& a) { a.SetColor1RgbRamp(red, blue, 5, 10); }, NOTHING},
      {"bitmaps the class lacks", [](AnimationBase& a) {
          // ValueAnimation has no bitmap array by default, so every bitmap setter must do nothing.
          a.SetAllBitmaps(nullptr, false);
          a.SetBitmap(nullptr, false, 0);
          a.SetBitmapRange(nullptr, false, 0, 5);
       }, NOTHING},
   };
   for (const OutOfRangeCase& c : cases) {
      SCOPED_TRACE(c.what);
      // 5 frames over 2.5 s gives fps 2, which matters for the motions and ramps.
      ValueAnimation tried(5, 2.5);
      ValueAnimation expected(5, 2.5);
      // Starting x at -1 makes a stray write of 0 visible against the value it replaced.
      tried.SetAllXPositions(-1);
      expected.SetAllXPositions(-1);
      c.call(tried);
      c.clamped(expected);
      EXPECT_EQ(ValuesOf(tried), ValuesOf(expected));
   }
}

// A class without an array, or an animation whose frames were freed, has
// nothing for the setters of that array to write.
TEST_F(FrameValues, SettersOfMissingArraysChangeNothing) {
   // One animation lacks every array but positions; the other has its arrays freed.
   ValueAnimation positions(4, 1.0, ValueAnimation::POSITIONS_ONLY);
   ValueAnimation freed(4, 1.0);
   freed.FreeAnimation();
   for (ValueAnimation* a : {&positions, &freed}) {
      const std::vector<std::string> before = ValuesOf(*a);
      a->SetAllRotations(10);
      a->SetRotation(10, 1);
      a->SetAllScales(2);
      a->SetScaleRange(2, 0, 4);
      a->SetColor1(3, 0);
      a->SetAllColor2(3);
      a->SetRotationMotion(0, 1, 0, 0, 4);
      a->SetColor1HsvRamp(0, 10, 1, 0, 1, 0, 0, 4);
      a->SetColor2RgbRamp(makecol(1, 2, 3), makecol(4, 5, 6), 0, 4);
      a->SetBitmapRange(nullptr, false, 0, 4);
      EXPECT_EQ(ValuesOf(*a), before);
   }
   // On a freed animation even the position setters must not bring frames back: the count stays 0.
   freed.SetAllPositions(1, 1);
   freed.SetXMotion(0, 1, 0, 0, 4);
   EXPECT_EQ(freed.numframes, 0);
}

// An owned bitmap given to a range clamped to the frames is held by every
// frame that exists and destroyed once with them; one given to a frame that
// does not exist is taken by none and stays the caller's.
TEST_F(FrameValues, BitmapSettersKeepToTheFramesAndTheirOwnership) {
   // This animation has the bitmap array as well.
   ValueAnimation anim(4, 1.0, ValueAnimation::EVERY_ARRAY);
   BITMAP* shared = create_bitmap_ex(32, 2, 2);
   ASSERT_NE(shared, nullptr);
   // Clamped to frames 0 to 3, every frame holds the bitmap and owns it.
   anim.SetBitmapRange(shared, true, -3, 50);
   for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(anim.bitmaps[i], shared) << i;
      EXPECT_TRUE(anim.bitmap_owned[i]) << i;
   }
   BITMAP* refused = create_bitmap_ex(32, 2, 2);
   ASSERT_NE(refused, nullptr);
   // Frames 4, INT_MAX and -1, and a range wholly past the frames, must take nothing. The bitmap
   // stays the test's to destroy.
   anim.SetBitmap(refused, true, 4);
   anim.SetBitmap(refused, true, INT_MAX);
   anim.SetBitmap(refused, true, -1);
   anim.SetBitmapRange(refused, true, 4, INT_MAX);
   for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(anim.bitmaps[i], shared) << i;
   }
   destroy_bitmap(refused);
   anim.FreeAnimation();  // destroys the shared one, once
}

// INT_MIN to INT_MAX spans 4294967295 frames, which must be counted without int overflow; divided
// by fps 2 that is about 2147483647.5 s.
TEST_F(FrameValues, TimeBetweenFarApartFramesDoesNotWrap) {
   ValueAnimation anim(4, 2.0);  // fps 2
   EXPECT_DOUBLE_EQ(anim.TimeBetweenFrames(INT_MIN, INT_MAX), (4294967295.0) / 2.0);
   EXPECT_DOUBLE_EQ(anim.TimeBetweenFrames(INT_MAX, INT_MIN), -(4294967295.0) / 2.0);
   EXPECT_DOUBLE_EQ(anim.TimeBetweenFrames(1, 3), 1.0);
}

// The size and fit forms of the scaled animations, which the classes carry
// out on the frames they are given.
TEST_F(FrameValues, ScaledFormsKeepToTheFramesThatExist) {
   // Each animation has three frames, so every range is clamped to end at 3.
   const std::vector<OutOfRangeCase> cases = {
      {"scale range for a width", [](AnimationBase& a) { Scaled(a).SetScaleRangeForWidth(100, -5, 100); },
       [](AnimationBase& a) { Scaled(a).SetScaleRangeForWidth(100, 0, 3); }},
      {"scale range for a height", [](AnimationBase& a) { Scaled(a).SetScaleRangeForHeight(50, 1, INT_MAX); },
       [](AnimationBase& a) { Scaled(a).SetScaleRangeForHeight(50, 1, 3); }},
      {"scale for a width, frame past", [](AnimationBase& a) { Scaled(a).SetScaleForWidth(100, 3); }, NOTHING},
      {"scale for a height, frame at INT_MAX", [](AnimationBase& a) { Scaled(a).SetScaleForHeight(100, INT_MAX); },
       NOTHING},
      {"scale for a width, frame before", [](AnimationBase& a) { Scaled(a).SetScaleForWidth(100, -1); }, NOTHING},
      {"width motion", [](AnimationBase& a) { Scaled(a).SetWidthMotion(10, 40, 0, -2, 9); },
       [](AnimationBase& a) { Scaled(a).SetWidthMotion(10, 40, 0, 0, 3); }},
      {"height motion at the limits", [](AnimationBase& a) { Scaled(a).SetHeightMotion(10, 40, 0, INT_MIN, INT_MAX); },
       [](AnimationBase& a) { Scaled(a).SetHeightMotion(10, 40, 0, 0, 3); }},
      {"fit between", [](AnimationBase& a) { Scaled(a).SetFitBetweenRange(2, 0, 0, 40, 30, -5, 100); },
       [](AnimationBase& a) { Scaled(a).SetFitBetweenRange(2, 0, 0, 40, 30, 0, 3); }},
      {"fit corner, frame past", [](AnimationBase& a) { Scaled(a).SetFitCorner(1, 5, 5, 0, 0, 3); }, NOTHING},
      {"fit between, frame at INT_MAX", [](AnimationBase& a) { Scaled(a).SetFitBetween(1, 5, 5, 0, 0, INT_MAX); },
       NOTHING},
      {"fit corner, frame at INT_MIN", [](AnimationBase& a) { Scaled(a).SetFitCorner(1, 5, 5, 0, 0, INT_MIN); },
       NOTHING},
   };
   // Given unowned to the full-bitmap animations so their width and height forms have a picture
   // size to work from; it is destroyed once the loop is done.
   BITMAP* picture = create_bitmap_ex(32, 20, 10);
   ASSERT_NE(picture, nullptr);
   for (const OutOfRangeCase& c : cases) {
      SCOPED_TRACE(c.what);
      TextAnimation text_tried("t", "Text", font, false, TEXT_GRADIENT_NONE, ANIMATION_ONCE_FORWARDS, 3, 1.0, -1);
      TextAnimation text_expected("t", "Text", font, false, TEXT_GRADIENT_NONE, ANIMATION_ONCE_FORWARDS, 3, 1.0,
                                  -1);
      FullBitmapAnimation full_tried("f", Rectangle(0, 0, 1, 1), ANIMATION_ONCE_FORWARDS, SOLID, 3, 1.0, -1);
      FullBitmapAnimation full_expected("f", Rectangle(0, 0, 1, 1), ANIMATION_ONCE_FORWARDS, SOLID, 3, 1.0, -1);
      full_tried.SetAllBitmaps(picture, false);
      full_expected.SetAllBitmaps(picture, false);
      // The same case runs on a text animation and a full-bitmap animation, each with its own
      // twin.
      const std::pair<AnimationBase*, AnimationBase*> pairs[] = {{&text_tried, &text_expected},
                                                                 {&full_tried, &full_expected}};
      for (const auto& pair : pairs) {
         c.call(*pair.first);
         c.clamped(*pair.second);
         EXPECT_EQ(ValuesOf(*pair.first), ValuesOf(*pair.second));
      }
   }
   destroy_bitmap(picture);
}

// The text animation's own fit writes the frames it is given.
TEST_F(FrameValues, TextFitCornerRangeKeepsToTheFramesThatExist) {
   TextAnimation tried("t", "Text", font, false, TEXT_GRADIENT_NONE, ANIMATION_ONCE_FORWARDS, 3, 1.0, -1);
   TextAnimation expected("t", "Text", font, false, TEXT_GRADIENT_NONE, ANIMATION_ONCE_FORWARDS, 3, 1.0, -1);
   // Frames -4 to 40 must act as 0 to 3.
   tried.SetFitCornerRange(2, 30, 20, 0, 0, -4, 40);
   expected.SetFitCornerRange(2, 30, 20, 0, 0, 0, 3);
   EXPECT_EQ(ValuesOf(tried), ValuesOf(expected));
   // A range wholly before the frames and one from 3 to INT_MAX must leave every frame as it was.
   tried.SetFitCornerRange(0, 1, 1, 0, 0, INT_MIN, 0);
   tried.SetFitCornerRange(0, 1, 1, 0, 0, 3, INT_MAX);
   EXPECT_EQ(ValuesOf(tried), ValuesOf(expected));
}
