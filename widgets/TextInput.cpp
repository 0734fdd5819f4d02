#include "widgets/TextInput.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "core/FontUtility.h"
#include "core/input/Input.h"
#include "core/input/KeyBufferModifiers.h"
#include "core/TextFormat.h"

namespace {

// Allegro's buffer holds 63 keys. Without a keyboard driver (and without
// keyboard hooks) keypressed still sees a simulated key, but ureadkey returns
// 0 and leaves it in place, so an unbounded loop would spin.
const int MAX_KEYS_PER_FRAME = 256;

const int FIRST_EDIT_SCANCODE = KEY_BACKSPACE;
const int LAST_EDIT_SCANCODE = KEY_RIGHT;

// ureadkey gives code points; <cctype> is defined only for the bytes.
bool IsDigit(int c) {
   return c >= '0' && c <= '9';
}

// Only these have a UTF-8 form that Allegro's text routines read back.
bool IsCodePoint(int c) {
   return c >= 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

bool AcceptsTextChar(int c) {
   return (c <= 0xff) ? (c >= 0 && !std::iscntrl(c)) : IsCodePoint(c);
}

bool AcceptsDoubleChar(int c) {
   return IsDigit(c) || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// What atoi reads, without its undefined overflow: numbers beyond an int
// saturate, so a long row of digits clamps instead of wrapping.
int ReadInt(const std::string& s) {
   const long long v = std::strtoll(s.c_str(), nullptr, 10);
   return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v)));
}

// The text is kept in Allegro's current text encoding (UTF-8), the one its
// text routines draw, so a character typed from the upper half of Latin-1
// takes more than one byte; every index of the field counts characters.
int ByteAt(const std::string& s, int index) {
   return uoffset(s.c_str(), std::max(index, 0));
}

std::string Encoded(int c) {
   char bytes[8];
   return std::string(bytes, static_cast<std::size_t>(usetc(bytes, c)));
}

// Removes the characters from index first up to, not including, index end.
void EraseCharacters(std::string& s, int first, int end) {
   const int b = ByteAt(s, first);
   s.erase(static_cast<std::size_t>(b), static_cast<std::size_t>(ByteAt(s, end) - b));
}

// The characters from index first up to, not including, index end.
std::string Characters(const std::string& s, int first, int end) {
   const int b = ByteAt(s, first);
   return s.substr(static_cast<std::size_t>(b), static_cast<std::size_t>(ByteAt(s, end) - b));
}

// Whether Shift was down for the key being handled. The frame's state may
// still report the Shift of an earlier chord: two chords typed within one
// frame both come out of the buffer while it reports one change of Shift.
// So for a key read from the buffer the Shift recorded as it entered the
// buffer counts; the frame's counts where nothing was recorded (no keyboard
// driver, simulated keys) and for an edit key handed over directly.
enum KeyShift { SHIFT_OF_FRAME, SHIFT_RECORDED_UP, SHIFT_RECORDED_DOWN };
KeyShift key_shift = SHIFT_OF_FRAME;

// Sets key_shift for one key read from the buffer, back when it goes.
class ShiftOfBufferedKey {
public:
   ShiftOfBufferedKey(int c, int scancode) {
      int shifts = 0;
      if (RecordedKeyShifts(c, scancode, shifts)) {
         key_shift = (shifts & KB_SHIFT_FLAG) ? SHIFT_RECORDED_DOWN : SHIFT_RECORDED_UP;
      }
   }
   ~ShiftOfBufferedKey() { key_shift = SHIFT_OF_FRAME; }
   ShiftOfBufferedKey(const ShiftOfBufferedKey&) = delete;
   ShiftOfBufferedKey& operator=(const ShiftOfBufferedKey&) = delete;
};

bool ShiftHeld() {
   if (key_shift != SHIFT_OF_FRAME) {
      return key_shift == SHIFT_RECORDED_DOWN;
   }
   return static_cast<bool>(Input(INPUT_KEYBOARD, INPUT_HELD, KEY_ANY_SHIFT));
}

// The records of the keys dropped go too, so that none is taken for a
// later key of the same character.
void ClearKeyBuffer() {
   clear_keybuf();
   ForgetKeyRecordsIfBufferEmpty();
}

}  // namespace

