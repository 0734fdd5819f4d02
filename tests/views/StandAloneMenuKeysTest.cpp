#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/input/InputGroup.h"
#include "support/HeadlessAllegro.h"
#include "support/MenuScreen.h"
#include "support/ProbeWidget.h"
#include "support/WidgetFixtures.h"
#include "views/Menu.h"
#include "views/MenuBarItem.h"
#include "views/MenuItem.h"
#include "widgets/WidgetHandler.h"

// A menu placed on its own in a dialog, and a bar item standing alone with
// its menu, beside a field that takes the focus: they take keys only while
// they hold the focus and are shown, and close when hidden or disabled.

namespace {

class StandAloneMenuKeysTest : public HeadlessInputTest {
protected:
   bool allegro_started = (StartHeadlessAllegro(), true);
   MenuItem first{"first", InputGroup(), font, "First", "", nullptr, Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS};
   MenuItem second{"second", KeyPress(KEY_S), font, "&Second", "", nullptr, Rectangle(0, 0, 1, 1),
                   DEFAULT_WIDGET_FLAGS};
   Menu menu{"menu"};
   Menu item_menu{"item_menu"};
   MenuItem entry{"entry", KeyPress(KEY_N), font, "E&ntry", "", nullptr, Rectangle(0, 0, 1, 1),
                  DEFAULT_WIDGET_FLAGS};
   MenuBarItem item{"item", font, "&File", KeyPress(KEY_F), &item_menu, Rectangle(150, 10, 40, 16),
                    DEFAULT_WIDGET_FLAGS};
   ProbeWidget field{"field", Rectangle(10, 170, 80, 20)};
   const Point still{290, 190};

   void SetUp() override {
      HeadlessInputTest::SetUp();
      menu << &first << &second;
      menu.SetDrawPos(20, 20);
      item_menu << &entry;
   }

   static int Chosen(WidgetHandler& gui) { return static_cast<int>(TakeMenuChoices(gui).size()); }
};

}  // namespace

// Once another widget has the focus, Down and the hot keys of an open menu
// are that widget's keys.
TEST_F(StandAloneMenuKeysTest, OpenMenuTakesNoKeysOnceTheFocusWentElsewhere) {
   MenuScreen screen(menu);
   screen.gui << field;
   menu.OpenMenu();
   ASSERT_EQ(screen.gui.GetFocusWidget(), &menu);
   screen.Frame(still);
   screen.Key(KEY_DOWN, still);
   ASSERT_EQ(menu.item_highlight, 1);
   screen.gui.GiveWidgetFocus(&field, true);
   screen.Key(KEY_UP, still);
   EXPECT_EQ(menu.item_highlight, 1);
   screen.Key(KEY_S, still);
   EXPECT_EQ(Chosen(screen.gui), 0);
   EXPECT_TRUE(menu.menu_open);
   screen.gui.RemoveWidget(&field);
}

TEST_F(StandAloneMenuKeysTest, BarItemMenuTakesNoKeysOnceTheFocusWentElsewhere) {
   MenuScreen screen(item);
   screen.gui << field;
   screen.Key(KEY_F, still);
   ASSERT_TRUE(item_menu.menu_open);
   ASSERT_EQ(screen.gui.GetFocusWidget(), &item);
   screen.gui.GiveWidgetFocus(&field, true);
   screen.Key(KEY_N, still);
   EXPECT_EQ(Chosen(screen.gui), 0);
   EXPECT_TRUE(item_menu.menu_open);
   screen.gui.RemoveWidget(&field);
}

// Hidden or disabled, a stand-alone menu or bar item closes its menu, and a
// hidden bar item does not open it by its hot key.
TEST_F(StandAloneMenuKeysTest, HiddenOrDisabledMenusCloseAndStayShut) {
   struct Case {
      const char* what;
      std::function<void(WidgetBase&)> change;
      std::function<void(WidgetBase&)> undo;
   };
   const std::vector<Case> cases = {
      {"hidden", [](WidgetBase& w) { w.SetVisibilityState(false); }, [](WidgetBase& w) { w.SetVisibilityState(true); }},
      {"disabled", [](WidgetBase& w) { w.SetEnabledState(false); }, [](WidgetBase& w) { w.SetEnabledState(true); }},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      {
         MenuScreen screen(menu);
         menu.OpenMenu();
         c.change(menu);
         EXPECT_FALSE(menu.menu_open);
         EXPECT_FALSE(menu.HasOpenPopUp());
         c.undo(menu);
      }
      {
         MenuScreen screen(item);
         screen.Key(KEY_F, still);
         ASSERT_TRUE(item_menu.menu_open);
         c.change(item);
         EXPECT_FALSE(item_menu.menu_open);
         EXPECT_FALSE(item.HasOpenPopUp());
         EXPECT_TRUE(item.button.up);
         screen.Key(KEY_F, still);
         EXPECT_FALSE(item_menu.menu_open);
         c.undo(item);
      }
   }
}

// A menu on its own takes the focus as it opens; closed by a choice, by
// Escape or by a press outside it, it hands the focus back.
TEST_F(StandAloneMenuKeysTest, ClosingGivesTheFocusBack) {
   struct Case {
      const char* what;
      int key;      // or, with 0, a click at
      Point click;
      int chosen;
   };
   const std::vector<Case> cases = {
      {"Enter", KEY_ENTER, {0, 0}, 1},
      {"Escape", KEY_ESC, {0, 0}, 0},
      {"press outside", 0, {200, 150}, 0},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      MenuScreen screen(menu);
      screen.gui << field;
      screen.gui.GiveWidgetFocus(&field, true);
      screen.Frame(still);
      menu.OpenMenu();
      ASSERT_EQ(screen.gui.GetFocusWidget(), &menu);
      if (c.key) {
         screen.Key(c.key, still);
      } else {
         screen.Frame(c.click);
         screen.Click(c.click);
      }
      EXPECT_FALSE(menu.menu_open);
      EXPECT_EQ(Chosen(screen.gui), c.chosen);
      EXPECT_EQ(screen.gui.GetFocusWidget(), &field);
      screen.gui.RemoveWidget(&field);
   }
}

// The program moved the focus on while the menu was open: closing it later
// gives the focus back to nobody, and it stays where the program put it.
TEST_F(StandAloneMenuKeysTest, ClosingAfterTheProgramMovedTheFocusLeavesItThere) {
   ProbeWidget other{"other", Rectangle(100, 170, 80, 20)};
   MenuScreen screen(menu);
   screen.gui << field << other;
   screen.gui.GiveWidgetFocus(&field, true);
   screen.Frame(still);
   menu.OpenMenu();
   ASSERT_EQ(screen.gui.GetFocusWidget(), &menu);
   screen.Frame(still);
   screen.gui.GiveWidgetFocus(&other, true);
   const Point outside{200, 150};
   screen.Frame(outside);
   screen.Click(outside);
   EXPECT_FALSE(menu.menu_open);
   EXPECT_EQ(screen.gui.GetFocusWidget(), &other);
   screen.gui.RemoveWidget(&other);
   screen.gui.RemoveWidget(&field);
}
