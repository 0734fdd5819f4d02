#ifndef WIDGETS_BUTTONBASE_H
#define WIDGETS_BUTTONBASE_H

#include <string>

#include "core/input/InputGroup.h"
#include "widgets/WidgetBase.h"

// A widget fired by an input condition (a hot key, a key combination, a
// mouse press). It sends BUTTON_CLICKED on TOPIC_BUTTON_WIDGET in every frame
// in which the condition holds; a condition with a mouse press counts only
// while the mouse is over the button.
class ButtonBase : public WidgetBase {
public:
   InputGroup input;
   bool pointer_input;

   ButtonBase(std::string name, InputGroup input, BITMAP* dest, Rectangle area, unsigned int flags);
   ButtonBase(std::string name, InputGroup input, Rectangle area, unsigned int flags);
   // A button that never fires: its condition is a press of key code 0.
   explicit ButtonBase(std::string name);

   // Recompute after input changes.
   void ResetPointerInput();

   WidgetMsg Update(double tsec) override;
   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
   // Declared again with the base behaviour, for the buttons below to
   // override.
   void SetDrawPos(int x, int y) override;
   void SetDrawDimensions(int w, int h) override;
   void SetArea(int x, int y, int w, int h) override;
   void SetArea(const Rectangle& r) override;
   void SetRedrawFlag() override;
   bool AcceptsFocus() override;
};

#endif
