/*
 * Picks a widget's font through fallbacks and measures a padded row's height.
 */
#include "core/FontUtility.h"

#include <algorithm>

FONT* ChosenFont(FONT* given, FONT* current) {
   if (given) {
      return given;
   }
   return current ? current : ::font;
}

int TextRowHeight(FONT* f, int pad) {
   return std::max(1, text_height(f) + 2 * pad);
}
