#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/DirtyRectangles.h"
#include "core/input/Input.h"
#include "core/input/InputGroup.h"
#include "support/HeadlessAllegro.h"
#include "support/MenuScreen.h"
#include "support/ProbeWidget.h"
#include "support/RectangleChecks.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "views/Menu.h"
#include "views/MenuBar.h"
#include "views/MenuBarItem.h"
#include "views/MenuItem.h"
#include "widgets/WidgetHandler.h"

namespace {

bool Covers(const Rectangle& outer, const Rectangle& inner) {
   return inner.x >= outer.x && inner.y >= outer.y && inner.brx <= outer.brx && inner.bry <= outer.bry;
}

// A bar at (10, 5) with File (40 x 16, hot key F), Edit (60 x 18, hot key E)
// and View (50 x 16, hot key V). Each menu has two entries; File's first
// entry, Recent, opens a sub-menu. A third level, deeper, hangs off an entry
// of Recent only in the tests that add one.
class MenuBarTest : public MessageSinkTest {
protected:
   bool allegro_started = (StartHeadlessAllegro(), true);
   std::vector<std::unique_ptr<MenuItem>> entries;
   Menu deeper{"deeper"};
   Menu recent{"recent"};
   Menu file_menu{"file_menu"};
   Menu edit_menu{"edit_menu"};
   Menu view_menu{"view_menu"};
   MenuBarItem file{"file", font, "&File", KeyPress(KEY_F), &file_menu, Rectangle(0, 0, 40, 16),
                    DEFAULT_WIDGET_FLAGS};
   MenuBarItem edit{"edit", font, "&Edit", KeyPress(KEY_E), &edit_menu, Rectangle(0, 0, 60, 18),
                    DEFAULT_WIDGET_FLAGS};
   MenuBarItem view{"view", font, "&View", KeyPress(KEY_V), &view_menu, Rectangle(0, 0, 50, 16),
                    DEFAULT_WIDGET_FLAGS};
   MenuBar bar{"bar", Rectangle(10, 5, 1, 1), DEFAULT_WIDGET_FLAGS};
   MenuItem* recent_entry = nullptr;
   MenuItem* close_entry = nullptr;
   MenuItem* old_entry = nullptr;

   void SetUp() override {
      MessageSinkTest::SetUp();
      old_entry = Entry(recent, "Old");
      recent_entry = Entry(file_menu, "Recent", &recent);
      close_entry = Entry(file_menu, "Close");
      Entry(edit_menu, "Cut");
      Entry(edit_menu, "Copy");
      Entry(view_menu, "Zoom");
      Entry(view_menu, "Grid");
      bar << &file << &edit << &view;
      Adopt(bar);
      // In a dialog, the bar takes the focus with its first Alt or click;
      // driven on its own here, it is given it from the start, as only a
      // focused bar takes keys.
      bar.SetFocusState(true);
   }

   MenuItem* Entry(Menu& menu, const char* label, Menu* sub = nullptr) {
      entries.push_back(std::make_unique<MenuItem>(label, InputGroup(), font, label, "", sub,
                                                   Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS));
      menu << entries.back().get();
      return entries.back().get();
   }

   Point Away() const { return {300, 300}; }

   WidgetMsg Pass(Point p) {
      synthetic::Step();
      return bar.CheckInputs(p.x, p.y);
   }

   WidgetMsg Key(int code, Point p) {
      synthetic::KeyFrame(code, true);
      const WidgetMsg result = bar.CheckInputs(p.x, p.y);
      synthetic::KeyFrame(code, false);
      return result;
   }

   WidgetMsg Click(Point p) {
      synthetic::MouseFrame(p.x, p.y, 1);
      const WidgetMsg result = bar.CheckInputs(p.x, p.y);
      synthetic::MouseFrame(p.x, p.y, 0);
      return result;
   }

   // Which items show their button down, left to right.
   std::vector<bool> Down() const {
      std::vector<bool> out;
      for (const MenuBarItem* item : bar.items) {
         out.push_back(!item->button.up);
      }
      return out;
   }

   void ExpectInactive() {
      EXPECT_FALSE(bar.active);
      EXPECT_FALSE(bar.open);
      EXPECT_EQ(bar.active_item, nullptr);
      EXPECT_EQ(Down(), (std::vector<bool>{false, false, false}));
      for (Menu* m : {&file_menu, &edit_menu, &view_menu, &recent}) {
         EXPECT_FALSE(m->menu_open) << m->name;
      }
   }
};

}  // namespace

