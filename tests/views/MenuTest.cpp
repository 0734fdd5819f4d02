/*
 * Tests for Menu: how it lays out columns and rows, keeps items in groups, counts and finds items
 * across groups, removes items, and passes its font and colorset down. They also cover how keys,
 * hot keys and the pointer move the highlight, choose items and open or close chains of sub-menus,
 * and what it draws and hands back to its container when it closes. The fixture builds menus whose
 * constructors need Allegro, so `allegro_started` runs before them. Each helper feeds one
 * synthetic input frame and then calls CheckInputs on the top menu, and the messages the menus
 * send are read back through TakeSent.
 */
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/input/Input.h"
#include "core/input/InputGroup.h"
#include "support/HeadlessAllegro.h"
#include "support/MenuScreen.h"
#include "support/RectangleChecks.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "views/Menu.h"
#include "views/MenuItem.h"
#include "widgets/WidgetHandler.h"

namespace {

// A file menu at (100, 50) with padding 2 (rows 12 high):
//   group 0: New (hot key N), Open >> recent, Save
//   group 1: Quit
// recent: One, Two >> deeper; deeper: Deep.
class MenuTest : public MessageSinkTest {
protected:
   // The menus below are built before SetUp runs: Allegro must be up first.
   bool allegro_started = (StartHeadlessAllegro(), true);
   // Holds every MenuItem that Item makes; the menus keep only raw pointers. Members are destroyed
   // in reverse order, so the three menus below die before these items.
   std::vector<std::unique_ptr<MenuItem>> owned;
   Menu file{"file"};
   Menu recent{"recent"};
   Menu deeper{"deeper"};
   // Pointers into `owned`, set in SetUp. RemovedItemsAreForgottenBeforeTheyDie resets `open_item`
   // to null after destroying it.
   MenuItem* new_item = nullptr;
   MenuItem* open_item = nullptr;
   MenuItem* save_item = nullptr;
   MenuItem* quit_item = nullptr;
   MenuItem* one_item = nullptr;
   MenuItem* two_item = nullptr;
   MenuItem* deep_item = nullptr;

   void SetUp() override {
      MessageSinkTest::SetUp();
      deep_item = Item("Deep");
      deeper << deep_item;
      one_item = Item("One");
      two_item = Item("Two", &deeper);
      recent << one_item << two_item;
      new_item = Item("New", nullptr, KeyPress(KEY_N));
      open_item = Item("Open", &recent);
      save_item = Item("Save");
      quit_item = Item("Quit");
      file << new_item << open_item << save_item;
      // The `<<` calls put New, Open and Save in the first group; AddItem with index 1 starts the
      // second group, which adds the gap before Quit.
      file.AddItem(quit_item, 1);
      for (Menu* m : {&file, &recent, &deeper}) {
         m->SetPadding(2);
      }
      // Items are laid out relative to this position: the first row starts one pixel inside the
      // frame.
      file.SetDrawPos(100, 50);
      // The repaint test clears `file.parent` before giving the menu to a WidgetHandler, because
      // Adopt has already set it here.
      Adopt(file);
   }

   // Each item has a 1 x 1 placeholder area, which the menu resizes when it lays out its rows. The
   // default hot key is an empty InputGroup, so the item has no hot key.
   MenuItem* Item(const char* label, Menu* sub = nullptr, InputGroup hotkey = InputGroup()) {
      owned.push_back(std::make_unique<MenuItem>(std::string("item-") + label, hotkey, font, label, "", sub,
                                                 Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS));
      return owned.back().get();
   }

   // One pass in a frame in which nothing changed.
   WidgetMsg Pass(Menu& m, Point p) {
      // The pointer position goes to CheckInputs separately, so a pass at the same point as the
      // last one counts as no movement.
      synthetic::Step();
      return m.CheckInputs(p.x, p.y);
   }

   // One pass in the frame in which code went down; the key is let go after.
   WidgetMsg Key(Menu& m, int code, Point p) {
      // The key is released after the pass, so each call is exactly one press. The caller gets the
      // result of the frame in which the key went down.
      synthetic::KeyFrame(code, true);
      const WidgetMsg result = m.CheckInputs(p.x, p.y);
      synthetic::KeyFrame(code, false);
      return result;
   }

   // One pass in the frame of a left press at p; the button is let go after.
   WidgetMsg Click(Menu& m, Point p) {
      synthetic::MouseFrame(p.x, p.y, 1);
      const WidgetMsg result = m.CheckInputs(p.x, p.y);
      synthetic::MouseFrame(p.x, p.y, 0);
      return result;
   }

