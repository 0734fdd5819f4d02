// What a focused list box does with keys: the arrows move the choice as a
// plain click would, Enter picks the chosen row as a double click does, and
// a box that is hidden or has no focus takes no key and no wheel.
#include <functional>
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/InputState.h"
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
