/*
 * A button fired by its InputGroup condition. Each CheckInputs in which the condition holds queues
 * BUTTON_CLICKED on TOPIC_BUTTON_WIDGET. If the condition includes a pointer press, it counts only
 * while the mouse is inside the area. Every constructor derives pointer_input from the condition,
 * so the flag has to be recomputed whenever input changes.
 */
#include "widgets/ButtonBase.h"

#include <utility>

#include "core/input/Input.h"

ButtonBase::ButtonBase(std::string name, InputGroup condition, BITMAP* target, Rectangle position,
                       unsigned int widget_flags)
   : WidgetBase(std::move(name), target, position, widget_flags), input(condition), pointer_input(false) {
   // This runs after input is initialised, so the flag matches the condition the button was built
   // with.
   ResetPointerInput();
}

ButtonBase::ButtonBase(std::string name, InputGroup condition, Rectangle position, unsigned int widget_flags)
   : WidgetBase(std::move(name), position, widget_flags), input(condition), pointer_input(false) {
   ResetPointerInput();
}

ButtonBase::ButtonBase(std::string name)
   : WidgetBase(std::move(name)), input(Input(INPUT_KEYBOARD, INPUT_PRESS, 0)), pointer_input(false) {
   ResetPointerInput();
}

void ButtonBase::ResetPointerInput() {
   pointer_input = input.HasPointerPressInput();
}

WidgetMsg ButtonBase::Update(double /*tsec*/) {
   return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
}

WidgetMsg ButtonBase::CheckInputs(int msx, int msy) {
   // A keyboard-only condition fires wherever the mouse is. A condition with a mouse press fires
   // only when (msx, msy) lies inside area.
   if (input && (!pointer_input || area.Contains(msx, msy))) {
      QueueUserMessage(WidgetMsg(this, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED));
   }
   // The click travels only through the user message queue, so the dialog is always answered
   // DIALOG_OKAY.
   return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
}

void ButtonBase::DisplayOn(BITMAP* bmp, int x, int y) {
   // The outline takes entry 4 of whichever colorset wcols points at, so wcols must point at one.
   rect(bmp, area.x + x, area.y + y, area.brx + x, area.bry + y, (*wcols)[4].color);
}

void ButtonBase::SetDrawPos(int x, int y) {
   WidgetBase::SetDrawPos(x, y);
}

void ButtonBase::SetDrawDimensions(int w, int h) {
   WidgetBase::SetDrawDimensions(w, h);
}

void ButtonBase::SetArea(int x, int y, int w, int h) {
   WidgetBase::SetArea(x, y, w, h);
}

void ButtonBase::SetArea(const Rectangle& r) {
   WidgetBase::SetArea(r);
}

void ButtonBase::SetRedrawFlag() {
   WidgetBase::SetRedrawFlag();
}

bool ButtonBase::AcceptsFocus() { return true; }
