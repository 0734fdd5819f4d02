#include "widgets/TextWidget.h"

#include <utility>

#include "core/TextFormat.h"

TextWidget::TextWidget(std::string name, FONT* font, int h_align, int v_align, int x, int y,
                       unsigned int widget_flags)
   : WidgetBase(std::move(name), nullptr, Rectangle(0, 0, 0, 0), widget_flags),
     text(),
     text_font(font),
     halign(h_align),
     valign(v_align),
     anchor_x(x),
     anchor_y(y) {}

TextWidget::TextWidget(std::string name, std::string label, FONT* font, int h_align, int v_align, int x, int y,
                       unsigned int widget_flags)
   : TextWidget(std::move(name), font, h_align, v_align, x, y, widget_flags) {
   SetText(label);
}

TextWidget::TextWidget(std::string name, int value, FONT* font, int h_align, int v_align, int x, int y,
                       unsigned int widget_flags)
   : TextWidget(std::move(name), font, h_align, v_align, x, y, widget_flags) {
   SetText(value);
}

TextWidget::TextWidget(std::string name, double value, FONT* font, int h_align, int v_align, int x, int y,
                       unsigned int widget_flags)
   : TextWidget(std::move(name), font, h_align, v_align, x, y, widget_flags) {
   SetText(value);
}

TextWidget::TextWidget(std::string name, double value, unsigned int width, unsigned int precision, FONT* font,
                       int h_align, int v_align, int x, int y, unsigned int widget_flags)
   : TextWidget(std::move(name), font, h_align, v_align, x, y, widget_flags) {
   SetText(value, width, precision);
}

TextWidget::TextWidget(std::string name, std::string label, int x, int y, unsigned int widget_flags)
   : TextWidget(std::move(name), ::font, ALIGN_LEFT, ALIGN_TOP, x, y, widget_flags) {
   SetText(label);
}

TextWidget::TextWidget(std::string name, int value, int x, int y, unsigned int widget_flags)
   : TextWidget(std::move(name), ::font, ALIGN_LEFT, ALIGN_TOP, x, y, widget_flags) {
   SetText(value);
}

TextWidget::TextWidget(std::string name, double value, int x, int y, unsigned int widget_flags)
   : TextWidget(std::move(name), ::font, ALIGN_LEFT, ALIGN_TOP, x, y, widget_flags) {
   SetText(value);
}

TextWidget::TextWidget(std::string name, double value, unsigned int width, unsigned int precision, int x, int y,
                       unsigned int widget_flags)
   : TextWidget(std::move(name), ::font, ALIGN_LEFT, ALIGN_TOP, x, y, widget_flags) {
   SetText(value, width, precision);
}

void TextWidget::SetText(const std::string& new_text) {
   text = new_text;
   Refresh();
}

void TextWidget::SetText(const char* new_text) {
   SetText(std::string(new_text ? new_text : ""));
}

void TextWidget::SetText(int value) {
   SetText(FormatString("%i", value));
}

void TextWidget::SetText(double value) {
   SetText(FormatString("%lf", value));
}

void TextWidget::SetText(double value, unsigned int width, unsigned int precision) {
   const std::string format = FormatString("%%%u.%ulf", width, precision);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
   SetText(FormatString(format.c_str(), value));
#pragma GCC diagnostic pop
}

void TextWidget::SetFont(FONT* font) {
   text_font = font;
   Refresh();
}

void TextWidget::SetPosition(int x, int y, int h_align, int v_align) {
   anchor_x = x;
   anchor_y = y;
   halign = h_align;
   valign = v_align;
   Refresh();
}

void TextWidget::SetAlignment(int h_align, int v_align) {
   halign = h_align;
   valign = v_align;
   Refresh();
}

void TextWidget::SetTextPos(int x, int y) {
   anchor_x = x;
   anchor_y = y;
   Refresh();
}

void TextWidget::Refresh() {
   const int w = text_font ? text_length(text_font, text.c_str()) : 0;
   const int h = text_font ? text_height(text_font) : 0;
   int left = 0;
   switch (halign) {
   case ALIGN_LEFT: left = anchor_x; break;
   case ALIGN_CENTER: left = anchor_x - w / 2; break;
   case ALIGN_RIGHT: left = anchor_x - w; break;
   default: left = 0; break;
   }
   int top = 0;
   switch (valign) {
   case ALIGN_TOP: top = anchor_y; break;
   case ALIGN_MIDDLE: top = anchor_y - h / 2; break;
   case ALIGN_BOTTOM: top = anchor_y - h; break;
   default: top = 0; break;
   }
   // The base operation: our own SetArea would shift the anchor again.
   WidgetBase::SetArea(left, top, w, h);
}

WidgetMsg TextWidget::Update(double /*tsec*/) {
   return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
}

WidgetMsg TextWidget::CheckInputs(int /*msx*/, int /*msy*/) {
   return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
}

void TextWidget::DisplayOn(BITMAP* bmp, int x, int y) {
   if (text_font) {
      textout_ex(bmp, text_font, text.c_str(), area.x + x, area.y + y, (*wcols)[5].color, -1);
   }
   ClearRedrawFlag();
}

void TextWidget::SetDrawPos(int x, int y) {
   anchor_x += x - area.x;
   anchor_y += y - area.y;
   Refresh();
}

void TextWidget::SetDrawDimensions(int /*w*/, int /*h*/) {}

void TextWidget::SetArea(int x, int y, int /*w*/, int /*h*/) {
   TextWidget::SetDrawPos(x, y);
}

void TextWidget::SetArea(const Rectangle& r) {
   TextWidget::SetDrawPos(r.x, r.y);
}

bool TextWidget::AcceptsFocus() { return false; }
