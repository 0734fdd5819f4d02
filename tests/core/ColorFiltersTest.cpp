/*
 * Tests the bitmap filters from core/ColorFilters.h: tint, hue, invert colours, invert value,
 * mask-to-alpha, mask copy and blur. Each filter has an in-place pass over a bitmap and a blit
 * from source to destination, and there are masked forms that skip mask-coloured pixels. The
 * ColorFiltersTest fixture gives each test a 4 x 3 32-bit picture and a destination filled with
 * (1, 2, 3), so any destination pixel a blit leaves alone still reads (1, 2, 3). Further tests
 * cover clipping against both bitmaps and the clip rectangle, radii and corners near the int
 * limits, every bitmap depth, video bitmaps under X11, and 8-bit pictures read through the palette
 * at each current depth.
 */
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <allegro.h>

#include "core/Color.h"
#include "core/ColorDepth.h"
#include "core/ColorFilters.h"
#include "support/CountingBitmap.h"
#include "support/DepthColors.h"
#include "support/HeadlessAllegro.h"
#include "support/MaskedPicture.h"
#include "support/X11WindowTest.h"

namespace {

// Small 32-bit bitmaps owned by the fixture; packed colours are compared
// against makecol32 called at the same moment (the packing changes with the
// graphics mode).
class ColorFiltersTest : public ::testing::Test {
protected:
   // Picture the tests filter, redrawn by SetUp before each test.
   BITMAP* bmp = nullptr;
   // Blit target, cleared to (1, 2, 3) so untouched pixels can be recognised.
   BITMAP* dest = nullptr;

   void SetUp() override {
      StartHeadlessAllegro();
      bmp = create_bitmap_ex(32, 4, 3);
      dest = create_bitmap_ex(32, 4, 3);
      ASSERT_NE(bmp, nullptr);
      ASSERT_NE(dest, nullptr);
      // A picture of distinct colours, and one mask-coloured pixel at (1, 1).
      for (int y = 0; y < bmp->h; ++y) {
         for (int x = 0; x < bmp->w; ++x) {
            // Pixel (x, y) is (40x + 10, 60y + 20, 200), so (0, 0) is (10, 20, 200) and (3, 2) is
            // (130, 140, 200).
            putpixel(bmp, x, y, makecol32(40 * x + 10, 60 * y + 20, 200));
         }
      }
      // This mask pixel lets the masked forms be checked: they must leave (1, 1), and the
      // destination under it, alone.
      putpixel(bmp, 1, 1, bitmap_mask_color(bmp));
      clear_to_color(dest, makecol32(1, 2, 3));
   }

   void TearDown() override {
      destroy_bitmap(bmp);
      destroy_bitmap(dest);
   }

   // Returns a bitmap of the same depth and size that the caller must destroy.
   static BITMAP* Copy(BITMAP* from) {
      BITMAP* copy = create_bitmap_ex(bitmap_color_depth(from), from->w, from->h);
      blit(from, copy, 0, 0, 0, 0, from->w, from->h);
      return copy;
   }

   // Compares pixel by pixel over a's size, so b must be at least as large.
   static bool Same(BITMAP* a, BITMAP* b) {
      for (int y = 0; y < a->h; ++y) {
         for (int x = 0; x < a->w; ++x) {
            if (getpixel(a, x, y) != getpixel(b, x, y)) return false;
         }
      }
      return true;
   }
};

}  // namespace

TEST_F(ColorFiltersTest, TintAmountIsClampedAndZeroTouchesNothing) {
   BITMAP* before = Copy(bmp);
   // Amounts of 0 and below leave the picture as it was.
   TintBitmap(bmp, makecol32(0, 0, 0), 0);
   TintBitmap(bmp, makecol32(0, 0, 0), -5);
   EXPECT_TRUE(Same(bmp, before));
   // 300 acts as 255, a full tint, so every pixel becomes (7, 8, 9). That includes the mask pixel,
   // because TintBitmap is the unmasked form.
   TintBitmap(bmp, makecol32(7, 8, 9), 300);
   for (int y = 0; y < bmp->h; ++y) {
      for (int x = 0; x < bmp->w; ++x) {
         EXPECT_EQ(getpixel(bmp, x, y), makecol32(7, 8, 9)) << x << "," << y;
      }
   }
   destroy_bitmap(before);
}

