#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/HeldKeys.h"
#include "support/RectangleChecks.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "views/DropDownList.h"
#include "widgets/Button.h"
#include "widgets/WidgetHandler.h"

namespace {

// With the built-in font (8 high) rows are 16 high. The box at (20, 100),
// 120 by 20, with three rows: the arrow button at (122, 101, 16, 18); a list
// below lies at (21, 120, 118, 50) with its rows from y 121, one above at
// (21, 50, 118, 50) with its rows from y 51; the scroller takes x 121 to 136.
const Rectangle BOX(20, 100, 120, 20);
const int ROW_X = 60;
int BelowRowY(int row) { return 121 + 16 * row + 8; }
const int ARROW_X = 130;
const int ARROW_Y = 110;

const int PICKED = DDL_SELECTION_CHANGED;

typedef std::unique_ptr<BITMAP, decltype(&destroy_bitmap)> Canvas;

typedef std::unique_ptr<FONT, decltype(&destroy_font)> OwnedFont;

// A font whose glyphs are 12 pixels wide and 10 high (the built-in one's are
// 8 by 8), grabbed from a grid of empty glyph cells framed in the border
// colour.
OwnedFont WideFont() {
   const int glyphs = '~' - ' ' + 1;
   const int w = 12;
   const int h = 10;
   Canvas grid(create_bitmap_ex(8, 1 + glyphs * (w + 1), h + 2), &destroy_bitmap);
   clear_to_color(grid.get(), 255);
   for (int i = 0; i < glyphs; ++i) {
      const int x = 1 + i * (w + 1);
      rectfill(grid.get(), x, 1, x + w - 1, h, 0);
      putpixel(grid.get(), x + 1, 2, 1);
   }
   return OwnedFont(grab_font_from_bitmap(grid.get()), &destroy_font);
}

// A parent that counts requests for a full repaint.
class RepaintProbe : public ProbeWidget {
public:
   int repaint_all = 0;
   RepaintProbe() : ProbeWidget("probe") {}
   void SetRedrawAllFlag() override { ++repaint_all; }
};

class DropDownListTest : public HeadlessInputTest {
protected:
   RepaintProbe probe;

   std::unique_ptr<DropDownList> Make(int count, int shown = 3, int direction = DDL_OPEN_BELOW,
                                      unsigned int flags = DEFAULT_WIDGET_FLAGS) {
      std::unique_ptr<DropDownList> d(new DropDownList("ddl", font, shown, BOX, direction, flags));
      d->parent = &probe;
      for (int i = 0; i < count; ++i) {
         d->AddItem("item" + std::to_string(i));
      }
      return d;
   }

   std::vector<int> Sent() {
      std::vector<int> out;
      for (const WidgetMsg& m : probe.received) {
         out.push_back(m.topic == TOPIC_DDL ? m.msgs : -1);
      }
      probe.received.clear();
      return out;
   }

   // One frame with the mouse at (x, y) and these buttons; the list's answer.
   static int MouseAt(DropDownList& d, int x, int y, int buttons = 0) {
      synthetic::MouseFrame(x, y, buttons);
      return d.CheckInputs(x, y).msgs;
   }

   // Press and release of the left button, each in its own frame; the answers
   // or-ed.
   static int ClickAt(DropDownList& d, int x, int y) {
      const int bits = MouseAt(d, x, y, 1);
      return bits | MouseAt(d, x, y, 0);
   }

   // A key pressed for one frame with the mouse resting; the answer to it.
   static int Key(DropDownList& d, int code) {
      synthetic::KeyFrame(code, true);
      const int bits = d.CheckInputs(mouse_state_x, mouse_state_y).msgs;
      synthetic::KeyFrame(code, false);
      d.CheckInputs(mouse_state_x, mouse_state_y);
      return bits;
   }

   // A key held down with the mouse resting (see HoldKey).
   static int Hold(DropDownList& d, int code, const std::vector<int>& repeats,
                   const std::vector<int>& modifiers = {}) {
      return synthetic::HoldKey(d, mouse_state_x, mouse_state_y, code, repeats, modifiers);
   }

   static void OpenByArrow(DropDownList& d) {
      ClickAt(d, ARROW_X, ARROW_Y);
      ASSERT_TRUE(d.open);
   }
};

}  // namespace

TEST_F(DropDownListTest, ConstructionPlacesButtonAndListForBothDirections) {
   std::unique_ptr<DropDownList> below = Make(0);
   EXPECT_EQ(below->item_height, 16);
   EXPECT_EQ(below->list_btn.name, "ddl-list_btn");
   EXPECT_EQ(below->list_scroller.name, "ddl-list_scroller");
   ExpectRectangle(below->list_btn.area, 122, 101, 16, 18);
   ExpectRectangle(below->list_area, 21, 120, 118, 50);
   EXPECT_EQ(below->list_btn.direction, 2);

   std::unique_ptr<DropDownList> above = Make(0, 3, DDL_OPEN_ABOVE);
   ExpectRectangle(above->list_area, 21, 50, 118, 50);
   EXPECT_EQ(above->list_btn.direction, 0);

   for (int shown : {0, -4}) {
      EXPECT_EQ(Make(0, shown)->items_shown, 1);
   }
   EXPECT_EQ(below->AbsMinHeight(), 18);
}

TEST_F(DropDownListTest, FirstItemBecomesTheSelectionAndDuplicatesAreIgnored) {
   std::unique_ptr<DropDownList> d = Make(0);
   EXPECT_EQ(d->SelectedIndex(), 0u);
   EXPECT_EQ(d->SelectedText(), "");
   *d << "b" << "a" << "b";
   EXPECT_EQ(d->items, std::vector<std::string>({"b", "a"}));
   EXPECT_EQ(d->SelectedText(), "b");
   d->SetSelectedText("a");
   EXPECT_EQ(d->SelectedIndex(), 1u);
   d->SetSelectedIndex(2);
   d->SetSelectedIndex(static_cast<unsigned int>(-1));
   d->SetSelectedText("zz");
   EXPECT_EQ(d->SelectedIndex(), 1u);
   EXPECT_TRUE(Sent().empty());
}

