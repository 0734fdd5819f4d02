#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/input/InputGroup.h"
#include "support/HeadlessAllegro.h"
#include "support/MenuScreen.h"
#include "support/WidgetFixtures.h"
#include "views/Menu.h"
#include "views/MenuBar.h"
#include "views/MenuBarItem.h"
#include "views/MenuItem.h"
#include "widgets/WidgetHandler.h"

// One key press opens or closes exactly one menu level, and chooses nothing
// in a menu that opened in that same frame. A bar with File, whose entry
// Recent (hot key R) opens a menu whose first entry, Project, opens a third
// level, and whose entry Reload has the same hot key as Recent.

namespace {

class MenuKeyPressActsOnceTest : public HeadlessInputTest {
protected:
   bool allegro_started = (StartHeadlessAllegro(), true);
   std::vector<std::unique_ptr<MenuItem>> entries;
   Menu project{"project"};
   Menu recent{"recent"};
   Menu file_menu{"file_menu"};
   MenuBarItem file{"file", font, "&File", KeyPress(KEY_F), &file_menu, Rectangle(0, 0, 40, 16),
                    DEFAULT_WIDGET_FLAGS};
   MenuBar bar{"bar", Rectangle(10, 5, 1, 1), DEFAULT_WIDGET_FLAGS};
   MenuItem* reload = nullptr;

   void SetUp() override {
      HeadlessInputTest::SetUp();
      Entry(project, "Alpha");
      Entry(project, "Beta");
      Entry(recent, "&Project", &project);
      reload = Entry(recent, "&Reload", nullptr, KEY_R);
      Entry(file_menu, "&Recent", &recent, KEY_R);
      Entry(file_menu, "&Close");
      bar << &file;
   }

   MenuItem* Entry(Menu& menu, const char* label, Menu* sub = nullptr, int key = 0) {
      entries.push_back(std::make_unique<MenuItem>(label, key ? KeyPress(key) : InputGroup(), font, label, "", sub,
                                                   Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS));
      menu << entries.back().get();
      return entries.back().get();
   }

   static std::vector<WidgetMsg> Chosen(WidgetHandler& gui) { return TakeMenuChoices(gui); }
};

}  // namespace

TEST_F(MenuKeyPressActsOnceTest, EachPressOpensOrClosesOneLevelAndChoosesNothingItOpened) {
   struct Case {
      const char* what;
      std::vector<int> before;  // keys pressed first, one frame pair each
      int key;
      bool recent_open;
      bool project_open;
      bool file_open;
   };
   // Alt highlights File, Down opens it with Recent highlighted.
   const std::vector<Case> cases = {
      {"R opens Recent and chooses nothing in it", {KEY_ALT, KEY_DOWN}, KEY_R, true, false, true},
      {"Right opens Recent only", {KEY_ALT, KEY_DOWN}, KEY_RIGHT, true, false, true},
      {"Right on Project opens Project only", {KEY_ALT, KEY_DOWN, KEY_RIGHT}, KEY_RIGHT, true, true, true},
      {"Left in Project closes Project only",
       {KEY_ALT, KEY_DOWN, KEY_RIGHT, KEY_RIGHT},
       KEY_LEFT,
       true,
       false,
       true},
      {"Escape in Project closes Project only",
       {KEY_ALT, KEY_DOWN, KEY_RIGHT, KEY_RIGHT},
       KEY_ESC,
       true,
       false,
       true},
      {"Escape in Recent closes Recent only", {KEY_ALT, KEY_DOWN, KEY_RIGHT}, KEY_ESC, false, false, true},
      {"Escape in File closes File only", {KEY_ALT, KEY_DOWN}, KEY_ESC, false, false, false},
   };
   const Point still{290, 190};
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      MenuScreen screen(bar);
      for (int key : c.before) {
         screen.Key(key, still);
      }
      ASSERT_TRUE(file_menu.menu_open);
      Chosen(screen.gui);
      screen.Key(c.key, still);
      EXPECT_EQ(recent.menu_open, c.recent_open);
      EXPECT_EQ(project.menu_open, c.project_open);
      EXPECT_EQ(file_menu.menu_open, c.file_open);
      EXPECT_TRUE(Chosen(screen.gui).empty());
      // Closing one level never leaves the bar.
      EXPECT_TRUE(bar.active);
      bar.Deactivate();
   }
}

// The next press does act in the menu that opened: R, then R again, chooses
// Reload.
TEST_F(MenuKeyPressActsOnceTest, TheNextPressActsInTheMenuThatOpened) {
   MenuScreen screen(bar);
   const Point still{290, 190};
   for (int key : {KEY_ALT, KEY_DOWN, KEY_R}) {
      screen.Key(key, still);
   }
   ASSERT_TRUE(recent.menu_open);
   Chosen(screen.gui);
   screen.Key(KEY_R, still);
   EXPECT_EQ(Chosen(screen.gui), std::vector<WidgetMsg>{WidgetMsg(reload, TOPIC_MENU_ITEM, MENU_ITEM_CLICKED)});
   EXPECT_FALSE(file_menu.menu_open);
   EXPECT_FALSE(bar.active);
}

// Escape goes back one level per press, and from a bar with no menu open it
// leaves the bar.
TEST_F(MenuKeyPressActsOnceTest, EscapeClosesLevelByLevelThenLeavesTheBar) {
   MenuScreen screen(bar);
   const Point still{290, 190};
   for (int key : {KEY_ALT, KEY_DOWN, KEY_RIGHT}) {
      screen.Key(key, still);
   }
   struct Step {
      bool recent_open;
      bool file_open;
      bool active;
   };
   const std::vector<Step> steps = {{false, true, true}, {false, false, true}, {false, false, false}};
   for (size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE("Escape " + std::to_string(i + 1));
      screen.Key(KEY_ESC, still);
      EXPECT_EQ(recent.menu_open, steps[i].recent_open);
      EXPECT_EQ(file_menu.menu_open, steps[i].file_open);
      EXPECT_EQ(bar.active, steps[i].active);
   }
   EXPECT_TRUE(file.button.up);
}

// A hot key that opens a sub-menu and a press on a plain entry of the same
// menu in one frame, the pointer resting on the entry or moved onto it in
// that frame: the entry pressed is chosen, and every menu closes with the
// bar.
TEST_F(MenuKeyPressActsOnceTest, AClickOnAPlainEntryWinsOverAHotKeyOpeningASubMenuInTheSameFrame) {
   struct Case {
      const char* what;
      bool resting;
   };
   for (const Case& c : {Case{"the pointer resting on Close", true}, Case{"the pointer moved onto Close", false}}) {
      SCOPED_TRACE(c.what);
      MenuScreen screen(bar);
      const Point still{290, 190};
      for (int key : {KEY_ALT, KEY_DOWN}) {
         screen.Key(key, still);
      }
      ASSERT_TRUE(file_menu.menu_open);
      MenuItem* close = file_menu.ItemAt(1);
      ASSERT_EQ(close->label, "&Close");
      ASSERT_EQ(close->sub_menu, nullptr);
      const Point on_close = Center(close);
      if (c.resting) {
         screen.Frame(on_close);
      }
      Chosen(screen.gui);
      screen.KeyWithMouse(KEY_R, on_close, 1);
      EXPECT_EQ(Chosen(screen.gui), std::vector<WidgetMsg>{WidgetMsg(close, TOPIC_MENU_ITEM, MENU_ITEM_CLICKED)});
      EXPECT_FALSE(recent.menu_open);
      EXPECT_FALSE(file_menu.menu_open);
      EXPECT_FALSE(bar.active);
   }
}