TEST_F(ColorFiltersTest, TintTruncatesTowardsZero) {
   struct Case {
      int channel, tint, amount, result;
   };
   const Case cases[] = {
      {200, 0, 128, 100},   // 200 + 128 * -200 / 255: -100.39 truncates to -100
      {0, 255, 128, 128},
      {100, 101, 254, 100},  // 254 / 255 truncates to 0
      {10, 250, 255, 250},
   };
   // Each case follows channel + amount * (tint - channel) / 255 in integers. For example, {0,
   // 255, 128} gives 0 + 128 * 255 / 255 = 128, and {10, 250, 255} gives 10 + 255 * 240 / 255 =
   // 250.
   for (const Case& c : cases) {
      clear_to_color(bmp, makecol32(c.channel, c.channel, c.channel));
      // Red and blue move towards the tint while green moves towards the tint's 0, so one pixel
      // checks both a rising and a falling channel.
      TintBitmap(bmp, makecol32(c.tint, 0, c.tint), c.amount);
      EXPECT_EQ(getr32(getpixel(bmp, 0, 0)), c.result);
      EXPECT_EQ(getg32(getpixel(bmp, 0, 0)), c.channel + c.amount * (0 - c.channel) / 255);
      clear_to_color(dest, 0);
      clear_to_color(bmp, makecol32(c.channel, c.channel, c.channel));
      // TintedBlit is held to the same truncation, read from the destination's blue channel.
      TintedBlit(bmp, dest, 0, 0, 0, 0, 1, 1, makecol(c.tint, 0, c.tint), c.amount);
      EXPECT_EQ(getb32(getpixel(dest, 0, 0)), c.result);
   }
}

TEST_F(ColorFiltersTest, TintedBlitOfAmountZeroCopiesAcrossDepths) {
   BITMAP* dest16 = create_bitmap_ex(16, 4, 3);
   clear_to_color(dest16, 0);
   // With amount 0 the blit only converts each 32-bit pixel to the 16-bit destination from its
   // channels.
   TintedBlit(bmp, dest16, 0, 0, 0, 0, 4, 3, makecol(255, 255, 255), 0);
   for (int y = 0; y < bmp->h; ++y) {
      for (int x = 0; x < bmp->w; ++x) {
         int p = getpixel(bmp, x, y);
         EXPECT_EQ(getpixel(dest16, x, y), makecol16(getr32(p), getg32(p), getb32(p)));
      }
   }
   destroy_bitmap(dest16);
}

TEST_F(ColorFiltersTest, MaskedFormsLeaveMaskPixelsAndTheDestinationUnderThem) {
   const int mask = bitmap_mask_color(bmp);
   using InPlace = void (*)(BITMAP*);
   const InPlace in_place[] = {
      [](BITMAP* b) { TintBitmapMasked(b, makecol32(0, 0, 0), 200); },
      [](BITMAP* b) { SetHueMasked(b, 90.0f); },
      InvertColorsMasked,
      InvertValueMasked,
   };
   for (InPlace filter : in_place) {
      // Reset to red before each filter, so the check that it changed holds for every filter and
      // not just the first.
      putpixel(bmp, 0, 0, makecol32(255, 0, 0));
      filter(bmp);
      // The mask pixel keeps the mask colour through every masked filter.
      EXPECT_EQ(getpixel(bmp, 1, 1), mask);
      EXPECT_NE(getpixel(bmp, 0, 0), makecol32(255, 0, 0)) << "the other pixels are filtered";
   }
   using Blit = void (*)(BITMAP*, BITMAP*);
   const Blit blits[] = {
      [](BITMAP* s, BITMAP* d) { TintedMaskedBlit(s, d, 0, 0, 0, 0, 4, 3, makecol(0, 0, 0), 200); },
      [](BITMAP* s, BITMAP* d) { HueMaskedBlit(s, d, 0, 0, 0, 0, 4, 3, 90.0f); },
      [](BITMAP* s, BITMAP* d) { InvertedMaskedBlit(s, d, 0, 0, 0, 0, 4, 3); },
      [](BITMAP* s, BITMAP* d) { InvertedValueMaskedBlit(s, d, 0, 0, 0, 0, 4, 3); },
   };
   for (Blit filter : blits) {
      // Refilled each round so the previous blit's output cannot satisfy the checks.
      clear_to_color(dest, makecol32(1, 2, 3));
      filter(bmp, dest);
      // The source's mask pixel at (1, 1) leaves the destination's (1, 2, 3) in place.
      EXPECT_EQ(getpixel(dest, 1, 1), makecol32(1, 2, 3));
      EXPECT_NE(getpixel(dest, 0, 0), makecol32(1, 2, 3));
   }
}