   // The mouse stays far from every menu, where passes see no movement.
   Point Away() const { return {0, 0}; }

   // Opens the file menu and runs its first pass with the mouse away.
   void OpenFile() {
      // The first pass after opening is spent with the pointer away, and TakeSent drops
      // MENU_OPENED, so tests start from a settled menu with nothing pending.
      file.OpenMenu();
      Pass(file, Away());
      TakeSent();
   }

   // TakeSent empties the sink, so any messages on other topics are thrown away here.
   std::vector<WidgetMsg> Clicked() {
      std::vector<WidgetMsg> out;
      for (const WidgetMsg& m : TakeSent()) {
         if (m.topic == TOPIC_MENU_ITEM) {
            out.push_back(m);
         }
      }
      return out;
   }
};

}  // namespace

// With padding 2 on each side and Allegro's 8-pixel font: icon column 12 + 4 = 16, row height 16 +
// 4 = 20, label column 7 × 8 + 4 = 60 and key text column 3 × 8 + 4 = 28. The frame adds 2 to each
// total: 124 + 2 wide, and 3 rows + 10 gap + 2 high.
TEST_F(MenuTest, ColumnsAreTheWidestAndItemsStackWithAGapBetweenGroups) {
   Menu menu("menu");
   BITMAP* pic = create_bitmap_ex(32, 12, 16);
   MenuItem a("a", pic, nullptr, SOLID, false, InputGroup(), font, "ABCDEFG", "", nullptr, 0, true,
              Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS);
   destroy_bitmap(pic);
   MenuItem b("b", InputGroup(), font, "AB", "ABC", nullptr, Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS);
   MenuItem c("c", InputGroup(), font, "A", "", nullptr, Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS);
   menu << &a << &b;
   // Group 1 begins with c, so c sits 10 pixels below b: 71 + 20 + 10 = 101.
   menu.AddItem(&c, 1);
   menu.SetPadding(2);
   menu.SetDrawPos(100, 50);
   EXPECT_EQ(menu.icon_column_width, 16);
   EXPECT_EQ(menu.label_column_width, 60);
   EXPECT_EQ(menu.key_text_column_width, 28);
   EXPECT_EQ(menu.arrow_column_width, 20);
   EXPECT_EQ(menu.item_row_height, 20);
   ExpectRectangle(menu.area, 100, 50, 16 + 60 + 28 + 20 + 2, 20 * 3 + 10 + 2);
   for (MenuItem* item : {&a, &b, &c}) {
      EXPECT_EQ(item->area.w, 124);
      EXPECT_EQ(item->area.h, 20);
      // Items get padding 0, because the menu's padding is already counted in its column widths.
      EXPECT_EQ(item->padding, 0);
      EXPECT_EQ(item->parent, &menu);
   }
   EXPECT_EQ(a.area.x, 101);
   EXPECT_EQ(a.area.y, 51);
   EXPECT_EQ(b.area.y, 71);
   EXPECT_EQ(c.area.y, 101);
}

TEST_F(MenuTest, EmptyMenuIsTwoByTwoAndOpensWithNothingHighlighted) {
   Menu menu("menu");
   EXPECT_EQ(menu.flags, 0x233u);
   menu.SetPadding(3);
   // With no items only the one-pixel frame is left, so the padding adds nothing.
   ExpectRectangle(menu.area, 0, 0, 2, 2);
   Adopt(menu);
   menu.OpenMenu();
   EXPECT_TRUE(menu.menu_open);
   EXPECT_EQ(menu.item_highlight, -1);
   EXPECT_EQ(menu.item_hover, nullptr);
   // OpenMenu sends MENU_OPENED even when the menu has no items.
   EXPECT_EQ(TakeSent(), std::vector<WidgetMsg>{WidgetMsg(&menu, TOPIC_MENU, MENU_OPENED)});
}

TEST_F(MenuTest, GroupIndexPastTheEndStartsOneNewGroup) {
   Menu menu("menu");
   MenuItem* a = Item("a");
   MenuItem* b = Item("b");
   menu.AddItem(a, 0);
   // Any group index past the end becomes the next group, so b lands in groups[1] and not
   // groups[7]. AddItem(nullptr) is ignored.
   menu.AddItem(b, 7);
   menu.AddItem(nullptr, 0);
   ASSERT_EQ(menu.groups.size(), 2u);
   EXPECT_EQ(menu.groups[1], std::vector<MenuItem*>{b});
   EXPECT_EQ(menu.num_items, 2);
   // The same item can be added twice. It is then counted twice, ItemIndex returns its first place
   // (0), and ItemAt(2) also returns it.
   menu.AddItem(a, 1);
   EXPECT_EQ(menu.NumItems(), 3);
   EXPECT_EQ(menu.ItemIndex(a), 0);
   EXPECT_EQ(menu.ItemAt(2), a);
}

