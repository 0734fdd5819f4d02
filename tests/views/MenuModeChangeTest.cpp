#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/setup/GfxModeHandler.h"
#include "core/input/InputGroup.h"
#include "support/HeadlessAllegro.h"
#include "support/MenuScreen.h"
#include "support/WidgetFixtures.h"
#include "views/Menu.h"
#include "views/MenuBar.h"
#include "views/MenuBarItem.h"
#include "views/MenuItem.h"
#include "widgets/WidgetHandler.h"

// Menus driven by the keyboard while the program changes the graphics mode.
// Setting a mode puts the pointer at the new window's centre wherever the
// user left it; change_res counts the change, as NoteGfxModeChange does here.
// That jump is no move of the user: the keyboard's highlight stays, in a menu
// on its own (One, Two, Three at (20, 20)) and in a bar at (10, 5) with File,
// Edit and View.

namespace {

class MenuModeChangeTest : public HeadlessInputTest {
protected:
   bool allegro_started = (StartHeadlessAllegro(), true);
   std::vector<std::unique_ptr<MenuItem>> entries;
   Menu menu{"menu"};
   Menu file_menu{"file_menu"};
   Menu edit_menu{"edit_menu"};
   Menu view_menu{"view_menu"};
   MenuBarItem file{"file", font, "&File", KeyPress(KEY_F), &file_menu, Rectangle(0, 0, 40, 16),
                    DEFAULT_WIDGET_FLAGS};
   MenuBarItem edit{"edit", font, "&Edit", KeyPress(KEY_E), &edit_menu, Rectangle(0, 0, 60, 16),
                    DEFAULT_WIDGET_FLAGS};
   MenuBarItem view{"view", font, "&View", KeyPress(KEY_V), &view_menu, Rectangle(0, 0, 50, 16),
                    DEFAULT_WIDGET_FLAGS};
   MenuBar bar{"bar", Rectangle(10, 5, 1, 1), DEFAULT_WIDGET_FLAGS};
   const Point still{290, 190};

   void SetUp() override {
      HeadlessInputTest::SetUp();
      for (const char* label : {"One", "Two", "Three"}) {
         Entry(menu, label);
      }
      menu.SetDrawPos(20, 20);
      for (const char* label : {"Open", "Close", "Quit"}) {
         Entry(file_menu, label);
      }
      Entry(edit_menu, "Cut");
      Entry(view_menu, "Zoom");
      bar << &file << &edit << &view;
   }

   void Entry(Menu& m, const char* label) {
      entries.push_back(std::make_unique<MenuItem>(label, InputGroup(), font, label, "", nullptr,
                                                   Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS));
      m << entries.back().get();
   }

   // A mode set, then two frames with the pointer where it put it.
   static void ModeChange(MenuScreen& screen, Point jumped_to) {
      NoteGfxModeChange();
      screen.Frame(jumped_to);
      screen.Frame(jumped_to);
   }
};

}  // namespace

TEST_F(MenuModeChangeTest, MenuKeepsItsHighlightAndUpGoesOnFromIt) {
   struct Case {
      const char* what;
      Point jumped_to;
   };
   const std::vector<Case> cases = {
      {"onto another entry", Center(entries[2].get())},
      {"off the entries", {150, 100}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      MenuScreen screen(menu);
      screen.Frame(still);
      menu.OpenMenu();
      screen.Frame(still);
      screen.Key(KEY_DOWN, still);
      ASSERT_EQ(menu.item_highlight, 1);
      ModeChange(screen, c.jumped_to);
      EXPECT_TRUE(menu.menu_open);
      EXPECT_EQ(menu.item_highlight, 1);
      EXPECT_EQ(screen.Shown(menu), std::vector<bool>({false, true, false}));
      screen.Key(KEY_UP, c.jumped_to);
      EXPECT_EQ(menu.item_highlight, 0);
      // A move of the user's own still moves the highlight.
      const Point on_three = Center(entries[2].get());
      screen.Frame({on_three.x + 1, on_three.y});
      EXPECT_EQ(menu.item_highlight, 2);
      menu.CloseMenu();
   }
}

TEST_F(MenuModeChangeTest, BarKeepsItsHighlightedItemAndItsOpenMenusHighlight) {
   MenuScreen screen(bar);
   screen.Frame(still);
   screen.Key(KEY_ALT, still);
   ASSERT_EQ(bar.active_item, &file);
   ModeChange(screen, Center(&view));
   EXPECT_EQ(bar.active_item, &file);
   EXPECT_FALSE(bar.open);
   screen.Key(KEY_RIGHT, Center(&view));
   EXPECT_EQ(bar.active_item, &edit);

   screen.Key(KEY_LEFT, Center(&view));
   screen.Key(KEY_DOWN, Center(&view));
   screen.Key(KEY_DOWN, Center(&view));
   ASSERT_TRUE(file_menu.menu_open);
   ASSERT_EQ(file_menu.item_highlight, 1);
   ModeChange(screen, Center(&edit));
   EXPECT_EQ(bar.active_item, &file);
   EXPECT_TRUE(file_menu.menu_open);
   EXPECT_EQ(file_menu.item_highlight, 1);
   EXPECT_EQ(screen.Shown(file_menu), std::vector<bool>({false, true, false}));
   screen.Key(KEY_UP, Center(&edit));
   EXPECT_EQ(file_menu.item_highlight, 0);
   bar.Deactivate();
}