TEST_F(ColorFiltersTest, HueBlitClampsAndSetHuePassesTheHueOn) {
   struct Case {
      float given, used;
   };
   // HueBlit raises hues below 0 to 0 and lowers hues above 360 to 360; 120 passes unchanged.
   const Case cases[] = {{-30.0f, 0.0f}, {400.0f, 360.0f}, {120.0f, 120.0f}};
   clear_to_color(bmp, makecol32(200, 100, 50));
   float h, s, v;
   // The expected pixel keeps the source's saturation and value and swaps in only the hue, using
   // Allegro's own conversion.
   rgb_to_hsv(200, 100, 50, &h, &s, &v);
   for (const Case& c : cases) {
      HueBlit(bmp, dest, 0, 0, 0, 0, 1, 1, c.given);
      int r, g, b;
      hsv_to_rgb(c.used, s, v, &r, &g, &b);
      EXPECT_EQ(getpixel(dest, 0, 0), makecol32(r, g, b)) << c.given;
   }
   // SetHue, unlike HueBlit, passes -30 to the conversion as it is.
   SetHue(bmp, -30.0f);
   int r, g, b;
   hsv_to_rgb(-30.0f, s, v, &r, &g, &b);
   EXPECT_EQ(getpixel(bmp, 0, 0), makecol32(r, g, b));
}

TEST_F(ColorFiltersTest, InvertingTwiceRestores) {
   BITMAP* before = Copy(bmp);
   InvertColors(bmp);
   // (10, 20, 200) inverted channel by channel is (255 - 10, 255 - 20, 255 - 200) = (245, 235,
   // 55).
   EXPECT_EQ(getpixel(bmp, 0, 0), makecol32(245, 235, 55));
   InvertColors(bmp);
   EXPECT_TRUE(Same(bmp, before));
   InvertedBlit(bmp, dest, 0, 0, 0, 0, 4, 3);
   // Source (3, 2) was (130, 140, 200), so its inversion is (125, 115, 55).
   EXPECT_EQ(getpixel(dest, 3, 2), makecol32(255 - 130, 255 - 140, 55));
   destroy_bitmap(before);
}

TEST_F(ColorFiltersTest, InvertValueSwapsBrightness) {
   putpixel(bmp, 0, 0, makecol32(255, 255, 255));
   putpixel(bmp, 1, 0, makecol32(0, 0, 0));
   putpixel(bmp, 2, 0, makecol32(255, 0, 0));
   // White and black swap. Pure red has full value, so its value drops to 0 and it becomes black.
   InvertValue(bmp);
   EXPECT_EQ(getpixel(bmp, 0, 0), makecol32(0, 0, 0));
   EXPECT_EQ(getpixel(bmp, 1, 0), makecol32(255, 255, 255));
   EXPECT_EQ(getpixel(bmp, 2, 0), makecol32(0, 0, 0));
   putpixel(bmp, 0, 0, makecol32(0, 0, 0));
   // The 1 x 1 blit draws the inverted black source pixel (0, 0) at destination (2, 2), where it
   // is white.
   InvertedValueBlit(bmp, dest, 0, 0, 2, 2, 1, 1);
   EXPECT_EQ(getpixel(dest, 2, 2), makecol32(255, 255, 255));
}

TEST_F(ColorFiltersTest, MaskToAlphaMakesTheMaskTransparent) {
   MaskToAlpha(bmp);
   // The mask pixel becomes 0 in all four channels, while other pixels keep their channels with
   // alpha 255. Pixel (0, 0) is SetUp's (10, 20, 200).
   EXPECT_EQ(getpixel(bmp, 1, 1), makeacol32(0, 0, 0, 0));
   EXPECT_EQ(getpixel(bmp, 0, 0), makeacol32(10, 20, 200, 255));

   BITMAP* src16 = create_bitmap_ex(16, 2, 1);
   putpixel(src16, 0, 0, bitmap_mask_color(src16));
   const int red16 = makecol16(255, 0, 0);
   putpixel(src16, 1, 0, red16);
   MaskToAlphaBlit(src16, dest, 0, 0, 0, 0, 2, 1);
   EXPECT_EQ(getpixel(dest, 0, 0), makeacol32(0, 0, 0, 0));
   // Channels are read at the source's depth.
   EXPECT_EQ(getpixel(dest, 1, 0), makeacol32(getr16(red16), 0, 0, 255));
   destroy_bitmap(src16);
}

