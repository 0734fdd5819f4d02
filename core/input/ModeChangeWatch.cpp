/*
 * Tells whether GfxModeCounts::Now() differs from the snapshot taken at construction or at the
 * previous Changed call.
 */
#include "core/input/ModeChangeWatch.h"

ModeChangeWatch::ModeChangeWatch() : seen(GfxModeCounts::Now()) {}

bool ModeChangeWatch::Changed() {
   const GfxModeCounts now = GfxModeCounts::Now();
   const bool changed = now != seen;
   // Storing now makes one change report true once, then false until the counts move again.
   seen = now;
   return changed;
}
