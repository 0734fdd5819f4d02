#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <allegro.h>

#include "core/Drawing.h"
#include "core/Rectangle.h"
#include "support/CountingBitmap.h"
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

namespace {

// Draws with Allegro's XOR mode, then back to solid, even when the test
// fails on the way.
struct XorMode {
   XorMode() { drawing_mode(DRAW_MODE_XOR, nullptr, 0, 0); }
   ~XorMode() { solid_mode(); }
   XorMode(const XorMode&) = delete;
   XorMode& operator=(const XorMode&) = delete;
};

int DifferingPixels(BITMAP* a, BITMAP* b) {
   int wrong = 0;
   for (int y = 0; y < a->h; ++y) {
      for (int x = 0; x < a->w; ++x) wrong += getpixel(a, x, y) != getpixel(b, x, y);
   }
   return wrong;
}

struct CircleShape {
   const char* name;
   void (*mine)(BITMAP*, int, int, int, int);
   void (*allegro)(BITMAP*, int, int, int, int);
};

void AllegroCircle(BITMAP* bmp, int x, int y, int radius, int color) {
   circle(bmp, x, y, radius, color);
}

void AllegroCircleFill(BITMAP* bmp, int x, int y, int radius, int color) {
   circlefill(bmp, x, y, radius, color);
}

const CircleShape kCircleShapes[] = {
   {"outline", ClippedCircle, AllegroCircle},
   {"fill", ClippedCircleFill, AllegroCircleFill},
};

}  // namespace

// The clipped circles are Allegro's, pixel for pixel, through the whole
// bitmap or a clip inside it, around centres inside, outside and far off,
// for small radii and for radii so large that only a short arc shows (yet
// still drawn right by Allegro). In XOR mode every pixel is drawn once, as
// Allegro draws it.
TEST_F(Drawing, ClippedCirclesAreAllegrosCircles) {
   struct Case {
      int radius, x, y;
   };
   const int d = 707109;  // 1000003 / sqrt(2): that circle's diagonal passes the bitmap
   const Case cases[] = {
      {0, 20, 15},   {1, 8, 6},     {2, 31, 22},    {5, 0, 0},        {7, 20, 15},          {13, -3, 40},
      {25, 20, 15},  {31, 50, -10}, {64, 20, -40},  {97, -60, 70},    {150, -130, 15},      {151, 20, 165},
      {1000, 1020, 14}, {65536, 21, 15 - 65536}, {1000003, 20 - d, 15 - d}, {1000003, 20 + d, 16 - d},
   };
   struct Clip {
      int left, top, right, bottom;
   };
   const Clip clips[] = {{0, 0, 39, 29}, {6, 5, 29, 21}};
   Make(40, 30);
   BITMAP* reference = create_bitmap_ex(32, 40, 30);
   ASSERT_NE(reference, nullptr);
   for (bool xor_mode : {false, true}) {
      for (const CircleShape& shape : kCircleShapes) {
         for (const Clip& clip : clips) {
            for (const Case& c : cases) {
               SCOPED_TRACE(testing::Message() << shape.name << (xor_mode ? " in XOR" : "") << ", radius "
                                               << c.radius << " around " << c.x << "," << c.y << ", clip "
                                               << clip.left << "," << clip.top);
               clear_to_color(bmp, 0);
               clear_to_color(reference, 0);
               set_clip_rect(bmp, clip.left, clip.top, clip.right, clip.bottom);
               set_clip_rect(reference, clip.left, clip.top, clip.right, clip.bottom);
               {
                  std::unique_ptr<XorMode> mode(xor_mode ? new XorMode() : nullptr);
                  shape.mine(bmp, c.x, c.y, c.radius, ink);
                  shape.allegro(reference, c.x, c.y, c.radius, ink);
               }
               EXPECT_EQ(DifferingPixels(bmp, reference), 0);
            }
         }
      }
   }
   set_clip_rect(bmp, 0, 0, width - 1, height - 1);
   destroy_bitmap(reference);
}

TEST_F(Drawing, ClippedCirclesOfNegativeRadiusDrawNothing) {
   for (const CircleShape& shape : kCircleShapes) {
      for (int radius : {-1, -5, INT_MIN}) {
         shape.mine(bmp, 10, 10, radius, ink);
         EXPECT_TRUE(PixelsOf(ink).empty()) << shape.name << ", radius " << radius;
      }
   }
}

