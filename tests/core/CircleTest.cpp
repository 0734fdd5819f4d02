#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include <allegro.h>

#include "core/Circle.h"
#include "core/Rectangle.h"
#include "support/CountingBitmap.h"
#include "support/HeadlessAllegro.h"

TEST(Circle, ContainsCountsTheRim) {
   Circle c(0, 0, 5);
   EXPECT_TRUE(c.Contains(3, 4));
   EXPECT_TRUE(c.Contains(0, -5));
   EXPECT_TRUE(c.Contains(0, 0));
   EXPECT_FALSE(c.Contains(4, 4));
   EXPECT_FALSE(c.Contains(6, 0));
}

TEST(Circle, NegativeRadiusFromConstructorContainsNothingButSetRadiusClamps) {
   Circle c(0, 0, -1);
   EXPECT_EQ(c.radius, -1);
   EXPECT_FALSE(c.Contains(0, 0));
   c.SetRadius(-3);
   EXPECT_EQ(c.radius, 0);
   EXPECT_TRUE(c.Contains(0, 0));
   EXPECT_FALSE(c.Contains(1, 0));
}

TEST(Circle, MoveAndBoundingRectangle) {
   Circle c(10, 20, 3);
   c.MoveBy(-5, 5);
   EXPECT_EQ(c.x, 5);
   EXPECT_EQ(c.y, 25);
   std::vector<Rectangle*> list = c.BoundingRectangles();
   ASSERT_EQ(list.size(), 1u);
   EXPECT_EQ(list[0]->x, 2);
   EXPECT_EQ(list[0]->y, 22);
   EXPECT_EQ(list[0]->w, 7);
   EXPECT_EQ(list[0]->brx, 8);
   EXPECT_EQ(list[0]->bry, 28);
   FreeRectangles(list);
   AreaBase* clone = c.Clone();
   EXPECT_TRUE(clone->Contains(5, 28));
   EXPECT_FALSE(clone->Contains(5, 29));
   delete clone;
}

TEST(Circle, FillStaysWithinBoundingRectangle) {
   StartHeadlessAllegro();
   BITMAP* bmp = create_bitmap_ex(32, 21, 21);
   ASSERT_NE(bmp, nullptr);
   clear_to_color(bmp, 0);
   int ink = makecol32(0, 255, 0);
   Circle c(10, 10, 6);
   c.Fill(bmp, ink);
   for (int y = 0; y < 21; ++y) {
      for (int x = 0; x < 21; ++x) {
         if (getpixel(bmp, x, y) == ink) {
            EXPECT_TRUE(x >= 4 && x <= 16 && y >= 4 && y <= 16) << x << "," << y;
         }
      }
   }
   EXPECT_EQ(getpixel(bmp, 10, 10), ink);
   EXPECT_EQ(getpixel(bmp, 16, 10), ink);
   destroy_bitmap(bmp);
}

namespace {

struct LimitCircle {
   const char* name;
   int x, y, radius;
   int left, top, right, bottom;  // the bounding rectangle's edges
};

}  // namespace

