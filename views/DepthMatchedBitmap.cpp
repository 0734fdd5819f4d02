#include "views/DepthMatchedBitmap.h"

#include "core/BitmapUtility.h"

DepthMatchedBitmap::DepthMatchedBitmap(BITMAP* source, BITMAP* target, bool memory_only)
   : use(source), copy(nullptr) {
   const int depth = bitmap_color_depth(target);
   if (bitmap_color_depth(source) == depth && (!memory_only || is_memory_bitmap(source))) {
      return;
   }
   copy = CreateBitmapOfType(depth, source->w, source->h, MEMORY);
   if (copy) {
      // blit converts between depths, the mask colour included.
      blit(source, copy, 0, 0, 0, 0, source->w, source->h);
   }
   use = copy;
}

DepthMatchedBitmap::~DepthMatchedBitmap() {
   if (copy) {
      destroy_bitmap(copy);
   }
}
