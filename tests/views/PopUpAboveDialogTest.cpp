#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/DirtyRectangles.h"
#include "support/HeadlessAllegro.h"
#include "support/MenuScreen.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "views/DropDownList.h"
#include "views/Menu.h"
#include "views/MenuBar.h"
#include "views/MenuBarItem.h"
#include "views/MenuItem.h"
#include "widgets/Button.h"
#include "widgets/WidgetHandler.h"

// A menu bar or a drop-down list of the main container, and a dialog (a
// titled container, which starts at a higher display priority) lying where
// the menu or the list opens. Whatever is open is drawn on top, and the
// mouse goes to what is drawn at the pointer.

namespace {

typedef std::unique_ptr<BITMAP, decltype(&destroy_bitmap)> Canvas;

class PopUpAboveDialogTest : public HeadlessInputTest {
protected:
   bool allegro_started = (StartHeadlessAllegro(), true);
   MenuItem open_entry{"open", InputGroup(), font, "Open...", "", nullptr, Rectangle(0, 0, 1, 1),
                       DEFAULT_WIDGET_FLAGS};
   MenuItem quit_entry{"quit", InputGroup(), font, "Quit", "", nullptr, Rectangle(0, 0, 1, 1),
                       DEFAULT_WIDGET_FLAGS};
   Menu file_menu{"file_menu"};
   MenuBarItem file{"file", font, "&File", InputGroup(), &file_menu, Rectangle(0, 0, 40, 16),
                    DEFAULT_WIDGET_FLAGS};
   MenuBar bar{"bar", Rectangle(10, 5, 1, 1), DEFAULT_WIDGET_FLAGS};
   // Rows of 16 from y 81 when open: (21, 80, 118, 50); the arrow at (130, 70).
   DropDownList colours{"colours", font, 3, Rectangle(20, 60, 120, 20), DDL_OPEN_BELOW, DEFAULT_WIDGET_FLAGS};
   WidgetHandler dialog{"dialog", font, "Dialog", false, true, nullptr, Rectangle(40, 30, 200, 150),
                        DEFAULT_WIDGET_FLAGS};
   Button ok{"ok", RECTANGLE_BTN, SPRING_BTN, font, "OK", InputGroup(), Rectangle(0, 0, 60, 20),
             DEFAULT_WIDGET_FLAGS};