// Centres and radii anywhere in the int range: the distance to a point at
// the other limit, the bounding rectangle's corners and sizes are worked out
// without overflow, and the rectangle holds every pixel the circle holds.
TEST(Circle, AtTheIntLimitsContainsAndBoundsWithoutOverflow) {
   const int M = INT_MAX, m = INT_MIN;
   const std::vector<LimitCircle> cases = {
      {"near INT_MAX", M - 2, M - 2, 5, M - 7, M - 7, M, M},
      {"at INT_MAX", M, M, 5, M - 5, M - 5, M, M},
      {"at INT_MIN", m, m, 5, m, m, m + 5, m + 5},
      {"radius INT_MAX at 0", 0, 0, M, -M, -M, M, M},
      {"radius INT_MAX off centre", -10, 20, M, m, -M + 20, M - 10, M},
      {"radius 2^30", 7, -7, 1 << 30, 7 - (1 << 30), -7 - (1 << 30), 7 + (1 << 30), -7 + (1 << 30)},
   };
   for (const LimitCircle& c : cases) {
      SCOPED_TRACE(c.name);
      const Circle circle(c.x, c.y, c.radius);
      std::vector<Rectangle*> list = circle.BoundingRectangles();
      ASSERT_EQ(list.size(), 1u);
      const Rectangle box = *list[0];
      FreeRectangles(list);
      EXPECT_EQ(box.x, c.left);
      EXPECT_EQ(box.y, c.top);
      EXPECT_EQ(box.brx, c.right);
      EXPECT_EQ(box.bry, c.bottom);
      EXPECT_GT(box.w, 0);
      EXPECT_GT(box.h, 0);
      EXPECT_TRUE(circle.Contains(c.x, c.y));
      // The far corners of the int plane, and the circle's own edge points
      // where they lie inside it.
      const long long r = c.radius;
      const long long probes[][2] = {{m, m}, {m, M}, {M, m}, {M, M}, {c.x - r, c.y}, {c.x + r, c.y},
                                     {c.x, c.y - r}, {c.x, c.y + r}, {c.x - r - 1, c.y}, {c.x + r + 1, c.y}};
      for (const auto& p : probes) {
         if (p[0] < m || p[0] > M || p[1] < m || p[1] > M) continue;
         const int px = static_cast<int>(p[0]), py = static_cast<int>(p[1]);
         const double dx = static_cast<double>(px) - c.x, dy = static_cast<double>(py) - c.y;
         // The distance rounded to float, as the circle test measures it.
         const float d = static_cast<float>(std::sqrt(dx * dx + dy * dy));
         EXPECT_EQ(circle.Contains(px, py), static_cast<double>(r) >= d) << px << "," << py;
         // Every pixel within the radius lies in the rectangle (squares
         // of 32-bit distances are exact in a long double).
         const long double ldx = dx, ldy = dy, lr = static_cast<long double>(r);
         if (ldx * ldx + ldy * ldy <= lr * lr) {
            EXPECT_TRUE(box.Contains(px, py)) << px << "," << py;
         }
      }
   }
}

TEST(Circle, NegativeRadiusAtTheIntLimitsBoundsNothing) {
   const int cases[][3] = {{INT_MAX, 0, INT_MIN}, {INT_MIN, INT_MAX, -1}, {0, 0, INT_MIN}, {5, 5, -3}};
   for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c[0] << "," << c[1] << " radius " << c[2]);
      const Circle circle(c[0], c[1], c[2]);
      EXPECT_FALSE(circle.Contains(c[0], c[1]));
      std::vector<Rectangle*> list = circle.BoundingRectangles();
      ASSERT_EQ(list.size(), 1u);
      EXPECT_LE(list[0]->w, 0);
      EXPECT_LE(list[0]->h, 0);
      FreeRectangles(list);
   }
}

// Moves stop at the int limits, as a rectangle's do.
TEST(Circle, MovesStopAtTheIntLimits) {
   struct Move {
      int x, y, dx, dy, to_x, to_y;
   };
   const Move moves[] = {
      {INT_MAX - 1, INT_MIN + 1, 10, -10, INT_MAX, INT_MIN},
      {-5, 5, INT_MIN, INT_MAX, INT_MIN, INT_MAX},
      {INT_MIN, INT_MAX, INT_MAX, INT_MIN, -1, -1},
      {3, 4, -1, 1, 2, 5},
   };
   for (const Move& move : moves) {
      Circle c(move.x, move.y, 2);
      c.MoveBy(move.dx, move.dy);
      EXPECT_EQ(c.x, move.to_x) << move.x << " by " << move.dx;
      EXPECT_EQ(c.y, move.to_y) << move.y << " by " << move.dy;
      EXPECT_EQ(c.radius, 2);
   }
}

