/*
 * Tests Color, which keeps channels r, g, b, a next to a packed value, color, for a depth cd and
 * its depth_index, and repacks whenever a setter changes the channels or the depth. It also covers
 * the widget colorsets built from the global default colours and value levels. It covers the
 * area-average helpers, which reduce a rectangle of a bitmap to one packed colour for a given
 * depth index. A colour of depth 8 is read through the palette whatever depth Allegro is at. Tests
 * that change Allegro's depth or the global defaults set them back.
 */
#include "core/Color.h"

#include <sstream>
#include <string>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "support/DepthColors.h"
#include "support/HeadlessAllegro.h"
#include "support/MaskedPicture.h"

namespace {

class ColorTest : public ::testing::Test {
protected:
   void SetUp() override { StartHeadlessAllegro(); }
};

TEST_F(ColorTest, DefaultColourIsOpaqueBlackAt32BitsAndUnpacked) {
   Color c;
   EXPECT_EQ(c.r, 0);
   EXPECT_EQ(c.g, 0);
   EXPECT_EQ(c.b, 0);
   EXPECT_EQ(c.a, 255);
   EXPECT_EQ(c.color, 0);
   EXPECT_EQ(c.cd, 32);
   // Depth index 0 is 32 bits, matching ColorDepthIndex.
   EXPECT_EQ(c.depth_index, 0);
}

// One depth, with its expected index and Allegro's packing function for it.
struct PackCase {
   int depth;
   int index;
   MakeColFunc make;
};

TEST_F(ColorTest, PacksAndUnpacksAtEveryDepth) {
   const PackCase cases[] = {{24, 1, makecol24}, {16, 2, makecol16}, {15, 3, makecol15}};
   for (const PackCase& pc : cases) {
      Color c(200, 100, 50, pc.depth);
      EXPECT_EQ(c.cd, pc.depth);
      EXPECT_EQ(c.depth_index, pc.index);
      EXPECT_EQ(c.color, pc.make(200, 100, 50)) << pc.depth;
      EXPECT_EQ(c.a, 255);
      Color back;
      back.SetColorDepth(pc.depth);
      // back starts at 32 bits and is switched to the case's depth first, so SetPacked reads color
      // at that depth.
      back.SetPacked(c.color);
      EXPECT_EQ(back.r, getr_depth(pc.depth, c.color));
      EXPECT_EQ(back.g, getg_depth(pc.depth, c.color));
      EXPECT_EQ(back.b, getb_depth(pc.depth, c.color));
   }
}

TEST_F(ColorTest, ThirtyTwoBitColourCarriesAlphaWhateverTheCurrentDepth) {
   // Even with 16 or 8 bits as the current depth, the packing is 32-bit with alpha 40, because the
   // Color's own depth is 32.
   for (int current : {32, 16, 8}) {
      set_color_depth(current);
      Color c(10, 20, 30, 40, 32);
      EXPECT_EQ(c.color, makeacol32(10, 20, 30, 40)) << "current depth " << current;
      Color back;
      // A default Color is 32 bits, so it unpacks all four channels, alpha included.
      back.SetPacked(c.color);
      EXPECT_EQ(back.r, 10);
      EXPECT_EQ(back.g, 20);
      EXPECT_EQ(back.b, 30);
      EXPECT_EQ(back.a, 40);
   }
   set_color_depth(32);
}

TEST_F(ColorTest, EightBitColourUsesThePalette) {
   set_palette(default_palette);
   Color c(255, 255, 255, 8);
   EXPECT_EQ(c.cd, 8);
   // Depth 8 is index 4.
   EXPECT_EQ(c.depth_index, 4);
   EXPECT_EQ(c.color, makecol8(255, 255, 255));
}

// A colour of depth 8 holds a palette index, read through the palette
// whatever depth Allegro is at.
TEST_F(ColorTest, EightBitColourUnpacksThroughThePaletteAtEveryCurrentDepth) {
   struct Case {
      const char* name;
      int r, g, b;
   };
   const std::vector<Case> colours = {{"red", 255, 0, 0}, {"blue", 0, 0, 255}, {"yellow", 255, 255, 0}};
   DefaultPalette palette;
   for (int current : ColorDepths()) {
      set_color_depth(current);
      for (const Case& c : colours) {
         SCOPED_TRACE(std::string(c.name) + " at a current depth of " + std::to_string(current));
         // Built at depth 8, so SetPacked treats the value as a palette index.
         Color unpacked(0, 0, 0, 8);
         unpacked.SetPacked(makecol8(c.r, c.g, c.b));
         EXPECT_EQ(unpacked.r, c.r);
         EXPECT_EQ(unpacked.g, c.g);
         EXPECT_EQ(unpacked.b, c.b);
      }
   }
   set_color_depth(32);
}

TEST_F(ColorTest, PackedConstructorUnpacksAtCurrentDepth) {
   set_color_depth(32);
   // The one-argument constructor takes the current depth. At 32 bits it unpacks alpha 4, while 16
   // bits has no alpha and gives 255.
   Color c(makeacol32(1, 2, 3, 4));
   EXPECT_EQ(c.cd, 32);
   EXPECT_EQ(c.r, 1);
   EXPECT_EQ(c.g, 2);
   EXPECT_EQ(c.b, 3);
   EXPECT_EQ(c.a, 4);
   set_color_depth(16);
   Color d(makecol16(248, 0, 0));
   EXPECT_EQ(d.cd, 16);
   EXPECT_EQ(d.r, getr16(makecol16(248, 0, 0)));
   EXPECT_EQ(d.g, 0);
   EXPECT_EQ(d.a, 255);
   set_color_depth(32);
}

TEST_F(ColorTest, SetPackedKeepsAlphaBelow32Bits) {
   // 24 bits packs no alpha, so SetPacked leaves a at 77 and reads only the colour channels.
   Color c(1, 2, 3, 77, 24);
   c.SetPacked(makecol24(9, 8, 7));
   EXPECT_EQ(c.a, 77);
   EXPECT_EQ(c.r, 9);
}

TEST_F(ColorTest, ChannelsAreCutToEightBits) {
   // Each channel keeps its low eight bits: 256 becomes 0, -1 becomes 255, 511 becomes 255, and
   // 300 - 256 = 44.
   Color c(256, -1, 511, 300, 32);
   EXPECT_EQ(c.r, 0);
   EXPECT_EQ(c.g, 255);
   EXPECT_EQ(c.b, 255);
   EXPECT_EQ(c.a, 44);
}

TEST_F(ColorTest, ChangingDepthKeepsChannelsAndRepacks) {
   Color c(200, 100, 50, 32);
   // The channels stay as they were and color is repacked at 15 bits.
   c.SetColorDepth(15);
   EXPECT_EQ(c.cd, 15);
   EXPECT_EQ(c.r, 200);
   EXPECT_EQ(c.color, makecol15(200, 100, 50));
}

TEST_F(ColorTest, InvalidDepthPacksNothingAndDoesNotCrash) {
   Color c(200, 100, 50, 32);
   // Index 5 is no depth, giving cd 0 and color 0, and SetPacked then leaves the channels
   // untouched. A depth of 12 also lands on index 5.
   c.SetDepthIndex(5);
   EXPECT_EQ(c.cd, 0);
   EXPECT_EQ(c.color, 0);
   c.SetPacked(12345);
   EXPECT_EQ(c.r, 200);
   Color d(1, 2, 3, 12);
   EXPECT_EQ(d.depth_index, 5);
   EXPECT_EQ(d.color, 0);
}

TEST_F(ColorTest, RotateHueWrapsIntoOneTurn) {
   struct Case {
      float start;
      float by;
      float expect;
   };
   // Worked wraps: 10 - 30 = -20 becomes 340, 120 + 725 = 845 - 720 = 125, and 200 - 725 = -525 +
   // 720 = 195.
   const Case cases[] = {{120, 360, 120}, {10, -30, 340}, {120, 725, 125}, {200, -725, 195}};
   for (const Case& rc : cases) {
      Color c;
      c.SetHSV(rc.start, 1.0f, 1.0f);
      c.RotateHue(rc.by);
      float h, s, v;
      c.GetHSV(&h, &s, &v);
      EXPECT_NEAR(h, rc.expect, 1.5) << rc.start << " by " << rc.by;
      EXPECT_NEAR(s, 1.0, 0.01);
      EXPECT_NEAR(v, 1.0, 0.01);
   }
}

TEST_F(ColorTest, RotateHueByAHugeAngleLandsOnAFullHue) {
   // Angles up to 3.4e38, near the float maximum, must still leave a hue from 0 up to but not
   // including 360, with full saturation and value.
   for (float by : {1e30f, -1e30f, 3.4e38f, -3.4e38f}) {
      Color c(255, 0, 0, 32);
      c.RotateHue(by);
      // h starts at -1, so a GetHSV that left it unset fails the check against 0.
      float h = -1.0f, s = 0.0f, v = 0.0f;
      c.GetHSV(&h, &s, &v);
      EXPECT_GE(h, 0.0f) << by;
      EXPECT_LT(h, 360.0f) << by;
      EXPECT_NEAR(s, 1.0f, 0.01f) << by;
      EXPECT_NEAR(v, 1.0f, 0.01f) << by;
   }
}

TEST_F(ColorTest, BlendTowardsTruncatesTowardZero) {
   struct Case {
      int from;
      int to;
      int amount;
      int expect;
   };
   // The channel becomes from + amount * (to - from) / 255, truncated. For example, 10 + 100 * -10
   // / 255 = 10 - 3.9 gives 7, and 255 + 1 * -255 / 255 = 254; amounts 0 and 255 give from and to
   // exactly.
   const Case cases[] = {{10, 0, 100, 7}, {255, 0, 1, 254}, {40, 200, 0, 40},
                         {40, 200, 255, 200}, {0, 255, 128, 128}};
   for (const Case& bc : cases) {
      Color c(bc.from, bc.from, bc.from, 32);
      c.BlendTowards(bc.to, bc.to, bc.to, bc.amount);
      EXPECT_EQ(c.r, bc.expect) << bc.from << "->" << bc.to << " by " << bc.amount;
      // Alpha stays 255 and color is repacked.
      EXPECT_EQ(c.color, makeacol32(bc.expect, bc.expect, bc.expect, 255));
   }
}

TEST_F(ColorTest, InvertTwiceRestores) {
   Color c(12, 34, 56, 78, 32);
   c.Invert();
   // Invert replaces each colour channel with 255 minus it (255 - 12 = 243) and leaves alpha
   // alone.
   EXPECT_EQ(c.r, 243);
   EXPECT_EQ(c.a, 78);
   c.Invert();
   EXPECT_EQ(c.r, 12);
   EXPECT_EQ(c.g, 34);
   EXPECT_EQ(c.b, 56);
   EXPECT_EQ(c.color, makeacol32(12, 34, 56, 78));
}

TEST_F(ColorTest, EverySetterRepacks) {
   Color c(0, 0, 0, 32);
   c.SetRGB(1, 2, 3);
   EXPECT_EQ(c.color, makeacol32(1, 2, 3, 255));
   c.SetAlpha(9);
   EXPECT_EQ(c.color, makeacol32(1, 2, 3, 9));
   c.SetRGBA(4, 5, 6, 7);
   EXPECT_EQ(c.color, makeacol32(4, 5, 6, 7));
   // The four-argument SetRGB also changes the depth, here to 16 bits, index 2.
   c.SetRGB(8, 9, 10, 16);
   EXPECT_EQ(c.cd, 16);
   EXPECT_EQ(c.depth_index, 2);
   EXPECT_EQ(c.color, makecol16(8, 9, 10));
   // At 24 bits, a is kept as 1 but the packed value carries no alpha.
   c.SetRGBAAtDepth(200, 0, 0, 1, 24);
   EXPECT_EQ(c.color, makecol24(200, 0, 0));
   EXPECT_EQ(c.a, 1);
   // SetHSV keeps the 24-bit depth and repacks pure green at it.
   c.SetHSV(120.0f, 1.0f, 1.0f);
   EXPECT_EQ(c.r, 0);
   EXPECT_EQ(c.g, 255);
   EXPECT_EQ(c.b, 0);
   EXPECT_EQ(c.color, makecol24(0, 255, 0));
}

TEST_F(ColorTest, PrintFormOfDefaultColour) {
   Color c;
   std::ostringstream os;
   os << c;
   std::ostringstream addr;
   // The print form includes the object's address, so the expected string is built from it.
   addr << static_cast<const void*>(&c);
   EXPECT_EQ(os.str(), "Color (" + addr.str() + ") : (r,g,b = 0,0,0), (a = 255), (color = 0 , cd = 32)");
   Indenter ind(2, 3);
   std::ostringstream indented;
   c.PrintTo(indented, ind);
   // With Indenter(2, 3), the print form starts with six spaces.
   EXPECT_EQ(indented.str().substr(0, 13), "      Color (");
}

class ColorsetTest : public ColorTest {
protected:
   // Restores default-colour slots 0 and 1 and value level 2. The tests below change them, and
   // later DefaultColorset and HsvColorset calls read them.
   void TearDown() override {
      SetDefaultColor(0, 0, 0, 0, 255);
      SetDefaultColor(1, 64, 64, 64, 255);
      SetColorValueLevel(2, 0.4f);
   }
};

TEST_F(ColorsetTest, DefaultSetIs32BitWithoutAScreenWhateverTheCurrentDepth) {
   // Even with Allegro at 8 bits, the default set built with no screen is 32 bits.
   set_color_depth(8);
   WidgetColorset set = DefaultColorset();
   set_color_depth(32);
   // Slots 4 and 5 are white with alpha 254; the others are opaque.
   const int expect[6][4] = {{0, 0, 0, 255},       {64, 64, 64, 255},     {127, 127, 127, 255},
                             {192, 192, 192, 255}, {255, 255, 255, 254}, {255, 255, 255, 254}};
   for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(set[i].cd, 32);
      EXPECT_EQ(set[i].r, expect[i][0]);
      EXPECT_EQ(set[i].g, expect[i][1]);
      EXPECT_EQ(set[i].b, expect[i][2]);
      EXPECT_EQ(set[i].a, expect[i][3]);
      EXPECT_EQ(set[i].color, makeacol32(expect[i][0], expect[i][1], expect[i][2], expect[i][3]));
   }
}