TEST_F(ColorFiltersTest, MaskCopyWritesOnlyTheMask) {
   BITMAP* dest16 = create_bitmap_ex(16, 4, 3);
   clear_to_color(dest16, makecol16(0, 255, 0));
   MaskCopyBlit(bmp, dest16, 0, 0, 0, 0, 4, 3);
   // 0xF81F is the value ColorDepthTest expects from MaskColorForDepth(16). The source's 32-bit
   // mask pixel is written as the 16-bit mask, and every other pixel keeps the green fill.
   EXPECT_EQ(getpixel(dest16, 1, 1), 0xF81F);
   EXPECT_EQ(getpixel(dest16, 0, 0), makecol16(0, 255, 0));
   clear_to_color(dest16, makecol16(0, 255, 0));
   MaskCopyBlit(bmp, dest16, 2, 0, 0, 0, 2, 3);  // no mask pixel in this area
   for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) {
         EXPECT_EQ(getpixel(dest16, x, y), makecol16(0, 255, 0));
      }
   }
   destroy_bitmap(dest16);
}

TEST_F(ColorFiltersTest, BlurSpreadsOneWhitePixelOverItsSquare) {
   BITMAP* big = create_bitmap_ex(32, 5, 5);
   clear_to_color(big, makecol32(0, 0, 0));
   putpixel(big, 2, 2, makecol32(255, 255, 255));
   BITMAP* before = Copy(big);
   // Radius 0 leaves the bitmap as it is.
   BlurBitmap(big, 0);
   EXPECT_TRUE(Same(big, before));
   BlurredBlit(before, dest, 0, 0, 0, 0, 4, 3, 0);
   EXPECT_EQ(getpixel(dest, 0, 0), makecol32(1, 2, 3)) << "radius 0 draws nothing at all";

   // Radius 1 averages each pixel's 3 x 3 square. Only squares centred at 1 to 3 on both axes
   // reach the white pixel at (2, 2), and each holds it once in nine.
   BlurBitmap(big, 1);
   const int ninth = (255 + 4) / 9;  // 28.3 rounded by the area average
   for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 5; ++x) {
         bool inside = x >= 1 && x <= 3 && y >= 1 && y <= 3;
         EXPECT_EQ(getr32(getpixel(big, x, y)), inside ? ninth : 0) << x << "," << y;
      }
   }
   // The blit averages the source around each pixel it maps, clipped at the
   // destination's edge.
   clear_to_color(dest, makecol32(1, 2, 3));
   // Source (1, 1) maps to destination (-1, -1), so destination (x, y) shows the blur at source (x
   // + 2, y + 2). Anything landing at negative coordinates is dropped.
   BlurredBlit(before, dest, 1, 1, -1, -1, 5, 5, 1);
   EXPECT_EQ(getr32(getpixel(dest, 0, 0)), ninth);  // source (2, 2)
   EXPECT_EQ(getr32(getpixel(dest, 1, 1)), ninth);  // source (3, 3): one of its nine is white
   EXPECT_EQ(getr32(getpixel(dest, 2, 2)), 0);      // source (4, 4): none of its nine is
   EXPECT_EQ(getr32(getpixel(dest, 3, 2)), 1) << "source (5, 4) is outside: clipped away";
   destroy_bitmap(before);
   destroy_bitmap(big);
}

namespace {

// A 16 x 12 picture of distinct colours.
void DrawGradientPicture(BITMAP* picture) {
   for (int y = 0; y < picture->h; ++y) {
      for (int x = 0; x < picture->w; ++x) {
         putpixel(picture, x, y, makecol32(15 * x + 5, 20 * y + 3, (x * y * 7) % 256));
      }
   }
}

}  // namespace

