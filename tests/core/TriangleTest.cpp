/*
 * Tests Triangle's point test, its valid and distinct flags, and how drawing, moving, bounds and
 * Clone follow from them, using a right triangle with legs of 10 and triangles with flat or
 * repeated corners.
 */
#include <gtest/gtest.h>

#include <allegro.h>

#include "core/Rectangle.h"
#include "core/Triangle.h"
#include "support/HeadlessAllegro.h"

TEST(Triangle, ContainsCornersEdgesAndInsideInEitherWinding) {
   struct Case {
      int px, py;
      bool inside;
   };
   // Points on the edge x + y = 10, such as (5,5) and (0,10), count as inside; (6,6), just past
   // that edge, does not.
   const Case cases[] = {{0, 0, true},  {5, 0, true},  {5, 5, true},  {2, 2, true}, {0, 10, true},
                         {6, 6, false}, {-1, 0, false}, {0, 11, false}, {11, 0, false}};
   Triangle forward(0, 0, 10, 0, 0, 10);
   Triangle backward(0, 10, 10, 0, 0, 0);
   ASSERT_TRUE(forward.valid);
   ASSERT_TRUE(backward.valid);
   // The two corner orders turn opposite ways, yet both give the same answer for every point.
   EXPECT_NE(forward.positive_turn, backward.positive_turn);
   for (const Case& c : cases) {
      EXPECT_EQ(forward.Contains(c.px, c.py), c.inside) << c.px << "," << c.py;
      EXPECT_EQ(backward.Contains(c.px, c.py), c.inside) << c.px << "," << c.py;
   }
}

TEST(Triangle, CollinearAndRepeatedCornersAreInvalid) {
   struct Case {
      int c[6];
      bool distinct;
   };
   // The last two are flat, yet their atan2 edge directions differ by pi
   // only up to rounding.
   const Case cases[] = {
      {{0, 0, 5, 0, 10, 0}, true},
      {{1, 1, 1, 1, 4, 7}, false},
      {{0, 0, 3, 7, 9, 21}, true},
      {{0, 0, 9, 21, 3, 7}, true},
      {{-7, 3, 992, 2334, 1493, 3503}, true},
      {{0, 0, 1, 3, -2, -6}, true},
      {{19, 28, 91, -28, -35, 70}, true},
      {{40, 17, 85, 26, -25, 4}, true},
   };
   // Every case is invalid. distinct is false only for the case with a repeated corner, and an
   // invalid triangle does not contain even its own first corner.
   for (const Case& c : cases) {
      Triangle t(c.c[0], c.c[1], c.c[2], c.c[3], c.c[4], c.c[5]);
      EXPECT_FALSE(t.valid) << c.c[2] << "," << c.c[3];
      EXPECT_EQ(t.distinct, c.distinct);
      EXPECT_FALSE(t.Contains(c.c[0], c.c[1]));
   }
}

TEST(Triangle, InvalidTriangleDrawsLinesButFillsNothing) {
   StartHeadlessAllegro();
   BITMAP* bmp = create_bitmap_ex(32, 12, 4);
   ASSERT_NE(bmp, nullptr);
   int ink = makecol32(255, 255, 255);
   clear_to_color(bmp, 0);
   Triangle flat(0, 0, 5, 0, 10, 0);
   flat.Fill(bmp, ink);
   EXPECT_EQ(getpixel(bmp, 5, 0), 0);
   // Draw still traces the edges of the flat triangle, out to its end corner (10,0), while Fill
   // left (5,0) untouched.
   flat.Draw(bmp, ink);
   EXPECT_EQ(getpixel(bmp, 5, 0), ink);
   EXPECT_EQ(getpixel(bmp, 10, 0), ink);
   destroy_bitmap(bmp);
}

TEST(Triangle, MoveKeepsShapeAndBoundsFollow) {
   Triangle t(0, 0, 10, 0, 0, 10);
   t.MoveBy(5, -2);
   EXPECT_TRUE(t.Contains(5, -2));
   EXPECT_TRUE(t.Contains(10, 3));
   EXPECT_FALSE(t.Contains(11, 4));
   std::vector<Rectangle*> list = t.BoundingRectangles();
   ASSERT_EQ(list.size(), 1u);
   EXPECT_EQ(list[0]->x, 5);
   EXPECT_EQ(list[0]->y, -2);
   // The corners moved to (5,-2), (15,-2) and (5,8) span 11 pixels each way, both ends included.
   EXPECT_EQ(list[0]->w, 11);
   EXPECT_EQ(list[0]->h, 11);
   FreeRectangles(list);
   t.SetCorners(1, 1, 1, 1, 2, 2);
   EXPECT_FALSE(t.valid);
   // The clone keeps the invalid state, so it contains nothing either.
   AreaBase* clone = t.Clone();
   EXPECT_FALSE(clone->Contains(1, 1));
   delete clone;
}