TEST_F(MenuTest, ItemsAreCountedThroughTheGroupsInOrder) {
   const std::vector<MenuItem*> in_order = {new_item, open_item, save_item, quit_item};
   for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(file.ItemAt(i), in_order[i]);
      EXPECT_EQ(file.ItemIndex(in_order[i]), i);
   }
   // ItemAt returns null when the index is out of range; ItemIndex returns -1 for an item not in
   // the menu or for null.
   EXPECT_EQ(file.ItemAt(-1), nullptr);
   EXPECT_EQ(file.ItemAt(4), nullptr);
   EXPECT_EQ(file.ItemIndex(one_item), -1);
   EXPECT_EQ(file.ItemIndex(nullptr), -1);
}

TEST_F(MenuTest, RemovingKeepsTheGroupAndIgnoresStrangers) {
   file.RemoveItem(quit_item);
   EXPECT_EQ(file.groups.size(), 2u);
   // RemoveItem leaves the emptied group in place, so the 10-pixel gap still counts in the height:
   // 3 × 12 + 10 + 2 = 48.
   EXPECT_TRUE(file.groups[1].empty());
   EXPECT_EQ(file.num_items, 3);
   EXPECT_EQ(quit_item->parent, nullptr);
   file.RemoveItem(one_item);
   file.RemoveItem(nullptr);
   EXPECT_EQ(file.num_items, 3);
   // An empty group still adds its gap.
   EXPECT_EQ(file.area.h, 3 * 12 + 10 + 2);
   file.ClearItems();
   EXPECT_EQ(file.num_items, 0);
   // ClearItems keeps the draw position and shrinks the menu back to its 2 x 2 frame.
   ExpectRectangle(file.area, 100, 50, 2, 2);
}

TEST_F(MenuTest, FontReachesItemsInGroupsAfterAnEmptyOne) {
   Menu menu("menu");
   MenuItem* a = Item("a");
   MenuItem* b = Item("b");
   MenuItem* c = Item("c");
   menu.AddItem(a, 0);
   menu.AddItem(b, 1);
   menu.AddItem(c, 2);
   menu.RemoveItem(b);
   // In Allegro, -1 for both bounds copies the whole range of the font.
   FONT* other = extract_font_range(font, -1, -1);
   ASSERT_NE(other, nullptr);
   menu.SetFont(other);
   EXPECT_EQ(a->font, other);
   EXPECT_EQ(c->font, other);
   // b was removed before SetFont was called, so it keeps the old font; a and c still get the new
   // one across the empty group 1.
   EXPECT_EQ(b->font, font);
   // `font` is set back first so that no item is left pointing at the destroyed copy.
   menu.SetFont(font);
   destroy_font(other);
}

// Up and Down move the highlight by one without wrapping around.
TEST_F(MenuTest, KeysMoveTheHighlightWithoutWrapping) {
   struct Step {
      int key;
      int highlight;
   };
   // Each step is a key and the highlight expected after it. Up at 0 stays at 0, Down at 3 stays
   // at 3, and the move from 2 to 3 crosses into group 1.
   const std::vector<Step> steps = {{KEY_UP, 0},   {KEY_DOWN, 1}, {KEY_DOWN, 2}, {KEY_DOWN, 3},
                                    {KEY_DOWN, 3}, {KEY_UP, 2},   {KEY_UP, 1},   {KEY_UP, 0}};
   // OpenMenu alone highlights the first item.
   file.OpenMenu();
   EXPECT_EQ(file.item_highlight, 0);
   for (size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      const WidgetMsg result = Key(file, steps[i].key, Away());
      EXPECT_EQ(file.item_highlight, steps[i].highlight);
      EXPECT_EQ(file.item_hover, file.ItemAt(steps[i].highlight));
      for (int k = 0; k < 4; ++k) {
         // The HOVER flag is set only on the highlighted item.
         EXPECT_EQ((file.ItemAt(k)->flags & HOVER) != 0, k == steps[i].highlight);
      }
      // Step 0 is the first pass after OpenMenu, and its DIALOG_INPUT_USED is not checked.
      const bool moved = i > 0 && steps[i].highlight != steps[i - 1].highlight;
      if (i > 0) {
         EXPECT_EQ(result.msgs & DIALOG_INPUT_USED, moved ? DIALOG_INPUT_USED : 0);
      }
   }
}

