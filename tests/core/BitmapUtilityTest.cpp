#include <gtest/gtest.h>

#include <allegro.h>

#include <climits>
#include <string>
#include <vector>

#include "core/BitmapUtility.h"
#include "support/DepthColors.h"
#include "support/HeadlessAllegro.h"
#include "support/MaskedPicture.h"
#include "support/X11WindowTest.h"

namespace {

class BitmapUtility : public ::testing::Test {
public:
   void SetUp() override { StartHeadlessAllegro(); }
   void TearDown() override {
      for (BITMAP* bmp : made) destroy_bitmap(bmp);
   }
   BITMAP* Make(int depth, int w, int h, int fill = 0) {
      BITMAP* bmp = create_bitmap_ex(depth, w, h);
      EXPECT_NE(bmp, nullptr);
      clear_to_color(bmp, fill);
      made.push_back(bmp);
      return bmp;
   }
   std::vector<BITMAP*> made;
};

struct Layered {
   int r, g, b, a;
};

Layered Unpack(int pixel) {
   return {getr32(pixel), getg32(pixel), getb32(pixel), geta32(pixel)};
}

// One call of ClipBlitRects and what it should leave: whether the blit is
// skipped, then the clipped corners and size.
struct ClipCase {
   int sx, sy, dx, dy, w, h;
   int result;
   int csx, csy, cdx, cdy, cw, ch;
};

// Runs each case from a 5 x 4 source onto a 10 x 10 destination clipped to
// (2, 2) .. (7, 7).
template <size_t N>
void ExpectClipped(BitmapUtility& t, const ClipCase (&cases)[N]) {
   BITMAP* src = t.Make(32, 5, 4);
   BITMAP* dest = t.Make(32, 10, 10);
   set_clip_rect(dest, 2, 2, 7, 7);
   for (const ClipCase& c : cases) {
      int sx = c.sx, sy = c.sy, dx = c.dx, dy = c.dy, w = c.w, h = c.h;
      SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy << " to " << c.dx << "," << c.dy << " size " << c.w
                                      << " x " << c.h);
      const int result = ClipBlitRects(src, dest, &sx, &sy, &dx, &dy, &w, &h);
      EXPECT_EQ(result != 0, c.result != 0);
      EXPECT_EQ(sx, c.csx);
      EXPECT_EQ(sy, c.csy);
      EXPECT_EQ(dx, c.cdx);
      EXPECT_EQ(dy, c.cdy);
      EXPECT_EQ(w, c.cw);
      EXPECT_EQ(h, c.ch);
   }
}

using BitmapUtilityOnX11 = X11WindowTest;

}  // namespace

TEST_F(BitmapUtility, MemTypeAndCreationByType) {
   BITMAP* bmp = CreateBitmapOfType(32, 8, 8, MEMORY);
   ASSERT_NE(bmp, nullptr);
   EXPECT_EQ(GetMemType(bmp), MEMORY);
   EXPECT_EQ(bitmap_color_depth(bmp), 32);
   destroy_bitmap(bmp);
   bmp = CreateBitmapOfType(16, 3, 2, MEMORY);
   ASSERT_NE(bmp, nullptr);
   EXPECT_EQ(bitmap_color_depth(bmp), 16);
   destroy_bitmap(bmp);
   EXPECT_EQ(CreateBitmapOfType(32, 8, 8, 3), nullptr);
   EXPECT_EQ(CreateBitmapOfType(32, 8, 8, -1), nullptr);
   EXPECT_EQ(CreateBitmapOfType(12, 8, 8, MEMORY), nullptr);
}

TEST_F(BitmapUtility, SystemAndVideoWithoutAModeAreNull) {
   ASSERT_EQ(screen, nullptr);
   EXPECT_EQ(CreateBitmapOfType(32, 8, 8, SYSTEM), nullptr);
   EXPECT_EQ(CreateBitmapOfType(32, 8, 8, VIDEO), nullptr);
}

TEST_F(BitmapUtility, NegativeOrOverflowingSizesAreRefused) {
   EXPECT_EQ(CreateBitmapOfType(32, -1, 8, MEMORY), nullptr);
   EXPECT_EQ(CreateBitmapOfType(32, 8, -1, MEMORY), nullptr);
   EXPECT_EQ(CreateBitmapOfType(32, 70000, 70000, MEMORY), nullptr);
}

