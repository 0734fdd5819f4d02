#include "core/ColorDepth.h"

const DepthFunctionTable depth_function_table = {
   {makecol32, makecol24, makecol16, makecol15, makecol8},
   {geta32, nullptr, nullptr, nullptr, nullptr},
   // An 8-bit pixel is a palette index, read through the current palette.
   // Not Allegro's general getr and its siblings: they decode by the current
   // colour depth, not the bitmap's, and with the library at 32 bits they
   // took index 40 for a 32-bit colour.
   {getb32, getb24, getb16, getb15, getb8},
   {getg32, getg24, getg16, getg15, getg8},
   {getr32, getr24, getr16, getr15, getr8},
   {_putpixel32, _putpixel24, _putpixel16, _putpixel15, _putpixel},
   {_getpixel32, _getpixel24, _getpixel16, _getpixel15, _getpixel},
};

int CurrentColorDepth() {
   if (screen) {
      return bitmap_color_depth(screen);
   }
   return get_color_depth();
}

int ColorDepthIndex(int depth) {
   switch (depth) {
      case 32: return DEPTH_INDEX_32;
      case 24: return DEPTH_INDEX_24;
      case 16: return DEPTH_INDEX_16;
      case 15: return DEPTH_INDEX_15;
      case 8: return DEPTH_INDEX_8;
      default: return DEPTH_INDEX_INVALID;
   }
}

int ColorDepthFromIndex(int index) {
   static const int depths[NUM_COLOR_DEPTHS] = {32, 24, 16, 15, 8};
   if (index < 0 || index >= NUM_COLOR_DEPTHS) {
      return 0;
   }
   return depths[index];
}

namespace {

// The table has no column for an invalid depth; every accessor answers null.
template <typename Func>
Func Cell(const Func (&row)[NUM_COLOR_DEPTHS], int depth) {
   int index = ColorDepthIndex(depth);
   return index < NUM_COLOR_DEPTHS ? row[index] : nullptr;
}

}  // namespace

MakeColFunc MakeColFunction(int depth) { return Cell(depth_function_table.makecol, depth); }
GetChannelFunc GetAFunction(int depth) { return Cell(depth_function_table.geta, depth); }
GetChannelFunc GetBFunction(int depth) { return Cell(depth_function_table.getb, depth); }
GetChannelFunc GetGFunction(int depth) { return Cell(depth_function_table.getg, depth); }
GetChannelFunc GetRFunction(int depth) { return Cell(depth_function_table.getr, depth); }
PutPixelFunc PutPixelFunction(int depth) { return Cell(depth_function_table.putpixel, depth); }
GetPixelFunc GetPixelFunction(int depth) { return Cell(depth_function_table.getpixel, depth); }

int MaskColorForDepth(int depth) {
   switch (depth) {
      case 8: return MASK_COLOR_8;
      case 15: return MASK_COLOR_15;
      case 16: return MASK_COLOR_16;
      case 24: return MASK_COLOR_24;
      case 32: return MASK_COLOR_32;
      default: return 0;
   }
}
