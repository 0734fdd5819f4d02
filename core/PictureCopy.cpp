#include "core/PictureCopy.h"

#include "core/BitmapUtility.h"

PictureCopy::~PictureCopy() { Free(); }

bool PictureCopy::Take(BITMAP* src) {
   if (!src || src->w <= 0 || src->h <= 0) {
      return false;
   }
   if (src == copy) {
      return true;
   }
   // Made before the old copy goes: src may be part of it (a sub-bitmap).
   BITMAP* made = CopyAtDepth(src, bitmap_color_depth(src), false);
   if (!made) {
      return false;
   }
   Free();
   copy = made;
   if (bitmap_color_depth(copy) == 8) {
      get_palette(palette);
   }
   return true;
}

void PictureCopy::Free() {
   if (copy) {
      destroy_bitmap(copy);
      copy = nullptr;
   }
}

bool PictureCopy::StretchOnto(BITMAP* target) const {
   if (!copy || !target || target->w <= 0 || target->h <= 0) {
      return false;
   }
   const int depth = bitmap_color_depth(target);
   if (bitmap_color_depth(copy) == depth) {
      stretch_blit(copy, target, 0, 0, copy->w, copy->h, 0, 0, target->w, target->h);
      return true;
   }
   BITMAP* converted = CreateBitmapOfType(depth, copy->w, copy->h, MEMORY);
   if (!converted) {
      return false;
   }
   // Only for this one blit, so the program's own palette is what it was
   // afterwards.
   const bool expands = bitmap_color_depth(copy) == 8;
   if (expands) {
      select_palette(palette);
   }
   blit(copy, converted, 0, 0, 0, 0, copy->w, copy->h);
   if (expands) {
      unselect_palette();
   }
   stretch_blit(converted, target, 0, 0, converted->w, converted->h, 0, 0, target->w, target->h);
   destroy_bitmap(converted);
   return true;
}