namespace {

struct CircleDraw {
   const char* name;
   void (Circle::*mine)(BITMAP*, int) const;
   void (*allegro)(BITMAP*, int, int, int, int);
};

void AllegroCircle(BITMAP* bmp, int x, int y, int radius, int color) {
   circle(bmp, x, y, radius, color);
}

void AllegroCircleFill(BITMAP* bmp, int x, int y, int radius, int color) {
   circlefill(bmp, x, y, radius, color);
}

const CircleDraw kDraws[] = {
   {"Draw", &Circle::Draw, AllegroCircle},
   {"Fill", &Circle::Fill, AllegroCircleFill},
};

}  // namespace

// Outline and fill are the pixels Allegro draws, for circles within the
// clip's size and past it, around centres inside and outside, up to radii
// whose circle only crosses the bitmap.
TEST(Circle, DrawAndFillAreAllegrosCircles) {
   StartHeadlessAllegro();
   struct Case {
      int x, y, radius;
   };
   const int d = 707109;  // 1000003 / sqrt(2)
   const Case cases[] = {{15, 12, 0},  {15, 12, 3},   {2, 20, 9},     {15, 12, 40},  {-20, 12, 41},
                         {15, 50, 42}, {70, -30, 100}, {15 - 999, 12, 1000}, {15 - d, 12 - d, 1000003}};
   BITMAP* mine = create_bitmap_ex(32, 30, 25);
   BITMAP* allegro = create_bitmap_ex(32, 30, 25);
   ASSERT_NE(mine, nullptr);
   ASSERT_NE(allegro, nullptr);
   const int ink = makecol32(0, 255, 0);
   for (const CircleDraw& draw : kDraws) {
      for (const Case& c : cases) {
         SCOPED_TRACE(testing::Message() << draw.name << ", radius " << c.radius << " around " << c.x << "," << c.y);
         clear_to_color(mine, 0);
         clear_to_color(allegro, 0);
         // A clip 24 x 17 inside the bitmap.
         set_clip_rect(mine, 3, 4, 26, 20);
         set_clip_rect(allegro, 3, 4, 26, 20);
         (Circle(c.x, c.y, c.radius).*draw.mine)(mine, ink);
         draw.allegro(allegro, c.x, c.y, c.radius, ink);
         int wrong = 0;
         for (int y = 0; y < 25; ++y) {
            for (int x = 0; x < 30; ++x) wrong += getpixel(mine, x, y) != getpixel(allegro, x, y);
         }
         EXPECT_EQ(wrong, 0);
      }
   }
   destroy_bitmap(mine);
   destroy_bitmap(allegro);
}

// A circle of a radius in the hundreds of millions, or up to INT_MAX, draws
// the arc that crosses the clip, and works out only that: the work is
// counted, not timed (Allegro's own routines would trace the whole circle,
// seconds of it, or for INT_MAX draw nothing at all). The outline's pixels
// lie on the radius and include its point level with the centre; the fill
// covers what lies well inside and nothing well outside.
TEST(Circle, LargeCirclesDrawOnlyWhatTouchesTheClip) {
   StartHeadlessAllegro();
   const int M = INT_MAX;
   const int radii[] = {1 << 29, 1 << 30, M - 1, M};
   const int left = 2, top = 3, right = 17, bottom = 12;
   const long long clip_w = right - left + 1, clip_h = bottom - top + 1;
   for (const CircleDraw& draw : kDraws) {
      const bool fill = draw.mine == &Circle::Fill;
      for (int radius : radii) {
         const long long r = radius;
         const long long d = std::llround(r / std::sqrt(2.0));
         // The circle's right-most point, its bottom and its diagonal on the clip.
         const long long centres[][2] = {{12 - r, 8}, {10, 10 - r}, {10 - d, 8 - d}};
         for (const auto& centre : centres) {
            SCOPED_TRACE(testing::Message() << draw.name << ", radius " << radius << " around " << centre[0] << ","
                                            << centre[1]);
            const Circle shape(static_cast<int>(centre[0]), static_cast<int>(centre[1]), radius);
            CountingBitmap canvas(32, 20, 16, 4000);
            BITMAP* target = canvas.get();
            set_clip_rect(target, left, top, right, bottom);
            const int ink = makecol32(0, 255, 0);
            ASSERT_NO_THROW((shape.*draw.mine)(target, ink));
            EXPECT_LE(canvas.putpixels, clip_w * clip_h);
            EXPECT_LE(canvas.hlines + canvas.hfills, clip_h);
            canvas.budget = 1000000;
            int wrong = 0, painted = 0;
            for (int py = 0; py < 16; ++py) {
               for (int px = 0; px < 20; ++px) {
                  const bool on = getpixel(target, px, py) == ink;
                  painted += on;
                  const long double dx = px - centre[0], dy = py - centre[1];
                  const long double dist = std::sqrt(dx * dx + dy * dy);
                  const bool in_clip = px >= left && px <= right && py >= top && py <= bottom;
                  if (!in_clip || dist >= r + 1 || (!fill && dist <= r - 1)) {
                     wrong += on;
                  } else if (fill && dist <= r - 1) {
                     wrong += !on;
                  }
               }
            }
            EXPECT_EQ(wrong, 0);
            EXPECT_GT(painted, 0);
            if (centre[1] == 8) {
               EXPECT_EQ(getpixel(target, 12, 8), ink) << "the point level with the centre";
            }
         }
      }
   }
}