TEST_F(DropDownListTest, ArrowButtonOpensOnReleaseAndClosesOnTheNextRelease) {
   std::unique_ptr<DropDownList> d = Make(5);
   const int press = MouseAt(*d, ARROW_X, ARROW_Y, 1);
   EXPECT_EQ(press & (DIALOG_INPUT_USED | DIALOG_TAKE_FOCUS), DIALOG_INPUT_USED | DIALOG_TAKE_FOCUS);
   EXPECT_FALSE(d->open);
   MouseAt(*d, ARROW_X, ARROW_Y, 0);
   EXPECT_TRUE(d->open);
   EXPECT_EQ(d->list_btn.direction, 0);
   EXPECT_TRUE(d->IsMouseOver(ROW_X, BelowRowY(2)));

   MouseAt(*d, ARROW_X, ARROW_Y, 1);
   EXPECT_TRUE(d->open);
   EXPECT_EQ(probe.repaint_all, 0);
   MouseAt(*d, ARROW_X, ARROW_Y, 0);
   EXPECT_FALSE(d->open);
   EXPECT_EQ(d->list_btn.direction, 2);
   EXPECT_EQ(probe.repaint_all, 1);
   EXPECT_FALSE(d->IsMouseOver(ROW_X, BelowRowY(2)));
   EXPECT_TRUE(Sent().empty());
}

TEST_F(DropDownListTest, ArrowButtonCarriesTheCloseFlag) {
   std::unique_ptr<DropDownList> d = Make(2, 3, DDL_OPEN_BELOW, DEFAULT_WIDGET_FLAGS | ALLOW_CLOSE);
   EXPECT_TRUE(MouseAt(*d, ARROW_X, ARROW_Y, 1) & DIALOG_CLOSE);
}

// Keys pressed in turn on an open, focused list of six items in three rows.
TEST_F(DropDownListTest, KeyboardNavigationStopsAtBothEndsAndScrollsTheRows) {
   struct Case {
      const char* what;
      std::vector<int> keys;
      int hover;
      int top_item;
   };
   const std::vector<Case> cases = {
      {"opens on the first row", {}, 0, 0},
      {"up at the top stays", {KEY_UP}, 0, 0},
      {"down twice", {KEY_DOWN, KEY_DOWN}, 2, 0},
      {"down past the rows scrolls", {KEY_DOWN, KEY_DOWN, KEY_DOWN}, 3, 1},
      {"down at the end stays", {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN}, 5, 3},
      {"back up scrolls back",
       {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_UP, KEY_UP, KEY_UP, KEY_UP}, 0, 0},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::unique_ptr<DropDownList> d = Make(6);
      d->SetFocusState(true);
      MouseAt(*d, 0, 0);
      EXPECT_EQ(Key(*d, KEY_ENTER), DIALOG_REDRAW_ME | DIALOG_INPUT_USED);
      ASSERT_TRUE(d->open);
      for (int k : c.keys) {
         EXPECT_TRUE(Key(*d, k) & DIALOG_INPUT_USED);
      }
      EXPECT_EQ(d->hover, c.hover);
      EXPECT_EQ(d->top_item, c.top_item);
      EXPECT_EQ(d->list_scroller.value, c.top_item);
   }
}

// Keys pressed when the highlight is on no row or on a row out of view, on an
// open, focused list of six items in three rows, and rows or the font
// changed under the open list, also while the scroller has paged the
// highlighted row out of view: the highlight lands on a row the user sees (or
// on none), and Enter picks that row. The scroller at x 121 to 136 pages by a
// view on a press beside its handle.
TEST_F(DropDownListTest, KeysKeepTheHighlightedRowInView) {
   enum Step { DOWN, UP, OFF_LIST, PAGE_FORWARD, PAGE_BACK, ADD_ROW, WIDE_FONT };
   struct Case {
      const char* what;
      std::vector<Step> steps;
      int hover;  // 7 after ADD_ROW: no row
      int top_item;
   };
   const std::vector<Case> cases = {
      {"down from no row", {OFF_LIST, DOWN}, 0, 0},
      {"up from no row", {OFF_LIST, UP}, 0, 0},
      {"down from no row in a paged view", {PAGE_FORWARD, OFF_LIST, DOWN}, 3, 3},
      {"up from no row in a paged view", {PAGE_FORWARD, OFF_LIST, UP}, 3, 3},
      {"down from a row paged out of view", {PAGE_FORWARD, DOWN}, 1, 1},
      {"up from a row paged out of view", {DOWN, DOWN, DOWN, DOWN, DOWN, PAGE_BACK, UP}, 4, 2},
      {"a row added keeps a scrolled highlight in view", {DOWN, DOWN, DOWN, DOWN, ADD_ROW}, 4, 2},
      {"a font change keeps a scrolled highlight in view", {DOWN, DOWN, DOWN, DOWN, WIDE_FONT}, 4, 2},
      {"a row added brings back a highlight paged out below the view", {DOWN, PAGE_FORWARD, ADD_ROW}, 1, 1},
      {"a font change brings back a highlight paged out below the view", {DOWN, PAGE_FORWARD, WIDE_FONT}, 1, 1},
      {"a row added brings back a highlight paged out above the view",
       {DOWN, DOWN, DOWN, DOWN, DOWN, PAGE_BACK, ADD_ROW}, 5, 3},
      {"a font change brings back a highlight paged out above the view",
       {DOWN, DOWN, DOWN, DOWN, DOWN, PAGE_BACK, WIDE_FONT}, 5, 3},
      {"a row added under no row highlights none", {OFF_LIST, ADD_ROW}, 7, 0},
      {"a row added under no row in a paged view highlights none", {PAGE_FORWARD, OFF_LIST, ADD_ROW}, 7, 3},
   };
   OwnedFont wide = WideFont();
   ASSERT_TRUE(wide);
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::unique_ptr<DropDownList> d = Make(6);
      d->SetFocusState(true);
      MouseAt(*d, 0, 0);
      Key(*d, KEY_ENTER);
      ASSERT_TRUE(d->open);
      for (Step step : c.steps) {
         switch (step) {
         case DOWN: Key(*d, KEY_DOWN); break;
         case UP: Key(*d, KEY_UP); break;
         case OFF_LIST:
            MouseAt(*d, 5, 5);
            ASSERT_EQ(d->hover, 6);
            break;
         case PAGE_FORWARD:
            ClickAt(*d, 128, 166);
            ASSERT_EQ(d->top_item, 3);
            break;
         case PAGE_BACK:
            ClickAt(*d, 128, 125);
            ASSERT_EQ(d->top_item, 0);
            break;
         case ADD_ROW: d->AddItem("item6"); break;
         case WIDE_FONT: d->SetFont(wide.get()); break;
         }
      }
      EXPECT_EQ(d->hover, c.hover);
      EXPECT_EQ(d->top_item, c.top_item);
      EXPECT_EQ(d->list_scroller.value, c.top_item);
      Sent();
      Key(*d, KEY_ENTER);
      EXPECT_FALSE(d->open);
      // On no row Enter closes the list and the first item stays chosen;
      // only a change is reported.
      const bool on_row = c.hover < static_cast<int>(d->items.size());
      EXPECT_EQ(d->SelectedIndex(), on_row ? static_cast<unsigned int>(c.hover) : 0u);
      EXPECT_EQ(Sent(), on_row && c.hover != 0 ? std::vector<int>{PICKED} : std::vector<int>{});
   }
}