TEST_F(MenuTest, FirstPassAfterOpeningIgnoresTheMouseUntilItMoves) {
   const Point on_save = Center(save_item);
   // The pointer is already over Save when the menu opens.
   synthetic::MouseFrame(on_save.x, on_save.y, 0);
   file.OpenMenu();
   file.CheckInputs(on_save.x, on_save.y);
   EXPECT_EQ(file.item_highlight, 0);
   // Resting there still counts as keyboard use.
   Pass(file, on_save);
   EXPECT_EQ(file.item_highlight, 0);
   // A one-pixel move counts as movement, so the highlight jumps to Save (index 2).
   Pass(file, {on_save.x + 1, on_save.y});
   EXPECT_EQ(file.item_highlight, 2);
   EXPECT_TRUE(save_item->flags & HOVER);
   // Moving the pointer left of the frame drops the highlight to -1.
   Pass(file, {file.area.x - 5, on_save.y});
   EXPECT_EQ(file.item_highlight, -1);
   EXPECT_FALSE(save_item->flags & HOVER);
}

TEST_F(MenuTest, KeysAreIgnoredWhileTheMouseMoves) {
   OpenFile();
   Point p = Away();
   for (int key : {KEY_DOWN, KEY_ENTER, KEY_RIGHT}) {
      // Each pass moves the pointer by one pixel, so every key arrives while the mouse is moving.
      p.x += 1;
      const WidgetMsg result = Key(file, key, p);
      EXPECT_FALSE(result.msgs & DIALOG_INPUT_USED);
   }
   EXPECT_TRUE(file.menu_open);
   EXPECT_TRUE(Clicked().empty());
}

TEST_F(MenuTest, HoveringOpensASubMenuAtOnceAndAnotherItemClosesIt) {
   OpenFile();
   // The sub-menu opens in the same pass in which Open becomes hovered.
   const WidgetMsg over_open = Pass(file, Center(open_item));
   EXPECT_TRUE(recent.menu_open);
   EXPECT_EQ(file.open_sub_menu, &recent);
   EXPECT_TRUE(over_open.msgs & DIALOG_REDRAW_ALL);
   // With TOPIC_MENU, TakeSent returns only the message codes of that topic.
   EXPECT_EQ(TakeSent(TOPIC_MENU), std::vector<int>{MENU_OPENED});
   Pass(file, Center(save_item));
   EXPECT_FALSE(recent.menu_open);
   EXPECT_EQ(file.open_sub_menu, nullptr);
}

TEST_F(MenuTest, HoveringADisabledItemWithASubMenuOpensNothing) {
   OpenFile();
   Pass(file, Center(open_item));
   ASSERT_TRUE(recent.menu_open);
   Menu other("other");
   save_item->SetSubMenu(&other);
   save_item->SetEnabledState(false);
   // A disabled item still becomes the hovered item and closes the open sub-menu, but it does not
   // open its own sub-menu.
   Pass(file, Center(save_item));
   EXPECT_FALSE(recent.menu_open);
   EXPECT_FALSE(other.menu_open);
   EXPECT_EQ(file.open_sub_menu, nullptr);
   EXPECT_EQ(file.item_hover, save_item);
}

// Every way of choosing flips a checkable item, so that its mark and the
// program's state never drift apart; every way closes the menu.
TEST_F(MenuTest, ChoosingACheckableItemByEachWay) {
   enum Way { ENTER, CLICK, HOT_KEY };
   struct Case {
      Way way;
      bool flips;
   };
   // All three ways expect a flip. Each run sets the item checkable and unmarked again, and
   // OpenFile reopens the menu that the last choice closed.
   for (const Case& c : std::vector<Case>{{ENTER, true}, {CLICK, true}, {HOT_KEY, true}}) {
      SCOPED_TRACE(c.way);
      new_item->SetCheckable(true);
      new_item->show_icon = false;
      OpenFile();
      WidgetMsg result;
      switch (c.way) {
      case ENTER:
         result = Key(file, KEY_ENTER, Away());
         break;
      case CLICK:
         result = Click(file, Center(new_item));
         break;
      case HOT_KEY:
         // The pointer is outside the menu at (300, 300): hot keys work wherever the pointer is.
         result = Key(file, KEY_N, {300, 300});
         break;
      }
      EXPECT_EQ(result.msgs & (DIALOG_REDRAW_ALL | DIALOG_INPUT_USED), DIALOG_REDRAW_ALL | DIALOG_INPUT_USED);
      EXPECT_FALSE(file.menu_open);
      EXPECT_EQ(new_item->show_icon, c.flips);
      EXPECT_EQ(Clicked(), std::vector<WidgetMsg>{WidgetMsg(new_item, TOPIC_MENU_ITEM, MENU_ITEM_CLICKED)});
   }
}

