#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/setup/GfxModeHandler.h"
#include "core/input/InputGroup.h"
#include "support/HeadlessAllegro.h"
#include "support/MenuScreen.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "views/DropDownList.h"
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
   // Six rows, three shown below the box: rows from y 41, 16 high.
   DropDownList list{"list", font, 3, Rectangle(150, 20, 120, 20), DDL_OPEN_BELOW, DEFAULT_WIDGET_FLAGS};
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
      for (const char* text : {"a", "b", "c", "d", "e", "f"}) {
         list.AddItem(text);
      }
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

namespace {

// Where the program changes the mode in its frame: in its loop before the
// frame reads the pointer (as change_res between frames does), or in its key
// handling after the read and before the widgets' pass, so that the frame
// hands the widgets the old place and only the next frame the new one.
enum ChangeTiming { BEFORE_THE_READ, AFTER_THE_READ };

// A widget that follows the pointer, with a row chosen by the keys.
struct Follower {
   const char* what;
   WidgetBase* member;
   // Opens it and highlights a row by the keys, the pointer resting at still.
   std::function<void(MenuScreen&)> highlight_by_keys;
   // Where the change puts the pointer: on another row or item.
   Point jumped_to;
   // The row or item highlighted now, as a name.
   std::function<std::string()> highlighted;
   std::string keys_chose;
   // After Enter: what it chose.
   std::function<std::string(MenuScreen&)> chosen;
   // A move of the user's onto another row, and what it highlights.
   Point moved_to;
   std::string move_highlights;
   std::function<void()> close;
};

std::string Label(const MenuItem* item) { return item ? item->name : "none"; }

std::string Choice(MenuScreen& screen) {
   const std::vector<WidgetMsg> choices = TakeMenuChoices(screen.gui);
   return choices.size() == 1 ? choices[0].from->name : "none";
}

}  // namespace

// Whichever widget follows the pointer, and wherever in the frame the mode
// changes, the jump that the change makes is no move of the user's: Enter
// takes what the keys chose, and only a later move of the user's own moves
// the highlight.
TEST_F(MenuModeChangeTest, NoWidgetTakesTheJumpOfAModeChangeForAMove) {
   const std::vector<Follower> followers = {
      {"a menu", &menu,
       [this](MenuScreen& screen) {
          menu.OpenMenu();
          screen.Frame(still);
          screen.Key(KEY_DOWN, still);
       },
       Center(entries[2].get()), [this] { return Label(menu.item_hover); }, "Two", Choice,
       {Center(entries[0].get()).x + 1, Center(entries[0].get()).y}, "One", [this] { menu.CloseMenu(); }},
      {"a menu bar's menu", &bar,
       [this](MenuScreen& screen) {
          screen.Key(KEY_ALT, still);
          screen.Key(KEY_DOWN, still);
          screen.Key(KEY_DOWN, still);
       },
       Center(&edit), [this] { return bar.active_item ? bar.active_item->name + " " + Label(bar.active_item->menu->item_hover) : "none"; },
       "file Close", Choice, {Center(&view).x + 1, Center(&view).y}, "view Zoom", [this] { bar.Deactivate(); }},
      {"a drop-down list", &list,
       [this](MenuScreen& screen) {
          screen.gui.GiveWidgetFocus(&list, true);
          screen.Key(KEY_ENTER, still);
          for (int i = 0; i < 3; ++i) {
             screen.Key(KEY_DOWN, still);
          }
       },
       {200, 41 + 8}, [this] { return std::to_string(list.hover); }, "3",
       [this](MenuScreen&) { return list.open ? std::string("open") : std::to_string(list.SelectedIndex()); },
       {200, 41 + 16 + 8}, "2",
       [this] {
          list.DropHeldInput();
          list.SetSelectedIndex(0);
       }},
   };
   for (const Follower& f : followers) {
      for (ChangeTiming timing : {BEFORE_THE_READ, AFTER_THE_READ}) {
         for (bool enter : {true, false}) {
            SCOPED_TRACE(std::string(f.what) + (timing == BEFORE_THE_READ ? ", before" : ", after") +
                         " the read, then " + (enter ? "Enter" : "a move"));
            MenuScreen screen(*f.member);
            screen.Frame(still);
            f.highlight_by_keys(screen);
            ASSERT_EQ(f.highlighted(), f.keys_chose);
            if (timing == BEFORE_THE_READ) {
               NoteGfxModeChange();
               screen.Frame(f.jumped_to);
            } else {
               synthetic::MouseFrame(still.x, still.y, 0);
               NoteGfxModeChange();
               screen.gui.CheckInputs(still.x, still.y);
               screen.Frame(f.jumped_to);
            }
            screen.Frame(f.jumped_to);
            EXPECT_EQ(f.highlighted(), f.keys_chose);
            if (enter) {
               screen.Key(KEY_ENTER, f.jumped_to);
               const std::string keys_choice = f.keys_chose.substr(f.keys_chose.find(' ') + 1);
               EXPECT_EQ(f.chosen(screen), keys_choice);
            } else {
               screen.Frame(f.moved_to);
               EXPECT_EQ(f.highlighted(), f.move_highlights);
            }
            f.close();
         }
      }
   }
}

// After a mode change the bar keeps its item until the user moves the
// pointer, and then follows it onto each item it moves to.
TEST_F(MenuModeChangeTest, BarFollowsEveryMoveOfTheUsersAfterAModeChange) {
   MenuScreen screen(bar);
   screen.Frame(still);
   screen.Key(KEY_ALT, still);
   ASSERT_EQ(bar.active_item, &file);
   ModeChange(screen, Center(&view));
   ASSERT_EQ(bar.active_item, &file);
   for (MenuBarItem* item : {&edit, &view, &file}) {
      screen.Frame(Center(item));
      EXPECT_EQ(bar.active_item, item) << item->name;
   }
   bar.Deactivate();
}