// Enter, Down, Enter in turn: only a list that is shown and has the focus
// opens, moves its highlight and picks; any other keeps its selection and
// state and sends nothing.
TEST_F(DropDownListTest, KeysReachOnlyAShownListThatHasTheFocus) {
   enum Setup { SHOWN_FOCUSED, HIDDEN_FOCUSED, SHOWN_UNFOCUSED, OPEN_THEN_FOCUS_LOST };
   struct Case {
      const char* what;
      Setup setup;
      bool open_after;
      unsigned int selected;
   };
   const std::vector<Case> cases = {
      {"shown and focused", SHOWN_FOCUSED, false, 1},
      {"hidden with the focus", HIDDEN_FOCUSED, false, 0},
      {"shown without the focus", SHOWN_UNFOCUSED, false, 0},
      {"opened, then the focus went elsewhere", OPEN_THEN_FOCUS_LOST, true, 0},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::unique_ptr<DropDownList> d = Make(3);
      MouseAt(*d, 0, 0);
      switch (c.setup) {
      case SHOWN_FOCUSED: d->SetFocusState(true); break;
      case HIDDEN_FOCUSED:
         d->SetFocusState(true);
         d->SetVisibilityState(false);
         break;
      case SHOWN_UNFOCUSED: break;
      case OPEN_THEN_FOCUS_LOST:
         d->SetFocusState(true);
         Key(*d, KEY_ENTER);
         ASSERT_TRUE(d->open);
         d->SetFocusState(false);
         break;
      }
      Sent();
      const int opened = Key(*d, KEY_ENTER);
      const int moved = Key(*d, KEY_DOWN);
      const int picked = Key(*d, KEY_ENTER);
      const bool takes = c.setup == SHOWN_FOCUSED;
      EXPECT_EQ((opened | moved | picked) & DIALOG_INPUT_USED, takes ? DIALOG_INPUT_USED : 0);
      EXPECT_EQ(d->open, c.open_after);
      EXPECT_EQ(d->SelectedIndex(), c.selected);
      EXPECT_EQ(Sent(), takes ? std::vector<int>{PICKED} : std::vector<int>{});
   }
}

// Escape closes an open list as if nothing had been chosen, and uses the
// key; on a closed list it leaves the key to others (a Cancel button).
TEST_F(DropDownListTest, EscapeClosesTheOpenListAndKeepsTheSelection) {
   std::unique_ptr<DropDownList> d = Make(4);
   d->SetSelectedIndex(2);
   d->SetFocusState(true);
   MouseAt(*d, 0, 0);
   Key(*d, KEY_ENTER);
   Key(*d, KEY_DOWN);
   ASSERT_TRUE(d->open);
   const int bits = Key(*d, KEY_ESC);
   EXPECT_FALSE(d->open);
   EXPECT_EQ(bits & (DIALOG_REDRAW_ALL | DIALOG_INPUT_USED), DIALOG_REDRAW_ALL | DIALOG_INPUT_USED);
   EXPECT_EQ(d->SelectedIndex(), 2u);
   EXPECT_EQ(d->list_btn.direction, 2);
   EXPECT_TRUE(Sent().empty());
   EXPECT_EQ(Key(*d, KEY_ESC) & DIALOG_INPUT_USED, 0);
   EXPECT_FALSE(d->open);
}

TEST_F(DropDownListTest, EnterPicksTheHighlightedRowAndClosesWithAFullRepaint) {
   std::unique_ptr<DropDownList> d = Make(6);
   d->SetFocusState(true);
   MouseAt(*d, 0, 0);
   Key(*d, KEY_SPACE);
   Key(*d, KEY_DOWN);
   Key(*d, KEY_DOWN);
   const int bits = Key(*d, KEY_ENTER);
   EXPECT_FALSE(d->open);
   EXPECT_EQ(bits & (DIALOG_REDRAW_ALL | DIALOG_INPUT_USED), DIALOG_REDRAW_ALL | DIALOG_INPUT_USED);
   EXPECT_EQ(d->SelectedIndex(), 2u);
   EXPECT_EQ(d->list_btn.direction, 2);
   EXPECT_EQ(Sent(), std::vector<int>{PICKED});
}

TEST_F(DropDownListTest, EmptyListOpensAndClosesWithoutAReport) {
   std::unique_ptr<DropDownList> d = Make(0);
   d->SetFocusState(true);
   Key(*d, KEY_ENTER);
   EXPECT_TRUE(d->open);
   Key(*d, KEY_ENTER);
   EXPECT_FALSE(d->open);
   EXPECT_EQ(d->SelectedText(), "");
   EXPECT_TRUE(Sent().empty());
}

