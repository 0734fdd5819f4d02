#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <utility>

#include <allegro.h>

#include "core/Drawing.h"
#include "core/Rectangle.h"
#include "support/HeadlessAllegro.h"

namespace {

using PixelSet = std::set<std::pair<int, int>>;

// A 32-bit memory canvas cleared to black, with the inks the tests paint in.
class Canvas : public ::testing::Test {
protected:
   BITMAP* bmp = nullptr;
   int ink = 0;
   int face = 0;
   int shadow = 0;
   int width = 0;
   int height = 0;

   void Make(int w, int h) {
      StartHeadlessAllegro();
      if (bmp) destroy_bitmap(bmp);
      bmp = create_bitmap_ex(32, w, h);
      ASSERT_NE(bmp, nullptr);
      width = w;
      height = h;
      clear_to_color(bmp, 0);
      ink = makecol32(255, 255, 255);
      face = makecol32(200, 200, 200);
      shadow = makecol32(10, 20, 30);
   }
   void SetUp() override { Make(20, 20); }
   void TearDown() override {
      if (bmp) destroy_bitmap(bmp);
   }
   PixelSet PixelsOf(int color) const {
      PixelSet set;
      for (int y = 0; y < height; ++y) {
         for (int x = 0; x < width; ++x) {
            if (getpixel(bmp, x, y) == color) set.insert({x, y});
         }
      }
      return set;
   }
   static PixelSet Block(int x1, int y1, int x2, int y2) {
      PixelSet set;
      for (int y = y1; y <= y2; ++y) {
         for (int x = x1; x <= x2; ++x) set.insert({x, y});
      }
      return set;
   }
   static PixelSet Border(int x1, int y1, int x2, int y2) {
      PixelSet set;
      for (auto p : Block(x1, y1, x2, y2)) {
         if (p.first == x1 || p.first == x2 || p.second == y1 || p.second == y2) set.insert(p);
      }
      return set;
   }
};

class Drawing : public Canvas {};

}  // namespace

TEST_F(Drawing, InnerFrameOfThicknessOnePaintsTheBorder) {
   Rectangle(0, 0, 10, 10).DrawInnerFrame(bmp, 1, ink);
   PixelSet painted = PixelsOf(ink);
   EXPECT_EQ(painted.size(), 36u);
   EXPECT_EQ(painted, Border(0, 0, 9, 9));
}

TEST_F(Drawing, InnerFrameOfThicknessTwoPaintsTwoRings) {
   Rectangle(2, 3, 8, 7).DrawInnerFrame(bmp, 2, ink);
   PixelSet expected = Border(2, 3, 9, 9);
   PixelSet inner = Border(3, 4, 8, 8);
   expected.insert(inner.begin(), inner.end());
   EXPECT_EQ(PixelsOf(ink), expected);
}

// Allegro's own arc of radius 0 would put a pixel right of the bottom-right
// corner.
TEST_F(Drawing, RoundedShapesOfRadiusZeroAreTheRectangle) {
   Rectangle r(1, 2, 9, 6);
   r.RoundedFill(bmp, 0, ink);
   EXPECT_EQ(PixelsOf(ink), Block(1, 2, 9, 7));
   clear_to_color(bmp, 0);
   r.RoundedOutline(bmp, 0, ink);
   EXPECT_EQ(PixelsOf(ink), Border(1, 2, 9, 7));
}

TEST_F(Drawing, RoundedFillCutsTheCornersOnly) {
   Rectangle r(0, 0, 16, 12);
   r.RoundedFill(bmp, 4, ink);
   PixelSet painted = PixelsOf(ink);
   for (auto corner : {std::make_pair(0, 0), {15, 0}, {0, 11}, {15, 11}}) {
      EXPECT_EQ(painted.count(corner), 0u) << corner.first << "," << corner.second;
   }
   for (auto edge : {std::make_pair(4, 0), {11, 0}, {0, 4}, {15, 7}, {8, 11}, {8, 6}}) {
      EXPECT_EQ(painted.count(edge), 1u) << edge.first << "," << edge.second;
   }
   for (auto p : painted) {
      EXPECT_TRUE(r.Contains(p.first, p.second));
   }
}