TEST_F(BitmapUtility, MemTypeFollowsIdFlags) {
   BITMAP* bmp = Make(32, 2, 2);
   int saved = bmp->id;
   bmp->id = saved | BMP_ID_VIDEO;
   EXPECT_EQ(GetMemType(bmp), VIDEO);
   bmp->id = saved | BMP_ID_VIDEO | BMP_ID_SYSTEM;
   EXPECT_EQ(GetMemType(bmp), SYSTEM);
   bmp->id = saved;
}

TEST_F(BitmapUtility, FontTemplateSheetSizeAndCells) {
   BITMAP* sheet = CreateFontTemplate(32, 8, 8, font, false);
   ASSERT_NE(sheet, nullptr);
   made.push_back(sheet);
   EXPECT_EQ(sheet->w, 196);
   EXPECT_EQ(sheet->h, 76);
   int yellow = makecol32(255, 255, 0);
   int magenta = makecol32(255, 0, 255);
   int black = makecol32(0, 0, 0);
   EXPECT_EQ(getpixel(sheet, 0, 0), yellow);
   // Cell of ' ' (row 0, column 0) is empty magenta; the cell of 'A' (65 =
   // 32 + 16 * 2 + 1) holds some black text.
   EXPECT_EQ(getpixel(sheet, 4, 4), magenta);
   EXPECT_EQ(getpixel(sheet, 4 + 7, 4 + 7), magenta);
   int ax = 4 + 1 * 12, ay = 4 + 2 * 12, ink = 0;
   for (int y = ay; y < ay + 8; ++y) {
      for (int x = ax; x < ax + 8; ++x) ink += getpixel(sheet, x, y) == black;
   }
   EXPECT_GT(ink, 5);
   EXPECT_EQ(getpixel(sheet, ax - 1, ay), yellow);

   BITMAP* narrow = CreateFontTemplate(32, 3, 3, nullptr, false);
   ASSERT_NE(narrow, nullptr);
   made.push_back(narrow);
   EXPECT_EQ(narrow->w, 16 * 3 + 17 * 2);
   EXPECT_EQ(narrow->h, 6 * 3 + 7 * 2);
   EXPECT_EQ(getpixel(narrow, 2, 2), magenta);
}

TEST_F(BitmapUtility, ReplaceColorsAndAlpha) {
   BITMAP* bmp = Make(32, 3, 1);
   int mask = bitmap_mask_color(bmp);
   putpixel(bmp, 0, 0, mask);
   putpixel(bmp, 1, 0, makeacol32(1, 2, 3, 0));
   putpixel(bmp, 2, 0, makeacol32(4, 5, 6, 200));
   SetVisibleAlpha(bmp, 77);
   EXPECT_EQ(getpixel(bmp, 1, 0), makeacol32(1, 2, 3, 0));
   EXPECT_EQ(getpixel(bmp, 2, 0), makeacol32(4, 5, 6, 77));
   SetAlphaChannel(bmp, 255);
   EXPECT_EQ(getpixel(bmp, 1, 0), makeacol32(1, 2, 3, 255));
   EXPECT_EQ(getpixel(bmp, 0, 0), makeacol32(255, 0, 255, 255));
   putpixel(bmp, 0, 0, mask);
   ReplaceMaskColor(bmp, 42);
   EXPECT_EQ(getpixel(bmp, 0, 0), 42);
   ReplaceColor(bmp, 42, 7);
   EXPECT_EQ(getpixel(bmp, 0, 0), 7);
   EXPECT_EQ(getpixel(bmp, 1, 0), makeacol32(1, 2, 3, 255));
}

TEST_F(BitmapUtility, BitmapsEqualNeedsSizeDepthAndPixels) {
   BITMAP* a = Make(32, 4, 4, 5);
   BITMAP* b = Make(32, 4, 4, 5);
   EXPECT_TRUE(BitmapsEqual(a, b));
   putpixel(b, 3, 3, 6);
   EXPECT_FALSE(BitmapsEqual(a, b));
   EXPECT_FALSE(BitmapsEqual(a, Make(32, 4, 3, 5)));
   EXPECT_FALSE(BitmapsEqual(Make(16, 4, 4, 5), Make(15, 4, 4, 5)));
}

TEST_F(BitmapUtility, ClipBlitRectsCases) {
   const ClipCase cases[] = {
      {-3, 0, 4, 3, 10, 2, 0, 0, 0, 7, 3, 1, 2},  // left of the source: w 5, dx + 3, then the clip
      {0, 0, 3, 3, 3, 3, 0, 0, 0, 3, 3, 3, 3},    // inside
      {5, 0, 3, 3, 3, 3, 1, 5, 0, 3, 3, 3, 3},    // starts right of the source
      {0, 0, 8, 3, 4, 3, 1, 0, 0, 8, 3, 4, 3},    // at the clip's cr: w unchanged
      {0, 0, 0, 0, 5, 4, 0, 2, 2, 2, 2, 3, 2},    // cut on the top-left by the clip
      {0, 0, -10, 3, 5, 4, 1, 12, 0, -10, 3, -7, 4}, // cut away on the left: stops at once
      {1, 1, 6, 6, 4, 3, 0, 1, 1, 6, 6, 2, 2},    // cut on the bottom-right
   };
   ExpectClipped(*this, cases);
}