// Picks that leave the selection as it was close the list and report
// nothing: a report would tell the program of a change that is not.
TEST_F(DropDownListTest, APickThatChangesNothingReportsNothing) {
   enum How { ENTER, CLICK };
   struct Case {
      const char* what;
      How how;
      int row;  // the row highlighted, or clicked; 4 is an empty row, 6 none
      std::vector<int> sent;
   };
   const std::vector<Case> cases = {
      {"enter on the chosen row", ENTER, 1, {}},
      {"enter on no row", ENTER, 6, {}},
      {"enter on another row", ENTER, 2, {PICKED}},
      {"click on the chosen row", CLICK, 1, {}},
      {"click on an empty row", CLICK, 4, {}},
      {"click on another row", CLICK, 0, {PICKED}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::unique_ptr<DropDownList> d = Make(3, 5);
      d->SetSelectedIndex(1);
      d->SetFocusState(true);
      OpenByArrow(*d);
      if (c.how == ENTER) {
         MouseAt(*d, c.row == 6 ? 5 : ROW_X, c.row == 6 ? 5 : BelowRowY(c.row));
         ASSERT_EQ(d->hover, c.row == 6 ? 3 : c.row);
         Key(*d, KEY_ENTER);
      } else {
         ClickAt(*d, ROW_X, BelowRowY(c.row));
      }
      EXPECT_FALSE(d->open);
      EXPECT_EQ(d->SelectedIndex(), c.sent.empty() ? 1u : static_cast<unsigned int>(c.row));
      EXPECT_EQ(Sent(), c.sent);
   }
}

// Open by the arrow, Down to the third row, one notch of the wheel, Enter: the wheel
// scrolls the rows, and the highlight chosen with the keys stays unless
// the pointer lies on the rows that moved under it.
TEST_F(DropDownListTest, TheWheelKeepsTheKeyboardHighlightUnlessThePointerIsOnTheRows) {
   struct Case {
      const char* what;
      int x, y;
      int downs;  // to reach blue: a pointer moved off the list highlights no row
      unsigned int picked;
   };
   const std::vector<Case> cases = {
      {"pointer resting on the arrow", ARROW_X, ARROW_Y, 2, 2},
      {"pointer away from the list", 300, 20, 3, 2},
      {"pointer on the first row shown", ROW_X, BelowRowY(0), 2, 1},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::unique_ptr<DropDownList> d = Make(6);
      d->SetFocusState(true);
      OpenByArrow(*d);
      MouseAt(*d, c.x, c.y);
      for (int i = 0; i < c.downs; ++i) {
         Key(*d, KEY_DOWN);
      }
      ASSERT_EQ(d->hover, 2);
      synthetic::SetMouse(c.x, c.y, 0, -1);
      synthetic::Step();
      EXPECT_TRUE(d->CheckInputs(c.x, c.y).msgs & DIALOG_INPUT_USED);
      EXPECT_EQ(d->top_item, 1);
      Key(*d, KEY_ENTER);
      EXPECT_FALSE(d->open);
      EXPECT_EQ(d->SelectedIndex(), c.picked);
      EXPECT_EQ(Sent(), std::vector<int>{PICKED});
   }
}

TEST_F(DropDownListTest, TheMouseHighlightsRowsOnlyWhenItMoves) {
   std::unique_ptr<DropDownList> d = Make(6);
   d->SetFocusState(true);
   OpenByArrow(*d);
   EXPECT_TRUE(MouseAt(*d, ROW_X, BelowRowY(1)) & DIALOG_REDRAW_ME);
   EXPECT_EQ(d->hover, 1);
   Key(*d, KEY_DOWN);
   EXPECT_EQ(d->hover, 2);
   // Resting mouse: the key's row stays, and a click picks it.
   ClickAt(*d, ROW_X, BelowRowY(1));
   EXPECT_FALSE(d->open);
   EXPECT_EQ(d->SelectedIndex(), 2u);
   EXPECT_EQ(Sent(), std::vector<int>{PICKED});
}

TEST_F(DropDownListTest, ClickOnARowPicksIt) {
   std::unique_ptr<DropDownList> d = Make(6, 3, DDL_OPEN_ABOVE);
   OpenByArrow(*d);
   MouseAt(*d, ROW_X, 51 + 16 * 2 + 3);
   const int bits = MouseAt(*d, ROW_X, 51 + 16 * 2 + 3, 1);
   EXPECT_EQ(bits & (DIALOG_REDRAW_ALL | DIALOG_INPUT_USED), DIALOG_REDRAW_ALL | DIALOG_INPUT_USED);
   EXPECT_EQ(d->SelectedIndex(), 2u);
   EXPECT_EQ(d->list_btn.direction, 0);
   EXPECT_EQ(Sent(), std::vector<int>{PICKED});
}

TEST_F(DropDownListTest, ClickOnAnEmptyRowClosesKeepsTheSelectionAndReportsNothing) {
   std::unique_ptr<DropDownList> d = Make(2, 4);
   d->SetSelectedIndex(1);
   OpenByArrow(*d);
   EXPECT_FALSE(d->list_scroller.flags & VISIBLE);
   MouseAt(*d, ROW_X, BelowRowY(3));
   MouseAt(*d, ROW_X, BelowRowY(3), 1);
   EXPECT_FALSE(d->open);
   EXPECT_EQ(d->SelectedIndex(), 1u);
   EXPECT_TRUE(Sent().empty());
}

TEST_F(DropDownListTest, PressOutsideClosesWithoutAPick) {
   std::unique_ptr<DropDownList> d = Make(6);
   OpenByArrow(*d);
   const int bits = MouseAt(*d, 300, 300, 1);
   EXPECT_FALSE(d->open);
   EXPECT_EQ(bits & (DIALOG_REDRAW_ALL | DIALOG_INPUT_USED), DIALOG_REDRAW_ALL | DIALOG_INPUT_USED);
   EXPECT_TRUE(Sent().empty());
}

TEST_F(DropDownListTest, PressOnTheBoxTakesTheFocusWithoutOpening) {
   std::unique_ptr<DropDownList> d = Make(3);
   EXPECT_EQ(MouseAt(*d, 30, 110, 1), DIALOG_TAKE_FOCUS);
   EXPECT_FALSE(d->open);
}

TEST_F(DropDownListTest, WheelScrollsTheOpenListOnlyWithTheFocus) {
   std::unique_ptr<DropDownList> d = Make(6);
   OpenByArrow(*d);
   synthetic::SetMouse(ROW_X, BelowRowY(0), 0, -2);
   synthetic::Step();
   d->CheckInputs(ROW_X, BelowRowY(0));
   EXPECT_EQ(d->top_item, 0);
   d->SetFocusState(true);
   synthetic::SetMouse(ROW_X, BelowRowY(0), 0, -4);
   synthetic::Step();
   EXPECT_TRUE(d->CheckInputs(ROW_X, BelowRowY(0)).msgs & DIALOG_INPUT_USED);
   EXPECT_EQ(d->top_item, 2);
   EXPECT_EQ(d->hover, 2);
}

TEST_F(DropDownListTest, ScrollerDragMovesTheRows) {
   std::unique_ptr<DropDownList> d = Make(6);
   OpenByArrow(*d);
   ASSERT_TRUE(d->list_scroller.flags & VISIBLE);
   ExpectRectangle(d->list_scroller.area, 121, 121, 16, 48);
   // A press on the track below the handle pages forward by a view.
   MouseAt(*d, 128, 166, 1);
   EXPECT_TRUE(d->open);
   EXPECT_EQ(d->top_item, 3);
   EXPECT_TRUE(Sent().empty());
}

TEST_F(DropDownListTest, HidingAnOpenListClosesItAndRepaintsAll) {
   std::unique_ptr<DropDownList> d = Make(3);
   OpenByArrow(*d);
   d->HideWidget();
   EXPECT_FALSE(d->open);
   EXPECT_EQ(probe.repaint_all, 1);
}

TEST_F(DropDownListTest, MovingTheBoxTakesTheListAlong) {
   std::unique_ptr<DropDownList> d = Make(6);
   OpenByArrow(*d);
   d->SetDrawPos(200, 10);
   ExpectRectangle(d->list_btn.area, 302, 11, 16, 18);
   ExpectRectangle(d->list_area, 201, 30, 118, 50);
   ExpectRectangle(d->list_scroller.area, 301, 31, 16, 48);
   EXPECT_EQ(probe.repaint_all, 1);
}

TEST_F(DropDownListTest, MinimumWidthCoversTheWidestTextAndTheArrow) {
   std::unique_ptr<DropDownList> d(new DropDownList("ddl", font, 2, Rectangle(0, 0, 1, 1), 1, DEFAULT_WIDGET_FLAGS));
   EXPECT_EQ(d->area.h, 18);
   d->AddItem(std::string(10, 'x'));
   EXPECT_EQ(d->AbsMinWidth(), 80 + 8 + 21);
   EXPECT_EQ(d->area.w, 109);
}

TEST_F(DropDownListTest, FontChangeMeasuresTheItemsInTheNewFont) {
   OwnedFont wide = WideFont();
   ASSERT_TRUE(wide);
   ASSERT_EQ(text_length(wide.get(), "x"), 12);
   std::unique_ptr<DropDownList> d = Make(0);
   *d << std::string(10, 'x') << "y";
   ASSERT_EQ(d->AbsMinWidth(), 80 + 8 + 21);
   d->SetFont(wide.get());
   EXPECT_EQ(d->item_height, 20);
   EXPECT_EQ(d->AbsMinWidth(), 120 + 12 + 21);
   EXPECT_EQ(d->minw, 153);
   EXPECT_EQ(d->area.w, 153);
   EXPECT_EQ(d->area.h, 22);
   d->SetFont(font);
   EXPECT_EQ(d->AbsMinWidth(), 80 + 8 + 21);
}

// Names from the disk come as bytes in any encoding; the list shows them
// as the list box does, and keeps the bytes it was given, in the font it was
// built with and in a font it is given later.
TEST_F(DropDownListTest, Latin1TextsAreMeasuredAndDrawnAsTheirCharacters) {
   // Read as UTF-8, "\xE9\xBB" would make one character of two.
   const std::string latin1 = "\xAB" "Caf\xE9\xBB noir";
   const std::string utf8 = "\xC2\xAB" "Caf\xC3\xA9\xC2\xBB noir";
   OwnedFont wide = WideFont();
   ASSERT_TRUE(wide);
   struct Case {
      const char* what;
      FONT* later;  // null: the font stays
      int cell;
   };
   const std::vector<Case> cases = {
      {"built-in font", nullptr, 8},
      {"after a font change", wide.get(), 12},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::unique_ptr<DropDownList> given = Make(0, 2);
      std::unique_ptr<DropDownList> shown = Make(0, 2);
      *given << latin1 << "x";
      *shown << utf8 << "x";
      if (c.later) {
         given->SetFont(c.later);
         shown->SetFont(c.later);
      }
      EXPECT_EQ(given->SelectedText(), latin1);
      EXPECT_EQ(given->AbsMinWidth(), 11 * c.cell + c.cell + 21);
      EXPECT_EQ(shown->AbsMinWidth(), 11 * c.cell + c.cell + 21);
      for (DropDownList* d : {given.get(), shown.get()}) {
         const Point arrow = Center(&d->list_btn);  // the box has grown to fit the texts
         ClickAt(*d, arrow.x, arrow.y);
         ASSERT_TRUE(d->open);
      }
      Canvas a(create_bitmap_ex(32, 200, 200), &destroy_bitmap);
      Canvas b(create_bitmap_ex(32, 200, 200), &destroy_bitmap);
      clear_to_color(a.get(), 0);
      clear_to_color(b.get(), 0);
      given->DisplayOn(a.get(), 0, 0);
      shown->DisplayOn(b.get(), 0, 0);
      int differing = 0;
      for (int y = 0; y < 200; ++y) {
         for (int x = 0; x < 200; ++x) {
            differing += getpixel(a.get(), x, y) != getpixel(b.get(), x, y);
         }
      }
      EXPECT_EQ(differing, 0);
      EXPECT_EQ(given->items[0], latin1);
   }
}

// Rows one pixel high (the height never falls to 0): a click on each row
// of the open list picks it.
TEST_F(DropDownListTest, FontOfHeightZeroLeavesRowsThatAClickPicks) {
   FONT flat = *font;
   flat.height = 0;
   for (int row = 0; row < 3; ++row) {
      SCOPED_TRACE(row);
      std::unique_ptr<DropDownList> d(new DropDownList("ddl", &flat, 3, BOX, DDL_OPEN_BELOW, DEFAULT_WIDGET_FLAGS));
      d->parent = &probe;
      for (int i = 0; i < 6; ++i) {
         d->AddItem("item" + std::to_string(i));
      }
      d->SetSelectedIndex(5);
      OpenByArrow(*d);
      ClickAt(*d, ROW_X, 121 + row);
      EXPECT_FALSE(d->open);
      EXPECT_EQ(d->SelectedIndex(), static_cast<unsigned int>(row));
      EXPECT_EQ(Sent(), std::vector<int>{PICKED});
   }
}

TEST_F(DropDownListTest, DisabledListIgnoresInput) {
   std::unique_ptr<DropDownList> d = Make(3, 3, DDL_OPEN_BELOW, DEFAULT_WIDGET_FLAGS & ~ENABLED);
   EXPECT_EQ(ClickAt(*d, ARROW_X, ARROW_Y), DIALOG_OKAY);
   EXPECT_FALSE(d->open);
}

TEST_F(DropDownListTest, DrawsTheBoxAndTheOpenListWithItsHighlight) {
   std::unique_ptr<DropDownList> d = Make(6);
   WidgetColorset set;
   for (int i = 0; i < NUM_COLORSET_COLORS; ++i) {
      set[i] = Color(40 * i + 10, 200 - 30 * i, 7 * i, 32);
   }
   d->SetColors(set);
   Canvas canvas(create_bitmap_ex(32, 400, 300), &destroy_bitmap);
   BITMAP* bmp = canvas.get();
   clear_to_color(bmp, 0);
   d->DisplayOn(bmp, 0, 0);
   EXPECT_EQ(getpixel(bmp, 20, 100), set[3].color);
   EXPECT_EQ(getpixel(bmp, 21, 101), set[2].color);
   EXPECT_EQ(getpixel(bmp, 60, 140), 0);  // closed: no list

   OpenByArrow(*d);
   MouseAt(*d, ROW_X, BelowRowY(1));
   clear_to_color(bmp, 0);
   d->DisplayOn(bmp, 0, 0);
   EXPECT_EQ(getpixel(bmp, 21, 120), set[3].color);   // list frame
   EXPECT_EQ(getpixel(bmp, 100, 122), set[2].color);  // row 0
   EXPECT_EQ(getpixel(bmp, 100, 138), set[3].color);  // row 1, highlighted
   EXPECT_EQ(getpixel(bmp, 120, 152), set[3].color);  // its right end
   EXPECT_EQ(getpixel(bmp, 100, 154), set[2].color);  // row 2
   EXPECT_FALSE(d->flags & NEEDS_REDRAW);
}

namespace {

// The list inside a real container: what the list covered outside the box
// must be painted over when it closes, whichever way it closes.
class DropDownListInHandlerTest : public HeadlessInputTest {
protected:
   Canvas target{nullptr, &destroy_bitmap};
   std::unique_ptr<WidgetHandler> gui;
   std::unique_ptr<DropDownList> ddl;
   int bg = 0;

   virtual int RowsShown() const { return 3; }

   void SetUp() override {
      HeadlessInputTest::SetUp();
      target.reset(create_bitmap_ex(32, 300, 250));
      gui.reset(new WidgetHandler("gui", target.get(), Rectangle(0, 0, 300, 250), DEFAULT_WIDGET_FLAGS));
      ddl.reset(new DropDownList("ddl", font, RowsShown(), BOX, DDL_OPEN_BELOW, DEFAULT_WIDGET_FLAGS));
      for (int i = 0; i < 6; ++i) {
         ddl->AddItem("item" + std::to_string(i));
      }
      *gui << *ddl;
      ASSERT_TRUE(gui->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      bg = (*gui->wcols)[1].color;
      Frame(5, 5, 0);
   }

   void TearDown() override {
      gui.reset();
      ddl.reset();
   }

   // One frame of the container: input at (x, y), update, draw.
   void Frame(int x, int y, int buttons) {
      synthetic::MouseFrame(x, y, buttons);
      gui->CheckInputs(x, y);
      gui->Update(1.0 / 60.0);
      gui->DisplayOn(target.get(), 0, 0);
   }

   void Click(int x, int y) {
      Frame(x, y, 1);
      Frame(x, y, 0);
   }

   // One frame with a key down, one with it up again, the mouse resting.
   void KeyFrames(int code) {
      for (bool down : {true, false}) {
         synthetic::KeyFrame(code, down);
         gui->CheckInputs(mouse_state_x, mouse_state_y);
         gui->Update(1.0 / 60.0);
         gui->DisplayOn(target.get(), 0, 0);
      }
   }

   // A pixel of the list's frame, well outside the box.
   int ListPixel() const { return getpixel(gui->buffer.bmp, 21, 169); }

   // A copy of the container's picture.
   Canvas Picture() const {
      BITMAP* buffer = gui->buffer.bmp;
      Canvas copy(create_bitmap_ex(bitmap_color_depth(buffer), buffer->w, buffer->h), &destroy_bitmap);
      blit(buffer, copy.get(), 0, 0, 0, 0, buffer->w, buffer->h);
      return copy;
   }

   // Pixels of the container's picture that differ from before, counted
   // inside region or outside it.
   enum Where { INSIDE, OUTSIDE };
   int Changed(const Canvas& before, Where where, const Rectangle& region) const {
      BITMAP* now = gui->buffer.bmp;
      int changed = 0;
      for (int y = 0; y < now->h; ++y) {
         for (int x = 0; x < now->w; ++x) {
            if (region.Contains(x, y) == (where == INSIDE) && getpixel(now, x, y) != getpixel(before.get(), x, y)) {
               ++changed;
            }
         }
      }
      return changed;
   }
};

class OneRowDropDownListInHandlerTest : public DropDownListInHandlerTest {
protected:
   int RowsShown() const override { return 1; }
};

}  // namespace

TEST_F(DropDownListInHandlerTest, EveryWayOfClosingPaintsTheListAway) {
   const std::vector<std::pair<const char*, std::function<void()>>> closers = {
      {"arrow button", [this] { Click(ARROW_X, ARROW_Y); }},
      {"pick", [this] { Click(ROW_X, BelowRowY(1)); }},
      {"press outside", [this] { Click(250, 230); }},
      {"enter", [this] {
          ddl->SetFocusState(true);
          synthetic::KeyFrame(KEY_ENTER, true);
          gui->CheckInputs(5, 5);
          gui->DisplayOn(target.get(), 0, 0);
          synthetic::KeyFrame(KEY_ENTER, false);
       }},
      {"hiding", [this] {
          ddl->HideWidget();
          gui->DisplayOn(target.get(), 0, 0);
       }},
   };
   for (const auto& closer : closers) {
      SCOPED_TRACE(closer.first);
      ddl->ShowWidget();
      Frame(5, 5, 0);
      ASSERT_EQ(ListPixel(), bg);
      Click(ARROW_X, ARROW_Y);
      ASSERT_TRUE(ddl->open);
      EXPECT_NE(ListPixel(), bg);
      closer.second();
      EXPECT_FALSE(ddl->open);
      EXPECT_EQ(ListPixel(), bg);
      synthetic::Step(1.0);
   }
}

// The keys that open and close the focused list are used up there: a
// button of the dialog that answers the same key (a default OK on Enter, a
// Cancel on Escape) stays still.
TEST_F(DropDownListInHandlerTest, KeysTheListUsesWorkNoButtonOfTheDialog) {
   struct Case {
      const char* what;
      int key;
   };
   const std::vector<Case> cases = {{"enter opens", KEY_ENTER}, {"escape closes", KEY_ESC}};
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Button hot("hot", RECTANGLE_BTN, SPRING_BTN, font, "Hot", InputGroup(Input(INPUT_KEYBOARD, INPUT_PRESS, c.key)),
                 Rectangle(200, 10, 60, 20), DEFAULT_WIDGET_FLAGS);
      *gui << hot;
      gui->GiveWidgetFocus(ddl.get(), true);
      if (c.key == KEY_ESC) {
         KeyFrames(KEY_ENTER);
         ASSERT_TRUE(ddl->open);
      }
      while (gui->HasMessages()) gui->TakeNextMessage();
      KeyFrames(c.key);
      EXPECT_EQ(ddl->open, c.key == KEY_ENTER);
      int clicks = 0;
      while (gui->HasMessages()) {
         clicks += gui->TakeNextMessage() == WidgetMsg(&hot, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED);
      }
      EXPECT_EQ(clicks, 0);
      gui->RemoveWidget(&hot);
      if (ddl->open) {
         KeyFrames(KEY_ESC);
      }
      synthetic::Step(1.0);
   }
}

// A smaller font shrinks the open list: the rows it no longer covers go back
// to what lay beneath.
TEST_F(DropDownListInHandlerTest, SmallerFontUnderTheOpenListLeavesNoOldRowsBehind) {
   OwnedFont wide = WideFont();
   ddl->SetFont(wide.get());
   Frame(5, 5, 0);
   const Canvas fresh = Picture();
   ddl->SetFocusState(true);
   KeyFrames(KEY_ENTER);
   ASSERT_TRUE(ddl->open);
   const Rectangle wide_list = ddl->list_area;
   ddl->SetFont(font);
   ASSERT_LT(ddl->list_area.h, wide_list.h);
   gui->DisplayOn(target.get(), 0, 0);
   EXPECT_EQ(Changed(fresh, OUTSIDE, ddl->DrawnArea()), 0);
}

// A widget that redraws beneath the open list (an animation, say) is drawn
// before it; the list lies outside the box's own area and must still end up
// on top.
TEST_F(DropDownListInHandlerTest, WidgetRedrawingBeneathTheOpenListDoesNotPaintOverIt) {
   ProbeWidget beneath("beneath", Rectangle(0, 122, 300, 100));
   beneath.fill_color = makecol32(250, 0, 250);
   *gui << beneath;
   Frame(5, 5, 0);
   Click(ARROW_X, ARROW_Y);
   ASSERT_TRUE(ddl->open);
   for (int frame = 0; frame < 3; ++frame) {
      beneath.SetRedrawFlag();
      Frame(5, 5, 0);
   }
   ASSERT_GT(beneath.draw_count, 2);
   const Rectangle list = ddl->list_area;
   for (int y = list.y; y <= list.bry; ++y) {
      for (int x = list.x; x <= list.brx; ++x) {
         ASSERT_NE(getpixel(gui->buffer.bmp, x, y), beneath.fill_color) << x << "," << y;
      }
   }
   gui->RemoveWidget(&beneath);
}

// A widget beneath the open list, clear of the box, is hidden: the repaint
// of its area from the background reaches only the open list, which must
// be drawn again on top of it.
TEST_F(DropDownListInHandlerTest, RepaintUnderTheOpenListAloneRedrawsTheList) {
   ProbeWidget beneath("beneath", Rectangle(0, 140, 300, 20));
   beneath.fill_color = makecol32(250, 0, 250);
   *gui << beneath;
   Frame(5, 5, 0);
   Click(ARROW_X, ARROW_Y);
   ASSERT_TRUE(ddl->open);
   const Canvas open_list = Picture();
   beneath.HideWidget();
   gui->DisplayOn(target.get(), 0, 0);
   EXPECT_EQ(Changed(open_list, INSIDE, ddl->list_area), 0);
   gui->RemoveWidget(&beneath);
}

// One row leaves the list's scroller a 16-pixel interior, less than a
// free-standing scroller's least height; with thirty items the view's share
// of it would be thinner than the grips, and the handle, kept as long as the
// scroller is thick, fills the track.
TEST_F(OneRowDropDownListInHandlerTest, OpenListDrawsOnlyInsideWhatItReportsAndLeavesNothingBehind) {
   struct Case {
      int items;
      int top_item;
   };
   const Case cases[] = {{6, 0}, {6, 5}, {30, 0}, {30, 29}};
   ddl->SetFocusState(true);
   for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.items << " items from " << c.top_item);
      for (int i = 6; i < c.items; ++i) {
         ddl->AddItem("item" + std::to_string(i));
      }
      gui->SetRedrawAllFlag();
      Frame(5, 5, 0);
      const Canvas fresh = Picture();
      KeyFrames(KEY_ENTER);
      ASSERT_TRUE(ddl->open);
      ddl->list_scroller.SetScrollValue(c.top_item);
      ASSERT_EQ(ddl->top_item, c.top_item);
      gui->DisplayOn(target.get(), 0, 0);
      ASSERT_TRUE(ddl->list_scroller.flags & VISIBLE);
      ExpectRectangle(ddl->list_scroller.area, 121, 121, 16, 16);
      EXPECT_EQ(Changed(fresh, OUTSIDE, ddl->DrawnArea()), 0);
      EXPECT_GT(Changed(fresh, OUTSIDE, ddl->area), 0);
      KeyFrames(KEY_ENTER);
      ASSERT_FALSE(ddl->open);
      EXPECT_EQ(Changed(fresh, OUTSIDE, Rectangle()), 0);
   }
}

