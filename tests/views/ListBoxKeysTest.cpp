// What a focused list box does with keys: the navigation keys move the
// choice as a plain click would (a held key on each repeat, Page Up and Page
// Down by the rows shown, Home and End to the ends) and with Shift extend it
// as a Shift-click does; with Control or Alt they do nothing. Enter picks the
// chosen row as a double click does, and a box that is hidden or has no
// focus takes no key and no wheel. At rest the box looks at none of its
// rows, and a key looks at the rows it changes, however many it holds.
#include <functional>
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/input/InputState.h"
#include "support/HeldKeys.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "views/ListBox.h"

namespace {

// Rows of 12 pixels from y 21: 8 rows show in this box, row r at y 26 + 12 r
// (see ListBoxTest).
const Rectangle BOX(10, 20, 118, 118);
const int ROW_X = 50;
int RowY(int row) { return 26 + 12 * row; }

const int CHANGED = LISTBOX_SELECTION_CHANGED;
const int DOUBLE = LISTBOX_DOUBLE_CLICK_SELECT;

class ListBoxKeysTest : public MessageSinkTest {
protected:
   std::vector<int> Sent() { return TakeSent(TOPIC_LISTBOX); }

   static std::vector<int> Selected(const ListBox& box) {
      std::vector<int> out;
      for (size_t i = 0; i < box.items.size(); ++i) {
         if (box.items[i].selected) {
            out.push_back(static_cast<int>(i));
         }
      }
      return out;
   }

   // Rows a, b, c, ...
   void Fill(ListBox& box, int n) {
      Adopt(box);
      std::list<std::string> rows;
      for (int i = 0; i < n; ++i) {
         rows.push_back(std::string(1, static_cast<char>('a' + i)));
      }
      box.SetList(rows);
   }

   // A key pressed for a frame and let go the next, the mouse away from the
   // box; the box's answer to the press.
   static int Key(ListBox& box, int code) {
      synthetic::KeyFrame(code, true);
      const int bits = box.CheckInputs(0, 0).msgs;
      synthetic::KeyFrame(code, false);
      box.CheckInputs(0, 0);
      return bits;
   }

   // Rows "row 0", "row 1", ...
   void FillNumbered(ListBox& box, int n) {
      Adopt(box);
      std::list<std::string> rows;
      for (int i = 0; i < n; ++i) {
         rows.push_back("row " + std::to_string(i));
      }
      box.SetList(rows);
   }

   // A key held down with the mouse away from the box (see HoldKey).
   static int Hold(ListBox& box, int code, const std::vector<int>& repeats, const std::vector<int>& modifiers = {}) {
      return synthetic::HoldKey(box, 0, 0, code, repeats, modifiers);
   }

   static void Click(ListBox& box, int row, int modifier = 0) {
      if (modifier) {
         synthetic::KeyFrame(modifier, true);
      }
      synthetic::MouseFrame(ROW_X, RowY(row), 1);
      box.CheckInputs(ROW_X, RowY(row));
      synthetic::MouseFrame(ROW_X, RowY(row), 0);
      box.CheckInputs(ROW_X, RowY(row));
      if (modifier) {
         synthetic::KeyFrame(modifier, false);
      }
      synthetic::Step(1.0);
   }
};

}  // namespace

