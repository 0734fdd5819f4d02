/*
 * Checks the depth helpers from core/ColorDepth.h. It covers how the five colour depths map to
 * indices 0 to 4, with 5 standing for no depth. It covers the mask colour for each depth, and the
 * per-depth function lookups for packing, channel reading and pixel access, each compared with
 * Allegro's own depth-taking calls. The fixture test shows that an 8-bit value is a palette index,
 * read through the palette whatever depth Allegro is at. The last two tests show that
 * CurrentColorDepth follows set_color_depth only while no screen exists, and follows the screen's
 * 16 bits once a windowed mode is set.
 */
#include "core/ColorDepth.h"

#include <string>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "core/setup/AllegroSetup.h"
#include "core/Color.h"
#include "core/setup/GfxModeHandler.h"
#include "support/DepthColors.h"
#include "support/FreshProcess.h"
#include "support/HeadlessAllegro.h"
#include "support/MaskedPicture.h"
#include "support/SharedXvfb.h"

namespace {

TEST(ColorDepth, IndexAndDepthRoundTripForTheFiveDepths) {
   // The order here is the index order: 32 bits is index 0 and 8 bits is index 4. The third check
   // shows that the two functions invert each other on these depths.
   const int depths[] = {32, 24, 16, 15, 8};
   for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(ColorDepthIndex(depths[i]), i);
      EXPECT_EQ(ColorDepthFromIndex(i), depths[i]);
      EXPECT_EQ(ColorDepthFromIndex(ColorDepthIndex(depths[i])), depths[i]);
   }
}

TEST(ColorDepth, EveryOtherDepthIsIndexFiveAndFiveIsNoDepth) {
   // Depths next to valid ones (7, 9, 31, 33), negative depths and larger ones all land on the
   // single index 5.
   for (int depth : {0, 1, 7, 9, 12, 31, 33, -32, 64}) {
      EXPECT_EQ(ColorDepthIndex(depth), 5) << depth;
   }
   // Mapping back, index 5 and a negative index both give depth 0.
   EXPECT_EQ(ColorDepthFromIndex(5), 0);
   EXPECT_EQ(ColorDepthFromIndex(-1), 0);
}

TEST(ColorDepth, MaskColoursPerDepth) {
   struct Case {
      int depth;
      int mask;
   };
   // 8 bits and the invalid depths 12 and 0 get mask 0, while 24 and 32 bits share one value.
   const Case cases[] = {{8, 0},       {15, 0x7C1F},      {16, 0xF81F}, {24, 0xFF00FF},
                         {32, 0xFF00FF}, {12, 0}, {0, 0}};
   for (const Case& c : cases) {
      EXPECT_EQ(MaskColorForDepth(c.depth), c.mask) << c.depth;
   }
}

TEST(ColorDepth, AccessorsPickTheDepthsColumn) {
   StartHeadlessAllegro();
   ASSERT_NE(GetAFunction(32), nullptr);
   // Only 32 bits has an alpha reader: makeacol32(1, 2, 3, 4) reads back alpha 4, while 24 and 8
   // bits give null.
   EXPECT_EQ(GetAFunction(32)(makeacol32(1, 2, 3, 4)), 4);
   EXPECT_EQ(GetAFunction(24), nullptr);
   EXPECT_EQ(GetAFunction(8), nullptr);
   const int depths[] = {32, 24, 16, 15};
   for (int depth : depths) {
      // Each looked-up function is compared with Allegro's depth-taking call on the same colour.
      // At 16 or 15 bits it must therefore use that depth's column, not the current 32 bits.
      int c = makecol_depth(depth, 200, 100, 50);
      EXPECT_EQ(MakeColFunction(depth)(200, 100, 50), c) << depth;
      EXPECT_EQ(GetRFunction(depth)(c), getr_depth(depth, c)) << depth;
      EXPECT_EQ(GetGFunction(depth)(c), getg_depth(depth, c)) << depth;
      EXPECT_EQ(GetBFunction(depth)(c), getb_depth(depth, c)) << depth;
   }
}

TEST(ColorDepth, AccessorsGiveNoFunctionForAnInvalidDepth) {
   // Every accessor, the pixel functions included, returns null for a depth outside the five.
   EXPECT_EQ(MakeColFunction(12), nullptr);
   EXPECT_EQ(GetRFunction(0), nullptr);
   EXPECT_EQ(GetGFunction(5), nullptr);
   EXPECT_EQ(GetBFunction(-1), nullptr);
   EXPECT_EQ(PutPixelFunction(31), nullptr);
   EXPECT_EQ(GetPixelFunction(33), nullptr);
}

