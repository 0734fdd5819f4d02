// Where a text field's window lies while the text is edited: what is typed
// shows where it is typed, the caret never leaves the window, and the window
// moves only as far as it must. Checked on a table of cases and against a
// simple model of the field over long seeded runs of random keys.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/KeyBuffer.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "widgets/TextInput.h"

namespace {

// The cells of the window as they show the text: a blank where no text is.
std::string Shown(const TextInput& f) {
   std::string shown;
   for (int i = f.first_visible; i < f.first_visible + f.chars_visible; ++i) {
      shown += (i >= 0 && i < static_cast<int>(f.text.size())) ? f.text[static_cast<std::size_t>(i)] : ' ';
   }
   return shown;
}

struct NamedKey {
   const char* name;
   int scancode;
   bool shift;
};

// The keys a case may name between angle brackets.
const NamedKey named_keys[] = {
   {"Home", KEY_HOME, false},   {"End", KEY_END, false},           {"Left", KEY_LEFT, false},
   {"Right", KEY_RIGHT, false}, {"S-Left", KEY_LEFT, true},        {"S-Right", KEY_RIGHT, true},
   {"BS", KEY_BACKSPACE, false}, {"Del", KEY_DEL, false},          {"Ins", KEY_INSERT, false},
};

struct Stroke {
   int scancode;
   int character;
   bool shift;
};

// "<End><Home>hello " as the keys a user presses: named keys in angle
// brackets, every other character typed.
std::vector<Stroke> Strokes(const std::string& keys) {
   std::vector<Stroke> strokes;
   for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] != '<') {
         strokes.push_back({0, static_cast<unsigned char>(keys[i]), false});
         continue;
      }
      const std::size_t close = keys.find('>', i);
      const std::string name = keys.substr(i + 1, close - i - 1);
      const NamedKey* key = std::find_if(std::begin(named_keys), std::end(named_keys),
                                         [&](const NamedKey& k) { return name == k.name; });
      EXPECT_NE(key, std::end(named_keys)) << name;
      if (key != std::end(named_keys)) {
         strokes.push_back({key->scancode, 0, key->shift});
      }
      i = close;
   }
   return strokes;
}

class TextInputWindowTest : public MessageSinkTest {
protected:
   void SetUp() override {
      MessageSinkTest::SetUp();
      keybuffer::Install();
   }

   void HoldShift(bool down) {
      // Down for a frame before the key, as a user holds it.
      synthetic::SetKey(KEY_LSHIFT, down);
      synthetic::Step();
      synthetic::Step();
   }

   // Each key in a frame of its own, read from Allegro's key buffer.
   void Press(TextInput& f, const std::vector<Stroke>& strokes) {
      for (const Stroke& s : strokes) {
         if (s.shift) {
            HoldShift(true);
         }
         keybuffer::Push(s.scancode, s.character);
         synthetic::Step();
         f.CheckInputs(-50, -50);
         if (s.shift) {
            HoldShift(false);
         }
      }
   }
};

const char quick[] = "the quick brown fox jumps over";  // 30 characters
const char letters10[] = "abcdefghij";
const char letters20[] = "abcdefghijklmnopqrst";

struct WindowCase {
   const char* what;
   int type;
   int cells;
   std::function<void(TextInput&)> setup;
   std::string keys;
   std::string text;
   std::string shown;
   int caret;
   int first_visible;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
   *os << c.what;
}

std::function<void(TextInput&)> Holding(const std::string& text) {
   return [text](TextInput& f) { f.SetText(text); };
}

