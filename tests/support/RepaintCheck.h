#ifndef TESTS_SUPPORT_REPAINTCHECK_H
#define TESTS_SUPPORT_REPAINTCHECK_H

#include <ostream>

#include "widgets/WidgetHandler.h"

// What an incremental pass of a handler left on its buffer that a full
// repaint would not show: the pixels it left stale.
struct StalePixels {
   int count = 0;
   // The first of them, row by row; (-1, -1) when there are none.
   int x = -1;
   int y = -1;
   // The smallest rectangle holding them all.
   Rectangle bounds;
};

std::ostream& operator<<(std::ostream& os, const StalePixels& stale);

// Draws the incremental pass that the changes since the last pass ask for
// (DisplayOn onto target), then a full repaint of the whole buffer, and
// compares the two buffers. The handler is left fully repainted.
StalePixels StaleAfterIncrementalPass(WidgetHandler& gui, BITMAP* target);

// The points of the handler's buffer outside area that differ from its
// background: what its members or their marks drew there.
int PixelsDrawnOutside(WidgetHandler& gui, const Rectangle& area);

#endif