TEST_F(MenuTest, DisabledItemsAreNeverChosen) {
   new_item->SetEnabledState(false);
   OpenFile();
   // Enter on the highlighted but disabled New is not used.
   EXPECT_EQ(Key(file, KEY_ENTER, Away()).msgs & DIALOG_INPUT_USED, 0);
   EXPECT_TRUE(Key(file, KEY_N, Away()).msgs == DIALOG_OKAY);
   // A press on it is used up but chooses nothing.
   EXPECT_TRUE(Click(file, Center(new_item)).msgs & DIALOG_INPUT_USED);
   EXPECT_TRUE(file.menu_open);
   EXPECT_TRUE(Clicked().empty());
}

TEST_F(MenuTest, PressOnTheFrameOrAnItemWithASubMenuDoesNothingMore) {
   OpenFile();
   // The top-left pixel of the area belongs to the frame, not to any row.
   Click(file, {file.area.x, file.area.y});
   EXPECT_TRUE(file.menu_open);
   // Open has a sub-menu, so the press only uses the input and chooses nothing.
   Click(file, Center(open_item));
   EXPECT_TRUE(file.menu_open);
   EXPECT_TRUE(Clicked().empty());
}

TEST_F(MenuTest, PressOutsideClosesOnlyAStandAloneMenu) {
   OpenFile();
   // Pointing away from the items also drops the highlight (DIALOG_REDRAW_ME).
   EXPECT_EQ(Click(file, {20, 20}).msgs, DIALOG_REDRAW_ALL | DIALOG_INPUT_USED | DIALOG_REDRAW_ME);
   EXPECT_FALSE(file.menu_open);

   // With a sub-menu open, neither the sub-menu nor its menu closes.
   OpenFile();
   // Down highlights Open, and Right opens its sub-menu.
   Key(file, KEY_DOWN, Away());
   Key(file, KEY_RIGHT, Away());
   ASSERT_TRUE(recent.menu_open);
   Click(file, {20, 20});
   EXPECT_TRUE(file.menu_open);
   EXPECT_TRUE(recent.menu_open);
}

TEST_F(MenuTest, RightOpensASubMenuAndLeftComesBackToItsItem) {
   OpenFile();
   Key(file, KEY_DOWN, Away());
   const WidgetMsg right = Key(file, KEY_RIGHT, Away());
   EXPECT_TRUE(right.msgs & DIALOG_INPUT_USED);
   // The sub-menu opens with its first entry highlighted, and the parent menu stops hovering Open.
   EXPECT_TRUE(recent.menu_open);
   EXPECT_EQ(recent.item_highlight, 0);
   EXPECT_EQ(file.item_hover, nullptr);
   // Keys sent to the top menu act in its open sub-menu, so Down moves the sub-menu's highlight to
   // 1 while file shows none.
   Key(file, KEY_DOWN, Away());
   EXPECT_EQ(recent.item_highlight, 1);
   EXPECT_EQ(file.item_highlight, -1);
   const WidgetMsg left = Key(file, KEY_LEFT, Away());
   EXPECT_EQ(left.msgs & (DIALOG_REDRAW_ALL | DIALOG_INPUT_USED), DIALOG_REDRAW_ALL | DIALOG_INPUT_USED);
   EXPECT_FALSE(recent.menu_open);
   EXPECT_TRUE(file.menu_open);
   // Left gives the highlight back to the item whose sub-menu closed.
   EXPECT_EQ(file.item_hover, open_item);
   EXPECT_EQ(file.item_highlight, 1);
   EXPECT_EQ(file.open_sub_menu, nullptr);
   // Left in a menu that is not a sub-menu does nothing.
   EXPECT_FALSE(Key(file, KEY_LEFT, Away()).msgs & DIALOG_INPUT_USED);
   EXPECT_TRUE(file.menu_open);
}