const std::vector<WindowCase> window_cases = {
   {"typed at the start of a long text", TEXT_INPUT, 12, Holding(quick), "<End><Home>hello ",
    std::string("hello ") + quick, "hello the qu", 6, 0},
   {"typed at the window's first cell", TEXT_INPUT, 5, Holding(letters10), "<End><Left><Left><Left><Left><Left>X",
    "abcdeXfghij", "Xfghi", 6, 5},
   {"typed in the middle of the window", TEXT_INPUT, 5, Holding(letters10), "<Right><Right>X", "abXcdefghij",
    "abXcd", 3, 0},
   {"typed at the window's right edge scrolls one cell", TEXT_INPUT, 5, Holding(letters10),
    "<Right><Right><Right><Right><Right>X", "abcdeXfghij", "bcdeX", 6, 1},
   {"typed at the end of a long text", TEXT_INPUT, 5, Holding(letters10), "<End>XY", "abcdefghijXY", "hijXY", 12,
    7},
   {"typed at the start of a text that fills the window", TEXT_INPUT, 5, Holding("abcde"), "X", "Xabcde", "Xabcd",
    1, 0},
   {"typed into a text one short of the window", TEXT_INPUT, 5, Holding("abcd"), "<Right>X", "aXbcd", "aXbcd", 2,
    0},
   {"typed into a short text at the right edge", TEXT_INPUT, 10, Holding("hello"), "<Right>X", "hXello",
    "    hXello", 2, -4},
   {"typed after Backspace at the window's first cell", TEXT_INPUT, 5, Holding(letters10),
    "<End><Left><Left><Left><Left><Left><BS>X", "abcdXfghij", "Xfghi", 5, 4},
   {"overwritten at the window's first cell", TEXT_INPUT, 5, Holding(letters10),
    "<End><Left><Left><Left><Left><Left><Ins>X", "abcdeXghij", "Xghij", 6, 5},
   {"typed over a selection at the window's first cell", TEXT_INPUT, 5, Holding(letters10),
    "<S-Right><S-Right>X", "Xcdefghij", "Xcdef", 1, 0},
   {"typed over a selection from the window's first cell", TEXT_INPUT, 5, Holding(letters10),
    "<End><Left><Left><Left><Left><Left><S-Right><S-Right>X", "abcdeXhij", "deXhi", 6, 3},
   {"typed over a selection reaching left of the window", TEXT_INPUT, 5, Holding(letters20),
    "<Right><Right><S-Right><S-Right><S-Right><S-Right><S-Right><S-Right>X", "abXijklmnopqrst", "abXij", 3, 0},
   {"typed into a widened field that shows its text whole", TEXT_INPUT, 12,
    [](TextInput& f) {
       f.SetText(letters20);
       f.SetNumCharsVisible(30);
    },
    "X", std::string("X") + letters20, std::string("X") + letters20 + std::string(9, ' '), 1, 0},
   {"a sign typed in front of a long number", INTEGER_INPUT, 4,
    [](TextInput& f) { f.SetIntRange(-99999999, 12345678, 99999999); }, "-", "-12345678", "-123", 1, 0},
   {"a digit typed in front of a long number", INTEGER_INPUT, 4,
    [](TextInput& f) { f.SetIntRange(-99999999, 1234567, 99999999); }, "9", "91234567", "9123", 1, 0},
   {"a digit typed in front of a long decimal", DOUBLE_INPUT, 5,
    [](TextInput& f) { f.SetDoubleRange(0.0, 1234.5, 10000.0); }, "9", "91234.500000", "91234", 1, 0},
};

class TextInputWindowCaseTest : public TextInputWindowTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(TextInputWindowCaseTest, WhatIsTypedShowsWhereItIsTyped) {
   const WindowCase& c = GetParam();
   TextInput f("field", c.type, font, c.cells, 40, 0, 0, DEFAULT_WIDGET_FLAGS);
   Adopt(f);
   f.SetFocusState(true);
   c.setup(f);
   Press(f, Strokes(c.keys));
   EXPECT_EQ(f.text, c.text);
   EXPECT_EQ(Shown(f), c.shown);
   EXPECT_EQ(f.caret, c.caret);
   EXPECT_EQ(f.first_visible, c.first_visible);
}

