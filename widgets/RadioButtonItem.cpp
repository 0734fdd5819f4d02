#include "widgets/RadioButtonItem.h"

#include <algorithm>
#include <utility>

#include "core/FontUtility.h"
#include "core/input/Input.h"

RadioButtonItem::RadioButtonItem(std::string name, int button_shape, FONT* font, std::string item,
                                 int button_w, int button_h, int label_gap, Rectangle position,
                                 unsigned int widget_flags)
   : RadioButtonItemBase(std::move(item)),
     WidgetBase(name, position, widget_flags),
     button(name + "-button", button_shape, TOGGLE_BTN, font, "", InputGroup(Input()), Rectangle(0, 0, 0, 0),
            DEFAULT_WIDGET_FLAGS),
     text_font(ChosenFont(font)),
     gap(std::max(label_gap, 0)),
     text_x(0),
     text_y(0),
     text_w(0),
     text_h(0) {
   button_w = std::max(button_w, 1);
   button_h = std::max(button_h, 1);
   MeasureLabel();
   SetMinDimensions(button_w + gap + text_w, std::max(text_h, button_h));
   text_x = area.x + button_w + gap;
   text_y = area.y + (area.h - text_h) / 2;
   button.SetArea(area.x, area.y + (area.h - button_h) / 2, button_w, button_h);
   button.parent = this;
   button.WidgetBase::UseColorset(wcols);
}

void RadioButtonItem::MeasureLabel() {
   // Without a font there is no label to measure or draw.
   text_w = text_font ? text_length(text_font, item_name.c_str()) : 0;
   text_h = text_font ? text_height(text_font) : 0;
}

std::string RadioButtonItem::GetItemName() { return item_name; }

void RadioButtonItem::SetButtonUpState(bool state) { button.SetButtonUpState(state); }

bool RadioButtonItem::ButtonUp() { return button.up; }

WidgetMsg RadioButtonItem::Update(double tsec) { return button.Update(tsec); }

// The button has flags of its own, which the item's never reach: a hidden
// or disabled item would otherwise still be chosen by a click.
WidgetMsg RadioButtonItem::CheckInputs(int msx, int msy) {
   if (!HasFlags(ENABLED | VISIBLE)) {
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
   }
   return button.CheckInputs(msx, msy);
}

void RadioButtonItem::DisplayOn(BITMAP* bmp, int x, int y) {
   // Drawn, the item takes requests again: a request climbs to the group,
   // and from there to the container, only while none is pending here, so
   // one left set would keep the next press of its button or font change
   // from ever being drawn.
   ClearRedrawFlag();
   if (!(flags & VISIBLE)) {
      return;
   }
   button.DisplayOn(bmp, x, y);
   if (!text_font) {
      return;
   }
   Rectangle r = area;
   r.MoveBy(x, y);
   ClipScope clip(bmp, r);
   textout_ex(bmp, text_font, item_name.c_str(), x + text_x, y + text_y, (*wcols)[5].color, -1);
}

bool RadioButtonItem::Init() { return true; }
bool RadioButtonItem::Ready() { return true; }
bool RadioButtonItem::Shutdown() { return true; }

void RadioButtonItem::QueueUserMessage(const WidgetMsg& msg) {
   // The group knows its items, not their buttons.
   if (msg == WidgetMsg(&button, TOPIC_BUTTON_WIDGET, BUTTON_TOGGLED)) {
      WidgetBase::QueueUserMessage(WidgetMsg(this, TOPIC_BUTTON_WIDGET, BUTTON_TOGGLED));
   } else {
      WidgetBase::QueueUserMessage(msg);
   }
}

void RadioButtonItem::SetColors(const WidgetColorset& colors) {
   WidgetBase::SetColors(colors);
   button.SetColors(colors);
}

void RadioButtonItem::UseColorset(WidgetColorset* colorset) {
   WidgetBase::UseColorset(colorset);
   button.UseColorset(colorset);
}

void RadioButtonItem::UseWidgetColorset() {
   WidgetBase::UseWidgetColorset();
   button.UseColorset(wcols);
}

void RadioButtonItem::SetDrawPos(int x, int y) {
   // Only as far as the item really moved: an item that is not MOVEABLE
   // keeps its label and button with it.
   const int old_x = area.x;
   const int old_y = area.y;
   WidgetBase::SetDrawPos(x, y);
   const int dx = area.x - old_x;
   const int dy = area.y - old_y;
   if (dx == 0 && dy == 0) {
      return;
   }
   text_x += dx;
   text_y += dy;
   button.WidgetBase::SetDrawPos(button.area.x + dx, button.area.y + dy);
}

void RadioButtonItem::SetDrawDimensions(int w, int h) {
   WidgetBase::SetDrawDimensions(w, h);
   text_y = area.y + (area.h - text_h) / 2;
}

void RadioButtonItem::PlaceLabelAndButton() {
   text_x = area.x + button.area.w + gap;
   text_y = area.y + (area.h - text_h) / 2;
   button.WidgetBase::SetDrawPos(area.x, area.y + (area.h - button.area.h) / 2);
}

void RadioButtonItem::SetArea(int x, int y, int w, int h) {
   WidgetBase::SetArea(x, y, w, h);
   PlaceLabelAndButton();
}

void RadioButtonItem::SetArea(const Rectangle& r) {
   WidgetBase::SetArea(r);
   PlaceLabelAndButton();
}

bool RadioButtonItem::SetColorDepth(int color_depth) {
   const bool item_ok = WidgetBase::SetColorDepth(color_depth);
   const bool button_ok = button.SetColorDepth(color_depth);
   return item_ok && button_ok;
}

void RadioButtonItem::SetFont(FONT* font) {
   text_font = ChosenFont(font, text_font);
   MeasureLabel();
   SetMinDimensions(AbsMinWidth(), AbsMinHeight());
   SetBgRedrawFlag();
}

int RadioButtonItem::AbsMinWidth() { return button.area.w + gap + text_w; }

int RadioButtonItem::AbsMinHeight() { return std::max(text_h, button.area.h); }