TEST_F(MenuTest, HotKeyOfAnItemWithASubMenuOpensIt) {
   open_item->hotkey = KeyPress(KEY_O);
   OpenFile();
   const WidgetMsg result = Key(file, KEY_O, Away());
   EXPECT_TRUE(result.msgs & DIALOG_INPUT_USED);
   EXPECT_TRUE(recent.menu_open);
   EXPECT_EQ(file.open_sub_menu, &recent);
   // Unlike Right, opening a sub-menu with its hot key leaves the parent menu with no highlight.
   EXPECT_EQ(file.item_highlight, -1);
}

// Only one sub-menu is open at a time, even when two items share a hot key:
// the press acts once, on the first of them.
TEST_F(MenuTest, TwoSubMenuHotKeysInOnePassLeaveOneSubMenuOpen) {
   Menu other("other");
   save_item->SetSubMenu(&other);
   open_item->hotkey = KeyPress(KEY_O);
   save_item->hotkey = KeyPress(KEY_O);
   OpenFile();
   // Open comes before Save, so recent opens and `other` stays closed.
   Key(file, KEY_O, Away());
   EXPECT_TRUE(recent.menu_open);
   EXPECT_FALSE(other.menu_open);
   EXPECT_EQ(file.open_sub_menu, &recent);
}

TEST_F(MenuTest, ChoiceThreeLevelsDownClosesTheWholeChain) {
   OpenFile();
   Pass(file, Center(open_item));
   // Passes given to the top menu reach the open sub-menus, so hovering Two in recent opens
   // deeper.
   Pass(file, Center(two_item));
   ASSERT_TRUE(deeper.menu_open);
   TakeSent();
   const WidgetMsg result = Click(file, Center(deep_item));
   EXPECT_TRUE(result.msgs & DIALOG_REDRAW_ALL);
   EXPECT_TRUE(result.msgs & DIALOG_INPUT_USED);
   EXPECT_FALSE(deeper.menu_open);
   EXPECT_FALSE(recent.menu_open);
   EXPECT_FALSE(file.menu_open);
   // Only the chosen item sends a click message, and all three menus close.
   EXPECT_EQ(Clicked(), std::vector<WidgetMsg>{WidgetMsg(deep_item, TOPIC_MENU_ITEM, MENU_ITEM_CLICKED)});
}

TEST_F(MenuTest, ClosedOrDisabledMenuTakesNoInput) {
   // A closed menu returns exactly DIALOG_OKAY for a matching hot key.
   EXPECT_EQ(Key(file, KEY_N, Away()).msgs, DIALOG_OKAY);
   EXPECT_TRUE(Clicked().empty());
   file.OpenMenu();
   file.SetEnabledState(false);
   EXPECT_EQ(Key(file, KEY_N, {7, 7}).msgs, DIALOG_OKAY);
   // A disabled menu does not even record the pointer position: `last_mouse_x` stays at 0, not 7.
   EXPECT_EQ(file.last_mouse_x, 0);
   file.SetEnabledState(true);
   // No pass has run since OpenMenu, so the next one is still treated as the first pass after
   // opening.
   EXPECT_TRUE(file.just_opened);
}

TEST_F(MenuTest, MouseOverCoversTheOpenSubMenuTree) {
   OpenFile();
   const Point in_deep = Center(deep_item);
   // Before any sub-menu is open, the point in deeper is not counted as over the menu.
   EXPECT_FALSE(file.IsMouseOver(in_deep.x, in_deep.y));
   Pass(file, Center(open_item));
   Pass(file, Center(two_item));
   EXPECT_TRUE(file.IsMouseOver(in_deep.x, in_deep.y));
   // The bottom-right corner is inside the area: both edges count.
   EXPECT_TRUE(file.IsMouseOver(file.area.brx, file.area.bry));
}

TEST_F(MenuTest, ColorsetReachesEveryItem) {
   WidgetColorset other = DefaultColorset();
   file.UseColorset(&other);
   EXPECT_EQ(file.wcols, &other);
   EXPECT_EQ(quit_item->wcols, &other);
   // The colorset also reaches the sub-menu of an item.
   EXPECT_EQ(recent.wcols, &other);
   file.UseColorset(nullptr);
   // UseColorset(nullptr) is ignored and the current colorset stays.
   EXPECT_EQ(file.wcols, &other);
}