TEST_F(Drawing, RoundedOutlineLeavesTheInsideAndCorners) {
   Rectangle r(0, 0, 16, 12);
   r.RoundedOutline(bmp, 4, ink);
   PixelSet painted = PixelsOf(ink);
   EXPECT_EQ(painted.count({0, 0}), 0u);
   EXPECT_EQ(painted.count({8, 6}), 0u);
   EXPECT_EQ(painted.count({8, 0}), 1u);
   EXPECT_EQ(painted.count({8, 11}), 1u);
   EXPECT_EQ(painted.count({0, 6}), 1u);
   EXPECT_EQ(painted.count({15, 6}), 1u);
}

TEST_F(Drawing, DottedOutlinePhasesSplitTheBorder) {
   Rectangle r(0, 0, 4, 3);
   r.DottedOutline(bmp, ink, true);
   PixelSet on = PixelsOf(ink);
   EXPECT_EQ(on, (PixelSet{{0, 0}, {2, 0}, {0, 2}, {2, 2}, {3, 0}, {3, 2}}));
   clear_to_color(bmp, 0);
   r.DottedOutline(bmp, ink, false);
   PixelSet off = PixelsOf(ink);
   EXPECT_EQ(off, (PixelSet{{1, 0}, {3, 0}, {1, 2}, {3, 2}, {0, 1}, {3, 1}}));
   // Together the two phases paint the whole border.
   PixelSet both = on;
   both.insert(off.begin(), off.end());
   EXPECT_EQ(both, Border(0, 0, 3, 2));
}

TEST_F(Drawing, RectButtonFacesAndShadows) {
   Make(10, 10);
   Rectangle r(0, 0, 10, 10);
   r.DrawRectButtonUp(bmp, face, shadow);
   EXPECT_EQ(PixelsOf(face), Block(0, 0, 7, 7));
   PixelSet shade = Block(8, 2, 9, 9);
   PixelSet bottom = Block(2, 8, 9, 9);
   shade.insert(bottom.begin(), bottom.end());
   EXPECT_EQ(PixelsOf(shadow), shade);
   EXPECT_EQ(PixelsOf(0), (PixelSet{{8, 0}, {9, 0}, {8, 1}, {9, 1}, {0, 8}, {0, 9}, {1, 8}, {1, 9}}));

   clear_to_color(bmp, 0);
   r.DrawRectButtonDown(bmp, face, shadow);
   EXPECT_EQ(PixelsOf(face), Block(1, 1, 8, 8));
   PixelSet down_shade = Block(9, 2, 9, 9);
   down_shade.insert({2, 9});
   PixelSet row9 = Block(2, 9, 9, 9);
   down_shade.insert(row9.begin(), row9.end());
   EXPECT_EQ(PixelsOf(shadow), down_shade);
   PixelSet untouched = PixelsOf(0);
   EXPECT_EQ(untouched.count({9, 1}), 1u);
   EXPECT_EQ(untouched.count({1, 9}), 1u);
   for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(untouched.count({i, 0}), 1u);
      EXPECT_EQ(untouched.count({0, i}), 1u);
   }
}

TEST_F(Drawing, RoundButtonFacesSitOnTheirShadows) {
   Rectangle r(0, 0, 20, 20);
   r.DrawCircleButtonUp(bmp, 8, face, shadow);
   EXPECT_EQ(getpixel(bmp, 9, 9), face);
   EXPECT_EQ(getpixel(bmp, 15, 16), shadow);
   EXPECT_EQ(getpixel(bmp, 0, 0), 0);
   clear_to_color(bmp, 0);
   r.DrawCircleButtonDown(bmp, 8, face, shadow);
   EXPECT_EQ(getpixel(bmp, 10, 10), face);
   EXPECT_EQ(getpixel(bmp, 10, 18), shadow);
   EXPECT_EQ(getpixel(bmp, 10, 2), shadow);
   clear_to_color(bmp, 0);
   r.DrawEllipseButtonUp(bmp, face, shadow);
   EXPECT_EQ(getpixel(bmp, 9, 9), face);
   EXPECT_EQ(getpixel(bmp, 11, 19), shadow);
   clear_to_color(bmp, 0);
   r.DrawEllipseButtonDown(bmp, face, shadow);
   EXPECT_EQ(getpixel(bmp, 10, 10), face);
   EXPECT_EQ(getpixel(bmp, 10, 19), shadow);
   EXPECT_EQ(getpixel(bmp, 10, 1), shadow);
   clear_to_color(bmp, 0);
   r.DrawRoundedButtonUp(bmp, 3, face, shadow);
   EXPECT_EQ(PixelsOf(face).count({0, 9}), 1u);
   EXPECT_EQ(getpixel(bmp, 19, 10), shadow);
   EXPECT_EQ(getpixel(bmp, 18, 18), shadow);
   clear_to_color(bmp, 0);
   r.DrawRoundedButtonDown(bmp, 3, face, shadow);
   EXPECT_EQ(getpixel(bmp, 0, 9), 0);
   EXPECT_EQ(getpixel(bmp, 1, 9), face);
   EXPECT_EQ(getpixel(bmp, 19, 10), shadow);
}