// Corners anywhere in the int range: each shift is worked out without
// overflow, a rectangle pushed past the far end draws nothing, and a size far
// larger than the source is cut to it. The ends that stop at the int limits
// are reported there.
TEST_F(BitmapUtility, ClipBlitRectsAtTheIntLimits) {
   const int M = INT_MAX, m = INT_MIN;
   const ClipCase cases[] = {
      {m, 0, 0, 3, 10, 2, 1, 0, 0, M, 3, m + 10, 2},     // left of the source by the whole range
      {0, m, 3, 0, 2, 10, 1, 0, 0, 3, M, 2, m + 10},     // above the source by the whole range
      {-1, 0, M, 3, 5, 2, 1, 0, 0, M, 3, 4, 2},          // one column in, pushed past INT_MAX
      {0, 0, m, 3, 5, 2, 1, M, 0, m, 3, m + 3, 2},       // far left of the clip
      {0, 0, 3, m, 2, 4, 1, 0, M, 3, m, 2, m + 2},       // far above the clip
      {0, 0, m, 3, m, 2, 1, M, 0, m, 3, m, 2},           // and a width at INT_MIN
      {-1, 0, 3, 3, m, 2, 1, 0, 0, 4, 3, m, 2},          // a width that shrinks past INT_MIN
      {1, 2, 3, 6, M, M, 0, 1, 2, 3, 6, 4, 2},           // sizes at INT_MAX, cut to the source
   };
   ExpectClipped(*this, cases);
}

// The blits that clip through ClipBlitRects, given far corners or sizes:
// the part that shows is what the same blit of that part alone draws, and
// a blit pushed off every edge draws nothing.
TEST_F(BitmapUtility, BlitsFromFarCornersDrawOnlyWhatShows) {
   struct Blit {
      const char* name;
      int source_depth;
      void (*blit)(BITMAP*, BITMAP*, int, int, int, int, int, int);
   };
   const Blit blits[] = {
      {"AlphaBlit", 32, AlphaBlit},
      {"AlphaBlit32", 32, AlphaBlit32},
      {"MaskedBlitAnyDepth", 16, MaskedBlitAnyDepth},
   };
   struct Far {
      int sx, sy, dx, dy, w, h;
      // The same blit cut to what shows; w 0 when nothing does.
      int near_sx, near_sy, near_dx, near_dy, near_w, near_h;
   };
   const int M = INT_MAX, m = INT_MIN;
   const Far fars[] = {
      {1, 2, 3, 6, M, M, 1, 2, 3, 6, 4, 2},
      {-2, -1, m, 3, M, M, 0, 0, 0, 0, 0, 0},
      {-1, 0, M, 3, 5, 2, 0, 0, 0, 0, 0, 0},
      {0, 0, m, m, 5, 4, 0, 0, 0, 0, 0, 0},
      {m, m, 3, 3, M, M, 0, 0, 0, 0, 0, 0},
   };
   for (const Blit& b : blits) {
      BITMAP* src = Make(b.source_depth, 5, 4);
      for (int y = 0; y < 4; ++y) {
         for (int x = 0; x < 5; ++x) {
            putpixel(src, x, y, b.source_depth == 32 ? makeacol32(40 * x, 50 * y, 90, 255)
                                                     : makecol16(40 * x, 50 * y, 90));
         }
      }
      for (const Far& f : fars) {
         SCOPED_TRACE(testing::Message() << b.name << " from " << f.sx << "," << f.sy << " to " << f.dx << ","
                                         << f.dy << " size " << f.w << " x " << f.h);
         BITMAP* far_target = Make(32, 10, 10);
         BITMAP* near_target = Make(32, 10, 10);
         set_clip_rect(far_target, 2, 2, 7, 7);
         set_clip_rect(near_target, 2, 2, 7, 7);
         b.blit(src, far_target, f.sx, f.sy, f.dx, f.dy, f.w, f.h);
         if (f.near_w > 0) {
            b.blit(src, near_target, f.near_sx, f.near_sy, f.near_dx, f.near_dy, f.near_w, f.near_h);
         }
         set_clip_rect(far_target, 0, 0, 9, 9);
         set_clip_rect(near_target, 0, 0, 9, 9);
         EXPECT_TRUE(BitmapsEqual(far_target, near_target));
         EXPECT_EQ(getpixel(near_target, 3, 6) != 0, f.near_w > 0) << "the near blit draws";
      }
   }
}