namespace {

// The ring RingFill means, built from Allegro's own circles: on each row,
// from the outer circle's outermost pixel to the inner circle's innermost
// one on either side (one span across where the inner circle has no
// pixel), and for an inner radius of 3 or more the pixels DoCircleNoGaps
// adds between that circle and the next smaller one.
PixelSet ReferenceRing(int x, int y, int r_in, int r_out) {
   static std::map<int, std::set<int>>* rows = nullptr;
   auto pixels_by_row = [](int radius) {
      std::map<int, std::set<int>> by_row;
      rows = &by_row;
      BITMAP* any = create_bitmap_ex(32, 1, 1);
      do_circle(any, 0, 0, radius, 0, [](BITMAP*, int px, int py, int) { (*rows)[py].insert(px); });
      destroy_bitmap(any);
      rows = nullptr;
      return by_row;
   };
   const auto outer = pixels_by_row(r_out);
   const auto inner = r_in >= 0 ? pixels_by_row(r_in) : std::map<int, std::set<int>>();
   PixelSet ring;
   for (const auto& row : outer) {
      const int xo = std::max(-*row.second.begin(), *row.second.rbegin());
      auto in = inner.find(row.first);
      int xi = -xo - 1;  // one span across
      if (in != inner.end()) {
         xi = *in->second.lower_bound(0);
      }
      for (int px = -xo; px <= xo; ++px) {
         if (px <= -xi || px >= xi) ring.insert({x + px, y + row.first});
      }
   }
   if (r_in >= 3) {
      PixelSet gaps;
      plotted = &gaps;
      BITMAP* any = create_bitmap_ex(32, 1, 1);
      DoCircleNoGaps(any, x, y, r_in, 0, Record);
      destroy_bitmap(any);
      plotted = nullptr;
      ring.insert(gaps.begin(), gaps.end());
   }
   return ring;
}

}  // namespace

// RingFill draws that ring exactly, the part inside the clip, for rings
// that lie inside the bitmap, cross its edges or only touch it.
TEST_F(Drawing, RingFillIsTheRingBetweenAllegrosCircles) {
   struct Case {
      int r_in, r_out, x, y;
   };
   const Case cases[] = {
      {-1, 9, 10, 10},  {0, 6, 3, 4},      {1, 7, 19, 0},     {3, 3, 10, 10},     {4, 12, 10, 10},
      {5, 10, 15, 15},  {6, 13, 36, 27},   {17, 40, -20, 10}, {30, 31, 10, -20},  {39, 40, 45, 30},
      {60, 61, 20, 15}, {120, 200, -150, 10}, {150, 153, 20, 15 + 160},
   };
   Make(40, 30);
   set_clip_rect(bmp, 3, 2, 33, 25);
   for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "radii " << c.r_in << ".." << c.r_out << " around " << c.x << "," << c.y);
      clear_to_color(bmp, 0);
      RingFill(bmp, c.x, c.y, c.r_in, c.r_out, ink);
      PixelSet expected;
      for (auto p : ReferenceRing(c.x, c.y, c.r_in, c.r_out)) {
         if (p.first >= 3 && p.first <= 33 && p.second >= 2 && p.second <= 25) expected.insert(p);
      }
      EXPECT_EQ(PixelsOf(ink), expected);
   }
}

// However large the radii, RingFill works out only the rows and columns
// that can touch the clip and keeps nothing per row of the ring. The work
// is counted, not timed; a ring that walked or kept its whole height would
// pass the budget (or run out of memory) at once. What shows is the ring:
// pixels well inside the ring's width are painted, pixels well inside the
// hole or outside the ring are not.
TEST_F(Drawing, RingFillOfAnyRadiusWorksOnlyOnTheClip) {
   struct Ring {
      int r_out;
      int r_in;  // from r_out; a negative value makes the ring a disc
   };
   const int M = INT_MAX;
   const Ring rings[] = {{30000001, -1}, {30000001, 30000001 - 4}, {1 << 30, (1 << 30) - 5}, {(1 << 30) + 7, -1},
                         {M, M - 4},     {M, M},                   {M, M / 2},              {M - 1, -1}};
   const int left = 2, top = 3, right = 17, bottom = 12;
   const long long clip_w = right - left + 1, clip_h = bottom - top + 1;
   for (const Ring& ring : rings) {
      // The ring crosses the clip on its right, at its bottom and on its
      // diagonal, where its rows turn from steep to flat.
      const long long r = ring.r_out, r_in = ring.r_in;
      const long long d = std::llround(r / std::sqrt(2.0));
      const long long centres[][2] = {{12 - r, 8}, {10, 10 - r}, {10 - d, 8 - d}};
      for (const auto& centre : centres) {
         SCOPED_TRACE(testing::Message() << "radii " << ring.r_in << ".." << ring.r_out << " around " << centre[0]
                                         << "," << centre[1]);
         CountingBitmap canvas(32, 20, 16, 4000);
         BITMAP* target = canvas.get();
         set_clip_rect(target, left, top, right, bottom);
         ASSERT_NO_THROW(RingFill(target, static_cast<int>(centre[0]), static_cast<int>(centre[1]), ring.r_in,
                                  ring.r_out, ink));
         EXPECT_LE(canvas.hlines, 2 * clip_h);
         EXPECT_LE(canvas.putpixels, clip_w * clip_h);
         canvas.budget = 1000000;
         int wrong = 0, painted = 0;
         for (int py = 0; py < 16; ++py) {
            for (int px = 0; px < 20; ++px) {
               const bool on = getpixel(target, px, py) == ink;
               painted += on;
               const long double dx = px - centre[0], dy = py - centre[1];
               const long double dist = std::sqrt(dx * dx + dy * dy);
               const bool in_clip = px >= left && px <= right && py >= top && py <= bottom;
               if (!in_clip || dist >= r + 1 || (r_in >= 0 && dist <= r_in - 2)) {
                  wrong += on;
               } else if (dist <= r - 1 && (r_in < 0 || dist >= r_in + 1)) {
                  wrong += !on;
               }
            }
         }
         EXPECT_EQ(wrong, 0);
         EXPECT_GT(painted, 0);
      }
   }
}