// A negative radius has no circle: it contains nothing and draws nothing,
// where Allegro would draw a cross or a line.
TEST(Circle, NegativeRadiusDrawsNothing) {
   StartHeadlessAllegro();
   BITMAP* bmp = create_bitmap_ex(32, 21, 21);
   ASSERT_NE(bmp, nullptr);
   const int ink = makecol32(0, 255, 0);
   for (const CircleDraw& draw : kDraws) {
      for (int radius : {-1, -5, -20, INT_MIN}) {
         clear_to_color(bmp, 0);
         (Circle(10, 10, radius).*draw.mine)(bmp, ink);
         int painted = 0;
         for (int y = 0; y < 21; ++y) {
            for (int x = 0; x < 21; ++x) painted += getpixel(bmp, x, y) == ink;
         }
         EXPECT_EQ(painted, 0) << draw.name << ", radius " << radius;
      }
   }
   destroy_bitmap(bmp);
}

namespace {

// Watches the drawing calls made on one memory bitmap (putpixel, hline,
// hfill, vline, which Allegro's circles and the clipped walk go through)
// and counts those that reach past its edges. With clipping off a memory
// bitmap's routines write wherever they are told: a pixel at x == w lands
// in the next row, one at y == h past the bitmap's line table. Only the
// part of a call inside the bitmap is handed on, so a fault shows as a
// count and never as damaged memory.
class EdgeWatch {
public:
   explicit EdgeWatch(BITMAP* watched) : bmp(watched), original(watched->vtable), table(*watched->vtable) {
      active = this;
      table.putpixel = Putpixel;
      table.hline = Hline;
      table.hfill = Hfill;
      table.vline = Vline;
      bmp->vtable = &table;
   }
   ~EdgeWatch() {
      bmp->vtable = original;
      active = nullptr;
   }
   EdgeWatch(const EdgeWatch&) = delete;
   EdgeWatch& operator=(const EdgeWatch&) = delete;

   int outside = 0;  // calls that reached past an edge

private:
   static EdgeWatch* active;
   BITMAP* bmp;
   GFX_VTABLE* original;
   GFX_VTABLE table;