TEST_F(ColorsetTest, ChangedDefaultsReachOnlyLaterSets) {
   WidgetColorset before = DefaultColorset();
   // Red 300 keeps its low eight bits, 44, in sets made after this call, while before, taken
   // earlier, keeps 64.
   SetDefaultColor(1, 300, 2, 3, 4);
   WidgetColorset after = DefaultColorset();
   EXPECT_EQ(before[1].r, 64);
   EXPECT_EQ(after[1].r, 44);
   EXPECT_EQ(after[1].g, 2);
   EXPECT_EQ(after[1].a, 4);
   // Slots 6 and -1 lie outside the six slots and change nothing.
   SetDefaultColor(6, 1, 1, 1, 1);
   SetDefaultColor(-1, 1, 1, 1, 1);
   EXPECT_EQ(DefaultColorset()[0].r, 0);
}

TEST_F(ColorsetTest, HsvSetWithoutSaturationIsGreysOfTheValueLevels) {
   WidgetColorset set = HsvColorset(200.0f, 0.0f);
   // With saturation 0, each slot is a grey at its value level times 255. For example, slot 2 is
   // 0.4 x 255 = 102, the level that TearDown restores.
   const int greys[6] = {0, 51, 102, 153, 255, 255};
   for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(set[i].r, greys[i]) << i;
      EXPECT_EQ(set[i].g, greys[i]) << i;
      EXPECT_EQ(set[i].b, greys[i]) << i;
      EXPECT_EQ(set[i].a, 254);
      EXPECT_EQ(set[i].cd, 32);
   }
}