// Twelve rows, the box focused; steps in turn, then where the choice is.
TEST_F(ListBoxKeysTest, ArrowsMoveTheChoiceARowAndKeepItInView) {
   enum Step { UP, DOWN, CLICK_5, SHIFT_CLICK_5, SCROLL_3, PROGRAM_SELECTS_4 };
   struct Case {
      const char* what;
      bool multiple;
      std::vector<Step> steps;
      std::vector<int> selected;
      int first_shown;
   };
   const std::vector<Case> cases = {
      {"down from no choice takes the first row shown", false, {DOWN}, {0}, 0},
      {"down from no choice in a scrolled view", false, {SCROLL_3, DOWN}, {3}, 3},
      {"up from no choice takes the first row shown", false, {SCROLL_3, UP}, {3}, 3},
      {"down twice", false, {DOWN, DOWN}, {1}, 0},
      {"up on the first row stays", false, {DOWN, UP, UP}, {0}, 0},
      {"down past the rows shown scrolls", false, {DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN}, {8}, 1},
      {"down on the last row stays",
       false,
       {DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN},
       {11},
       4},
      {"up onto a row above the view scrolls back to it", false, {DOWN, DOWN, SCROLL_3, UP}, {0}, 0},
      {"from a clicked row", false, {CLICK_5, DOWN}, {6}, 0},
      {"from a row the program chose", false, {PROGRAM_SELECTS_4, UP}, {3}, 0},
      {"from a row the program chose after a click", false, {CLICK_5, PROGRAM_SELECTS_4, DOWN}, {5}, 0},
      {"after a Shift range the arrows go on from its anchor", true, {DOWN, DOWN, SHIFT_CLICK_5, DOWN}, {2}, 0},
      {"shift-click runs from the row the arrows reached", true, {DOWN, DOWN, SHIFT_CLICK_5}, {1, 2, 3, 4, 5}, 0},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ListBox box("lb", font, c.multiple, BOX, DEFAULT_WIDGET_FLAGS);
      Fill(box, 12);
      box.SetFocusState(true);
      for (Step step : c.steps) {
         switch (step) {
         case UP: EXPECT_EQ(Key(box, KEY_UP), DIALOG_REDRAW_ME | DIALOG_INPUT_USED); break;
         case DOWN: EXPECT_EQ(Key(box, KEY_DOWN), DIALOG_REDRAW_ME | DIALOG_INPUT_USED); break;
         case CLICK_5: Click(box, 5); break;
         case SHIFT_CLICK_5: Click(box, 5, KEY_LSHIFT); break;
         case SCROLL_3: box.vbar.SetScrollValue(3); break;
         case PROGRAM_SELECTS_4: box.SetSelectedIndex(4); break;
         }
      }
      EXPECT_EQ(Selected(box), c.selected);
      EXPECT_EQ(box.yoffset, c.first_shown);
      EXPECT_EQ(box.vbar.scroller.value, c.first_shown);
   }
}

// An arrow reports its step as a plain click does: a selection change for
// the clearing and one for the new row (and one more for the clearing a
// single-selection range makes).
TEST_F(ListBoxKeysTest, AnArrowReportsAsAPlainClick) {
   for (bool multiple : {false, true}) {
      SCOPED_TRACE(multiple ? "multiple" : "single");
      ListBox box("lb", font, multiple, BOX, DEFAULT_WIDGET_FLAGS);
      Fill(box, 5);
      box.SetFocusState(true);
      Sent();
      Key(box, KEY_DOWN);
      const std::vector<int> by_key = Sent();
      Click(box, 3);
      EXPECT_EQ(by_key, Sent());
      EXPECT_EQ(by_key, std::vector<int>(multiple ? 2 : 3, CHANGED));
   }
}