TEST_F(Drawing, ArrowsHaveTheirCornersAtFifths) {
   struct Case {
      void (Rectangle::*draw)(BITMAP*, int, int, int) const;
      int w, h;
      std::pair<int, int> corners[3];
   };
   const Case cases[] = {
      {&Rectangle::DrawUpArrow, 10, 10, {{5, 2}, {2, 8}, {8, 8}}},
      {&Rectangle::DrawUpArrow, 7, 7, {{3, 1}, {1, 5}, {5, 5}}},
      {&Rectangle::DrawRightArrow, 10, 10, {{8, 5}, {2, 2}, {2, 8}}},
      {&Rectangle::DrawDownArrow, 10, 10, {{5, 8}, {2, 2}, {8, 2}}},
      {&Rectangle::DrawLeftArrow, 10, 10, {{2, 5}, {8, 2}, {8, 8}}},
   };
   int bg = makecol32(0, 0, 255);
   for (const Case& c : cases) {
      clear_to_color(bmp, 0);
      Rectangle r(0, 0, c.w, c.h);
      (r.*c.draw)(bmp, bg, ink, face);
      for (auto corner : c.corners) {
         EXPECT_EQ(getpixel(bmp, corner.first, corner.second), ink) << corner.first << "," << corner.second;
      }
      EXPECT_EQ(getpixel(bmp, 0, 0), bg);
      EXPECT_EQ(getpixel(bmp, c.w - 1, c.h - 1), bg);
      EXPECT_EQ(getpixel(bmp, c.w, c.h), 0);
      if (c.w == 10) {
         // The middle of a ten-pixel arrow lies inside its outline.
         EXPECT_EQ(getpixel(bmp, 5, 5), face);
      }
   }
}

TEST_F(Drawing, TriangleOutlineDrawsThreeLines) {
   TriangleOutline(bmp, 0, 0, 10, 0, 0, 10, ink);
   PixelSet painted = PixelsOf(ink);
   EXPECT_EQ(painted.count({5, 0}), 1u);
   EXPECT_EQ(painted.count({0, 5}), 1u);
   EXPECT_EQ(painted.count({5, 5}), 1u);
   EXPECT_EQ(painted.count({2, 2}), 0u);
}

TEST_F(Drawing, RingFillLeavesTheHole) {
   Make(31, 31);
   RingFill(bmp, 15, 15, 5, 10, ink);
   PixelSet painted = PixelsOf(ink);
   for (auto p : {std::make_pair(5, 0), {10, 0}, {-10, 0}, {0, 10}, {0, -10}, {-5, 0}, {7, 7}}) {
      EXPECT_EQ(painted.count({15 + p.first, 15 + p.second}), 1u) << p.first << "," << p.second;
   }
   for (auto p : {std::make_pair(0, 0), {4, 0}, {0, 4}, {-4, 0}, {11, 0}, {8, 8}}) {
      EXPECT_EQ(painted.count({15 + p.first, 15 + p.second}), 0u) << p.first << "," << p.second;
   }
   // Inside the outer circle that Allegro fills, and nothing inside radius 3.
   BITMAP* disc = create_bitmap_ex(32, 31, 31);
   clear_to_color(disc, 0);
   circlefill(disc, 15, 15, 10, ink);
   for (auto p : painted) {
      EXPECT_EQ(getpixel(disc, p.first, p.second), ink);
      double d = std::hypot(p.first - 15, p.second - 15);
      EXPECT_GT(d, 3.5);
   }
   destroy_bitmap(disc);
}

