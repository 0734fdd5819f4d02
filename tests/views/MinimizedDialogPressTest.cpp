#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "support/HeadlessAllegro.h"
#include "support/MenuScreen.h"
#include "support/WidgetFixtures.h"
#include "views/DropDownList.h"
#include "views/Menu.h"
#include "views/MenuBar.h"
#include "views/MenuBarItem.h"
#include "views/MenuItem.h"
#include "widgets/WidgetHandler.h"

// A titled dialog minimized with its title-bar button shows only its small
// bar. A press goes to what is drawn at the pointer: the widgets the full
// dialog covered take presses again, and the bar takes those on it, wherever
// it was dragged, also outside the place of the full dialog.

namespace {

typedef std::unique_ptr<BITMAP, decltype(&destroy_bitmap)> Canvas;

class MinimizedDialogPressTest : public HeadlessInputTest {
protected:
   bool allegro_started = (StartHeadlessAllegro(), true);
   MenuItem open_entry{"open", InputGroup(), font, "Open...", "", nullptr, Rectangle(0, 0, 1, 1),
                       DEFAULT_WIDGET_FLAGS};
   Menu file_menu{"file_menu"};
   // "File" spans (10, 60) to (49, 75).
   MenuBarItem file{"file", font, "&File", InputGroup(), &file_menu, Rectangle(0, 0, 40, 16),
                    DEFAULT_WIDGET_FLAGS};
   MenuBar bar{"bar", Rectangle(10, 60, 1, 1), DEFAULT_WIDGET_FLAGS};
   // Its arrow is at (210, 70).
   DropDownList colours{"colours", font, 3, Rectangle(100, 60, 120, 20), DDL_OPEN_BELOW, DEFAULT_WIDGET_FLAGS};

   void SetUp() override {
      HeadlessInputTest::SetUp();
      file_menu << &open_entry;
      bar << &file;
      colours << "red" << "green" << "blue";
   }
};

// Where the minimize button of a dialog's title bar is on the screen (the
// dialog shows its buffer from (0, 0)).
Point MinimizeButtonOf(WidgetHandler& dialog) {
   const Point p = Center(&dialog.titlebar.min_btn);
   return {p.x + dialog.area.x, p.y + dialog.area.y};
}

}  // namespace

TEST_F(MinimizedDialogPressTest, PressGoesToWhatIsDrawnAtThePointerNotToTheFullDialogsPlace) {
   struct Case {
      const char* what;
      Rectangle dialog_area;
      Point drag_from, drag_to;  // a drag of the small bar, when they differ
      Point press;
      // What the press does; dialog_focused also says that the press is on
      // the small bar, outside the full dialog's place, and not under it.
      bool list_opens, menu_opens, dialog_focused;
   };
   const std::vector<Case> cases = {
      {"the list's arrow the full dialog covered", Rectangle(0, 40, 290, 150), {0, 0}, {0, 0}, {210, 70},
       true, false, false},
      {"the bar item the full dialog covered", Rectangle(0, 40, 290, 150), {0, 0}, {0, 0}, {30, 68}, false,
       true, false},
      {"the small bar dragged over the bar item", Rectangle(0, 100, 290, 95), {60, 108}, {60, 68}, {30, 68},
       false, false, true},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      WidgetHandler dialog("dialog", font, "Dialog", false, true, nullptr, c.dialog_area, DEFAULT_WIDGET_FLAGS);
      ASSERT_TRUE(dialog.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      MenuScreen screen(bar);
      screen.gui << colours << dialog;
      screen.Frame({0, 199});
      screen.Click(MinimizeButtonOf(dialog));
      ASSERT_TRUE(dialog.IsMinimized());
      if (c.drag_from.x != c.drag_to.x || c.drag_from.y != c.drag_to.y) {
         screen.Frame(c.drag_from, 1);
         screen.Frame(c.drag_to, 1);
         screen.Frame(c.drag_to, 0);
      }
      const Point p = c.press;
      ASSERT_EQ(dialog.Area().Contains(p.x, p.y), c.dialog_focused);
      ASSERT_TRUE(c.dialog_focused || dialog.area.Contains(p.x, p.y));
      ASSERT_FALSE(c.dialog_focused && dialog.area.Contains(p.x, p.y));
      if (c.dialog_focused) {
         // The small bar is what the screen shows there.
         Canvas alone(create_bitmap_ex(32, 300, 200), &destroy_bitmap);
         dialog.mintitlebar.DisplayOn(alone.get(), 0, 0);
         ASSERT_EQ(getpixel(screen.gui.buffer.bmp, p.x, p.y), getpixel(alone.get(), p.x, p.y));
      }
      screen.gui.GiveWidgetFocus(nullptr, true);
      screen.Click(p);
      EXPECT_EQ(colours.open, c.list_opens);
      EXPECT_EQ(file_menu.menu_open, c.menu_opens);
      EXPECT_EQ(screen.gui.GetFocusWidget() == &dialog, c.dialog_focused);
      EXPECT_EQ(dialog.IsMouseOver(p.x, p.y), c.dialog_focused);
      screen.gui.RemoveWidget(&dialog);
      screen.gui.RemoveWidget(&colours);
      bar.Deactivate();
      file_menu.CloseMenu();
      if (colours.open) {
         colours.HideWidget();
         colours.ShowWidget();
      }
   }
}
