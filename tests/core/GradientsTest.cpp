#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <allegro.h>

#include "core/Gradients.h"
#include "core/Rectangle.h"
#include "support/CountingBitmap.h"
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

namespace {

using GradientMember = void (Rectangle::*)(BITMAP*, int, int) const;

// How a gradient form lays out its lines.
enum class Layout { Columns, Rows, Rings };

struct PlainForm {
   const char* name;
   GradientMember draw;
   Layout layout;
   bool first_colour_first;  // false for the reversed forms
};

const PlainForm kPlainForms[] = {
   {"GradientLeftRight", &Rectangle::GradientLeftRight, Layout::Columns, true},
   {"GradientRightLeft", &Rectangle::GradientRightLeft, Layout::Columns, false},
   {"GradientTopBottom", &Rectangle::GradientTopBottom, Layout::Rows, true},
   {"GradientBottomTop", &Rectangle::GradientBottomTop, Layout::Rows, false},
   {"GradientOutIn", &Rectangle::GradientOutIn, Layout::Rings, true},
   {"GradientInOut", &Rectangle::GradientInOut, Layout::Rings, false},
   {"GradientLeftRightRGBA", &Rectangle::GradientLeftRightRGBA, Layout::Columns, true},
   {"GradientTopBottomRGBA", &Rectangle::GradientTopBottomRGBA, Layout::Rows, true},
   {"GradientOutInRGBA", &Rectangle::GradientOutInRGBA, Layout::Rings, true},
};

struct FarRectangle {
   const char* name;
   int x, y, w, h;
};

// Rectangles far larger than any bitmap, around, beside and up to the int
// limits.
const FarRectangle kFarRectangles[] = {
   {"reaching past INT_MAX", 5, 4, INT_MAX, INT_MAX},
   {"two thousand million wide around the bitmap", -1000000000, -1000000000, 2000000000, 2000000000},
   {"from INT_MIN", INT_MIN, INT_MIN + 7, INT_MAX, INT_MAX},
   {"ending at INT_MAX", -3, -2, INT_MAX, INT_MAX},
   {"bottom edge at INT_MAX", 2, 1, 9, INT_MAX},
   {"right edge at INT_MAX", 1, 3, INT_MAX, 7},
   {"beside the bitmap", 100, -1000000000, 1000000000, 2000000000},
   {"above the bitmap", -1000000000, INT_MIN, 2000000000, INT_MAX},
};

// The clip the far-rectangle tests draw through, inclusive edges.
const int kClipLeft = 3, kClipTop = 2, kClipRight = 16, kClipBottom = 12;

bool InClip(int px, int py) {
   return px >= kClipLeft && px <= kClipRight && py >= kClipTop && py <= kClipBottom;
}

// The channels of lines first .. last of n, run from start to end by
// adding the step once per line, as the gradients promise, and truncated.
std::vector<int> ChannelRun(int start, int end, long long n, long long first, long long last) {
   const double step = n > 1 ? static_cast<double>(end - start) / static_cast<double>(n - 1) : 0.0;
   double value = start;
   std::vector<int> channels;
   for (long long k = 0; k <= last; ++k) {
      if (k >= first) channels.push_back(static_cast<int>(value));
      value += step;
   }
   return channels;
}

}  // namespace

// However large the rectangle, a plain gradient draws only the lines that
// can touch the bitmap's clip, and every pixel of the rectangle inside the
// clip gets its line. The work is counted, not timed: a gradient that walked
// every line would pass the budget at once.
TEST_F(Gradients, PlainFormsDrawOnlyTheLinesThatTouchTheClip) {
   const int c1 = makeacol32(10, 20, 30, 40);
   const int c2 = makeacol32(250, 240, 230, 220);
   const long long clip_w = kClipRight - kClipLeft + 1, clip_h = kClipBottom - kClipTop + 1;
   for (const PlainForm& form : kPlainForms) {
      for (const FarRectangle& far : kFarRectangles) {
         SCOPED_TRACE(std::string(form.name) + ", " + far.name);
         CountingBitmap canvas(32, 20, 16, 4000);
         BITMAP* target = canvas.get();
         set_clip_rect(target, kClipLeft, kClipTop, kClipRight, kClipBottom);
         const Rectangle r(far.x, far.y, far.w, far.h);
         ASSERT_NO_THROW((r.*form.draw)(target, c1, c2));
         const long long lines = canvas.vlines + canvas.hlines + canvas.rects;
         switch (form.layout) {
            case Layout::Columns: EXPECT_LE(lines, clip_w); break;
            case Layout::Rows: EXPECT_LE(lines, clip_h); break;
            case Layout::Rings: EXPECT_LE(lines, clip_w + clip_h); break;
         }
         int wrong = 0;
         for (int py = 0; py < target->h; ++py) {
            for (int px = 0; px < target->w; ++px) {
               const bool painted = InClip(px, py) && r.Contains(px, py);
               if ((getpixel(target, px, py) != 0) != painted) ++wrong;
            }
         }
         EXPECT_EQ(wrong, 0) << "pixels painted against the rectangle and the clip";
      }
   }
}

