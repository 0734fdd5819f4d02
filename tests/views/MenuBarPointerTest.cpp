#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/input/InputGroup.h"
#include "core/input/InputState.h"
#include "support/HeadlessAllegro.h"
#include "support/MenuScreen.h"
#include "support/WidgetFixtures.h"
#include "views/Menu.h"
#include "views/MenuBar.h"
#include "views/MenuBarItem.h"
#include "views/MenuItem.h"
#include "widgets/WidgetHandler.h"

// What the pointer, disabled and hidden parts and the program's moves do to
// a bar at (10, 5) with File (40 wide, hot key F), Edit (60, E) and View
// (50, V), each menu two plain entries, in a root container frame by frame.

namespace {

class MenuBarPointerTest : public HeadlessInputTest {
protected:
   bool allegro_started = (StartHeadlessAllegro(), true);
   std::vector<std::unique_ptr<MenuItem>> entries;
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
   MenuItem* close_entry = nullptr;
   MenuItem* quit_entry = nullptr;

   void SetUp() override {
      HeadlessInputTest::SetUp();
      Entry(file_menu, "Open");
      close_entry = Entry(file_menu, "Close");
      quit_entry = Entry(file_menu, "Quit");
      Entry(edit_menu, "Cut");
      Entry(edit_menu, "Copy");
      Entry(view_menu, "Zoom");
      Entry(view_menu, "Grid");
      bar << &file << &edit << &view;
   }

   MenuItem* Entry(Menu& menu, const char* label) {
      entries.push_back(std::make_unique<MenuItem>(label, InputGroup(), font, label, "", nullptr,
                                                   Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS));
      menu << entries.back().get();
      return entries.back().get();
   }

   static std::vector<WidgetMsg> Chosen(WidgetHandler& gui) { return TakeMenuChoices(gui); }
};

}  // namespace