TEST_F(ColorsetTest, HsvSetRunsFromBlackToFullBrightnessInOneHue) {
   WidgetColorset set = HsvColorset(0.0f, 1.0f);
   EXPECT_EQ(set[0].r, 0);
   // Hue 0 at full saturation is pure red scaled by each slot's value level: 102 at slot 2 and 255
   // at slot 4.
   EXPECT_EQ(set[2].r, 102);
   EXPECT_EQ(set[2].g, 0);
   EXPECT_EQ(set[4].r, 255);
   EXPECT_EQ(set[4].g, 0);
   EXPECT_EQ(set[4].b, 0);
   EXPECT_EQ(set[5].color, makeacol32(255, 0, 0, 254));
}

TEST_F(ColorsetTest, ValueLevelsAreClamped) {
   SetColorValueLevel(2, 1.5f);
   // Levels are held to the range 0 to 1. Index 9 is outside the levels, and that call only has to
   // return.
   EXPECT_FLOAT_EQ(color_value_levels[2], 1.0f);
   SetColorValueLevel(2, -0.1f);
   EXPECT_FLOAT_EQ(color_value_levels[2], 0.0f);
   SetColorValueLevel(9, 0.5f);
}

TEST_F(ColorsetTest, SetDepthRepacksEverySlot) {
   WidgetColorset set = DefaultColorset();
   // Every slot is repacked at 16 bits from its unchanged channels.
   SetColorsetDepth(set, 16);
   for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(set[i].cd, 16);
      EXPECT_EQ(set[i].color, makecol16(set[i].r, set[i].g, set[i].b));
   }
   EXPECT_EQ(set[3].r, 192);
}