// Enter on a chosen row reports it as a double click does, and closes a
// box made to close its dialog; with no row chosen it leaves the key to
// others.
TEST_F(ListBoxKeysTest, EnterPicksTheChosenRowAsADoubleClickDoes) {
   struct Case {
      const char* what;
      unsigned int flags;
      bool choose;
      int bits;
      std::vector<int> sent;
   };
   const std::vector<Case> cases = {
      {"a chosen row", DEFAULT_WIDGET_FLAGS, true, DIALOG_REDRAW_ME | DIALOG_INPUT_USED, {DOUBLE}},
      {"a chosen row in a closing box", DEFAULT_WIDGET_FLAGS | ALLOW_CLOSE, true,
       DIALOG_CLOSE | DIALOG_REDRAW_ME | DIALOG_INPUT_USED, {DOUBLE}},
      {"no row chosen", DEFAULT_WIDGET_FLAGS | ALLOW_CLOSE, false, 0, {}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ListBox box("lb", font, false, BOX, c.flags);
      Fill(box, 5);
      box.SetFocusState(true);
      if (c.choose) {
         Key(box, KEY_DOWN);
         Key(box, KEY_DOWN);
      }
      Sent();
      EXPECT_EQ(Key(box, KEY_ENTER), c.bits);
      EXPECT_EQ(Sent(), c.sent);
      EXPECT_EQ(box.GetSelection(), c.choose ? "b" : "");
   }
}

// Down, Enter and a wheel turn over the rows reach only a box that is
// shown and has the focus (the wheel needs no focus); any other keeps its
// rows, view and choice, sends nothing and leaves the input to others.
TEST_F(ListBoxKeysTest, KeysAndTheWheelReachOnlyAShownBox) {
   struct Case {
      const char* what;
      bool visible;
      bool focused;
      bool keys;
      bool wheel;
   };
   const std::vector<Case> cases = {
      {"shown and focused", true, true, true, true},
      {"shown without the focus", true, false, false, true},
      {"hidden with the focus", false, true, false, false},
      {"hidden without the focus", false, false, false, false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ListBox box("lb", font, false, BOX, DEFAULT_WIDGET_FLAGS);
      Fill(box, 20);
      box.SetSelectedIndex(2);
      box.SetFocusState(c.focused);
      box.SetVisibilityState(c.visible);
      Sent();
      const int down = Key(box, KEY_DOWN);
      EXPECT_EQ(box.GetSelection(), c.keys ? "d" : "c");
      const int enter = Key(box, KEY_ENTER);
      EXPECT_EQ((down | enter) & DIALOG_INPUT_USED, c.keys ? DIALOG_INPUT_USED : 0);
      EXPECT_EQ(Sent(), c.keys ? std::vector<int>({CHANGED, CHANGED, CHANGED, DOUBLE}) : std::vector<int>{});
      synthetic::SetMouse(ROW_X, RowY(1), 0, mouse_state_z - 2);  // two notches towards the later rows
      synthetic::Step();
      const int wheel = box.CheckInputs(ROW_X, RowY(1)).msgs;
      EXPECT_EQ(wheel & DIALOG_INPUT_USED, c.wheel ? DIALOG_INPUT_USED : 0);
      EXPECT_EQ(box.yoffset, c.wheel ? 2 : 0);
   }
}

// A box of 100 000 rows, 8 shown: a held key moves on each repeat, Page Up
// and Page Down by the 8 rows shown, Home and End to the ends; the row
// reached is the only one chosen and the view shows it.
TEST_F(ListBoxKeysTest, HeldKeysRepeatAndPagesAndEndsReachEveryRowOfALongList) {
   struct Press {
      int code;
      std::vector<int> repeats;
   };
   struct Case {
      const char* what;
      std::vector<Press> presses;
      int chosen;
      int first_shown;
   };
   const int LAST = 99999;
   const std::vector<Case> cases = {
      {"Down held: the press, a frame without a repeat, then repeats", {{KEY_DOWN, {0, 0, 3, 5}}}, 8, 1},
      {"Down pressed with two repeats from a chosen row",
       {{KEY_DOWN, {0}}, {KEY_DOWN, {2}}}, 3, 0},
      {"Up held back past the first row", {{KEY_DOWN, {0, 4}}, {KEY_UP, {1, 9}}}, 0, 0},
      {"Page Down", {{KEY_DOWN, {0}}, {KEY_PGDN, {0}}}, 8, 1},
      {"Page Down twice", {{KEY_DOWN, {0}}, {KEY_PGDN, {0}}, {KEY_PGDN, {0}}}, 16, 9},
      {"Page Down held with a repeat", {{KEY_DOWN, {0}}, {KEY_PGDN, {1, 1}}}, 24, 17},
      {"Page Up back", {{KEY_DOWN, {0}}, {KEY_PGDN, {0, 1}}, {KEY_PGUP, {0}}}, 8, 8},
      {"Page Up past the first row", {{KEY_DOWN, {0, 3}}, {KEY_PGUP, {0}}}, 0, 0},
      {"End", {{KEY_END, {0}}}, LAST, LAST - 7},
      {"End, then Home", {{KEY_END, {0}}, {KEY_HOME, {0}}}, 0, 0},
      {"End, then Up held", {{KEY_END, {0}}, {KEY_UP, {0, 4}}}, LAST - 5, LAST - 7},
      {"Page Down past the last row", {{KEY_END, {0}}, {KEY_UP, {0}}, {KEY_PGDN, {0}}}, LAST, LAST - 7},
   };
   // One box for all, started again with nothing chosen and no anchor.
   ListBox box("lb", font, false, BOX, DEFAULT_WIDGET_FLAGS);
   FillNumbered(box, LAST + 1);
   box.SetFocusState(true);
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      box.ClearSelection();
      box.anchor_valid = false;
      box.vbar.SetScrollValue(0);
      for (const Press& p : c.presses) {
         EXPECT_EQ(Hold(box, p.code, p.repeats), DIALOG_REDRAW_ME | DIALOG_INPUT_USED);
      }
      EXPECT_EQ(Selected(box), std::vector<int>{c.chosen});
      EXPECT_EQ(box.yoffset, c.first_shown);
      EXPECT_EQ(box.vbar.scroller.value, c.first_shown);
      EXPECT_TRUE(box.IsRowVisible(c.chosen));
   }
}

// In a multiple-selection box Shift with a key selects from the anchor to
// the row reached, as a Shift-click on that row does; the row moves on from
// the one the keys (or a Shift-click) reached last. With nothing chosen it
// chooses as the plain key does, and from a row the program chose it
// extends from that row.
TEST_F(ListBoxKeysTest, ShiftWithTheKeysExtendsTheSelectionFromTheAnchor) {
   enum Step { CLICK_2, CLICK_4, CLICK_9, SHIFT_CLICK_5, PROGRAM_SELECTS_4, SHIFT_DOWN, SHIFT_DOWN_REPEATS_2, SHIFT_UP,
               SHIFT_PGDN, SHIFT_HOME, SHIFT_END, DOWN };
   struct Case {
      const char* what;
      std::vector<Step> steps;
      std::vector<int> selected;
      int first_shown;
   };
   const std::vector<Case> cases = {
      {"three times down from a clicked row", {CLICK_2, SHIFT_DOWN, SHIFT_DOWN, SHIFT_DOWN}, {2, 3, 4, 5}, 0},
      {"a press with two repeats", {CLICK_2, SHIFT_DOWN_REPEATS_2}, {2, 3, 4, 5}, 0},
      {"up from a clicked row", {CLICK_4, SHIFT_UP, SHIFT_UP}, {2, 3, 4}, 0},
      {"down, then back up past the anchor", {CLICK_2, SHIFT_DOWN, SHIFT_DOWN, SHIFT_UP, SHIFT_UP, SHIFT_UP},
       {1, 2}, 0},
      {"on from a Shift-click", {CLICK_2, SHIFT_CLICK_5, SHIFT_DOWN}, {2, 3, 4, 5, 6}, 0},
      {"a Shift-click on from the keys", {CLICK_2, SHIFT_DOWN, SHIFT_CLICK_5}, {2, 3, 4, 5}, 0},
      {"a page", {CLICK_2, SHIFT_PGDN}, {2, 3, 4, 5, 6, 7, 8, 9, 10}, 3},
      {"to the end, the view following", {CLICK_2, SHIFT_END}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 4},
      {"to the start", {CLICK_4, SHIFT_HOME}, {0, 1, 2, 3, 4}, 0},
      {"from the end to the start, the view following", {CLICK_9, SHIFT_HOME}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
      {"nothing chosen: as the plain key", {SHIFT_DOWN}, {0}, 0},
      {"nothing chosen, then on", {SHIFT_DOWN, SHIFT_DOWN}, {0, 1}, 0},
      {"from a row the program chose", {PROGRAM_SELECTS_4, SHIFT_DOWN}, {4, 5}, 0},
      {"a plain key after a range goes on from the anchor", {CLICK_2, SHIFT_DOWN, SHIFT_DOWN, DOWN}, {3}, 0},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ListBox box("lb", font, true, BOX, DEFAULT_WIDGET_FLAGS);
      Fill(box, 12);
      box.SetFocusState(true);
      for (Step step : c.steps) {
         const int used = DIALOG_REDRAW_ME | DIALOG_INPUT_USED;
         switch (step) {
         case CLICK_2: Click(box, 2); break;
         case CLICK_4: Click(box, 4); break;
         case CLICK_9: box.vbar.SetScrollValue(4); Click(box, 5); break;
         case SHIFT_CLICK_5: Click(box, 5, KEY_LSHIFT); break;
         case PROGRAM_SELECTS_4: box.SetSelectedIndex(4); break;
         case SHIFT_DOWN: EXPECT_EQ(Hold(box, KEY_DOWN, {0}, {KEY_LSHIFT}), used); break;
         case SHIFT_DOWN_REPEATS_2: EXPECT_EQ(Hold(box, KEY_DOWN, {2}, {KEY_RSHIFT}), used); break;
         case SHIFT_UP: EXPECT_EQ(Hold(box, KEY_UP, {0}, {KEY_LSHIFT}), used); break;
         case SHIFT_PGDN: EXPECT_EQ(Hold(box, KEY_PGDN, {0}, {KEY_LSHIFT}), used); break;
         case SHIFT_HOME: EXPECT_EQ(Hold(box, KEY_HOME, {0}, {KEY_LSHIFT}), used); break;
         case SHIFT_END: EXPECT_EQ(Hold(box, KEY_END, {0}, {KEY_LSHIFT}), used); break;
         case DOWN: EXPECT_EQ(Hold(box, KEY_DOWN, {0}), used); break;
         }
      }
      EXPECT_EQ(Selected(box), c.selected);
      EXPECT_EQ(box.yoffset, c.first_shown);
   }
}

// Rows a to l. A range made with the keys (row 2 clicked, Shift+Down twice:
// rows 2 to 4; or row 4 clicked, Shift+Up twice), then the program changes
// the rows, then Shift with a key again: the range goes on from the rows
// that are still chosen, renumbered. An end of the range whose own row goes
// passes to the next row of the range; a list replaced or cleared has no
// range left, so the key chooses as it does in a box nobody has touched.
TEST_F(ListBoxKeysTest, ShiftWithAKeyGoesOnFromARangeWhoseRowsTheProgramChanged) {
   enum Start { DOWNWARD_FROM_2, UPWARD_FROM_4 };
   struct Case {
      const char* what;
      Start start;
      std::function<void(ListBox&)> change;
      int key;
      std::vector<int> selected;
   };
   const auto letters = [](int n) {
      std::list<std::string> rows;
      for (int i = 0; i < n; ++i) rows.push_back(std::string(1, static_cast<char>('a' + i)));
      return rows;
   };
   const std::vector<Case> cases = {
      {"nothing changed", DOWNWARD_FROM_2, [](ListBox&) {}, KEY_DOWN, {2, 3, 4, 5}},
      {"a row above removed", DOWNWARD_FROM_2, [](ListBox& b) { b.RemoveListItem("a"); }, KEY_DOWN, {1, 2, 3, 4}},
      {"a row above removed, then back up", DOWNWARD_FROM_2, [](ListBox& b) { b.RemoveListItem("b"); }, KEY_UP,
       {1, 2}},
      {"a row below removed", DOWNWARD_FROM_2, [](ListBox& b) { b.RemoveListItem("h"); }, KEY_DOWN, {2, 3, 4, 5}},
      {"a row appended", DOWNWARD_FROM_2, [](ListBox& b) { b << "z"; }, KEY_DOWN, {2, 3, 4, 5}},
      {"a row inside the range removed", DOWNWARD_FROM_2, [](ListBox& b) { b.RemoveListItem("d"); }, KEY_DOWN,
       {2, 3, 4}},
      {"the anchor's row removed", DOWNWARD_FROM_2, [](ListBox& b) { b.RemoveListItem("c"); }, KEY_DOWN, {2, 3, 4}},
      {"the moving row removed", DOWNWARD_FROM_2, [](ListBox& b) { b.RemoveListItem("e"); }, KEY_DOWN, {2, 3, 4}},
      {"upward: a row above removed", UPWARD_FROM_4, [](ListBox& b) { b.RemoveListItem("a"); }, KEY_UP, {0, 1, 2, 3}},
      {"upward: the anchor's row removed", UPWARD_FROM_4, [](ListBox& b) { b.RemoveListItem("e"); }, KEY_UP,
       {1, 2, 3}},
      {"upward: the moving row removed", UPWARD_FROM_4, [](ListBox& b) { b.RemoveListItem("c"); }, KEY_UP,
       {1, 2, 3}},
      {"the list replaced by one with a row more on top", DOWNWARD_FROM_2,
       [letters](ListBox& b) {
          std::list<std::string> rows = letters(12);
          rows.push_front("0");
          b.SetList(rows);
       },
       KEY_DOWN, {0}},
      {"the list cleared and filled again", DOWNWARD_FROM_2,
       [letters](ListBox& b) {
          b.ClearList();
          for (const std::string& row : letters(12)) b << row;
       },
       KEY_DOWN, {0}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ListBox box("lb", font, true, BOX, DEFAULT_WIDGET_FLAGS);
      Fill(box, 12);
      box.SetFocusState(true);
      const int toward = c.start == DOWNWARD_FROM_2 ? KEY_DOWN : KEY_UP;
      Click(box, c.start == DOWNWARD_FROM_2 ? 2 : 4);
      Hold(box, toward, {0}, {KEY_LSHIFT});
      Hold(box, toward, {0}, {KEY_LSHIFT});
      ASSERT_EQ(Selected(box), (std::vector<int>{2, 3, 4}));
      c.change(box);
      EXPECT_EQ(Hold(box, c.key, {0}, {KEY_LSHIFT}), DIALOG_REDRAW_ME | DIALOG_INPUT_USED);
      EXPECT_EQ(Selected(box), c.selected);
   }
}

// Shift with a key reports its step as a Shift-click does.
TEST_F(ListBoxKeysTest, ShiftWithAKeyReportsAsAShiftClick) {
   ListBox box("lb", font, true, BOX, DEFAULT_WIDGET_FLAGS);
   Fill(box, 12);
   box.SetFocusState(true);
   Click(box, 2);
   Sent();
   Hold(box, KEY_DOWN, {0, 1}, {KEY_LSHIFT});
   const std::vector<int> by_key = Sent();
   EXPECT_EQ(by_key, std::vector<int>(4, CHANGED));
   Click(box, 5, KEY_LSHIFT);
   EXPECT_EQ(Sent(), std::vector<int>(2, CHANGED));
   EXPECT_EQ(Selected(box), (std::vector<int>{2, 3, 4, 5}));
}

// As a click with them picks nothing, the keys with Control or Alt held (or
// with Shift in a box of one selection) change nothing: the choice, the
// view and the anchor stay, nothing is sent and the key is left to others.
// The same keys without them act, so the table tells the two apart.
TEST_F(ListBoxKeysTest, KeysWithControlOrAltHeldDoNothingAndLeaveTheKeyToOthers) {
   struct Modifiers {
      const char* what;
      std::vector<int> keys;
      bool acts_in_single;
      bool acts_in_multiple;
   };
   const std::vector<Modifiers> modifiers = {
      {"none", {}, true, true},
      {"Shift", {KEY_LSHIFT}, false, true},
      {"Control", {KEY_LCONTROL}, false, false},
      {"right Control", {KEY_RCONTROL}, false, false},
      {"Alt", {KEY_ALT}, false, false},
      {"AltGr", {KEY_ALTGR}, false, false},
      {"Shift and Control", {KEY_LSHIFT, KEY_LCONTROL}, false, false},
      {"Shift and Alt", {KEY_RSHIFT, KEY_ALT}, false, false},
      {"Control and Alt", {KEY_LCONTROL, KEY_ALT}, false, false},
   };
   for (bool multiple : {false, true}) {
      for (const Modifiers& m : modifiers) {
         for (int code : {KEY_UP, KEY_DOWN, KEY_PGUP, KEY_PGDN, KEY_HOME, KEY_END}) {
            SCOPED_TRACE(std::string(multiple ? "multiple, " : "single, ") + m.what + ", key " + std::to_string(code));
            ListBox box("lb", font, multiple, BOX, DEFAULT_WIDGET_FLAGS);
            Fill(box, 20);
            box.SetFocusState(true);
            box.vbar.SetScrollValue(5);
            Click(box, 3);  // row 8
            Sent();
            const bool acts = multiple ? m.acts_in_multiple : m.acts_in_single;
            const int bits = Hold(box, code, {0, 1}, m.keys);
            EXPECT_EQ(bits, acts ? DIALOG_REDRAW_ME | DIALOG_INPUT_USED : 0);
            EXPECT_EQ(Selected(box) != std::vector<int>{8}, acts);
            EXPECT_EQ(Sent().empty(), !acts);
            if (!acts) {
               EXPECT_EQ(box.yoffset, 5);
               // The anchor stayed: a Shift-click still runs from row 8.
               if (multiple) {
                  Click(box, 5, KEY_LSHIFT);
                  EXPECT_EQ(Selected(box), (std::vector<int>{8, 9, 10}));
               }
            }
         }
      }
   }
}

// A focused box at rest, the mouse away or resting on the rows, looks at
// none of its rows in a frame, whatever it holds and whether nothing is
// chosen, the program chose a row near the end (leaving no anchor), or a key
// did.
TEST_F(ListBoxKeysTest, AFocusedBoxAtRestLooksAtNoRowWhateverItHolds) {
   enum Chosen { NOTHING, BY_PROGRAM, BY_KEY };
   for (int rows : {1000, 100000}) {
      for (bool multiple : {false, true}) {
         ListBox box("lb", font, multiple, BOX, DEFAULT_WIDGET_FLAGS);
         FillNumbered(box, rows);
         box.SetFocusState(true);
         // In this order, each on the choice the one before left.
         for (Chosen chosen : {NOTHING, BY_PROGRAM, BY_KEY}) {
            SCOPED_TRACE(std::to_string(rows) + " rows, chosen " + std::to_string(chosen) +
                         (multiple ? ", multiple" : ", single"));
            if (chosen == BY_PROGRAM) {
               box.SetSelectedIndex(rows - 10);
            } else if (chosen == BY_KEY) {
               Key(box, KEY_END);
               Key(box, KEY_UP);
            }
            synthetic::Step();
            const long long before = box.RowsVisited();
            for (int frame = 0; frame < 10; ++frame) {
               synthetic::Step();
               box.Update(1.0 / 60);
               box.CheckInputs(frame % 2 ? 0 : ROW_X, RowY(2));
            }
            EXPECT_EQ(box.RowsVisited(), before);
         }
      }
   }
}

// Each key looks at the rows it changes and those around them, not at every
// row: the same few in a box of 1 000 rows as in one of 100 000.
TEST_F(ListBoxKeysTest, AKeyLooksAtTheRowsItChangesNotAtEveryRow) {
   struct Case {
      const char* what;
      bool multiple;
      bool chosen_by_program;
      int code;
      std::vector<int> modifiers;
   };
   const std::vector<Case> cases = {
      {"Down from a row the program chose", false, true, KEY_DOWN, {}},
      {"Down from nothing", false, false, KEY_DOWN, {}},
      {"Up in a box of many", true, true, KEY_UP, {}},
      {"Page Down", false, true, KEY_PGDN, {}},
      {"Page Up", true, true, KEY_PGUP, {}},
      {"Home", false, true, KEY_HOME, {}},
      {"End", true, true, KEY_END, {}},
      {"Enter", false, true, KEY_ENTER, {}},
      {"Shift and Down", true, true, KEY_DOWN, {KEY_LSHIFT}},
      {"Control and Down", true, true, KEY_DOWN, {KEY_LCONTROL}},
   };
   // Rows looked at by each case, in a box of each size; one box of each
   // size and mode, started again with nothing chosen and no anchor.
   std::vector<std::vector<long long>> visited(cases.size());
   for (int rows : {1000, 100000}) {
      for (bool multiple : {false, true}) {
         ListBox box("lb", font, multiple, BOX, DEFAULT_WIDGET_FLAGS);
         FillNumbered(box, rows);
         box.SetFocusState(true);
         for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            if (c.multiple != multiple) {
               continue;
            }
            box.ClearSelection();
            box.anchor_valid = false;
            if (c.chosen_by_program) {
               box.SetSelectedIndex(rows / 2);
            }
            synthetic::Step();
            const long long before = box.RowsVisited();
            Hold(box, c.code, {0}, c.modifiers);
            visited[i].push_back(box.RowsVisited() - before);
         }
      }
   }
   for (size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(cases[i].what);
      ASSERT_EQ(visited[i].size(), 2u);
      EXPECT_EQ(visited[i][0], visited[i][1]);
      EXPECT_LE(visited[i][1], 4);
   }
}
