/*
 * Drives and draws the title bar's minimize toggle. A left press inside the area flips the
 * minimized flag. Each change queues MINIMIZED or MAXIMIZED on TOPIC_MINIMIZE_BUTTON and asks for
 * a background redraw. Drawing puts a double frame inside the title button frame while minimized,
 * and a double line along its bottom otherwise.
 */
#include "widgets/MinimizeButton.h"

#include <utility>

#include "widgets/TitleBarButtonParts.h"

MinimizeButton::MinimizeButton(std::string name, bool is_minimized, Rectangle position, unsigned int widget_flags)
   : Button(std::move(name), RECTANGLE_BTN, TOGGLE_BTN, ::font, "", TitleButtonNoHotKey(), position, widget_flags),
     minimized(is_minimized) {}

void MinimizeButton::Minimize() {
   minimized = true;
   WidgetBase::QueueUserMessage(WidgetMsg(this, TOPIC_MINIMIZE_BUTTON, MINIMIZED));
   WidgetBase::SetBgRedrawFlag();
}

void MinimizeButton::Restore() {
   minimized = false;
   WidgetBase::QueueUserMessage(WidgetMsg(this, TOPIC_MINIMIZE_BUTTON, MAXIMIZED));
   WidgetBase::SetBgRedrawFlag();
}

void MinimizeButton::SetMinimizedState(bool state) {
   if (state) {
      Minimize();
   } else {
      Restore();
   }
}

void MinimizeButton::ToggleMinimized() {
   SetMinimizedState(!minimized);
}

WidgetMsg MinimizeButton::CheckInputs(int msx, int msy) {
   // A disabled button ignores the press, and so does a press whose point lies outside the area.
   if ((flags & ENABLED) && TitleBarLeftPress() && area.Contains(msx, msy)) {
      ToggleMinimized();
   }
   // The state change goes out through the message queue, so the input check itself always reports
   // DIALOG_OKAY.
   return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
}

void MinimizeButton::DisplayOn(BITMAP* bmp, int x, int y) {
   if (flags & VISIBLE) {
      const TitleButtonIconBox box = DrawTitleButtonFrame(*this, bmp, x, y);
      const int c = TitleButtonColor(*this);
      if (minimized) {
         rect(bmp, box.lx, box.ty, box.rx, box.by, c);
         rect(bmp, box.lx + 1, box.ty + 1, box.rx - 1, box.by - 1, c);
      } else {
         hline(bmp, box.lx, box.by, box.rx, c);
         hline(bmp, box.lx, box.by - 1, box.rx, c);
      }
   }
   // Cleared even when hidden, so a hidden button does not keep asking to be redrawn.
   ClearRedrawFlag();
}
