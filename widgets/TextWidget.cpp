#include "widgets/TextWidget.h"

#include <utility>

#include "core/FontUtility.h"
#include "core/TextFormat.h"
#include "widgets/WidgetHandler.h"

TextWidget::TextWidget(std::string name, FONT* font, int h_align, int v_align, int x, int y,
                       unsigned int widget_flags)
   : WidgetBase(std::move(name), nullptr, Rectangle(0, 0, 0, 0), widget_flags),
     text(),
     text_font(ChosenFont(font)),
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
   text_font = ChosenFont(font, text_font);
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

namespace {

static_assert(int{ALIGN_TOP} == int{ALIGN_LEFT} && int{ALIGN_MIDDLE} == int{ALIGN_CENTER} &&
                 int{ALIGN_BOTTOM} == int{ALIGN_RIGHT},
              "both axes align by the same values");

// Where a span of the given size starts when its start, middle or end lies
// on the anchor; 0 for an alignment that is none of these.
int AlignedStart(int anchor, int size, int align) {
   switch (align) {
   case ALIGN_LEFT: return anchor;
   case ALIGN_CENTER: return anchor - size / 2;
   case ALIGN_RIGHT: return anchor - size;
   default: return 0;
   }
}

}  // namespace

void TextWidget::Refresh() {
   const Rectangle old_area = area;
   const int w = text_font ? text_length(text_font, text.c_str()) : 0;
   const int h = text_font ? text_height(text_font) : 0;
   // The base operation: our own SetArea would shift the anchor again.
   WidgetBase::SetArea(AlignedStart(anchor_x, w, halign), AlignedStart(anchor_y, h, valign), w, h);
   RepaintUnder(old_area);
   RepaintUnder(area);
}

// The glyphs are drawn without a background, so the old text stays unless
// what lies under it is painted again. The base class's bookkeeping does not
// always get that far: it makes the old area dirty only in a container that
// is the direct parent, and its background request climbs only while no
// earlier one is pending. A holder that draws no background of its own and
// keeps its requests set (the mode dialog) then had the new text drawn over
// the old, even over a text of the same width. So the nearest container is
// told both places itself; it repaints them from its background and draws
// again whatever overlaps them, the holder and so the label included. A
// holder with a background of its own (the title bar) paints it over both
// places when it is drawn again. Rectangles made dirty twice are merged
// before the repaint, so no pixel is painted twice.
void TextWidget::RepaintUnder(const Rectangle& r) {
   if (!(flags & VISIBLE)) {
      return;
   }
   WidgetHandler* handler = NearestWidgetHandler();
   if (handler) {
      handler->MakeAreaDirty(r);
   }
}

WidgetMsg TextWidget::Update(double /*tsec*/) {
   return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
}

WidgetMsg TextWidget::CheckInputs(int /*msx*/, int /*msy*/) {
   return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
}

void TextWidget::DisplayOn(BITMAP* bmp, int x, int y) {
   if (text_font) {
      // The area follows the text, unless the label may not grow: the text
      // is then cut at the area, the only place its container repaints.
      Rectangle r = area;
      r.MoveBy(x, y);
      ClipScope clip(bmp, r);
      textout_ex(bmp, text_font, text.c_str(), r.x, r.y, (*wcols)[5].color, -1);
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
