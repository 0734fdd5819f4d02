#include <algorithm>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/input/InputState.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "views/ListBox.h"
#include "widgets/WidgetHandler.h"

namespace {

// Rows of 12 pixels from y 21 (see ListBoxTest): row r lies at 26 + 12 r.
const Rectangle BOX(10, 20, 118, 118);
const int ROW_X = 50;
int RowY(int row) { return 26 + 12 * row; }

const int CHANGED = LISTBOX_SELECTION_CHANGED;
const int DOUBLE = LISTBOX_DOUBLE_CLICK_SELECT;
const int CLICK_BITS = DIALOG_TAKE_FOCUS | DIALOG_REDRAW_ME | DIALOG_INPUT_USED;

enum Modifier { PLAIN, SHIFT, CONTROL, ALT, DOUBLE_CLICK };

class ListBoxInputTest : public MessageSinkTest {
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

   // Long enough that the next press is no double click.
   static void Pause() { synthetic::Step(1.0); }

   // A press on a row in its own frame, then the release; returns the box's
   // answer to the press. Modifier keys go down a frame before the press so
   // that they count as held.
   static int Click(ListBox& box, int row, Modifier mod = PLAIN) {
      const int key_code = mod == SHIFT ? KEY_LSHIFT : mod == CONTROL ? KEY_LCONTROL : mod == ALT ? KEY_ALT : 0;
      if (key_code) {
         synthetic::KeyFrame(key_code, true);
      }
      synthetic::MouseFrame(ROW_X, RowY(row), 1);
      const int bits = box.CheckInputs(ROW_X, RowY(row)).msgs;
      synthetic::MouseFrame(ROW_X, RowY(row), 0);
      if (key_code) {
         synthetic::KeyFrame(key_code, false);
      }
      return bits;
   }

   static std::vector<std::string> Letters(int n) {
      std::vector<std::string> out;
      for (int i = 0; i < n; ++i) {
         out.push_back(std::string(1, static_cast<char>('a' + i)));
      }
      return out;
   }

   void Fill(ListBox& box, int n) {
      Adopt(box);
      const std::vector<std::string> rows = Letters(n);
      box.SetList(std::list<std::string>(rows.begin(), rows.end()));
   }
};

}  // namespace

// Row 2 clicked first (the anchor), then row 5 clicked with a modifier.
TEST_F(ListBoxInputTest, ClickTableOverModeAndModifier) {
   struct Case {
      bool multiple;
      Modifier mod;
      std::vector<int> selected;
      std::vector<int> sent;
   };
   const std::vector<Case> cases = {
      {false, PLAIN, {5}, {CHANGED, CHANGED, CHANGED}},
      {false, SHIFT, {2}, {}},
      {false, CONTROL, {2}, {}},
      {false, ALT, {2}, {}},
      {false, DOUBLE_CLICK, {5}, {CHANGED, CHANGED, CHANGED, DOUBLE}},
      {true, PLAIN, {5}, {CHANGED, CHANGED}},
      {true, SHIFT, {2, 3, 4, 5}, {CHANGED, CHANGED}},
      {true, CONTROL, {2, 5}, {CHANGED}},
      {true, ALT, {2}, {}},
      {true, DOUBLE_CLICK, {5}, {CHANGED, CHANGED, DOUBLE}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.multiple ? "multiple " : "single ") + std::to_string(c.mod));
      ListBox box("lb", font, c.multiple, BOX, DEFAULT_WIDGET_FLAGS);
      Fill(box, 8);
      Pause();
      Click(box, 2);
      Pause();
      if (c.mod == DOUBLE_CLICK) {
         Click(box, 5);
      }
      Sent();
      const int bits = Click(box, 5, c.mod == DOUBLE_CLICK ? PLAIN : c.mod);
      EXPECT_EQ(bits, CLICK_BITS);
      EXPECT_EQ(Selected(box), c.selected);
      EXPECT_EQ(Sent(), c.sent);
   }
}

TEST_F(ListBoxInputTest, ShiftRangesRunFromTheLastPlainClick) {
   ListBox box("lb", font, true, BOX, DEFAULT_WIDGET_FLAGS);
   Fill(box, 8);
   Click(box, 2);
   EXPECT_EQ(box.anchor, 2);
   Pause();
   Click(box, 5, SHIFT);
   EXPECT_EQ(Selected(box), std::vector<int>({2, 3, 4, 5}));
   Pause();
   Click(box, 0, SHIFT);
   EXPECT_EQ(Selected(box), std::vector<int>({0, 1, 2}));
}

