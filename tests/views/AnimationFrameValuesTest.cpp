#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/HeadlessAllegro.h"
#include "views/AnimationBase.h"
#include "views/ColorRamps.h"
#include "views/FrameMath.h"

namespace {

class ValueAnimation : public AnimationBase {
public:
   ValueAnimation(int frames, double seconds) : AnimationBase(ANIMATION_ONCE_FORWARDS) {
      Reallocate(frames, seconds);
   }
   ~ValueAnimation() override { FreeAnimation(); }
   void Reallocate(int frames, double seconds) override {
      AllocateFrames(frames, seconds, FRAME_POSITIONS | FRAME_ROTATION | FRAME_SCALE | FRAME_COLORS);
   }
   void CalcDimensions() override {}
   void DrawOn(BITMAP*, int, int) override {}
};

class FrameValues : public ::testing::Test {
protected:
   void SetUp() override { StartHeadlessAllegro(); }
};

struct Rgb {
   int r, g, b;
};

Rgb Channels(int color) { return {getr(color), getg(color), getb(color)}; }

}  // namespace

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
   for (double odd : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
      anim.SetRotation(odd, 0);
      EXPECT_EQ(anim.rotation[0], 0.0);
   }
}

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
   later.SetXMotion(100, 10, 0, 3, 6);
   EXPECT_EQ(later.xposition[2], 0);
   EXPECT_EQ(later.xposition[3], 100);
   EXPECT_EQ(later.xposition[5], 120);
   // Positions beyond the int range saturate instead of wrapping.
   later.SetXMotion(1e30, 0, 0, 0, 1);
   EXPECT_EQ(later.xposition[0], INT_MAX);
}

TEST_F(FrameValues, RotationMotionWrapsAndTruncates) {
   ValueAnimation anim(3, 3.0);  // fps 1
   anim.SetRotationMotion(350, 30.5, 0, 0, 3);
   EXPECT_EQ(anim.rotation[0], 350.0);
   EXPECT_EQ(anim.rotation[1], 20.0);
   EXPECT_EQ(anim.rotation[2], 51.0);
   anim.SetRotationMotion(-10.5, 0, 0, 0, 1);
   EXPECT_EQ(anim.rotation[0], 349.0);
}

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

TEST_F(FrameValues, HsvRampWithHugeOrOddHuesEnds) {
   ValueAnimation anim(3, 3.0);
   for (double hue : {1e300, -1e300, HUGE_VAL, std::nan("")}) {
      anim.SetColor1HsvRamp(hue, 1e308, 1, 0, 1, 0, 0, 3);
      for (int i = 0; i < 3; ++i) {
         const Rgb c = Channels(anim.color1[i]);
         EXPECT_TRUE(c.r == 255 || c.g == 255 || c.b == 255) << hue;
      }
   }
   anim.SetColor1HsvRamp(0, 0, std::nan(""), 0, std::nan(""), 0, 0, 1);
   EXPECT_EQ(anim.color1[0], makecol(0, 0, 0));
}

TEST_F(FrameValues, RampFunctionsWriteTheGivenArray) {
   ValueAnimation anim(4, 2.0);
   std::vector<int> colors(4, -1);
   MakeRgbRamp(&anim, colors.data(), makecol(0, 0, 0), makecol(0, 0, 30), 1, 3);
   EXPECT_EQ(colors[0], -1);
   EXPECT_EQ(colors[1], makecol(0, 0, 0));
   EXPECT_EQ(colors[2], makecol(0, 0, 30));
   EXPECT_EQ(colors[3], -1);
   MakeHsvRamp(&anim, colors.data(), 0, 0, 0, 0, 1, 0, 3, 4);
   EXPECT_EQ(colors[3], makecol(255, 255, 255));
}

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
   const double corners[4][2] = {{-10, -5}, {10, -5}, {10, 5}, {-10, 5}};
   for (int corner = 0; corner < 4; ++corner) {
      for (const auto& target : {std::pair<int, int>(90, 40), {20, 77}, {50, 1}}) {
         ASSERT_TRUE(CornerFit(corner, target.first, target.second, cx, cy, w, h, w, h, &rotation, &scale));
         EXPECT_GE(rotation, 0.0);
         EXPECT_LT(rotation, 360.0);
         const double r = rotation * std::acos(-1.0) / 180.0;
         const double px = corners[corner][0] * scale, py = corners[corner][1] * scale;
         EXPECT_NEAR(cx + px * std::cos(r) - py * std::sin(r), target.first, 1e-6);
         EXPECT_NEAR(cy + px * std::sin(r) + py * std::cos(r), target.second, 1e-6);
      }
   }
}

TEST(CornerFit, RefusesUnknownCornersAndImagesWithoutSize) {
   double rotation = -1;
   double scale = -1;
   EXPECT_FALSE(CornerFit(4, 1, 1, 0, 0, 10, 10, 10, 10, &rotation, &scale));
   EXPECT_FALSE(CornerFit(-1, 1, 1, 0, 0, 10, 10, 10, 10, &rotation, &scale));
   EXPECT_FALSE(CornerFit(1, 1, 1, 0, 0, 0, 0, 0, 0, &rotation, &scale));
   EXPECT_EQ(rotation, -1);
   EXPECT_EQ(scale, -1);
}

TEST(FrameMath, TruncationSaturates) {
   EXPECT_EQ(TruncToInt(2.9), 2);
   EXPECT_EQ(TruncToInt(-2.9), -2);
   EXPECT_EQ(TruncToInt(1e20), INT_MAX);
   EXPECT_EQ(TruncToInt(-1e20), INT_MIN);
   EXPECT_EQ(TruncToInt(std::nan("")), 0);
}
