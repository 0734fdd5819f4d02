/*
 * Reads a saved picture into a flat row-major list of RGBA pixels. PNG files go through the PNG
 * helper and every other file through Allegro's load_bitmap. Load fills width, height, depth and
 * the pixels, or sets error and returns false. At then looks pixels up by position.
 */
#include "support/SavedPicture.h"

#include <strings.h>

#include <allegro.h>

#include "support/PlotPng.h"

bool SavedPicture::Load(const std::string& path) {
   // Cleared first so that pixels from an earlier load do not carry into this one.
   pixels.clear();
   if (strcasecmp(get_extension(path.c_str()), "png") == 0) {
      PngPicture png;
      if (!png.Load(path)) {
         error = png.error;
         return false;
      }
      width = png.width;
      height = png.height;
      depth = 0;
      for (int y = 0; y < height; ++y) {
         for (int x = 0; x < width; ++x) {
            const Rgb c = png.At(x, y);
            pixels.push_back({c.r, c.g, c.b, png.AlphaAt(x, y)});
         }
      }
      return true;
   }
   const int conversion = get_color_conversion();
   // Conversion is off so the bitmap keeps the file's own depth; the caller's setting is restored
   // straight after loading.
   set_color_conversion(COLORCONV_NONE);
   PALETTE palette;
   BITMAP* loaded = load_bitmap(path.c_str(), palette);
   set_color_conversion(conversion);
   if (loaded == nullptr) {
      error = "Allegro cannot read the file";
      return false;
   }
   width = loaded->w;
   height = loaded->h;
   depth = bitmap_color_depth(loaded);
   // An 8-bit file's indices in its own palette, not the selected one.
   if (depth == 8) {
      select_palette(palette);
   }
   for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
         const int c = getpixel(loaded, x, y);
         pixels.push_back({getr_depth(depth, c), getg_depth(depth, c), getb_depth(depth, c),
                           depth == 32 ? geta32(c) : 255});
      }
   }
   if (depth == 8) {
      unselect_palette();
   }
   destroy_bitmap(loaded);
   return true;
}

SavedPicture::Pixel SavedPicture::At(int x, int y) const {
   if (x < 0 || y < 0 || x >= width || y >= height) {
      return {-1, -1, -1, -1};
   }
   // Row-major indexing: at width 4, the pixel (1, 2) is entry 2*4+1 = 9.
   return pixels[static_cast<std::size_t>(y) * width + x];
}
