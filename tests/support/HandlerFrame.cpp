/*
 * Drives a WidgetHandler one headless frame at a time, in the order the program's loop uses: draw,
 * update, then input.
 */
#include "support/HandlerFrame.h"

#include "support/SyntheticInput.h"

void HandlerFrame(WidgetHandler& gui, int x, int y) {
   gui.DisplayOn(nullptr, 0, 0);
   gui.Update(1.0 / 60.0);
   gui.CheckInputs(x, y);
}

void HandlerMouseFrame(WidgetHandler& gui, Point p, int buttons) {
   // The synthetic mouse state is set first, so the CheckInputs of this same frame reads it.
   synthetic::MouseFrame(p.x, p.y, buttons);
   HandlerFrame(gui, p.x, p.y);
}
