/*
 * Checks a rectangle's position and size, and that its inclusive corner fields agree with them.
 */
#include "support/RectangleChecks.h"

#include <gtest/gtest.h>

void ExpectRectangle(const Rectangle& r, int x, int y, int w, int h) {
   EXPECT_EQ(r.x, x);
   EXPECT_EQ(r.y, y);
   EXPECT_EQ(r.w, w);
   EXPECT_EQ(r.h, h);
   EXPECT_EQ(r.brx, x + w - 1);
   EXPECT_EQ(r.bry, y + h - 1);
}
