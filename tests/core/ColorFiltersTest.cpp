#include <gtest/gtest.h>

#include <allegro.h>

#include "core/ColorFilters.h"
#include "support/HeadlessAllegro.h"
#include "support/X11WindowTest.h"

namespace {

// Small 32-bit bitmaps owned by the fixture; packed colours are compared
// against makecol32 called at the same moment (the packing changes with the
// graphics mode).
class ColorFiltersTest : public ::testing::Test {
protected:
   BITMAP* bmp = nullptr;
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
            putpixel(bmp, x, y, makecol32(40 * x + 10, 60 * y + 20, 200));
         }
      }
      putpixel(bmp, 1, 1, bitmap_mask_color(bmp));
      clear_to_color(dest, makecol32(1, 2, 3));
   }

   void TearDown() override {
      destroy_bitmap(bmp);
      destroy_bitmap(dest);
   }

   static BITMAP* Copy(BITMAP* from) {
      BITMAP* copy = create_bitmap_ex(bitmap_color_depth(from), from->w, from->h);
      blit(from, copy, 0, 0, 0, 0, from->w, from->h);
      return copy;
   }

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
   TintBitmap(bmp, makecol32(0, 0, 0), 0);
   TintBitmap(bmp, makecol32(0, 0, 0), -5);
   EXPECT_TRUE(Same(bmp, before));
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
   for (const Case& c : cases) {
      clear_to_color(bmp, makecol32(c.channel, c.channel, c.channel));
      TintBitmap(bmp, makecol32(c.tint, 0, c.tint), c.amount);
      EXPECT_EQ(getr32(getpixel(bmp, 0, 0)), c.result);
      EXPECT_EQ(getg32(getpixel(bmp, 0, 0)), c.channel + c.amount * (0 - c.channel) / 255);
      clear_to_color(dest, 0);
      clear_to_color(bmp, makecol32(c.channel, c.channel, c.channel));
      TintedBlit(bmp, dest, 0, 0, 0, 0, 1, 1, makecol(c.tint, 0, c.tint), c.amount);
      EXPECT_EQ(getb32(getpixel(dest, 0, 0)), c.result);
   }
}

TEST_F(ColorFiltersTest, TintedBlitOfAmountZeroCopiesAcrossDepths) {
   BITMAP* dest16 = create_bitmap_ex(16, 4, 3);
   clear_to_color(dest16, 0);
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
      putpixel(bmp, 0, 0, makecol32(255, 0, 0));
      filter(bmp);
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
      clear_to_color(dest, makecol32(1, 2, 3));
      filter(bmp, dest);
      EXPECT_EQ(getpixel(dest, 1, 1), makecol32(1, 2, 3));
      EXPECT_NE(getpixel(dest, 0, 0), makecol32(1, 2, 3));
   }
}

TEST_F(ColorFiltersTest, HueBlitClampsAndSetHuePassesTheHueOn) {
   struct Case {
      float given, used;
   };
   const Case cases[] = {{-30.0f, 0.0f}, {400.0f, 360.0f}, {120.0f, 120.0f}};
   clear_to_color(bmp, makecol32(200, 100, 50));
   float h, s, v;
   rgb_to_hsv(200, 100, 50, &h, &s, &v);
   for (const Case& c : cases) {
      HueBlit(bmp, dest, 0, 0, 0, 0, 1, 1, c.given);
      int r, g, b;
      hsv_to_rgb(c.used, s, v, &r, &g, &b);
      EXPECT_EQ(getpixel(dest, 0, 0), makecol32(r, g, b)) << c.given;
   }
   SetHue(bmp, -30.0f);
   int r, g, b;
   hsv_to_rgb(-30.0f, s, v, &r, &g, &b);
   EXPECT_EQ(getpixel(bmp, 0, 0), makecol32(r, g, b));
}