std::string WindowCaseName(const ::testing::TestParamInfo<WindowCase>& info) {
   std::string name;
   for (const char* p = info.param.what; *p; ++p) {
      name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
   }
   return name;
}

INSTANTIATE_TEST_SUITE_P(Edits, TextInputWindowCaseTest, ::testing::ValuesIn(window_cases), WindowCaseName);

// The field worked out the plain way, for ASCII text: its text, caret,
// selection, mode and window after every key.
//
// The window: the text on screen keeps its place where it can, and the
// window moves from there only as far as it must to show the caret and to
// stay in its range. A text at least as long as the window starts at index
// 0 or later and ends at the right edge or later; a shorter one is shown
// whole, and grows from its right end while it is typed into.
class FieldModel {
public:
   int type;
   int cells;
   int max_chars;
   std::string text;
   int caret = 0;
   int anchor = 0;
   int moving_end = 0;
   bool selected = false;
   bool insert = true;
   int first = 0;
   int typed_at = -1;  // the index the last key typed at, -1 when it typed nothing

   FieldModel(int t, int c, int m) : type(t), cells(c), max_chars(m) {}

   int Length() const { return static_cast<int>(text.size()); }

   void NewText(const std::string& t) {
      text = t;
      first = (Length() > cells) ? 0 : Length() - cells;
      caret = 0;
      Unselect();
   }

   void Resize(int n) {
      cells = std::max(n, 1);
      Place(first);
   }

   // Returns whether the field takes the key.
   bool Key(int scancode, int c, bool shift) {
      switch (scancode) {
      case KEY_BACKSPACE:
         if (selected) {
            RemoveSelection();
         } else if (caret > 0) {
            Remove(caret - 1, caret);
         }
         return true;
      case KEY_DEL:
         if (selected) {
            RemoveSelection();
         } else if (caret < Length()) {
            Remove(caret, caret + 1);
         }
         return true;
      case KEY_INSERT:
         insert = !insert;
         return true;
      case KEY_HOME:
      case KEY_END:
         caret = (scancode == KEY_HOME) ? 0 : Length();
         Unselect();
         Place(std::min(first, Length() - cells));
         return true;
      case KEY_LEFT:
      case KEY_RIGHT:
         Move(scancode == KEY_LEFT ? -1 : 1, shift);
         return true;
      default:
         break;
      }
      return (type == INTEGER_INPUT) ? IntegerCharacter(c) : Character(c);
   }

private:
   void Unselect() {
      selected = false;
      anchor = moving_end = caret;
   }

   // A text at least as long as the window: from index 0 to its end, and
   // showing the caret. A shorter one: shown whole.
   void Place(int wanted) {
      const int slack = Length() - cells;
      if (slack >= 0) {
         first = std::max(std::max(0, caret - cells), std::min(wanted, std::min(slack, caret)));
      } else {
         first = std::max(slack, std::min(wanted, 0));
      }
   }

   // The text after the removed part keeps its place on screen when the
   // part began left of the window; otherwise the window stays, but never
   // past the text's end.
   void Remove(int from, int to) {
      text.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
      const int wanted = (from < first) ? first - (to - from) : first;
      caret = from;
      Unselect();
      Place(std::min(wanted, Length() - cells));
   }

   void RemoveSelection() { Remove(std::min(anchor, moving_end), std::max(anchor, moving_end)); }

   void Insert(char c) {
      const bool shorter = Length() < cells;
      text.insert(static_cast<std::size_t>(caret), 1, c);
      typed_at = caret++;
      Unselect();
      Place(shorter ? first + 1 : first);
   }

   void Overwrite(char c) {
      if (caret < Length()) {
         text[static_cast<std::size_t>(caret)] = c;
      } else {
         text += c;
      }
      typed_at = caret++;
      Unselect();
      Place(first);
   }

   void Move(int step, bool shift) {
      const bool can = (step < 0) ? caret > 0 : caret < Length();
      if (can) {
         caret += step;
      }
      if (!shift) {
         Unselect();
      } else if (can) {
         moving_end = caret;
         selected = (moving_end != anchor);
      }
      Place(first);
   }