TEST_F(MenuBarTest, ItemsSitSideBySideAndMenusDropBelowThem) {
   ExpectRectangle(bar.area, 10, 5, 150, 18);
   EXPECT_EQ(file.area.x, 10);
   EXPECT_EQ(edit.area.x, 50);
   EXPECT_EQ(view.area.x, 110);
   for (MenuBarItem* item : {&file, &edit, &view}) {
      EXPECT_EQ(item->area.y, 5);
      EXPECT_EQ(item->button.area.x, item->area.x);
      EXPECT_EQ(item->menu->area.x, item->area.x);
      EXPECT_EQ(item->menu->area.y, item->area.y + item->area.h);
      EXPECT_EQ(item->parent, &bar);
      EXPECT_EQ(item->menu->parent, item);
   }
   bar.SetDrawPos(0, 100);
   EXPECT_EQ(view.area.x, 100);
   EXPECT_EQ(view_menu.area.y, 116);
}

TEST_F(MenuBarTest, AddingIgnoresNullAndRepeatsAndStrangersHaveNoIndex) {
   MenuBarItem stranger("stranger", font, "S", InputGroup(), nullptr, Rectangle(0, 0, 10, 10),
                        DEFAULT_WIDGET_FLAGS);
   bar.AddItem(nullptr);
   bar.AddItem(&edit);
   EXPECT_EQ(bar.items.size(), 3u);
   EXPECT_TRUE(bar.HasItem(&edit));
   EXPECT_FALSE(bar.HasItem(&stranger));
   EXPECT_EQ(bar.ItemIndex(&view), 2);
   EXPECT_EQ(bar.ItemIndex(&stranger), 3);
   EXPECT_EQ(bar.ItemIndex(nullptr), 3);
}

TEST_F(MenuBarTest, ItemUnderMouseOnlyInsideTheBar) {
   EXPECT_EQ(bar.ItemUnderMouse(10, 5), &file);
   EXPECT_EQ(bar.ItemUnderMouse(50, 22), &edit);
   EXPECT_EQ(bar.ItemUnderMouse(159, 5), &view);
   // Below View's 16 rows but inside the bar's 18.
   EXPECT_EQ(bar.ItemUnderMouse(120, 22), nullptr);
   EXPECT_EQ(bar.ItemUnderMouse(160, 5), nullptr);
   EXPECT_EQ(bar.ItemUnderMouse(9, 5), nullptr);
}

TEST_F(MenuBarTest, AltOnAnEmptyBarActivatesNothing) {
   MenuBar empty("empty");
   Adopt(empty);
   synthetic::KeyFrame(KEY_ALT, true);
   EXPECT_EQ(empty.CheckInputs(0, 0).msgs, DIALOG_INPUT_USED | DIALOG_TAKE_FOCUS);
   EXPECT_FALSE(empty.active);
   synthetic::KeyFrame(KEY_ALT, false);
   synthetic::KeyFrame(KEY_DOWN, true);
   EXPECT_EQ(empty.CheckInputs(0, 0).msgs, DIALOG_OKAY);
}

TEST_F(MenuBarTest, AltHighlightsTheFirstItemAndAltAgainLetsGo) {
   EXPECT_EQ(Key(KEY_ALT, Away()).msgs, DIALOG_INPUT_USED | DIALOG_TAKE_FOCUS);
   EXPECT_TRUE(bar.active);
   EXPECT_FALSE(bar.open);
   EXPECT_EQ(bar.active_item, &file);
   EXPECT_EQ(Down(), (std::vector<bool>{true, false, false}));
   EXPECT_FALSE(file_menu.menu_open);
   // Leaving the bar hands the focus back instead of taking it.
   EXPECT_EQ(Key(KEY_ALT, Away()).msgs, DIALOG_INPUT_USED | DIALOG_REDRAW_ALL);
   ExpectInactive();
}

// The highlight wraps around at both ends; Alt always starts again at the
// first item.
TEST_F(MenuBarTest, LeftAndRightMoveTheHighlightWithWrapAround) {
   struct Step {
      int key;
      int index;
   };
   const std::vector<Step> steps = {{KEY_ALT, 0},   {KEY_LEFT, 2},  {KEY_RIGHT, 0}, {KEY_RIGHT, 1},
                                    {KEY_RIGHT, 2}, {KEY_RIGHT, 0}, {KEY_RIGHT, 1}, {KEY_ALT, -1},
                                    {KEY_ALT, 0}};
   for (size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      EXPECT_TRUE(Key(steps[i].key, Away()).msgs & DIALOG_INPUT_USED);
      if (steps[i].index < 0) {
         ExpectInactive();
         continue;
      }
      EXPECT_EQ(bar.active_index, steps[i].index);
      EXPECT_EQ(bar.active_item, bar.items[steps[i].index]);
      std::vector<bool> expected(3, false);
      expected[steps[i].index] = true;
      EXPECT_EQ(Down(), expected);
      EXPECT_FALSE(bar.open);
   }
}

