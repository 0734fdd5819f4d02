#include <gtest/gtest.h>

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
