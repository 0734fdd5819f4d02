#include <gtest/gtest.h>

#include <cmath>

#include <allegro.h>

#include "core/Gradients.h"
#include "core/Rectangle.h"
#include "support/HeadlessAllegro.h"

namespace {

class Gradients : public ::testing::Test {
protected:
   BITMAP* bmp = nullptr;

   BITMAP* Make(int depth, int w, int h) {
      StartHeadlessAllegro();
      if (bmp) destroy_bitmap(bmp);
      bmp = create_bitmap_ex(depth, w, h);
      clear_to_color(bmp, 0);
      return bmp;
   }
   void TearDown() override {
      if (bmp) destroy_bitmap(bmp);
   }
   int Px(int x, int y) const { return getpixel(bmp, x, y); }
};

}  // namespace

TEST_F(Gradients, LeftRightRunsAcrossColumnsWithTruncation) {
   Make(32, 6, 3);
   int left = makecol32(0, 255, 10);
   int right = makecol32(255, 0, 10);
   Rectangle(0, 0, 6, 3).GradientLeftRight(bmp, left, right);
   for (int x = 0; x < 6; ++x) {
      int expected = makecol32(51 * x, 255 - 51 * x, 10);
      for (int y = 0; y < 3; ++y) {
         EXPECT_EQ(Px(x, y), expected) << x << "," << y;
      }
   }
   // Three columns from 0 to 255: the middle one is 127.5, truncated.
   Make(32, 3, 1);
   Rectangle(0, 0, 3, 1).GradientLeftRight(bmp, makecol32(0, 0, 0), makecol32(255, 255, 255));
   EXPECT_EQ(Px(1, 0), makecol32(127, 127, 127));
}

TEST_F(Gradients, NarrowGradientsDrawTheEndColours) {
   Make(32, 4, 4);
   int a = makecol32(10, 20, 30);
   int b = makecol32(200, 100, 0);
   Rectangle(1, 0, 1, 4).GradientLeftRight(bmp, a, b);
   EXPECT_EQ(Px(1, 0), a);
   EXPECT_EQ(Px(1, 3), a);
   EXPECT_EQ(Px(0, 0), 0);
   EXPECT_EQ(Px(2, 0), 0);
   Rectangle(2, 0, 2, 4).GradientLeftRight(bmp, a, b);
   EXPECT_EQ(Px(2, 2), a);
   EXPECT_EQ(Px(3, 2), b);
   Rectangle(0, 0, 4, 2).GradientTopBottom(bmp, b, a);
   EXPECT_EQ(Px(0, 0), b);
   EXPECT_EQ(Px(3, 1), a);
}

TEST_F(Gradients, ReversedFormsPutTheFirstColourOnTheFarSide) {
   Make(32, 5, 5);
   int a = makecol32(255, 0, 0);
   int b = makecol32(0, 0, 255);
   Rectangle r(0, 0, 5, 5);
   r.GradientRightLeft(bmp, a, b);
   EXPECT_EQ(Px(4, 2), a);
   EXPECT_EQ(Px(0, 2), b);
   r.GradientBottomTop(bmp, a, b);
   EXPECT_EQ(Px(2, 4), a);
   EXPECT_EQ(Px(2, 0), b);
   r.GradientInOut(bmp, a, b);
   EXPECT_EQ(Px(2, 2), a);
   EXPECT_EQ(Px(0, 0), b);
}

TEST_F(Gradients, DecodesAndPacksAtTheBitmapsDepth) {
   Make(16, 5, 1);
   int left = makecol16(0, 0, 0);
   int right = makecol16(248, 252, 248);
   Rectangle(0, 0, 5, 1).GradientLeftRight(bmp, left, right);
   for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(Px(x, 0), makecol16(62 * x, 63 * x, 62 * x)) << x;
   }
}

TEST_F(Gradients, OutInDrawsRingsToTheMiddle) {
   Make(32, 5, 3);
   int outer = makecol32(255, 0, 0);
   int inner = makecol32(0, 255, 0);
   Rectangle(0, 0, 5, 3).GradientOutIn(bmp, outer, inner);
   for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) {
         bool middle = y == 1 && x >= 1 && x <= 3;
         EXPECT_EQ(Px(x, y), middle ? inner : outer) << x << "," << y;
      }
   }
}

