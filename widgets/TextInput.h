#ifndef WIDGETS_TEXTINPUT_H
#define WIDGETS_TEXTINPUT_H

#include <string>

#include "widgets/WidgetBase.h"

enum TextInputType { TEXT_INPUT = 0, INTEGER_INPUT = 1, DOUBLE_INPUT = 2 };

// A one-line entry field for text, integers or decimal numbers. It takes keys
// only while it has the focus; a left press inside it asks for the focus,
// places the caret and starts a drag selection that scrolls at the edges.
// Enter commits: number fields parse, clamp and reformat their text, then the
// field sends TEXT_VALUE_CHANGED and TEXT_VALUE_ENTERED; every other handled
// key sends TEXT_VALUE_CHANGED.
//
// The window is measured in cells the width of a space, so the field is laid
// out for fixed-width fonts. While the text is shorter than the window it
// sits against the window's right edge and first_visible is negative.
//
// text is held in Allegro's text encoding (UTF-8), in which it is drawn and
// which GetText returns. Typed characters are stored whole, also those beyond
// the byte that a readkey value carries (the low byte of such a value is a
// Latin-1 code point). caret, first_visible, the selection ends and
// max_chars count characters, not bytes.
//
// The field takes only keys typed while it has the focus: whenever it gains
// the focus (a click, Tab, Shift+Tab, GiveWidgetFocus) it empties Allegro's
// key buffer. Until then it reads and drops nothing, so a program that
// reads keys itself keeps those typed while no field has the focus.
//
// The caret and both selection ends stay within the text, and the window
// shows the caret (first_visible <= caret <= first_visible + chars_visible)
// after every resize, text change, click, drag step and key. The window shows
// no blank cell while text lies beyond its other edge, edge scrolling
// included (KeepWindowInRange).
//
// A hidden or disabled field takes no input, also while it holds the focus.
class TextInput : public WidgetBase {
public:
   int input_type = TEXT_INPUT;
   std::string text;
   FONT* text_font = nullptr;
   int max_chars = 1;
   int chars_visible = 1;
   int first_visible = 0;
   int margin = 0;
   bool insert_mode = true;
   bool has_selection = false;
   bool caret_shown = false;
   bool drag_selecting = false;
   bool scroll_left = false;
   bool scroll_right = false;
   int caret = 0;
   int select_anchor = 0;
   int select_end = 0;
   double blink_time = 0.0;
   double blink_period = 0.0;
   double scroll_remainder = 0.0;
   double scroll_rate = 0.0;
   int int_min = 0;
   int int_max = 0;
   double double_min = 0.0;
   double double_max = 0.0;

   TextInput(std::string name, int input_type, FONT* font, int chars_visible, int max_chars, int x, int y,
             unsigned int flags);

   void ResetSize();
   void SetNumCharsVisible(int n);
   void SetBlinkPeriod(double seconds);
   void SetScrollRate(double cells_per_second);

   void SetText(std::string t);
   std::string GetText() const;
   int IntValue() const;
   double DoubleValue() const;
   void SetIntValue(int v);
   void SetIntRange(int min, int value, int max);
   void SetDoubleValue(double v);
   void SetDoubleRange(double min, double value, double max);
   void ParseInt();
   void ParseDouble();

   void ResetCaretBlink();

   // k is a readkey value: scancode in the high byte, character in the low.
   // Each returns whether the field took the key. Keys read from Allegro's
   // buffer take the same steps with the whole character (HandleKey), so
   // one beyond the low byte is stored as typed.
   bool HandleEditKey(int k);
   bool HandleTextKey(int k);
   bool HandleIntegerKey(int k);
   bool HandleDoubleKey(int k);

   WidgetMsg Update(double tsec) override;
   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
   void SetDrawDimensions(int w, int h) override;
   void SetArea(int x, int y, int w, int h) override;
   void SetArea(const Rectangle& r) override;
   void SetFont(FONT* font) override;
   void SetFocusState(bool state) override;
   void DropHeldInput() override;

private:
   int CellWidth() const;
   int TextHeight() const;
   // In characters, which the caret, the selection and max_chars count.
   int Length() const;
   int SelectionStart() const;
   int SelectionEnd() const;
   // The text index whose cell boundary lies nearest to x, kept inside the
   // window and the text.
   int CellAt(int x) const;
   // After chars_visible, the text or the caret changed: the window moves
   // as little as it must to show the caret, within the window rule.
   void KeepCaretShown();
   // The caret, the anchor and the moving end all at the caret.
   void ClearSelection();
   // After text was removed: a window past the text's end is pulled back.
   void KeepWindowOnText();
   // The window rule: no blank cell shown while text lies beyond the window
   // on the other side. A text that fills the window starts at index 0 or
   // later and ends at the right edge or later; a shorter one is shown whole
   // (first_visible from length - chars_visible up to 0).
   void KeepWindowInRange();
   // Removes the characters from index first up to, not including, end;
   // the caret goes to first.
   void RemoveCharacters(int first, int end);
   void RemoveSelection();
   void ShowNewText(std::string t);
   // Insert or overwrite one character (a code point) at the caret, limited
   // by max_chars.
   void TypeCharacter(int c);
   void InsertAtCaret(int c);
   void OverwriteAtCaret(int c);
   void MoveCaret(int step);
   // One key as ureadkey gives it: the scancode and the whole character
   // (a code point), by input_type.
   bool HandleKey(int scancode, int c);
   bool HandleCharacterKey(int scancode, int c, bool (*accepts)(int c));
   bool HandleIntegerCharacter(int scancode, int c);
};

#endif