// Keys move the highlight; a pointer that rests on an item takes nothing
// back from them, and Alt starts on the first item wherever it rests.
TEST_F(MenuBarPointerTest, RestingPointerLeavesTheHighlightToTheKeys) {
   struct Case {
      const char* what;
      const MenuBarItem* rest_on;
      bool click_first;  // else Alt first
      std::vector<int> keys;
      std::vector<int> active;  // the active index after the first gesture and after each key
      bool open;
   };
   const std::vector<Case> cases = {
      {"File clicked, then Right, Right, Left", &file, true, {KEY_RIGHT, KEY_RIGHT, KEY_LEFT}, {0, 1, 2, 1}, true},
      {"resting on Edit: Alt, Right, Right", &edit, false, {KEY_RIGHT, KEY_RIGHT}, {0, 1, 2}, false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      MenuScreen screen(bar);
      const Point rest = Center(c.rest_on);
      screen.Frame(rest);
      if (c.click_first) {
         screen.Click(rest);
      } else {
         screen.Key(KEY_ALT, rest);
      }
      std::vector<int> seen = {bar.active ? bar.active_index : -1};
      for (int key : c.keys) {
         screen.Key(key, rest);
         seen.push_back(bar.active ? bar.active_index : -1);
      }
      EXPECT_EQ(seen, c.active);
      EXPECT_EQ(bar.open, c.open);
      bar.Deactivate();
   }
}

// A pointer that moves onto another item still moves the open menu there.
TEST_F(MenuBarPointerTest, MovingPointerStillMovesTheOpenMenu) {
   MenuScreen screen(bar);
   screen.Frame(Center(&file));
   screen.Click(Center(&file));
   screen.Frame(Center(&view));
   EXPECT_EQ(bar.active_item, &view);
   EXPECT_TRUE(view_menu.menu_open);
}

// With File open, by a click or by the keys, the pointer moves onto Edit in
// the same frame as Down is pressed: Edit's menu opens with its first entry
// highlighted and keeps it so, for Down was meant for File's menu, not for
// the one that opened; the next Down moves on from it.
TEST_F(MenuBarPointerTest, AMenuOpenedByAMoveKeepsItsFirstEntryThroughADownOfTheSameFrame) {
   struct Case {
      const char* what;
      bool by_click;
   };
   for (const Case& c : {Case{"File opened by a click", true}, Case{"File opened by Alt and Down", false}}) {
      SCOPED_TRACE(c.what);
      MenuScreen screen(bar);
      const Point on_file = Center(&file);
      screen.Frame(on_file);
      if (c.by_click) {
         screen.Click(on_file);
      } else {
         screen.Key(KEY_ALT, on_file);
         screen.Key(KEY_DOWN, on_file);
      }
      ASSERT_TRUE(file_menu.menu_open);
      ASSERT_TRUE(bar.flags & HASFOCUS);
      screen.KeyWithMouse(KEY_DOWN, Center(&edit));
      ASSERT_EQ(bar.active_item, &edit);
      ASSERT_TRUE(edit_menu.menu_open);
      EXPECT_EQ(edit_menu.item_highlight, 0);
      EXPECT_EQ(screen.Shown(edit_menu), (std::vector<bool>{true, false}));
      screen.Frame(Center(&edit));
      EXPECT_EQ(edit_menu.item_highlight, 0);
      EXPECT_EQ(screen.Shown(edit_menu), (std::vector<bool>{true, false}));
      screen.Key(KEY_DOWN, Center(&edit));
      EXPECT_EQ(edit_menu.item_highlight, 1);
      EXPECT_EQ(screen.Shown(edit_menu), (std::vector<bool>{false, true}));
      bar.Deactivate();
   }
}

// A disabled bar item is stepped over by the keys and never opens, by a
// click, its hot key, Down or the pointer.
TEST_F(MenuBarPointerTest, DisabledItemIsSkippedAndNeverOpens) {
   struct Gesture {
      int key;
      const MenuBarItem* click;
      const MenuBarItem* move_to;
   };
   struct Case {
      const char* what;
      std::vector<Gesture> gestures;
      const MenuBarItem* active;  // null: the bar is inactive
      bool open;
   };
   const std::vector<Case> cases = {
      {"click on Edit", {{0, &edit, nullptr}}, nullptr, false},
      {"Alt, Right", {{KEY_ALT, nullptr, nullptr}, {KEY_RIGHT, nullptr, nullptr}}, &view, false},
      {"Alt, Left, Left", {{KEY_ALT, nullptr, nullptr}, {KEY_LEFT, nullptr, nullptr}, {KEY_LEFT, nullptr, nullptr}},
       &file, false},
      {"Alt, E", {{KEY_ALT, nullptr, nullptr}, {KEY_E, nullptr, nullptr}}, &file, false},
      {"File open, Right", {{0, &file, nullptr}, {KEY_RIGHT, nullptr, nullptr}}, &view, true},
      {"File open, pointer onto Edit", {{0, &file, nullptr}, {0, nullptr, &edit}}, &file, true},
   };
   edit.SetEnabledState(false);
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      MenuScreen screen(bar);
      Point mouse{290, 190};
      screen.Frame(mouse);
      for (const Gesture& g : c.gestures) {
         if (g.click) {
            mouse = Center(g.click);
            screen.Frame(mouse);
            screen.Click(mouse);
         } else if (g.move_to) {
            mouse = Center(g.move_to);
            screen.Frame(mouse);
         } else {
            screen.Key(g.key, mouse);
         }
      }
      EXPECT_FALSE(edit_menu.menu_open);
      EXPECT_TRUE(edit.button.up);
      EXPECT_EQ(bar.active ? bar.active_item : nullptr, c.active);
      EXPECT_EQ(bar.open, c.open);
      bar.Deactivate();
   }
   // Nor does the program open it.
   bar.ActivateItem(&edit, true);
   EXPECT_FALSE(edit_menu.menu_open);
   EXPECT_FALSE(bar.active);
}

// With Edit and View disabled, File is the only item the keys can reach:
// Left and Right keep it highlighted, however many items they pass over.
TEST_F(MenuBarPointerTest, OnlyUsableItemStaysHighlightedAtLeftAndRight) {
   edit.SetEnabledState(false);
   view.SetEnabledState(false);
   for (int key : {KEY_RIGHT, KEY_LEFT}) {
      SCOPED_TRACE(KeyName(key));
      MenuScreen screen(bar);
      const Point still{290, 190};
      screen.Frame(still);
      screen.Key(KEY_ALT, still);
      ASSERT_EQ(bar.active_item, &file);
      screen.Key(key, still);
      EXPECT_TRUE(bar.active);
      EXPECT_EQ(bar.active_item, &file);
      EXPECT_FALSE(file.button.up);
      EXPECT_FALSE(bar.open);
      bar.Deactivate();
   }
   edit.SetEnabledState(true);
   view.SetEnabledState(true);
}