// From the size of the picture up, every pixel's square holds the whole
// picture: whatever the radius, up to INT_MAX (whose side 2 radius + 1 is
// past the int range), each pixel becomes the average of the whole picture,
// and that costs one walk over it, not one per pixel. Just below, each
// pixel keeps its own average.
TEST_F(ColorFiltersTest, BlurOfAnyRadiusBeyondThePictureIsItsWholeAverage) {
   // 16 x 12 = 192 pixels. Radius 15 is the first whose square spans all 16 columns from every
   // pixel, since the farthest column is 15 away.
   const int w = 16, h = 12;
   BITMAP* picture = create_bitmap_ex(32, w, h);
   DrawGradientPicture(picture);
   const int whole = AverageAreaColorAtDepth(picture, 0.0f, 0.0f, w, h, DEPTH_INDEX_32);
   const long long pixels = static_cast<long long>(w) * h;
   // INT_MAX / 2 gives a side 2r + 1 of exactly INT_MAX, and every radius from INT_MAX / 2 + 1 up
   // gives a side beyond it.
   const int radii[] = {15, 16, 1000, 1 << 23, INT_MAX / 2, INT_MAX / 2 + 1, INT_MAX - 1, INT_MAX};
   for (int radius : radii) {
      SCOPED_TRACE(testing::Message() << "radius " << radius);
      {
         // getpixels counts reads from this bitmap. The blur must stay within 2 x 192 = 384 reads,
         // whereas one walk of the picture per pixel would take 192 x 192.
         CountingBitmap blurred(32, w, h, 4 * pixels);
         blit(picture, blurred.get(), 0, 0, 0, 0, w, h);
         blurred.Reset();
         ASSERT_NO_THROW(BlurBitmap(blurred.get(), radius));
         EXPECT_LE(blurred.getpixels, 2 * pixels);
         blurred.budget = 1000000;
         int wrong = 0;
         for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
               if (getpixel(blurred.get(), x, y) != whole) ++wrong;
            }
         }
         EXPECT_EQ(wrong, 0) << "BlurBitmap";
      }
      {
         CountingBitmap source(32, w, h, 4 * pixels);
         blit(picture, source.get(), 0, 0, 0, 0, w, h);
         source.Reset();
         BITMAP* target = create_bitmap_ex(32, w, h);
         clear_to_color(target, 0);
         // The blit reads from a separate counting source, so only its reads of the source are
         // held to the 384 limit.
         ASSERT_NO_THROW(BlurredBlit(source.get(), target, 0, 0, 0, 0, w, h, radius));
         EXPECT_LE(source.getpixels, 2 * pixels);
         int wrong = 0;
         for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
               if (getpixel(target, x, y) != whole) ++wrong;
            }
         }
         EXPECT_EQ(wrong, 0) << "BlurredBlit";
         destroy_bitmap(target);
      }
   }
   // Radius 14 leaves the far column out of the corner pixels' squares.
   BITMAP* blurred = Copy(picture);
   BlurBitmap(blurred, 14);
   int own = 0;
   for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
         // The expected value is the area average over the 29 x 29 square centred on the pixel,
         // which AverageAreaColorAtDepth clips to the picture.
         const int expected = AverageAreaColorAtDepth(picture, x - 14.0f, y - 14.0f, 29.0f, 29.0f, DEPTH_INDEX_32);
         EXPECT_EQ(getpixel(blurred, x, y), expected) << x << "," << y;
         own += expected != whole ? 1 : 0;
      }
   }
   EXPECT_GT(own, 0) << "some squares of radius 14 miss part of the picture";
   destroy_bitmap(blurred);
   destroy_bitmap(picture);
}

// Source and destination corners at opposite ends of the int range: the
// source lies past the picture, and nothing is drawn.
TEST_F(ColorFiltersTest, BlurredBlitFromCornersFarApartDrawsNothing) {
   struct Corners {
      int sx, sy, dx, dy;
   };
   // In each case a corner difference lies past the int range: INT_MAX - (-1), INT_MAX - 1 -
   // (-10), and INT_MAX - INT_MIN.
   const Corners cases[] = {{INT_MAX, 0, -1, 0}, {0, INT_MAX - 1, 0, -10}, {INT_MAX, INT_MAX, INT_MIN, INT_MIN}};
   for (const Corners& c : cases) {
      SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy << " to " << c.dx << "," << c.dy);
      clear_to_color(dest, makecol32(1, 2, 3));
      BlurredBlit(bmp, dest, c.sx, c.sy, c.dx, c.dy, 4, 3, 1);
      for (int y = 0; y < dest->h; ++y) {
         for (int x = 0; x < dest->w; ++x) {
            // Every pixel must keep the (1, 2, 3) fill.
            EXPECT_EQ(getpixel(dest, x, y), makecol32(1, 2, 3)) << x << "," << y;
         }
      }
   }
}