TEST(ColorDepth, PixelFunctionsWriteAndReadEachDepth) {
   StartHeadlessAllegro();
   for (int depth : {32, 24, 16, 15}) {
      BITMAP* bmp = create_bitmap_ex(depth, 4, 4);
      ASSERT_NE(bmp, nullptr);
      // Clearing to 0 first lets (1, 1) serve as an unwritten pixel that must still read 0.
      clear_to_color(bmp, 0);
      int c = MakeColFunction(depth)(200, 40, 80);
      PutPixelFunction(depth)(bmp, 2, 1, c);
      EXPECT_EQ(GetPixelFunction(depth)(bmp, 2, 1), c) << depth;
      // Reading back through Allegro's getpixel as well shows that the put function wrote the
      // packing Allegro itself uses.
      EXPECT_EQ(getpixel(bmp, 2, 1), c) << depth;
      EXPECT_EQ(GetPixelFunction(depth)(bmp, 1, 1), 0) << depth;
      destroy_bitmap(bmp);
   }
}

// Allegro's current colour depth set to each depth in turn, and back to 32
// (the headless default) however the test ends.
class ColorDepthAtEveryCurrentDepth : public ::testing::Test {
protected:
   void SetUp() override { StartHeadlessAllegro(); }
   void TearDown() override { set_color_depth(32); }
};

// Colours the default palette holds exactly, with the index of each.
struct PaletteColour {
   const char* name;
   int r, g, b;
};

// Built once on the first call and returned by reference, so every test shares the one list.
const std::vector<PaletteColour>& PaletteColours() {
   static const std::vector<PaletteColour> colours = {
      {"red", 255, 0, 0}, {"green", 0, 255, 0}, {"blue", 0, 0, 255}, {"white", 255, 255, 255}, {"yellow", 255, 255, 0}};
   return colours;
}

// An 8-bit pixel is a palette index whatever depth Allegro is at: read as a
// colour of the current depth, bright red (index 40) came out a dim red at
// 32 bits and something else again at 15, 16 and 24.
TEST_F(ColorDepthAtEveryCurrentDepth, EightBitChannelReadersGoThroughThePalette) {
   DefaultPalette palette;
   for (int current : ColorDepths()) {
      set_color_depth(current);
      for (const PaletteColour& c : PaletteColours()) {
         SCOPED_TRACE(std::string(c.name) + " at a current depth of " + std::to_string(current));
         // The index comes from makecol8. Because the palette holds these colours exactly, each
         // reader must return the channel unchanged.
         const int index = makecol8(c.r, c.g, c.b);
         // Both the raw table slot and the GetRFunction lookup are checked, so neither route may
         // read the index as a colour of the current depth.
         EXPECT_EQ(depth_function_table.getr[DEPTH_INDEX_8](index), c.r);
         EXPECT_EQ(depth_function_table.getg[DEPTH_INDEX_8](index), c.g);
         EXPECT_EQ(depth_function_table.getb[DEPTH_INDEX_8](index), c.b);
         EXPECT_EQ(GetRFunction(8)(index), c.r);
         EXPECT_EQ(GetGFunction(8)(index), c.g);
         EXPECT_EQ(GetBFunction(8)(index), c.b);
         // Packing and reading back at 8 bits gives the colour again.
         EXPECT_EQ(GetRFunction(8)(MakeColFunction(8)(c.r, c.g, c.b)), c.r);
      }
   }
}

TEST(ColorDepth, CurrentDepthFollowsSetColorDepthWithoutAScreen) {
   StartHeadlessAllegro();
   // With no screen set, the current depth is whatever set_color_depth last chose.
   ASSERT_EQ(screen, nullptr);
   set_color_depth(16);
   EXPECT_EQ(CurrentColorDepth(), 16);
   set_color_depth(32);
   EXPECT_EQ(CurrentColorDepth(), 32);
}



TEST(ColorDepthWithScreen, CurrentDepthAndColoursetsFollowTheScreen) {
   // The rest of the body runs only when HandedToOwnProcess() returns false.
   if (HandedToOwnProcess()) {
      return;
   }
   ASSERT_TRUE(StartSharedXvfb());
   ASSERT_TRUE(SetupAllegro(false, false, false));
   ASSERT_TRUE(change_res(GFX_AUTODETECT_WINDOWED, 320, 200, 16, CRM_DIRECT));
   ASSERT_EQ(bitmap_color_depth(screen), 16);
   // Once a screen exists, set_color_depth(32) no longer moves CurrentColorDepth, which stays at
   // the screen's 16 bits.
   set_color_depth(32);
   EXPECT_EQ(CurrentColorDepth(), 16);
   // Colorsets and packed-colour constructors made afterwards also take the screen's depth. Slot 3
   // is the grey 192, 192, 192 that ColorTest expects in the default set.
   WidgetColorset set = DefaultColorset();
   EXPECT_EQ(set[3].cd, 16);
   EXPECT_EQ(set[3].color, makecol16(192, 192, 192));
   Color unpacked(makecol16(255, 0, 0));
   EXPECT_EQ(unpacked.cd, 16);
   EXPECT_EQ(unpacked.r, 255);
}

}  // namespace