TEST_F(BitmapUtility, SmoothStretchOfEqualSizeIsACopy) {
   BITMAP* src = Make(32, 6, 5);
   for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 6; ++x) putpixel(src, x, y, makecol32(x * 40, y * 50, 7));
   }
   BITMAP* dest = Make(32, 6, 5);
   SmoothStretchBlit(src, dest, 0, 0, 6, 5, 0, 0, 6, 5);
   EXPECT_TRUE(BitmapsEqual(src, dest));
}

TEST_F(BitmapUtility, SmoothStretchAveragesWhatEachPixelCovers) {
   BITMAP* src = Make(32, 4, 2);
   int white = makecol32(255, 255, 255);
   int black = makecol32(0, 0, 0);
   for (int x = 0; x < 4; ++x) {
      putpixel(src, x, 0, x % 2 ? white : black);
      putpixel(src, x, 1, x % 2 ? white : black);
   }
   // Halving: every destination pixel covers one black and one white pixel.
   BITMAP* half = Make(32, 2, 1);
   SmoothStretchBlit(src, half, 0, 0, 4, 2, 0, 0, 2, 1);
   EXPECT_EQ(getr32(getpixel(half, 0, 0)), 128);
   EXPECT_EQ(getr32(getpixel(half, 1, 0)), 128);
   // Doubling: each source pixel becomes a 2 x 2 block, written into a 16-bit
   // destination at its own depth.
   BITMAP* twice = Make(16, 8, 4);
   SmoothStretchBlit(src, twice, 0, 0, 4, 2, 0, 0, 8, 4);
   EXPECT_EQ(getpixel(twice, 0, 0), makecol16(0, 0, 0));
   EXPECT_EQ(getpixel(twice, 2, 3), makecol16(255, 255, 255));
   EXPECT_EQ(getpixel(twice, 3, 1), makecol16(255, 255, 255));
   // A destination rectangle partly off the bitmap is clipped, not overrun:
   // columns 0 to 2 show stretch columns 2 to 4 (white, white, black).
   BITMAP* small = Make(32, 3, 3);
   SmoothStretchBlit(src, small, 0, 0, 4, 2, -2, -2, 8, 4);
   EXPECT_EQ(getpixel(small, 0, 1), makecol32(255, 255, 255));
   EXPECT_EQ(getpixel(small, 1, 1), makecol32(255, 255, 255));
   EXPECT_EQ(getpixel(small, 2, 1), makecol32(0, 0, 0));
}

TEST_F(BitmapUtility, SmoothStretchMaskedSkipsMaskPixels) {
   BITMAP* src = Make(32, 2, 1);
   int mask = bitmap_mask_color(src);
   int red = makecol32(255, 0, 0);
   putpixel(src, 0, 0, mask);
   putpixel(src, 1, 0, red);
   int sentinel = makecol32(1, 2, 3);
   BITMAP* dest = Make(32, 4, 2, sentinel);
   SmoothStretchMaskedBlit(src, dest, 0, 0, 2, 1, 0, 0, 4, 2);
   EXPECT_EQ(getpixel(dest, 0, 0), sentinel);
   EXPECT_EQ(getpixel(dest, 1, 1), sentinel);
   EXPECT_EQ(getpixel(dest, 2, 0), red);
   EXPECT_EQ(getpixel(dest, 3, 1), red);
   BITMAP* same = Make(32, 2, 1, sentinel);
   SmoothStretchMaskedBlit(src, same, 0, 0, 2, 1, 0, 0, 2, 1);
   EXPECT_EQ(getpixel(same, 0, 0), sentinel);
   EXPECT_EQ(getpixel(same, 1, 0), red);
}

