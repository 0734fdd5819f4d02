#include "widgets/Button.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/Circle.h"
#include "core/FontUtility.h"
#include "core/input/Input.h"
#include "core/Rectangle.h"

namespace {

bool KeyPressed(int code) {
   return static_cast<bool>(Input(INPUT_KEYBOARD, INPUT_PRESS, code));
}

bool KeyReleased(int code) {
   return static_cast<bool>(Input(INPUT_KEYBOARD, INPUT_RELEASE, code));
}

bool LeftPressed() {
   return static_cast<bool>(Input(INPUT_MOUSE, INPUT_PRESS, 0));
}

bool LeftReleased() {
   return static_cast<bool>(Input(INPUT_MOUSE, INPUT_RELEASE, 0));
}

}  // namespace

Button::Button(std::string name, int button_shape, int button_action, FONT* label_font, std::string label,
               InputGroup condition, Rectangle position, unsigned int widget_flags)
   : ButtonBase(std::move(name), condition, position, widget_flags),
     shape(0),
     action(0),
     up(true),
     spring_time_left(0.25),
     font(nullptr),
     text(std::move(label)),
     radius(0),
     radius_y(0),
     spring_duration(0.25),
     rounding(0.4),
     held_by_group(false),
     held_by_keys(false),
     held_by_mouse(false) {
   SetButtonType(button_shape, button_action);
   SetFont(label_font);
}

Button::Button(std::string name)
   : ButtonBase(std::move(name)),
     shape(RECTANGLE_BTN),
     action(SPRING_BTN),
     up(true),
     spring_time_left(0.25),
     font(::font),
     text(),
     radius(0),
     radius_y(0),
     spring_duration(0.25),
     rounding(0.4),
     held_by_group(false),
     held_by_keys(false),
     held_by_mouse(false) {}

void Button::ResetRadii() {
   const int w = area.w;
   const int h = area.h;
   switch (shape) {
   case CIRCLE_BTN:
      radius = std::min(w, h) / 2;
      break;
   case ROUNDED_BTN:
      radius = (2 * std::min(w, h)) / 5;
      break;
   case ELLIPSE_BTN:
      radius = w / 2;
      radius_y = h / 2;
      break;
   default:
      break;
   }
}

void Button::SetButtonType(int button_shape, int button_action) {
   shape = button_shape;
   action = button_action;
   ResetRadii();
}

// No face covers the whole area: the rectangle leaves two corners and,
// pressed, its top row and left column to what lies beneath, the round
// shapes their corners. A new label or font (here) or state (SetButtonUpState,
// ToggleButton) is drawn over the background painted again there, or
// pixels of the old label, cut at the edge, or of the old face would stay.
void Button::SetFont(FONT* label_font) {
   font = ChosenFont(label_font, font);
   SetBgRedrawFlag();
}

void Button::SetText(std::string label) {
   if (label == text) {
      return;
   }
   text = std::move(label);
   SetBgRedrawFlag();
}

void Button::SetSpringDuration(double seconds) {
   spring_duration = std::max(seconds, 0.0);
   // The countdown is loaded when the button comes up; a button that is up
   // now (a new one among them) would otherwise spring back on the old time
   // after its next press.
   if (up) {
      spring_time_left = spring_duration;
   }
}

void Button::SetButtonUpState(bool state) {
   if (state == up) {
      return;
   }
   up = state;
   SetBgRedrawFlag();
}

void Button::ToggleButton() {
   up = !up;
   SetBgRedrawFlag();
}

void Button::SetRoundingPercent(double f) {
   rounding = std::min(1.0, std::max(0.0, f));
   if (shape == ROUNDED_BTN) {
      const int m = std::min(area.w, area.h) / 2;
      radius = (m == 0) ? 0 : static_cast<int>(rounding * (m - 1));
   }
   SetBgRedrawFlag();
}

void Button::SetDrawDimensions(int w, int h) {
   WidgetBase::SetDrawDimensions(w, h);
   ResetRadii();
}

void Button::SetArea(int x, int y, int w, int h) {
   WidgetBase::SetArea(x, y, w, h);
   ResetRadii();
}

void Button::SetArea(const Rectangle& r) {
   WidgetBase::SetArea(r);
   ResetRadii();
}

void Button::SetRedrawFlag() {
   WidgetBase::SetRedrawFlag();
}

bool Button::AcceptsFocus() { return true; }

void Button::SetFocusState(bool state) {
   // The keys go wherever the focus went: the release of Enter or Space
   // belongs there, and until it came the button would show a press, and
   // report it held, that nobody makes on it.
   if (!state && held_by_keys) {
      DropHeldInput();
   }
   ButtonBase::SetFocusState(state);
}

void Button::Send(int message) {
   QueueUserMessage(WidgetMsg(this, TOPIC_BUTTON_WIDGET, message));
}