TEST_F(DropDownListTest, MinimumWidthFollowsTheWidestOfManyItems) {
   std::unique_ptr<DropDownList> d(new DropDownList("ddl", font, 2, Rectangle(0, 0, 1, 1), 1, DEFAULT_WIDGET_FLAGS));
   for (int n = 0; n < 300; ++n) {
      *d << std::string(n % 13 + 1, 'x') << std::string(n % 13 + 1, 'x');
   }
   EXPECT_EQ(d->items.size(), 13u);
   EXPECT_EQ(d->AbsMinWidth(), 13 * 8 + 8 + 21);
   *d << std::string(3, 'x') << std::string(14, 'y');
   EXPECT_EQ(d->items.size(), 14u);
   EXPECT_EQ(d->AbsMinWidth(), 14 * 8 + 8 + 21);
}

// An open list of 100 000 items, 3 rows shown: a held key moves the
// highlight on each repeat, Page Up and Page Down by the 3 rows shown, Home
// and End to the ends; the rows scroll to show it, and Enter picks it.
TEST_F(DropDownListTest, HeldKeysRepeatAndPagesAndEndsMoveTheHighlightOfALongList) {
   struct Press {
      int code;
      std::vector<int> repeats;
   };
   struct Case {
      const char* what;
      std::vector<Press> presses;
      int hover;
      int top_item;
   };
   const int LAST = 99999;
   const std::vector<Case> cases = {
      {"Down held: the press, a frame without a repeat, then repeats", {{KEY_DOWN, {0, 0, 3, 5}}}, 9, 7},
      {"Up held back past the first row", {{KEY_DOWN, {0, 4}}, {KEY_UP, {1, 9}}}, 0, 0},
      {"Page Down", {{KEY_PGDN, {0}}}, 3, 1},
      {"Page Down held with a repeat", {{KEY_PGDN, {1}}}, 6, 4},
      {"Page Up back", {{KEY_PGDN, {0, 1}}, {KEY_PGUP, {0}}}, 3, 3},
      {"Page Up past the first row", {{KEY_DOWN, {0}}, {KEY_PGUP, {0}}}, 0, 0},
      {"End", {{KEY_END, {0}}}, LAST, LAST - 2},
      {"End, then Home", {{KEY_END, {0}}, {KEY_HOME, {0}}}, 0, 0},
      {"End, then Page Up", {{KEY_END, {0}}, {KEY_PGUP, {0}}}, LAST - 3, LAST - 3},
      {"End, then Up held", {{KEY_END, {0}}, {KEY_UP, {0, 4}}}, LAST - 5, LAST - 5},
      {"Page Down past the last row", {{KEY_END, {0}}, {KEY_UP, {0}}, {KEY_PGDN, {0}}}, LAST, LAST - 2},
   };
   std::unique_ptr<DropDownList> d = Make(LAST + 1);
   d->SetFocusState(true);
   MouseAt(*d, 0, 0);
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // Opened afresh on its first row.
      if (d->open) {
         Key(*d, KEY_ESC);
      }
      Key(*d, KEY_ENTER);
      ASSERT_TRUE(d->open);
      ASSERT_EQ(d->hover, 0);
      for (const Press& p : c.presses) {
         EXPECT_TRUE(Hold(*d, p.code, p.repeats) & DIALOG_INPUT_USED);
      }
      EXPECT_EQ(d->hover, c.hover);
      EXPECT_EQ(d->top_item, c.top_item);
      EXPECT_EQ(d->list_scroller.value, c.top_item);
   }
   Sent();
   Key(*d, KEY_ENTER);
   EXPECT_FALSE(d->open);
   EXPECT_EQ(d->SelectedIndex(), static_cast<unsigned int>(LAST));
   EXPECT_EQ(Sent(), std::vector<int>{PICKED});
}

