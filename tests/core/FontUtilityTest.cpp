/*
 * Checks that ChosenFont prefers its first font, then its second, then Allegro's global font, and
 * that TextRowHeight adds two pixels per unit of its second argument and never returns less than
 * one.
 */
#include <gtest/gtest.h>

#include "core/FontUtility.h"
#include "support/HeadlessAllegro.h"

TEST(FontUtility, NullMeansTheWidgetsFontOrElseAllegros) {
   StartHeadlessAllegro();
   FONT other = *font;
   EXPECT_EQ(ChosenFont(&other), &other);
   EXPECT_EQ(ChosenFont(&other, font), &other);
   EXPECT_EQ(ChosenFont(nullptr), font);
   EXPECT_EQ(ChosenFont(nullptr, nullptr), font);
   EXPECT_EQ(ChosenFont(nullptr, &other), &other);
}

TEST(FontUtility, RowHeightIsAtLeastOnePixel) {
   StartHeadlessAllegro();
   FONT flat = *font;
   flat.height = 0;
   // With 0 the row is the font's own height of 8; 2 adds four pixels, giving 12.
   EXPECT_EQ(TextRowHeight(font, 0), 8);
   EXPECT_EQ(TextRowHeight(font, 2), 12);
   // A zero-height font rises to 1, yet 3 gives 6, not 7.
   EXPECT_EQ(TextRowHeight(&flat, 0), 1);
   EXPECT_EQ(TextRowHeight(&flat, 3), 6);
}
