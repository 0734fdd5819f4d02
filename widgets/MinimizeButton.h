#ifndef WIDGETS_MINIMIZEBUTTON_H
#define WIDGETS_MINIMIZEBUTTON_H

#include <string>

#include "widgets/Button.h"

// The title bar's minimize button: a toggle that reports every state change
// (also a repeated one) as MINIMIZED or MAXIMIZED on TOPIC_MINIMIZE_BUTTON.
class MinimizeButton : public Button {
public:
   bool minimized;

   MinimizeButton(std::string name, bool minimized, Rectangle area, unsigned int flags);

   void Minimize();
   void Restore();
   void SetMinimizedState(bool state);
   void ToggleMinimized();

   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
};

#endif