// A hidden entry shows a blank row: the keys pass over it, and neither Enter
// nor a click there choose it. A hidden bar item is not there to click.
TEST_F(MenuBarPointerTest, HiddenPartsAreNeitherChosenNorOpened) {
   MenuScreen screen(bar);
   close_entry->SetVisibilityState(false);
   screen.Frame(Center(&file));
   screen.Click(Center(&file));
   ASSERT_TRUE(file_menu.menu_open);
   const Point on_close = Center(close_entry);
   screen.Frame(on_close);
   screen.Click(on_close);
   EXPECT_TRUE(Chosen(screen.gui).empty());
   // Moved away, the pointer drops the highlight; Down, Down pass over
   // Close to Quit, and Up comes back over it to Open.
   screen.Frame({290, 190});
   screen.Key(KEY_DOWN, {290, 190});
   screen.Key(KEY_DOWN, {290, 190});
   EXPECT_EQ(file_menu.item_highlight, 2);
   screen.Key(KEY_UP, {290, 190});
   EXPECT_EQ(file_menu.item_highlight, 0);
   // Highlighted by the program, it is still not chosen by Enter.
   file_menu.SetHoverItem(close_entry);
   ASSERT_EQ(file_menu.item_highlight, 1);
   screen.Key(KEY_ENTER, {290, 190});
   EXPECT_TRUE(Chosen(screen.gui).empty());
   EXPECT_TRUE(file_menu.menu_open);
   bar.Deactivate();

   view.SetVisibilityState(false);
   screen.Frame(Center(&view));
   screen.Click(Center(&view));
   EXPECT_FALSE(view_menu.menu_open);
   EXPECT_FALSE(bar.active);
   view.SetVisibilityState(true);
   close_entry->SetVisibilityState(true);
}

// Only what is drawn is over the bar: not the menu of a hidden bar, even one
// the program opened, nor a closed menu.
TEST_F(MenuBarPointerTest, NothingUndrawnIsUnderThePointer) {
   MenuScreen screen(bar);
   const Point on_quit = Center(quit_entry);
   EXPECT_FALSE(file_menu.IsMouseOver(on_quit.x, on_quit.y));
   bar.SetVisibilityState(false);
   bar.ActivateItem(&file, true);
   EXPECT_FALSE(bar.IsMouseOver(on_quit.x, on_quit.y));
   EXPECT_FALSE(bar.IsMouseOver(Center(&file).x, Center(&file).y));
   EXPECT_FALSE(bar.HasOpenPopUp());
   EXPECT_TRUE(bar.CheckInputs(on_quit.x, on_quit.y).msgs == DIALOG_OKAY);
   bar.SetVisibilityState(true);
   bar.Deactivate();
}

// Nothing of an open menu stays on the screen once the program moved, hid
// or disabled its bar or bar item.
TEST_F(MenuBarPointerTest, OpenMenuLeavesNothingBehindWhenItsBarMovesOrGoes) {
   struct Case {
      const char* what;
      std::function<void(MenuBar&, MenuBarItem&)> change;
   };
   const std::vector<Case> cases = {
      {"bar moved", [](MenuBar& b, MenuBarItem&) { b.SetDrawPos(150, 120); }},
      {"bar's area set", [](MenuBar& b, MenuBarItem&) { b.SetArea(150, 120, 1, 1); }},
      {"bar item moved", [](MenuBar&, MenuBarItem& i) { i.SetDrawPos(200, 120); }},
      {"bar hidden", [](MenuBar& b, MenuBarItem&) { b.SetVisibilityState(false); }},
      {"bar hidden and disabled", [](MenuBar& b, MenuBarItem&) { b.HideWidget(); }},
      {"bar disabled", [](MenuBar& b, MenuBarItem&) { b.SetEnabledState(false); }},
      {"bar item hidden", [](MenuBar&, MenuBarItem& i) { i.SetVisibilityState(false); }},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      MenuScreen screen(bar);
      const int bg = getpixel(screen.gui.background.bmp, 299, 199);
      screen.Frame(Center(&file));
      screen.Click(Center(&file));
      screen.Frame({290, 190});
      ASSERT_TRUE(file_menu.menu_open);
      const Rectangle shown = file_menu.area;
      ASSERT_LT(screen.CountColor(shown, bg), shown.w * shown.h);
      c.change(bar, file);
      screen.Frame({290, 190});
      EXPECT_EQ(screen.CountColor(shown, bg), shown.w * shown.h);
      if (file_menu.menu_open) {
         EXPECT_TRUE(bar.HasOpenPopUp());
         EXPECT_EQ(getpixel(screen.gui.buffer.bmp, file_menu.area.x, file_menu.area.y), (*file_menu.wcols)[4].color);
      } else {
         EXPECT_FALSE(bar.HasOpenPopUp());
         EXPECT_FALSE(bar.active);
      }
      bar.Deactivate();
      bar.ShowWidget();
      file.SetVisibilityState(true);
      bar.SetDrawPos(10, 5);
   }
}