// A picture of every depth stretched onto a target of every depth, at its
// own size (the 1:1 path) and twice as large: each target pixel covers one
// picture pixel, so it shows that pixel's colour at the target's depth. An
// 8-bit side goes through the default palette. The masked form leaves the
// target's own colour where the picture has its mask colour.
TEST_F(BitmapUtility, SmoothStretchShowsThePicturesColoursAtEveryPairOfDepths) {
   struct Form {
      const char* name;
      void (*stretch)(BITMAP*, BITMAP*, int, int, int, int, int, int, int, int);
      bool masked;
   };
   const std::vector<Form> forms = {{"plain", SmoothStretchBlit, false},
                                    {"masked", SmoothStretchMaskedBlit, true}};
   ForEveryPairOfDepths([&](BITMAP* picture, int to) {
      const int background = makecol_depth(to, 128, 128, 128);
      BITMAP* target = Make(to, 2 * picture->w + 3, 2 * picture->h + 3);
      for (const Form& form : forms) {
         for (int scale : {1, 2}) {
            SCOPED_TRACE(std::string(form.name) + ", scale " + std::to_string(scale));
            clear_to_color(target, background);
            form.stretch(picture, target, 0, 0, picture->w, picture->h, 1, 2, scale * picture->w,
                         scale * picture->h);
            EXPECT_TRUE(ShowsDepthPicture(target, picture, 1, 2, scale, form.masked, background));
         }
      }
   });
}

TEST_F(BitmapUtility, AlphaBlitBlendsOntoAnyDepth) {
   BITMAP* src = Make(32, 3, 1);
   putpixel(src, 0, 0, makeacol32(255, 255, 255, 0));
   putpixel(src, 1, 0, makeacol32(10, 20, 30, 255));
   putpixel(src, 2, 0, makeacol32(255, 0, 0, 128));
   int grey = makecol32(50, 50, 50);
   BITMAP* dest = Make(32, 3, 1, grey);
   AlphaBlit(src, dest, 0, 0, 0, 0, 3, 1);
   EXPECT_EQ(getpixel(dest, 0, 0), grey);
   EXPECT_EQ(getpixel(dest, 1, 0), makeacol32(10, 20, 30, 255));
   EXPECT_EQ(getpixel(dest, 2, 0), makeacol32((255 * 128 + 50 * 127) / 255, 50 * 127 / 255, 50 * 127 / 255, 255));
   BITMAP* black = Make(32, 3, 1, makecol32(0, 0, 0));
   AlphaBlit(src, black, 0, 0, 0, 0, 3, 1);
   EXPECT_EQ(getr32(getpixel(black, 2, 0)), 128);
   // Onto 16 bits the colour is packed at the destination's depth.
   BITMAP* dest16 = Make(16, 4, 1, makecol16(0, 0, 0));
   AlphaBlit(src, dest16, 0, 0, 1, 0, 3, 1);
   EXPECT_EQ(getpixel(dest16, 0, 0), makecol16(0, 0, 0));
   EXPECT_EQ(getpixel(dest16, 2, 0), makecol16(10, 20, 30));
   EXPECT_EQ(getpixel(dest16, 3, 0), makecol16(128, 0, 0));
   // Clipped: drawn one pixel left of the destination, the first column goes.
   BITMAP* clipped = Make(32, 2, 1, grey);
   AlphaBlit(src, clipped, 0, 0, -1, 0, 3, 1);
   EXPECT_EQ(getpixel(clipped, 0, 0), makeacol32(10, 20, 30, 255));
}

// A half-covering pixel over an 8-bit target blends with the colour of the
// target's palette index, read through the palette while Allegro is at 32
// bits, not with the index read as a 32-bit colour.
TEST_F(BitmapUtility, AlphaBlitOntoEightBitsBlendsWithThePaletteColourBeneath) {
   DefaultPalette palette;
   struct Case {
      const char* what;
      int r, g, b;
   };
   const std::vector<Case> beneath = {{"white", 255, 255, 255}, {"blue", 0, 0, 255}, {"green", 0, 255, 0}};
   BITMAP* src = Make(32, 1, 1, makeacol32(255, 0, 0, 128));
   for (const Case& c : beneath) {
      SCOPED_TRACE(c.what);
      BITMAP* dest = Make(8, 1, 1, makecol8(c.r, c.g, c.b));
      AlphaBlit(src, dest, 0, 0, 0, 0, 1, 1);
      EXPECT_EQ(getpixel(dest, 0, 0),
                makecol8((255 * 128 + c.r * 127) / 255, c.g * 127 / 255, c.b * 127 / 255));
   }
}