TEST_F(MenuBarTest, DownOpensTheHighlightedMenuWithItsFirstEntryHighlighted) {
   Key(KEY_ALT, Away());
   Key(KEY_RIGHT, Away());
   TakeSent();
   EXPECT_TRUE(Key(KEY_DOWN, Away()).msgs & DIALOG_INPUT_USED);
   EXPECT_TRUE(bar.open);
   EXPECT_TRUE(edit_menu.menu_open);
   EXPECT_TRUE(edit.menu_open);
   EXPECT_EQ(edit_menu.item_highlight, 0);
   EXPECT_EQ(TakeSent(), std::vector<WidgetMsg>{WidgetMsg(&edit_menu, TOPIC_MENU, MENU_OPENED)});
}

// An item activated from outside the bar has no index in it: Down must not
// reach past the list.
TEST_F(MenuBarTest, DownWithAnActiveItemFromOutsideTheBarOpensNothing) {
   Menu stray_menu("stray_menu");
   MenuBarItem stranger("stranger", font, "S", InputGroup(), &stray_menu, Rectangle(0, 0, 10, 10),
                        DEFAULT_WIDGET_FLAGS);
   bar.ActivateItem(&stranger, false);
   ASSERT_EQ(bar.active_index, 3);
   EXPECT_TRUE(Key(KEY_DOWN, Away()).msgs & DIALOG_INPUT_USED);
   EXPECT_FALSE(bar.open);
   EXPECT_FALSE(stray_menu.menu_open);
   bar.ActivateItem(&stranger, false);
   Key(KEY_LEFT, Away());
   EXPECT_EQ(bar.active_item, &view);
}

TEST_F(MenuBarTest, HotKeyOfAnItemOpensItsMenuOnceTheBarIsActive) {
   Key(KEY_V, Away());
   EXPECT_FALSE(bar.active);
   Key(KEY_ALT, Away());
   EXPECT_TRUE(Key(KEY_V, Away()).msgs & DIALOG_INPUT_USED);
   EXPECT_EQ(bar.active_item, &view);
   EXPECT_TRUE(bar.open);
   EXPECT_TRUE(view_menu.menu_open);
   EXPECT_EQ(Down(), (std::vector<bool>{false, false, true}));
}

TEST_F(MenuBarTest, ClickOnAnItemOpensItsMenuAndTakesTheFocus) {
   const WidgetMsg result = Click(Center(&edit));
   EXPECT_EQ(result.msgs & (DIALOG_INPUT_USED | DIALOG_TAKE_FOCUS), DIALOG_INPUT_USED | DIALOG_TAKE_FOCUS);
   EXPECT_TRUE(bar.open);
   EXPECT_TRUE(edit_menu.menu_open);
   EXPECT_EQ(bar.active_index, 1);
}

TEST_F(MenuBarTest, PointingAtAnotherItemMovesTheOpenMenuThere) {
   Click(Center(&file));
   ASSERT_TRUE(file_menu.menu_open);
   const WidgetMsg result = Pass(Center(&view));
   EXPECT_TRUE(result.msgs & DIALOG_REDRAW_ALL);
   EXPECT_FALSE(file_menu.menu_open);
   EXPECT_TRUE(view_menu.menu_open);
   EXPECT_EQ(bar.active_item, &view);
   EXPECT_EQ(Down(), (std::vector<bool>{false, false, true}));
}

TEST_F(MenuBarTest, LeftAndRightInAnOpenMenuSwitchToTheNeighbouringMenus) {
   Click(Center(&edit));
   const Point still = Center(&edit);
   Pass(still);
   EXPECT_TRUE(Key(KEY_LEFT, still).msgs & DIALOG_REDRAW_ALL);
   EXPECT_TRUE(file_menu.menu_open);
   EXPECT_FALSE(edit_menu.menu_open);
   // The mouse rests on Edit; the bar follows the pointer again only when it
   // points at another item, so the keys are tried with the mouse away.
   Pass(Away());
   Key(KEY_LEFT, Away());
   EXPECT_TRUE(view_menu.menu_open);
   EXPECT_EQ(bar.active_index, 2);
   Key(KEY_RIGHT, Away());
   EXPECT_TRUE(file_menu.menu_open);
   EXPECT_EQ(bar.active_index, 0);
   EXPECT_TRUE(bar.open);
}

