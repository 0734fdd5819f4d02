#ifndef WIDGETS_BUTTON_H
#define WIDGETS_BUTTON_H

#include <string>

#include "widgets/ButtonBase.h"

enum ButtonShape { RECTANGLE_BTN = 0, CIRCLE_BTN = 1, ROUNDED_BTN = 2, ELLIPSE_BTN = 3 };
enum ButtonAction { SPRING_BTN = 0, TOGGLE_BTN = 1 };

// The ordinary push button: a shaped face with a centred label, working as a
// spring (down while held, back up spring_duration after it is let go) or a
// toggle. Activated by its condition, by Enter or Space while focused, or by
// a left press inside its shape; a hidden button answers its condition alone
// (a hot key), since nobody can see it to click it or know it has the focus.
class Button : public ButtonBase {
public:
   int shape;
   int action;
   bool up;
   double spring_time_left;
   FONT* font;
   std::string text;
   int radius;
   int radius_y;
   double spring_duration;
   double rounding;
   bool held_by_group;
   bool held_by_keys;
   bool held_by_mouse;

   Button(std::string name, int shape, int action, FONT* font, std::string text, InputGroup input,
          Rectangle area, unsigned int flags);
   explicit Button(std::string name);

   void ResetRadii();
   void SetButtonType(int shape, int action);
   void SetText(std::string text);
   void SetSpringDuration(double seconds);
   void SetButtonUpState(bool up);
   void ToggleButton();
   void SetRoundingPercent(double f);

   bool IsHeld() const { return held_by_group || held_by_keys || held_by_mouse; }

   WidgetMsg Update(double tsec) override;
   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
   void SetDrawDimensions(int w, int h) override;
   void SetArea(int x, int y, int w, int h) override;
   void SetArea(const Rectangle& r) override;
   void SetFont(FONT* font) override;
   void SetRedrawFlag() override;
   bool AcceptsFocus() override;
   // Enter and Space hold the button only while it has the focus: given
   // away, the focus takes that hold with it (see DropHeldInput).
   void SetFocusState(bool state) override;
   // A held spring button lets go (BUTTON_RELEASED) and comes up at once, as
   // does one still down after a click: hidden or disabled, it would see no
   // release, and it must not show a press nobody makes.
   void DropHeldInput() override;

protected:
   // The hit test of a left press: inside the area and on the face's shape.
   bool PressLandsOnShape(int msx, int msy) const;
   // The activation, hold and release rules of CheckInputs, with the mouse
   // hit test already made, so buttons with another clickable region share
   // them.
   WidgetMsg CheckActivation(bool press_hits);

private:
   void Send(int message);
};

#endif