TEST_F(Gradients, FrameThicknessZeroOneAndNegative) {
   Make(32, 12, 12);
   int outer = makecol32(255, 0, 0);
   int inner = makecol32(0, 0, 255);
   Rectangle r(3, 3, 6, 6);
   r.GradientFrame(bmp, 0, outer, inner);
   EXPECT_EQ(Px(3, 3), 0);
   r.GradientFrame(bmp, -1, outer, inner);
   EXPECT_EQ(Px(3, 3), inner);
   EXPECT_EQ(Px(8, 8), inner);
   EXPECT_EQ(Px(2, 2), 0);
   EXPECT_EQ(Px(4, 4), 0);
   clear_to_color(bmp, 0);
   // Thickness -3: the given outer colour on the rectangle's own edge,
   // running to the inner colour two pixels outside it.
   r.GradientFrame(bmp, -3, outer, inner);
   EXPECT_EQ(Px(3, 3), outer);
   EXPECT_EQ(Px(1, 1), inner);
   EXPECT_EQ(Px(10, 5), inner);
   EXPECT_EQ(Px(2, 5), makecol32(127, 0, 127));
   EXPECT_EQ(Px(4, 4), 0);
   EXPECT_EQ(Px(0, 0), 0);
   clear_to_color(bmp, 0);
   r.GradientFrame(bmp, 2, outer, inner);
   EXPECT_EQ(Px(3, 3), outer);
   EXPECT_EQ(Px(4, 4), inner);
   EXPECT_EQ(Px(5, 5), 0);
}

TEST_F(Gradients, RgbaFormsInterpolateAlpha) {
   Make(32, 3, 3);
   int a = makeacol32(255, 0, 0, 0);
   int b = makeacol32(0, 0, 255, 255);
   Rectangle r(0, 0, 3, 3);
   r.GradientLeftRightRGBA(bmp, a, b);
   EXPECT_EQ(Px(0, 1), a);
   EXPECT_EQ(Px(1, 1), makeacol32(127, 0, 127, 127));
   EXPECT_EQ(Px(2, 1), b);
   r.GradientTopBottomRGBA(bmp, b, a);
   EXPECT_EQ(Px(1, 0), b);
   EXPECT_EQ(Px(1, 2), a);
   r.GradientOutInRGBA(bmp, a, b);
   EXPECT_EQ(Px(0, 0), a);
   EXPECT_EQ(Px(1, 1), b);
   Rectangle(0, 0, 1, 3).GradientLeftRightRGBA(bmp, b, a);
   EXPECT_EQ(Px(0, 2), b);
}

TEST_F(Gradients, MaskedFormsRecolourOnlyVisiblePixels) {
   Make(32, 5, 5);
   int mask = bitmap_mask_color(bmp);
   int c1 = makecol32(0, 0, 0);
   int c2 = makecol32(255, 255, 255);
   Rectangle r(0, 0, 5, 5);
   clear_to_color(bmp, mask);
   r.MaskedGradientLeftRight(bmp, c1, c2);
   r.MaskedGradientTopBottom(bmp, c1, c2);
   r.MaskedGradientOutIn(bmp, c1, c2);
   for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 5; ++x) {
         EXPECT_EQ(Px(x, y), mask);
      }
   }
   // A "text" of visible pixels on a mask background.
   putpixel(bmp, 0, 2, 1);
   putpixel(bmp, 2, 2, 1);
   putpixel(bmp, 4, 2, 1);
   r.MaskedGradientLeftRight(bmp, c1, c2);
   EXPECT_EQ(Px(0, 2), makecol32(0, 0, 0));
   EXPECT_EQ(Px(2, 2), makecol32(127, 127, 127));
   EXPECT_EQ(Px(4, 2), makecol32(255, 255, 255));
   EXPECT_EQ(Px(1, 2), mask);
   r.MaskedGradientTopBottom(bmp, c2, c1);
   EXPECT_EQ(Px(2, 2), makecol32(127, 127, 127));
   EXPECT_EQ(Px(3, 2), mask);
   r.MaskedGradientOutIn(bmp, c1, c2);
   EXPECT_EQ(Px(0, 2), makecol32(0, 0, 0));
   EXPECT_EQ(Px(2, 2), makecol32(255, 255, 255));
   EXPECT_EQ(Px(1, 1), mask);
}

