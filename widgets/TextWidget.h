#ifndef WIDGETS_TEXTWIDGET_H
#define WIDGETS_TEXTWIDGET_H

#include <string>

#include "widgets/WidgetBase.h"

enum TextAlignment { ALIGN_LEFT = 0, ALIGN_CENTER = 1, ALIGN_RIGHT = 2 };
// Vertical alignment uses the same codes: 0 top, 1 centre, 2 bottom.
enum { ALIGN_TOP = 0, ALIGN_MIDDLE = 1, ALIGN_BOTTOM = 2 };

// A passive one-line label placed by an anchor point and an alignment. Its
// area always follows its text: moving it moves the anchor, and requested
// sizes are ignored.
class TextWidget : public WidgetBase {
public:
   std::string text;
   FONT* text_font;
   int halign;
   int valign;
   int anchor_x;
   int anchor_y;

   TextWidget(std::string name, std::string text, FONT* font, int halign, int valign, int x, int y,
              unsigned int flags);
   TextWidget(std::string name, int value, FONT* font, int halign, int valign, int x, int y, unsigned int flags);
   TextWidget(std::string name, double value, FONT* font, int halign, int valign, int x, int y,
              unsigned int flags);
   TextWidget(std::string name, double value, unsigned int width, unsigned int precision, FONT* font,
              int halign, int valign, int x, int y, unsigned int flags);
   TextWidget(std::string name, std::string text, int x, int y, unsigned int flags);
   TextWidget(std::string name, int value, int x, int y, unsigned int flags);
   TextWidget(std::string name, double value, int x, int y, unsigned int flags);
   TextWidget(std::string name, double value, unsigned int width, unsigned int precision, int x, int y,
              unsigned int flags);
   // A string literal is text, not a number.
   TextWidget(std::string name, const char* text, FONT* font, int halign, int valign, int x, int y,
              unsigned int flags)
      : TextWidget(std::move(name), std::string(text), font, halign, valign, x, y, flags) {}
   TextWidget(std::string name, const char* text, int x, int y, unsigned int flags)
      : TextWidget(std::move(name), std::string(text), x, y, flags) {}

   void SetText(const std::string& new_text);
   void SetText(const char* new_text);
   void SetText(int value);
   void SetText(double value);
   void SetText(double value, unsigned int width, unsigned int precision);
   void SetPosition(int x, int y, int halign, int valign);
   void SetAlignment(int halign, int valign);
   void SetTextPos(int x, int y);
   void Refresh();

   WidgetMsg Update(double tsec) override;
   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
   void SetDrawPos(int x, int y) override;
   void SetDrawDimensions(int w, int h) override;
   void SetArea(int x, int y, int w, int h) override;
   void SetArea(const Rectangle& r) override;
   bool AcceptsFocus() override;
   void SetFont(FONT* font) override;

private:
   // Has what lies under r painted again before the label draws.
   void RepaintUnder(const Rectangle& r);
   TextWidget(std::string name, FONT* font, int halign, int valign, int x, int y, unsigned int flags);
};

#endif