class AreaAverageTest : public ColorTest {
protected:
   void SetUp() override {
      ColorTest::SetUp();
      // A 4 x 2 bitmap in mask colour except (0, 0) = (100, 0, 0) and (1, 0) = (200, 50, 0). The
      // last argument of the average calls is a depth index: 0 for 32 bits, 2 for 16.
      bmp = create_bitmap_ex(32, 4, 2);
      ASSERT_NE(bmp, nullptr);
      clear_to_color(bmp, bitmap_mask_color(bmp));
      putpixel(bmp, 0, 0, makeacol32(100, 0, 0, 255));
      putpixel(bmp, 1, 0, makeacol32(200, 50, 0, 255));
   }
   void TearDown() override { destroy_bitmap(bmp); }
   BITMAP* bmp = nullptr;
};

TEST_F(AreaAverageTest, OneWholePixelIsThatPixel) {
   EXPECT_EQ(AverageAreaColorAtDepth(bmp, 1, 0, 1, 1, 0), makeacol32(200, 50, 0, 255));
}

TEST_F(AreaAverageTest, HalvesOfTwoPixelsWeighEqually) {
   // The unit square starting at x 0.5 covers half of (0, 0) and half of (1, 0): (100 + 200) / 2 =
   // 150 and (0 + 50) / 2 = 25.
   EXPECT_EQ(AverageAreaColorAtDepth(bmp, 0.5f, 0, 1, 1, 0), makeacol32(150, 25, 0, 255));
   EXPECT_EQ(AverageAreaColorAtDepth(bmp, 0.5f, 0, 1, 1, 2), makecol16(150, 25, 0));
}

