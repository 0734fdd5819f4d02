// Where a drop-down list opens and where it answers the mouse: on the
// screen, which a dialog's camera moves it across and whose edge, or the
// edge of a dialog's buffer, can cut it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "views/DropDownList.h"
#include "widgets/WidgetHandler.h"

namespace {

typedef std::unique_ptr<BITMAP, decltype(&destroy_bitmap)> Canvas;

// Rows of the built-in font are 16 high; a list of n rows is 16 n + 2.
const int ROW = 16;

// A screen of 300 x 250: a root container over a memory target, and
// optionally a dialog in it with a buffer of its own, holding the list.
class DropDownListOnScreenTest : public HeadlessInputTest {
protected:
   Canvas target{nullptr, &destroy_bitmap};
   std::unique_ptr<WidgetHandler> gui;
   std::unique_ptr<WidgetHandler> dialog;
   std::unique_ptr<DropDownList> list;

   void SetUp() override {
      HeadlessInputTest::SetUp();
      target.reset(create_bitmap_ex(32, 300, 250));
      gui.reset(new WidgetHandler("gui", target.get(), Rectangle(0, 0, 300, 250), DEFAULT_WIDGET_FLAGS));
      ASSERT_TRUE(gui->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   }

   void TearDown() override {
      if (dialog) {
         if (list) dialog->RemoveWidget(list.get());
         gui->RemoveWidget(dialog.get());
      } else if (list) {
         gui->RemoveWidget(list.get());
      }
      list.reset();
      dialog.reset();
      gui.reset();
   }

   // The list's box at (x, y) of its container, 120 x 20, with six items.
   DropDownList* MakeList(int x, int y, int rows, int direction) {
      list.reset(new DropDownList("list", font, rows, Rectangle(x, y, 120, 20), direction, DEFAULT_WIDGET_FLAGS));
      for (const char* item : {"red", "green", "blue", "cyan", "magenta", "yellow"}) {
         *list << item;
      }
      return list.get();
   }

   // A dialog at `where` on the screen with a buffer of buffer_w x buffer_h,
   // its camera showing the buffer from (0, view_y).
   WidgetHandler* MakeDialog(const Rectangle& where, int buffer_w, int buffer_h, int view_y) {
      dialog.reset(new WidgetHandler("dialog", nullptr, where, DEFAULT_WIDGET_FLAGS));
      *gui << *dialog;
      EXPECT_TRUE(dialog->SetBufferDimensions(buffer_w, buffer_h));
      EXPECT_TRUE(dialog->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      dialog->cam.SetViewPos(0, view_y);
      return dialog.get();
   }

   void Place() {
      if (dialog) {
         *dialog << *list;
      } else {
         *gui << *list;
      }
   }

   // One frame of the program's loop with the mouse at p of the screen.
   void Frame(Point p, int buttons = 0) {
      synthetic::MouseFrame(p.x, p.y, buttons);
      gui->CheckInputs(p.x, p.y);
      gui->Update(1.0 / 60.0);
      gui->DisplayOn(target.get(), 0, 0);
   }

   void Click(Point p) {
      Frame(p, 1);
      Frame(p, 0);
   }

   void OpenByKey() {
      gui->GiveWidgetFocus(list.get(), true);
      ASSERT_TRUE(list->flags & HASFOCUS);
      for (bool down : {true, false}) {
         synthetic::KeyFrame(KEY_ENTER, down);
         gui->CheckInputs(mouse_state_x, mouse_state_y);
      }
      ASSERT_TRUE(list->open);
   }

   // Messages the list sent up, on its own topic.
   int Reports() {
      int n = 0;
      while (gui->HasMessages()) {
         n += gui->TakeNextMessage() == WidgetMsg(list.get(), TOPIC_DDL, DDL_SELECTION_CHANGED);
      }
      return n;
   }
};

}  // namespace

// The list opens the way it was built to, unless more of it shows on the
// screen the other way; the buffer of a dialog around it cuts nothing, for
// the list is drawn whole past it. In the dialog at (50, 150) the box lies
// at screen y 220, whether the camera shows the buffer from its top or from
// y 100, or at the buffer's top with room above it on the screen; the last
// dialog's buffer ends 10 pixels below the box, though the screen goes on.
TEST_F(DropDownListOnScreenTest, TheListOpensTheWayMoreOfItShows) {
   struct Case {
      const char* what;
      Rectangle dialog;  // of no size: the list sits in the root
      int buffer_h;
      int view_y;
      int box_y;  // in the list's container
      int rows;
      int direction;
      int list_y;  // in the list's container
      int arrow;   // while open
   };
   const int three = 3 * ROW + 2;
   const std::vector<Case> cases = {
      {"room below", Rectangle(), 0, 0, 100, 3, DDL_OPEN_BELOW, 120, SCROLL_UP},
      {"room above", Rectangle(), 0, 0, 100, 3, DDL_OPEN_ABOVE, 100 - three, SCROLL_DOWN},
      {"no room below on the screen", Rectangle(), 0, 0, 220, 3, DDL_OPEN_BELOW, 220 - three, SCROLL_DOWN},
      {"no room above on the screen", Rectangle(), 0, 0, 10, 3, DDL_OPEN_ABOVE, 30, SCROLL_UP},
      {"room nowhere, more below", Rectangle(), 0, 0, 100, 20, DDL_OPEN_BELOW, 120, SCROLL_UP},
      {"room nowhere, more above", Rectangle(), 0, 0, 150, 20, DDL_OPEN_BELOW, 150 - (20 * ROW + 2), SCROLL_DOWN},
      {"a dialog low on the screen", Rectangle(50, 150, 200, 100), 400, 0, 70, 3, DDL_OPEN_BELOW, 70 - three,
       SCROLL_DOWN},
      {"a dialog whose camera is scrolled", Rectangle(50, 150, 200, 100), 400, 100, 170, 3, DDL_OPEN_BELOW,
       170 - three, SCROLL_DOWN},
      {"room above on the screen, none in the dialog's buffer", Rectangle(50, 150, 200, 100), 400, 0, 20, 3,
       DDL_OPEN_ABOVE, 20 - three, SCROLL_DOWN},
      {"a buffer that ends below the box, the screen goes on", Rectangle(50, 20, 200, 100), 100, 0, 70, 3,
       DDL_OPEN_BELOW, 90, SCROLL_UP},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      TearDown();
      SetUp();
      if (c.dialog.w > 0) {
         MakeDialog(c.dialog, 200, c.buffer_h, c.view_y);
      }
      MakeList(20, c.box_y, c.rows, c.direction);
      Place();
      Frame({5, 5});
      OpenByKey();
      EXPECT_EQ(list->list_area.y, c.list_y);
      EXPECT_EQ(list->list_btn.direction, c.arrow);
      // A point of the list beside the box, which shows in every case, on
      // the screen too: past the dialog's buffer, the root draws it.
      const int beside_box = c.list_y < c.box_y ? c.box_y - 2 : c.list_y + 1;
      EXPECT_TRUE(list->DrawnArea().Contains(60, beside_box));
      EXPECT_TRUE(list->IsMouseOver(60, beside_box));
      const Point on_screen{c.dialog.x + 60, c.dialog.y - c.view_y + beside_box};
      Frame({5, 5});
      const int open_pixel = getpixel(target.get(), on_screen.x, on_screen.y);
      // Closed, the arrow shows again the way the list was built to open.
      for (bool down : {true, false}) {
         synthetic::KeyFrame(KEY_ESC, down);
         gui->CheckInputs(mouse_state_x, mouse_state_y);
      }
      EXPECT_FALSE(list->open);
      EXPECT_EQ(list->list_btn.direction, c.direction == DDL_OPEN_BELOW ? SCROLL_DOWN : SCROLL_UP);
      Frame({5, 5});
      EXPECT_NE(getpixel(target.get(), on_screen.x, on_screen.y), open_pixel);
   }
}

// A list of eight rows (130 high) under a box 20 high whose container lies
// at (50, 30) on the screen, 200 x 80: a titled dialog with the box low in
// it or right under its title, an untitled see-through panel, and the root
// itself for comparison. The screen has room below the box in every case,
// so the list opens below however little of it the dialog holds, and row 4
// lies past the dialog's bottom edge. Opened by its arrow, the list shows
// row 4 there, highlighted under the pointer, and a click on it picks it.
TEST_F(DropDownListOnScreenTest, AnOpenListIsChosenWhereItIsDrawnPastItsDialog) {
   enum Holder { ROOT, TITLED_DIALOG, SEE_THROUGH_PANEL };
   struct Case {
      const char* what;
      Holder holder;
      int box_y;  // in the dialog
   };
   const std::vector<Case> cases = {
      {"root, box low", ROOT, 55},
      {"titled dialog, box low", TITLED_DIALOG, 55},
      {"root, box near the top", ROOT, 20},
      {"titled dialog, box near the top", TITLED_DIALOG, 20},
      {"see-through panel, box low", SEE_THROUGH_PANEL, 55},
   };
   const Rectangle place(50, 30, 200, 80);
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      TearDown();
      SetUp();
      // (dx, dy) takes the list's coordinates to the screen's.
      int dx = 0;
      int dy = 0;
      if (c.holder == ROOT) {
         MakeList(place.x + 20, place.y + c.box_y, 8, DDL_OPEN_BELOW);
      } else {
         if (c.holder == TITLED_DIALOG) {
            dialog.reset(new WidgetHandler("dialog", font, "Dialog", false, true, nullptr, place,
                                           DEFAULT_WIDGET_FLAGS));
            ASSERT_TRUE(dialog->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
         } else {
            dialog.reset(new WidgetHandler("panel", nullptr, place, DEFAULT_WIDGET_FLAGS));
            ASSERT_TRUE(dialog->SetupBitmapHandlers(BG_MASK, MEMORY, TRANSPARENT));
         }
         *gui << *dialog;
         MakeList(20, c.box_y, 8, DDL_OPEN_BELOW);
         dx = place.x;
         dy = place.y;
      }
      for (const char* more : {"black", "white"}) {
         *list << more;
      }
      Place();
      Frame({5, 5});
      const Point arrow = Center(&list->list_btn);
      Frame({arrow.x + dx, arrow.y + dy});
      Click({arrow.x + dx, arrow.y + dy});
      ASSERT_TRUE(list->open);
      EXPECT_EQ(list->list_area.y, list->area.bry + 1);
      EXPECT_EQ(list->list_btn.direction, SCROLL_UP);
      // Row 4's first pixel rows on the screen, left of its text: below the
      // dialog, where the root shows the list whole.
      const Point row4{dx + list->area.x + 3, dy + list->area.bry + 2 + 4 * ROW + 2};
      ASSERT_GT(row4.y, place.bry);
      Frame(row4);
      EXPECT_EQ(list->hover, 4);
      EXPECT_EQ(getpixel(target.get(), row4.x, row4.y), (*list->wcols)[3].color);
      Reports();
      Click(row4);
      EXPECT_FALSE(list->open);
      EXPECT_EQ(list->SelectedIndex(), 4u);
      EXPECT_EQ(Reports(), 1);
   }
}

// A dialog of 200 x 60 at (50, 100) whose buffer is as small, the box at
// y 15 of it: a list of ten rows (162 high) has room for 115 pixels of it
// either way on the screen, so it opens below as built, past the dialog's
// buffer, and the screen's bottom edge cuts it at row 7. A click where the
// rest of it would lie, past the screen, picks nothing, reports nothing and
// closes the list; a click on a row that shows picks it, also past the
// dialog's buffer.
TEST_F(DropDownListOnScreenTest, AClickWhereTheListIsNotSeenPicksNothing) {
   MakeDialog(Rectangle(50, 100, 200, 60), 200, 60, 0);
   MakeList(20, 15, 10, DDL_OPEN_BELOW);
   for (const char* more : {"black", "white", "grey", "brown"}) {
      *list << more;
   }
   Place();
   Frame({5, 5});
   struct Case {
      const char* what;
      int row;
      unsigned int selected;
      int reports;
   };
   const std::vector<Case> cases = {
      {"row 9, past the screen", 9, 0, 0},
      {"row 8, past the screen", 8, 0, 0},
      {"row 7, its top seen", 7, 7, 1},
      {"row 3, past the dialog's buffer", 3, 3, 1},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      list->SetSelectedIndex(0);
      OpenByKey();
      ASSERT_EQ(list->list_area.y, 35);
      ASSERT_TRUE(list->HasOpenPopUp());
      // The row's first pixel row, on the screen.
      const Point p{50 + 60, 100 + 36 + c.row * ROW};
      EXPECT_EQ(list->IsMouseOver(p.x - 50, p.y - 100), c.reports > 0);
      EXPECT_TRUE(list->DrawnArea().Contains(p.x - 50, p.y - 100));
      Reports();
      Frame(p);
      Click(p);
      EXPECT_FALSE(list->open);
      EXPECT_EQ(list->SelectedIndex(), c.selected);
      EXPECT_EQ(Reports(), c.reports);
      synthetic::Step(1.0);
   }
}

// The list open in a titled dialog, then the list or the dialog stops being
// shown or taking input, or the list leaves the dialog, perhaps while its
// arrow is held down: the list closes, reports no open pop-up, and nothing
// of it stays on the screen.
TEST_F(DropDownListOnScreenTest, AListThatStopsBeingShownClosesAndLeavesNothingBehind) {
   struct Case {
      const char* what;
      bool arrow_held;
      std::function<void(WidgetHandler&, DropDownList&)> put_away;
   };
   const std::vector<Case> cases = {
      {"list hidden", false, [](WidgetHandler&, DropDownList& l) { l.SetVisibilityState(false); }},
      {"list hidden, its arrow held", true, [](WidgetHandler&, DropDownList& l) { l.SetVisibilityState(false); }},
      {"list disabled", false, [](WidgetHandler&, DropDownList& l) { l.SetEnabledState(false); }},
      {"list disabled, its arrow held", true, [](WidgetHandler&, DropDownList& l) { l.SetEnabledState(false); }},
      {"list taken out of the dialog", false, [](WidgetHandler& d, DropDownList& l) { d.RemoveWidget(&l); }},
      {"dialog hidden", false, [](WidgetHandler& d, DropDownList&) { d.SetVisibilityState(false); }},
      {"dialog hidden, the arrow held", true, [](WidgetHandler& d, DropDownList&) { d.SetVisibilityState(false); }},
      {"dialog minimized", false, [](WidgetHandler& d, DropDownList&) { d.SetMinimizedState(true); }},
      {"dialog disabled", false, [](WidgetHandler& d, DropDownList&) { d.SetEnabledState(false); }},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      TearDown();
      SetUp();
      dialog.reset(new WidgetHandler("dialog", font, "Dialog", false, true, nullptr, Rectangle(20, 20, 260, 200),
                                     DEFAULT_WIDGET_FLAGS));
      ASSERT_TRUE(dialog->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      *gui << *dialog;
      MakeList(20, 40, 3, DDL_OPEN_BELOW);
      Place();
      Frame({5, 5});
      OpenByKey();
      Frame({5, 5});
      // A pixel of the open list, on the screen.
      const Point in_list{20 + list->list_area.x + 30, 20 + list->list_area.y + 20};
      ASSERT_TRUE(list->list_area.Contains(in_list.x - 20, in_list.y - 20));
      const int list_pixel = getpixel(gui->buffer.bmp, in_list.x, in_list.y);
      if (c.arrow_held) {
         // Somewhere on the arrow, in screen coordinates; it shares the
         // dialog's top-left corner offset.
         const Point arrow = Center(&list->list_btn);
         Frame({20 + arrow.x, 20 + arrow.y});
         Frame({20 + arrow.x, 20 + arrow.y}, 1);
         ASSERT_TRUE(list->list_btn.IsHeld());
         ASSERT_TRUE(list->open);
      }
      c.put_away(*dialog, *list);
      EXPECT_FALSE(list->open);
      EXPECT_FALSE(list->HasOpenPopUp());
      gui->DisplayOn(target.get(), 0, 0);
      const int after = getpixel(gui->buffer.bmp, in_list.x, in_list.y);
      gui->SetRedrawAllFlag();
      gui->DisplayOn(target.get(), 0, 0);
      EXPECT_EQ(after, getpixel(gui->buffer.bmp, in_list.x, in_list.y));
      EXPECT_NE(after, list_pixel);
      synthetic::MouseFrame(5, 5, 0);
      synthetic::Step(1.0);
      if (!dialog->OwnsWidget(list.get())) {
         list.reset();
      }
   }
}

// The list focused in a titled dialog that is then hidden, minimized or
// disabled: Enter, Down, Enter pressed in the root reach nothing of it.
TEST_F(DropDownListOnScreenTest, KeysDoNotReachAListInADialogThatIsNotShown) {
   struct Case {
      const char* what;
      std::function<void(WidgetHandler&)> put_away;
   };
   const std::vector<Case> cases = {
      {"dialog hidden", [](WidgetHandler& d) { d.SetVisibilityState(false); }},
      {"dialog minimized", [](WidgetHandler& d) { d.SetMinimizedState(true); }},
      {"dialog disabled", [](WidgetHandler& d) { d.SetEnabledState(false); }},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      TearDown();
      SetUp();
      dialog.reset(new WidgetHandler("dialog", font, "Dialog", false, true, nullptr, Rectangle(20, 20, 260, 200),
                                     DEFAULT_WIDGET_FLAGS));
      ASSERT_TRUE(dialog->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      *gui << *dialog;
      MakeList(20, 40, 3, DDL_OPEN_BELOW);
      Place();
      Frame({5, 5});
      gui->GiveWidgetFocus(list.get(), true);
      ASSERT_TRUE(list->flags & HASFOCUS);
      c.put_away(*dialog);
      Reports();
      for (int key : {KEY_ENTER, KEY_DOWN, KEY_ENTER}) {
         for (bool down : {true, false}) {
            synthetic::KeyFrame(key, down);
            gui->CheckInputs(5, 5);
         }
         EXPECT_FALSE(list->open);
      }
      EXPECT_EQ(list->SelectedIndex(), 0u);
      EXPECT_EQ(Reports(), 0);
   }
}