TEST_F(MenuBarTest, LeftWithASubMenuOpenOnlyClosesTheSubMenu) {
   Click(Center(&file));
   Pass(Away());
   // Recent is highlighted; Right opens its sub-menu.
   Key(KEY_RIGHT, Away());
   ASSERT_TRUE(recent.menu_open);
   EXPECT_EQ(bar.active_item, &file);
   Key(KEY_LEFT, Away());
   EXPECT_FALSE(recent.menu_open);
   EXPECT_TRUE(file_menu.menu_open);
   EXPECT_EQ(bar.active_item, &file);
   EXPECT_EQ(file_menu.item_hover, recent_entry);
}

TEST_F(MenuBarTest, PressOutsideTheBarAndItsMenusClosesEverything) {
   Click(Center(&file));
   Pass(Away());
   // A press on the open menu's frame is not outside.
   Click({file_menu.area.x, file_menu.area.y});
   EXPECT_TRUE(file_menu.menu_open);
   const WidgetMsg result = Click({200, 200});
   EXPECT_EQ(result.msgs & (DIALOG_REDRAW_ALL | DIALOG_INPUT_USED), DIALOG_REDRAW_ALL | DIALOG_INPUT_USED);
   ExpectInactive();
}

TEST_F(MenuBarTest, ChoosingAnEntryLeavesTheBarInactive) {
   Click(Center(&file));
   Pass(Away());
   TakeSent();
   const WidgetMsg result = Click(Center(close_entry));
   EXPECT_TRUE(result.msgs & DIALOG_INPUT_USED);
   ExpectInactive();
   std::vector<WidgetMsg> clicked;
   for (const WidgetMsg& m : TakeSent()) {
      if (m.topic == TOPIC_MENU_ITEM) {
         clicked.push_back(m);
      }
   }
   EXPECT_EQ(clicked, std::vector<WidgetMsg>{WidgetMsg(close_entry, TOPIC_MENU_ITEM, MENU_ITEM_CLICKED)});
}

TEST_F(MenuBarTest, ChoiceInASubMenuOfABarMenuClosesTheChainAndTheBar) {
   Click(Center(&file));
   Pass(Away());
   Pass(Center(recent_entry));
   ASSERT_TRUE(recent.menu_open);
   Click(Center(old_entry));
   ExpectInactive();
}

TEST_F(MenuBarTest, MouseOverCoversTheOpenMenuOnlyWhileOpen) {
   const Point in_menu = Center(close_entry);
   EXPECT_TRUE(bar.IsMouseOver(10, 5));
   EXPECT_FALSE(bar.IsMouseOver(in_menu.x, in_menu.y));
   Click(Center(&file));
   EXPECT_TRUE(bar.IsMouseOver(in_menu.x, in_menu.y));
}

TEST_F(MenuBarTest, UpdateReachesTheItemsOnlyWhileOpen) {
   EXPECT_EQ(bar.Update(0.1).msgs, DIALOG_OKAY);
   Click(Center(&file));
   EXPECT_EQ(bar.Update(0.1).msgs, DIALOG_OKAY);
}

TEST_F(MenuBarTest, DisabledBarTakesNoInput) {
   bar.SetEnabledState(false);
   EXPECT_EQ(Key(KEY_ALT, Away()).msgs, DIALOG_OKAY);
   EXPECT_EQ(Click(Center(&file)).msgs, DIALOG_OKAY);
   ExpectInactive();
}

TEST_F(MenuBarTest, ColorsetReachesItemsButtonsAndMenus) {
   WidgetColorset other = DefaultColorset();
   bar.UseColorset(&other);
   EXPECT_EQ(view.wcols, &other);
   EXPECT_EQ(view.button.wcols, &other);
   EXPECT_EQ(view_menu.wcols, &other);
   bar.UseColorset(nullptr);
   EXPECT_EQ(bar.wcols, &other);
}

