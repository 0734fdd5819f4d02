#include "support/BlockFont.h"

OwnedFont SolidBlockFont(int w, int h) {
   const int glyphs = '~' - ' ' + 1;
   std::unique_ptr<BITMAP, decltype(&destroy_bitmap)> grid(create_bitmap_ex(8, 1 + glyphs * (w + 1), h + 2),
                                                           &destroy_bitmap);
   if (!grid) {
      return OwnedFont(nullptr, &destroy_font);
   }
   // 255 frames the cells; a cell of one other colour is a mono glyph.
   clear_to_color(grid.get(), 255);
   for (int i = 0; i < glyphs; ++i) {
      const int x = 1 + i * (w + 1);
      rectfill(grid.get(), x, 1, x + w - 1, h, 1);
   }
   return OwnedFont(grab_font_from_bitmap(grid.get()), &destroy_font);
}
