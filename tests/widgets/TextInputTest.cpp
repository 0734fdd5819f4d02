#include <cctype>
#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/input/KeyBufferModifiers.h"
#include "support/KeyBuffer.h"
#include "support/RectangleChecks.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "widgets/TextInput.h"

namespace {

using synthetic::MouseFrame;

// With Allegro's built-in font a cell is 8 pixels wide and the text 8 high,
// so the margin is 2 and a field of n cells is 8n + 6 by 14 pixels; text
// index 0 sits at area.x + 3 - 8 * first_visible.
const int CELL = 8;

// One key as Allegro's buffer holds it: the scancode and the whole
// character. A readkey value converts to it.
struct Press {
   int scancode;
   int character;
   Press(int readkey_value) : scancode(readkey_value >> 8), character(readkey_value & 0xff) {}
   Press(int s, int c) : scancode(s), character(c) {}
};

// A character typed without a scancode of its own, beyond what a readkey
// value carries if need be.
Press Typed(int code_point) {
   return Press(0, code_point);
}

class TextInputTest : public MessageSinkTest {
protected:
   void SetUp() override {
      MessageSinkTest::SetUp();
      keybuffer::Install();
   }

   std::vector<int> Sent() { return TakeSent(TOPIC_TEXT_INPUT); }

   // A focused field at (0, 0) with a probe parent.
   TextInput& Field(TextInput& f) {
      Adopt(f);
      f.SetFocusState(true);
      return f;
   }

   // One frame with the given readkey values in the buffer and the mouse
   // away from the field; the field's input bits.
   int KeysFrame(TextInput& f, const std::vector<Press>& keys) {
      for (const Press& k : keys) {
         keybuffer::Push(k.scancode, k.character);
      }
      synthetic::Step();
      return f.CheckInputs(-50, -50).msgs;
   }
   int TypeFrame(TextInput& f, const std::string& chars) {
      keybuffer::Type(chars);
      synthetic::Step();
      return f.CheckInputs(-50, -50).msgs;
   }
   void HoldShift(bool down) {
      synthetic::SetKey(KEY_LSHIFT, down);
      synthetic::Step();
      synthetic::Step();
   }
   // Enter pressed in this frame.
   int EnterFrame(TextInput& f) {
      synthetic::KeyFrame(KEY_ENTER, true);
      const int bits = f.CheckInputs(-50, -50).msgs;
      synthetic::KeyFrame(KEY_ENTER, false);
      return bits;
   }
};

int Key(int scancode, int character = 0) {
   return (scancode << 8) | character;
}

int Char(int scancode, char c) {
   return Key(scancode, static_cast<unsigned char>(c));
}

struct KeyCase {
   const char* what;
   int type;
   int cells;
   int max_chars;
   std::function<void(TextInput&)> setup;
   bool shift;
   std::vector<Press> keys;  // all in one frame
   std::string text;
   int caret;
   int first_visible;
   bool has_selection;
   int select_anchor;
   int select_end;
   bool changed;  // one TEXT_VALUE_CHANGED, else none
};

// Parameterised test names come from `what`; print only that too.
void PrintTo(const KeyCase& c, std::ostream* os) {
   *os << c.what;
}

}  // namespace

class TextInputKeyTest : public TextInputTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TextInputKeyTest, KeysEditTheTextAndMoveTheWindow) {
   const KeyCase& c = GetParam();
   TextInput f("field", c.type, font, c.cells, c.max_chars, 0, 0, DEFAULT_WIDGET_FLAGS);
   Field(f);
   if (c.setup) {
      c.setup(f);
   }
   Sent();
   if (c.shift) {
      HoldShift(true);
   }
   const int bits = KeysFrame(f, c.keys);
   EXPECT_EQ(f.text, c.text);
   EXPECT_EQ(f.caret, c.caret);
   EXPECT_EQ(f.first_visible, c.first_visible);
   EXPECT_EQ(f.has_selection, c.has_selection);
   EXPECT_EQ(f.select_anchor, c.select_anchor);
   EXPECT_EQ(f.select_end, c.select_end);
   EXPECT_EQ(Sent(), c.changed ? std::vector<int>{TEXT_VALUE_CHANGED} : std::vector<int>{});
   EXPECT_EQ(bits, c.changed ? DIALOG_REDRAW_ME | DIALOG_INPUT_USED : 0);
   EXPECT_EQ(keybuffer::Pending(), 0);  // taken or not, every key is read
}