namespace {

// A rectangle 600001 lines across with the bitmap at its middle: a line
// there has the colour of its place among all the lines, where a step
// multiplied by the line's number instead of added once per line would give
// another channel after truncation (5 instead of 4.99...). The end colours
// are picked so that some channel tells the two apart on the drawn lines of
// every form below.
const int kMiddleX = -300000, kMiddleSide = 600001;

// The line that holds (px, py) in Rectangle(kMiddleX, kMiddleX,
// kMiddleSide, kMiddleSide): lines count from the left, the top or the
// outside, where the reversed forms put their second colour.
long long MiddleLine(Layout layout, int px, int py) {
   const long long dx = px - static_cast<long long>(kMiddleX), dy = py - static_cast<long long>(kMiddleX);
   const long long last = kMiddleSide - 1;
   switch (layout) {
      case Layout::Columns: return dx;
      case Layout::Rows: return dy;
      case Layout::Rings: return std::min({dx, dy, last - dx, last - dy});
   }
   return 0;
}

}  // namespace

// Lines that are drawn keep the colour they have when every line before
// them is drawn too: rounding accumulates as in repeated addition, however
// many lines are skipped. Frames and rings skip the same way.
TEST_F(Gradients, LinesKeepTheirColoursWhenTheLinesBeforeThemAreSkipped) {
   const int start[4] = {0, 0, 0, 0};
   const int end[4] = {10, 14, 9, 14};
   const int c1 = makeacol32(start[0], start[1], start[2], start[3]);
   const int c2 = makeacol32(end[0], end[1], end[2], end[3]);
   const Rectangle middle(kMiddleX, kMiddleX, kMiddleSide, kMiddleSide);
   for (const PlainForm& form : kPlainForms) {
      SCOPED_TRACE(form.name);
      Make(32, 20, 16);
      const bool rgba = std::string(form.name).find("RGBA") != std::string::npos;
      (middle.*form.draw)(bmp, c1, c2);
      const long long n = form.layout == Layout::Rings ? (kMiddleSide + 1) / 2 : kMiddleSide;
      long long first = n, last = 0;
      for (int py = 0; py < bmp->h; ++py) {
         for (int px = 0; px < bmp->w; ++px) {
            first = std::min(first, MiddleLine(form.layout, px, py));
            last = std::max(last, MiddleLine(form.layout, px, py));
         }
      }
      std::vector<int> channels[4];
      for (int c = 0; c < 4; ++c) {
         channels[c] = form.first_colour_first ? ChannelRun(start[c], end[c], n, first, last)
                                               : ChannelRun(end[c], start[c], n, first, last);
      }
      int wrong = 0;
      for (int py = 0; py < bmp->h; ++py) {
         for (int px = 0; px < bmp->w; ++px) {
            const size_t i = static_cast<size_t>(MiddleLine(form.layout, px, py) - first);
            const int expected = rgba ? makeacol32(channels[0][i], channels[1][i], channels[2][i], channels[3][i])
                                      : makecol32(channels[0][i], channels[1][i], channels[2][i]);
            if (Px(px, py) != expected) ++wrong;
         }
      }
      EXPECT_EQ(wrong, 0);
   }
   // A frame as thick as the rectangle has rings is GradientOutIn's rings.
   Make(32, 20, 16);
   middle.GradientOutIn(bmp, c1, c2);
   BITMAP* framed = create_bitmap_ex(32, 20, 16);
   clear_to_color(framed, 0);
   middle.GradientFrame(framed, (kMiddleSide + 1) / 2, c1, c2);
   int differing = 0;
   for (int py = 0; py < bmp->h; ++py) {
      for (int px = 0; px < bmp->w; ++px) {
         if (Px(px, py) != getpixel(framed, px, py)) ++differing;
      }
   }
   EXPECT_EQ(differing, 0) << "frame rings against the gradient's rings";
   destroy_bitmap(framed);
   // Circles of radius 0 .. 10 of a run from -599990: each in its colour of
   // the whole run, drawn one by one in the same order.
   Make(32, 21, 21);
   GradientRing(bmp, 10, 10, -599990, 10, c1, c2);
   BITMAP* expected = create_bitmap_ex(32, 21, 21);
   clear_to_color(expected, 0);
   std::vector<int> ring_channels[3];
   for (int c = 0; c < 3; ++c) {
      ring_channels[c] = ChannelRun(start[c], end[c], 600001, 599990, 600000);
   }
   for (int radius = 0; radius <= 10; ++radius) {
      const size_t i = static_cast<size_t>(radius);
      const int color = makecol32(ring_channels[0][i], ring_channels[1][i], ring_channels[2][i]);
      GradientRing(expected, 10, 10, radius, radius, color, color);
   }
   differing = 0;
   for (int py = 0; py < 21; ++py) {
      for (int px = 0; px < 21; ++px) {
         if (Px(px, py) != getpixel(expected, px, py)) ++differing;
      }
   }
   EXPECT_EQ(differing, 0) << "ring circles against their colours of the whole run";
   destroy_bitmap(expected);
}