// With Shift, Control or Alt held the keys leave the open list as it is
// (highlight and rows) and go to others; the same keys alone act, so the
// table tells the two apart.
TEST_F(DropDownListTest, KeysWithAModifierHeldLeaveTheOpenListAsItIs) {
   struct Modifiers {
      const char* what;
      std::vector<int> keys;
   };
   const std::vector<Modifiers> modifiers = {
      {"none", {}},          {"Shift", {KEY_LSHIFT}}, {"Control", {KEY_RCONTROL}},
      {"Alt", {KEY_ALT}},    {"AltGr", {KEY_ALTGR}},  {"Shift and Control", {KEY_RSHIFT, KEY_LCONTROL}},
   };
   for (const Modifiers& m : modifiers) {
      for (int code : {KEY_UP, KEY_DOWN, KEY_PGUP, KEY_PGDN, KEY_HOME, KEY_END}) {
         SCOPED_TRACE(std::string(m.what) + ", key " + std::to_string(code));
         std::unique_ptr<DropDownList> d = Make(20, 3);
         d->SetFocusState(true);
         MouseAt(*d, 0, 0);
         Key(*d, KEY_ENTER);
         Hold(*d, KEY_DOWN, {0, 6});  // row 7, rows 5 to 7 shown
         ASSERT_EQ(d->hover, 7);
         const bool acts = m.keys.empty();
         const int bits = Hold(*d, code, {0}, m.keys);
         EXPECT_EQ(bits & DIALOG_INPUT_USED, acts ? DIALOG_INPUT_USED : 0);
         EXPECT_EQ(d->hover != 7, acts);
         if (!acts) {
            EXPECT_EQ(d->top_item, 5);
         }
         EXPECT_TRUE(d->open);
      }
   }
}

