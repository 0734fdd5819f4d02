/*
 * Gives the tests one small picture at every colour depth and a pixel-by-pixel check that a target
 * shows it converted to its own depth. CreateDepthPicture builds the picture, ColorAtDepth
 * predicts what each of its pixels becomes on the target, and ShowsDepthPicture walks the whole
 * target against that prediction or the background. ForEveryPairOfDepths joins them, running a
 * check for all 25 pairs of depths while a DefaultPalette is held.
 */
#include "support/DepthColors.h"

#include <memory>
#include <string>

#include "support/MaskedPicture.h"

const std::vector<int>& ColorDepths() {
   static const std::vector<int> depths = {8, 15, 16, 24, 32};
   return depths;
}

int ColorAtDepth(int from_depth, int to_depth, int color) {
   // Only this pair keeps the pixel whole, alpha byte included; every other pair is rebuilt from
   // red, green and blue alone.
   if (from_depth == 32 && to_depth == 32) {
      return color;
   }
   return makecol_depth(to_depth, getr_depth(from_depth, color), getg_depth(from_depth, color),
                        getb_depth(from_depth, color));
}

BITMAP* CreateDepthPicture(int depth) {
   struct Rgb {
      int r, g, b;
   };
   static const Rgb colors[2][4] = {
      {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}},
      {{0, 0, 0}, {255, 255, 0}, {0, 255, 255}, {-1, -1, -1}},  // the last one see-through
   };
   BITMAP* picture = create_bitmap_ex(depth, 6, 4);
   if (!picture) {
      return nullptr;
   }
   // Filled with the mask colour first, so the border and the skipped last entry read as mask.
   clear_to_color(picture, bitmap_mask_color(picture));
   for (int row = 0; row < 2; ++row) {
      for (int column = 0; column < 4; ++column) {
         const Rgb& c = colors[row][column];
         if (c.r < 0) {
            continue;
         }
         // At 32 bits makeacol32 gives the colour alpha 255.
         const int packed = depth == 32 ? makeacol32(c.r, c.g, c.b, 255) : makecol_depth(depth, c.r, c.g, c.b);
         // Offset by one, inside a one-pixel border: white, colors[0][3], lands at (4, 1), and the
         // skipped colors[1][3] leaves (4, 2) at the mask colour.
         putpixel(picture, 1 + column, 1 + row, packed);
      }
   }
   return picture;
}

void ForEveryPairOfDepths(const std::function<void(BITMAP* picture, int to)>& check) {
   const DefaultPalette palette;
   for (int from : ColorDepths()) {
      // ASSERT_NE leaves only this function on a null picture; the unique_ptr frees each picture
      // once its inner loop is done.
      const std::unique_ptr<BITMAP, void (*)(BITMAP*)> picture(CreateDepthPicture(from), destroy_bitmap);
      ASSERT_NE(picture, nullptr);
      for (int to : ColorDepths()) {
         SCOPED_TRACE(std::to_string(from) + " bits on " + std::to_string(to) + " bits");
         check(picture.get(), to);
      }
   }
}

namespace {

// The pixel without the alpha byte of a 32-bit one.
int Visible(int depth, int pixel) {
   // _rgb_a_shift_32 places the alpha byte; clearing it lets pixels that differ only in alpha
   // compare equal.
   const unsigned alpha = 0xFFu << _rgb_a_shift_32;
   return depth == 32 ? static_cast<int>(static_cast<unsigned>(pixel) & ~alpha) : pixel;
}

}  // namespace

::testing::AssertionResult ShowsDepthPicture(BITMAP* target, BITMAP* picture, int x, int y, int scale,
                                             bool masked, int background) {
   const int from = bitmap_color_depth(picture);
   const int to = bitmap_color_depth(target);
   const int mask = bitmap_mask_color(picture);
   for (int ty = 0; ty < target->h; ++ty) {
      for (int tx = 0; tx < target->w; ++tx) {
         // Division truncates toward zero, so with x = 10 and scale 3 the target columns 10 to 12
         // all read picture column 0, and column 9 also gives 0, which is why on_picture tests tx
         // >= x apart from this.
         const int px = (tx - x) / scale;
         const int py = (ty - y) / scale;
         const bool on_picture = tx >= x && ty >= y && px < picture->w && py < picture->h;
         int expected = background;
         const char* what = "the background";
         if (on_picture) {
            const int source = getpixel(picture, px, py);
            // Unmasked, a mask pixel may show as anything, so it is not compared.
            if (source == mask && !masked) {
               continue;
            }
            if (source != mask) {
               expected = ColorAtDepth(from, to, source);
               what = "the picture's colour";
            } else {
               // Masked, a mask pixel must leave the background showing.
               what = "the background, under the picture's mask";
            }
         }
         const int shown = getpixel(target, tx, ty);
         if (Visible(to, shown) != Visible(to, expected)) {
            return ::testing::AssertionFailure()
                   << "pixel (" << tx << ", " << ty << ") is " << shown << ", not " << expected << " (" << what << ")";
         }
      }
   }
   return ::testing::AssertionSuccess();
}