TEST_F(Drawing, RingFillWithInnerRadiusZeroIsADiscAndReversedRadiiDrawNothing) {
   Make(21, 21);
   RingFill(bmp, 10, 10, 0, 6, ink);
   BITMAP* disc = create_bitmap_ex(32, 21, 21);
   clear_to_color(disc, 0);
   circlefill(disc, 10, 10, 6, ink);
   PixelSet painted = PixelsOf(ink);
   for (int y = 0; y < 21; ++y) {
      for (int x = 0; x < 21; ++x) {
         EXPECT_EQ(painted.count({x, y}) == 1, getpixel(disc, x, y) == ink) << x << "," << y;
      }
   }
   destroy_bitmap(disc);
   clear_to_color(bmp, 0);
   RingFill(bmp, 10, 10, 7, 3, ink);
   EXPECT_TRUE(PixelsOf(ink).empty());
}

namespace {
PixelSet* plotted = nullptr;
void Record(BITMAP*, int x, int y, int) {
   plotted->insert({x, y});
}
}  // namespace

TEST_F(Drawing, CircleNoGapsContainsAllegrosCircle) {
   for (int radius = 0; radius <= 9; ++radius) {
      PixelSet mine;
      plotted = &mine;
      DoCircleNoGaps(bmp, 0, 0, radius, 0, Record);
      PixelSet allegro;
      plotted = &allegro;
      do_circle(bmp, 0, 0, radius, 0, Record);
      for (auto p : allegro) {
         EXPECT_EQ(mine.count(p), 1u) << "radius " << radius << " " << p.first << "," << p.second;
      }
      // The extra pixels lie just inside the circle.
      for (auto p : mine) {
         double d = std::hypot(p.first, p.second);
         EXPECT_LE(d, radius + 0.5);
         EXPECT_GE(d, radius - 1.5);
      }
   }
   plotted = nullptr;
}

// Around a centre near the int limits the circle is the same circle, moved:
// every pixel that an int can name is visited once, and no sum overflows.
TEST_F(Drawing, CircleNoGapsAtTheIntLimitsIsTheSameCircleMoved) {
   struct Centre {
      int x, y;
   };
   const Centre centres[] = {{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {INT_MAX - 2, INT_MIN + 1}, {0, INT_MAX - 4}};
   for (int radius : {0, 1, 5, 9}) {
      PixelSet at_origin;
      plotted = &at_origin;
      DoCircleNoGaps(bmp, 0, 0, radius, 0, Record);
      for (const Centre& c : centres) {
         SCOPED_TRACE(testing::Message() << "radius " << radius << " around " << c.x << "," << c.y);
         PixelSet expected;
         for (auto p : at_origin) {
            const long long px = static_cast<long long>(c.x) + p.first, py = static_cast<long long>(c.y) + p.second;
            if (px >= INT_MIN && px <= INT_MAX && py >= INT_MIN && py <= INT_MAX) {
               expected.insert({static_cast<int>(px), static_cast<int>(py)});
            }
         }
         PixelSet moved;
         plotted = &moved;
         DoCircleNoGaps(bmp, c.x, c.y, radius, 0, Record);
         EXPECT_EQ(moved, expected);
         EXPECT_FALSE(moved.empty()) << "the part inside the int range is there";
      }
   }
   plotted = nullptr;
}

// A ring around a centre at the int limits draws on no bitmap, and its
// spans are worked out without overflow; one overlapping the bitmap's edge
// draws what the same ring draws inside a larger bitmap.
TEST_F(Drawing, RingFillAroundAFarCentreDrawsNothingAndNearOneIsClipped) {
   const int far[][2] = {{INT_MAX, 5}, {5, INT_MAX}, {INT_MIN, INT_MIN}, {INT_MAX - 3, INT_MIN + 2}};
   for (const auto& c : far) {
      RingFill(bmp, c[0], c[1], 2, 6, ink);
      EXPECT_TRUE(PixelsOf(ink).empty()) << c[0] << "," << c[1];
   }
   RingFill(bmp, 1, 18, 2, 6, ink);
   BITMAP* large = create_bitmap_ex(32, 40, 40);
   clear_to_color(large, 0);
   RingFill(large, 11, 28, 2, 6, ink);
   for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
         EXPECT_EQ(getpixel(bmp, x, y), getpixel(large, x + 10, y + 10)) << x << "," << y;
      }
   }
   destroy_bitmap(large);
}