TEST_F(ColorFiltersTest, InvertingTwiceRestores) {
   BITMAP* before = Copy(bmp);
   InvertColors(bmp);
   EXPECT_EQ(getpixel(bmp, 0, 0), makecol32(245, 235, 55));
   InvertColors(bmp);
   EXPECT_TRUE(Same(bmp, before));
   InvertedBlit(bmp, dest, 0, 0, 0, 0, 4, 3);
   EXPECT_EQ(getpixel(dest, 3, 2), makecol32(255 - 130, 255 - 140, 55));
   destroy_bitmap(before);
}

TEST_F(ColorFiltersTest, InvertValueSwapsBrightness) {
   putpixel(bmp, 0, 0, makecol32(255, 255, 255));
   putpixel(bmp, 1, 0, makecol32(0, 0, 0));
   putpixel(bmp, 2, 0, makecol32(255, 0, 0));
   InvertValue(bmp);
   EXPECT_EQ(getpixel(bmp, 0, 0), makecol32(0, 0, 0));
   EXPECT_EQ(getpixel(bmp, 1, 0), makecol32(255, 255, 255));
   EXPECT_EQ(getpixel(bmp, 2, 0), makecol32(0, 0, 0));
   putpixel(bmp, 0, 0, makecol32(0, 0, 0));
   InvertedValueBlit(bmp, dest, 0, 0, 2, 2, 1, 1);
   EXPECT_EQ(getpixel(dest, 2, 2), makecol32(255, 255, 255));
}

TEST_F(ColorFiltersTest, MaskToAlphaMakesTheMaskTransparent) {
   MaskToAlpha(bmp);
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
   BlurBitmap(big, 0);
   EXPECT_TRUE(Same(big, before));
   BlurredBlit(before, dest, 0, 0, 0, 0, 4, 3, 0);
   EXPECT_EQ(getpixel(dest, 0, 0), makecol32(1, 2, 3)) << "radius 0 draws nothing at all";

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
   BlurredBlit(before, dest, 1, 1, -1, -1, 5, 5, 1);
   EXPECT_EQ(getr32(getpixel(dest, 0, 0)), ninth);  // source (2, 2)
   EXPECT_EQ(getr32(getpixel(dest, 1, 1)), ninth);  // source (3, 3): one of its nine is white
   EXPECT_EQ(getr32(getpixel(dest, 2, 2)), 0);      // source (4, 4): none of its nine is
   EXPECT_EQ(getr32(getpixel(dest, 3, 2)), 1) << "source (5, 4) is outside: clipped away";
   destroy_bitmap(before);
   destroy_bitmap(big);
}

TEST_F(ColorFiltersTest, BlitsClipToBothBitmaps) {
   InvertedBlit(bmp, dest, 0, 0, 3, 2, 4, 3);
   EXPECT_EQ(getpixel(dest, 3, 2), makecol32(245, 235, 55));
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

namespace {

using ColorFiltersOnX11 = X11WindowTest;

}  // namespace

TEST_F(ColorFiltersOnX11, FiltersLockAndReleaseVideoBitmaps) {
   BITMAP* video = create_video_bitmap(4, 4);
   ASSERT_NE(video, nullptr);
   BITMAP* picture = create_bitmap_ex(32, 4, 4);
   clear_to_color(picture, makecol32(200, 100, 0));
   InvertedBlit(picture, video, 0, 0, 0, 0, 4, 4);
   EXPECT_EQ(getpixel(video, 3, 3) & 0xFFFFFF, makecol32(55, 155, 255));
   TintBitmap(video, makecol32(255, 255, 255), 255);
   EXPECT_EQ(getpixel(video, 0, 0) & 0xFFFFFF, makecol32(255, 255, 255));
   InvertColors(video);
   EXPECT_EQ(getpixel(video, 0, 0) & 0xFFFFFF, makecol32(0, 0, 0));
   MaskCopyBlit(picture, video, 0, 0, 0, 0, 4, 4);
   destroy_bitmap(picture);
   destroy_bitmap(video);
}