TEST_F(MenuBarTest, DrawsItsItemsAndTheOpenMenu) {
   BITMAP* canvas = create_bitmap_ex(32, 300, 200);
   clear_to_color(canvas, 0);
   Click(Center(&file));
   bar.DisplayOn(canvas, 0, 0);
   EXPECT_NE(getpixel(canvas, 12, 7), 0);
   EXPECT_NE(getpixel(canvas, 150, 7), 0);
   EXPECT_EQ(getpixel(canvas, file_menu.area.x, file_menu.area.y), (*file_menu.wcols)[4].color);
   EXPECT_EQ(getpixel(canvas, edit_menu.area.brx, edit_menu.area.bry), 0);
   EXPECT_FALSE(bar.flags & NEEDS_REDRAW);
   destroy_bitmap(canvas);
}

// A bar menu lies below the bar, where the container repaints nothing of the
// bar: when the program deactivates the bar, the menu must still vanish.
TEST_F(MenuBarTest, MenuClosedByTheProgramIsRepaintedAway) {
   BITMAP* target = create_bitmap_ex(32, 300, 200);
   WidgetHandler gui("gui", target, Rectangle(0, 0, 300, 200), DEFAULT_WIDGET_FLAGS);
   ASSERT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   bar.parent = nullptr;
   gui << bar;
   const int bg = getpixel(gui.background.bmp, 0, 0);
   Click(Center(&file));
   gui.DisplayOn(target, 0, 0);
   const Point in_menu = Center(close_entry);
   ASSERT_NE(getpixel(gui.buffer.bmp, in_menu.x, in_menu.y), bg);
   bar.Deactivate();
   gui.DisplayOn(target, 0, 0);
   EXPECT_EQ(getpixel(gui.buffer.bmp, in_menu.x, in_menu.y), bg);
   gui.RemoveWidget(&bar);
   destroy_bitmap(target);
}

// The bar draws its open menus itself: whatever the keys or the mouse make
// active there must reach the screen in the same frame, through the
// container's partial repaint.
TEST_F(MenuBarTest, OpenMenusShowTheirActiveEntryAfterEveryKeyAndMove) {
   MenuItem* older = Entry(recent, "Older");
   MenuScreen screen(bar);
   const std::vector<MenuStep> steps = {
      {"Down opens File", KEY_DOWN, nullptr, &file_menu, {true, false}},
      {"Down", KEY_DOWN, nullptr, &file_menu, {false, true}},
      {"Up", KEY_UP, nullptr, &file_menu, {true, false}},
      {"onto Close", 0, close_entry, &file_menu, {false, true}},
      {"back onto Recent opens its sub-menu", 0, recent_entry, &recent, {true, false}},
      {"Down in the sub-menu", KEY_DOWN, nullptr, &recent, {false, true}},
      {"onto Old", 0, old_entry, &recent, {true, false}},
      {"onto Older", 0, older, &recent, {false, true}},
   };
   Point mouse = Away();
   screen.Key(KEY_ALT, mouse);
   for (const MenuStep& step : steps) {
      // Opening a sub-menu may repaint everything once; moving inside one
      // may not.
      screen.CheckStep(step, mouse, step.menu == &recent && step.move_to == recent_entry);
   }
}

// A widget that redraws beneath an open menu (an animation, say) is drawn
// first; the menu, which lies outside the bar's own area, must still end up
// on top.
TEST_F(MenuBarTest, WidgetRedrawingBeneathAnOpenMenuDoesNotPaintOverIt) {
   ProbeWidget beneath("beneath", Rectangle(0, 24, 300, 100));
   beneath.fill_color = makecol32(250, 0, 250);
   MenuScreen screen(bar);
   screen.gui << beneath;
   screen.Click(Center(&file));
   ASSERT_TRUE(file_menu.menu_open);
   for (int frame = 0; frame < 3; ++frame) {
      beneath.SetRedrawFlag();
      screen.Frame(Center(close_entry));
   }
   ASSERT_GT(beneath.draw_count, 2);
   const Rectangle shown = file_menu.area;
   for (int y = shown.y; y <= shown.bry; ++y) {
      for (int x = shown.x; x <= shown.brx; ++x) {
         ASSERT_NE(getpixel(screen.gui.buffer.bmp, x, y), beneath.fill_color) << x << "," << y;
      }
   }
   EXPECT_EQ(screen.Shown(file_menu), (std::vector<bool>{false, true}));
   screen.gui.RemoveWidget(&beneath);
}