   void SetUp() override {
      HeadlessInputTest::SetUp();
      file_menu << &open_entry << &quit_entry;
      bar << &file;
      colours << "red" << "green" << "blue";
      ASSERT_TRUE(dialog.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      const Rectangle below_title = dialog.TitleBarArea();
      ok.SetDrawPos(below_title.x + 10, below_title.bry + 10);
      dialog << ok;
      ASSERT_GT(dialog.display_priority, bar.display_priority);
   }

   // The screen with the dialog added after the member; the dialog leaves
   // it before it goes.
   struct Scene {
      MenuScreen screen;
      WidgetHandler& dialog;
      Scene(WidgetBase& member, WidgetHandler& d) : screen(member), dialog(d) {
         screen.gui << dialog;
         screen.gui.DisplayOn(screen.target, 0, 0);
      }
      ~Scene() { screen.gui.RemoveWidget(&dialog); }
   };

   // What the member alone draws inside r, over the container's background:
   // the picture it would leave with no dialog above it.
   static std::vector<int> DrawnAlone(WidgetBase& member, MenuScreen& screen, const Rectangle& r) {
      Canvas alone(create_bitmap_ex(32, screen.gui.buffer.bmp->w, screen.gui.buffer.bmp->h), &destroy_bitmap);
      blit(screen.gui.background.bmp, alone.get(), 0, 0, 0, 0, alone->w, alone->h);
      member.DisplayOn(alone.get(), 0, 0);
      std::vector<int> pixels;
      for (int y = r.y; y <= r.bry; ++y) {
         for (int x = r.x; x <= r.brx; ++x) {
            pixels.push_back(getpixel(alone.get(), x, y));
         }
      }
      return pixels;
   }

   // Every message the root queued since the last call.
   static std::vector<WidgetMsg> Taken(WidgetHandler& gui) {
      std::vector<WidgetMsg> out;
      while (gui.HasMessages()) {
         out.push_back(gui.TakeNextMessage());
      }
      return out;
   }

   // The picture as a full repaint of the container makes it.
   static std::vector<int> Repainted(MenuScreen& screen) {
      screen.gui.SetRedrawAllFlag();
      screen.gui.DisplayOn(screen.target, 0, 0);
      return screen.Pixels(Rectangle(0, 0, 300, 200));
   }

   static Point RowCenter(int row) { return {60, 81 + 16 * row + 8}; }

   // One kind of pop-up: the dialog lies where it opens, and one of its
   // choices lies over the dialog.
   struct PopUp {
      const char* what;
      WidgetBase& owner;
      Point dialog_corner;
      Point opener;  // clicked to open it
      std::function<bool()> is_open;
      std::function<Rectangle()> shown;  // where it is drawn while open
      Point choice;
      WidgetMsg chosen;    // what picking the choice sends
      unsigned int topic;  // the topic of its choices
   };

   std::vector<PopUp> PopUps() {
      return {
         {"menu", bar, {40, 30}, Center(&file), [this] { return file_menu.menu_open; },
          [this] { return file_menu.area; }, Center(&quit_entry),
          WidgetMsg(&quit_entry, TOPIC_MENU_ITEM, MENU_ITEM_CLICKED), TOPIC_MENU_ITEM},
         {"list", colours, {40, 85}, {130, 70}, [this] { return colours.open; },
          [this] { return colours.list_area; }, RowCenter(2),
          WidgetMsg(&colours, TOPIC_DDL, DDL_SELECTION_CHANGED), TOPIC_DDL},
      };
   }

   // The scene with the dialog where the pop-up opens, and the pop-up opened
   // by a click.
   std::unique_ptr<Scene> Opened(const PopUp& popup) {
      dialog.SetDrawPos(popup.dialog_corner.x, popup.dialog_corner.y);
      std::unique_ptr<Scene> scene(new Scene(popup.owner, dialog));
      scene->screen.Click(popup.opener);
      return scene;
   }
};

}  // namespace

TEST_F(PopUpAboveDialogTest, OpenPopUpIsDrawnWholeAboveTheDialog) {
   for (const PopUp& popup : PopUps()) {
      SCOPED_TRACE(popup.what);
      const std::unique_ptr<Scene> scene = Opened(popup);
      ASSERT_TRUE(popup.is_open());
      MenuScreen& screen = scene->screen;
      const Rectangle shown = popup.shown();
      ASSERT_TRUE(RectanglesOverlap(shown, dialog.Area()));
      EXPECT_EQ(screen.Pixels(shown), DrawnAlone(popup.owner, screen, shown));
   }
}

TEST_F(PopUpAboveDialogTest, ClickOnAShownChoiceOverTheDialogPicksIt) {
   for (const PopUp& popup : PopUps()) {
      SCOPED_TRACE(popup.what);
      const std::unique_ptr<Scene> scene = Opened(popup);
      ASSERT_TRUE(popup.is_open());
      MenuScreen& screen = scene->screen;
      const Point choice = popup.choice;
      ASSERT_TRUE(dialog.Area().Contains(choice.x, choice.y));
      const Rectangle pointer(choice.x, choice.y, 1, 1);
      ASSERT_EQ(screen.Pixels(pointer), DrawnAlone(popup.owner, screen, pointer));
      Taken(screen.gui);
      screen.Click(choice);
      EXPECT_EQ(Taken(screen.gui), std::vector<WidgetMsg>{popup.chosen});
      EXPECT_FALSE(popup.is_open());
   }
   EXPECT_EQ(colours.SelectedText(), "blue");
}

TEST_F(PopUpAboveDialogTest, ClickOnTheDialogAwayFromThePopUpPicksNothingAndLeavesNothingBehind) {
   for (const PopUp& popup : PopUps()) {
      SCOPED_TRACE(popup.what);
      const std::unique_ptr<Scene> scene = Opened(popup);
      ASSERT_TRUE(popup.is_open());
      MenuScreen& screen = scene->screen;
      Taken(screen.gui);
      const Point away{200, 150};
      ASSERT_TRUE(dialog.Area().Contains(away.x, away.y));
      ASSERT_FALSE(popup.owner.IsMouseOver(away.x, away.y));
      screen.Click(away);
      for (const WidgetMsg& m : Taken(screen.gui)) {
         EXPECT_NE(m.topic, popup.topic);
      }
      EXPECT_FALSE(popup.is_open());
      // Nothing of it is left on the screen: it shows what a full repaint
      // shows.
      const std::vector<int> shown = screen.Pixels(Rectangle(0, 0, 300, 200));
      EXPECT_EQ(shown, Repainted(screen));
   }
   EXPECT_EQ(colours.SelectedText(), "red");
}

// The list belongs to a dialog that a second dialog of yet higher priority
// partly covers: while the list is open its whole dialog comes to the top.
TEST_F(PopUpAboveDialogTest, ListInADialogIsDrawnAndClickedAboveAHigherDialog) {
   WidgetHandler upper("upper", font, "Upper", false, true, nullptr, Rectangle(60, 100, 150, 90),
                       DEFAULT_WIDGET_FLAGS);
   ASSERT_TRUE(upper.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   upper.SetDisplayPriority(dialog.display_priority + 20);
   dialog.SetArea(10, 10, 180, 180);
   dialog << colours;
   Scene scene(dialog, upper);
   MenuScreen& screen = scene.screen;
   // The higher dialog in a colour of its own.
   const int magenta = makecol32(250, 0, 250);
   upper.UseWidgetColorset();
   upper.SetWidgetColor(1, magenta);
   screen.Frame({0, 199});
   ASSERT_EQ(getpixel(screen.gui.buffer.bmp, 100, 150), magenta);
   // The dialog shows its buffer from (0, 0) at (10, 10).
   const auto on_screen = [](Point p) { return Point{p.x + 10, p.y + 10}; };
   screen.Click(on_screen({130, 70}));
   ASSERT_TRUE(colours.open);
   const Point blue = on_screen(RowCenter(2));
   ASSERT_TRUE(upper.Area().Contains(blue.x, blue.y));
   const int shown = getpixel(screen.gui.buffer.bmp, blue.x, blue.y);
   EXPECT_NE(shown, magenta);
   EXPECT_EQ(shown, getpixel(dialog.buffer.bmp, RowCenter(2).x, RowCenter(2).y));
   Taken(screen.gui);
   screen.Click(blue);
   EXPECT_EQ(colours.SelectedText(), "blue");
   EXPECT_FALSE(colours.open);
   // Closed, the list's dialog goes back under the higher one.
   EXPECT_EQ(getpixel(screen.gui.buffer.bmp, blue.x, blue.y), magenta);
   dialog.RemoveWidget(&colours);
}

namespace {

int IndexIn(const std::vector<WidgetBase*>& list, const WidgetBase* w) {
   return static_cast<int>(std::find(list.begin(), list.end(), w) - list.begin());
}

// The lower dialog of the test above, holding the list, and the higher one
// in magenta over part of it, drawn once.
struct TwoDialogs {
   WidgetHandler upper{"upper", font, "Upper", false, true, nullptr, Rectangle(60, 100, 150, 90),
                       DEFAULT_WIDGET_FLAGS};
   WidgetHandler& lower;
   DropDownList& list;
   std::unique_ptr<MenuScreen> screen;
   const int magenta = makecol32(250, 0, 250);

   TwoDialogs(WidgetHandler& dialog, DropDownList& colours) : lower(dialog), list(colours) {
      EXPECT_TRUE(upper.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      upper.SetDisplayPriority(lower.display_priority + 20);
      lower.SetArea(10, 10, 180, 180);
      lower << list;
      screen.reset(new MenuScreen(lower));
      screen->gui << upper;
      upper.UseWidgetColorset();
      upper.SetWidgetColor(1, magenta);
      screen->Frame({0, 199});
   }
   ~TwoDialogs() {
      screen->gui.RemoveWidget(&upper);
      screen.reset();
      lower.RemoveWidget(&list);
   }
   // The list's arrow and rows as the screen shows them: the lower dialog
   // shows its buffer from (0, 0) at (10, 10).
   static Point OnScreen(Point p) { return {p.x + 10, p.y + 10}; }
   void OpenList() { screen->Click(OnScreen({130, 70})); }
};

}  // namespace

// Opened, the list brings its whole dialog above the higher one, title bar
// and all, not just the rows: the screen shows the lower dialog's buffer
// wherever that dialog lies, and the higher one only outside it.
TEST_F(PopUpAboveDialogTest, ListOpenedInALowerDialogShowsThatWholeDialogAboveTheHigherOne) {
   TwoDialogs scene(dialog, colours);
   MenuScreen& screen = *scene.screen;
   ASSERT_EQ(getpixel(screen.gui.buffer.bmp, 100, 150), scene.magenta);
   scene.OpenList();
   ASSERT_TRUE(colours.open);
   const Rectangle lower_area = dialog.Area();
   ASSERT_TRUE(RectanglesOverlap(lower_area, scene.upper.Area()));
   std::vector<int> lower_picture;
   for (int y = 0; y < lower_area.h; ++y) {
      for (int x = 0; x < lower_area.w; ++x) {
         lower_picture.push_back(getpixel(dialog.buffer.bmp, x, y));
      }
   }
   EXPECT_EQ(screen.Pixels(lower_area), lower_picture);
   EXPECT_EQ(getpixel(screen.gui.buffer.bmp, 200, 150), scene.magenta);
   EXPECT_EQ(screen.Pixels(Rectangle(0, 0, 300, 200)), Repainted(screen));
}

// A list left open in a dialog that is then hidden or minimized closes and
// shows nothing: the dialog goes back under the higher one, for drawing and
// for presses. The minimized dialog's bar is moved under the higher dialog.
TEST_F(PopUpAboveDialogTest, HiddenOrMinimizedDialogWithAListLeftOpenGoesBackUnderTheHigherOne) {
   struct Case {
      const char* what;
      std::function<void(WidgetHandler&)> put_away;
   };
   const std::vector<Case> cases = {
      {"hidden", [](WidgetHandler& d) { d.HideWidget(); }},
      {"minimized",
       [](WidgetHandler& d) {
          d.Minimize();
          d.SetDrawPos(90, 140);
       }},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      TwoDialogs scene(dialog, colours);
      MenuScreen& screen = *scene.screen;
      scene.OpenList();
      ASSERT_TRUE(colours.open);
      ASSERT_GT(IndexIn(screen.gui.drawlist, &dialog), IndexIn(screen.gui.drawlist, &scene.upper));
      c.put_away(dialog);
      screen.Frame({0, 199});
      EXPECT_FALSE(colours.open);
      EXPECT_LT(IndexIn(screen.gui.drawlist, &dialog), IndexIn(screen.gui.drawlist, &scene.upper));
      const Point inside_both{120, 148};
      ASSERT_TRUE(scene.upper.Area().Contains(inside_both.x, inside_both.y));
      if (dialog.IsMinimized()) {
         ASSERT_TRUE(dialog.Area().Contains(inside_both.x, inside_both.y));
      }
      EXPECT_EQ(getpixel(screen.gui.buffer.bmp, inside_both.x, inside_both.y), scene.magenta);
      screen.Click(inside_both);
      EXPECT_EQ(screen.gui.GetFocusWidget(), &scene.upper);
      // Back as it was, with the list still closed, for the next case.
      dialog.SetMinimizedState(false);
      dialog.ShowWidget();
      ASSERT_FALSE(colours.open);
   }
}

// The program closes the open menu by a call of its own, between two
// frames: nothing of it is left over the dialog at the next drawing.
TEST_F(PopUpAboveDialogTest, PopUpClosedByTheProgramIsRepaintedAway) {
   struct Case {
      const char* what;
      std::function<void()> close;
   };
   const std::vector<Case> cases = {
      {"the menu closed", [this] { file_menu.CloseMenu(); }},
      {"the bar's item closed", [this] { bar.CloseActiveItem(); }},
      {"the bar deactivated", [this] { bar.Deactivate(); }},
      {"the item's menu shut", [this] { file.SetMenuOpen(false); }},
      // These two leave the menu itself open, only no longer shown.
      {"the item shown closed", [this] { file.SetClosedState(true); }},
      {"the bar's item highlighted closed", [this] { bar.ActivateItem(&file, false); }},
   };
   const PopUp menu = PopUps()[0];
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const std::unique_ptr<Scene> scene = Opened(menu);
      ASSERT_TRUE(menu.is_open());
      MenuScreen& screen = scene->screen;
      c.close();
      ASSERT_FALSE(bar.HasOpenPopUp());
      screen.gui.DisplayOn(screen.target, 0, 0);
      const std::vector<int> shown = screen.Pixels(Rectangle(0, 0, 300, 200));
      EXPECT_EQ(shown, Repainted(screen));
      bar.Deactivate();
      file_menu.CloseMenu();
   }
}

// The program opens or closes the menu after the last drawing; the next
// press already goes by the order the next drawing will show.
TEST_F(PopUpAboveDialogTest, PressAfterTheProgramOpensOrClosesAPopUpGoesByTheNewOrder) {
   struct Case {
      const char* what;
      Point dialog_corner;
      std::function<void(MenuScreen&)> before;  // frames and calls before the press
      Point press;
      bool quit_chosen;
      bool menu_open;
      bool dialog_focused;
   };
   // "File" spans (10, 5) to (49, 20); a dialog at (30, 10) covers its
   // lower right part.
   const std::vector<Case> cases = {
      {"opened: a choice over the dialog", {40, 30},
       [this](MenuScreen&) { bar.ActivateItem(&file, true); }, Center(&quit_entry), true, false, false},
      {"closed: the dialog over the bar item", {30, 10},
       [this](MenuScreen& screen) {
          screen.Click({15, 8});
          ASSERT_TRUE(file_menu.menu_open);
          bar.CloseActiveItem();
       },
       {40, 15}, false, false, true},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      dialog.SetDrawPos(c.dialog_corner.x, c.dialog_corner.y);
      Scene scene(bar, dialog);
      MenuScreen& screen = scene.screen;
      c.before(screen);
      ASSERT_TRUE(dialog.Area().Contains(c.press.x, c.press.y));
      Taken(screen.gui);
      screen.Click(c.press);
      const std::vector<WidgetMsg> sent = Taken(screen.gui);
      const WidgetMsg quit(&quit_entry, TOPIC_MENU_ITEM, MENU_ITEM_CLICKED);
      EXPECT_EQ(std::find(sent.begin(), sent.end(), quit) != sent.end(), c.quit_chosen);
      EXPECT_EQ(file_menu.menu_open, c.menu_open);
      EXPECT_EQ(screen.gui.GetFocusWidget() == &dialog, c.dialog_focused);
   }
}

namespace {

// A menu of two entries, the second with a sub-menu of one entry, and a
// button that the fixture places where the test wants it.
struct MenuTree {
   MenuItem deep{"deep", InputGroup(), font, "Deep", "", nullptr, Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS};
   Menu sub{"sub"};
   MenuItem first{"first", InputGroup(), font, "First", "", nullptr, Rectangle(0, 0, 1, 1),
                  DEFAULT_WIDGET_FLAGS};
   MenuItem more{"more", InputGroup(), font, "More", "", &sub, Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS};
   Menu top{"top"};
   Button beneath{"beneath", RECTANGLE_BTN, SPRING_BTN, font, "", InputGroup(), Rectangle(0, 0, 8, 8),
                  DEFAULT_WIDGET_FLAGS};

   MenuTree() {
      sub << &deep;
      top << &first << &more;
   }
};

}  // namespace

// A closed stand-alone menu draws nothing, so a button beneath its place
// takes the press, though the menu lies above it in the drawing order.
TEST_F(PopUpAboveDialogTest, ClosedStandAloneMenuHidesNoPressFromWhatLiesBeneath) {
   struct Case {
      const char* what;
      bool open_and_close;
   };
   for (const Case& c : {Case{"never opened", false}, Case{"opened and closed by the program", true}}) {
      SCOPED_TRACE(c.what);
      MenuTree tree;
      tree.top.SetDrawPos(20, 20);
      tree.top.SetDisplayPriority(150);
      tree.beneath.SetArea(tree.top.area.x + 4, tree.top.area.y + 4, 20, 8);
      MenuScreen screen(tree.beneath);
      screen.gui << tree.top;
      screen.Frame({0, 199});
      if (c.open_and_close) {
         tree.top.OpenMenu();
         screen.Frame({0, 199});
         tree.top.CloseMenu();
         screen.Frame({0, 199});
      }
      ASSERT_FALSE(tree.top.menu_open);
      ASSERT_GT(IndexIn(screen.gui.drawlist, &tree.top), IndexIn(screen.gui.drawlist, &tree.beneath));
      const Point press = Center(&tree.beneath);
      ASSERT_TRUE(tree.top.area.Contains(press.x, press.y));
      screen.Click(press);
      EXPECT_EQ(screen.gui.GetFocusWidget(), &tree.beneath);
      screen.gui.RemoveWidget(&tree.top);
   }
}

// An open menu with its sub-menu open paints two boxes; the corner of the
// box around both, above the sub-menu and right of the menu, shows what
// lies beneath, and a press there reaches it.
TEST_F(PopUpAboveDialogTest, PressInAnEmptyCornerOfAnOpenMenuTreeReachesTheWidgetDrawnThere) {
   struct Case {
      const char* what;
      bool in_bar_item;  // the menu drops from a bar item standing alone
   };
   for (const Case& c : {Case{"stand-alone menu", false}, Case{"bar item standing alone", true}}) {
      SCOPED_TRACE(c.what);
      MenuTree tree;
      MenuBarItem item{"item", font, "Item", InputGroup(), &tree.top, Rectangle(20, 20, 40, 16),
                       DEFAULT_WIDGET_FLAGS};
      WidgetBase& owner = c.in_bar_item ? static_cast<WidgetBase&>(item) : tree.top;
      if (!c.in_bar_item) {
         tree.top.SetDrawPos(20, 36);
      }
      MenuScreen screen(tree.beneath);
      screen.gui << owner;
      if (c.in_bar_item) {
         screen.Click(Center(&item));
      } else {
         tree.top.OpenMenu();
      }
      ASSERT_TRUE(tree.top.menu_open);
      screen.Frame({0, 199});
      screen.Frame(Center(&tree.more));
      ASSERT_TRUE(tree.sub.menu_open);
      const Point corner{tree.sub.area.x + 3, tree.top.area.y + 2};
      ASSERT_TRUE(owner.DrawnArea().Contains(corner.x, corner.y));
      ASSERT_FALSE(owner.IsMouseOver(corner.x, corner.y));
      tree.beneath.SetArea(corner.x - 2, corner.y - 2, 6, 5);
      screen.Frame({0, 199});
      // The button shows in the corner, drawn beneath the open menus.
      ASSERT_LT(IndexIn(screen.gui.drawlist, &tree.beneath), IndexIn(screen.gui.drawlist, &owner));
      ASSERT_EQ(screen.Pixels(Rectangle(corner.x, corner.y, 1, 1)),
                DrawnAlone(tree.beneath, screen, Rectangle(corner.x, corner.y, 1, 1)));
      screen.Click(corner);
      EXPECT_EQ(screen.gui.GetFocusWidget(), &tree.beneath);
      screen.gui.RemoveWidget(&owner);
   }
}

namespace {

// A pop-up that reaches past the dialog that holds it: a File menu of six
// entries below a menu bar in a dialog 70 px high (in the root's dialog or
// one dialog further down), or a drop-down list near the bottom of a dialog
// whose view is scrolled down.
struct PopUpPastItsDialog {
   std::vector<std::unique_ptr<MenuItem>> entries;
   Menu menu{"long_menu"};
   MenuBarItem item{"item", font, "&File", InputGroup(), &menu, Rectangle(0, 0, 40, 16), DEFAULT_WIDGET_FLAGS};
   MenuBar bar{"long_bar", Rectangle(10, 20, 1, 1), DEFAULT_WIDGET_FLAGS};
   DropDownList list{"list", font, 3, Rectangle(20, 170, 120, 20), DDL_OPEN_BELOW, DEFAULT_WIDGET_FLAGS};
   WidgetHandler outer;
   WidgetHandler inner{"inner", font, "Inner", false, true, nullptr, Rectangle(10, 24, 200, 50),
                       DEFAULT_WIDGET_FLAGS};
   // The dialog that holds the pop-up's owner, and the one the root holds.
   WidgetHandler* holder;
   WidgetBase* owner;
   std::unique_ptr<MenuScreen> screen;

   enum Kind { MENU, LIST, DEEP_MENU };

   static Rectangle OuterArea(Kind kind) {
      return kind == MENU ? Rectangle(40, 30, 200, 70)
                          : kind == LIST ? Rectangle(40, 30, 200, 100) : Rectangle(20, 20, 240, 90);
   }

   explicit PopUpPastItsDialog(Kind kind)
      : outer("outer", font, "Outer", false, true, nullptr, OuterArea(kind), DEFAULT_WIDGET_FLAGS),
        holder(kind == DEEP_MENU ? &inner : &outer),
        owner(kind == LIST ? static_cast<WidgetBase*>(&list) : &bar) {
      for (int i = 0; i < 6; ++i) {
         entries.emplace_back(new MenuItem("entry" + std::to_string(i), InputGroup(), font,
                                           "Entry " + std::to_string(i), "", nullptr, Rectangle(0, 0, 1, 1),
                                           DEFAULT_WIDGET_FLAGS));
         menu << entries.back().get();
      }
      bar << &item;
      list << "red" << "green" << "blue";
      if (kind == LIST) {
         EXPECT_TRUE(outer.SetBufferDimensions(200, 300));
      }
      EXPECT_TRUE(outer.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      EXPECT_TRUE(inner.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      if (kind == DEEP_MENU) {
         outer << inner;
      }
      *holder << *owner;
      if (kind == LIST) {
         outer.MoveViewTo(0, 100, 0.0);
      }
      screen.reset(new MenuScreen(outer));
   }
   ~PopUpPastItsDialog() {
      screen.reset();
      holder->RemoveWidget(owner);
      outer.RemoveWidget(&inner);
   }

   // Where a point of the holder's buffer shows on the screen.
   Point OnScreen(Point p) {
      Rectangle r = holder->BufferToTarget(Rectangle(p.x, p.y, 1, 1));
      if (holder != &outer) {
         r = outer.BufferToTarget(r);
      }
      return {r.x, r.y};
   }
   Rectangle OnScreen(const Rectangle& r) {
      const Point p = OnScreen(Point{r.x, r.y});
      return Rectangle(p.x, p.y, r.w, r.h);
   }
   Point Opener() { return OnScreen(owner == &list ? Point{130, 180} : Center(&item)); }
   Rectangle PopUp() { return OnScreen(owner == &list ? list.list_area : menu.area); }
   Point Choice() {
      return OnScreen(owner == &list ? Point{60, list.list_area.y + 1 + 16 * 2 + 8} : Center(entries.back().get()));
   }
   // What the owner draws inside r of the screen, alone on a blank screen.
   std::vector<int> DrawnAlone(const Rectangle& r) {
      Canvas alone(create_bitmap_ex(32, 300, 200), &destroy_bitmap);
      clear_to_color(alone.get(), 0);
      const Point corner = OnScreen(Point{0, 0});
      owner->DisplayOn(alone.get(), corner.x, corner.y);
      std::vector<int> pixels;
      for (int y = r.y; y <= r.bry; ++y) {
         for (int x = r.x; x <= r.brx; ++x) {
            pixels.push_back(getpixel(alone.get(), x, y));
         }
      }
      return pixels;
   }
};

}  // namespace

// A pop-up that reaches past its dialog, however deep the dialog sits, is
// seen whole where it is chosen: the screen shows all of it, a click on an
// entry outside the dialog picks that entry, and once closed it leaves
// nothing behind.
TEST_F(PopUpAboveDialogTest, APopUpReachingPastItsDialogIsShownWholeAndChosenThere) {
   struct Case {
      const char* what;
      PopUpPastItsDialog::Kind kind;
   };
   const std::vector<Case> cases = {
      {"a menu below a bar in a small dialog", PopUpPastItsDialog::MENU},
      {"a list in a dialog scrolled down", PopUpPastItsDialog::LIST},
      {"a menu in a dialog two levels down", PopUpPastItsDialog::DEEP_MENU},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      PopUpPastItsDialog s(c.kind);
      MenuScreen& screen = *s.screen;
      screen.Click(s.Opener());
      ASSERT_TRUE(s.owner->HasOpenPopUp());
      const Rectangle popup = s.PopUp();
      const Point choice = s.Choice();
      ASSERT_FALSE(s.outer.Area().Contains(choice.x, choice.y)) << "the choice lies inside the dialog";
      ASSERT_TRUE(Rectangle(0, 0, 300, 200).Contains(popup.brx, popup.bry)) << "the pop-up is off the screen";
      EXPECT_EQ(screen.Pixels(popup), s.DrawnAlone(popup));
      // A button of the root beneath the choice, of a higher priority than
      // the dialog: the pop-up, drawn above it, takes the click, and the
      // button does not.
      Button beneath("beneath", RECTANGLE_BTN, SPRING_BTN, font, "", InputGroup(),
                     Rectangle(choice.x - 3, choice.y - 3, 7, 7), DEFAULT_WIDGET_FLAGS);
      beneath.SetDisplayPriority(250);
      screen.gui << beneath;
      // Beside the list the button also holds the focus, so it is asked
      // first, were the press its own. A menu bar gives up its menu with
      // the focus, so beside a menu it only lies beneath.
      if (c.kind == PopUpPastItsDialog::LIST) {
         screen.gui.GiveWidgetFocus(&beneath, true);
      }
      screen.Frame({299, 199});
      ASSERT_TRUE(s.owner->HasOpenPopUp());
      ASSERT_EQ(screen.Pixels(popup), s.DrawnAlone(popup)) << "the pop-up is not drawn above the button";
      Taken(screen.gui);
      screen.Click(choice);
      std::vector<WidgetMsg> sent = Taken(screen.gui);
      screen.gui.RemoveWidget(&beneath);
      screen.Frame({299, 199});
      EXPECT_EQ(std::find(sent.begin(), sent.end(), WidgetMsg(&beneath, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED)),
                sent.end())
         << "one click acted on the pop-up and on the button beneath it";
      if (c.kind == PopUpPastItsDialog::LIST) {
         EXPECT_EQ(s.list.SelectedText(), "blue");
         EXPECT_NE(std::find(sent.begin(), sent.end(), WidgetMsg(&s.list, TOPIC_DDL, DDL_SELECTION_CHANGED)),
                   sent.end());
      } else {
         const WidgetMsg chosen(s.entries.back().get(), TOPIC_MENU_ITEM, MENU_ITEM_CLICKED);
         EXPECT_NE(std::find(sent.begin(), sent.end(), chosen), sent.end());
      }
      EXPECT_FALSE(s.owner->HasOpenPopUp());
      const std::vector<int> shown = screen.Pixels(Rectangle(0, 0, 300, 200));
      EXPECT_EQ(shown, Repainted(screen)) << "the pop-up left something behind";
   }
}
