/*
 * A Button with no label and no hot key, and with ALLOW_CLOSE added to its flags. An enabled
 * title-bar left press inside its area closes its dialog. It draws a thick X inside the
 * title-button frame.
 */
#include "widgets/CloseButton.h"

#include <utility>

#include "widgets/TitleBarButtonParts.h"

CloseButton::CloseButton(std::string name, Rectangle position, unsigned int widget_flags)
   : Button(std::move(name), RECTANGLE_BTN, SPRING_BTN, ::font, "", TitleButtonNoHotKey(), position,
            widget_flags | ALLOW_CLOSE) {}

WidgetMsg CloseButton::CheckInputs(int msx, int msy) {
   if ((flags & ENABLED) && TitleBarLeftPress() && area.Contains(msx, msy)) {
      WidgetBase::QueueUserMessage(WidgetMsg(this, TOPIC_CLOSE_BUTTON, SIGNAL_CLOSE));
      // Besides the queued signal, the dialog itself is told to close through the return value.
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_CLOSE);
   }
   return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
}

void CloseButton::DisplayOn(BITMAP* bmp, int x, int y) {
   if (flags & VISIBLE) {
      const TitleButtonIconBox box = DrawTitleButtonFrame(*this, bmp, x, y);
      const int c = TitleButtonColor(*this);
      // Each diagonal is drawn twice, one pixel apart, so the X is two pixels thick.
      line(bmp, box.lx, box.ty, box.rx, box.by, c);
      line(bmp, box.lx + 1, box.ty, box.rx + 1, box.by, c);
      line(bmp, box.lx, box.by, box.rx, box.ty, c);
      line(bmp, box.lx + 1, box.by, box.rx + 1, box.ty, c);
   }
   ClearRedrawFlag();
}
