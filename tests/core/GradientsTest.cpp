#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include <allegro.h>

#include "core/Gradients.h"
#include "core/Rectangle.h"
#include "support/DepthColors.h"
#include "support/HeadlessAllegro.h"
#include "support/MaskedPicture.h"

namespace {

class Gradients : public ::testing::Test {
protected:
   BITMAP* bmp = nullptr;

   void SetUp() override { StartHeadlessAllegro(); }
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

// On an 8-bit bitmap the end colours are palette indices, read through the
// palette whatever depth Allegro is at: three steps from red to blue, across
// and down.
TEST_F(Gradients, EightBitEndsAreReadThroughThePaletteAtEveryCurrentDepth) {
   struct Form {
      const char* name;
      int w, h;
      void (Rectangle::*draw)(BITMAP*, int, int) const;
   };
   const std::vector<Form> forms = {{"left to right", 3, 1, &Rectangle::GradientLeftRight},
                                    {"top to bottom", 1, 3, &Rectangle::GradientTopBottom}};
   DefaultPalette palette;
   const int red = makecol8(255, 0, 0);
   const int blue = makecol8(0, 0, 255);
   const int expected[3] = {red, makecol8(127, 0, 127), blue};
   for (int current : ColorDepths()) {
      for (const Form& form : forms) {
         SCOPED_TRACE(std::string(form.name) + ", current depth " + std::to_string(current));
         Make(8, form.w, form.h);
         set_color_depth(current);
         (Rectangle(0, 0, form.w, form.h).*form.draw)(bmp, red, blue);
         set_color_depth(32);
         for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(form.w == 3 ? Px(i, 0) : Px(0, i), expected[i]) << i;
         }
      }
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

namespace {

// Whether a frame paints (px, py): inside its outer rectangle (the
// rectangle itself, or grown by |t| - 1 for a negative thickness) and less
// than |t| rings in from that rectangle's edge. An empty rectangle has no
// frame.
bool FramePaints(int x, int y, int w, int h, int thickness, int px, int py) {
   if (w <= 0 || h <= 0 || thickness == 0) return false;
   const long long n = std::llabs(static_cast<long long>(thickness));
   const long long grow = thickness < 0 ? n - 1 : 0;
   const long long left = x - grow, top = y - grow, right = x + w - 1 + grow, bottom = y + h - 1 + grow;
   if (px < left || px > right || py < top || py > bottom) return false;
   return std::min({px - left, py - top, right - px, bottom - py}) < n;
}

struct FrameCase {
   const char* name;
   int w, h, thickness;
};

}  // namespace

// A positive thickness stays inside the rectangle, however thick; a
// negative one lies outside it, the edge included; an empty rectangle gets
// nothing either way. Huge thicknesses return at once.
TEST_F(Gradients, FramePaintsExactlyItsRings) {
   const std::vector<FrameCase> cases = {
      {"6x6 thickness 10", 6, 6, 10},
      {"6x6 thickness 3 fills it", 6, 6, 3},
      {"6x6 thickness 4", 6, 6, 4},
      {"7x4 thickness 3", 7, 4, 3},
      {"5x5 thickness 2", 5, 5, 2},
      {"9x3 thickness 1", 9, 3, 1},
      {"1x1 thickness 1", 1, 1, 1},
      {"1x1 thickness 4", 1, 1, 4},
      {"4x4 thickness INT_MAX", 4, 4, INT_MAX},
      {"0x0 thickness 3", 0, 0, 3},
      {"0x5 thickness 2", 0, 5, 2},
      {"-4x6 thickness 2", -4, 6, 2},
      {"6x6 thickness 0", 6, 6, 0},
      {"6x6 thickness -1", 6, 6, -1},
      {"6x6 thickness -3", 6, 6, -3},
      {"1x1 thickness -2", 1, 1, -2},
      {"0x0 thickness -3", 0, 0, -3},
      {"5x-2 thickness -3", 5, -2, -3},
      {"3x3 thickness -1000", 3, 3, -1000},
      {"3x3 thickness INT_MIN", 3, 3, INT_MIN},
   };
   const int outer = makecol32(255, 0, 0);
   const int inner = makecol32(0, 0, 255);
   const int x = 9, y = 8;
   for (const FrameCase& c : cases) {
      for (bool free_form : {false, true}) {
         SCOPED_TRACE(std::string(c.name) + (free_form ? ", DrawGradientFrame" : ", GradientFrame"));
         Make(32, 24, 22);
         if (free_form) {
            DrawGradientFrame(bmp, x, y, c.w, c.h, c.thickness, outer, inner);
         } else {
            Rectangle(x, y, c.w, c.h).GradientFrame(bmp, c.thickness, outer, inner);
         }
         int wrong = 0;
         for (int py = 0; py < bmp->h; ++py) {
            for (int px = 0; px < bmp->w; ++px) {
               if ((Px(px, py) != 0) != FramePaints(x, y, c.w, c.h, c.thickness, px, py)) ++wrong;
            }
         }
         EXPECT_EQ(wrong, 0) << "pixels painted against the frame's shape";
         if (c.thickness > 0 && c.w > 0 && c.h > 0) {
            EXPECT_EQ(Px(x, y), outer) << "the outermost ring has the outer colour";
         }
      }
   }
}

// Rings of a frame too thick for its rectangle are cut, not squeezed: those
// that fit keep the colours they have in a larger rectangle.
TEST_F(Gradients, AFrameThickerThanItsRectangleKeepsItsRingColours) {
   const int outer = makecol32(255, 0, 0);
   const int inner = makecol32(0, 0, 255);
   Make(32, 30, 30);
   Rectangle(0, 0, 30, 30).GradientFrame(bmp, 10, outer, inner);
   std::vector<int> large;
   for (int k = 0; k < 10; ++k) large.push_back(Px(k, k));
   EXPECT_EQ(large.front(), outer);
   EXPECT_EQ(large.back(), inner);
   Make(32, 12, 12);
   Rectangle(3, 3, 6, 6).GradientFrame(bmp, 10, outer, inner);
   for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(Px(3 + k, 3 + k), large[k]) << k;
      EXPECT_EQ(Px(8 - k, 3 + k), large[k]) << k;
   }
   EXPECT_EQ(Px(2, 2), 0);
   EXPECT_EQ(Px(9, 9), 0);
}

namespace {

struct RingCase {
   const char* name;
   int r1, r2;
   int first_drawn, last_drawn;  // the radii drawn; none when first > last
};

}  // namespace

// Circles of negative radius do not exist, and circles beyond the bitmap
// are not walked: any pair of radii returns at once and paints the circles
// of radius max(r1, 0) .. r2, each in the colour it has on the whole run.
TEST_F(Gradients, RingDrawsOnlyCirclesThatExist) {
   const std::vector<RingCase> cases = {
      {"-5 .. -1", -5, -1, 1, 0},
      {"-1 .. -1", -1, -1, 1, 0},
      {"INT_MIN .. -1", INT_MIN, -1, 1, 0},
      {"-3 .. 0", -3, 0, 0, 0},
      {"-2 .. 2", -2, 2, 0, 2},
      {"-4 .. 6", -4, 6, 0, 6},
      {"0 .. INT_MAX", 0, INT_MAX, 0, 12},
      {"INT_MIN .. INT_MAX", INT_MIN, INT_MAX, 0, 12},
      {"INT_MAX - 1 .. INT_MAX", INT_MAX - 1, INT_MAX, 1, 0},
   };
   const int c1 = makecol32(255, 0, 0);
   const int c2 = makecol32(0, 0, 255);
   BITMAP* expected = create_bitmap_ex(32, 15, 15);
   for (const RingCase& c : cases) {
      SCOPED_TRACE(c.name);
      Make(32, 15, 15);
      GradientRing(bmp, 7, 7, c.r1, c.r2, c1, c2);
      // The same circles one by one, each in its colour of the whole run.
      clear_to_color(expected, 0);
      for (int r = c.first_drawn; r <= c.last_drawn; ++r) {
         const double f = (static_cast<double>(r) - c.r1) / (static_cast<double>(c.r2) - c.r1);
         const int color = makecol32(static_cast<int>(255 - 255 * f), 0, static_cast<int>(255 * f));
         GradientRing(expected, 7, 7, r, r, color, color);
      }
      int differing = 0;
      for (int y = 0; y < 15; ++y) {
         for (int x = 0; x < 15; ++x) {
            if (std::abs(getr32(Px(x, y)) - getr32(getpixel(expected, x, y))) > 1 ||
                std::abs(getb32(Px(x, y)) - getb32(getpixel(expected, x, y))) > 1 ||
                (Px(x, y) == 0) != (getpixel(expected, x, y) == 0)) {
               ++differing;
            }
         }
      }
      EXPECT_EQ(differing, 0);
   }
   destroy_bitmap(expected);
   // Radius 0 is the centre alone, in the end colour of -3 .. 0.
   Make(32, 15, 15);
   GradientRing(bmp, 7, 7, -3, 0, c1, c2);
   EXPECT_EQ(Px(7, 7), c2);
}

// Circles are walked only as far as they can reach the bitmap: drawn into
// a small bitmap, a ring gives the pixels the same ring gives in a large
// one, wherever its centre lies.
TEST_F(Gradients, RingOnASmallBitmapMatchesTheSameRingOnALargeOne) {
   struct Centre {
      int x, y;
   };
   const int c1 = makecol32(255, 255, 0);
   const int c2 = makecol32(0, 40, 255);
   BITMAP* large = create_bitmap_ex(32, 95, 95);
   const Centre centres[] = {{7, 7}, {0, 0}, {14, 14}, {-5, 3}, {20, -8}, {3, 30}};
   for (Centre centre : centres) {
      SCOPED_TRACE(testing::Message() << "centre " << centre.x << "," << centre.y);
      Make(32, 15, 15);
      GradientRing(bmp, centre.x, centre.y, 0, 45, c1, c2);
      clear_to_color(large, 0);
      GradientRing(large, centre.x + 40, centre.y + 40, 0, 45, c1, c2);
      int differing = 0;
      for (int y = 0; y < 15; ++y) {
         for (int x = 0; x < 15; ++x) {
            if (Px(x, y) != getpixel(large, x + 40, y + 40)) ++differing;
         }
      }
      EXPECT_EQ(differing, 0);
   }
   destroy_bitmap(large);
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