TEST_F(ColorFiltersTest, BlitsClipToBothBitmaps) {
   // Only source (0, 0) lands inside the destination, at (3, 2); the other eleven pixels fall off
   // its right and bottom edges.
   InvertedBlit(bmp, dest, 0, 0, 3, 2, 4, 3);
   EXPECT_EQ(getpixel(dest, 3, 2), makecol32(245, 235, 55));
   // (2, 2) lies left of the drawn area and keeps the fill.
   EXPECT_EQ(getpixel(dest, 2, 2), makecol32(1, 2, 3));
   clear_to_color(dest, makecol32(1, 2, 3));
   InvertedBlit(bmp, dest, 4, 0, 0, 0, 4, 3);  // starts right of the source
   InvertedBlit(bmp, dest, 0, 0, 4, 0, 4, 3);  // starts right of the destination
   for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) {
         EXPECT_EQ(getpixel(dest, x, y), makecol32(1, 2, 3));
      }
   }
}

// An in-place filter changes the clipping rectangle exactly as it changes
// the whole bitmap there, and nothing outside it; with clipping off it
// changes the whole bitmap. The blur reads across the clip's edge.
TEST_F(ColorFiltersTest, InPlaceFiltersChangeTheClipRectangleOnly) {
   struct Filter {
      const char* name;
      std::function<void(BITMAP*)> apply;
   };
   const std::vector<Filter> filters = {
      {"TintBitmap", [](BITMAP* b) { TintBitmap(b, makecol32(0, 0, 0), 200); }},
      {"TintBitmapMasked", [](BITMAP* b) { TintBitmapMasked(b, makecol32(0, 0, 0), 200); }},
      {"SetHue", [](BITMAP* b) { SetHue(b, 90.0f); }},
      {"SetHueMasked", [](BITMAP* b) { SetHueMasked(b, 90.0f); }},
      {"InvertColors", InvertColors},
      {"InvertColorsMasked", InvertColorsMasked},
      {"InvertValue", InvertValue},
      {"InvertValueMasked", InvertValueMasked},
      {"MaskToAlpha", MaskToAlpha},
      {"BlurBitmap", [](BITMAP* b) { BlurBitmap(b, 1); }},
   };
   // Each filter runs on three fresh copies: one unclipped, one clipped to (1, 1)-(2, 1), and one
   // with that clip set but switched off.
   for (const Filter& filter : filters) {
      SCOPED_TRACE(filter.name);
      BITMAP* whole = Copy(bmp);
      filter.apply(whole);
      BITMAP* clipped = Copy(bmp);
      set_clip_rect(clipped, 1, 1, 2, 1);  // (1, 1) is the mask pixel, (2, 1) is not
      filter.apply(clipped);
      for (int y = 0; y < bmp->h; ++y) {
         for (int x = 0; x < bmp->w; ++x) {
            const bool inside = y == 1 && (x == 1 || x == 2);
            // Pixels inside the clip are compared with the whole-bitmap result, and pixels outside
            // it with the untouched picture.
            EXPECT_EQ(getpixel(clipped, x, y), getpixel(inside ? whole : bmp, x, y)) << x << "," << y;
         }
      }
      EXPECT_NE(getpixel(whole, 2, 1), getpixel(bmp, 2, 1)) << "the filter changes the pixel inside";
      BITMAP* unclipped = Copy(bmp);
      set_clip_rect(unclipped, 1, 1, 2, 1);
      // With the clip state off, the rectangle has no effect and the result must match the
      // whole-bitmap pass.
      set_clip_state(unclipped, FALSE);
      filter.apply(unclipped);
      EXPECT_TRUE(Same(unclipped, whole));
      destroy_bitmap(unclipped);
      destroy_bitmap(clipped);
      destroy_bitmap(whole);
   }
}

