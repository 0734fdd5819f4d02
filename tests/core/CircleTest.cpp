#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include <allegro.h>

#include "core/Circle.h"
#include "core/Rectangle.h"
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