TextInput::TextInput(std::string name, int type, FONT* font, int visible, int longest, int x, int y,
                     unsigned int widget_flags)
   : WidgetBase(std::move(name), Rectangle(x, y, 0, 0), widget_flags),
     input_type(type),
     text_font(ChosenFont(font)) {
   max_chars = std::max(longest, 1);
   chars_visible = std::max(std::min(visible, max_chars), 1);
   ResetSize();
   SetBlinkPeriod(0.5);
   SetScrollRate(35.0);
   switch (type) {
   case TEXT_INPUT:
      SetText("");
      break;
   case INTEGER_INPUT:
      SetIntValue(0);
      break;
   case DOUBLE_INPUT:
      SetDoubleValue(0.0);
      break;
   default:
      break;
   }
}

int TextInput::CellWidth() const {
   // A font without a space glyph would make every cell empty.
   return text_font ? std::max(text_length(text_font, " "), 1) : 1;
}

int TextInput::Length() const {
   return ustrlen(text.c_str());
}

int TextInput::TextHeight() const {
   return text_font ? text_height(text_font) : 0;
}

void TextInput::ResetSize() {
   margin = TextHeight() / 4;
   WidgetBase::SetDrawDimensions(2 * margin + CellWidth() * chars_visible + 2, 2 * margin + TextHeight() + 2);
}

void TextInput::SetNumCharsVisible(int n) {
   chars_visible = std::max(n, 1);
   ResetSize();
   KeepCaretShown();
}

void TextInput::SetBlinkPeriod(double seconds) {
   blink_period = std::max(seconds, 0.1);
}

void TextInput::SetScrollRate(double cells_per_second) {
   scroll_rate = std::max(cells_per_second, 1.0);
}

void TextInput::SetFont(FONT* font) {
   text_font = ChosenFont(font, text_font);
   ResetSize();
   KeepCaretShown();
}

void TextInput::SetFocusState(bool state) {
   const bool gained = state && !(flags & HASFOCUS);
   if (!state && (flags & HASFOCUS)) {
      // Without the focus CheckInputs no longer looks at the button, so the
      // release that would end a drag is never seen.
      DropHeldInput();
   }
   WidgetBase::SetFocusState(state);
   if (gained) {
      // Keys still waiting were typed while the focus was elsewhere, for
      // another widget or for the program. Dropped at the moment the field
      // starts reading, never every frame, so that a program reading keys
      // itself keeps those typed while no field has the focus.
      ClearKeyBuffer();
   }
}

void TextInput::SetDrawDimensions(int w, int /*h*/) {
   chars_visible = std::max((w - 2 * margin - 2) / CellWidth(), 1);
   ResetSize();
   KeepCaretShown();
}

void TextInput::SetArea(int x, int y, int w, int h) {
   SetDrawPos(x, y);
   SetDrawDimensions(w, h);
}

void TextInput::SetArea(const Rectangle& r) {
   SetArea(r.x, r.y, r.w, r.h);
}

void TextInput::ShowNewText(std::string t) {
   text = std::move(t);
   first_visible = (Length() > chars_visible) ? 0 : Length() - chars_visible;
   caret = 0;
   ClearSelection();
   // The drag's anchor and the cells it scrolls over were those of the old
   // text.
   DropHeldInput();
   SetRedrawFlag();
}

void TextInput::SetText(std::string t) {
   input_type = TEXT_INPUT;
   ShowNewText(std::move(t));
}

std::string TextInput::GetText() const {
   return text;
}

int TextInput::IntValue() const {
   return ReadInt(text);
}

double TextInput::DoubleValue() const {
   return std::atof(text.c_str());
}

void TextInput::SetIntValue(int v) {
   input_type = INTEGER_INPUT;
   v = std::min(std::max(v, int_min), int_max);
   ShowNewText(FormatString("%i", v));
}

void TextInput::SetIntRange(int min, int value, int max) {
   int_min = min;
   int_max = std::max(max, min);
   SetIntValue(value);
}

void TextInput::SetDoubleValue(double v) {
   input_type = DOUBLE_INPUT;
   v = std::min(std::max(v, double_min), double_max);
   ShowNewText(FormatString("%lf", v));
}

void TextInput::SetDoubleRange(double min, double value, double max) {
   double_min = min;
   double_max = std::max(max, min);
   SetDoubleValue(value);
}

void TextInput::ParseInt() {
   SetIntValue(IntValue());
}

void TextInput::ParseDouble() {
   SetDoubleValue(DoubleValue());
}

void TextInput::ResetCaretBlink() {
   caret_shown = true;
   blink_time = 0.0;
   SetRedrawFlag();
}

int TextInput::SelectionStart() const {
   return std::min(select_anchor, select_end);
}

int TextInput::SelectionEnd() const {
   return std::max(select_anchor, select_end);
}

void TextInput::ClearSelection() {
   has_selection = false;
   select_anchor = select_end = caret;
}

