/*
 * Tests the list box through its public fields and methods: the rows in items with their selected
 * flags, the two scroll bars vbar and hbar, and the offsets yoffset and xoffset that the bars
 * drive. Each test builds a box, mostly in the fixed BOX area, and fills its rows with SetList,
 * operator<< or AddListItem. It then checks the selection, how many LISTBOX_SELECTION_CHANGED
 * messages the box sent, whether each bar shows, the bar ranges and the scroll offsets. Boxes
 * passed to Adopt have their messages read back through Sent. Table-driven tests loop over case
 * structs under SCOPED_TRACE, so a failure names its case. FileListScope and DoubleWidthFont
 * provide the global file list and a second font for the tests that need them.
 */
#include <algorithm>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <gtest/gtest.h>

#include "core/files/FileListEntry.h"
#include "support/RectangleChecks.h"
#include "support/WidgetFixtures.h"
#include "views/ListBox.h"

namespace {

// The built-in font is 8 pixels high: margin 2, rows of 12. A box of 118 by
// 118 at (10, 20) has rows in (11, 21, 100, 100): 8 whole rows, 100 pixels
// (12 characters) wide.
const Rectangle BOX(10, 20, 118, 118);

// Fixture over MessageSinkTest: Sent reads the list box's messages, and Selected and Rows build
// the values the tests compare against.
class ListBoxTest : public MessageSinkTest {
protected:
   // Returns the codes sent on TOPIC_LISTBOX since the last take. Tests call it once and drop the
   // result to discard setup messages, so later checks count only the step under test.
   std::vector<int> Sent() { return TakeSent(TOPIC_LISTBOX); }

   // The indices of the selected rows.
   static std::vector<int> Selected(const ListBox& box) {
      std::vector<int> out;
      // Walks items in order, so the indices come out ascending and compare directly with expected
      // vectors such as {1, 2, 3}.
      for (size_t i = 0; i < box.items.size(); ++i) {
         if (box.items[i].selected) {
            out.push_back(static_cast<int>(i));
         }
      }
      return out;
   }

   // Builds rows named row0 up to row(n-1), or an empty list for n of 0. The texts are all
   // distinct, so the adding paths never refuse any of them as duplicates.
   static std::list<std::string> Rows(int n) {
      std::list<std::string> out;
      for (int i = 0; i < n; ++i) {
         out.push_back("row" + std::to_string(i));
      }
      return out;
   }
};

// Every selection step in these tests is expected to send only this code.
const int CHANGED = LISTBOX_SELECTION_CHANGED;

}  // namespace

// A fresh box has margin 2 and row height 12 (the font's 8 plus both margins). Its bars are named
// after the box with -vscroller and -hscroller appended.
TEST_F(ListBoxTest, NewBoxHasNoRowsNoSelectionAndHiddenBars) {
   ListBox box("lb", font, false, BOX, DEFAULT_WIDGET_FLAGS);
   EXPECT_TRUE(box.items.empty());
   EXPECT_FALSE(box.AnySelected());
   EXPECT_EQ(box.GetSelection(), "");
   EXPECT_EQ(box.GetSelectionsAsString("'", ","), "");
   EXPECT_FALSE(box.vbar.flags & VISIBLE);
   EXPECT_FALSE(box.hbar.flags & VISIBLE);
   EXPECT_EQ(box.margin, 2);
   EXPECT_EQ(box.row_height, 12);
   EXPECT_EQ(box.vbar.name, "lb-vscroller");
   EXPECT_EQ(box.hbar.name, "lb-hscroller");
}