namespace {

// The five depths each MaskToAlphaAtDepth test runs at.
const int ALL_DEPTHS[] = {8, 15, 16, 24, 32};

// Names each instance after its depth, such as 8Bits or 15Bits.
std::string DepthName(const ::testing::TestParamInfo<int>& info) {
   return std::to_string(info.param) + "Bits";
}

// Compared as one unit so that a failure prints all three channels through the operator<< below.
struct Channels {
   int r, g, b;
   bool operator==(const Channels& o) const { return r == o.r && g == o.g && b == o.b; }
};

// Reads pixel's channels as a colour of the given depth, using Allegro's depth-taking readers.
Channels ChannelsAt(int depth, int pixel) {
   return {getr_depth(depth, pixel), getg_depth(depth, pixel), getb_depth(depth, pixel)};
}

std::ostream& operator<<(std::ostream& os, const Channels& c) {
   return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Mask to alpha on a bitmap of each depth, with Allegro's current depth set
// to the bitmap's (as a program in a mode of that depth has it) and to
// others.
class MaskToAlphaAtDepth : public ::testing::TestWithParam<int> {
protected:
   void SetUp() override { StartHeadlessAllegro(); }
   void TearDown() override { set_color_depth(32); }

   // Opaque colours at the depth, the mask colour last.
   static std::vector<int> Picture(int depth) {
      std::vector<int> pixels;
      for (Channels c : {Channels{0, 255, 0}, Channels{255, 0, 0}, Channels{0, 0, 255}, Channels{123, 45, 210},
                         Channels{255, 255, 255}, Channels{0, 0, 0}, Channels{255, 8, 247}}) {
         pixels.push_back(makecol_depth(depth, c.r, c.g, c.b));
      }
      // The mask colour goes last, so tests check the other pixels with x + 1 < w and the mask at
      // w - 1.
      pixels.push_back(MaskColorForDepth(depth));
      return pixels;
   }
   static BITMAP* Row(int depth, const std::vector<int>& pixels) {
      // Builds a one-pixel-high row holding the pixels in order at the given depth; the caller
      // destroys it.
      BITMAP* row = create_bitmap_ex(depth, static_cast<int>(pixels.size()), 1);
      for (int x = 0; x < row->w; ++x) putpixel(row, x, 0, pixels[x]);
      return row;
   }
};

}  // namespace

TEST_P(MaskToAlphaAtDepth, InPlaceKeepsEveryUnmaskedColour) {
   const int depth = GetParam();
   // The current depth is set to the bitmap's own, then 32, then 16, so the result must not depend
   // on it.
   for (int current : {depth, 32, 16}) {
      SCOPED_TRACE(testing::Message() << "current depth " << current);
      set_color_depth(current);
      const std::vector<int> pixels = Picture(depth);
      BITMAP* row = Row(depth, pixels);
      MaskToAlpha(row);
      for (int x = 0; x + 1 < row->w; ++x) {
         const int result = getpixel(row, x, 0);
         // Channels are compared rather than raw pixels, and alpha is checked as 255 only at 32
         // bits.
         EXPECT_EQ(ChannelsAt(depth, result), ChannelsAt(depth, pixels[x])) << x;
         if (depth == 32) {
            EXPECT_EQ(geta32(result), 255) << x;
         }
      }
      const int last = row->w - 1;
      EXPECT_EQ(getpixel(row, last, 0), makeacol_depth(depth, 0, 0, 0, 0)) << "the mask becomes transparent black";
      destroy_bitmap(row);
   }
}

TEST_P(MaskToAlphaAtDepth, BlitPacksForTheDestinationsDepth) {
   const int depth = GetParam();
   struct Way {
      int src, dest, current;
   };
   // A 32-bit sprite made from a picture of the screen's depth, the reverse
   // while Allegro is at 32 bits, and a copy at the picture's own depth.
   for (Way way : {Way{depth, 32, depth}, Way{32, depth, 32}, Way{depth, depth, 32}}) {
      SCOPED_TRACE(testing::Message() << way.src << " -> " << way.dest << " bits, current depth " << way.current);
      set_color_depth(way.current);
      const std::vector<int> pixels = Picture(way.src);
      BITMAP* src = Row(way.src, pixels);
      BITMAP* dest = create_bitmap_ex(way.dest, src->w, 1);
      // Filled with (9, 9, 9) so that any pixel the blit skipped would fail to match.
      clear_to_color(dest, makecol_depth(way.dest, 9, 9, 9));
      MaskToAlphaBlit(src, dest, 0, 0, 0, 0, src->w, 1);
      for (int x = 0; x + 1 < src->w; ++x) {
         const Channels c = ChannelsAt(way.src, pixels[x]);
         // Each opaque pixel is repacked for the destination's depth, from its channels read at
         // the source's depth, with alpha 255.
         EXPECT_EQ(getpixel(dest, x, 0), makeacol_depth(way.dest, c.r, c.g, c.b, 255)) << x;
      }
      EXPECT_EQ(getpixel(dest, src->w - 1, 0), makeacol_depth(way.dest, 0, 0, 0, 0));
      destroy_bitmap(dest);
      destroy_bitmap(src);
   }
}

// The empty prefix leaves instance names as the suite name plus DepthName's label.
INSTANTIATE_TEST_SUITE_P(, MaskToAlphaAtDepth, ::testing::ValuesIn(ALL_DEPTHS), DepthName);

namespace {

using ColorFiltersOnX11 = X11WindowTest;

}  // namespace

TEST_F(ColorFiltersOnX11, FiltersLockAndReleaseVideoBitmaps) {
   BITMAP* video = create_video_bitmap(4, 4);
   ASSERT_NE(video, nullptr);
   BITMAP* picture = create_bitmap_ex(32, 4, 4);
   clear_to_color(picture, makecol32(200, 100, 0));
   InvertedBlit(picture, video, 0, 0, 0, 0, 4, 4);
   // (200, 100, 0) inverted is (55, 155, 255). The & 0xFFFFFF keeps only the low three bytes,
   // setting aside whatever the video bitmap holds in the top byte.
   EXPECT_EQ(getpixel(video, 3, 3) & 0xFFFFFF, makecol32(55, 155, 255));
   // A full tint with white, then an inversion of the white to black, both run in place on the
   // video bitmap.
   TintBitmap(video, makecol32(255, 255, 255), 255);
   EXPECT_EQ(getpixel(video, 0, 0) & 0xFFFFFF, makecol32(255, 255, 255));
   InvertColors(video);
   EXPECT_EQ(getpixel(video, 0, 0) & 0xFFFFFF, makecol32(0, 0, 0));
   // The picture holds no mask pixel, so this call has nothing to write and no check follows it.
   MaskCopyBlit(picture, video, 0, 0, 0, 0, 4, 4);
   destroy_bitmap(picture);
   destroy_bitmap(video);
}

namespace {

// An 8-bit picture filtered while Allegro is at each depth in turn; back to
// 32 bits however the test ends.
class EightBitFilters : public ::testing::Test {
protected:
   void SetUp() override { StartHeadlessAllegro(); }
   void TearDown() override { set_color_depth(32); }
};

}  // namespace

// Its pixels are palette indices, read through the palette whatever depth
// Allegro is at; read as colours of the current depth they came out as
// other colours. A red picture blurred stays red, inverted turns cyan,
// tinted fully blue turns blue; blurred onto a bitmap of each depth it is
// red there.
TEST_F(EightBitFilters, ReadThePictureThroughThePaletteAtEveryCurrentDepth) {
   struct InPlace {
      const char* name;
      std::function<void(BITMAP*)> filter;
      int r, g, b;
   };
   DefaultPalette palette;
   const std::vector<InPlace> filters = {
      {"blur", [](BITMAP* b) { BlurBitmap(b, 1); }, 255, 0, 0},
      {"invert", [](BITMAP* b) { InvertColors(b); }, 0, 255, 255},
      {"tint", [](BITMAP* b) { TintBitmap(b, makecol8(0, 0, 255), 255); }, 0, 0, 255},
   };
   const int red = makecol8(255, 0, 0);
   for (int current : ColorDepths()) {
      for (const InPlace& f : filters) {
         SCOPED_TRACE(std::string(f.name) + ", current depth " + std::to_string(current));
         BITMAP* picture = create_bitmap_ex(8, 3, 3);
         ASSERT_NE(picture, nullptr);
         clear_to_color(picture, red);
         // The picture already exists at 8 bits, so only the filter runs at the current depth, and
         // the depth is back at 32 before the checks.
         set_color_depth(current);
         f.filter(picture);
         set_color_depth(32);
         // Both the centre (1, 1) and the corner (0, 2) are checked. The corner's clipped square
         // still holds only red, so the blur keeps it red.
         EXPECT_EQ(getpixel(picture, 1, 1), makecol8(f.r, f.g, f.b));
         EXPECT_EQ(getpixel(picture, 0, 2), makecol8(f.r, f.g, f.b));
         destroy_bitmap(picture);
      }
      for (int to : ColorDepths()) {
         SCOPED_TRACE("blurred onto " + std::to_string(to) + " bits, current depth " + std::to_string(current));
         BITMAP* picture = create_bitmap_ex(8, 3, 3);
         BITMAP* target = create_bitmap_ex(to, 3, 3);
         ASSERT_NE(picture, nullptr);
         ASSERT_NE(target, nullptr);
         clear_to_color(picture, red);
         clear_to_color(target, 0);
         set_color_depth(current);
         BlurredBlit(picture, target, 0, 0, 0, 0, 3, 3, 1);
         set_color_depth(32);
         // Red must come out packed for the target's depth.
         EXPECT_EQ(getpixel(target, 1, 1), makecol_depth(to, 255, 0, 0));
         destroy_bitmap(target);
         destroy_bitmap(picture);
      }
   }
}