// A resize keeps the first cell, so a narrower window can end before the
// caret, or even before index 0 of an empty field, where a click would then
// land. The caret goes back to the right edge, as a step right past it would
// put it. A wider window keeps its place as far as the window rule allows.
// After an edit, likewise, the window moves only as far as the caret needs.
void TextInput::KeepCaretShown() {
   if (caret > first_visible + chars_visible) {
      first_visible = caret - chars_visible;
   } else if (caret < first_visible) {
      first_visible = caret;
   }
   KeepWindowInRange();
}

void TextInput::KeepWindowInRange() {
   const int slack = Length() - chars_visible;
   first_visible = std::max(std::min(first_visible, std::max(0, slack)), std::min(0, slack));
}

void TextInput::KeepWindowOnText() {
   if (Length() < first_visible + chars_visible) {
      first_visible = Length() - chars_visible;
   }
}

// Text removed from the left of the window takes the window along, so that
// the text after it keeps its place on screen; otherwise the window stays,
// pulled back where it would now reach past the text's end.
void TextInput::RemoveCharacters(int first, int end) {
   EraseCharacters(text, first, end);
   if (first < first_visible) {
      first_visible -= end - first;
   } else {
      KeepWindowOnText();
   }
   // A selection reaching past both ends of the window leaves it far before
   // the shortened text.
   KeepWindowInRange();
   caret = first;
   ClearSelection();
}

void TextInput::RemoveSelection() {
   RemoveCharacters(SelectionStart(), SelectionEnd());
}

// The typed character shows where it was typed: the text before the caret
// keeps its place, and the window moves only when the caret would pass its
// right edge. Moving the window on at every character would push each one
// typed at its left edge out of sight. A text shorter than the window grows
// to the left from its right end, as it is laid out.
void TextInput::InsertAtCaret(int c) {
   const bool shorter_than_window = Length() < chars_visible;
   text.insert(static_cast<std::size_t>(ByteAt(text, caret)), Encoded(c));
   if (shorter_than_window) {
      ++first_visible;
   }
   ++caret;
   KeepCaretShown();
   ClearSelection();
}

void TextInput::OverwriteAtCaret(int c) {
   if (caret < Length()) {
      EraseCharacters(text, caret, caret + 1);
   }
   text.insert(static_cast<std::size_t>(ByteAt(text, caret)), Encoded(c));
   ++caret;
   KeepCaretShown();
   ClearSelection();
}

void TextInput::TypeCharacter(int c) {
   if (has_selection) {
      RemoveSelection();
      InsertAtCaret(c);
   } else if (insert_mode) {
      if (Length() < max_chars) {
         InsertAtCaret(c);
      }
   } else if (caret < max_chars) {
      OverwriteAtCaret(c);
   }
}

void TextInput::MoveCaret(int step) {
   const bool can_move = (step < 0) ? caret > 0 : caret < Length();
   if (can_move) {
      if (step < 0 && caret == first_visible) {
         --first_visible;
      } else if (step > 0 && caret == first_visible + chars_visible) {
         ++first_visible;
      }
      caret += step;
   }
   // Shift extends the selection only by a step actually taken: at either
   // end of the text there is nothing more to select.
   if (ShiftHeld()) {
      if (can_move) {
         select_end = caret;
         has_selection = (select_end != select_anchor);
      }
   } else {
      ClearSelection();
   }
}

bool TextInput::HandleEditKey(int k) {
   const int scancode = k >> 8;
   if (scancode < FIRST_EDIT_SCANCODE || scancode > LAST_EDIT_SCANCODE) {
      return false;
   }
   switch (scancode) {
   case KEY_BACKSPACE:
      if (has_selection) {
         RemoveSelection();
      } else if (!text.empty() && caret > 0) {
         RemoveCharacters(caret - 1, caret);
      }
      break;
   case KEY_INSERT:
      insert_mode = !insert_mode;
      break;
   case KEY_DEL:
      if (has_selection) {
         RemoveSelection();
      } else if (caret < Length()) {
         RemoveCharacters(caret, caret + 1);
      }
      break;
   case KEY_HOME:
      caret = 0;
      first_visible = (Length() < chars_visible) ? Length() - chars_visible : 0;
      ClearSelection();
      break;
   case KEY_END:
      caret = Length();
      first_visible = Length() - chars_visible;
      ClearSelection();
      break;
   case KEY_LEFT:
      MoveCaret(-1);
      break;
   case KEY_RIGHT:
      MoveCaret(+1);
      break;
   default:
      return false;
   }
   ResetCaretBlink();
   return true;
}