// Hiding a widget that lies under an open menu, clear of the bar, dirties
// only a part of the buffer that the menu covers: the container repaints it
// from the background and must draw the bar again to put the menu back.
TEST_F(MenuBarTest, AreaDirtiedOnlyUnderAnOpenMenuIsDrawnOverByTheMenu) {
   const Rectangle m = file_menu.area;
   const int top = bar.area.bry + 3;
   const Rectangle under(m.x + 2, top, m.w - 4, m.bry - 2 - top + 1);
   ASSERT_GT(under.h, 0);
   ASSERT_FALSE(RectanglesOverlap(under, bar.area));
   ProbeWidget beneath("beneath", under);
   beneath.fill_color = makecol32(250, 0, 250);
   MenuScreen screen(bar);
   screen.gui << beneath;
   screen.Click(Center(&file));
   ASSERT_TRUE(file_menu.menu_open);
   screen.Frame(Away());
   ASSERT_EQ(screen.CountColor(under, beneath.fill_color), 0);
   const std::vector<int> shown = screen.Pixels(under);

   beneath.SetVisibilityState(false);
   screen.Frame(Away());
   EXPECT_EQ(screen.Pixels(under), shown);
   screen.gui.RemoveWidget(&beneath);
}

// The bar draws the whole open chain. Here a sub-menu reaches below the menu
// it hangs off, and a menu opened from it reaches lower still: a widget
// redrawing beneath such a part must not stay on top of it.
TEST_F(MenuBarTest, WidgetsRedrawingBeneathOpenSubMenusDoNotPaintOverThem) {
   Entry(recent, "Two");
   Entry(recent, "Three");
   MenuItem* more = Entry(recent, "More", &deeper);
   for (const char* label : {"Deep", "Deeper", "Deepest"}) {
      Entry(deeper, label);
   }
   struct Level {
      const char* what;
      Menu* menu;
      Rectangle below;  // what the open chain covers without this menu
      int color;
   };
   const Level levels[] = {
      {"sub-menu", &recent, BoundingRectangle(bar.area, file_menu.area), makecol32(250, 0, 250)},
      {"third level", &deeper, BoundingRectangle(BoundingRectangle(bar.area, file_menu.area), recent.area),
       makecol32(0, 250, 250)},
   };
   // Each probe lies under the rows of its menu below everything else, left
   // of the next level.
   std::vector<std::unique_ptr<ProbeWidget>> probes;
   for (const Level& level : levels) {
      const Rectangle m = level.menu->area;
      const int right = level.menu == &recent ? deeper.area.x - 1 : m.brx;
      const Rectangle part(m.x, level.below.bry + 1, right - m.x + 1, m.bry - level.below.bry);
      ASSERT_GT(part.w, 0) << level.what;
      ASSERT_GT(part.h, 0) << level.what;
      probes.push_back(std::make_unique<ProbeWidget>(level.what, part));
      probes.back()->fill_color = level.color;
   }
   MenuScreen screen(bar);
   for (const auto& probe : probes) {
      screen.gui << *probe;
   }
   screen.Click(Center(&file));
   screen.Frame(Center(recent_entry));
   screen.Frame(Center(more));
   ASSERT_TRUE(deeper.menu_open);
   for (const Level& level : levels) {
      SCOPED_TRACE(level.what);
      EXPECT_TRUE(Covers(file.DrawnArea(), level.menu->area)) << file.DrawnArea();
      EXPECT_TRUE(Covers(bar.DrawnArea(), level.menu->area)) << bar.DrawnArea();
   }
   // One level at a time: a redraw beneath one level that brings the bar
   // back would also cover the other.
   for (size_t i = 0; i < probes.size(); ++i) {
      SCOPED_TRACE(levels[i].what);
      const int draws = probes[i]->draw_count;
      for (int frame = 0; frame < 3; ++frame) {
         probes[i]->SetRedrawFlag();
         screen.Frame(Center(more));
      }
      EXPECT_EQ(probes[i]->draw_count, draws + 3);
      EXPECT_EQ(screen.CountColor(levels[i].menu->area, levels[i].color), 0);
   }
   for (const auto& probe : probes) {
      screen.gui.RemoveWidget(probe.get());
   }
}

TEST_F(MenuBarTest, DumpTellsStateActiveItemAndIndex) {
   Key(KEY_ALT, Away());
   Key(KEY_RIGHT, Away());
   std::ostringstream os;
   os << bar;
   std::ostringstream expected;
   expected << "Menu bar " << static_cast<const void*>(&bar) << " has 3 items and\n"
            << "   Is active.\n"
            << "   Is not open.\n"
            << "   Active item is " << static_cast<const void*>(&edit) << "\n"
            << "   Active index is 1\n";
   EXPECT_EQ(os.str(), expected.str());
}