TEST_F(BitmapUtility, AlphaLayeringRuleValues) {
   struct Case {
      Layered src, dest, expected;
   };
   const Case cases[] = {
      {{200, 100, 50, 128}, {0, 0, 0, 0}, {200, 100, 50, 128}},      // over a clear pixel: the source itself
      {{200, 100, 50, 128}, {0, 0, 0, 255}, {100, 50, 25, 255}},     // over opaque black
      {{10, 20, 30, 255}, {90, 90, 90, 77}, {10, 20, 30, 255}},      // opaque source
      {{255, 255, 255, 0}, {1, 2, 3, 4}, {1, 2, 3, 4}},              // clear source
      {{255, 0, 0, 100}, {0, 0, 255, 100}, {158, 0, 96, 160}},       // both partly seen
   };
   for (const Case& c : cases) {
      int s = makeacol32(c.src.r, c.src.g, c.src.b, c.src.a);
      int d = makeacol32(c.dest.r, c.dest.g, c.dest.b, c.dest.a);
      Layered got = Unpack(static_cast<int>(AlphaLayeringBlender(s, d, 0)));
      EXPECT_EQ(got.r, c.expected.r);
      EXPECT_EQ(got.g, c.expected.g);
      EXPECT_EQ(got.b, c.expected.b);
      EXPECT_EQ(got.a, c.expected.a);
      // AlphaBlit32 and the generic path apply the same rule.
      BITMAP* src = Make(32, 1, 1, s);
      BITMAP* dest = Make(32, 1, 1, d);
      AlphaBlit32(src, dest, 0, 0, 0, 0, 1, 1);
      BITMAP* generic = Make(32, 1, 1, d);
      AlphaBlit32Generic(src, generic, 0, 0, 0, 0, 1, 1);
      EXPECT_EQ(getpixel(dest, 0, 0), getpixel(generic, 0, 0));
      EXPECT_EQ(Unpack(getpixel(dest, 0, 0)).a, c.expected.a);
      EXPECT_EQ(Unpack(getpixel(dest, 0, 0)).r, c.expected.r);
   }
}

TEST_F(BitmapUtility, AlphaLayeringBlenderKeepsDestinationForClearSource) {
   unsigned long y = static_cast<unsigned long>(makeacol32(9, 8, 7, 6));
   EXPECT_EQ(AlphaLayeringBlender(static_cast<unsigned long>(makeacol32(255, 255, 255, 0)), y, 0), y);
}

TEST_F(BitmapUtility, AlphaBlit32ClipsAndKeepsOffsets) {
   BITMAP* src = Make(32, 4, 4);
   for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) putpixel(src, x, y, makeacol32(x * 10, y * 10, 0, 255));
   }
   BITMAP* dest = Make(32, 5, 5, makeacol32(0, 0, 0, 0));
   AlphaBlit32(src, dest, 1, 1, 3, -1, 4, 4);
   EXPECT_EQ(getpixel(dest, 3, 0), makeacol32(10, 20, 0, 255));
   EXPECT_EQ(getpixel(dest, 4, 1), makeacol32(20, 30, 0, 255));
   EXPECT_EQ(getpixel(dest, 2, 0), makeacol32(0, 0, 0, 0));
   EXPECT_EQ(getpixel(dest, 3, 3), makeacol32(0, 0, 0, 0));
}

// The row paths write 32-bit words; other depths must not reach them.
TEST_F(BitmapUtility, AlphaBlit32OntoAnotherDepthStaysInsideTheBitmap) {
   BITMAP* src = Make(32, 8, 2, makeacol32(255, 0, 0, 255));
   BITMAP* dest16 = Make(16, 8, 2, makecol16(0, 0, 255));
   AlphaBlit32(src, dest16, 0, 0, 0, 0, 8, 2);
   EXPECT_EQ(getpixel(dest16, 7, 1), makecol16(255, 0, 0));
   BITMAP* src16 = Make(16, 8, 2, makecol16(0, 255, 0));
   BITMAP* dest = Make(32, 8, 2, makecol32(0, 0, 0));
   AlphaBlit32(src16, dest, 0, 0, 0, 0, 8, 2);
   // Read as 32-bit pixels, 16-bit values carry alpha 0: nothing is drawn.
   EXPECT_EQ(getpixel(dest, 7, 1), makecol32(0, 0, 0));
}

TEST_F(BitmapUtility, BlendColors32ByTheAlphaOfX) {
   int y = makeacol32(10, 20, 30, 99);
   int blended = BlendColors32(makeacol32(200, 200, 200, 0), y);
   EXPECT_EQ(getr32(blended), 10);
   EXPECT_EQ(getg32(blended), 20);
   EXPECT_EQ(getb32(blended), 30);
   EXPECT_EQ(geta32(blended), 0);
   int full = BlendColors32(makeacol32(200, 100, 50, 255), y);
   EXPECT_EQ(getr32(full), 200);
   EXPECT_EQ(getg32(full), 100);
   EXPECT_EQ(getb32(full), 50);
   // Alpha 127 weighs by 128 / 256.
   int half = BlendColors32(makeacol32(255, 255, 255, 127), makeacol32(0, 0, 0, 0));
   EXPECT_EQ(getr32(half), 127);
}

