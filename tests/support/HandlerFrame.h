#ifndef TESTS_SUPPORT_HANDLERFRAME_H
#define TESTS_SUPPORT_HANDLERFRAME_H

#include "support/WidgetFixtures.h"
#include "widgets/WidgetHandler.h"

// One frame of a container driven headless, as a program's loop runs it:
// drawn, updated by a 60th of a second, then given the input of the frame
// with the pointer at (x, y) of its drawing target.
void HandlerFrame(WidgetHandler& gui, int x, int y);

// The same after the input of a frame with the pointer at p and the given
// mouse buttons down (synthetic::MouseFrame).
void HandlerMouseFrame(WidgetHandler& gui, Point p, int buttons);

#endif