// With no row highlighted (the pointer went off the open list) End and Home
// go to the ends, not from the first row shown: the last (first) item is
// highlighted, in view, and Enter picks it.
TEST_F(DropDownListTest, EndAndHomeFromNoHighlightedRowGoToTheEnds) {
   struct Case {
      int code;
      int hover;
      int top_item;
   };
   for (const Case& c : {Case{KEY_END, 5, 3}, Case{KEY_HOME, 0, 0}}) {
      SCOPED_TRACE(c.code == KEY_END ? "End" : "Home");
      std::unique_ptr<DropDownList> d = Make(6, 3);
      d->SetFocusState(true);
      MouseAt(*d, 0, 0);
      Key(*d, KEY_ENTER);
      Hold(*d, KEY_DOWN, {0, 1});  // row 2, rows 0 to 2 shown
      Hold(*d, KEY_DOWN, {0});     // row 3, rows 1 to 3 shown
      ASSERT_EQ(d->top_item, 1);
      MouseAt(*d, 5, 5);
      ASSERT_EQ(d->hover, 6);
      ASSERT_TRUE(d->open);
      EXPECT_TRUE(Key(*d, c.code) & DIALOG_INPUT_USED);
      EXPECT_EQ(d->hover, c.hover);
      EXPECT_EQ(d->top_item, c.top_item);
      EXPECT_EQ(d->list_scroller.value, c.top_item);
      Key(*d, KEY_ENTER);
      EXPECT_EQ(d->SelectedIndex(), static_cast<unsigned int>(c.hover));
   }
}