namespace {

struct MaskedForm {
   const char* name;
   GradientMember draw;
   Layout layout;
};

const MaskedForm kMaskedForms[] = {
   {"MaskedGradientLeftRight", &Rectangle::MaskedGradientLeftRight, Layout::Columns},
   {"MaskedGradientTopBottom", &Rectangle::MaskedGradientTopBottom, Layout::Rows},
   {"MaskedGradientOutIn", &Rectangle::MaskedGradientOutIn, Layout::Rings},
};

// The colour a masked gradient gives (px, py) of r: position k of d steps,
// worked out for that pixel alone.
int MaskedColour(const MaskedForm& form, const Rectangle& r, int px, int py, const int start[3], const int end[3]) {
   long long k = 0, d = 1;
   switch (form.layout) {
      case Layout::Columns:
         k = px - static_cast<long long>(r.x);
         d = r.w == 1 ? 1 : r.w - 1LL;
         break;
      case Layout::Rows:
         k = py - static_cast<long long>(r.y);
         d = r.h < 2 ? 1 : r.h - 1LL;
         break;
      case Layout::Rings:
         k = std::min({px - static_cast<long long>(r.x), py - static_cast<long long>(r.y),
                       r.brx - static_cast<long long>(px), r.bry - static_cast<long long>(py)});
         d = std::max((std::min(r.w, r.h) + 1LL) / 2 - 1, 1LL);
         break;
   }
   int ch[3];
   for (int c = 0; c < 3; ++c) {
      ch[c] = static_cast<int>(start[c] + static_cast<double>(k) * (end[c] - start[c]) / static_cast<double>(d));
   }
   return makecol32(ch[0], ch[1], ch[2]);
}

}  // namespace

// Masked gradients walk only the pixels inside the clip, however large the
// rectangle: one whose bottom edge is INT_MAX ends, and none reads more than
// the clip's pixels (the ring corners twice). Mask-coloured pixels stay,
// the others take the colour of their place in the whole rectangle; small
// rectangles around the clip keep what they always drew.
TEST_F(Gradients, MaskedFormsWalkOnlyThePixelsInTheClip) {
   const int start[3] = {0, 100, 255};
   const int end[3] = {255, 0, 30};
   const int c1 = makecol32(start[0], start[1], start[2]);
   const int c2 = makecol32(end[0], end[1], end[2]);
   const long long clip_pixels = (kClipRight - kClipLeft + 1LL) * (kClipBottom - kClipTop + 1LL);
   std::vector<FarRectangle> rectangles(std::begin(kFarRectangles), std::end(kFarRectangles));
   const FarRectangle near[] = {{"across the clip's corner", 0, 0, 10, 8},  {"inside the clip", 5, 4, 6, 5},
                                {"of no height", 4, 5, 8, 0},                {"of negative width", 8, 3, -4, 6},
                                {"over the whole bitmap", -1, -1, 22, 18}};
   rectangles.insert(rectangles.end(), std::begin(near), std::end(near));
   for (const MaskedForm& form : kMaskedForms) {
      for (const FarRectangle& far : rectangles) {
         SCOPED_TRACE(std::string(form.name) + ", " + far.name);
         CountingBitmap canvas(32, 20, 16, 4000);
         BITMAP* target = canvas.get();
         const int mask = bitmap_mask_color(target);
         const int ink = makecol32(1, 2, 3);
         // A "text" of ink on the mask colour.
         for (int py = 0; py < target->h; ++py) {
            for (int px = 0; px < target->w; ++px) {
               putpixel(target, px, py, (px + 2 * py) % 3 == 0 ? mask : ink);
            }
         }
         canvas.Reset();
         set_clip_rect(target, kClipLeft, kClipTop, kClipRight, kClipBottom);
         const Rectangle r(far.x, far.y, far.w, far.h);
         ASSERT_NO_THROW((r.*form.draw)(target, c1, c2));
         EXPECT_LE(canvas.getpixels, 2 * clip_pixels);
         set_clip_rect(target, 0, 0, target->w - 1, target->h - 1);
         int wrong = 0;
         for (int py = 0; py < target->h; ++py) {
            for (int px = 0; px < target->w; ++px) {
               const bool text = (px + 2 * py) % 3 != 0;
               int expected = text ? ink : mask;
               if (text && InClip(px, py) && r.Contains(px, py)) {
                  expected = MaskedColour(form, r, px, py, start, end);
               }
               if (getpixel(target, px, py) != expected) ++wrong;
            }
         }
         EXPECT_EQ(wrong, 0) << "pixels against the gradient, the mask and the clip";
      }
   }
}