namespace {

// The texts of the selected rows.
std::vector<std::string> SelectedTexts(const ListBox& box) {
   std::vector<std::string> out;
   for (const std::string& s : box.GetSelections()) {
      out.push_back(s);
   }
   return out;
}

}  // namespace

// Rows a to h, 'f' clicked (the anchor), then the program changes the rows,
// then a Shift-click on 'h': the range runs from 'f' wherever it now lies.
// Once 'f' or the whole list is gone, the Shift-click does what it does in
// a box nobody has clicked yet.
TEST_F(ListBoxInputTest, TheAnchorStaysOnItsRowWhileRowsComeAndGo) {
   struct Case {
      const char* what;
      std::function<void(ListBox&)> change;
      std::vector<std::string> selected;  // empty: as in a box never clicked
   };
   const std::vector<Case> cases = {
      {"a row before it removed", [](ListBox& b) { b.RemoveListItem("b"); }, {"f", "g", "h"}},
      {"a row after it removed", [](ListBox& b) { b.RemoveListItem("g"); }, {"f", "h"}},
      {"a row appended", [](ListBox& b) { b << "z"; }, {"f", "g", "h"}},
      {"its own row removed", [](ListBox& b) { b.RemoveListItem("f"); }, {}},
      {"the list replaced",
       [](ListBox& b) { b.SetList({"a", "b", "c", "d", "e", "f", "g", "h"}); }, {}},
      {"the list cleared and filled again",
       [](ListBox& b) {
          b.ClearList();
          for (const char* row : {"a", "b", "c", "d", "e", "f", "g", "h"}) b << row;
       },
       {}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ListBox box("lb", font, true, BOX, DEFAULT_WIDGET_FLAGS);
      Fill(box, 8);
      Click(box, 5);
      Pause();
      c.change(box);
      // A box with the same rows and selection that nobody has clicked.
      ListBox fresh("fresh", font, true, BOX, DEFAULT_WIDGET_FLAGS);
      Adopt(fresh);
      std::list<std::string> rows;
      for (const ListItem& item : box.items) rows.push_back(item.text);
      fresh.SetList(rows);
      for (const ListItem& item : box.items) fresh.SetItemSelected(item.text, item.selected);
      const auto h = std::find_if(box.items.begin(), box.items.end(), [](const ListItem& i) { return i.text == "h"; });
      ASSERT_NE(h, box.items.end());
      const int row = static_cast<int>(h - box.items.begin());
      Click(box, row, SHIFT);
      Click(fresh, row, SHIFT);
      EXPECT_EQ(SelectedTexts(box), c.selected.empty() ? SelectedTexts(fresh) : c.selected);
   }
}

// A hundred rows scrolled to row 50 and row 52 clicked; the program removes
// row 10 and appends a row; a Shift-click on the row shown as row 55 selects
// rows 52 to 55, on the same screen rows the user saw.
TEST_F(ListBoxInputTest, AShiftClickAfterTheProgramChangedTheRowsRunsFromTheRowClicked) {
   ListBox box("lb", font, true, BOX, DEFAULT_WIDGET_FLAGS);
   Adopt(box);
   std::list<std::string> rows;
   for (int i = 0; i < 100; ++i) rows.push_back("row " + std::to_string(i));
   box.SetList(rows);
   box.vbar.SetScrollValue(50);
   Click(box, 2);
   ASSERT_EQ(SelectedTexts(box), std::vector<std::string>{"row 52"});
   Pause();
   box.RemoveListItem("row 10");
   box << "row 100";
   ASSERT_EQ(box.items[box.yoffset].text, "row 50");
   Click(box, 5, SHIFT);
   EXPECT_EQ(SelectedTexts(box), std::vector<std::string>({"row 52", "row 53", "row 54", "row 55"}));
}

TEST_F(ListBoxInputTest, ControlClickDropsTheAnchorSoShiftThenChangesNothing) {
   ListBox box("lb", font, true, BOX, DEFAULT_WIDGET_FLAGS);
   Fill(box, 8);
   Click(box, 1);
   Pause();
   Click(box, 3, CONTROL);
   Pause();
   Click(box, 3, CONTROL);
   EXPECT_EQ(Selected(box), std::vector<int>{1});
   EXPECT_FALSE(box.anchor_valid);
   Pause();
   Sent();
   EXPECT_EQ(Click(box, 6, SHIFT), CLICK_BITS);
   EXPECT_EQ(Selected(box), std::vector<int>{1});
   EXPECT_TRUE(Sent().empty());
}

TEST_F(ListBoxInputTest, PlainClickBelowTheLastRowSelectsNothing) {
   ListBox box("lb", font, false, BOX, DEFAULT_WIDGET_FLAGS);
   Fill(box, 3);
   Click(box, 1);
   Pause();
   Click(box, 6);
   EXPECT_FALSE(box.AnySelected());
   EXPECT_EQ(box.anchor, 6);
}

TEST_F(ListBoxInputTest, DoubleClickPastTheLastRowReportsNoPick) {
   ListBox box("lb", font, false, BOX, DEFAULT_WIDGET_FLAGS | ALLOW_CLOSE);
   Fill(box, 3);
   Click(box, 6);
   Sent();
   const int bits = Click(box, 6);
   EXPECT_EQ(bits, CLICK_BITS);
   EXPECT_FALSE(box.AnySelected());
   for (int m : Sent()) {
      EXPECT_EQ(m, CHANGED);
   }
}

TEST_F(ListBoxInputTest, DoubleClickInAClosingBoxReportsThenClosesAndIgnoresTheWheel) {
   ListBox box("lb", font, false, BOX, DEFAULT_WIDGET_FLAGS | ALLOW_CLOSE);
   Fill(box, 20);
   Click(box, 4);
   Sent();
   synthetic::SetMouse(ROW_X, RowY(4), 1, -1);
   synthetic::Step();
   const int bits = box.CheckInputs(ROW_X, RowY(4)).msgs;
   EXPECT_EQ(bits, DIALOG_CLOSE | CLICK_BITS);
   EXPECT_EQ(Sent(), std::vector<int>({CHANGED, CHANGED, CHANGED, DOUBLE}));
   EXPECT_EQ(Selected(box), std::vector<int>{4});
   EXPECT_EQ(box.yoffset, 0);
}

TEST_F(ListBoxInputTest, DoubleClickWithControlSelectsThenTogglesOff) {
   ListBox box("lb", font, true, BOX, DEFAULT_WIDGET_FLAGS);
   Fill(box, 8);
   Click(box, 3, CONTROL);
   Sent();
   Click(box, 3, CONTROL);
   EXPECT_EQ(Sent(), std::vector<int>({CHANGED, CHANGED, DOUBLE, CHANGED}));
   EXPECT_FALSE(box.AnySelected());
}

// As `xdotool keydown ctrl click 1 keyup ctrl` sends it: Control and the
// click both pressed and let go between two frames.
TEST_F(ListBoxInputTest, AControlClickMadeWithinOneFrameTogglesTheRow) {
   ListBox box("lb", font, true, BOX, DEFAULT_WIDGET_FLAGS);
   Fill(box, 8);
   Pause();
   Click(box, 2);
   Pause();
   Sent();
   synthetic::SetMouse(ROW_X, RowY(5));
   synthetic::KeyEvent(KEY_LCONTROL, true);
   synthetic::MouseButtonEvent(0, true);
   synthetic::MouseButtonEvent(0, false);
   synthetic::KeyEvent(KEY_LCONTROL, false);
   for (int frame = 0; frame < 4; ++frame) {
      synthetic::Step();
      box.CheckInputs(ROW_X, RowY(5));
   }
   EXPECT_EQ(Selected(box), std::vector<int>({2, 5}));
   EXPECT_EQ(Sent(), std::vector<int>{CHANGED});
}

// Quick presses that the input state counts as a double click, each at its
// own point: only two on the same row are one on the box, and a press beside
// the rows breaks a pair. Rows 0 and 1 meet between y 32 and 33.
TEST_F(ListBoxInputTest, DoubleClickOnlyOnTheRowOfTheFirstClick) {
   struct Press {
      int x, y;
   };
   struct Case {
      const char* name;
      std::vector<Press> presses;
      std::vector<int> selected;
      bool reported;
   };
   const std::vector<Case> cases = {
      {"same row", {{ROW_X, 30}, {ROW_X + 2, 32}}, {0}, true},
      {"next row, two pixels down", {{ROW_X, 31}, {ROW_X, 33}}, {1}, false},
      {"from the frame onto a row", {{ROW_X, RowY(1)}, {10, RowY(1)}, {12, RowY(1)}}, {1}, false},
      {"a third press starts a new pair", {{ROW_X, RowY(2)}, {ROW_X, RowY(2)}, {ROW_X, RowY(2)}},
       {2}, false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ListBox box("lb", font, false, BOX, DEFAULT_WIDGET_FLAGS);
      Fill(box, 8);
      Pause();
      bool last_was_double = false;
      std::vector<int> sent;
      for (const Press& p : c.presses) {
         synthetic::MouseFrame(p.x, p.y, 1, 0.1);
         last_was_double = (mouse_double_click_bits & 1) != 0;
         Sent();
         box.CheckInputs(p.x, p.y);
         sent = Sent();
         synthetic::MouseFrame(p.x, p.y, 0, 0.1);
      }
      // Every case ends on a press that the input state takes as a double click.
      EXPECT_TRUE(last_was_double);
      EXPECT_EQ(Selected(box), c.selected);
      const bool reported = std::find(sent.begin(), sent.end(), DOUBLE) != sent.end();
      EXPECT_EQ(reported, c.reported);
   }
}

// Row 2 clicked, a call of the program, then a quick press on row 2 again,
// which the input state counts as a double click. Only a press on the row
// of the first click, which the box saw through, picks it: a call that
// hides, disables or removes the box, or takes the row away, makes the
// second press a plain click. The focus is no part of a double click.
TEST_F(ListBoxInputTest, ACallBetweenTheTwoClicksOfADoubleClickThatCutsItShortMakesAPlainClick) {
   struct Case {
      const char* what;
      std::function<void(ListBox&)> call;
      bool picked;
      std::string selected;
   };
   const std::vector<Case> cases = {
      {"nothing", [](ListBox&) {}, true, "c"},
      {"the focus given and taken away",
       [](ListBox& b) {
          b.SetFocusState(true);
          b.SetFocusState(false);
       },
       true, "c"},
      {"a row appended", [](ListBox& b) { b << "z"; }, true, "c"},
      {"hidden and shown again",
       [](ListBox& b) {
          b.HideWidget();
          b.ShowWidget();
       },
       false, "c"},
      {"disabled and enabled again",
       [](ListBox& b) {
          b.SetEnabledState(false);
          b.SetEnabledState(true);
       },
       false, "c"},
      {"removed from its dialog and added again",
       [](ListBox& b) {
          WidgetBase* parent = b.parent;
          WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 200, 200), DEFAULT_WIDGET_FLAGS);
          gui << b;
          gui.RemoveWidget(&b);
          b.parent = parent;
       },
       false, "c"},
      {"its row removed", [](ListBox& b) { b.RemoveListItem("c"); }, false, "d"},
      {"a row above removed", [](ListBox& b) { b.RemoveListItem("a"); }, false, "d"},
      {"the list replaced by the same rows",
       [](ListBox& b) { b.SetList({"a", "b", "c", "d", "e", "f", "g", "h"}); }, false, "c"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ListBox box("lb", font, false, BOX, DEFAULT_WIDGET_FLAGS);
      Fill(box, 8);
      Pause();
      synthetic::MouseFrame(ROW_X, RowY(2), 1, 0.1);
      box.CheckInputs(ROW_X, RowY(2));
      synthetic::MouseFrame(ROW_X, RowY(2), 0, 0.1);
      box.CheckInputs(ROW_X, RowY(2));
      c.call(box);
      synthetic::MouseFrame(ROW_X, RowY(2), 1, 0.1);
      ASSERT_TRUE(mouse_double_click_bits & 1);
      Sent();
      box.CheckInputs(ROW_X, RowY(2));
      const std::vector<int> sent = Sent();
      EXPECT_EQ(std::find(sent.begin(), sent.end(), DOUBLE) != sent.end(), c.picked);
      EXPECT_EQ(SelectedTexts(box), std::vector<std::string>{c.selected});
      synthetic::MouseFrame(ROW_X, RowY(2), 0, 0.1);
   }
}

TEST_F(ListBoxInputTest, WheelOverTheRowsScrollsWithoutTakingTheFocus) {
   ListBox box("lb", font, false, BOX, DEFAULT_WIDGET_FLAGS);
   Fill(box, 20);
   synthetic::SetMouse(ROW_X, RowY(1), 0, -3);
   synthetic::Step();
   EXPECT_EQ(box.CheckInputs(ROW_X, RowY(1)).msgs, DIALOG_REDRAW_ME | DIALOG_INPUT_USED);
   EXPECT_EQ(box.yoffset, 3);
   synthetic::SetMouse(ROW_X, RowY(1), 0, -4);
   synthetic::Step();
   box.CheckInputs(ROW_X, RowY(1));
   EXPECT_EQ(box.yoffset, 4);
   // Outside the rows the wheel is not the box's.
   synthetic::SetMouse(5, 5, 0, 0);
   synthetic::Step();
   EXPECT_EQ(box.CheckInputs(5, 5).msgs, DIALOG_OKAY);
   EXPECT_EQ(box.yoffset, 4);
   // A click now lands on the row shown there.
   Pause();
   Click(box, 1);
   EXPECT_EQ(Selected(box), std::vector<int>{5});
}

TEST_F(ListBoxInputTest, DisabledBoxIgnoresInput) {
   ListBox box("lb", font, false, BOX, DEFAULT_WIDGET_FLAGS & ~ENABLED);
   Fill(box, 8);
   EXPECT_EQ(Click(box, 2), DIALOG_OKAY);
   EXPECT_FALSE(box.AnySelected());
   EXPECT_TRUE(Sent().empty());
}

TEST_F(ListBoxInputTest, BarsTakeThePressesOnThemAndMoveTheRows) {
   ListBox box("lb", font, false, BOX, DEFAULT_WIDGET_FLAGS);
   Fill(box, 20);
   // The lower end of the vertical bar is its "more" button.
   const int bx = box.vbar.area.x + 8;
   const int by = box.vbar.area.bry - 2;
   synthetic::MouseFrame(bx, by, 1);
   box.CheckInputs(bx, by);
   synthetic::MouseFrame(bx, by, 0);
   box.CheckInputs(bx, by);
   EXPECT_EQ(box.yoffset, 1);
   EXPECT_FALSE(box.AnySelected());
   EXPECT_TRUE(TakeSent().empty());
}

// 3000 rows in a box 200 pixels high: 15 rows show, and the bar's scroller
// has 144 pixels of inner track. The handle stays as long as the 16-pixel bar
// is thick inside its frame, 14 pixels, and a drag over the 130 pixels left
// free runs the rows from the first to the last. Each drag starts at the
// handle's centre; afterwards a click on the bottom row of the view picks the
// row shown there, the last row (2999) once the handle is at the end.
TEST_F(ListBoxInputTest, DraggingTheHandleOfALongListRunsFromFirstToLastRow) {
   struct Case {
      const char* name;
      int start_row;
      int travel;
      int top_row;
   };
   const std::vector<Case> cases = {
      {"80 pixels down", 0, 80, 80 * 2985 / 130},
      {"all the way down", 0, 130, 2985},
      {"all the way back up", 2985, -130, 0},
   };
   const int rows = 3000;
   std::list<std::string> texts;
   for (int i = 0; i < rows; ++i) {
      texts.push_back("row" + std::to_string(i));
   }
   for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      ListBox box("lb", font, false, Rectangle(10, 20, 118, 200), DEFAULT_WIDGET_FLAGS);
      Adopt(box);
      box.SetList(texts);
      box.vbar.SetScrollValue(c.start_row);
      ASSERT_EQ(box.yoffset, c.start_row);
      const Scroller& scroller = box.vbar.scroller;
      ASSERT_EQ(scroller.area.h - 2, 144);
      EXPECT_EQ(scroller.handle.h, 14);

      const int x = scroller.handle.x + scroller.handle.w / 2;
      const int y = scroller.handle.y + scroller.handle.h / 2;
      Pause();
      synthetic::MouseFrame(x, y, 1);
      box.CheckInputs(x, y);
      EXPECT_TRUE(scroller.dragging);
      EXPECT_EQ(box.yoffset, c.start_row);
      synthetic::MouseFrame(x, y + c.travel, 1);
      box.CheckInputs(x, y + c.travel);
      synthetic::MouseFrame(x, y + c.travel, 0);
      box.CheckInputs(x, y + c.travel);
      EXPECT_EQ(box.yoffset, c.top_row);
      EXPECT_FALSE(box.AnySelected());

      Pause();
      Click(box, 14);
      EXPECT_EQ(Selected(box), std::vector<int>{c.top_row + 14});
   }
}