   void Type(char c) {
      if (selected) {
         RemoveSelection();
         Insert(c);
      } else if (insert) {
         if (Length() < max_chars) {
            Insert(c);
         }
      } else if (caret < max_chars) {
         Overwrite(c);
      }
   }

   bool Character(int c) {
      const bool taken = (type == DOUBLE_INPUT) ? (std::isdigit(c) || c == '-' || c == '.' || c == 'e' || c == 'E')
                                                : (c >= 32 && c < 127);
      if (taken) {
         Type(static_cast<char>(c));
      }
      return taken;
   }

   bool IntegerCharacter(int c) {
      const bool signed_text = !text.empty() && text[0] == '-';
      if (c == '-') {
         if (selected ? std::min(anchor, moving_end) != 0 : caret != 0) {
            return true;
         }
         if (selected) {
            RemoveSelection();
            Insert('-');
         } else if (insert) {
            if (Length() < max_chars && !signed_text) {
               Insert('-');
            }
         } else {
            Overwrite('-');
         }
         return true;
      }
      if (!std::isdigit(c)) {
         return false;
      }
      if (!selected && insert && caret == 0 && signed_text) {
         return true;
      }
      Type(static_cast<char>(c));
      return true;
   }
};

struct RunSetup {
   const char* what;
   int type;
   int cells;
   int max_chars;
   unsigned seed;
};

void PrintTo(const RunSetup& r, std::ostream* os) {
   *os << r.what;
}

class TextInputModelTest : public TextInputWindowTest, public ::testing::WithParamInterface<RunSetup> {};