bool TextInput::HandleKey(int scancode, int c) {
   switch (input_type) {
   case TEXT_INPUT:
      return HandleCharacterKey(scancode, c, AcceptsTextChar);
   case INTEGER_INPUT:
      return HandleIntegerCharacter(scancode, c);
   case DOUBLE_INPUT:
      return HandleCharacterKey(scancode, c, AcceptsDoubleChar);
   default:
      return false;
   }
}

bool TextInput::HandleCharacterKey(int scancode, int c, bool (*accepts)(int c)) {
   if (HandleEditKey(scancode << 8)) {
      return true;
   }
   if (!accepts(c)) {
      return false;
   }
   TypeCharacter(c);
   return true;
}

bool TextInput::HandleTextKey(int k) {
   return HandleCharacterKey(k >> 8, k & 0xff, AcceptsTextChar);
}

bool TextInput::HandleDoubleKey(int k) {
   return HandleCharacterKey(k >> 8, k & 0xff, AcceptsDoubleChar);
}

bool TextInput::HandleIntegerKey(int k) {
   return HandleIntegerCharacter(k >> 8, k & 0xff);
}

bool TextInput::HandleIntegerCharacter(int scancode, int c) {
   if (HandleEditKey(scancode << 8)) {
      return true;
   }
   if (c == '-') {
      // A sign goes only in front of the number.
      const bool at_start = has_selection ? SelectionStart() == 0 : caret == 0;
      if (!at_start) {
         return true;
      }
      if (has_selection) {
         RemoveSelection();
         InsertAtCaret('-');
      } else if (insert_mode) {
         if (Length() < max_chars && (text.empty() || text[0] != '-')) {
            InsertAtCaret('-');
         }
      } else {
         OverwriteAtCaret('-');
      }
      return true;
   }
   if (!IsDigit(c)) {
      return false;
   }
   const bool before_sign = !has_selection && insert_mode && caret == 0 && !text.empty() && text[0] == '-';
   if (!before_sign) {
      TypeCharacter(c);
   }
   return true;
}

int TextInput::CellAt(int x) const {
   const int w = CellWidth();
   const int origin = area.x + margin + 1 - w * first_visible;
   const int cell = (x - origin + w / 2) / w;
   // Within the window first, then within the text, which wins where the
   // window reaches past either end of it: a margin wider than half a cell
   // puts the frame's edge a cell before the window.
   const int shown = std::min(std::max(cell, first_visible), first_visible + chars_visible);
   return std::min(std::max(shown, 0), Length());
}

WidgetMsg TextInput::CheckInputs(int msx, int msy) {
   // A field nobody sees takes neither clicks nor keys, whoever drives it
   // and whether or not it still holds the focus.
   if (!HasFlags(ENABLED | VISIBLE)) {
      return WidgetMsg(this, TOPIC_DIALOG, 0);
   }
   if (Input(INPUT_MOUSE, INPUT_PRESS, 0) && area.Contains(msx, msy)) {
      SetRedrawFlag();
      ClearKeyBuffer();  // keys typed ahead belong to wherever the focus was
      caret = CellAt(msx);
      ClearSelection();
      drag_selecting = true;
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_REDRAW_ME | DIALOG_INPUT_USED | DIALOG_TAKE_FOCUS);
   }
   if (!(flags & HASFOCUS)) {
      return WidgetMsg(this, TOPIC_DIALOG, 0);
   }
   int bits = 0;
   const bool released = static_cast<bool>(Input(INPUT_MOUSE, INPUT_RELEASE, 0));
   const bool held = static_cast<bool>(Input(INPUT_MOUSE, INPUT_HELD, 0));
   if (drag_selecting && (released || held)) {
      bits |= DIALOG_INPUT_USED;
      const int p = CellAt(msx);
      if (p != select_end) {
         SetRedrawFlag();
         bits |= DIALOG_REDRAW_ME;
      }
      select_end = caret = p;
      has_selection = (p != select_anchor);
      scroll_left = scroll_right = false;
      if (held) {
         scroll_left = (msx <= area.x);
         scroll_right = (msx >= area.brx);
      }
      if (released) {
         drag_selecting = false;
      }
   }

   const bool enter = Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_ENTER) ||
                      Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_ENTER_PAD);
   bool handled = false;
   if (enter) {
      ClearKeyBuffer();
      if (input_type == INTEGER_INPUT) {
         ParseInt();
      } else if (input_type == DOUBLE_INPUT) {
         ParseDouble();
      }
      QueueUserMessage(WidgetMsg(this, TOPIC_TEXT_INPUT, TEXT_VALUE_CHANGED));
      QueueUserMessage(WidgetMsg(this, TOPIC_TEXT_INPUT, TEXT_VALUE_ENTERED));
   } else {
      for (int n = 0; n < MAX_KEYS_PER_FRAME && keypressed(); ++n) {
         // readkey carries 8 bits and turns a character above 255 into '^'.
         int scancode = 0;
         const int c = ureadkey(&scancode);
         if (c == 0 && scancode == 0) {
            break;  // nothing was taken: no keyboard driver reads the buffer
         }
         const ShiftOfBufferedKey shift_of_key(c, scancode);
         handled = HandleKey(scancode, c) || handled;
      }
      ForgetKeyRecordsIfBufferEmpty();
      if (handled) {
         QueueUserMessage(WidgetMsg(this, TOPIC_TEXT_INPUT, TEXT_VALUE_CHANGED));
      }
   }
   if (enter || handled) {
      bits |= DIALOG_REDRAW_ME | DIALOG_INPUT_USED;
      SetBgRedrawFlag();
   }
   return WidgetMsg(this, TOPIC_DIALOG, bits);
}