WidgetMsg Button::Update(double tsec) {
   if (!(flags & ENABLED)) {
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_DISABLED);
   }
   int result = DIALOG_OKAY;
   if (action == SPRING_BTN && !up && !IsHeld()) {
      spring_time_left -= tsec;
      if (spring_time_left <= 0.0) {
         up = true;
         spring_time_left = spring_duration;
         SetBgRedrawFlag();
         result = DIALOG_REDRAW_ME;
      }
   }
   return WidgetMsg(this, TOPIC_DIALOG, result);
}

bool Button::PressLandsOnShape(int msx, int msy) const {
   if (!area.Contains(msx, msy)) {
      return false;
   }
   const int cx = area.x + area.w / 2;
   const int cy = area.y + area.h / 2;
   switch (shape) {
   case CIRCLE_BTN:
      return Circle(cx, cy, radius).Contains(msx, msy);
   case ELLIPSE_BTN: {
      const double dx = msx - cx;
      const double dy = msy - cy;
      const double theta = atan2(dy, dx);
      const double ex = radius * cos(theta);
      const double ey = radius_y * sin(theta);
      return ex * ex + ey * ey >= dx * dx + dy * dy;
   }
   default:
      return true;
   }
}

WidgetMsg Button::CheckInputs(int msx, int msy) {
   return CheckActivation(PressLandsOnShape(msx, msy));
}

WidgetMsg Button::CheckActivation(bool press_hits) {
   if (!(flags & ENABLED)) {
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_DISABLED);
   }
   const bool spring = (action == SPRING_BTN);
   if (IsHeld()) {
      bool released = false;
      if (held_by_group) {
         const Input first = input.FirstPressInput();
         if (first != Input() && Input(first.src, INPUT_RELEASE, first.value)) {
            released = true;
         }
      }
      if (held_by_keys && (KeyReleased(KEY_ENTER) || KeyReleased(KEY_SPACE))) {
         released = true;
      }
      if (held_by_mouse && LeftReleased()) {
         released = true;
      }
      if (released) {
         held_by_group = held_by_keys = held_by_mouse = false;
         Send(BUTTON_RELEASED);
         SetRedrawFlag();
      } else {
         Send(BUTTON_HELD);
      }
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
   }

   const bool shown = (flags & VISIBLE) != 0;
   bool activated = false;
   if (input) {
      activated = true;
      held_by_group = spring;
   } else if (shown && (flags & HASFOCUS) && (KeyPressed(KEY_ENTER) || KeyPressed(KEY_SPACE))) {
      activated = true;
      held_by_keys = spring;
   } else if (shown && LeftPressed() && press_hits) {
      activated = true;
      held_by_mouse = spring;
   }
   if (!activated) {
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
   }

   int bits = DIALOG_REDRAW_ME | DIALOG_INPUT_USED | DIALOG_TAKE_FOCUS;
   SetBgRedrawFlag();
   if (!spring) {
      up = !up;
      Send(BUTTON_TOGGLED);
      if (flags & ALLOW_CLOSE) {
         bits |= DIALOG_CLOSE;
      }
   } else if (up) {
      up = false;
      Send(BUTTON_CLICKED);
      if (flags & ALLOW_CLOSE) {
         bits |= DIALOG_CLOSE;
      }
   }
   return WidgetMsg(this, TOPIC_DIALOG, bits);
}

void Button::DropHeldInput() {
   const bool held = IsHeld();
   held_by_group = held_by_keys = held_by_mouse = false;
   if (action == SPRING_BTN && !up) {
      up = true;
      spring_time_left = spring_duration;
      SetBgRedrawFlag();
   }
   if (held) {
      Send(BUTTON_RELEASED);
   }
}

void Button::DisplayOn(BITMAP* bmp, int x, int y) {
   Rectangle r = area;
   r.MoveBy(x, y);
   const WidgetColorset& cols = *wcols;
   const int face = up ? cols[3].color : cols[2].color;
   const int shadow = cols[0].color;
   // A label wider or taller than the button is cut at its edges: the
   // container repaints only the button's area, so anything drawn past it
   // would stay on screen after the label, the font or the button changed.
   ClipScope clip(bmp, r);
   switch (shape) {
   case CIRCLE_BTN:
      up ? r.DrawCircleButtonUp(bmp, radius, face, shadow) : r.DrawCircleButtonDown(bmp, radius, face, shadow);
      break;
   case ROUNDED_BTN:
      up ? r.DrawRoundedButtonUp(bmp, radius, face, shadow) : r.DrawRoundedButtonDown(bmp, radius, face, shadow);
      break;
   case ELLIPSE_BTN:
      up ? r.DrawEllipseButtonUp(bmp, face, shadow) : r.DrawEllipseButtonDown(bmp, face, shadow);
      break;
   default:
      up ? r.DrawRectButtonUp(bmp, face, shadow) : r.DrawRectButtonDown(bmp, face, shadow);
      break;
   }
   if (font) {
      // gui_textout_ex draws with the global font; swap ours in and back.
      FONT* saved = ::font;
      ::font = font;
      const int th = text_height(font);
      gui_textout_ex(bmp, text.c_str(), r.x + r.w / 2, r.y + (r.h - th) / 2, cols[5].color, -1, TRUE);
      ::font = saved;
   }
   ClearRedrawFlag();
}