// The menu must not touch an item once the caller has removed and destroyed
// it: not as the hovered item, not through its open sub-menu.
TEST_F(MenuTest, RemovedItemsAreForgottenBeforeTheyDie) {
   OpenFile();
   Pass(file, Center(open_item));
   ASSERT_EQ(file.item_hover, open_item);
   ASSERT_TRUE(recent.menu_open);
   // Removing the hovered item whose sub-menu is open clears the hover and the open sub-menu
   // pointer, closes the sub-menu and detaches the item.
   file.RemoveItem(open_item);
   EXPECT_EQ(file.item_hover, nullptr);
   EXPECT_EQ(file.open_sub_menu, nullptr);
   EXPECT_FALSE(recent.menu_open);
   EXPECT_EQ(open_item->parent, nullptr);
   for (auto& p : owned) {
      if (p.get() == open_item) {
         p.reset();
      }
   }
   open_item = nullptr;
   BITMAP* canvas = create_bitmap_ex(32, 400, 300);
   // After this the menu runs passes, takes keys and draws with Open destroyed; only New, Save and
   // Quit are left, so index 1 is now Save.
   Pass(file, {1, 1});
   Key(file, KEY_DOWN, {1, 1});
   Key(file, KEY_DOWN, {1, 1});
   file.DisplayOn(canvas, 0, 0);
   EXPECT_EQ(file.item_highlight, 1);
   EXPECT_EQ(file.item_hover, save_item);
   file.ClearItems();
   EXPECT_EQ(file.item_hover, nullptr);
   // ClearItems also clears the hover and detaches every item.
   EXPECT_EQ(save_item->parent, nullptr);
   destroy_bitmap(canvas);
}

TEST_F(MenuTest, DrawsFillSeparatorsFrameAndItemsOnlyWhileOpen) {
   BITMAP* canvas = create_bitmap_ex(32, 400, 300);
   clear_to_color(canvas, 0);
   file.DisplayOn(canvas, 10, 20);
   // At offset (10, 20) this pixel is the menu's top-left corner on the canvas, and nothing is
   // drawn while the menu is closed.
   EXPECT_EQ(getpixel(canvas, 110, 70), 0);
   file.OpenMenu();
   file.SetRedrawFlag();
   file.DisplayOn(canvas, 10, 20);
   const WidgetColorset& cols = *file.wcols;
   Rectangle r = file.area;
   r.MoveBy(10, 20);
   // Colour 4 of the colorset fills the frame corners.
   EXPECT_EQ(getpixel(canvas, r.x, r.y), cols[4].color);
   EXPECT_EQ(getpixel(canvas, r.brx, r.bry), cols[4].color);
   // Three rows of 12, then the separator lines 4 and 5 rows into the gap.
   const int ly = r.y + 1 + 3 * 12;
   EXPECT_EQ(getpixel(canvas, r.x + 1, ly + 3), cols[3].color);
   EXPECT_EQ(getpixel(canvas, r.x + 1, ly + 4), cols[2].color);
   EXPECT_EQ(getpixel(canvas, r.x + 5, ly + 5), cols[2].color);
   EXPECT_EQ(getpixel(canvas, r.x + 1, ly + 6), cols[3].color);
   // The highlighted first item shows its band.
   EXPECT_EQ(getpixel(canvas, r.brx - 1, r.y + 1), cols[2].color);
   // An open menu still has NEEDS_REDRAW set after it has been drawn.
   EXPECT_TRUE(file.flags & NEEDS_REDRAW);
   destroy_bitmap(canvas);
}