// Allegro calls the 15, 16 and 24-bit slots for translucent drawing at those
// depths; an empty slot there used to be a jump to address 0.
TEST_F(BitmapUtility, LayeringBlenderFillsEverySlot) {
   SetAlphaLayeringBlender();
   for (int depth : {15, 16, 24, 32}) {
      SCOPED_TRACE(depth);
      BITMAP* dest = Make(depth, 4, 4, makecol_depth(depth, 0, 0, 255));
      BITMAP* sprite32 = Make(32, 2, 2, makeacol32(255, 0, 0, 255));
      draw_trans_sprite(dest, sprite32, 1, 1);
      EXPECT_EQ(getpixel(dest, 1, 1), depth == 32 ? makeacol32(255, 0, 0, 255) : makecol_depth(depth, 255, 0, 0));
      EXPECT_EQ(getpixel(dest, 0, 0), makecol_depth(depth, 0, 0, 255));
      BITMAP* sprite = Make(depth, 2, 2, makecol_depth(depth, 0, 255, 0));
      draw_trans_sprite(dest, sprite, 2, 2);
      if (depth != 32) {
         EXPECT_EQ(getpixel(dest, 3, 3), makecol_depth(depth, 0, 255, 0));
      }
   }
}

// The blenders a translucent picture is drawn with.
struct TranslucentBlender {
   const char* name;
   void (*set)();
};

const std::vector<TranslucentBlender>& TranslucentBlenders() {
   static const std::vector<TranslucentBlender> blenders = {{"alpha blender", [] { set_alpha_blender(); }},
                                                            {"layering blender", SetAlphaLayeringBlender}};
   return blenders;
}

// A translucent draw of a picture of every depth onto a target of every
// depth, with either blender. A 32-bit picture blends by its alpha (the
// picture's colours are opaque, its mask clear); a picture of another depth
// has no alpha and is opaque but for its mask, as cameras draw it. An 8-bit
// target had no colour map for Allegro's translucent routine (a crash), the
// alpha blender blackened a picture without alpha at 15 to 24 bits and
// dropped it at 32, and onto 15 bits it turned full red into 222.
TEST_F(BitmapUtility, TranslucentDrawShowsAPictureOfEveryDepthOnEveryDepth) {
   for (const TranslucentBlender& blender : TranslucentBlenders()) {
      SCOPED_TRACE(blender.name);
      ForEveryPairOfDepths([&](BITMAP* picture, int to) {
         const int background = makecol_depth(to, 128, 128, 128);
         BITMAP* target = Make(to, picture->w + 4, picture->h + 3, background);
         blender.set();
         DrawTransSpriteAnyDepth(target, picture, 1, 2);
         EXPECT_TRUE(ShowsDepthPicture(target, picture, 1, 2, 1, true, background));
         // Cut at the target's edges, on every side.
         const int corners[2][2] = {{-3, -2}, {target->w - 2, target->h - 1}};
         for (const auto& at : corners) {
            clear_to_color(target, background);
            DrawTransSpriteAnyDepth(target, picture, at[0], at[1]);
            EXPECT_TRUE(ShowsDepthPicture(target, picture, at[0], at[1], 1, true, background));
         }
      });
   }
}

// A partly seen 32-bit pixel over a target below 32 bits is blended as
// AlphaBlit blends it, whichever blender is set, so that every widget that
// draws a translucent picture shows it in the same colours.
TEST_F(BitmapUtility, TranslucentDrawBlendsBelowThirtyTwoBitsAsAlphaBlitDoes) {
   DefaultPalette palette;
   BITMAP* picture = Make(32, 3, 1);
   putpixel(picture, 0, 0, makeacol32(255, 0, 0, 128));
   putpixel(picture, 1, 0, makeacol32(0, 200, 100, 64));
   putpixel(picture, 2, 0, makeacol32(255, 255, 255, 255));
   for (const TranslucentBlender& blender : TranslucentBlenders()) {
      for (int to : {8, 15, 16, 24}) {
         SCOPED_TRACE(std::string(blender.name) + ", on " + std::to_string(to) + " bits");
         const int background = makecol_depth(to, 0, 0, 255);
         BITMAP* drawn = Make(to, 3, 1, background);
         BITMAP* blitted = Make(to, 3, 1, background);
         blender.set();
         DrawTransSpriteAnyDepth(drawn, picture, 0, 0);
         AlphaBlit(picture, blitted, 0, 0, 0, 0, 3, 1);
         EXPECT_TRUE(BitmapsEqual(drawn, blitted));
         EXPECT_EQ(getpixel(drawn, 2, 0), makecol_depth(to, 255, 255, 255));
      }
   }
}