// Random keys, each checked against the model, then against the rules
// themselves: the caret within the window, the window within its range, and
// the character just typed on screen.
TEST_P(TextInputModelTest, RandomEditsAgreeWithTheModelAfterEveryKey) {
   const RunSetup& run = GetParam();
   std::mt19937 random(run.seed);
   const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
   const std::string typed_text = "abcxyz -1.eE";
   const std::string typed_number = (run.type == INTEGER_INPUT) ? "-0123456789a" : "-.eE0123456789x";
   const std::string& typeable = (run.type == TEXT_INPUT) ? typed_text : typed_number;

   TextInput f("field", run.type, font, run.cells, run.max_chars, 0, 0, DEFAULT_WIDGET_FLAGS);
   Adopt(f);
   f.SetFocusState(true);
   if (run.type == INTEGER_INPUT) {
      f.SetIntRange(-999999, 4711, 999999);
   } else if (run.type == DOUBLE_INPUT) {
      f.SetDoubleRange(-1000.0, 12.5, 1000.0);
   }
   FieldModel model(run.type, f.chars_visible, f.max_chars);
   model.NewText(f.text);

   std::string done;  // the steps so far, for the report
   for (int step = 0; step < 4000; ++step) {
      const int roll = pick(100);
      model.typed_at = -1;
      bool taken = true;
      bool expect_taken = true;
      if (roll < 45) {
         const char c = typeable[static_cast<std::size_t>(pick(static_cast<int>(typeable.size())))];
         done += c;
         const int k = static_cast<unsigned char>(c);
         taken = (run.type == TEXT_INPUT)      ? f.HandleTextKey(k)
                 : (run.type == INTEGER_INPUT) ? f.HandleIntegerKey(k)
                                               : f.HandleDoubleKey(k);
         expect_taken = model.Key(0, c, false);
      } else if (roll < 92) {
         static const int edits[] = {KEY_BACKSPACE, KEY_DEL, KEY_HOME, KEY_END, KEY_LEFT, KEY_LEFT,
                                     KEY_RIGHT,     KEY_RIGHT, KEY_INSERT};
         const int scancode = edits[pick(static_cast<int>(sizeof edits / sizeof edits[0]))];
         const bool shift = (scancode == KEY_LEFT || scancode == KEY_RIGHT) && pick(2) == 0;
         done += std::string(shift ? "<S-" : "<") + std::to_string(scancode) + ">";
         if (shift) {
            HoldShift(true);
         }
         taken = f.HandleEditKey(scancode << 8);
         if (shift) {
            HoldShift(false);
         }
         expect_taken = model.Key(scancode, 0, shift);
      } else if (roll < 95) {
         // A long selection, reaching past the window's edges.
         const int scancode = pick(2) ? KEY_LEFT : KEY_RIGHT;
         const int n = 1 + pick(3 * run.cells);
         done += "<S-" + std::to_string(scancode) + " x" + std::to_string(n) + ">";
         HoldShift(true);
         for (int i = 0; i < n; ++i) {
            taken = f.HandleEditKey(scancode << 8) && taken;
            model.Key(scancode, 0, true);
         }
         HoldShift(false);
      } else if (roll < 97 && run.type == TEXT_INPUT) {
         const int length = pick(3 * run.cells);
         std::string t;
         for (int i = 0; i < length; ++i) {
            t += typed_text[static_cast<std::size_t>(pick(static_cast<int>(typed_text.size())))];
         }
         done += "<SetText " + t + ">";
         f.SetText(t);
         model.NewText(t);
      } else if (roll < 97) {
         done += "<Parse>";
         (run.type == INTEGER_INPUT) ? f.ParseInt() : f.ParseDouble();
         model.NewText(f.text);  // the number's form is checked elsewhere
      } else {
         const int n = 1 + pick(2 * run.cells);
         done += "<Cells " + std::to_string(n) + ">";
         f.SetNumCharsVisible(n);
         model.Resize(n);
      }
      if (done.size() > 400) {
         done.erase(0, done.size() - 400);
      }
      SCOPED_TRACE("after step " + std::to_string(step) + ", the last keys: " + done);
      ASSERT_EQ(taken, expect_taken);
      ASSERT_EQ(f.text, model.text);
      ASSERT_EQ(f.caret, model.caret);
      ASSERT_EQ(f.has_selection, model.selected);
      ASSERT_EQ(f.select_anchor, model.anchor);
      ASSERT_EQ(f.select_end, model.moving_end);
      ASSERT_EQ(f.insert_mode, model.insert);
      ASSERT_EQ(f.first_visible, model.first);

      const int length = static_cast<int>(f.text.size());
      const int slack = length - f.chars_visible;
      ASSERT_LE(f.first_visible, f.caret);
      ASSERT_LE(f.caret, f.first_visible + f.chars_visible);
      ASSERT_GE(f.first_visible, std::min(0, slack));
      ASSERT_LE(f.first_visible, std::max(0, slack));
      if (model.typed_at >= 0) {
         ASSERT_GE(model.typed_at, f.first_visible) << "typed out of sight: " << Shown(f);
         ASSERT_LT(model.typed_at, f.first_visible + f.chars_visible) << "typed out of sight: " << Shown(f);
      }
   }
}

const RunSetup runs[] = {
   {"TextIn12Cells", TEXT_INPUT, 12, 40, 67},     {"TextIn5Cells", TEXT_INPUT, 5, 16, 5},
   {"TextIn1Cell", TEXT_INPUT, 1, 6, 1},          {"TextAtItsLimit", TEXT_INPUT, 8, 8, 8},
   {"IntegerIn4Cells", INTEGER_INPUT, 4, 10, 4},  {"DecimalIn6Cells", DOUBLE_INPUT, 6, 14, 6},
   {"TextIn12CellsAgain", TEXT_INPUT, 12, 30, 2024},
};

INSTANTIATE_TEST_SUITE_P(Seeded, TextInputModelTest, ::testing::ValuesIn(runs),
                         [](const ::testing::TestParamInfo<RunSetup>& info) { return std::string(info.param.what); });

}  // namespace