   // Cuts [from, to] to [0, size - 1]; false when nothing is left. Counts a
   // span that reached past either end.
   static bool Cut(int& from, int& to, int size) {
      if (from > to) {
         std::swap(from, to);
      }
      if (from < 0 || to >= size) {
         ++active->outside;
      }
      from = std::max(from, 0);
      to = std::min(to, size - 1);
      return from <= to;
   }
   static bool Row(int y) {
      if (y < 0 || y >= active->bmp->h) {
         ++active->outside;
         return false;
      }
      return true;
   }
   static void Putpixel(BITMAP* b, int x, int y, int color) {
      int to = x;
      if (Row(y) && Cut(x, to, b->w)) {
         active->original->putpixel(b, x, y, color);
      }
   }
   static void Hline(BITMAP* b, int x1, int y, int x2, int color) {
      if (Row(y) && Cut(x1, x2, b->w)) {
         active->original->hline(b, x1, y, x2, color);
      }
   }
   static void Hfill(BITMAP* b, int x1, int y, int x2, int color) {
      if (Row(y) && Cut(x1, x2, b->w)) {
         active->original->hfill(b, x1, y, x2, color);
      }
   }
   static void Vline(BITMAP* b, int x, int y1, int y2, int color) {
      int to = x;
      if (Cut(x, to, b->w) && Cut(y1, y2, b->h)) {
         active->original->vline(b, x, y1, y2, color);
      }
   }
};

EdgeWatch* EdgeWatch::active = nullptr;

}  // namespace

// With clipping off Allegro writes wherever its circle goes; a circle that
// leaves the bitmap draws what it draws with the clip on the whole bitmap,
// and nothing outside it. The edge cases are circles whose outermost pixel
// would be the first one past the bitmap: column w or row h (and -1), where
// a test of x + radius against w that is off by one hands Allegro a circle
// it draws one pixel past the bitmap.
TEST(Circle, WithClippingOffDrawsOnlyOnTheBitmap) {
   StartHeadlessAllegro();
   struct Case {
      int x, y, radius;
   };
   const Case cases[] = {
      {10, 8, 11}, {-5, 8, 20}, {2, 2, 5}, {10, 8, 7}, {12 - (1 << 30), 8, 1 << 30}, {5, 5, 0},
      // The outermost pixel on the last column and row inside: Allegro's own.
      {12, 8, 7}, {7, 8, 7}, {7, 7, 7}, {19, 15, 0}, {0, 0, 0},
      // One past: column 20 (x + radius == w), row 16 (y + radius == h),
      // column or row -1, a corner, and a single pixel on each.
      {13, 8, 7}, {10, 9, 7}, {6, 8, 7}, {10, 6, 7}, {13, 9, 7}, {6, 6, 7},
      {20, 8, 0}, {10, 16, 0}, {-1, 8, 0}, {10, -1, 0}, {20, 5, 1}, {5, 16, 1},
   };
   BITMAP* unclipped = create_bitmap_ex(32, 20, 16);
   BITMAP* clipped = create_bitmap_ex(32, 20, 16);
   ASSERT_NE(unclipped, nullptr);
   ASSERT_NE(clipped, nullptr);
   const int ink = makecol32(0, 255, 0);
   for (const CircleDraw& draw : kDraws) {
      for (const Case& c : cases) {
         SCOPED_TRACE(testing::Message() << draw.name << ", radius " << c.radius << " around " << c.x << "," << c.y);
         clear_to_color(unclipped, 0);
         clear_to_color(clipped, 0);
         set_clip_state(unclipped, FALSE);
         {
            EdgeWatch watch(unclipped);
            (Circle(c.x, c.y, c.radius).*draw.mine)(unclipped, ink);
            EXPECT_EQ(watch.outside, 0) << "calls that reached past the bitmap";
         }
         set_clip_state(unclipped, TRUE);
         (Circle(c.x, c.y, c.radius).*draw.mine)(clipped, ink);
         int wrong = 0, painted = 0;
         for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 20; ++x) {
               wrong += getpixel(unclipped, x, y) != getpixel(clipped, x, y);
               painted += getpixel(clipped, x, y) == ink;
            }
         }
         EXPECT_EQ(wrong, 0);
         const bool on_bitmap = c.x >= -c.radius && c.x < 20 + c.radius && c.y >= -c.radius && c.y < 16 + c.radius;
         EXPECT_EQ(painted > 0, on_bitmap);
      }
   }
   destroy_bitmap(unclipped);
   destroy_bitmap(clipped);
}