TEST_F(AreaAverageTest, AreaIsClippedToTheBitmap) {
   // Only the 1 x 1 corner of the 4 x 4 area at (-3, -3) lies on the bitmap, so the result is
   // pixel (0, 0) alone.
   EXPECT_EQ(AverageAreaColorAtDepth(bmp, -3, -3, 4, 4, 0), makeacol32(100, 0, 0, 255));
}

TEST_F(AreaAverageTest, AreaOutsideTheBitmapGivesZero) {
   // An area off the bitmap, or of zero size, gives 0.
   EXPECT_EQ(AverageAreaColorAtDepth(bmp, 10, 10, 2, 2, 0), 0);
   EXPECT_EQ(AverageAreaColorAtDepth(bmp, 0, 0, 0, 0, 0), 0);
}

// An 8-bit source is averaged through its palette, whatever depth Allegro
// is at, and packed for every destination depth: red and blue side by side,
// one whole pixel and half of each.
TEST_F(AreaAverageTest, EightBitSourceIsReadThroughThePaletteAtEveryCurrentDepth) {
   DefaultPalette palette;
   BITMAP* eight = create_bitmap_ex(8, 2, 1);
   ASSERT_NE(eight, nullptr);
   putpixel(eight, 0, 0, makecol8(255, 0, 0));
   putpixel(eight, 1, 0, makecol8(0, 0, 255));
   struct Case {
      const char* what;
      float x;
      int r, g, b;
   };
   // Half red and half blue: 255 / 2 = 127.5 comes out as 128.
   const std::vector<Case> cases = {{"the red pixel", 0.0f, 255, 0, 0}, {"half of each", 0.5f, 128, 0, 128}};
   for (int current : ColorDepths()) {
      set_color_depth(current);
      for (int to : ColorDepths()) {
         const int index = ColorDepthIndex(to);
         for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " packed for " + std::to_string(to) + " bits, current depth " +
                         std::to_string(current));
            const int expected = MakeColFunction(to)(c.r, c.g, c.b);
            // Both the unmasked and the masked average must equal the colour that MakeColFunction
            // packs for the target depth.
            EXPECT_EQ(AverageAreaColorAtDepth(eight, c.x, 0, 1, 1, index), expected);
            EXPECT_EQ(AverageAreaColorMasked(eight, c.x, 0, 1, 1, index), expected);
         }
      }
   }
   set_color_depth(32);
   destroy_bitmap(eight);
}

TEST_F(AreaAverageTest, MaskedAverageLeavesOutMaskPixels) {
   // Over the whole bitmap the six mask pixels are left out, so the result averages the two
   // coloured pixels: (150, 25, 0).
   EXPECT_EQ(AverageAreaColorMasked(bmp, 0, 0, 4, 2, 0), makeacol32(150, 25, 0, 255));
   // An area holding only mask pixels gives the mask colour of the requested depth.
   EXPECT_EQ(AverageAreaColorMasked(bmp, 2, 0, 2, 2, 0), MaskColorForDepth(32));
   EXPECT_EQ(AverageAreaColorMasked(bmp, 2, 0, 2, 2, 2), MaskColorForDepth(16));
}

}  // namespace
