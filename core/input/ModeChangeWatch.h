#ifndef CORE_MODECHANGEWATCH_H
#define CORE_MODECHANGEWATCH_H

#include "core/input/PointerMoves.h"

// Setting a graphics mode puts the mouse pointer at the new window's centre.
// A gesture that follows the pointer from where it started (a drag of a
// window, a view, a scroll handle, a graph) would take that jump for the
// user's hand and throw what it moves across the screen, so it ends at a
// mode change. Each such widget keeps one watch and asks it once a pass.
class ModeChangeWatch {
public:
   // Counts the modes set before it as seen, and the pointer's last read
   // too: a mode set after that read is seen again at the next one.
   ModeChangeWatch();

   // Whether a mode was set since the last call (or since the watch was
   // made), or the frame's read of the pointer is the first one taken
   // since a mode that an earlier call saw. A mode set after the frame read
   // the pointer is thus seen twice: in its own frame, and in the next one,
   // whose read shows the jump. A gesture begun in between (a press read
   // before the change) starts from the old place and must end at the jump
   // as well.
   bool Changed();

private:
   // The mode counts at the last call.
   GfxModeCounts seen;
};

#endif
