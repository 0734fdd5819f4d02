#include "core/input/ModeChangeWatch.h"

#include "core/input/PointerMoves.h"

ModeChangeWatch::ModeChangeWatch() : seen(GfxModeChanges()) {}

bool ModeChangeWatch::Changed() {
   const unsigned int now = GfxModeChanges();
   if (now == seen) {
      return false;
   }
   seen = now;
   return true;
}
