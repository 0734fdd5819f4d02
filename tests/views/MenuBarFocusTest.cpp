#include <functional>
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

// Which bar takes the keys, and where the keyboard focus goes when a bar is
// left. A bar with one item, File (Open, Quit), a field beside it that
// takes the focus, and another dialog holding an OK widget.

namespace {

class MenuBarFocusTest : public HeadlessInputTest {
protected:
   bool allegro_started = (StartHeadlessAllegro(), true);
   MenuItem open_entry{"open", InputGroup(), font, "Open", "", nullptr, Rectangle(0, 0, 1, 1),
                       DEFAULT_WIDGET_FLAGS};
   MenuItem quit_entry{"quit", InputGroup(), font, "Quit", "", nullptr, Rectangle(0, 0, 1, 1),
                       DEFAULT_WIDGET_FLAGS};
   Menu file_menu{"file_menu"};
   MenuBarItem file{"file", font, "&File", KeyPress(KEY_F), &file_menu, Rectangle(0, 0, 40, 16),
                    DEFAULT_WIDGET_FLAGS};
   MenuBar bar{"bar", Rectangle(10, 5, 1, 1), DEFAULT_WIDGET_FLAGS};
   ProbeWidget field{"field", Rectangle(10, 170, 80, 20)};
   WidgetHandler other{"other", font, "Other", false, true, nullptr, Rectangle(180, 100, 110, 90),
                       DEFAULT_WIDGET_FLAGS};
   ProbeWidget ok{"ok", Rectangle(10, 30, 40, 20)};
   const Point still{150, 60};

