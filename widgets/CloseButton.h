#ifndef WIDGETS_CLOSEBUTTON_H
#define WIDGETS_CLOSEBUTTON_H

#include <string>

#include "widgets/Button.h"

// The title bar's close button: a click sends SIGNAL_CLOSE on
// TOPIC_CLOSE_BUTTON and answers DIALOG_CLOSE.
class CloseButton : public Button {
public:
   CloseButton(std::string name, Rectangle area, unsigned int flags);

   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
};

#endif
