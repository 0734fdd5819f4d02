#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/input/InputGroup.h"
#include "support/HeadlessAllegro.h"
#include "support/MenuScreen.h"
#include "support/ProbeWidget.h"
#include "support/WidgetFixtures.h"
#include "views/Menu.h"
#include "views/MenuBar.h"
#include "views/MenuBarItem.h"
#include "views/MenuItem.h"
#include "widgets/WidgetHandler.h"

// Menus open where they fit on the 300 x 200 screen: a bar item whose menu,
// or whose menu's sub-menu, has no room on the right or below, in the root
// or in a dialog of it.

namespace {

class MenuPlacementTest : public HeadlessInputTest {
protected:
   bool allegro_started = (StartHeadlessAllegro(), true);
   std::vector<std::unique_ptr<MenuItem>> entries;
   Menu recent{"recent"};
   Menu file_menu{"file_menu"};
   MenuBarItem file{"file", font, "&File", KeyPress(KEY_F), &file_menu, Rectangle(0, 0, 40, 16),
                    DEFAULT_WIDGET_FLAGS};
   MenuBar bar{"bar", Rectangle(10, 5, 1, 1), DEFAULT_WIDGET_FLAGS};
   MenuItem* recent_entry = nullptr;
   const Point still{2, 198};

   void SetUp() override {
      HeadlessInputTest::SetUp();
      Entry(recent, "first-project");
      Entry(recent, "second-project");
      recent_entry = Entry(file_menu, "Recent", &recent);
      Entry(file_menu, "Close");
      Entry(file_menu, "Quit");
      bar << &file;
   }

   MenuItem* Entry(Menu& menu, const char* label, Menu* sub = nullptr) {
      entries.push_back(std::make_unique<MenuItem>(label, InputGroup(), font, label, "", sub,
                                                   Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS));
      menu << entries.back().get();
      return entries.back().get();
   }

   // Alt, Down (File opens), Right (Recent opens).
   void OpenBoth(MenuScreen& screen) {
      for (int key : {KEY_ALT, KEY_DOWN, KEY_RIGHT}) {
         screen.Key(key, still);
      }
      ASSERT_TRUE(recent.menu_open);
   }
};

void ExpectOnScreen(const Rectangle& r, int dx, int dy) {
   EXPECT_GE(r.x + dx, 0) << r;
   EXPECT_GE(r.y + dy, 0) << r;
   EXPECT_LE(r.brx + dx, 299) << r;
   EXPECT_LE(r.bry + dy, 199) << r;
}

}  // namespace

// With room, a sub-menu opens on the right of its entry and a bar menu below
// its item, as always.
TEST_F(MenuPlacementTest, WithRoomMenusOpenRightAndBelow) {
   MenuScreen screen(bar);
   OpenBoth(screen);
   EXPECT_EQ(file_menu.area.x, file.area.x);
   EXPECT_EQ(file_menu.area.y, file.area.bry + 1);
   EXPECT_EQ(recent.area.x, recent_entry->area.brx + 1);
   EXPECT_EQ(recent.area.y, recent_entry->area.y);
}

// Near the right edge, the bar menu is pushed left into the screen and the
// sub-menu opens on the left of its menu; near the bottom, the bar menu
// opens above its item.
TEST_F(MenuPlacementTest, MenusWithoutRoomOpenWhereTheyFit) {
   struct Case {
      const char* what;
      Point bar_at;
      bool sub_on_left;
      bool menu_above;
   };
   const std::vector<Case> cases = {
      {"bar at the right edge", {255, 5}, true, false},
      {"bar at the bottom", {10, 184}, false, true},
      {"bar in the bottom right corner", {255, 184}, true, true},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      bar.SetDrawPos(c.bar_at.x, c.bar_at.y);
      MenuScreen screen(bar);
      OpenBoth(screen);
      ExpectOnScreen(file_menu.area, 0, 0);
      ExpectOnScreen(recent.area, 0, 0);
      EXPECT_EQ(recent.area.brx < file_menu.area.x, c.sub_on_left);
      EXPECT_EQ(file_menu.area.bry < file.area.y, c.menu_above);
      // The pointer reaches the rows where they are drawn.
      screen.Frame(Center(recent_entry));
      EXPECT_EQ(file_menu.item_hover, recent_entry);
      bar.Deactivate();
   }
}

// In a dialog, the screen is worked out in the dialog's own buffer: its place
// on the screen and the part of its buffer its camera shows.
TEST_F(MenuPlacementTest, MenusInADialogFitTheScreenNotTheDialog) {
   ProbeWidget rest("rest", Rectangle(0, 190, 4, 4));
   WidgetHandler holder("holder", font, "Holder", false, true, nullptr, Rectangle(120, 40, 170, 120),
                        DEFAULT_WIDGET_FLAGS);
   ASSERT_TRUE(holder.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   ASSERT_TRUE(holder.SetBufferDimensions(400, 300));
   holder.cam.SetViewPos(30, 0);
   bar.SetDrawPos(120, 30);
   holder << bar;
   {
      MenuScreen screen(rest);
      screen.gui << holder;
      screen.gui.DisplayOn(screen.target, 0, 0);
      OpenBoth(screen);
      const int dx = -holder.TargetToBufferX(0);
      const int dy = -holder.TargetToBufferY(0);
      ExpectOnScreen(file_menu.area, dx, dy);
      ExpectOnScreen(recent.area, dx, dy);
      EXPECT_LT(recent.area.brx, file_menu.area.x);
      // Room below the dialog's area is room all the same.
      EXPECT_EQ(file_menu.area.y, file.area.bry + 1);
      screen.gui.RemoveWidget(&holder);
   }
   holder.RemoveWidget(&bar);
}
