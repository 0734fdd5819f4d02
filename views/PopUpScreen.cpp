#include "views/PopUpScreen.h"

#include <algorithm>
#include <vector>

#include "widgets/WidgetHandler.h"

PopUpScreen::PopUpScreen(WidgetBase* owner) : known(false), screen(0, 0, 0, 0) {
   std::vector<WidgetHandler*> dialogs;
   for (WidgetBase* p = owner ? owner->parent : nullptr; p; p = p->parent) {
      if (WidgetHandler* h = p->GetWidgetHandler()) {
         dialogs.push_back(h);
      }
   }
   if (dialogs.empty()) {
      return;
   }
   // Each dialog on the way down shows its buffer through its camera, at its
   // own place in its parent's buffer: the target's origin, followed down,
   // lands at (x, y) of the owner's buffer.
   int x = 0;
   int y = 0;
   for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
      x = (*it)->TargetToBufferX(x);
      y = (*it)->TargetToBufferY(y);
   }
   // A root that draws into no target of its own shows its area on
   // whatever it is drawn on; one with no area either tells nothing.
   const WidgetHandler* root = dialogs.back();
   screen = root->dest ? Rectangle(x, y, root->dest->w, root->dest->h)
                       : Rectangle(root->area.x + x, root->area.y + y, root->area.w, root->area.h);
   known = screen.w > 0 && screen.h > 0;
}

bool PopUpScreen::Shows(int x, int y) const {
   return !known || screen.Contains(x, y);
}

Rectangle PopUpScreen::ShownPart(const Rectangle& r) const {
   if (!known) {
      return r;
   }
   const int x = std::max(r.x, screen.x);
   const int y = std::max(r.y, screen.y);
   const int brx = std::min(r.brx, screen.brx);
   const int bry = std::min(r.bry, screen.bry);
   if (brx < x || bry < y) {
      return Rectangle(x, y, 0, 0);
   }
   return Rectangle(x, y, brx - x + 1, bry - y + 1);
}

bool PopUpScreen::TakesPointerAt(WidgetBase* owner, const Rectangle& drawn, int x, int y) {
   // The walk up the dialogs only for a point of the pop-up, which the
   // containers ask about every frame.
   return drawn.Contains(x, y) && PopUpScreen(owner).Shows(x, y);
}
