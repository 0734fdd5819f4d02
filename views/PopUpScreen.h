#ifndef VIEWS_POPUPSCREEN_H
#define VIEWS_POPUPSCREEN_H

#include "core/Rectangle.h"
#include "widgets/WidgetBase.h"

// The screen as an open pop-up (a menu, the list of a drop-down list) sees
// it, measured for the widget that owns the pop-up, in the coordinates of
// the buffer that widget draws into. The containers draw an open pop-up
// whole above everything, also where it reaches past the view or the
// buffer of every dialog around it (WidgetHandler::DrawPopUpsOutsideView):
// only the screen, the root container's drawing target, cuts it. So a
// pop-up is placed by the room on the screen, and is seen, and takes the
// pointer, wherever it lies on the screen.
class PopUpScreen {
public:
   // Measured now: a camera that scrolls or a dialog that moves changes it.
   explicit PopUpScreen(WidgetBase* owner);

   // False when the owner is in no container: nothing tells then where the
   // screen lies, and the pop-up is taken to be seen wherever it lies.
   bool Known() const { return known; }
   // The screen; of no size while unknown.
   const Rectangle& Area() const { return screen; }
   // Whether a point is on the screen (any point while unknown).
   bool Shows(int x, int y) const;
   // The part of r on the screen (r whole while unknown), of no size when
   // none of r is.
   Rectangle ShownPart(const Rectangle& r) const;

   // Whether the pop-up of owner drawn over `drawn` is seen at a point, and
   // so takes the pointer there: inside it and on the screen.
   static bool TakesPointerAt(WidgetBase* owner, const Rectangle& drawn, int x, int y);

private:
   bool known;
   Rectangle screen;
};

#endif