TEST_F(Gradients, FreeFormsMatchTheMembers) {
   Make(32, 8, 8);
   BITMAP* expected = create_bitmap_ex(32, 8, 8);
   int c1 = makecol32(10, 200, 30);
   int c2 = makecol32(250, 0, 90);
   Rectangle r(1, 1, 6, 5);
   using Member = void (Rectangle::*)(BITMAP*, int, int) const;
   using Free = void (*)(BITMAP*, int, int, int, int, int, int);
   const std::pair<Member, Free> pairs[] = {
      {&Rectangle::GradientLeftRight, DrawGradientLeftRight}, {&Rectangle::GradientRightLeft, DrawGradientRightLeft},
      {&Rectangle::GradientTopBottom, DrawGradientTopBottom}, {&Rectangle::GradientBottomTop, DrawGradientBottomTop},
      {&Rectangle::GradientOutIn, DrawGradientOutIn},         {&Rectangle::GradientInOut, DrawGradientInOut},
   };
   for (auto pair : pairs) {
      clear_to_color(bmp, 0);
      clear_to_color(expected, 0);
      (r.*pair.first)(expected, c1, c2);
      pair.second(bmp, 1, 1, 6, 5, c1, c2);
      for (int y = 0; y < 8; ++y) {
         for (int x = 0; x < 8; ++x) {
            ASSERT_EQ(Px(x, y), getpixel(expected, x, y));
         }
      }
   }
   clear_to_color(bmp, 0);
   DrawGradientFrame(bmp, 1, 1, 6, 5, 2, c1, c2);
   EXPECT_EQ(Px(1, 1), c1);
   EXPECT_EQ(Px(2, 2), c2);
   destroy_bitmap(expected);
}

TEST_F(Gradients, RingHasNoHolesBetweenItsRadii) {
   Make(32, 15, 15);
   int c1 = makecol32(255, 0, 0);
   int c2 = makecol32(0, 0, 255);
   GradientRing(bmp, 7, 7, 2, 6, c1, c2);
   for (int y = 0; y < 15; ++y) {
      for (int x = 0; x < 15; ++x) {
         double d = std::hypot(x - 7, y - 7);
         if (d >= 2.5 && d <= 5.5) {
            EXPECT_NE(Px(x, y), 0) << x << "," << y;
         }
         if (d < 1.2 || d > 6.5) {
            EXPECT_EQ(Px(x, y), 0) << x << "," << y;
         }
      }
   }
   EXPECT_EQ(Px(9, 7), c1);
   EXPECT_EQ(Px(13, 7), c2);
   EXPECT_EQ(Px(11, 7), makecol32(127, 0, 127));
   clear_to_color(bmp, 0);
   GradientRing(bmp, 7, 7, 4, 4, c2, c1);
   EXPECT_EQ(Px(11, 7), c2);
   clear_to_color(bmp, 0);
   GradientRing(bmp, 7, 7, 5, 3, c1, c2);
   for (int y = 0; y < 15; ++y) {
      for (int x = 0; x < 15; ++x) {
         ASSERT_EQ(Px(x, y), 0);
      }
   }
}

// The RGBA forms draw 32-bit pixels whatever depth Allegro is set to.
TEST_F(Gradients, RgbaFormsIgnoreTheCurrentColourDepth) {
   Make(32, 3, 1);
   int a = makeacol32(0, 0, 0, 0);
   int b = makeacol32(255, 255, 255, 255);
   set_color_depth(16);
   Rectangle(0, 0, 3, 1).GradientLeftRightRGBA(bmp, a, b);
   set_color_depth(32);
   EXPECT_EQ(Px(1, 0), makeacol32(127, 127, 127, 127));
   EXPECT_EQ(Px(2, 0), b);
}