// Drawn through a clip, a plain gradient gives exactly the pixels that
// every one of its lines drawn in turn gives, on rectangles in, around and
// beside the bitmap, of no height or width too: skipping the lines outside
// the clip changes nothing inside it.
TEST_F(Gradients, PlainFormsThroughAClipMatchEveryLineDrawn) {
   const int c1 = makecol32(200, 10, 90);
   const int c2 = makecol32(20, 250, 30);
   BITMAP* expected = create_bitmap_ex(32, 20, 16);
   // Rectangles of no height or width reaching into the clip from above or
   // from the left (Allegro draws a line from its end back to its start),
   // then rectangles anywhere around.
   std::vector<Rectangle> rectangles = {Rectangle(0, 3, 20, -2), Rectangle(3, 0, -2, 16), Rectangle(5, 12, 9, 0),
                                        Rectangle(16, 4, 0, 5), Rectangle(-4, -4, 30, 30)};
   std::mt19937 random(99);
   std::uniform_int_distribution<int> position(-30, 30), size(-3, 45);
   for (int round = 0; round < 400; ++round) {
      rectangles.emplace_back(position(random), position(random), size(random), size(random));
   }
   for (const Rectangle& r : rectangles) {
      for (const PlainForm& form : kPlainForms) {
         SCOPED_TRACE(testing::Message() << form.name << " " << r);
         Make(32, 20, 16);
         set_clip_rect(bmp, kClipLeft, kClipTop, kClipRight, kClipBottom);
         (r.*form.draw)(bmp, c1, c2);
         // Every line, first colour on the left, top or outside unless the
         // form is reversed, through the same clip.
         clear_to_color(expected, 0);
         set_clip_rect(expected, kClipLeft, kClipTop, kClipRight, kClipBottom);
         const bool rgba = std::string(form.name).find("RGBA") != std::string::npos;
         const int from = form.first_colour_first ? c1 : c2;
         const int to = form.first_colour_first ? c2 : c1;
         const long long n = form.layout == Layout::Columns ? r.w
                             : form.layout == Layout::Rows  ? r.h
                                                            : (std::min(r.w, r.h) + 1LL) / 2;
         std::vector<int> channels[4];
         const int ends[2][4] = {{getr32(from), getg32(from), getb32(from), geta32(from)},
                                 {getr32(to), getg32(to), getb32(to), geta32(to)}};
         for (int c = 0; c < 4 && n > 1; ++c) {
            channels[c] = ChannelRun(ends[0][c], ends[1][c], n, 0, n - 1);
         }
         for (long long k = 0; k < n; ++k) {
            const size_t i = static_cast<size_t>(k);
            int color = from;
            if (n > 1) {
               color = rgba ? makeacol32(channels[0][i], channels[1][i], channels[2][i], channels[3][i])
                            : makecol32(channels[0][i], channels[1][i], channels[2][i]);
            }
            const int kk = static_cast<int>(k);
            switch (form.layout) {
               case Layout::Columns: vline(expected, r.x + kk, r.y, r.bry, color); break;
               case Layout::Rows: hline(expected, r.x, r.y + kk, r.brx, color); break;
               case Layout::Rings: rect(expected, r.x + kk, r.y + kk, r.brx - kk, r.bry - kk, color); break;
            }
         }
         int differing = 0;
         for (int py = 0; py < bmp->h; ++py) {
            for (int px = 0; px < bmp->w; ++px) {
               if (Px(px, py) != getpixel(expected, px, py)) ++differing;
            }
         }
         ASSERT_EQ(differing, 0);
      }
   }
   destroy_bitmap(expected);
}
