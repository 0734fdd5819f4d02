/*
 * Hands a draw routine its source unchanged when depth and kind already suit, otherwise a
 * converted copy.
 */
#include "views/DepthMatchedBitmap.h"

#include "core/BitmapUtility.h"

DepthMatchedBitmap::DepthMatchedBitmap(BITMAP* source, BITMAP* target, bool memory_only, bool keep_mask)
   : use(source), copy(nullptr) {
   const int depth = bitmap_color_depth(target);
   if (bitmap_color_depth(source) == depth && (!memory_only || is_memory_bitmap(source))) {
      return;
   }
   copy = CopyAtDepth(source, depth, keep_mask);
   use = copy;
}

DepthMatchedBitmap::~DepthMatchedBitmap() {
   // Only the copy is owned and freed here; the source never is.
   if (copy) {
      destroy_bitmap(copy);
   }
}