// An open sub-menu and a menu that the program closes itself lie where no
// other widget of the container repaints: closing must hand the area back.
TEST_F(MenuTest, ClosedMenusAreRepaintedAwayInTheirContainer) {
   BITMAP* target = create_bitmap_ex(32, 400, 300);
   WidgetHandler gui("gui", target, Rectangle(0, 0, 400, 300), DEFAULT_WIDGET_FLAGS);
   ASSERT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   // Undoes what Adopt set, so that the WidgetHandler becomes the menu's parent.
   file.parent = nullptr;
   gui << file;
   // The background colour is read from the handler's background bitmap, so the checks below
   // compare against what a repaint leaves behind.
   const int bg = getpixel(gui.background.bmp, 0, 0);
   file.OpenMenu();
   Pass(file, Away());
   Pass(file, Center(open_item));
   ASSERT_TRUE(recent.menu_open);
   gui.DisplayOn(target, 0, 0);
   const Point in_sub = Center(one_item);
   const Point in_file = Center(save_item);
   ASSERT_NE(getpixel(gui.buffer.bmp, in_sub.x, in_sub.y), bg);
   ASSERT_NE(getpixel(gui.buffer.bmp, in_file.x, in_file.y), bg);

   // The sub-menu is closed on its own first; file then forgets it with CloseSubMenu, and only the
   // sub-menu's area goes back to the background.
   recent.CloseMenu();
   file.CloseSubMenu();
   gui.DisplayOn(target, 0, 0);
   EXPECT_EQ(getpixel(gui.buffer.bmp, in_sub.x, in_sub.y), bg);
   EXPECT_NE(getpixel(gui.buffer.bmp, in_file.x, in_file.y), bg);

   file.CloseMenu();
   gui.DisplayOn(target, 0, 0);
   EXPECT_EQ(getpixel(gui.buffer.bmp, in_file.x, in_file.y), bg);
   // The menu is removed from `gui` before `target` is destroyed.
   gui.RemoveWidget(&file);
   destroy_bitmap(target);
}

// What the keys or the mouse make active in a stand-alone menu or one of its
// sub-menus reaches the screen in the same frame, without a full repaint.
TEST_F(MenuTest, StandAloneMenusShowTheirActiveEntryAfterEveryKeyAndMove) {
   MenuScreen screen(file);
   // Each step gives a name, a key to press or an item to move onto, the menu whose rows are
   // checked, and which of its rows must show as active afterwards.
   const std::vector<MenuStep> steps = {
      {"Down", KEY_DOWN, nullptr, &file, {false, true, false, false}},
      {"Down", KEY_DOWN, nullptr, &file, {false, false, true, false}},
      {"Down into the next group", KEY_DOWN, nullptr, &file, {false, false, false, true}},
      {"onto New", 0, new_item, &file, {true, false, false, false}},
      {"onto Save", 0, save_item, &file, {false, false, true, false}},
      {"onto Open opens its sub-menu", 0, open_item, &recent, {true, false}},
      {"Down in the sub-menu", KEY_DOWN, nullptr, &recent, {false, true}},
      {"onto One", 0, one_item, &recent, {true, false}},
   };
   Point mouse = Away();
   file.OpenMenu();
   screen.Frame(mouse);
   // Right after opening, only New shows as active.
   ASSERT_EQ(screen.Shown(file), (std::vector<bool>{true, false, false, false}));
   for (const MenuStep& step : steps) {
      // Opening a sub-menu may repaint everything once; moving inside one
      // may not.
      screen.CheckStep(step, mouse, step.move_to == open_item);
   }
}

TEST_F(MenuTest, DumpListsGroupsStateAndEveryItem) {
   std::ostringstream os;
   os << file;
   std::vector<std::string> lines;
   std::istringstream in(os.str());
   for (std::string line; std::getline(in, line);) {
      lines.push_back(line);
   }
   // Pointers are formatted here the same way the dump prints them, so the expected lines match
   // byte for byte.
   auto address = [](const void* p) {
      std::ostringstream s;
      s << p;
      return s.str();
   };
   ASSERT_GT(lines.size(), 14u);
   EXPECT_EQ(lines[0], "Printing Menu contents... (" + address(&file) + ")");
   EXPECT_EQ(lines[1], "   Group #0    - " + address(new_item) + " - " + address(open_item) + " - " +
                          address(save_item));
   EXPECT_EQ(lines[2], "   Group #1    - " + address(quit_item));
   // No item has an icon, so the icon column is just the padding on both sides: 2 + 2 = 4.
   EXPECT_EQ(lines[3], "   Icon column width     : 4");
   EXPECT_EQ(lines[7], "   Padding size          : 2");
   EXPECT_EQ(lines[8], "   Item highlight        : -1");
   EXPECT_EQ(lines[9], "   Number of items       : 4");
   EXPECT_EQ(lines[10], "   Menu open             : (0)");
   EXPECT_EQ(lines[11], "   Open Sub Menu         : (" + address(nullptr) + ")");
   EXPECT_EQ(lines[12], "   Item hover            : " + address(nullptr));
   // The menu's own lines come first, then a header and the dump of each item; the dump ends with
   // an empty line.
   EXPECT_EQ(lines[13], "Menu Item # 0");
   EXPECT_EQ(lines[14], "MenuItem (" + address(new_item) + ")");
   EXPECT_EQ(lines.back(), "");
}
