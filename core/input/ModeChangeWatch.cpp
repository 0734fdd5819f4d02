#include "core/input/ModeChangeWatch.h"

ModeChangeWatch::ModeChangeWatch() = default;

// PointerMoves takes the pointer to have moved only while neither count
// changed since its last look: asked about a place other than the one it
// saw, it answers whether both counts are still those it saw.
bool ModeChangeWatch::Changed() {
   const bool changed = !counts.Moved(1, 0);
   counts.Seen(0, 0);
   return changed;
}
