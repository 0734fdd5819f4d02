/*
 * Lists colour-depth changes for container tests, applies one to a WidgetHandler, and checks that
 * a drawing leaves only white text on blue. ApplyDepthChange sets Allegro's global depth before
 * the handler changes, so bitmaps made afterwards use it.
 */
#include "support/ContainerDepthChange.h"

#include <gtest/gtest.h>

const std::vector<ContainerDepthChange>& ContainerDepthChanges() {
   // Each depth is tried with a whole-format change, and 16 and 8 also with only the depth
   // changed.
   static const std::vector<ContainerDepthChange> changes = {{16, true}, {15, true}, {24, true},
                                                              {8, true},  {16, false}, {8, false}};
   return changes;
}

std::string Describe(const ContainerDepthChange& change) {
   // For example, {16, false} reads "16 bits".
   return std::to_string(change.depth) + (change.whole_format ? " bits, whole format" : " bits");
}

void ApplyDepthChange(WidgetHandler& gui, const ContainerDepthChange& change) {
   set_color_depth(change.depth);
   if (change.whole_format) {
      EXPECT_TRUE(gui.ChangeBitmapFormat(change.depth, MEMORY, SOLID));
   } else {
      EXPECT_TRUE(gui.SetColorDepth(change.depth));
   }
}

void ExpectWhiteTextAlone(int depth, const std::function<void(BITMAP* target)>& draw) {
   const int white = makecol_depth(depth, 255, 255, 255);
   const int blue = makecol_depth(depth, 0, 0, 255);
   BITMAP* target = create_bitmap_ex(depth, 120, 80);
   ASSERT_NE(target, nullptr);
   clear_to_color(target, blue);
   draw(target);
   int text = 0;
   int other = 0;
   for (int y = 0; y < target->h; ++y) {
      for (int x = 0; x < target->w; ++x) {
         const int c = getpixel(target, x, y);
         text += c == white;
         // Any pixel that is neither white nor the blue background counts as stray drawing.
         other += c != white && c != blue;
      }
   }
   // The bitmap is freed before the expectations, so a failing one does not leave it allocated.
   destroy_bitmap(target);
   EXPECT_GT(text, 10);
   EXPECT_EQ(other, 0) << "something besides the text was drawn";
}