namespace {

const auto hello3 = [](TextInput& f) { f.SetText("hello"); };
const auto at_end = [](TextInput& f) {
   f.SetText("hello");
   f.HandleEditKey(Key(KEY_END));
};
const auto digits5 = [](TextInput& f) { f.SetText("12345"); };
const auto overwrite_at_2 = [](TextInput& f) {
   f.SetText("12345");
   f.insert_mode = false;
   f.HandleEditKey(Key(KEY_RIGHT));
   f.HandleEditKey(Key(KEY_RIGHT));
};
const auto int12 = [](TextInput& f) { f.SetIntRange(-1000, 12, 1000); };
const auto minus12 = [](TextInput& f) { f.SetIntRange(-1000, -12, 1000); };
const auto selected_el = [](TextInput& f) {
   f.SetText("hello");
   f.caret = 3;
   f.select_anchor = 1;
   f.select_end = 3;
   f.has_selection = true;
};

const std::vector<KeyCase> key_cases = {
   {"typing into an empty field keeps the text at the right edge", TEXT_INPUT, 10, 20, nullptr, false,
    {Char(KEY_A, 'a'), Char(KEY_B, 'b'), Char(KEY_C, 'c')}, "abc", 3, -7, false, 3, 3, true},
   {"set text longer than the window starts at the front", TEXT_INPUT, 3, 20, hello3, false, {}, "hello", 0, 0,
    false, 0, 0, false},
   {"End shows the tail", TEXT_INPUT, 3, 20, hello3, false, {Key(KEY_END)}, "hello", 5, 2, false, 5, 5, true},
   {"Backspace at the end pulls the window back", TEXT_INPUT, 3, 20, hello3, false,
    {Key(KEY_END), Key(KEY_BACKSPACE)}, "hell", 4, 1, false, 4, 4, true},
   {"Backspace at the window's first cell scrolls it", TEXT_INPUT, 3, 20, at_end, false,
    {Key(KEY_LEFT), Key(KEY_LEFT), Key(KEY_LEFT), Key(KEY_BACKSPACE)}, "hllo", 1, 1, false, 1, 1, true},
   {"Backspace at 0 changes nothing but is taken", TEXT_INPUT, 3, 20, hello3, false, {Key(KEY_BACKSPACE)},
    "hello", 0, 0, false, 0, 0, true},
   {"Delete erases at the caret", TEXT_INPUT, 10, 20, hello3, false, {Key(KEY_RIGHT), Key(KEY_DEL)}, "hllo", 1,
    -6, false, 1, 1, true},
   {"Delete at the end changes nothing", TEXT_INPUT, 10, 20, at_end, false, {Key(KEY_DEL)}, "hello", 5, -5, false,
    5, 5, true},
   {"Home on a short text keeps it at the right edge", TEXT_INPUT, 10, 20, at_end, false, {Key(KEY_HOME)},
    "hello", 0, -5, false, 0, 0, true},
   {"Home on a long text shows its front", TEXT_INPUT, 3, 20, at_end, false, {Key(KEY_HOME)}, "hello", 0, 0, false,
    0, 0, true},
   {"Left at 0 stays", TEXT_INPUT, 3, 20, hello3, false, {Key(KEY_LEFT)}, "hello", 0, 0, false, 0, 0, true},
   {"Right past the window scrolls it", TEXT_INPUT, 3, 20, hello3, false,
    {Key(KEY_RIGHT), Key(KEY_RIGHT), Key(KEY_RIGHT), Key(KEY_RIGHT)}, "hello", 4, 1, false, 4, 4, true},
   {"Right at the end stays", TEXT_INPUT, 10, 20, at_end, false, {Key(KEY_RIGHT)}, "hello", 5, -5, false, 5, 5,
    true},
   {"a sixth character is refused yet reported", TEXT_INPUT, 5, 5, digits5, false,
    {Key(KEY_END), Char(KEY_6, '6')}, "12345", 5, 0, false, 5, 5, true},
   {"overwrite replaces at the caret", TEXT_INPUT, 5, 5, overwrite_at_2, false, {Char(KEY_X, 'x')}, "12x45", 3, 0,
    false, 3, 3, true},
   {"overwrite appends at the end within the limit", TEXT_INPUT, 6, 6, digits5, false,
    {Key(KEY_INSERT), Key(KEY_END), Char(KEY_6, '6'), Char(KEY_7, '7')}, "123456", 6, 0, false, 6, 6, true},
   {"Shift+Left selects the last character", TEXT_INPUT, 10, 20, at_end, true, {Key(KEY_LEFT)}, "hello", 4, -5,
    true, 5, 4, true},
   {"Shift+Left then a character replaces the selection", TEXT_INPUT, 10, 20, at_end, true,
    {Key(KEY_LEFT), Char(KEY_X, 'x')}, "hellx", 5, -5, false, 5, 5, true},
   {"Shift+Left at 0 selects nothing", TEXT_INPUT, 10, 20, hello3, true, {Key(KEY_LEFT)}, "hello", 0, -5, false, 0,
    0, true},
   {"Shift+Right at the end selects nothing", TEXT_INPUT, 10, 20, at_end, true, {Key(KEY_RIGHT)}, "hello", 5, -5,
    false, 5, 5, true},
   {"Shift+Right and back leaves no selection", TEXT_INPUT, 10, 20, hello3, true, {Key(KEY_RIGHT), Key(KEY_LEFT)},
    "hello", 0, -5, false, 0, 0, true},
   {"an arrow without Shift drops the selection", TEXT_INPUT, 10, 20, selected_el, false, {Key(KEY_LEFT)},
    "hello", 2, -5, false, 2, 2, true},
   {"Backspace removes the selection", TEXT_INPUT, 10, 20, selected_el, false, {Key(KEY_BACKSPACE)}, "hlo", 1, -7,
    false, 1, 1, true},
   {"Delete removes the selection", TEXT_INPUT, 10, 20, selected_el, false, {Key(KEY_DEL)}, "hlo", 1, -7, false, 1,
    1, true},
   {"keys the field does not take send nothing", TEXT_INPUT, 10, 20, hello3, false,
    {Key(KEY_TAB, '\t'), Key(KEY_PGUP), Key(KEY_PGDN), Key(KEY_UP), Key(KEY_ESC, 27), Key(0, 127)}, "hello", 0, -5,
    false, 0, 0, false},
   {"Space inserts a space", TEXT_INPUT, 10, 20, hello3, false, {Char(KEY_SPACE, ' ')}, " hello", 1, -4, false, 1,
    1, true},
   {"a minus in front of an integer", INTEGER_INPUT, 10, 20, int12, false, {Char(KEY_MINUS, '-')}, "-12", 1, -7,
    false, 1, 1, true},
   {"a second minus and a digit in front of the sign are refused", INTEGER_INPUT, 10, 20, minus12, false,
    {Char(KEY_MINUS, '-'), Char(KEY_5, '5')}, "-12", 0, -7, false, 0, 0, true},
   {"a minus after the first place changes nothing", INTEGER_INPUT, 10, 20, int12, false,
    {Key(KEY_RIGHT), Char(KEY_MINUS, '-')}, "12", 1, -8, false, 1, 1, true},
   {"letters are not taken by an integer field", INTEGER_INPUT, 10, 20, int12, false, {Char(KEY_A, 'a')}, "12", 0,
    -8, false, 0, 0, false},
   {"an overwritten sign becomes a digit", INTEGER_INPUT, 10, 20, minus12, false,
    {Key(KEY_INSERT), Char(KEY_7, '7')}, "712", 1, -7, false, 1, 1, true},
   {"a minus replaces a selection at the front", INTEGER_INPUT, 10, 20,
    [](TextInput& f) {
       f.SetIntRange(-1000, 123, 1000);
       f.has_selection = true;
       f.select_anchor = 2;
       f.select_end = 0;
    },
    false, {Char(KEY_MINUS, '-')}, "-3", 1, -8, false, 1, 1, true},
   {"a decimal field takes digits, signs, points and exponents", DOUBLE_INPUT, 12, 20,
    [](TextInput& f) { f.SetText(""); f.input_type = DOUBLE_INPUT; },
    false, {Char(KEY_MINUS, '-'), Char(KEY_1, '1'), Char(KEY_STOP, '.'), Char(KEY_E, 'e'), Char(KEY_E, 'E'),
            Char(KEY_X, 'x'), Char(KEY_SPACE, ' ')},
    "-1.eE", 5, -7, false, 5, 5, true},
};

// Characters from the upper half of Latin-1 as readkey gives them, and as
// the field keeps them: in UTF-8, Allegro's text encoding here.
const int E_ACUTE = 0xE9;
const int C_CEDILLA = 0xE7;
const int SHARP_S = 0xDF;
const std::string e_acute = "\xC3\xA9";
const std::string c_cedilla = "\xC3\xA7";
const std::string sharp_s = "\xC3\x9F";

const auto cafe = [](TextInput& f) { f.SetText("caf" + e_acute + "s"); };
const auto cafe_at_end = [](TextInput& f) {
   f.SetText("caf" + e_acute + "s");
   f.HandleEditKey(Key(KEY_END));
};

// Every index counts characters: a two-byte character is one step of the
// caret, one cell of the window and one of max_chars.
const std::vector<KeyCase> latin1_cases = {
   {"typed Latin-1 characters are kept in UTF-8", TEXT_INPUT, 10, 20, nullptr, false,
    {Char(KEY_C, 'c'), Key(0, E_ACUTE), Key(0, C_CEDILLA)}, "c" + e_acute + c_cedilla, 3, -7, false, 3, 3, true},
   {"a Latin-1 character goes in between two others", TEXT_INPUT, 10, 20, cafe, false,
    {Key(KEY_RIGHT), Key(KEY_RIGHT), Key(KEY_RIGHT), Key(KEY_RIGHT), Key(0, SHARP_S)},
    "caf" + e_acute + sharp_s + "s", 5, -4, false, 5, 5, true},
   {"Backspace erases a whole character", TEXT_INPUT, 10, 20, cafe_at_end, false,
    {Key(KEY_LEFT), Key(KEY_BACKSPACE)}, "cafs", 3, -6, false, 3, 3, true},
   {"Delete erases a whole character", TEXT_INPUT, 10, 20, cafe, false,
    {Key(KEY_RIGHT), Key(KEY_RIGHT), Key(KEY_RIGHT), Key(KEY_DEL)}, "cafs", 3, -6, false, 3, 3, true},
   {"End puts the caret after the last character", TEXT_INPUT, 3, 20, cafe, false, {Key(KEY_END)},
    "caf" + e_acute + "s", 5, 2, false, 5, 5, true},
   {"max_chars counts characters", TEXT_INPUT, 5, 5, nullptr, false,
    {Key(0, E_ACUTE), Key(0, E_ACUTE), Key(0, E_ACUTE), Key(0, E_ACUTE), Key(0, E_ACUTE), Key(0, E_ACUTE)},
    e_acute + e_acute + e_acute + e_acute + e_acute, 5, 0, false, 5, 5, true},
   {"overwrite replaces a whole character", TEXT_INPUT, 10, 20, cafe, false,
    {Key(KEY_INSERT), Key(KEY_RIGHT), Key(KEY_RIGHT), Key(KEY_RIGHT), Char(KEY_E, 'e'), Key(0, C_CEDILLA)},
    "cafe" + c_cedilla, 5, -5, false, 5, 5, true},
   {"Shift+Left selects a whole character and typing replaces it", TEXT_INPUT, 10, 20, cafe_at_end, true,
    {Key(KEY_LEFT), Key(KEY_LEFT), Char(KEY_X, 'x')}, "cafx", 4, -6, false, 4, 4, true},
};

// Characters beyond the byte of a readkey value, as ureadkey gives them and
// as the field keeps them.
const int EURO = 0x20AC;
const int GRIN = 0x1F600;  // four bytes in UTF-8
const std::string euro = "\xE2\x82\xAC";
const std::string grin = "\xF0\x9F\x98\x80";

const auto a_euro_b = [](TextInput& f) { f.SetText("a" + euro + "b"); };
const auto a_grin_b_at_end = [](TextInput& f) {
   f.SetText("a" + grin + "b");
   f.HandleEditKey(Key(KEY_END));
};

// A typed character is stored whole, whatever its size, and is one step of
// the caret, one cell and one of max_chars.
const std::vector<KeyCase> wide_cases = {
   {"typed characters of two to four bytes are kept in UTF-8", TEXT_INPUT, 10, 20, nullptr, false,
    {Typed(EURO), Typed(GRIN), Typed(E_ACUTE)}, euro + grin + e_acute, 3, -7, false, 3, 3, true},
   {"a wide character goes in between two others", TEXT_INPUT, 10, 20, hello3, false,
    {Key(KEY_RIGHT), Typed(EURO), Typed(GRIN)}, "h" + euro + grin + "ello", 3, -3, false, 3, 3, true},
   {"Backspace erases a whole typed four byte character", TEXT_INPUT, 10, 20, nullptr, false,
    {Typed(EURO), Typed(GRIN), Typed(EURO), Key(KEY_LEFT), Key(KEY_BACKSPACE)}, euro + euro, 1, -8, false, 1, 1,
    true},
   {"Delete erases a whole typed three byte character", TEXT_INPUT, 10, 20, nullptr, false,
    {Typed(GRIN), Typed(EURO), Key(KEY_LEFT), Key(KEY_DEL)}, grin, 1, -9, false, 1, 1, true},
   {"overwrite puts wide over narrow and narrow over wide", TEXT_INPUT, 10, 20, a_euro_b, false,
    {Key(KEY_INSERT), Typed(GRIN), Char(KEY_X, 'x')}, grin + "xb", 2, -7, false, 2, 2, true},
   {"max_chars counts wide characters", TEXT_INPUT, 3, 3, nullptr, false,
    {Typed(EURO), Typed(GRIN), Typed(E_ACUTE), Typed(EURO)}, euro + grin + e_acute, 3, 0, false, 3, 3, true},
   {"overwrite within max_chars replaces a wide character at the limit", TEXT_INPUT, 3, 3,
    [](TextInput& f) {
       f.SetText(euro + euro + euro);
       f.insert_mode = false;
       f.HandleEditKey(Key(KEY_RIGHT));
       f.HandleEditKey(Key(KEY_RIGHT));
    },
    false, {Typed(GRIN), Typed(GRIN)}, euro + euro + grin, 3, 0, false, 3, 3, true},
   {"Shift+Left selects a wide character and typing replaces it", TEXT_INPUT, 10, 20, a_grin_b_at_end, true,
    {Key(KEY_LEFT), Key(KEY_LEFT), Typed(EURO)}, "a" + euro, 2, -8, false, 2, 2, true},
   {"what is no character is not taken", TEXT_INPUT, 10, 20, hello3, false,
    {Typed(0xD800), Typed(0x110000), Typed(-1)}, "hello", 0, -5, false, 0, 0, false},
   {"the last surrogate is no character either", TEXT_INPUT, 10, 20, hello3, false, {Typed(0xDFFF)}, "hello", 0,
    -5, false, 0, 0, false},
   {"an integer field refuses wide characters", INTEGER_INPUT, 10, 20, int12, false, {Typed(EURO), Typed(GRIN)},
    "12", 0, -8, false, 0, 0, false},
   {"a decimal field refuses wide characters", DOUBLE_INPUT, 12, 20,
    [](TextInput& f) { f.SetText("1"); f.input_type = DOUBLE_INPUT; },
    false, {Typed(EURO), Typed(0x2212)}, "1", 0, -11, false, 0, 0, false},
};

std::string CaseName(const ::testing::TestParamInfo<KeyCase>& info) {
   std::string name;
   for (const char* p = info.param.what; *p; ++p) {
      name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
   }
   return name;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Keys, TextInputKeyTest, ::testing::ValuesIn(key_cases), CaseName);
INSTANTIATE_TEST_SUITE_P(Latin1, TextInputKeyTest, ::testing::ValuesIn(latin1_cases), CaseName);
INSTANTIATE_TEST_SUITE_P(Wide, TextInputKeyTest, ::testing::ValuesIn(wide_cases), CaseName);

TEST_F(TextInputTest, ConstructorLimitsAndSizesTheField) {
   TextInput f("f", TEXT_INPUT, font, 30, 20, 5, 6, DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(f.max_chars, 20);
   EXPECT_EQ(f.chars_visible, 20);
   EXPECT_EQ(f.margin, 2);
   ExpectRectangle(f.area, 5, 6, 20 * CELL + 6, 14);
   EXPECT_TRUE(f.insert_mode);
   EXPECT_DOUBLE_EQ(f.blink_period, 0.5);
   EXPECT_DOUBLE_EQ(f.scroll_rate, 35.0);
   EXPECT_EQ(f.first_visible, -20);

   TextInput tiny("t", TEXT_INPUT, font, 0, 0, 0, 0, DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(tiny.max_chars, 1);
   EXPECT_EQ(tiny.chars_visible, 1);

   TextInput fixed("x", TEXT_INPUT, font, 10, 10, 0, 0, ENABLED | VISIBLE);
   EXPECT_EQ(fixed.area.w, 0);  // not RESIZEABLE: keeps the size it was built with

   TextInput number("n", INTEGER_INPUT, font, 10, 10, 0, 0, DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(number.text, "0");
   EXPECT_EQ(number.input_type, INTEGER_INPUT);
   TextInput decimal("d", DOUBLE_INPUT, font, 10, 10, 0, 0, DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(decimal.text, "0.000000");
   TextInput other("o", 7, font, 10, 10, 0, 0, DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(other.input_type, 7);
   EXPECT_EQ(other.text, "");
}

TEST_F(TextInputTest, WidthSnapsToWholeCellsAndHeightFollowsTheFont) {
   TextInput f("f", TEXT_INPUT, font, 10, 40, 0, 0, DEFAULT_WIDGET_FLAGS);
   f.SetDrawDimensions(200, 99);
   EXPECT_EQ(f.chars_visible, 24);
   ExpectRectangle(f.area, 0, 0, 24 * CELL + 6, 14);
   f.SetArea(5, 6, 100, 50);
   EXPECT_EQ(f.chars_visible, 11);
   ExpectRectangle(f.area, 5, 6, 11 * CELL + 6, 14);
   f.SetArea(Rectangle(1, 2, 3, 4));
   EXPECT_EQ(f.chars_visible, 1);
   ExpectRectangle(f.area, 1, 2, CELL + 6, 14);
   f.SetNumCharsVisible(50);  // not limited by max_chars
   EXPECT_EQ(f.chars_visible, 50);
   f.SetNumCharsVisible(-3);
   EXPECT_EQ(f.chars_visible, 1);
}

TEST_F(TextInputTest, PeriodAndRateHaveFloors) {
   TextInput f("f", TEXT_INPUT, font, 10, 40, 0, 0, DEFAULT_WIDGET_FLAGS);
   f.SetBlinkPeriod(0.01);
   EXPECT_DOUBLE_EQ(f.blink_period, 0.1);
   f.SetScrollRate(0);
   EXPECT_DOUBLE_EQ(f.scroll_rate, 1.0);
}

TEST_F(TextInputTest, ValuesAreClampedAndPrinted) {
   TextInput f("f", INTEGER_INPUT, font, 10, 40, 0, 0, DEFAULT_WIDGET_FLAGS);
   f.SetIntRange(-5, 50, 100);
   EXPECT_EQ(f.text, "50");
   f.SetIntValue(-20);
   EXPECT_EQ(f.text, "-5");
   f.SetIntRange(10, 0, 3);  // the maximum is raised to the minimum
   EXPECT_EQ(f.int_max, 10);
   EXPECT_EQ(f.text, "10");
   f.SetDoubleRange(0.0, 2.5, 10.0);
   EXPECT_EQ(f.text, "2.500000");
   EXPECT_EQ(f.input_type, DOUBLE_INPUT);
   f.SetText("abc");
   EXPECT_EQ(f.input_type, TEXT_INPUT);
   EXPECT_EQ(f.GetText(), "abc");
}

TEST_F(TextInputTest, SetTextStoresAnyLengthAndResetsCaretAndSelection) {
   TextInput f("f", TEXT_INPUT, font, 4, 5, 0, 0, DEFAULT_WIDGET_FLAGS);
   f.has_selection = true;
   f.drag_selecting = true;
   f.caret = 2;
   f.SetText("a long line of text");
   EXPECT_EQ(f.text, "a long line of text");
   EXPECT_EQ(f.first_visible, 0);
   EXPECT_EQ(f.caret, 0);
   EXPECT_FALSE(f.has_selection);
   EXPECT_FALSE(f.drag_selecting);
}

TEST_F(TextInputTest, EnterParsesClampsAndReports) {
   TextInput f("f", INTEGER_INPUT, font, 10, 30, 0, 0, DEFAULT_WIDGET_FLAGS);
   Field(f);
   TypeFrame(f, "42");
   EXPECT_EQ(f.text, "420");
   Sent();
   EXPECT_EQ(EnterFrame(f), DIALOG_REDRAW_ME | DIALOG_INPUT_USED);
   EXPECT_EQ(f.text, "0");  // range 0 to 0 from the constructor
   EXPECT_EQ(Sent(), (std::vector<int>{TEXT_VALUE_CHANGED, TEXT_VALUE_ENTERED}));

   f.SetIntRange(-5, 0, 100);
   KeysFrame(f, {Key(KEY_DEL), Char(KEY_2, '2'), Char(KEY_5, '5'), Char(KEY_0, '0')});
   EXPECT_EQ(f.text, "250");
   Sent();
   EnterFrame(f);
   EXPECT_EQ(f.text, "100");
   EXPECT_EQ(f.caret, 0);
   EXPECT_EQ(Sent(), (std::vector<int>{TEXT_VALUE_CHANGED, TEXT_VALUE_ENTERED}));
}

// Twenty digits are far beyond an int: the value saturates and then meets
// the field's range, instead of wrapping to some unrelated number.
TEST_F(TextInputTest, HugeIntegersClampInsteadOfWrapping) {
   struct Case {
      std::string typed;
      int min, max;
      std::string shown;
   };
   const std::vector<Case> cases = {
      {"99999999999999999999", INT_MIN, INT_MAX, "2147483647"},
      {"-99999999999999999999", INT_MIN, INT_MAX, "-2147483648"},
      {"18446744073709551617", -5, 100, "100"},
      {"-18446744073709551617", -5, 100, "-5"},
      {"4294967296", INT_MIN, INT_MAX, "2147483647"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      TextInput f("f", INTEGER_INPUT, font, 10, 30, 0, 0, DEFAULT_WIDGET_FLAGS);
      Field(f);
      f.SetIntRange(c.min, 0, c.max);
      KeysFrame(f, {Key(KEY_DEL)});
      TypeFrame(f, c.typed);
      ASSERT_EQ(f.text, c.typed);
      EnterFrame(f);
      EXPECT_EQ(f.text, c.shown);
      EXPECT_EQ(f.IntValue(), std::stoi(c.shown));
   }
}

TEST_F(TextInputTest, EnterOnADecimalFieldClampsToItsRange) {
   TextInput f("f", DOUBLE_INPUT, font, 10, 30, 0, 0, DEFAULT_WIDGET_FLAGS);
   Field(f);
   f.SetDoubleRange(-1.0, 0.0, 10.0);
   KeysFrame(f, {Key(KEY_END), Key(KEY_BACKSPACE), Key(KEY_BACKSPACE), Key(KEY_BACKSPACE), Key(KEY_BACKSPACE),
                 Key(KEY_BACKSPACE), Key(KEY_BACKSPACE), Key(KEY_BACKSPACE), Key(KEY_BACKSPACE)});
   EXPECT_EQ(f.text, "");
   TypeFrame(f, "1e999");
   EnterFrame(f);
   EXPECT_EQ(f.text, "10.000000");
   KeysFrame(f, {Key(KEY_DEL), Key(KEY_DEL), Char(KEY_STOP, '.'), Char(KEY_2, '2'), Char(KEY_5, '5')});
   EnterFrame(f);
   EXPECT_EQ(f.text, "0.250000");
}

TEST_F(TextInputTest, EnterDropsTheKeysTypedWithIt) {
   for (int enter : {KEY_ENTER, KEY_ENTER_PAD}) {
      TextInput f("f", TEXT_INPUT, font, 10, 30, 0, 0, DEFAULT_WIDGET_FLAGS);
      Field(f);
      f.SetText("keep");
      keybuffer::Type("xyz");
      synthetic::KeyFrame(enter, true);
      EXPECT_EQ(f.CheckInputs(-50, -50).msgs, DIALOG_REDRAW_ME | DIALOG_INPUT_USED);
      synthetic::KeyFrame(enter, false);
      EXPECT_EQ(f.text, "keep");
      EXPECT_EQ(keybuffer::Pending(), 0);
      EXPECT_EQ(Sent(), (std::vector<int>{TEXT_VALUE_CHANGED, TEXT_VALUE_ENTERED}));
   }
}

// Two chords typed within one frame (Shift+Left, Shift+Left) both come out
// of the buffer while the frame's state reports one change of Shift: each
// key must count with the modifiers it was typed with.
class TextInputRecordedShiftTest : public TextInputTest {
protected:
   void SetUp() override {
      TextInputTest::SetUp();
      InstallKeyBufferModifiers();
   }
   void TearDown() override {
      key_shifts = 0;
      RemoveKeyBufferModifiers();
      keybuffer::Clear();
      ForgetKeyRecordsIfBufferEmpty();
      TextInputTest::TearDown();
   }
   // Into the buffer as a keyboard driver puts it, with key_shifts as the
   // key's event left it.
   static void PushWith(int shifts, int scancode, int character = 0) {
      key_shifts = shifts;
      keybuffer::Push(scancode, character);
      key_shifts = 0;
   }
};

struct RecordedKey {
   bool recorded;
   int shifts;
   int scancode;
   int character;
};

TEST_F(TextInputRecordedShiftTest, EachKeyCountsWithTheShiftItWasTypedWith) {
   const int S = KB_SHIFT_FLAG;
   struct Case {
      const char* what;
      bool frame_shift;
      std::vector<RecordedKey> keys;  // all in one frame
      std::string text;
      int caret;
      bool has_selection;
      int select_anchor;
      int select_end;
   };
   const Case cases[] = {
      {"a chord's Shift counts though the frame reports none", false, {{true, S, KEY_LEFT, 0}}, "hello", 4, true, 5,
       4},
      {"two chords in one frame select two characters", false,
       {{true, S, KEY_LEFT, 0}, {true, S, KEY_LEFT, 0}}, "hello", 3, true, 5, 3},
      {"two chords then a letter replace two characters", false,
       {{true, S, KEY_LEFT, 0}, {true, S, KEY_LEFT, 0}, {true, 0, KEY_X, 'x'}}, "helx", 4, false, 4, 4},
      {"a key typed without Shift moves though the frame reports Shift", true, {{true, 0, KEY_LEFT, 0}}, "hello",
       4, false, 4, 4},
      {"a chord then the bare key drops the selection", true, {{true, S, KEY_LEFT, 0}, {true, 0, KEY_LEFT, 0}},
       "hello", 3, false, 3, 3},
      {"with nothing recorded the frame's Shift counts", true, {{false, 0, KEY_LEFT, 0}}, "hello", 4, true, 5, 4},
      {"with nothing recorded and no Shift in the frame the caret moves", false, {{false, S, KEY_LEFT, 0}},
       "hello", 4, false, 4, 4},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      TextInput f("f", TEXT_INPUT, font, 10, 20, 0, 0, DEFAULT_WIDGET_FLAGS);
      Field(f);
      f.SetText("hello");
      f.HandleEditKey(Key(KEY_END));
      HoldShift(c.frame_shift);
      for (const RecordedKey& k : c.keys) {
         if (k.recorded) {
            PushWith(k.shifts, k.scancode, k.character);
         } else {
            RemoveKeyBufferModifiers();
            PushWith(k.shifts, k.scancode, k.character);
            InstallKeyBufferModifiers();
         }
      }
      synthetic::Step();
      f.CheckInputs(-50, -50);
      EXPECT_EQ(f.text, c.text);
      EXPECT_EQ(f.caret, c.caret);
      EXPECT_EQ(f.has_selection, c.has_selection);
      if (c.has_selection) {
         EXPECT_EQ(f.select_anchor, c.select_anchor);
         EXPECT_EQ(f.select_end, c.select_end);
      }
      EXPECT_EQ(keybuffer::Pending(), 0);
      HoldShift(false);
   }
}

// A chord dropped with Enter, or with the focus or a click arriving, must
// not lend its Shift to a later key of the same kind.
TEST_F(TextInputRecordedShiftTest, KeysDroppedUnreadLeaveNoShiftForLaterKeys) {
   TextInput f("f", TEXT_INPUT, font, 10, 30, 0, 0, DEFAULT_WIDGET_FLAGS);
   Field(f);
   f.SetText("hello");
   f.HandleEditKey(Key(KEY_END));
   PushWith(KB_SHIFT_FLAG, KEY_LEFT);
   EnterFrame(f);
   ASSERT_EQ(keybuffer::Pending(), 0);
   PushWith(0, KEY_LEFT);
   KeysFrame(f, {});
   EXPECT_EQ(f.caret, 4);
   EXPECT_FALSE(f.has_selection);
}

// Typed characters and Enter reach only a field that is shown, enabled and
// focused; the others leave the keys where they are and send nothing. A
// click asks for the focus only where a user can see and use the field.
TEST_F(TextInputTest, AFieldNobodyCanTypeIntoTakesNoKeysAndNoClicks) {
   struct Case {
      const char* what;
      bool shown, enabled, focused;
      int click;  // the bits of a press inside
   };
   const Case cases[] = {
      {"hidden but focused", false, true, true, 0},
      {"disabled but focused", true, false, true, 0},
      {"unfocused", true, true, false, DIALOG_REDRAW_ME | DIALOG_INPUT_USED | DIALOG_TAKE_FOCUS},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      TextInput f("f", TEXT_INPUT, font, 10, 30, 0, 0, DEFAULT_WIDGET_FLAGS);
      Adopt(f);
      f.SetText("keep");
      f.SetVisibilityState(c.shown);
      f.SetEnabledState(c.enabled);
      f.SetFocusState(c.focused);
      Sent();
      EXPECT_EQ(TypeFrame(f, "abc"), 0);
      EXPECT_EQ(EnterFrame(f), 0);
      EXPECT_EQ(f.text, "keep");
      EXPECT_TRUE(Sent().empty());
      MouseFrame(0, 0, 0);
      MouseFrame(10, 5, 1);
      EXPECT_EQ(f.CheckInputs(10, 5).msgs, c.click);
      MouseFrame(10, 5, 0);
      keybuffer::Clear();
   }
}

TEST_F(TextInputTest, WithoutFocusKeysWaitAndOnlyAPressCounts) {
   TextInput f("f", TEXT_INPUT, font, 10, 30, 0, 0, DEFAULT_WIDGET_FLAGS);
   Adopt(f);
   EXPECT_EQ(TypeFrame(f, "ab"), 0);
   EXPECT_EQ(keybuffer::Pending(), 2);
   EXPECT_EQ(f.text, "");
   f.SetEnabledState(false);
   MouseFrame(0, 0, 0);
   MouseFrame(10, 5, 1);
   EXPECT_EQ(f.CheckInputs(10, 5).msgs, 0);
}

// Keys wait in Allegro's buffer while no field has the focus (the program
// may read them itself); a field that gets the focus without a click (Tab,
// Shift+Tab, GiveWidgetFocus) must not take them as its own.
TEST_F(TextInputTest, KeysTypedBeforeTheFocusArrivedAreDropped) {
   TextInput f("f", TEXT_INPUT, font, 10, 30, 0, 0, DEFAULT_WIDGET_FLAGS);
   Adopt(f);
   keybuffer::Type("zz");
   f.SetFocusState(true);
   EXPECT_EQ(keybuffer::Pending(), 0);
   TypeFrame(f, "ok");
   EXPECT_EQ(f.text, "ok");

   // Told again that it has the focus, the field keeps what was typed into it.
   keybuffer::Type("ay");
   f.SetFocusState(true);
   TypeFrame(f, "!");
   EXPECT_EQ(f.text, "okay!");

   // The focus taken away and given back through the flags drops keys as well.
   f.SetFlagStates(HASFOCUS, false);
   keybuffer::Type("zz");
   f.SetFlagStates(HASFOCUS, true);
   TypeFrame(f, "?");
   EXPECT_EQ(f.text, "okay!?");
}

TEST_F(TextInputTest, PressPlacesTheCaretAndDropsKeysTypedAhead) {
   TextInput f("f", TEXT_INPUT, font, 10, 30, 0, 0, DEFAULT_WIDGET_FLAGS);
   Adopt(f);
   f.SetText("hello");  // first_visible -5: index 0 at x 43
   keybuffer::Type("zz");
   MouseFrame(0, 0, 0);
   MouseFrame(43 + 2 * CELL - 3, 5, 1);
   EXPECT_EQ(f.CheckInputs(43 + 2 * CELL - 3, 5).msgs, DIALOG_REDRAW_ME | DIALOG_INPUT_USED | DIALOG_TAKE_FOCUS);
   EXPECT_EQ(keybuffer::Pending(), 0);
   EXPECT_EQ(f.caret, 2);
   EXPECT_TRUE(f.drag_selecting);
   EXPECT_FALSE(f.has_selection);

   struct Case {
      int x;
      int caret;
   };
   for (const Case& c : std::vector<Case>{{0, 0}, {43 + 2 * CELL - 5, 1}, {43 + 2 * CELL + 3, 2}, {85, 5}}) {
      SCOPED_TRACE(c.x);
      MouseFrame(c.x, 5, 0);
      f.CheckInputs(c.x, 5);
      MouseFrame(c.x, 5, 1);
      f.CheckInputs(c.x, 5);
      EXPECT_EQ(f.caret, c.caret);
   }
}

// A field made wider keeps its first visible index, so cells past the text
// lie inside the window; a click there puts the caret at the text's end.
TEST_F(TextInputTest, CaretNeverPassesTheEndOfTheText) {
   TextInput f("f", TEXT_INPUT, font, 10, 30, 0, 0, DEFAULT_WIDGET_FLAGS);
   Field(f);
   f.SetText("hello");
   f.SetNumCharsVisible(20);
   ASSERT_EQ(f.first_visible, -5);
   MouseFrame(0, 0, 0);
   MouseFrame(f.area.brx - 1, 5, 1);
   f.CheckInputs(f.area.brx - 1, 5);
   EXPECT_EQ(f.caret, 5);
   MouseFrame(f.area.brx - 1, 5, 0);
   f.CheckInputs(f.area.brx - 1, 5);
   EXPECT_EQ(f.caret, 5);
   EXPECT_FALSE(f.has_selection);
   TypeFrame(f, "x");
   EXPECT_EQ(f.text, "hellox");
   KeysFrame(f, {Key(KEY_RIGHT)});
   EXPECT_EQ(f.caret, 6);
}

TEST_F(TextInputTest, DraggingSelectsAndReleaseEndsTheDrag) {
   TextInput f("f", TEXT_INPUT, font, 10, 30, 0, 0, DEFAULT_WIDGET_FLAGS);
   Field(f);
   f.SetText("hello");  // index i at x 43 + 8i
   MouseFrame(0, 0, 0);
   MouseFrame(51, 5, 1);
   f.CheckInputs(51, 5);
   ASSERT_EQ(f.caret, 1);
   MouseFrame(51, 5, 1);
   EXPECT_EQ(f.CheckInputs(51, 5).msgs, DIALOG_INPUT_USED);  // held, not moved
   MouseFrame(75, 5, 1);
   EXPECT_EQ(f.CheckInputs(75, 5).msgs, DIALOG_INPUT_USED | DIALOG_REDRAW_ME);
   EXPECT_TRUE(f.has_selection);
   EXPECT_EQ(f.select_anchor, 1);
   EXPECT_EQ(f.select_end, 4);
   EXPECT_EQ(f.caret, 4);
   EXPECT_FALSE(f.scroll_left);
   EXPECT_FALSE(f.scroll_right);
   MouseFrame(75, 5, 0);
   EXPECT_EQ(f.CheckInputs(75, 5).msgs, DIALOG_INPUT_USED);
   EXPECT_FALSE(f.drag_selecting);
   EXPECT_TRUE(f.has_selection);
   MouseFrame(30, 5, 0);
   EXPECT_EQ(f.CheckInputs(30, 5).msgs, 0);
   EXPECT_EQ(f.select_end, 4);
   TypeFrame(f, "Y");
   EXPECT_EQ(f.text, "hYo");
}

TEST_F(TextInputTest, DragBeyondAnEdgeScrollsWithTheRemainderCarried) {
   TextInput f("f", TEXT_INPUT, font, 10, 40, 0, 0, DEFAULT_WIDGET_FLAGS);
   Field(f);
   f.SetText(std::string(30, 'a'));
   MouseFrame(0, 0, 0);
   MouseFrame(20, 5, 1);
   f.CheckInputs(20, 5);
   MouseFrame(f.area.brx, 5, 1);
   f.CheckInputs(f.area.brx, 5);
   EXPECT_TRUE(f.scroll_right);
   for (int expected : {3, 7, 10, 14, 17, 20, 20}) {
      EXPECT_EQ(f.Update(0.1).msgs & DIALOG_REDRAW_ME, DIALOG_REDRAW_ME);
      EXPECT_EQ(f.first_visible, expected);
   }
   MouseFrame(f.area.x, 5, 1);
   f.CheckInputs(f.area.x, 5);
   EXPECT_TRUE(f.scroll_left);
   EXPECT_FALSE(f.scroll_right);
   f.scroll_remainder = 0.0;
   f.Update(0.1);
   EXPECT_EQ(f.first_visible, 17);
   MouseFrame(f.area.x, 5, 0);
   f.CheckInputs(f.area.x, 5);
   EXPECT_FALSE(f.scroll_left);
   EXPECT_FALSE(f.drag_selecting);
   f.Update(0.1);
   EXPECT_EQ(f.first_visible, 17);
}

// No blank cell is shown while text lies beyond the window's other edge:
// a text that fills the window starts at index 0 or later and ends at the
// right edge or later, a shorter one is shown whole. Whatever moves the
// window (a drag's edge scrolling, a resize, removing a selection) keeps it
// so.
TEST_F(TextInputTest, TheWindowShowsNoBlankCellWhileTextLiesBeyondIt) {
   struct Case {
      const char* what;
      int cells;
      int length;
      std::function<void(TextInput&)> act;
      int first_visible;
   };
   const auto scroll = [](bool left) {
      return [left](TextInput& f) {
         f.scroll_left = left;
         f.scroll_right = !left;
         for (int i = 0; i < 10; ++i) {
            f.Update(0.1);
         }
      };
   };
   const auto widen_to = [](int cells, bool by_dimensions) {
      return [cells, by_dimensions](TextInput& f) {
         f.HandleEditKey(Key(KEY_END));
         if (by_dimensions) {
            f.SetDrawDimensions(cells * CELL + 6, 14);
         } else {
            f.SetNumCharsVisible(cells);
         }
      };
   };
   const std::vector<Case> cases = {
      {"scrolled left, a long text starts at index 0", 20, 200, scroll(true), 0},
      {"scrolled left, a short text stays whole", 10, 3, scroll(true), -7},
      {"scrolled right, a long text ends at the right edge", 10, 30, scroll(false), 20},
      {"scrolled right, a short text stays whole", 10, 3, scroll(false), -7},
      {"widened by its cell count, a long text fills the window", 20, 200, widen_to(60, false), 140},
      {"widened by its size, a long text fills the window", 20, 200, widen_to(60, true), 140},
      {"widened past a long text's length, it is shown whole", 20, 50, widen_to(60, false), 0},
      {"a selection past both edges removed", 20, 100,
       [](TextInput& f) {
          for (int i = 0; i < 50; ++i) {
             f.HandleEditKey(Key(KEY_RIGHT));
          }
          f.first_visible = 50;
          f.caret = 90;
          f.select_anchor = 10;
          f.select_end = 90;
          f.has_selection = true;
          f.HandleEditKey(Key(KEY_DEL));
       },
       0},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      TextInput f("f", TEXT_INPUT, font, c.cells, 400, 0, 0, DEFAULT_WIDGET_FLAGS);
      Field(f);
      f.SetText(std::string(static_cast<std::size_t>(c.length), 'a'));
      c.act(f);
      EXPECT_EQ(f.first_visible, c.first_visible);
   }
}

// As a user meets it: a press in a long text and a drag held past the left
// edge for a while, then past the right edge.
TEST_F(TextInputTest, ADragPastAnEdgeScrollsNoFurtherThanTheText) {
   TextInput f("f", TEXT_INPUT, font, 20, 400, 0, 0, DEFAULT_WIDGET_FLAGS);
   Field(f);
   f.SetText(std::string(200, 'a'));
   MouseFrame(0, 0, 0);
   MouseFrame(80, 5, 1);
   f.CheckInputs(80, 5);
   for (int frame = 0; frame < 60; ++frame) {
      MouseFrame(-30, 5, 1);
      f.CheckInputs(-30, 5);
      f.Update(1.0 / 30.0);
      ASSERT_GE(f.first_visible, 0) << frame;
   }
   EXPECT_EQ(f.first_visible, 0);
   EXPECT_EQ(f.caret, 0);
   for (int frame = 0; frame < 400; ++frame) {
      MouseFrame(f.area.brx + 30, 5, 1);
      f.CheckInputs(f.area.brx + 30, 5);
      f.Update(1.0 / 30.0);
      ASSERT_LE(f.first_visible, 180) << frame;
   }
   EXPECT_EQ(f.first_visible, 180);
   EXPECT_EQ(f.caret, 200);
}

TEST_F(TextInputTest, CaretBlinksWithTheFocusAndHidesWithout) {
   TextInput f("f", TEXT_INPUT, font, 10, 40, 0, 0, DEFAULT_WIDGET_FLAGS);
   Field(f);
   f.ResetCaretBlink();
   f.ClearRedrawFlag();
   EXPECT_EQ(f.Update(0.5).msgs, 0);
   EXPECT_TRUE(f.caret_shown);
   EXPECT_EQ(f.Update(0.25).msgs, DIALOG_REDRAW_ME);
   EXPECT_FALSE(f.caret_shown);
   EXPECT_DOUBLE_EQ(f.blink_time, 0.25);
   f.Update(1.0);  // 1.25: two phases
   EXPECT_FALSE(f.caret_shown);
   EXPECT_DOUBLE_EQ(f.blink_time, 0.25);
   KeysFrame(f, {Key(KEY_LEFT)});
   EXPECT_TRUE(f.caret_shown);
   EXPECT_EQ(f.blink_time, 0.0);

   f.SetFocusState(false);
   f.ClearRedrawFlag();
   EXPECT_EQ(f.Update(0.01).msgs, DIALOG_REDRAW_ME);
   EXPECT_FALSE(f.caret_shown);
   EXPECT_EQ(f.Update(0.01).msgs, 0);
}

TEST_F(TextInputTest, DrawsFrameTextSelectionAndCaretInsideItsClip) {
   BITMAP* bmp = create_bitmap_ex(32, 200, 40);
   clear_to_color(bmp, 0);
   set_clip_rect(bmp, 1, 2, 198, 37);
   TextInput f("f", TEXT_INPUT, font, 10, 40, 0, 0, DEFAULT_WIDGET_FLAGS);
   f.SetText("hello");
   f.select_anchor = 1;
   f.select_end = 3;
   f.has_selection = true;
   f.caret = 5;
   f.caret_shown = true;
   f.DisplayOn(bmp, 10, 10);  // R (10, 10, 86, 14); text row 13, index 0 at x 53
   const WidgetColorset& c = f.wc;
   EXPECT_EQ(getpixel(bmp, 10, 10), c[3].color);
   EXPECT_EQ(getpixel(bmp, 95, 23), c[3].color);
   EXPECT_EQ(getpixel(bmp, 12, 12), c[1].color);
   int box = 0;
   int selected_text = 0;
   for (int y = 13; y < 21; ++y) {
      for (int x = 61; x < 77; ++x) {
         box += getpixel(bmp, x, y) == c[4].color;
         selected_text += getpixel(bmp, x, y) == c[1].color;
      }
      EXPECT_NE(getpixel(bmp, 60, y), c[4].color);
      EXPECT_NE(getpixel(bmp, 77, y), c[4].color);
   }
   EXPECT_GT(box, 0);
   EXPECT_GT(selected_text, 0);
   int text_pixels = 0;
   for (int y = 13; y < 21; ++y) {
      for (int x = 53; x < 61; ++x) {
         text_pixels += getpixel(bmp, x, y) == c[5].color;
      }
   }
   EXPECT_GT(text_pixels, 0);
   for (int y = 13; y <= 21; ++y) {  // insert caret: two columns before and at x 93
      EXPECT_EQ(getpixel(bmp, 92, y), c[5].color);
      EXPECT_EQ(getpixel(bmp, 93, y), c[5].color);
   }
   EXPECT_EQ(bmp->cl, 1);
   EXPECT_EQ(bmp->ct, 2);
   EXPECT_EQ(bmp->cr, 199);
   EXPECT_EQ(bmp->cb, 38);

   clear_to_color(bmp, 0);
   f.insert_mode = false;
   f.caret = 0;
   f.has_selection = false;
   f.DisplayOn(bmp, 10, 10);
   for (int x = 53; x < 61; ++x) {  // overwrite caret: two rows under the cell
      EXPECT_EQ(getpixel(bmp, x, 21), c[5].color);
      EXPECT_EQ(getpixel(bmp, x, 22), c[5].color);
   }
   destroy_bitmap(bmp);
}

TEST_F(TextInputTest, LongTextStaysInsideTheFrame) {
   BITMAP* bmp = create_bitmap_ex(32, 200, 40);
   clear_to_color(bmp, 0);
   TextInput f("f", TEXT_INPUT, font, 10, 40, 0, 0, DEFAULT_WIDGET_FLAGS);
   f.SetText(std::string(30, 'W'));
   f.SetRedrawFlag();
   f.DisplayOn(bmp, 10, 10);
   for (int y = 0; y < 40; ++y) {
      for (int x = 96; x < 200; ++x) {
         ASSERT_EQ(getpixel(bmp, x, y), 0) << x << "," << y;
      }
   }
   EXPECT_FALSE(f.flags & NEEDS_REDRAW);

   clear_to_color(bmp, 0);
   f.SetVisibilityState(false);
   f.SetRedrawFlag();
   f.DisplayOn(bmp, 10, 10);
   EXPECT_EQ(getpixel(bmp, 10, 10), 0);
   EXPECT_FALSE(f.flags & NEEDS_REDRAW);
   destroy_bitmap(bmp);
}

TEST_F(TextInputTest, DeletingThroughTheBaseReleasesTheText) {
   TextInput* f = new TextInput("a text field with a long heap name", TEXT_INPUT, font, 10, 40, 0, 0,
                                DEFAULT_WIDGET_FLAGS);
   f->SetText("a text long enough to live on the heap");
   WidgetBase* base = f;
   delete base;
}

TEST_F(TextInputTest, KeepsTheWidgetDefaults) {
   TextInput f("f", TEXT_INPUT, font, 10, 40, 0, 0, DEFAULT_WIDGET_FLAGS);
   EXPECT_TRUE(f.AcceptsFocus());
   EXPECT_EQ(f.AbsMinWidth(), 1);
   EXPECT_EQ(f.AbsMinHeight(), 1);
   EXPECT_FALSE(f.IsWidgetHandler());
   EXPECT_EQ(f.GetWidgetHandler(), nullptr);
}

// A typed character is drawn as typed, the way Allegro draws its UTF-8 form,
// and not as the '^' that its single Latin-1 byte would give.
TEST_F(TextInputTest, TypedLatin1CharactersAreDrawnAsTyped) {
   TextInput f("f", TEXT_INPUT, font, 10, 20, 0, 0, DEFAULT_WIDGET_FLAGS);
   Field(f);
   KeysFrame(f, {Key(0, E_ACUTE), Key(0, SHARP_S)});
   ASSERT_EQ(f.GetText(), e_acute + sharp_s);
   ASSERT_EQ(f.caret, 2);

   // The field's interior against the same text drawn by Allegro, both at
   // index 0's place (x 3 + 8 * 8, row 3).
   auto cells = [](const std::string& text, TextInput& field) {
      BITMAP* bmp = create_bitmap_ex(32, 100, 20);
      clear_to_color(bmp, 0);
      if (text.empty()) {
         field.DisplayOn(bmp, 0, 0);
      } else {
         textout_ex(bmp, font, text.c_str(), 3 + 8 * CELL, 3, field.wc[5].color, -1);
      }
      std::vector<int> shown;
      for (int y = 3; y < 3 + 8; ++y) {
         for (int x = 3 + 8 * CELL; x < 3 + 10 * CELL; ++x) {
            shown.push_back(getpixel(bmp, x, y) == field.wc[5].color);
         }
      }
      destroy_bitmap(bmp);
      return shown;
   };
   const std::vector<int> drawn = cells("", f);
   EXPECT_EQ(drawn, cells(e_acute + sharp_s, f));
   EXPECT_NE(drawn, cells("^^", f));
}

TEST_F(TextInputTest, MouseCountsCharactersNotBytes) {
   TextInput f("f", TEXT_INPUT, font, 10, 30, 0, 0, DEFAULT_WIDGET_FLAGS);
   Field(f);
   f.SetText(e_acute + e_acute + e_acute + e_acute + e_acute);  // index i at x 43 + 8i
   ASSERT_EQ(f.first_visible, -5);
   MouseFrame(0, 0, 0);
   MouseFrame(43 + 2 * CELL, 5, 1);
   f.CheckInputs(43 + 2 * CELL, 5);
   EXPECT_EQ(f.caret, 2);
   MouseFrame(f.area.brx - 1, 5, 1);
   f.CheckInputs(f.area.brx - 1, 5);
   EXPECT_EQ(f.caret, 5);
   EXPECT_EQ(f.select_anchor, 2);
   MouseFrame(f.area.brx - 1, 5, 0);
   f.CheckInputs(f.area.brx - 1, 5);
   TypeFrame(f, "x");
   EXPECT_EQ(f.GetText(), e_acute + e_acute + "x");
}

TEST_F(TextInputTest, TypedUtf8TextIsStoredAsTyped) {
   TextInput f("f", TEXT_INPUT, font, 10, 20, 0, 0, DEFAULT_WIDGET_FLAGS);
   Field(f);
   const std::string typed = "x" + euro + e_acute + grin + "1";
   EXPECT_EQ(TypeFrame(f, typed), DIALOG_REDRAW_ME | DIALOG_INPUT_USED);
   EXPECT_EQ(f.GetText(), typed);
   EXPECT_EQ(f.caret, 5);
   EXPECT_EQ(f.first_visible, -5);
}

// With neither a keyboard driver nor hooks Allegro's readers take nothing
// from its buffer although keypressed sees a key there: the field must not
// spin on it.
TEST_F(TextInputTest, KeysNobodyCanReadAreLeftAlone) {
   TextInput f("f", TEXT_INPUT, font, 10, 20, 0, 0, DEFAULT_WIDGET_FLAGS);
   Field(f);
   keybuffer::Uninstall();
   keybuffer::Push(KEY_E, EURO);
   synthetic::Step();
   EXPECT_EQ(f.CheckInputs(-50, -50).msgs, 0);
   EXPECT_EQ(f.GetText(), "");
   EXPECT_TRUE(keypressed());  // still there
   keybuffer::Install();
}

namespace {

// A field made narrower, with a text and a caret, as the user can leave it.
struct Resize {
   const char* name;
   std::function<void(TextInput&, int cells)> apply;
};

const std::vector<Resize> resizes = {
   {"SetNumCharsVisible", [](TextInput& f, int cells) { f.SetNumCharsVisible(cells); }},
   {"SetDrawDimensions", [](TextInput& f, int cells) { f.SetDrawDimensions(cells * CELL + 6, 14); }},
   {"SetArea", [](TextInput& f, int cells) { f.SetArea(f.area.x, f.area.y, cells * CELL + 6, 30); }},
   {"SetAreaRectangle",
    [](TextInput& f, int cells) { f.SetArea(Rectangle(f.area.x, f.area.y, cells * CELL + 6 + CELL / 2, 14)); }},
};

struct Content {
   const char* name;
   std::string text;
};

const std::vector<Content> contents = {
   {"Empty", ""},
   {"Short", "abc"},
   {"Long", "abcdefghijklmnopqrst"},
};

enum CaretPlace { CARET_AT_START, CARET_IN_MIDDLE, CARET_AT_END };

struct Narrowing {
   int from, to;
};

const std::vector<Narrowing> narrowings = {{8, 2}, {12, 1}, {30, 4}};

using NarrowCase = std::tuple<Resize, Content, CaretPlace, Narrowing>;

// The test names say it all; print no bytes.
void PrintTo(const Resize& r, std::ostream* os) {
   *os << r.name;
}
void PrintTo(const Content& c, std::ostream* os) {
   *os << c.name;
}
void PrintTo(const Narrowing& n, std::ostream* os) {
   *os << n.from << " to " << n.to;
}

std::string NarrowCaseName(const ::testing::TestParamInfo<NarrowCase>& info) {
   static const char* const places[] = {"CaretAtStart", "CaretInMiddle", "CaretAtEnd"};
   const Narrowing& n = std::get<3>(info.param);
   return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name + "_" +
          places[std::get<2>(info.param)] + "_" + std::to_string(n.from) + "to" + std::to_string(n.to);
}

// The caret and both selection ends within the text, and the caret within
// the window.
void ExpectCaretShownWithinText(const TextInput& f) {
   const int length = static_cast<int>(f.text.size());  // the texts here are ASCII
   for (int index : {f.caret, f.select_anchor, f.select_end}) {
      EXPECT_GE(index, 0);
      EXPECT_LE(index, length);
   }
   EXPECT_LE(f.first_visible, f.caret);
   EXPECT_LE(f.caret, f.first_visible + f.chars_visible);
}

}  // namespace

class TextInputNarrowTest : public TextInputTest, public ::testing::WithParamInterface<NarrowCase> {
protected:
   // A press and a release at x, each its own frame.
   void Click(TextInput& f, int x) {
      MouseFrame(x, 5, 1);
      f.CheckInputs(x, 5);
      {
         SCOPED_TRACE("pressed");
         ExpectCaretShownWithinText(f);
      }
      MouseFrame(x, 5, 0);
      f.CheckInputs(x, 5);
   }
   // The left button held at x for one frame, then an edge-scroll update.
   void Hold(TextInput& f, int x) {
      MouseFrame(x, 5, 1);
      f.CheckInputs(x, 5);
      {
         SCOPED_TRACE("held");
         ExpectCaretShownWithinText(f);
      }
      f.Update(0.1);
   }
};

TEST_P(TextInputNarrowTest, CaretStaysInTheTextAndInTheWindow) {
   const Resize& resize = std::get<0>(GetParam());
   const std::string& text = std::get<1>(GetParam()).text;
   const CaretPlace place = std::get<2>(GetParam());
   const Narrowing& narrowing = std::get<3>(GetParam());

   TextInput f("f", TEXT_INPUT, font, narrowing.from, 40, 0, 0, DEFAULT_WIDGET_FLAGS);
   Field(f);
   f.SetText(text);
   if (place == CARET_AT_END) {
      f.HandleEditKey(Key(KEY_END));
   } else if (place == CARET_IN_MIDDLE) {
      for (std::size_t i = 0; i < text.size() / 2; ++i) {
         f.HandleEditKey(Key(KEY_RIGHT));
      }
   }
   const int caret = f.caret;
   resize.apply(f, narrowing.to);
   ASSERT_EQ(f.chars_visible, narrowing.to);
   EXPECT_EQ(f.caret, caret);  // a resize moves the window, not the caret
   {
      SCOPED_TRACE("resized");
      ExpectCaretShownWithinText(f);
   }
   // The window still shows text wherever it can: no blank cell before the
   // text while some of it is cut off at the right.
   EXPECT_FALSE(f.first_visible < 0 && f.first_visible + f.chars_visible < static_cast<int>(text.size()));

   MouseFrame(0, 0, 0);
   for (int x : {f.area.x, f.area.x + f.area.w / 2, f.area.brx}) {
      SCOPED_TRACE("click at " + std::to_string(x));
      Click(f, x);
      ExpectCaretShownWithinText(f);
   }

   // A drag past the left end, past the right end and back, scrolling on
   // each side; and a key typed in the middle of it.
   MouseFrame(f.area.x + f.area.w / 2, 5, 0);
   f.CheckInputs(f.area.x + f.area.w / 2, 5);
   for (int x : {f.area.x + f.area.w / 2, f.area.x - 20, f.area.x - 20, f.area.brx + 20, f.area.brx + 20,
                 f.area.x + 1}) {
      SCOPED_TRACE("drag at " + std::to_string(x));
      Hold(f, x);
   }
   MouseFrame(f.area.x + 1, 5, 1);
   f.CheckInputs(f.area.x + 1, 5);
   {
      SCOPED_TRACE("typed while dragging");
      KeysFrame(f, {Char(KEY_X, 'x')});
      ExpectCaretShownWithinText(f);
   }
   MouseFrame(f.area.brx + 20, 5, 0);
   f.CheckInputs(f.area.brx + 20, 5);
   SCOPED_TRACE("released");
   EXPECT_FALSE(f.drag_selecting);
   ExpectCaretShownWithinText(f);
}

INSTANTIATE_TEST_SUITE_P(Narrowed, TextInputNarrowTest,
                         ::testing::Combine(::testing::ValuesIn(resizes), ::testing::ValuesIn(contents),
                                            ::testing::Values(CARET_AT_START, CARET_IN_MIDDLE, CARET_AT_END),
                                            ::testing::ValuesIn(narrowings)),
                         NarrowCaseName);

// A text shorter than the narrowed window stays against its right edge, as
// SetText lays it out, wherever the caret is.
TEST_F(TextInputTest, NarrowedFieldKeepsAShortTextAgainstTheRightEdge) {
   struct Case {
      std::string text;
      int from, caret, to;
      int first_visible;
   };
   const std::vector<Case> cases = {
      {"abc", 30, 1, 4, -1},
      {"abc", 30, 3, 4, -1},
      {"ab", 10, 0, 5, -3},
      {"", 8, 0, 2, -2},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.text + " caret " + std::to_string(c.caret) + " to " + std::to_string(c.to));
      TextInput f("f", TEXT_INPUT, font, c.from, 40, 0, 0, DEFAULT_WIDGET_FLAGS);
      Field(f);
      f.SetText(c.text);
      for (int i = 0; i < c.caret; ++i) {
         f.HandleEditKey(Key(KEY_RIGHT));
      }
      f.SetNumCharsVisible(c.to);
      EXPECT_EQ(f.caret, c.caret);
      EXPECT_EQ(f.first_visible, c.first_visible);
   }
}

// The case as a user meets it: an empty field of 8 cells narrowed to 2.
TEST_F(TextInputTest, ClickInAnEmptyNarrowedFieldPutsTheCaretAtZero) {
   TextInput f("f", TEXT_INPUT, font, 8, 20, 0, 0, DEFAULT_WIDGET_FLAGS);
   Field(f);
   f.SetNumCharsVisible(2);
   EXPECT_EQ(f.first_visible, -2);  // the empty text against the right edge, as SetText lays it out
   MouseFrame(0, 0, 0);
   MouseFrame(5, 5, 1);
   f.CheckInputs(5, 5);
   EXPECT_EQ(f.caret, 0);
   MouseFrame(f.area.x - 30, 5, 1);
   f.CheckInputs(f.area.x - 30, 5);
   EXPECT_EQ(f.select_end, 0);
   EXPECT_FALSE(f.has_selection);
   TypeFrame(f, "ab");
   EXPECT_EQ(f.text, "ab");
   EXPECT_EQ(f.caret, 2);
   EXPECT_EQ(f.first_visible, 0);
}

// A number field's text is what was typed until Enter: cut at max_chars but
// neither parsed nor clamped. A program that reads it without waiting for
// Enter (an OK button) calls ParseInt or ParseDouble first, which clamp and
// reformat it as Enter does, without a message.
TEST_F(TextInputTest, ANumberFieldIsReadAfterParsingItsText) {
   struct Case {
      const char* what;
      int type;
      int max_chars;
      std::string typed;
      std::string kept;  // the text after typing
      double typed_value;
      std::string parsed;
      double value;
   };
   const std::vector<Case> cases = {
      {"integer above the range", INTEGER_INPUT, 10, "250", "250", 250, "100", 100},
      {"integer within the range", INTEGER_INPUT, 10, "-3", "-3", -3, "-3", -3},
      {"integer longer than max_chars", INTEGER_INPUT, 2, "999", "99", 99, "99", 99},
      {"decimal above the range", DOUBLE_INPUT, 10, "12.5", "12.5", 12.5, "10.000000", 10},
      {"decimal longer than max_chars", DOUBLE_INPUT, 10, "0.1234567891", "0.12345678", 0.12345678,
       "0.123457", 0.123457},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      TextInput f("f", c.type, font, 10, c.max_chars, 0, 0, DEFAULT_WIDGET_FLAGS);
      Field(f);
      if (c.type == INTEGER_INPUT) {
         f.SetIntRange(-5, 0, 100);
      } else {
         f.SetDoubleRange(-1.0, 1.0, 10.0);
      }
      KeysFrame(f, std::vector<Press>(10, Press(Key(KEY_DEL))));
      ASSERT_EQ(f.text, "");
      TypeFrame(f, c.typed);
      EXPECT_EQ(f.text, c.kept);
      const double typed_value = (c.type == INTEGER_INPUT) ? f.IntValue() : f.DoubleValue();
      EXPECT_DOUBLE_EQ(typed_value, c.typed_value);
      Sent();
      if (c.type == INTEGER_INPUT) {
         f.ParseInt();
      } else {
         f.ParseDouble();
      }
      EXPECT_EQ(f.text, c.parsed);
      const double value = (c.type == INTEGER_INPUT) ? f.IntValue() : f.DoubleValue();
      EXPECT_DOUBLE_EQ(value, c.value);
      EXPECT_TRUE(Sent().empty());
   }
}
