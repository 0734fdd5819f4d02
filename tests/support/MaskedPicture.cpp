/*
 * Draws a small pattern on the mask colour and checks it again after the bitmap's colour depth may
 * have changed.
 */
#include "support/MaskedPicture.h"

#include <gtest/gtest.h>

void DrawMaskedPicture(BITMAP* bmp) {
   // Colours are packed at the bitmap's own depth, not the current default depth.
   const int depth = bitmap_color_depth(bmp);
   clear_to_color(bmp, bitmap_mask_color(bmp));
   rectfill(bmp, 1, 1, 2, 2, makecol_depth(depth, 0, 0, 0));
   putpixel(bmp, 3, 3, makecol_depth(depth, 255, 0, 0));
}

void ExpectMaskedPicture(BITMAP* bmp) {
   const int depth = bitmap_color_depth(bmp);
   EXPECT_EQ(getpixel(bmp, 0, 0), bitmap_mask_color(bmp));
   EXPECT_EQ(getpixel(bmp, 4, 1), bitmap_mask_color(bmp));
   const int black = getpixel(bmp, 1, 1);
   EXPECT_NE(black, bitmap_mask_color(bmp));
   // The loose bounds (sum under 30, red over 200) accept colours rounded when a depth has fewer
   // bits per channel.
   EXPECT_LT(getr_depth(depth, black) + getg_depth(depth, black) + getb_depth(depth, black), 30);
   const int red = getpixel(bmp, 3, 3);
   EXPECT_GT(getr_depth(depth, red), 200);
   EXPECT_LT(getg_depth(depth, red) + getb_depth(depth, red), 30);
}
