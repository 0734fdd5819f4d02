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

// A bar the user reaches with Tab has the focus but nothing highlighted; it
// answers the keys a user expects of it. Three items, the first disabled:
// File, Edit (Undo) and View (Zoom), with a field beside them to Tab from.

namespace {

class MenuBarTabFocusTest : public HeadlessInputTest {
protected:
   bool allegro_started = (StartHeadlessAllegro(), true);
   MenuItem open_entry{"open", InputGroup(), font, "Open", "", nullptr, Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS};
   MenuItem undo_entry{"undo", InputGroup(), font, "Undo", "", nullptr, Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS};
   MenuItem zoom_entry{"zoom", InputGroup(), font, "Zoom", "", nullptr, Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS};
   Menu file_menu{"file_menu"};
   Menu edit_menu{"edit_menu"};
   Menu view_menu{"view_menu"};
   MenuBarItem file{"file", font, "&File", KeyPress(KEY_F), &file_menu, Rectangle(0, 0, 40, 16),
                    DEFAULT_WIDGET_FLAGS};
   MenuBarItem edit{"edit", font, "&Edit", KeyPress(KEY_E), &edit_menu, Rectangle(0, 0, 40, 16),
                    DEFAULT_WIDGET_FLAGS};
   MenuBarItem view{"view", font, "&View", KeyPress(KEY_V), &view_menu, Rectangle(0, 0, 40, 16),
                    DEFAULT_WIDGET_FLAGS};
   MenuBar bar{"bar", Rectangle(10, 5, 1, 1), DEFAULT_WIDGET_FLAGS};
   ProbeWidget field{"field", Rectangle(10, 170, 80, 20)};
   const Point still{250, 150};

   void SetUp() override {
      HeadlessInputTest::SetUp();
      file_menu << &open_entry;
      edit_menu << &undo_entry;
      view_menu << &zoom_entry;
      bar << &file << &edit << &view;
      file.SetEnabledState(false);
   }

   // Which item is highlighted, and whether its menu is open.
   std::string Highlight() const {
      if (!bar.active || !bar.active_item) {
         return "none";
      }
      return bar.active_item->name + (bar.open ? " open" : "");
   }

   static bool AnyEntryChosen(WidgetHandler& gui) {
      bool chosen = false;
      while (gui.HasMessages()) {
         const WidgetMsg m = gui.TakeNextMessage();
         chosen = chosen || (m.topic == TOPIC_MENU_ITEM && m.msgs == MENU_ITEM_CLICKED);
      }
      return chosen;
   }
};

}  // namespace

// Left and Right start on the first enabled item and step over the disabled
// one with wrap-around; Down, Enter and Space open the highlighted item's
// menu, and the key that opened it chooses nothing in it; Escape leaves the
// bar as it leaves one activated by Alt.
TEST_F(MenuBarTabFocusTest, ATabbedBarAnswersArrowsAndTheOpeningKeys) {
   struct Case {
      std::vector<int> keys;
      const char* highlight;
   };
   const std::vector<Case> cases = {
      {{KEY_RIGHT}, "edit"},
      {{KEY_LEFT}, "edit"},
      {{KEY_RIGHT, KEY_RIGHT}, "view"},
      {{KEY_LEFT, KEY_LEFT}, "view"},
      {{KEY_RIGHT, KEY_RIGHT, KEY_RIGHT}, "edit"},
      {{KEY_DOWN}, "edit open"},
      {{KEY_ENTER}, "edit open"},
      {{KEY_SPACE}, "edit open"},
      {{KEY_RIGHT, KEY_RIGHT, KEY_ENTER}, "view open"},
      {{KEY_RIGHT, KEY_RIGHT, KEY_SPACE}, "view open"},
      {{KEY_RIGHT, KEY_DOWN}, "edit open"},
      {{KEY_RIGHT, KEY_ESC}, "none"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(::testing::PrintToString(c.keys));
      MenuScreen screen(bar);
      screen.gui << field;
      ASSERT_TRUE(screen.gui.GiveWidgetFocus(&field, true));
      screen.Key(KEY_TAB, still);
      ASSERT_EQ(screen.gui.GetFocusWidget(), &bar);
      ASSERT_EQ(Highlight(), "none");
      for (int key : c.keys) {
         screen.Key(key, still);
      }
      EXPECT_EQ(Highlight(), c.highlight);
      EXPECT_FALSE(AnyEntryChosen(screen.gui));
      EXPECT_EQ(screen.gui.GetFocusWidget(), &bar);
      screen.gui.RemoveWidget(&field);
   }
}

// The next press acts in the menu that opened: Enter chooses the entry the
// menu highlights, and the bar is left.
TEST_F(MenuBarTabFocusTest, TheNextEnterChoosesInTheMenuTheTabbedBarOpened) {
   MenuScreen screen(bar);
   screen.gui << field;
   ASSERT_TRUE(screen.gui.GiveWidgetFocus(&field, true));
   screen.Key(KEY_TAB, still);
   screen.Key(KEY_ENTER, still);
   ASSERT_EQ(Highlight(), "edit open");
   ASSERT_FALSE(AnyEntryChosen(screen.gui));
   screen.Key(KEY_DOWN, still);
   screen.Key(KEY_ENTER, still);
   EXPECT_TRUE(AnyEntryChosen(screen.gui));
   EXPECT_EQ(Highlight(), "none");
   screen.gui.RemoveWidget(&field);
}
