/*
 * Checks, at each of the colour depths 8, 15, 16, 24 and 32, that colour ramps built by
 * MakeRgbRamp, MakeHsvRamp and the animation's SetColor ramp setters never store the mask colour
 * of the current depth. ColorFrames is a minimal animation that only allocates colour frames for
 * the ramps to fill. The fixture sets Allegro's colour depth before each test and puts it back to
 * 32 afterwards. One test then draws a TextAnimation onto a bitmap and counts the pixels of the
 * frame colour.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ColorDepth.h"
#include "support/WidgetFixtures.h"
#include "views/AnimationBase.h"
#include "views/ColorRamps.h"
#include "views/TextAnimation.h"

namespace {

// Allocates only frame colours and draws nothing, so a ramp can be filled without any real
// graphics.
class ColorFrames : public AnimationBase {
public:
   ColorFrames(int frames, double seconds) : AnimationBase(ANIMATION_ONCE_FORWARDS) {
      Reallocate(frames, seconds);
   }
   ~ColorFrames() override { FreeAnimation(); }
   void Reallocate(int frames, double seconds) override { AllocateFrames(frames, seconds, FRAME_COLORS); }
   void CalcDimensions() override {}
   void DrawOn(BITMAP*, int, int) override {}
};

const int ALL_DEPTHS[] = {8, 15, 16, 24, 32};

std::string DepthName(const ::testing::TestParamInfo<int>& info) {
   return std::to_string(info.param) + "Bits";
}

// Ramps packed with Allegro's current depth set to each of the five, as a
// program in a graphics mode of that depth has it.
class ColorRampsAtDepth : public HeadlessInputTest, public ::testing::WithParamInterface<int> {
protected:
   void SetUp() override {
      HeadlessInputTest::SetUp();
      set_color_depth(GetParam());
   }
   // Restores 32 bits so the depth chosen for one test does not carry into tests that run after
   // it.
   void TearDown() override { set_color_depth(32); }
};

// Fills colours[0 .. frames - 1] of an animation.
using MakeRamp = std::function<void(AnimationBase* anim, int* colors, int frames)>;

struct Ramp {
   const char* name;
   int frames;
   double seconds;
   MakeRamp make;
};

MakeRamp RgbRamp(int r1, int g1, int b1, int r2, int g2, int b2) {
   return [=](AnimationBase* anim, int* colors, int frames) {
      // makecol runs inside the lambda, so the end colours are packed at the depth current when
      // the ramp is made, not when the ramp is declared.
      MakeRgbRamp(anim, colors, makecol(r1, g1, b1), makecol(r2, g2, b2), 0, frames);
   };
}

MakeRamp HsvRamp(double hue, double hue_rate, double sat, double sat_rate, double val, double val_rate) {
   return [=](AnimationBase* anim, int* colors, int frames) {
      MakeHsvRamp(anim, colors, hue, hue_rate, sat, sat_rate, val, val_rate, 0, frames);
   };
}

// Ramps that run through magenta or close by it.
std::vector<Ramp> RampsThroughMagenta() {
   return {
      {"rgb magenta to magenta", 3, 1.0, RgbRamp(255, 0, 255, 255, 0, 255)},
      {"rgb red to magenta", 64, 1.0, RgbRamp(255, 0, 0, 255, 0, 255)},
      {"rgb magenta to black", 64, 1.0, RgbRamp(255, 0, 255, 0, 0, 0)},
      {"rgb pink to magenta", 16, 1.0, RgbRamp(250, 6, 240, 255, 0, 255)},
      {"hsv magenta", 3, 1.0, HsvRamp(300, 0, 1, 0, 1, 0)},
      {"hsv round the circle in half degrees", 720, 2.0, HsvRamp(0, 180, 1, 0, 1, 0)},
      {"hsv about magenta", 100, 1.0, HsvRamp(298, 4, 0.97, 0.03, 0.97, 0.03)},
   };
}

}  // namespace

TEST_P(ColorRampsAtDepth, NeverStoreTheMaskColourOfTheDepth) {
   const int mask = MaskColorForDepth(GetParam());
   for (const Ramp& ramp : RampsThroughMagenta()) {
      SCOPED_TRACE(ramp.name);
      ColorFrames anim(ramp.frames, ramp.seconds);
      // The vector starts filled with the mask, so a frame the ramp never writes also fails the
      // check.
      std::vector<int> colors(ramp.frames, mask);
      ramp.make(&anim, colors.data(), ramp.frames);
      for (int i = 0; i < ramp.frames; ++i) {
         EXPECT_NE(colors[i], mask) << "frame " << i;
      }
   }
}

// Magenta itself stays as close to magenta as the depth allows.
TEST_P(ColorRampsAtDepth, MagentaBecomesTheNearestColourThatIsNotTheMask) {
   ColorFrames anim(1, 1.0);
   anim.SetColor1RgbRamp(makecol(255, 0, 255), makecol(255, 0, 255), 0, 1);
   anim.SetColor2HsvRamp(300, 0, 1, 0, 1, 0, 0, 1);
   for (int color : {anim.color1[0], anim.color2[0]}) {
      // At 8 bits makecol returns a palette index, so only index 0 can be ruled out.
      if (GetParam() == 8) {
         EXPECT_NE(color, 0);  // the palette's nearest colour, never index 0
         continue;
      }
      EXPECT_EQ(getr(color), 255);
      EXPECT_EQ(getg(color), 0);
      // At 15 and 16 bits blue has fewer levels, so the nearest non-mask blue lies more than one
      // unit below 255; this bound allows for that.
      EXPECT_GE(getb(color), 230);
      EXPECT_LT(getb(color), 255);
   }
   if (GetParam() >= 24) {
      // At 24 and 32 bits blue has 8 bits, so the nearest colour is exactly one step short of full
      // blue.
      EXPECT_EQ(anim.color1[0], makecol(255, 0, 254));
   }
}

// A text animation draws its text through a bitmap cleared to the mask
// colour: a frame colour equal to the mask would draw no text at all.
TEST_P(ColorRampsAtDepth, TextInAMagentaFrameIsDrawn) {
   const int depth = GetParam();
   BITMAP* canvas = create_bitmap_ex(depth, 60, 40);
   ASSERT_NE(canvas, nullptr);
   const int background = makecol(0, 0, 0);
   for (bool hsv : {false, true}) {
      SCOPED_TRACE(hsv ? "hsv ramp" : "rgb ramp");
      clear_to_color(canvas, background);
      TextAnimation anim("text", "WM", font, false, TEXT_GRADIENT_NONE, ANIMATION_ONCE_FORWARDS, 2, 1.0, -1);
      if (hsv) {
         anim.SetColor1HsvRamp(300, 0, 1, 0, 1, 0, 0, 2);
      } else {
         anim.SetColor1RgbRamp(makecol(255, 0, 255), makecol(255, 0, 255), 0, 2);
      }
      anim.SetAllPositions(30, 20);
      anim.DrawOn(canvas, 0, 0);
      int drawn = 0;
      for (int y = 0; y < canvas->h; ++y) {
         for (int x = 0; x < canvas->w; ++x) {
            // The background is black, so finding more than 20 pixels of the frame colour shows
            // the glyphs were drawn and not dropped as mask.
            if (getpixel(canvas, x, y) == anim.color1[0]) ++drawn;
         }
      }
      EXPECT_GT(drawn, 20);
   }
   destroy_bitmap(canvas);
}

// The empty prefix together with DepthName gives test names such as "8Bits".
INSTANTIATE_TEST_SUITE_P(, ColorRampsAtDepth, ::testing::ValuesIn(ALL_DEPTHS), DepthName);