   void SetUp() override {
      HeadlessInputTest::SetUp();
      file_menu << &open_entry << &quit_entry;
      bar << &file;
      ASSERT_TRUE(other.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      other << ok;
   }

   // The bar in the root with the field and the other dialog.
   struct Scene {
      MenuScreen screen;
      MenuBarFocusTest& t;
      explicit Scene(MenuBarFocusTest& test) : screen(test.bar), t(test) {
         screen.gui << t.field << t.other;
         screen.gui.DisplayOn(screen.target, 0, 0);
      }
      ~Scene() {
         screen.gui.RemoveWidget(&t.other);
         screen.gui.RemoveWidget(&t.field);
      }
   };

   bool QuitChosen(WidgetHandler& gui) {
      bool chosen = false;
      while (gui.HasMessages()) {
         chosen = chosen || gui.TakeNextMessage() == WidgetMsg(&quit_entry, TOPIC_MENU_ITEM, MENU_ITEM_CLICKED);
      }
      return chosen;
   }
};

// A step of the user: a key pressed with the mouse resting, or a click.
struct Gesture {
   int key;
   const WidgetBase* click;
};

void Do(MenuScreen& screen, const Gesture& g, Point rest) {
   if (g.click) {
      const Point p = Center(g.click);
      screen.Frame(p);
      screen.Click(p);
   } else {
      screen.Key(g.key, rest);
   }
}

}  // namespace

// The bar takes the focus to be driven and hands it back when it is left,
// by a choice or otherwise, so that typing goes on where it was.
TEST_F(MenuBarFocusTest, LeavingTheBarGivesTheFocusBackToTheWidgetThatHadIt) {
   struct Case {
      const char* what;
      std::vector<Gesture> gestures;
      bool quit_chosen;
   };
   const std::vector<Case> cases = {
      {"Quit chosen by keys", {{KEY_ALT, nullptr}, {KEY_DOWN, nullptr}, {KEY_DOWN, nullptr}, {KEY_ENTER, nullptr}},
       true},
      {"Quit chosen by the mouse", {{0, &file}, {0, &quit_entry}}, true},
      {"Escape twice", {{KEY_ALT, nullptr}, {KEY_DOWN, nullptr}, {KEY_ESC, nullptr}, {KEY_ESC, nullptr}}, false},
      {"Alt twice", {{KEY_ALT, nullptr}, {KEY_ALT, nullptr}}, false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Scene scene(*this);
      MenuScreen& screen = scene.screen;
      ASSERT_TRUE(screen.gui.GiveWidgetFocus(&field, true));
      Do(screen, c.gestures.front(), still);
      EXPECT_EQ(screen.gui.GetFocusWidget(), &bar);
      for (size_t i = 1; i < c.gestures.size(); ++i) {
         Do(screen, c.gestures[i], still);
      }
      EXPECT_EQ(QuitChosen(screen.gui), c.quit_chosen);
      EXPECT_FALSE(bar.active);
      EXPECT_EQ(screen.gui.GetFocusWidget(), &field);
   }
}

// With nothing to give back, or nothing it may give back, the bar keeps the
// focus: tabbed onto by the user, or the widget that had it since hidden or
// removed and destroyed (which the bar must then not touch).
TEST_F(MenuBarFocusTest, FocusStaysOnTheBarWhenTheFormerHolderCannotHaveIt) {
   struct Case {
      const char* what;
      std::function<void(Scene&, std::unique_ptr<ProbeWidget>&)> before;  // before Alt
      std::function<void(Scene&, std::unique_ptr<ProbeWidget>&)> meanwhile;  // while the bar is active
   };
   const std::vector<Case> cases = {
      {"focused by the program before Alt",
       [this](Scene& s, std::unique_ptr<ProbeWidget>&) { s.screen.gui.GiveWidgetFocus(&bar, true); },
       [](Scene&, std::unique_ptr<ProbeWidget>&) {}},
      {"former holder hidden",
       [this](Scene& s, std::unique_ptr<ProbeWidget>&) { s.screen.gui.GiveWidgetFocus(&field, true); },
       [this](Scene&, std::unique_ptr<ProbeWidget>&) { field.SetVisibilityState(false); }},
      {"former holder removed and destroyed",
       [](Scene& s, std::unique_ptr<ProbeWidget>& gone) {
          gone = std::make_unique<ProbeWidget>("gone", Rectangle(100, 170, 40, 20));
          s.screen.gui << *gone;
          s.screen.gui.GiveWidgetFocus(gone.get(), true);
       },
       [](Scene& s, std::unique_ptr<ProbeWidget>& gone) {
          s.screen.gui.RemoveWidget(gone.get());
          gone.reset();
       }},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      field.SetVisibilityState(true);
      Scene scene(*this);
      MenuScreen& screen = scene.screen;
      std::unique_ptr<ProbeWidget> gone;
      c.before(scene, gone);
      screen.Key(KEY_ALT, still);
      ASSERT_TRUE(bar.active);
      c.meanwhile(scene, gone);
      for (int key : {KEY_DOWN, KEY_DOWN, KEY_ENTER}) {
         screen.Key(key, still);
      }
      EXPECT_TRUE(QuitChosen(screen.gui));
      EXPECT_EQ(screen.gui.GetFocusWidget(), &bar);
      if (gone) {
         screen.gui.RemoveWidget(gone.get());
      }
   }
   field.SetVisibilityState(true);
}

// AltGr composes characters in the field being typed into: only Alt
// activates the bar.
TEST_F(MenuBarFocusTest, AltGrLeavesTheBarAloneAndAltActivatesIt) {
   Scene scene(*this);
   MenuScreen& screen = scene.screen;
   screen.gui.GiveWidgetFocus(&field, true);
   screen.Key(KEY_ALTGR, still);
   EXPECT_FALSE(bar.active);
   EXPECT_EQ(screen.gui.GetFocusWidget(), &field);
   screen.Key(KEY_ALT, still);
   EXPECT_TRUE(bar.active);
   EXPECT_EQ(screen.gui.GetFocusWidget(), &bar);
}

// The keys belong to the focused widget: while another dialog has the
// focus, Alt, Down and Enter do nothing to this bar and its open menu,
// which closes once the focus has gone.
TEST_F(MenuBarFocusTest, KeysDoNotReachTheBarWhileAnotherDialogHasTheFocus) {
   Scene scene(*this);
   MenuScreen& screen = scene.screen;
   screen.gui.GiveWidgetFocus(&ok, true);
   screen.Key(KEY_ALT, still);
   EXPECT_FALSE(bar.active);
   EXPECT_EQ(screen.gui.GetFocusWidget(), &ok);

   screen.Frame(Center(&file));
   screen.Click(Center(&file));
   ASSERT_TRUE(file_menu.menu_open);
   ASSERT_EQ(screen.gui.GetFocusWidget(), &bar);
   screen.gui.GiveWidgetFocus(&ok, true);
   screen.Key(KEY_DOWN, Center(&file));
   EXPECT_NE(file_menu.item_highlight, 1);
   // A menu whose bar lost the focus closes: no key would reach it.
   EXPECT_FALSE(file_menu.menu_open);
   EXPECT_FALSE(bar.active);
   screen.Key(KEY_ENTER, Center(&file));
   EXPECT_FALSE(QuitChosen(screen.gui));
   EXPECT_EQ(screen.gui.GetFocusWidget(), &ok);
}

namespace {

// The bar inside a dialog of the root, so that the dialog can stop being
// shown around it.
class MenuBarInADialogTest : public MenuBarFocusTest {
protected:
   WidgetHandler holder{"holder", font, "Holder", false, true, nullptr, Rectangle(10, 10, 200, 150),
                        DEFAULT_WIDGET_FLAGS};
   ProbeWidget rest{"rest", Rectangle(290, 190, 4, 4)};

   struct NestedScene {
      MenuScreen screen;
      WidgetHandler& holder;
      NestedScene(ProbeWidget& member, WidgetHandler& h, MenuBar& bar) : screen(member), holder(h) {
         // Below the holder's title bar.
         bar.SetDrawPos(10, 30);
         holder << bar;
         screen.gui << holder;
         screen.gui.DisplayOn(screen.target, 0, 0);
      }
      ~NestedScene() { screen.gui.RemoveWidget(&holder); }
   };

   void SetUp() override {
      MenuBarFocusTest::SetUp();
      ASSERT_TRUE(holder.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   }

   // A point of the holder's buffer on the screen.
   Point OnScreen(Point p) const { return {p.x - holder.TargetToBufferX(0), p.y - holder.TargetToBufferY(0)}; }
};

struct Unshowing {
   const char* what;
   std::function<void(MenuBar&, WidgetHandler&)> unshow;
   std::function<void(MenuBar&, WidgetHandler&)> show;
};

std::vector<Unshowing> WaysToStopShowing() {
   return {
      {"bar hidden", [](MenuBar& b, WidgetHandler&) { b.SetVisibilityState(false); },
       [](MenuBar& b, WidgetHandler&) { b.SetVisibilityState(true); }},
      {"bar disabled", [](MenuBar& b, WidgetHandler&) { b.SetEnabledState(false); },
       [](MenuBar& b, WidgetHandler&) { b.SetEnabledState(true); }},
      {"dialog hidden", [](MenuBar&, WidgetHandler& d) { d.SetVisibilityState(false); },
       [](MenuBar&, WidgetHandler& d) { d.SetVisibilityState(true); }},
      {"dialog disabled", [](MenuBar&, WidgetHandler& d) { d.SetEnabledState(false); },
       [](MenuBar&, WidgetHandler& d) { d.SetEnabledState(true); }},
      {"dialog minimized", [](MenuBar&, WidgetHandler& d) { d.Minimize(); },
       [](MenuBar&, WidgetHandler& d) { d.Maximize(); }},
   };
}

}  // namespace

// A bar nobody sees takes no keys: Alt does not activate it, Down and Enter
// choose nothing.
TEST_F(MenuBarInADialogTest, UnshownBarTakesNoKeys) {
   for (const Unshowing& way : WaysToStopShowing()) {
      SCOPED_TRACE(way.what);
      NestedScene scene(rest, holder, bar);
      MenuScreen& screen = scene.screen;
      way.unshow(bar, holder);
      for (int key : {KEY_ALT, KEY_DOWN, KEY_DOWN, KEY_ENTER}) {
         screen.Key(key, still);
      }
      EXPECT_FALSE(bar.active);
      EXPECT_FALSE(file_menu.menu_open);
      EXPECT_FALSE(QuitChosen(screen.gui));
      way.show(bar, holder);
   }
}

// A menu open when its bar or dialog stops being shown closes with it and
// leaves the bar inactive: nothing comes back open, and no key reaches it.
TEST_F(MenuBarInADialogTest, OpenMenuClosesWhenTheBarOrItsDialogStopsBeingShown) {
   for (const Unshowing& way : WaysToStopShowing()) {
      SCOPED_TRACE(way.what);
      NestedScene scene(rest, holder, bar);
      MenuScreen& screen = scene.screen;
      const Point on_file = OnScreen(Center(&file));
      screen.Frame(on_file);
      screen.Click(on_file);
      ASSERT_TRUE(file_menu.menu_open);
      way.unshow(bar, holder);
      EXPECT_FALSE(file_menu.menu_open);
      EXPECT_FALSE(bar.active);
      EXPECT_FALSE(bar.HasOpenPopUp());
      screen.Key(KEY_DOWN, on_file);
      way.show(bar, holder);
      screen.Frame(on_file);
      EXPECT_FALSE(file_menu.menu_open);
      EXPECT_FALSE(bar.active);
      screen.Key(KEY_ENTER, on_file);
      EXPECT_FALSE(QuitChosen(screen.gui));
   }
}
