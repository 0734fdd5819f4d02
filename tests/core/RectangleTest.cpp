/*
 * Checks Rectangle's inclusive-edge geometry, its setters and corner moves, its stream text and
 * copies, and its use with Allegro bitmaps: saving and restoring the clip, narrowing it with
 * ClipScope, outlining, filling and gradients. The right and bottom edges brx and bry are the last
 * pixel, so a rectangle w wide at x ends at x + w - 1. The tests pin this rule after every setter
 * and again near INT_MAX and INT_MIN, where values stop at the limit instead of wrapping. Each
 * drawing test starts a headless Allegro, makes its own 32-bit memory bitmap, counts pixels with
 * getpixel and destroys the bitmap.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include <allegro.h>

#include "core/Gradients.h"
#include "core/Rectangle.h"
#include "support/HeadlessAllegro.h"
#include "support/RectangleChecks.h"

TEST(Rectangle, DefaultContainsNoPoint) {
   Rectangle r;
   EXPECT_EQ(r.brx, -1);
   EXPECT_EQ(r.bry, -1);
   EXPECT_FALSE(r.Contains(0, 0));
   EXPECT_FALSE(r.Contains(-1, -1));
}

TEST(Rectangle, ContainsIncludesBothEdges) {
   struct Case {
      int px, py;
      bool inside;
   };
   const Case cases[] = {{10, 10, true}, {14, 14, true}, {15, 14, false}, {14, 15, false},
                         {9, 10, false}, {10, 9, false},  {12, 12, true}};
   // The rectangle spans 10 to 14 on both axes, so 14 is inside and 15 is outside.
   Rectangle r(10, 10, 5, 5);
   for (const Case& c : cases) {
      EXPECT_EQ(r.Contains(c.px, c.py), c.inside) << c.px << "," << c.py;
   }
}

TEST(Rectangle, EdgesFollowEverySetter) {
   Rectangle r(1, 2, 3, 4);
   ExpectRectangle(r, 1, 2, 3, 4);
   r.SetPos(-5, 7);
   ExpectRectangle(r, -5, 7, 3, 4);
   r.SetDimensions(10, 1);
   ExpectRectangle(r, -5, 7, 10, 1);
   r.SetArea(0, 0, 0, 0);
   ExpectRectangle(r, 0, 0, 0, 0);
   // A zero-sized rectangle holds not even its own corner.
   EXPECT_FALSE(r.Contains(0, 0));
   r.SetArea(3, 3, 8, 9);
   r.MoveBy(-3, 2);
   ExpectRectangle(r, 0, 5, 8, 9);
   Rectangle c(0, 0, 5, 4);
   // Matches half the size, rounded down, taken from the centre: x = 10 - 5/2 = 8 and y = 10 - 4/2
   // = 8.
   c.SetCenterPos(10, 10);
   ExpectRectangle(c, 8, 8, 5, 4);
}

TEST(Rectangle, SetCornersTakesAnyOrder) {
   Rectangle r;
   // The corners are inclusive: w = 5 - 2 + 1 = 4 and h = 7 - 3 + 1 = 5, whichever corner comes
   // first.
   r.SetCorners(5, 7, 2, 3);
   ExpectRectangle(r, 2, 3, 4, 5);
   r.SetCorners(2, 3, 5, 7);
   ExpectRectangle(r, 2, 3, 4, 5);
}

TEST(Rectangle, MoveCornerKeepsOppositeCornerAndFlips) {
   struct Case {
      int corner, px, py;
      int x, y, w, h;
   };
   // The start rectangle spans 10 to 14. For corner 3 moved to (30, 12), the opposite top-right
   // corner (14, 10) stays, so x = 14, w = 30 - 14 + 1 = 17 and h = 12 - 10 + 1 = 3.
   const Case cases[] = {
      {0, 12, 11, 12, 11, 3, 4},  // top-left inward
      {1, 20, 5, 10, 5, 11, 10},  // top-right outward
      {2, 0, 0, 0, 0, 11, 11},    // bottom-right dragged past top-left
      {3, 30, 12, 14, 10, 17, 3}, // bottom-left dragged past the right edge
      {4, 0, 0, 10, 10, 5, 5},    // no such corner
      {-1, 0, 0, 10, 10, 5, 5},
   };
   for (const Case& c : cases) {
      Rectangle r(10, 10, 5, 5);
      r.MoveCorner(c.corner, c.px, c.py);
      SCOPED_TRACE(c.corner);
      ExpectRectangle(r, c.x, c.y, c.w, c.h);
   }
}

TEST(Rectangle, StreamFormat) {
   std::ostringstream os;
   os << Rectangle(1, 2, 3, 4);
   // The edges are derived: brx = 1 + 3 - 1 = 3 and bry = 2 + 4 - 1 = 5.
   EXPECT_EQ(os.str(), "(x,y,brx,bry,w,h) = (1,2,3,5,3,4)");
}

TEST(Rectangle, BoundingRectanglesAndCloneCopy) {
   Rectangle r(3, 4, 5, 6);
   std::vector<Rectangle*> list = r.BoundingRectangles();
   ASSERT_EQ(list.size(), 1u);
   ExpectRectangle(*list[0], 3, 4, 5, 6);
   // The null entry checks that FreeRectangles still leaves a list holding one empty.
   list.push_back(nullptr);
   FreeRectangles(list);
   EXPECT_TRUE(list.empty());
   // Clone hands back an AreaBase pointer that the caller deletes.
   AreaBase* clone = r.Clone();
   ASSERT_NE(dynamic_cast<Rectangle*>(clone), nullptr);
   ExpectRectangle(*dynamic_cast<Rectangle*>(clone), 3, 4, 5, 6);
   delete clone;
}

TEST(Rectangle, ClipSaveAndRestoreRoundTrips) {
   StartHeadlessAllegro();
   BITMAP* bmp = create_bitmap_ex(32, 40, 30);
   ASSERT_NE(bmp, nullptr);
   // Allegro takes inclusive corners here, so 5..20 and 6..25 read back as w = 16 and h = 20.
   set_clip_rect(bmp, 5, 6, 20, 25);
   Rectangle saved;
   saved.GetClipRect(bmp);
   ExpectRectangle(saved, 5, 6, 16, 20);
   Rectangle(0, 0, 3, 3).SetClipRect(bmp);
   // cr and cb hold one past the inclusive edge: Rectangle(0, 0, 3, 3) ends at 2 and gives 3, and
   // the saved clip ending at 20 gives 21.
   EXPECT_EQ(bmp->cr, 3);
   saved.SetClipRect(bmp);
   EXPECT_EQ(bmp->cl, 5);
   EXPECT_EQ(bmp->ct, 6);
   EXPECT_EQ(bmp->cr, 21);
   EXPECT_EQ(bmp->cb, 26);
   destroy_bitmap(bmp);
}

namespace {

Rectangle ClipOf(BITMAP* bmp) {
   Rectangle clip;
   clip.GetClipRect(bmp);
   return clip;
}

}  // namespace

TEST(Rectangle, ClipScopeNarrowsTheClipInForceForItsLifetimeOnly) {
   StartHeadlessAllegro();
   BITMAP* bmp = create_bitmap_ex(32, 40, 30);
   ASSERT_NE(bmp, nullptr);
   struct Case {
      Rectangle scope;
      Rectangle expected;
   };
   // The clip in force is (5, 6) to (20, 25).
   const Case cases[] = {
      {Rectangle(8, 9, 3, 4), Rectangle(8, 9, 3, 4)},
      {Rectangle(1, 2, 10, 10), Rectangle(5, 6, 6, 6)},
      {Rectangle(15, 20, 30, 30), Rectangle(15, 20, 6, 6)},
      {Rectangle(0, 0, 40, 30), Rectangle(5, 6, 16, 20)},
   };
   // ClipScope leaves the overlap of its rectangle and the clip in force. For example, (1, 2, 10,
   // 10) spans 1..10 by 2..11, which meets 5..20 by 6..25 in 5..10 by 6..11, that is (5, 6, 6, 6).
   for (const Case& c : cases) {
      // The clip is reset each round so every case starts from the same clip.
      set_clip_rect(bmp, 5, 6, 20, 25);
      {
         ClipScope clip(bmp, c.scope);
         ExpectRectangle(ClipOf(bmp), c.expected.x, c.expected.y, c.expected.w, c.expected.h);
      }
      // Once the scope's block ends, the earlier clip is back.
      ExpectRectangle(ClipOf(bmp), 5, 6, 16, 20);
   }
   destroy_bitmap(bmp);
}

TEST(Rectangle, ClipScopeOutsideTheClipInForceLetsNothingBeDrawn) {
   StartHeadlessAllegro();
   BITMAP* bmp = create_bitmap_ex(32, 40, 30);
   ASSERT_NE(bmp, nullptr);
   const int ink = makecol32(255, 255, 255);
   struct Case {
      Rectangle in_force;
      Rectangle scope;
   };
   const Case cases[] = {
      {Rectangle(0, 0, 20, 30), Rectangle(25, 0, 10, 10)},
      // Past the bitmap's edge, where Allegro would keep its last column.
      {Rectangle(0, 0, 40, 30), Rectangle(50, 5, 10, 10)},
   };
   for (const Case& c : cases) {
      set_clip_rect(bmp, 0, 0, 39, 29);
      clear_to_color(bmp, 0);
      // The clip in force is set through Rectangle; the scope is then disjoint from it.
      c.in_force.SetClipRect(bmp);
      {
         ClipScope clip(bmp, c.scope);
         // The fill covers the whole bitmap, so any painted pixel means the empty overlap still
         // let drawing through.
         rectfill(bmp, 0, 0, 39, 29, ink);
      }
      set_clip_rect(bmp, 0, 0, 39, 29);
      int painted = 0;
      for (int y = 0; y < 30; ++y) {
         for (int x = 0; x < 40; ++x) {
            painted += getpixel(bmp, x, y) == ink;
         }
      }
      EXPECT_EQ(painted, 0) << c.scope;
   }
   destroy_bitmap(bmp);
}

TEST(Rectangle, DrawAndFillPaintInclusiveEdges) {
   StartHeadlessAllegro();
   BITMAP* bmp = create_bitmap_ex(32, 12, 12);
   ASSERT_NE(bmp, nullptr);
   int ink = makecol32(255, 0, 0);
   clear_to_color(bmp, 0);
   // The rectangle covers 2..5 by 3..7, so the outline has 2 * 4 + 2 * 5 - 4 shared corners = 14
   // pixels.
   Rectangle r(2, 3, 4, 5);
   r.Draw(bmp, ink);
   int painted = 0;
   for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 12; ++x) {
         bool border = r.Contains(x, y) && (x == r.x || x == r.brx || y == r.y || y == r.bry);
         EXPECT_EQ(getpixel(bmp, x, y) == ink, border) << x << "," << y;
         painted += getpixel(bmp, x, y) == ink;
      }
   }
   EXPECT_EQ(painted, 14);
   clear_to_color(bmp, 0);
   // Fill must paint exactly the points that Contains accepts.
   r.Fill(bmp, ink);
   for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 12; ++x) {
         EXPECT_EQ(getpixel(bmp, x, y) == ink, r.Contains(x, y)) << x << "," << y;
      }
   }
   destroy_bitmap(bmp);
}

namespace {

// Every field, the edges given outright: at the limits they no longer follow
// x + w - 1, which the int arithmetic could not even hold.
void ExpectFields(const Rectangle& r, int x, int y, int w, int h, int brx, int bry) {
   EXPECT_EQ(r.x, x);
   EXPECT_EQ(r.y, y);
   EXPECT_EQ(r.w, w);
   EXPECT_EQ(r.h, h);
   EXPECT_EQ(r.brx, brx);
   EXPECT_EQ(r.bry, bry);
}

}  // namespace

// Places and sizes near the ends of the int range: edges, moves, centring
// and corners stop at INT_MAX or INT_MIN instead of wrapping to the far
// side of the plane.
TEST(Rectangle, EdgesMovesAndCornersSaturateAtTheIntLimits) {
   struct Case {
      const char* what;
      Rectangle r;
      int x, y, w, h, brx, bry;
   };
   auto moved = [](Rectangle r, int dx, int dy) {
      r.MoveBy(dx, dy);
      return r;
   };
   auto centred = [](Rectangle r, int cx, int cy) {
      r.SetCenterPos(cx, cy);
      return r;
   };
   auto corners = [](int x1, int y1, int x2, int y2) {
      Rectangle r;
      r.SetCorners(x1, y1, x2, y2);
      return r;
   };
   auto corner_moved = [](Rectangle r, int corner, int px, int py) {
      r.MoveCorner(corner, px, py);
      return r;
   };
   // The dimensions are set after the position is already at the limit, so the edges come from
   // SetDimensions.
   auto placed = [](int x, int y, int w, int h) {
      Rectangle r;
      r.SetPos(x, y);
      r.SetDimensions(w, h);
      return r;
   };
   // For "past the right edge", INT_MAX - 5 + 10 - 1 would pass INT_MAX by 4, so brx stops at
   // INT_MAX. For "set apart", bry = INT_MIN + INT_MAX - 1 = -2 needs no clamp. For "centred on
   // the limits", y = INT_MIN - 50 stops at INT_MIN, while x = INT_MAX - 100 fits.
   const Case cases[] = {
      {"past the right edge", Rectangle(INT_MAX - 5, 0, 10, 10), INT_MAX - 5, 0, 10, 10, INT_MAX, 9},
      {"past the bottom edge", Rectangle(0, INT_MAX, 4, INT_MAX), 0, INT_MAX, 4, INT_MAX, 3, INT_MAX},
      {"the widest at 0", Rectangle(0, 0, INT_MAX, INT_MAX), 0, 0, INT_MAX, INT_MAX, INT_MAX - 1, INT_MAX - 1},
      {"empty at INT_MIN", Rectangle(INT_MIN, INT_MIN, 0, 0), INT_MIN, INT_MIN, 0, 0, INT_MIN, INT_MIN},
      {"negative sizes", Rectangle(-5, -5, INT_MIN, INT_MIN), -5, -5, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
      {"set apart", placed(INT_MAX, INT_MIN, INT_MAX, INT_MAX), INT_MAX, INT_MIN, INT_MAX, INT_MAX, INT_MAX, -2},
      {"moved right", moved(Rectangle(10, 10, 5, 5), INT_MAX, INT_MIN), INT_MAX, INT_MIN + 10, 5, 5, INT_MAX,
       INT_MIN + 14},
      {"moved left", moved(Rectangle(-10, -10, 5, 5), INT_MIN, INT_MAX), INT_MIN, INT_MAX - 10, 5, 5, INT_MIN + 4,
       INT_MAX - 6},
      {"centred on the limits", centred(Rectangle(0, 0, 200, 100), INT_MAX, INT_MIN), INT_MAX - 100, INT_MIN, 200,
       100, INT_MAX, INT_MIN + 99},
      {"centred on INT_MIN", centred(Rectangle(0, 0, 200, 100), INT_MIN, INT_MIN), INT_MIN, INT_MIN, 200, 100,
       INT_MIN + 199, INT_MIN + 99},
      {"corners of the whole plane", corners(INT_MIN, INT_MAX, INT_MAX, INT_MIN), INT_MIN, INT_MIN, INT_MAX,
       INT_MAX, INT_MAX, INT_MAX},
      {"corner dragged to the limit", corner_moved(Rectangle(-10, -10, 5, 5), 2, INT_MAX, INT_MAX), -10, -10,
       INT_MAX, INT_MAX, INT_MAX, INT_MAX},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ExpectFields(c.r, c.x, c.y, c.w, c.h, c.brx, c.bry);
   }
}

TEST(Rectangle, ContainsAtTheIntLimits) {
   struct Case {
      Rectangle r;
      int px, py;
      bool inside;
   };
   // In the empty cases brx or bry has stopped at INT_MIN, equal to the corner. The expected false
   // shows that Contains counts a zero or negative size as empty, and does not compare against the
   // edges alone.
   const Case cases[] = {
      {Rectangle(INT_MAX - 5, 0, 10, 10), INT_MAX, 9, true},
      {Rectangle(INT_MAX - 5, 0, 10, 10), INT_MAX - 6, 0, false},
      {Rectangle(INT_MIN, INT_MIN, 3, 3), INT_MIN, INT_MIN, true},
      // Empty: the saturated edge lies on the corner, which is still outside.
      {Rectangle(INT_MIN, INT_MIN, 0, 3), INT_MIN, INT_MIN, false},
      {Rectangle(INT_MIN, INT_MIN, 3, 0), INT_MIN, INT_MIN, false},
      {Rectangle(INT_MIN, INT_MIN, -1, -1), INT_MIN, INT_MIN, false},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(c.r.Contains(c.px, c.py), c.inside) << c.r << " at " << c.px << "," << c.py;
   }
}

// The gradients run over the rectangle's lines; those that would lie past
// INT_MAX exist on no bitmap. (Each case has few lines: a gradient draws
// every one of them, on the bitmap or not.)
TEST(Rectangle, GradientsAtTheIntLimitsDrawOnlyWhatLiesOnTheBitmap) {
   StartHeadlessAllegro();
   BITMAP* bmp = create_bitmap_ex(32, 20, 20);
   ASSERT_NE(bmp, nullptr);
   const int c1 = makecol32(255, 0, 0);
   const int c2 = makecol32(0, 0, 255);
   using Free = void (*)(BITMAP*, int, int, int, int, int, int);
   struct Case {
      const char* name;
      Free gradient;
      int x, y, w, h;
      int painted;  // pixels of the 20 x 20 bitmap
   };
   // In the wide cases, columns 5..19 of the 20 give 15, by rows 0..9 give 10, so 150 pixels. The
   // other cases start past the bitmap or before it.
   const Case cases[] = {
      {"top-bottom, wide", DrawGradientTopBottom, 5, 0, INT_MAX, 10, 15 * 10},
      {"top-bottom, low", DrawGradientTopBottom, 0, INT_MAX, 10, 10, 0},
      {"top-bottom, right", DrawGradientTopBottom, INT_MAX - 5, 0, 10, 10, 0},
      {"bottom-top, wide", DrawGradientBottomTop, 5, 0, INT_MAX, 10, 15 * 10},
      {"bottom-top, low", DrawGradientBottomTop, 0, INT_MAX - 1, 10, 10, 0},
      {"left-right, high", DrawGradientLeftRight, 0, 5, 10, INT_MAX, 10 * 15},
      {"left-right, right", DrawGradientLeftRight, INT_MAX, 0, 10, 10, 0},
      {"right-left, right", DrawGradientRightLeft, INT_MAX - 1, 0, 10, 10, 0},
      {"out-in, corner", DrawGradientOutIn, INT_MAX - 1, INT_MAX - 1, 10, 10, 0},
      {"in-out, right", DrawGradientInOut, INT_MAX - 3, 0, 10, 10, 0},
      {"out-in, left", DrawGradientOutIn, INT_MIN, INT_MIN, 10, 10, 0},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " " << Rectangle(c.x, c.y, c.w, c.h));
      clear_to_color(bmp, 0);
      c.gradient(bmp, c.x, c.y, c.w, c.h, c1, c2);
      int painted = 0;
      for (int y = 0; y < bmp->h; ++y) {
         for (int x = 0; x < bmp->w; ++x) {
            // The bitmap was cleared to 0, so any nonzero pixel counts as painted.
            painted += getpixel(bmp, x, y) != 0;
         }
      }
      EXPECT_EQ(painted, c.painted);
   }
   destroy_bitmap(bmp);
}