// The area keeps a one-pixel frame, so inner starts at (11, 21). Each bar takes 16 pixels even
// while hidden, so inner is 118 - 2 - 16 = 100 each way, the vertical bar sits at x 111 and the
// horizontal one at y 121. For 200 by 100 at the origin: 200 - 18 = 182 wide and 100 - 18 = 82
// high.
TEST_F(ListBoxTest, LayoutPutsRowsBarsAndMinimumSizeWhereTheyBelong) {
   ListBox box("lb", font, false, BOX, DEFAULT_WIDGET_FLAGS);
   ExpectRectangle(box.inner, 11, 21, 100, 100);
   ExpectRectangle(box.vbar.area, 111, 21, 16, 100);
   ExpectRectangle(box.hbar.area, 11, 121, 100, 16);
   box.SetArea(0, 0, 200, 100);
   ExpectRectangle(box.inner, 1, 1, 182, 82);
   ExpectRectangle(box.vbar.area, 183, 1, 16, 82);
   ExpectRectangle(box.hbar.area, 1, 83, 182, 16);

   // A 1 by 1 request is raised to the 58 by 58 minimum. That leaves an inner of 58 - 18 = 40,
   // room for 3 rows of 12.
   ListBox tiny("tiny", font, false, Rectangle(5, 5, 1, 1), DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(tiny.AbsMinWidth(), 58);
   EXPECT_EQ(tiny.AbsMinHeight(), 58);
   ExpectRectangle(tiny.area, 5, 5, 58, 58);
   ExpectRectangle(tiny.inner, 6, 6, 40, 40);
}

// operator<< and AddListItem skip a text that is already present, even with the select flag set.
// So the box keeps a and b, nothing is selected and nothing is sent. SetList takes its rows as
// given, equal texts included, and HasItem matches case by case.
TEST_F(ListBoxTest, FillingKeepsTextsUniqueButSetListKeepsEqualTexts) {
   ListBox box("lb", font, true, BOX, DEFAULT_WIDGET_FLAGS);
   Adopt(box);
   box << "a" << "b" << "a";
   box.AddListItem("b", true);
   ASSERT_EQ(box.items.size(), 2u);
   EXPECT_FALSE(box.AnySelected());
   box.SetList({"x", "y", "x"});
   ASSERT_EQ(box.items.size(), 3u);
   EXPECT_EQ(box.items[2].text, "x");
   EXPECT_TRUE(box.HasItem("y"));
   EXPECT_FALSE(box.HasItem("Y"));
   box.ClearList();
   EXPECT_TRUE(box.items.empty());
   EXPECT_TRUE(Sent().empty());
}

// In a single-selection box, each selected add sends two changes, even the first one when nothing
// was selected before. The new row replaces the old selection.
TEST_F(ListBoxTest, AddingASelectedRowToASingleBoxReplacesTheSelection) {
   ListBox box("lb", font, false, BOX, DEFAULT_WIDGET_FLAGS);
   Adopt(box);
   box.AddListItem("a", true);
   EXPECT_EQ(Sent(), std::vector<int>({CHANGED, CHANGED}));
   box.AddListItem("b", true);
   EXPECT_EQ(Selected(box), std::vector<int>{1});
   EXPECT_EQ(Sent(), std::vector<int>({CHANGED, CHANGED}));
}

// One selection operation on rows a, b, c, d, one of them selected first:
// which rows end selected and how many LISTBOX_SELECTION_CHANGED it sends.
struct StepCase {
   // Names the case for SCOPED_TRACE.
   const char* what;
   bool multiple;
   // Applied to rows a, b, c, d with b (index 1) selected and the setup messages already taken.
   std::function<void(ListBox&)> step;
   // Indices expected to be selected afterwards, in ascending row order.
   std::vector<int> selected;
   // Exact number of messages expected; each one must be LISTBOX_SELECTION_CHANGED.
   size_t messages;
};

// In a single box, SelectRange keeps only the first row of the range and reports twice. Turning on
// another row by text also reports twice. A missing text or an index past the end changes nothing
// and sends nothing, yet SetSelectedIndex outside the rows still clears and reports once.
// SelectRange(2, 40) stops at the last row. Removing the selected row sends nothing, and switching
// multiple off with only b selected reports three times.
TEST_F(ListBoxTest, EachSelectionStepReportsItselfAndWhatItRunsInside) {
   const std::vector<StepCase> cases = {
      {"clear", false, [](ListBox& b) { b.ClearSelection(); }, {}, 1},
      {"index single", false, [](ListBox& b) { b.SetSelectedIndex(2); }, {2}, 1},
      {"index multiple", true, [](ListBox& b) { b.SetSelectedIndex(2); }, {2}, 1},
      {"index outside", true, [](ListBox& b) { b.SetSelectedIndex(9); }, {}, 1},
      {"range single", false, [](ListBox& b) { b.SelectRange(1, 3, true); }, {1}, 2},
      {"range multiple", true, [](ListBox& b) { b.SelectRange(1, 3, true); }, {1, 2, 3}, 1},
      {"range past end", true, [](ListBox& b) { b.SelectRange(2, 40, true); }, {1, 2, 3}, 1},
      {"range off", true, [](ListBox& b) { b.SelectRange(0, 3, false); }, {}, 1},
      {"item single", false, [](ListBox& b) { b.SetItemSelected("c", true); }, {2}, 2},
      {"item multiple", true, [](ListBox& b) { b.SetItemSelected("c", true); }, {1, 2}, 1},
      {"item off", false, [](ListBox& b) { b.SetItemSelected("b", false); }, {}, 1},
      {"item missing", false, [](ListBox& b) { b.SetItemSelected("z", true); }, {1}, 0},
      {"index selected", true, [](ListBox& b) { b.SetIndexSelected(3, true); }, {1, 3}, 1},
      {"index selected past end", true, [](ListBox& b) { b.SetIndexSelected(4, true); }, {1}, 0},
      {"toggle single on", false, [](ListBox& b) { b.ToggleItem("d"); }, {3}, 2},
      {"toggle single off", false, [](ListBox& b) { b.ToggleItem("b"); }, {}, 1},
      {"toggle multiple on", true, [](ListBox& b) { b.ToggleIndex(0); }, {0, 1}, 1},
      {"toggle multiple off", true, [](ListBox& b) { b.ToggleIndex(1); }, {}, 1},
      {"toggle past end", true, [](ListBox& b) { b.ToggleIndex(7); }, {1}, 0},
      {"toggle missing", true, [](ListBox& b) { b.ToggleItem("z"); }, {1}, 0},
      {"select item", false, [](ListBox& b) { b.SelectItem("d"); }, {3}, 1},
      {"select missing", false, [](ListBox& b) { b.SelectItem("z"); }, {1}, 0},
      {"remove selected", true, [](ListBox& b) { b.RemoveListItem("b"); }, {}, 0},
      {"multiple on", false, [](ListBox& b) { b.SetMultipleSelection(true); }, {1}, 0},
      {"multiple off", true, [](ListBox& b) { b.SetMultipleSelection(false); }, {1}, 3},
   };
   // Each case gets a fresh box, so every step starts from the same state.
   for (const StepCase& c : cases) {
      SCOPED_TRACE(c.what);
      ListBox box("lb", font, c.multiple, BOX, DEFAULT_WIDGET_FLAGS);
      Adopt(box);
      box.SetList({"a", "b", "c", "d"});
      box.SetIndexSelected(1, true);
      Sent();
      c.step(box);
      EXPECT_EQ(Selected(box), c.selected);
      const std::vector<int> sent = Sent();
      EXPECT_EQ(sent.size(), c.messages);
      for (int m : sent) {
         EXPECT_EQ(m, CHANGED);
      }
   }
}

// Rows may share a text (SetList, CopyFromFileList): the row kept is the
// first selected one by its place, whatever its text.
TEST_F(ListBoxTest, SwitchingToSingleSelectionKeepsTheFirstSelectedRow) {
   struct Case {
      std::list<std::string> rows;
      // Rows selected one by one in a multiple box before it switches to single selection.
      std::vector<unsigned int> selected;
      std::vector<int> kept;
   };
   // Repeated texts, empty ones among them, show that the row kept is chosen by place. With rows
   // a, a both selected, row 0 stays; with nothing selected, nothing is selected afterwards.
   const std::vector<Case> cases = {
      {{"a", "b", "c", "d"}, {1, 3}, {1}},
      {{"", "x", ""}, {0, 2}, {0}},
      {{"a", "", "b", "", ""}, {1, 3}, {1}},
      {{"a", "a"}, {0, 1}, {0}},
      {{"a", "b"}, {}, {}},
   };
   for (const Case& c : cases) {
      ListBox box("lb", font, true, BOX, DEFAULT_WIDGET_FLAGS);
      Adopt(box);
      box.SetList(c.rows);
      for (unsigned int row : c.selected) {
         box.SetIndexSelected(row, true);
      }
      // After the switch at most one row may be selected, and multiple_selection must be false.
      box.SetMultipleSelection(false);
      EXPECT_EQ(Selected(box), c.kept) << ::testing::PrintToString(c.rows);
      EXPECT_FALSE(box.multiple_selection);
   }
}

// With rows a, b, a, SetItemSelected and ToggleItem act on the last row holding the text (index
// 2). SelectItem picks the first (index 0) and replaces the selection, and RemoveListItem removes
// the first, leaving b, a.
TEST_F(ListBoxTest, EqualTextsPickTheLastRowToSelectAndTheFirstToSeekOrRemove) {
   ListBox box("lb", font, true, BOX, DEFAULT_WIDGET_FLAGS);
   Adopt(box);
   box.SetList({"a", "b", "a"});
   box.SetItemSelected("a", true);
   EXPECT_EQ(Selected(box), std::vector<int>{2});
   box.ToggleItem("a");
   EXPECT_EQ(Selected(box), std::vector<int>{});
   box.ToggleItem("a");
   EXPECT_EQ(Selected(box), std::vector<int>{2});
   box.SelectItem("a");
   EXPECT_EQ(Selected(box), std::vector<int>{0});
   box.RemoveListItem("a");
   ASSERT_EQ(box.items.size(), 2u);
   EXPECT_EQ(box.items[0].text, "b");
   EXPECT_EQ(box.items[1].text, "a");
}

// Rows d and b are selected in that order (3 then 1), yet every read-back lists them in row order.
// The first argument wraps each text and the second goes between texts; nullptr for both joins
// them with nothing.
TEST_F(ListBoxTest, SelectionsReadBackInRowOrder) {
   struct Case {
      const char* wrap;
      const char* separator;
      const char* expected;
   };
   const std::vector<Case> cases = {
      {"", ",", "b,d"}, {"'", ",", "'b','d'"}, {nullptr, nullptr, "bd"}, {"\"", " ", "\"b\" \"d\""}};
   ListBox box("lb", font, true, BOX, DEFAULT_WIDGET_FLAGS);
   box.SetList({"a", "b", "c", "d"});
   box.SetIndexSelected(3, true);
   box.SetIndexSelected(1, true);
   for (const Case& c : cases) {
      EXPECT_EQ(box.GetSelectionsAsString(c.wrap, c.separator), c.expected);
   }
   EXPECT_EQ(box.GetSelections(), std::list<std::string>({"b", "d"}));
   EXPECT_EQ(box.GetSelection(), "b");
}

// With 8 whole rows in view, a ninth row shows the vertical bar, enabled, with total 9, view 8 and
// value 0. Horizontally, the widest row plus twice the margin is compared with the inner width of
// 100. The bar's step of 8 is one character of this font.
TEST_F(ListBoxTest, BarsAppearOnlyWhenRowsDoNotFit) {
   ListBox box("lb", font, false, BOX, DEFAULT_WIDGET_FLAGS);
   box.SetList(Rows(8));
   EXPECT_FALSE(box.vbar.flags & VISIBLE);
   box << "one more";
   EXPECT_TRUE(box.vbar.flags & VISIBLE);
   EXPECT_TRUE(box.vbar.flags & ENABLED);
   EXPECT_EQ(box.vbar.scroller.total, 9);
   EXPECT_EQ(box.vbar.scroller.view, 8);
   EXPECT_EQ(box.vbar.scroller.value, 0);

   EXPECT_FALSE(box.hbar.flags & VISIBLE);
   box << "twelve chars";  // 96 pixels, plus twice the margin: 100
   EXPECT_FALSE(box.hbar.flags & VISIBLE);
   box << "thirteen char";  // 104 + 4
   EXPECT_TRUE(box.hbar.flags & VISIBLE);
   EXPECT_EQ(box.hbar.scroller.total, 108);
   EXPECT_EQ(box.hbar.scroller.view, 100);
   EXPECT_EQ(box.hbar.scroller.step, 8);
   EXPECT_EQ(box.WidestItemWidth(), 104);
}

// After any change of size the bars are shown exactly when the rows do not
// fit, and their ranges reach every row and the right end of the widest row
// without scrolling past them. Five rows, the widest 96 pixels: in BOX they
// fit exactly (8 rows of 12 and 100 pixels).
TEST_F(ListBoxTest, BarsFollowEveryChangeOfSize) {
   // The starting area and the resize applied after the five rows are set; vbar and hbar are the
   // expected visibility.
   struct Case {
      const char* what;
      Rectangle from;
      std::function<void(ListBox&)> resize;
      bool vbar;
      bool hbar;
   };
   const Rectangle SMALL(10, 20, 58, 58);  // 3 rows of 40 pixels
   // Shrinking to 50 high leaves 32 pixels, so 2 rows and the vertical bar. A height of 70 gives 4
   // rows, fewer than 5. A width of 117 leaves 99, one pixel short of the widest row's 100. Below
   // the minimum, the box is raised to 58 by 58 as in the layout test.
   const std::vector<Case> cases = {
      {"shrink", BOX, [](ListBox& b) { b.SetArea(10, 20, 118, 50); }, true, false},
      {"grow", SMALL, [](ListBox& b) { b.SetArea(BOX); }, false, false},
      {"height only", BOX, [](ListBox& b) { b.SetDrawDimensions(118, 70); }, true, false},
      {"width only", BOX, [](ListBox& b) { b.SetDrawDimensions(117, 118); }, false, true},
      {"width back", Rectangle(10, 20, 60, 118), [](ListBox& b) { b.SetDrawDimensions(118, 118); }, false,
       false},
      {"both", BOX, [](ListBox& b) { b.SetArea(Rectangle(0, 0, 58, 58)); }, true, true},
      {"both back", SMALL, [](ListBox& b) { b.SetArea(0, 0, 300, 200); }, false, false},
      {"below the minimum", BOX, [](ListBox& b) { b.SetArea(0, 0, 1, 1); }, true, true},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ListBox box("lb", font, false, c.from, DEFAULT_WIDGET_FLAGS);
      box.SetList({"row0", "row1", "twelve chars", "row3", "row4"});
      c.resize(box);
      EXPECT_EQ((box.vbar.flags & VISIBLE) != 0, c.vbar);
      EXPECT_EQ((box.hbar.flags & VISIBLE) != 0, c.hbar);

      const int rows = static_cast<int>(box.items.size());
      // Whole rows inside inner, counted as at least 1 so that a box shorter than one row still
      // shows a row.
      const int shown = std::max(box.inner.h / box.row_height, 1);
      // Scrolling to any row must put that row inside the shown window, yoffset up to yoffset +
      // shown - 1.
      for (int row = 0; row < rows; ++row) {
         box.vbar.SetScrollValue(row);
         EXPECT_LE(box.yoffset, row) << row;
         EXPECT_LT(row, box.yoffset + shown) << row;
      }
      // A value far past the end must be clamped: the first shown row is at most rows - shown, or
      // 0 when all rows fit.
      box.vbar.SetScrollValue(1000);
      EXPECT_LE(box.yoffset, std::max(rows - shown, 0));

      // The width to reach is the widest row plus both margins. Scrolling fully right must reveal
      // its right end without passing it, and scrolling back to 0 resets xoffset.
      const int needed = box.WidestItemWidth() + 2 * box.margin;
      box.hbar.SetScrollValue(1000);
      EXPECT_GE(box.xoffset + box.inner.w, needed);
      EXPECT_LE(box.xoffset, std::max(needed - box.inner.w, 0));
      box.hbar.SetScrollValue(0);
      EXPECT_EQ(box.xoffset, 0);
   }
}

// A move or a resize is no new content: the rows stay scrolled where they
// were, as far as the new size lets them.
TEST_F(ListBoxTest, AResizeKeepsTheRowsScrolledAsFarAsTheNewSizeAllows) {
   ListBox box("lb", font, false, BOX, DEFAULT_WIDGET_FLAGS);
   std::list<std::string> rows = Rows(20);
   // With 21 rows and a row 164 wide, BOX shows 8 rows and 100 pixels, so both bars have room to
   // scroll to 10 and 40.
   rows.push_back(std::string(20, 'w'));  // 160 pixels and the margins: 164
   box.SetList(rows);
   box.vbar.SetScrollValue(10);
   box.hbar.SetScrollValue(40);
   // A move without a resize must leave both offsets untouched.
   box.SetDrawPos(0, 0);
   EXPECT_EQ(box.yoffset, 10);
   EXPECT_EQ(box.xoffset, 40);
   box.SetDrawDimensions(58, 58);  // 3 rows, 40 pixels
   // In 3 rows and 40 pixels both offsets are still reachable (at most 18 and 124), so they stay.
   EXPECT_EQ(box.yoffset, 10);
   EXPECT_EQ(box.xoffset, 40);
   box.SetDrawDimensions(150, 178);  // 13 rows, 132 pixels: 8 rows and 32 pixels to scroll
   // The inner area is now 132 by 160, which is 13 rows, so the top row is clamped to 21 - 13 = 8.
   EXPECT_EQ(box.yoffset, 8);
   EXPECT_EQ(box.vbar.scroller.value, 8);
   // 164 needed minus 132 shown leaves 32 pixels to scroll.
   EXPECT_EQ(box.xoffset, 32);
   EXPECT_EQ(box.hbar.scroller.value, 32);
   box.SetDrawDimensions(200, 298);  // everything fits
   EXPECT_EQ(box.yoffset, 0);
   EXPECT_EQ(box.xoffset, 0);
}

// A hundred rows, scrolled so that row50 is the first shown (8 rows show),
// the widest row scrolled 40 pixels; then the program changes the rows: the
// view stays on the rows the user scrolled to, one place up when a row
// before them went, and as far down as the shorter list still goes.
TEST_F(ListBoxTest, ChangingTheRowsKeepsTheViewOnTheRowsScrolledTo) {
   struct Case {
      const char* what;
      std::function<void(ListBox&)> change;
      // Text of the row at yoffset after the change.
      std::string first_shown;
      int xoffset;
   };
   // Builds a change that removes the texts rowfrom to rowto, one RemoveListItem call each.
   auto remove_rows = [](int from, int to) {
      return [from, to](ListBox& box) {
         for (int i = from; i <= to; ++i) {
            box.RemoveListItem("row" + std::to_string(i));
         }
      };
   };
   // The wide row is pushed in front, so rowN sits at index N + 1. Removing row45 to row99 leaves
   // 46 rows, so the top index is at most 46 - 8 = 38, which is row37. Without the wide row every
   // remaining text fits in 100 pixels, so the horizontal bar returns to 0.
   const std::vector<Case> cases = {
      {"a row before the view removed", remove_rows(10, 10), "row50", 40},
      {"the first row shown removed", remove_rows(50, 50), "row51", 40},
      {"a row after the view removed", remove_rows(60, 60), "row50", 40},
      {"a row appended", [](ListBox& box) { box << "row100"; }, "row50", 40},
      {"a selected row appended", [](ListBox& box) { box.AddListItem("row100", true); }, "row50", 40},
      {"rows after the view removed until it runs short", remove_rows(45, 99), "row37", 40},
      {"the widest row removed", [](ListBox& box) { box.RemoveListItem(std::string(20, 'w')); }, "row50", 0},
      {"a new font", [](ListBox& box) { box.SetFont(font); }, "row50", 40},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ListBox box("lb", font, false, BOX, DEFAULT_WIDGET_FLAGS);
      Adopt(box);
      std::list<std::string> rows = Rows(100);
      rows.push_front(std::string(20, 'w'));
      box.SetList(rows);
      // Value 51 is the index of row50, given the wide row at index 0.
      box.vbar.SetScrollValue(51);
      box.hbar.SetScrollValue(40);
      ASSERT_EQ(box.items[box.yoffset].text, "row50");
      c.change(box);
      // Checks that the index is in range before items is read with it.
      ASSERT_GE(box.yoffset, 0);
      ASSERT_LT(box.yoffset, static_cast<int>(box.items.size()));
      EXPECT_EQ(box.items[box.yoffset].text, c.first_shown);
      // After every change the bar's value must equal yoffset.
      EXPECT_EQ(box.vbar.scroller.value, box.yoffset);
      EXPECT_EQ(box.xoffset, c.xoffset);
      EXPECT_EQ(box.hbar.scroller.value, c.xoffset);
   }
}

// 20 rows with 8 shown. Row 5 is already in view, so nothing scrolls. Row 10 lies below the view
// and becomes the top row, showing 10 to 17.
TEST_F(ListBoxTest, SelectingARowOutOfSightScrollsItToTheTopAsFarAsTheBarGoes) {
   ListBox box("lb", font, false, BOX, DEFAULT_WIDGET_FLAGS);
   Adopt(box);
   box.SetList(Rows(20));
   box.SetSelectedIndex(5);
   EXPECT_EQ(box.yoffset, 0);
   box.SetSelectedIndex(10);
   EXPECT_EQ(box.yoffset, 10);
   EXPECT_TRUE(box.IsRowVisible(10));
   EXPECT_TRUE(box.IsRowVisible(17));
   EXPECT_FALSE(box.IsRowVisible(18));
   EXPECT_FALSE(box.IsRowVisible(9));
   // Row 19 would become the top row, but the bar stops at 20 - 8 = 12. Three selections give
   // three messages, and TakeSent with no topic returns every message, so any message from a bar
   // would show up there.
   box.SetSelectedIndex(19);
   EXPECT_EQ(box.yoffset, 12);
   EXPECT_EQ(box.vbar.scroller.value, 12);
   // The bar's own reports stop at the box.
   EXPECT_EQ(TakeSent(), std::vector<WidgetMsg>(3, WidgetMsg(&box, TOPIC_LISTBOX, CHANGED)));
}

TEST_F(ListBoxTest, AListThatShrinksToFitShowsItsFirstRowAgain) {
   ListBox box("lb", font, false, BOX, DEFAULT_WIDGET_FLAGS);
   box.SetList(Rows(20));
   box.vbar.SetScrollValue(6);
   ASSERT_EQ(box.yoffset, 6);
   // Three rows fit in 8, so the old offset of 6 cannot stand and yoffset returns to 0.
   box.SetList(Rows(3));
   EXPECT_EQ(box.yoffset, 0);
   // Nothing is left to scroll: a hidden bar keeps the rows in place.
   box.vbar.Scroll(4);
   EXPECT_EQ(box.yoffset, 0);
   // The short rows also leave the horizontal bar hidden, so its Scroll leaves xoffset at 0.
   box.hbar.Scroll(16);
   EXPECT_EQ(box.xoffset, 0);
}

namespace {

// Puts the file list back as it was, so no other test sees these entries.
class FileListScope {
public:
   // Copies the global file list on entry, and the destructor writes the copy back. Any assignment
   // to GetFileList inside a test therefore ends with the scope.
   FileListScope() : saved(GetFileList()) {}
   ~FileListScope() { GetFileList() = saved; }

private:
   // Snapshot restored by the destructor.
   std::list<FileListEntry> saved;
};

}  // namespace

TEST_F(ListBoxTest, FileListFillsOneRowPerEntryByItsLastPathComponent) {
   // The entries below replace the global list only while scope lives.
   FileListScope scope;
   GetFileList() = {FileListEntry("C:\\data\\sub", FA_DIREC), FileListEntry("C:\\data\\b.png", 0),
                    FileListEntry("C:\\other\\b.png", 0), FileListEntry("plain.txt", 0)};
   ListBox box("lb", font, true, BOX, DEFAULT_WIDGET_FLAGS);
   Adopt(box);
   box << "old";
   // Selects the old row and drops its message, so only what CopyFromFileList sends is checked.
   box.SetIndexSelected(0, true);
   Sent();
   // The rows are replaced by one per entry, named by the text after the last backslash, or the
   // whole name when there is none. The two b.png entries give two rows. Dropping the selected old
   // row sends no change.
   box.CopyFromFileList();
   ASSERT_EQ(box.items.size(), 4u);
   EXPECT_EQ(box.items[0].text, "sub");
   EXPECT_EQ(box.items[1].text, "b.png");
   EXPECT_EQ(box.items[2].text, "b.png");
   EXPECT_EQ(box.items[3].text, "plain.txt");
   EXPECT_FALSE(box.AnySelected());
   EXPECT_TRUE(Sent().empty());

   GetFileList().clear();
   // An empty file list empties the box.
   box.CopyFromFileList();
   EXPECT_TRUE(box.items.empty());
}

// Equal texts come only from SetList and CopyFromFileList; a text counts as
// present while any row holds it, through removals and clears.
TEST_F(ListBoxTest, DuplicatesAreRefusedWhileAnyRowHoldsTheText) {
   // FileListScope restores the file list that is assigned further down.
   FileListScope scope;
   ListBox box("lb", font, true, BOX, DEFAULT_WIDGET_FLAGS);
   box.SetList({"x", "y", "x"});
   // Removes the first x only. The second x still holds the text, so the next << x is refused.
   box.RemoveListItem("x");
   EXPECT_TRUE(box.HasItem("x"));
   box << "x";
   ASSERT_EQ(box.items.size(), 2u);
   // This removes the last x, so HasItem reports the text as gone.
   box.RemoveListItem("x");
   EXPECT_FALSE(box.HasItem("x"));
   // Removing a text no row holds changes nothing; << x then appends at the end.
   box.RemoveListItem("x");
   box << "x";
   ASSERT_EQ(box.items.size(), 2u);
   EXPECT_EQ(box.items[1].text, "x");

   // ClearList forgets every text, so y can be added again, though only once.
   box.ClearList();
   EXPECT_FALSE(box.HasItem("y"));
   box << "y" << "y";
   EXPECT_EQ(box.items.size(), 1u);

   GetFileList() = {FileListEntry("C:\\a\\f", 0), FileListEntry("C:\\b\\f", 0)};
   // Two f rows replace the box's rows, so y is gone.
   box.CopyFromFileList();
   EXPECT_FALSE(box.HasItem("y"));
   // One f remains, so << f is refused and the count stays at 1.
   box.RemoveListItem("f");
   box << "f";
   EXPECT_EQ(box.items.size(), 1u);
   box.RemoveListItem("f");
   // With the last f removed, both y and f are new and get added.
   box << "y" << "f";
   EXPECT_EQ(box.items.size(), 2u);
}

// The widest row sets the highlight and the horizontal bar; removing rows
// must give back the widest of those that are left.
TEST_F(ListBoxTest, WidestRowFollowsRemovalsOfTheWidest) {
   ListBox box("lb", font, false, BOX, DEFAULT_WIDGET_FLAGS);
   // At 8 pixels per character, both 20-character rows measure 160 and medium row measures 80.
   box.SetList({"short", std::string(20, 'w'), "medium row", std::string(20, 'v')});
   EXPECT_EQ(box.WidestItemWidth(), 160);
   box.RemoveListItem(std::string(20, 'w'));
   // Two rows tie at 160, so removing one must still report 160 from the other.
   EXPECT_EQ(box.WidestItemWidth(), 160);
   EXPECT_TRUE(box.hbar.flags & VISIBLE);
   box.RemoveListItem(std::string(20, 'v'));
   EXPECT_EQ(box.WidestItemWidth(), 80);
   // 80 plus both margins is 84, which fits in 100, so the horizontal bar hides.
   EXPECT_FALSE(box.hbar.flags & VISIBLE);
   box.RemoveListItem("short");
   EXPECT_EQ(box.WidestItemWidth(), 80);
   box.RemoveListItem("medium row");
   // An empty box measures 0, and a new row is measured on its own.
   EXPECT_EQ(box.WidestItemWidth(), 0);
   box << "abc";
   EXPECT_EQ(box.WidestItemWidth(), 24);
}

namespace {

// The built-in font's glyphs and height, each character measured twice as
// wide: a second font without a font file.
class DoubleWidthFont {
public:
   // Copies the built-in font and its vtable, then swaps in a char_length that doubles each width.
   // The copy, wide, points at the copied vtable, so the built-in font is left as it was. The
   // lambda captures nothing, so it converts to the function pointer the vtable holds, and it
   // reaches the original measure through the global font.
   DoubleWidthFont() : vtable(*font->vtable), wide(*font) {
      vtable.char_length = [](const FONT* f, int ch) { return 2 * font->vtable->char_length(f, ch); };
      wide.vtable = &vtable;
   }
   // The pointer is valid only while this object lives.
   FONT* get() { return &wide; }

private:
   // The copied font, wide, points at this member, so a copy of the object would still point at
   // the vtable of the one it was copied from.
   FONT_VTABLE vtable;
   FONT wide;
};

}  // namespace

// Row widths belong to the font: after a change the widest row, the
// highlight and the horizontal bar are measured in the new one.
TEST_F(ListBoxTest, AFontChangeMeasuresTheRowsInTheNewFont) {
   DoubleWidthFont wide;
   // Each of the 2 characters measures 2 * 8 = 16.
   ASSERT_EQ(text_length(wide.get(), "ab"), 32);
   ListBox box("lb", font, false, BOX, DEFAULT_WIDGET_FLAGS);
   box.SetList({"abc", "twelve chars"});
   ASSERT_EQ(box.WidestItemWidth(), 96);
   ASSERT_FALSE(box.hbar.flags & VISIBLE);
   // twelve chars grows from 96 to 192. Plus the margins that is 196 against 100, so the bar shows
   // with total 196 and a step of one doubled character, 16.
   box.SetFont(wide.get());
   EXPECT_EQ(box.WidestItemWidth(), 192);
   EXPECT_TRUE(box.hbar.flags & VISIBLE);
   EXPECT_EQ(box.hbar.scroller.total, 196);
   EXPECT_EQ(box.hbar.scroller.step, 16);
   box.RemoveListItem("twelve chars");
   // abc measures 3 * 16 = 48 in the wide font and 24 again after the switch back.
   EXPECT_EQ(box.WidestItemWidth(), 48);
   box.SetFont(font);
   EXPECT_EQ(box.WidestItemWidth(), 24);
}

// A clear must hide both bars and drop the width of the 20-character row. Nine rows added one at a
// time then rebuild a vertical range of 9 over 8, and the widest width becomes 32 (four
// characters).
TEST_F(ListBoxTest, ScrollRangesStartAgainAfterAClear) {
   ListBox box("lb", font, false, BOX, DEFAULT_WIDGET_FLAGS);
   box.SetList(Rows(30));
   box << std::string(20, 'w');
   ASSERT_TRUE(box.vbar.flags & VISIBLE);
   ASSERT_TRUE(box.hbar.flags & VISIBLE);
   box.ClearList();
   EXPECT_FALSE(box.vbar.flags & VISIBLE);
   EXPECT_FALSE(box.hbar.flags & VISIBLE);
   EXPECT_EQ(box.WidestItemWidth(), 0);
   for (const std::string& row : Rows(9)) {
      box << row;
   }
   EXPECT_TRUE(box.vbar.flags & VISIBLE);
   EXPECT_EQ(box.vbar.scroller.total, 9);
   EXPECT_EQ(box.vbar.scroller.view, 8);
   EXPECT_FALSE(box.hbar.flags & VISIBLE);
   EXPECT_EQ(box.WidestItemWidth(), 32);
}

TEST_F(ListBoxTest, NamesThatAreNotUtf8KeepTheirBytesAndDrawAsLatin1) {
   // A Latin-1 file name draws like the same name in UTF-8.
   auto draw = [this](const std::string& text) {
      // Draws a box whose single row is selected into a fresh 32-bit bitmap. It returns the pixels
      // of the 100 by 12 band at the box's top-left corner.
      ListBox box("lb", font, false, BOX, DEFAULT_WIDGET_FLAGS);
      Adopt(box);
      box << text;
      box.SetIndexSelected(0, true);
      // The row keeps the exact bytes it was given.
      EXPECT_EQ(box.items[0].text, text);
      BITMAP* target = create_bitmap_ex(32, 140, 140);
      // Cleared to 0 so that both draws start from the same background.
      clear_to_color(target, 0);
      box.DisplayOn(target, 0, 0);
      std::vector<int> pixels;
      for (int y = BOX.y; y < BOX.y + 12; ++y) {
         for (int x = BOX.x; x < BOX.x + 100; ++x) {
            pixels.push_back(getpixel(target, x, y));
         }
      }
      // Freed before returning, since only the copied pixels are needed.
      destroy_bitmap(target);
      return pixels;
   };
   EXPECT_EQ(draw("caf\xE9.txt"), draw("caf\xC3\xA9.txt"));
}

// The selection read back (any, first, all, as text) is what the rows hold
// after every kind of step, rows removed before, inside and after it, and a
// clear or a new single choice then leaves no row of the old selection.
TEST_F(ListBoxTest, TheSelectionReadsBackRightAfterStepsAndRemovals) {
   struct Case {
      const char* what;
      std::function<void(ListBox&)> steps;
      // Indices expected after the steps run on row0 to row9 in a multiple box.
      std::vector<int> selected;
   };
   // Rows 3 and 9 with row3 removed leave row9 at index 8. Removing row1 shifts the selection 4 to
   // 6 down to 3 to 5. Removing row5 from inside it leaves 4 and 5, holding row4 and row6.
   // Replacing the rows clears the selection even when the texts match. SetSelectedIndex(12) falls
   // past the ten rows, so it clears.
   const std::vector<Case> cases = {
      {"the only selected row removed", [](ListBox& b) { b.SetIndexSelected(2, true); b.RemoveListItem("row2"); }, {}},
      {"the last row, selected alone, removed",
       [](ListBox& b) { b.SetIndexSelected(9, true); b.RemoveListItem("row9"); }, {}},
      {"the last of two selected removed",
       [](ListBox& b) { b.SelectRange(3, 3, true); b.SetIndexSelected(9, true); b.RemoveListItem("row9"); }, {3}},
      {"the first of two selected removed",
       [](ListBox& b) { b.SelectRange(3, 3, true); b.SetIndexSelected(9, true); b.RemoveListItem("row3"); }, {8}},
      {"a row before the selection removed",
       [](ListBox& b) { b.SelectRange(4, 6, true); b.RemoveListItem("row1"); }, {3, 4, 5}},
      {"a row inside the selection removed",
       [](ListBox& b) { b.SelectRange(4, 6, true); b.RemoveListItem("row5"); }, {4, 5}},
      {"a row after the selection removed",
       [](ListBox& b) { b.SelectRange(4, 6, true); b.RemoveListItem("row8"); }, {4, 5, 6}},
      {"toggled on and off", [](ListBox& b) { b.ToggleIndex(4); b.ToggleIndex(7); b.ToggleIndex(4); }, {7}},
      {"a range unselected in part", [](ListBox& b) { b.SelectRange(2, 8, true); b.SelectRange(2, 5, false); },
       {6, 7, 8}},
      {"a range unselected whole", [](ListBox& b) { b.SelectRange(2, 8, true); b.SelectRange(0, 9, false); }, {}},
      {"one row chosen by the program", [](ListBox& b) { b.SelectRange(2, 8, true); b.SetSelectedIndex(9); }, {9}},
      {"a choice outside the rows", [](ListBox& b) { b.SelectRange(2, 8, true); b.SetSelectedIndex(12); }, {}},
      {"rows replaced", [](ListBox& b) { b.SelectRange(2, 8, true); b.SetList(Rows(10)); }, {}},
      {"rows replaced, then one selected", [](ListBox& b) {
          b.SelectRange(2, 8, true);
          b.SetList(Rows(10));
          b.SetIndexSelected(1, true);
       }, {1}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ListBox box("lb", font, true, BOX, DEFAULT_WIDGET_FLAGS);
      box.SetList(Rows(10));
      c.steps(box);
      // An ASSERT, since the texts below are read by these indices.
      ASSERT_EQ(Selected(box), c.selected);
      std::list<std::string> texts;
      for (int i : c.selected) {
         texts.push_back(box.items[static_cast<size_t>(i)].text);
      }
      // Every reader is checked against the expected rows: any, first text, all texts in order,
      // and a comma join with no wrap.
      EXPECT_EQ(box.AnySelected(), !c.selected.empty());
      EXPECT_EQ(box.GetSelection(), texts.empty() ? "" : texts.front());
      EXPECT_EQ(box.GetSelections(), texts);
      std::string joined;
      for (const std::string& t : texts) {
         joined += (joined.empty() ? "" : ",") + t;
      }
      EXPECT_EQ(box.GetSelectionsAsString("", ","), joined);
      // A single choice by the program must leave only row 0 whatever was selected, and a clear
      // must then leave none.
      box.SetSelectedIndex(0);
      EXPECT_EQ(Selected(box), std::vector<int>{0});
      box.ClearSelection();
      EXPECT_EQ(Selected(box), std::vector<int>{});
      EXPECT_FALSE(box.AnySelected());
   }
}
