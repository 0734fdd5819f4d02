#include "views/PopUpScreen.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/MenuScreen.h"
#include "support/ProbeWidget.h"
#include "support/WidgetFixtures.h"
#include "views/DropDownList.h"
#include "views/Menu.h"
#include "views/MenuBar.h"
#include "views/MenuBarItem.h"
#include "views/MenuItem.h"
#include "widgets/WidgetHandler.h"

namespace {

typedef std::unique_ptr<BITMAP, decltype(&destroy_bitmap)> Canvas;

class PopUpScreenTest : public HeadlessInputTest {};

}  // namespace

// The screen is the root's drawing target (or, drawing into none, its area),
// seen from the buffer the owner draws into: through every dialog's place
// and camera on the way down, whatever the dialogs' own buffers are.
TEST_F(PopUpScreenTest, TheScreenIsTheRootsTargetSeenFromTheOwnersBuffer) {
   Canvas target(create_bitmap_ex(32, 300, 200), &destroy_bitmap);
   struct Case {
      const char* what;
      bool target;
      Rectangle root;
      int holder;  // -1 none, 0 the root, 1 a dialog in it, 2 a dialog in that
      int view_y;  // of the holder's camera
      bool known;
      Rectangle screen;
   };
   const std::vector<Case> cases = {
      {"in no container", true, Rectangle(0, 0, 300, 200), -1, 0, false, Rectangle(0, 0, 0, 0)},
      {"in the root", true, Rectangle(0, 0, 300, 200), 0, 0, true, Rectangle(0, 0, 300, 200)},
      {"in a root placed off the target's corner", true, Rectangle(20, 10, 200, 150), 0, 0, true,
       Rectangle(-20, -10, 300, 200)},
      {"in a dialog with a small buffer", true, Rectangle(0, 0, 300, 200), 1, 0, true,
       Rectangle(-50, -40, 300, 200)},
      {"in a dialog scrolled down", true, Rectangle(0, 0, 300, 200), 1, 100, true, Rectangle(-50, 60, 300, 200)},
      {"in a dialog in a dialog", true, Rectangle(0, 0, 300, 200), 2, 0, true, Rectangle(-60, -60, 300, 200)},
      {"in a root that draws into no target", false, Rectangle(0, 0, 640, 480), 0, 0, true,
       Rectangle(0, 0, 640, 480)},
      {"in a root with neither a target nor an area", false, Rectangle(0, 0, 0, 0), 0, 0, false,
       Rectangle(0, 0, 0, 0)},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      WidgetHandler root("root", c.target ? target.get() : nullptr, c.root, DEFAULT_WIDGET_FLAGS);
      // The outer dialog at (50, 40) with a buffer only as large as its
      // area, the inner one at (10, 20) of it.
      WidgetHandler outer("outer", nullptr, Rectangle(50, 40, 100, 60), DEFAULT_WIDGET_FLAGS);
      WidgetHandler inner("inner", nullptr, Rectangle(10, 20, 50, 30), DEFAULT_WIDGET_FLAGS);
      ProbeWidget owner("owner", Rectangle(5, 5, 10, 10));
      outer.parent = &root;
      inner.parent = &outer;
      WidgetHandler* const holders[] = {&root, &outer, &inner};
      if (c.holder >= 0) {
         WidgetHandler* holder = holders[c.holder];
         owner.parent = holder;
         if (c.view_y) {
            ASSERT_TRUE(holder->SetBufferDimensions(100, 300));
            ASSERT_TRUE(holder->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
            holder->cam.SetViewPos(0, c.view_y);
         }
      }
      const PopUpScreen screen(&owner);
      EXPECT_EQ(screen.Known(), c.known);
      if (!c.known) {
         // Nothing tells where the pop-up is seen: it is taken to be seen
         // wherever it lies.
         EXPECT_TRUE(screen.Shows(-1000, 5000));
         EXPECT_EQ(screen.ShownPart(Rectangle(-5, -5, 20, 20)).h, 20);
         continue;
      }
      const Rectangle& s = screen.Area();
      EXPECT_EQ(s.x, c.screen.x);
      EXPECT_EQ(s.y, c.screen.y);
      EXPECT_EQ(s.w, c.screen.w);
      EXPECT_EQ(s.h, c.screen.h);
      EXPECT_TRUE(screen.Shows(c.screen.x, c.screen.bry));
      EXPECT_FALSE(screen.Shows(c.screen.x, c.screen.bry + 1));
      EXPECT_FALSE(screen.Shows(c.screen.x - 1, c.screen.y));
      // A rectangle from 10 pixels above the screen to 5 into it, and one
      // right below it.
      const Rectangle part = screen.ShownPart(Rectangle(c.screen.x + 3, c.screen.y - 10, 40, 15));
      EXPECT_EQ(part.y, c.screen.y);
      EXPECT_EQ(part.h, 5);
      EXPECT_EQ(part.w, 40);
      EXPECT_EQ(screen.ShownPart(Rectangle(c.screen.x, c.screen.bry + 1, 40, 15)).h, 0);
   }
}

namespace {

// A bar menu and a drop-down list, each taller than the 300 x 200 screen
// they are opened on: the menu, pushed back inside the screen, reaches past
// its bottom edge, and the list of twenty rows under a box at y 100 opens
// above it (more of it shows there), past the screen's top edge.
struct TallPopUps {
   std::vector<std::unique_ptr<MenuItem>> entries;
   Menu menu{"tall_menu"};
   MenuBarItem item{"item", font, "&File", InputGroup(), &menu, Rectangle(0, 0, 40, 16), DEFAULT_WIDGET_FLAGS};
   MenuBar bar{"bar", Rectangle(10, 5, 1, 1), DEFAULT_WIDGET_FLAGS};
   DropDownList list{"list", font, 20, Rectangle(20, 100, 120, 20), DDL_OPEN_BELOW, DEFAULT_WIDGET_FLAGS};

   TallPopUps() {
      while (menu.area.h < 260) {
         const std::string name = "entry" + std::to_string(entries.size());
         entries.emplace_back(
            new MenuItem(name, InputGroup(), font, name, "", nullptr, Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS));
         menu << entries.back().get();
      }
      bar << &item;
      for (int i = 0; i < 20; ++i) {
         list << "row" + std::to_string(i);
      }
   }
};

std::vector<WidgetMsg> TakeAll(WidgetHandler& gui) {
   std::vector<WidgetMsg> out;
   while (gui.HasMessages()) {
      out.push_back(gui.TakeNextMessage());
   }
   return out;
}

}  // namespace

// Menus and lists take the pointer by the same rule: where they are seen,
// on the screen. A press on a part of one that lies past the screen's edge
// is a press outside it, which closes it and chooses nothing; a press on a
// part on the screen chooses there.
TEST_F(PopUpScreenTest, MenusAndListsTakeThePointerOnlyOnTheScreen) {
   const Rectangle whole(0, 0, 300, 200);
   for (bool menu : {true, false}) {
      SCOPED_TRACE(menu ? "a bar menu" : "a drop-down list");
      TallPopUps p;
      WidgetBase& owner = menu ? static_cast<WidgetBase&>(p.bar) : p.list;
      MenuScreen screen(owner);
      const Point opener = menu ? Center(&p.item) : Center(&p.list.list_btn);
      const Point rest{299, 150};
      screen.Frame(rest);
      screen.Click(opener);
      ASSERT_TRUE(owner.HasOpenPopUp());
      // The last entry or the first row, past the edge; an entry in the
      // middle or the last row, next to the box, on the screen.
      MenuItem* const middle = p.entries[p.entries.size() / 2].get();
      const Point past = menu ? Center(p.entries.back().get()) : Point{60, p.list.list_area.y + 9};
      const Point seen = menu ? Center(middle) : Point{60, p.list.list_area.y + 1 + 19 * 16 + 8};
      const WidgetMsg chosen = menu ? WidgetMsg(middle, TOPIC_MENU_ITEM, MENU_ITEM_CLICKED)
                                    : WidgetMsg(&p.list, TOPIC_DDL, DDL_SELECTION_CHANGED);
      ASSERT_TRUE(owner.DrawnArea().Contains(past.x, past.y));
      ASSERT_FALSE(whole.Contains(past.x, past.y));
      ASSERT_TRUE(whole.Contains(seen.x, seen.y));
      EXPECT_FALSE(owner.IsMouseOver(past.x, past.y));
      EXPECT_TRUE(owner.IsMouseOver(seen.x, seen.y));

      TakeAll(screen.gui);
      screen.Frame(past);
      screen.Click(past);
      EXPECT_FALSE(owner.HasOpenPopUp());
      const std::vector<WidgetMsg> after_past = TakeAll(screen.gui);
      const WidgetMsg any_entry_of_the_list(&p.list, TOPIC_DDL, DDL_SELECTION_CHANGED);
      for (const WidgetMsg& m : after_past) {
         EXPECT_NE(m.topic, TOPIC_MENU_ITEM);
         EXPECT_FALSE(m == any_entry_of_the_list);
      }
      EXPECT_EQ(p.list.SelectedIndex(), 0u);

      screen.Frame(rest);
      screen.Click(opener);
      ASSERT_TRUE(owner.HasOpenPopUp());
      screen.Frame(seen);
      screen.Click(seen);
      EXPECT_FALSE(owner.HasOpenPopUp());
      const std::vector<WidgetMsg> after_seen = TakeAll(screen.gui);
      EXPECT_EQ(std::count(after_seen.begin(), after_seen.end(), chosen), 1);
      if (!menu) {
         EXPECT_EQ(p.list.SelectedIndex(), 19u);
      }
   }
}