// The X11 driver makes its system bitmaps at the current colour depth; a
// system bitmap is at the screen's depth whatever that current depth is.
TEST_F(BitmapUtilityOnX11, SystemBitmapIsAtTheScreensDepthWhateverTheCurrentDepth) {
   for (int current : {8, 15, 16, 24, 32}) {
      set_color_depth(current);
      BITMAP* sys = CreateBitmapOfType(current, 8, 8, SYSTEM);
      ASSERT_NE(sys, nullptr) << current;
      EXPECT_EQ(bitmap_color_depth(sys), bitmap_color_depth(screen)) << current;
      EXPECT_EQ(get_color_depth(), current);  // left as it was
      destroy_bitmap(sys);
   }
   set_color_depth(32);
}

TEST_F(BitmapUtilityOnX11, SystemAndVideoBitmapsAndSurfaceBlits) {
   // The X11 driver has no system memory: its system bitmap is an ordinary
   // one without the system flag, at the screen's depth.
   BITMAP* sys = CreateBitmapOfType(16, 8, 8, SYSTEM);
   ASSERT_NE(sys, nullptr);
   EXPECT_EQ(GetMemType(sys), MEMORY);
   EXPECT_EQ(bitmap_color_depth(sys), 32);
   // Its video bitmaps are pieces of the window.
   BITMAP* vid = CreateBitmapOfType(16, 8, 8, VIDEO);
   ASSERT_NE(vid, nullptr);
   EXPECT_EQ(GetMemType(vid), VIDEO);
   EXPECT_EQ(bitmap_color_depth(vid), 32);
   BITMAP* vid2 = CreateBitmapOfType(32, 8, 8, VIDEO);
   ASSERT_NE(vid2, nullptr);

   BITMAP* mem = CreateBitmapOfType(32, 8, 8, MEMORY);
   clear_to_color(mem, makeacol32(200, 100, 0, 128));
   clear_to_color(sys, makeacol32(0, 0, 0, 255));
   clear_to_color(vid, makeacol32(0, 0, 0, 255));
   AlphaBlit32(mem, sys, 0, 0, 0, 0, 8, 8);   // memory to surface
   AlphaBlit32(mem, vid, 0, 0, 0, 0, 8, 8);
   EXPECT_EQ(getr32(getpixel(sys, 7, 7)), 100);
   EXPECT_EQ(getr32(getpixel(vid, 7, 7)), 100);
   BITMAP* back = CreateBitmapOfType(32, 8, 8, MEMORY);
   clear_to_color(back, makeacol32(0, 0, 0, 0));
   AlphaBlit32(vid, back, 0, 0, 0, 0, 8, 8);   // surface to memory
   EXPECT_EQ(getpixel(back, 3, 3), getpixel(vid, 3, 3));
   clear_to_color(vid2, makeacol32(0, 0, 255, 255));
   clear_to_color(vid, makeacol32(255, 0, 0, 128));
   AlphaBlit32(vid, vid2, 0, 0, 0, 0, 8, 8);   // surface to surface
   EXPECT_EQ(getr32(getpixel(vid2, 0, 0)), 128);
   EXPECT_EQ(getb32(getpixel(vid2, 0, 0)), 127);
   EXPECT_EQ(getpixel(vid, 0, 0), makeacol32(255, 0, 0, 128));
   destroy_bitmap(back);
   destroy_bitmap(vid2);
   destroy_bitmap(mem);
   destroy_bitmap(vid);
   destroy_bitmap(sys);
}

// Layered pixels are 32-bit pixels whatever depth Allegro is set to.
TEST_F(BitmapUtility, AlphaBlit32IgnoresTheCurrentColourDepth) {
   BITMAP* src = Make(32, 1, 1, makeacol32(200, 100, 50, 128));
   BITMAP* dest = Make(32, 1, 1, makeacol32(0, 0, 0, 255));
   BITMAP* opaque = Make(32, 1, 1, makeacol32(0, 0, 0, 255));
   set_color_depth(16);
   AlphaBlit32(src, dest, 0, 0, 0, 0, 1, 1);
   AlphaBlit(src, opaque, 0, 0, 0, 0, 1, 1);
   set_color_depth(32);
   EXPECT_EQ(getpixel(dest, 0, 0), makeacol32(100, 50, 25, 255));
   EXPECT_EQ(getpixel(opaque, 0, 0), makeacol32(100, 50, 25, 255));
}