WidgetMsg TextInput::Update(double tsec) {
   int bits = 0;
   if (!(flags & HASFOCUS)) {
      if (caret_shown) {
         caret_shown = false;
         SetRedrawFlag();
         bits = DIALOG_REDRAW_ME;
      }
      return WidgetMsg(this, TOPIC_DIALOG, bits);
   }
   blink_time += tsec;
   if (blink_time > blink_period) {
      while (blink_time > blink_period) {
         blink_time -= blink_period;
         caret_shown = !caret_shown;
      }
      SetRedrawFlag();
      bits = DIALOG_REDRAW_ME;
   }
   const int direction = scroll_left ? -1 : (scroll_right ? 1 : 0);
   if (direction == 0) {
      return WidgetMsg(this, TOPIC_DIALOG, bits);
   }
   const double e = tsec * direction * scroll_rate + scroll_remainder;
   const int n = static_cast<int>(e);
   if (n == 0) {
      scroll_remainder = e;
      return WidgetMsg(this, TOPIC_DIALOG, bits);
   }
   scroll_remainder = e - n;
   // Never past the text's end, nor before its start while it fills the
   // window: a text shorter than the window stays against its right edge.
   first_visible = std::min(first_visible + n, Length() - chars_visible);
   KeepWindowInRange();
   SetRedrawFlag();
   bits |= DIALOG_REDRAW_ME;
   return WidgetMsg(this, TOPIC_DIALOG, bits);
}

void TextInput::DisplayOn(BITMAP* bmp, int x, int y) {
   if ((flags & VISIBLE) && text_font) {
      const WidgetColorset& cols = *wcols;
      Rectangle r = area;
      r.MoveBy(x, y);
      rectfill(bmp, r.x, r.y, r.brx, r.bry, cols[1].color);
      rect(bmp, r.x, r.y, r.brx, r.bry, cols[3].color);

      ClipScope clip(bmp, Rectangle(r.x + 1, r.y + 1, r.w - 2, r.h - 2));
      const int w = CellWidth();
      const int th = TextHeight();
      const int x0 = r.x + margin + 1;
      const int y0 = r.y + margin + 1;
      const int origin = x0 - w * first_visible;
      textout_ex(bmp, text_font, text.c_str(), origin, y0, cols[5].color, -1);
      if (has_selection) {
         const int start = SelectionStart();
         const std::string selected = Characters(text, start, SelectionEnd());
         const int w1 = text_length(text_font, Characters(text, 0, start).c_str());
         const int w2 = text_length(text_font, selected.c_str());
         rectfill(bmp, origin + w1, y0, origin + w1 + w2 - 1, y0 + th - 1, cols[4].color);
         textout_ex(bmp, text_font, selected.c_str(), origin + w1, y0, cols[1].color, -1);
      }
      if (caret_shown) {
         const int e = origin + text_length(text_font, Characters(text, 0, caret).c_str());
         if (insert_mode) {
            vline(bmp, e - 1, y0, y0 + th, cols[5].color);
            vline(bmp, e, y0, y0 + th, cols[5].color);
         } else {
            hline(bmp, e, y0 + th, e + w - 1, cols[5].color);
            hline(bmp, e, y0 + th + 1, e + w - 1, cols[5].color);
         }
      }
   }
   ClearRedrawFlag();
}

// A selection drag, and the scrolling at the edges that it drives, would go
// on with the next press made anywhere once the field is back, and the
// window would scroll with no button held. Every call that cuts a drag short
// (hide, disable, removal, the focus given away, the text replaced) ends it
// here.
void TextInput::DropHeldInput() {
   drag_selecting = false;
   scroll_left = scroll_right = false;
}
