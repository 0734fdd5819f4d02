/*
 * Tests one menu bar item standing outside any bar, over a one-entry menu. The fixture drives the
 * item with synthetic key and mouse frames fed to CheckInputs. The tests check the item's toggle
 * button, whether its menu is open, the messages it sends and what it draws. Key and Click each
 * press, run one input pass and release, so each call is one whole gesture.
 */
#include <memory>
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
#include "views/MenuBarItem.h"
#include "views/MenuItem.h"

namespace {

// A bar item standing alone at (20, 10), 40 x 16, hot key F, over a menu
// with one entry.
class MenuBarItemTest : public MessageSinkTest {
protected:
   // The comma expression starts headless Allegro as a member initialiser, so it runs before the
   // members declared after it are built.
   bool allegro_started = (StartHeadlessAllegro(), true);
   Menu menu{"menu"};
   MenuItem entry{"entry", InputGroup(), font, "Entry", "", nullptr, Rectangle(0, 0, 1, 1),
                  DEFAULT_WIDGET_FLAGS};
   // The item takes the menu by pointer; the first test shows that this makes the item the menu's
   // parent.
   MenuBarItem item{"file", font, "&File", KeyPress(KEY_F), &menu, Rectangle(20, 10, 40, 16),
                    DEFAULT_WIDGET_FLAGS};

   void SetUp() override {
      MessageSinkTest::SetUp();
      // The entry joins the menu in SetUp, after the item and menu are both built.
      menu << &entry;
      Adopt(item);
   }

   // Only the result of the pass with the key down is returned; the release frame afterwards keeps
   // the next call from seeing a key still held.
   WidgetMsg Key(int code, int x, int y) {
      synthetic::KeyFrame(code, true);
      const WidgetMsg result = item.CheckInputs(x, y);
      synthetic::KeyFrame(code, false);
      return result;
   }

   WidgetMsg Click(int x, int y) {
      synthetic::MouseFrame(x, y, 1);
      const WidgetMsg result = item.CheckInputs(x, y);
      synthetic::MouseFrame(x, y, 0);
      return result;
   }
};

}  // namespace

TEST_F(MenuBarItemTest, BuildsAToggleButtonNamedAfterTheItem) {
   EXPECT_EQ(item.button.name, "file-button");
   EXPECT_EQ(item.button.action, TOGGLE_BTN);
   EXPECT_EQ(item.button.shape, RECTANGLE_BTN);
   EXPECT_EQ(item.button.text, "&File");
   EXPECT_EQ(item.button.font, font);
   EXPECT_EQ(item.font, font);
   EXPECT_TRUE(item.button.up);
   ExpectRectangle(item.button.area, 20, 10, 40, 16);
   EXPECT_EQ(menu.parent, &item);
   // The menu hangs under the button: x = 20, and y = 10 + 16 = 26.
   EXPECT_EQ(menu.area.x, 20);
   EXPECT_EQ(menu.area.y, 26);
}

TEST_F(MenuBarItemTest, ResizingKeepsTheButtonSizeAndMovesTheMenu) {
   // The button stays 40 x 16, but the menu follows the item's own height: y = 6 + 30 = 36, and
   // after the move 60 + 30 = 90.
   item.SetArea(5, 6, 80, 30);
   ExpectRectangle(item.area, 5, 6, 80, 30);
   ExpectRectangle(item.button.area, 5, 6, 40, 16);
   EXPECT_EQ(menu.area.x, 5);
   EXPECT_EQ(menu.area.y, 36);
   item.SetDrawPos(50, 60);
   EXPECT_EQ(item.button.area.x, 50);
   EXPECT_EQ(menu.area.y, 90);
}

// Alone, the hot key or a click toggles the menu open and shut.
TEST_F(MenuBarItemTest, HotKeyTogglesTheMenu) {
   // The pointer at (200, 200) is away from the item, so only the hot key acts; opening asks for
   // focus and closing asks for a full redraw.
   EXPECT_EQ(Key(KEY_F, 200, 200).msgs, DIALOG_REDRAW_ME | DIALOG_INPUT_USED | DIALOG_TAKE_FOCUS);
   EXPECT_TRUE(item.menu_open);
   EXPECT_TRUE(menu.menu_open);
   EXPECT_FALSE(item.button.up);
   EXPECT_EQ(TakeSent(TOPIC_MENU), std::vector<int>{MENU_OPENED});
   EXPECT_TRUE(Key(KEY_F, 200, 200).msgs & DIALOG_REDRAW_ALL);
   EXPECT_FALSE(item.menu_open);
   EXPECT_FALSE(menu.menu_open);
   EXPECT_TRUE(item.button.up);
}

// The press lands outside the open menu, which closes itself on it; the
// item must not open it again in the same pass.
TEST_F(MenuBarItemTest, ClickOnTheItemClosesItsOpenMenu) {
   // (30, 15) lies inside the button's 20..60 by 10..26; the third click shows the second left
   // nothing that blocks reopening.
   Click(30, 15);
   ASSERT_TRUE(menu.menu_open);
   const WidgetMsg result = Click(30, 15);
   EXPECT_TRUE(result.msgs & DIALOG_REDRAW_ALL);
   EXPECT_TRUE(result.msgs & DIALOG_INPUT_USED);
   EXPECT_FALSE(menu.menu_open);
   EXPECT_FALSE(item.menu_open);
   EXPECT_TRUE(item.button.up);
   Click(30, 15);
   EXPECT_TRUE(menu.menu_open);
}

TEST_F(MenuBarItemTest, ChoosingAnEntryRaisesTheButton) {
   Click(30, 15);
   const Rectangle e = entry.area;
   // A pass with the button up first puts the pointer on the entry, so the menu sees the hover
   // before the press.
   synthetic::MouseFrame(e.x + 1, e.y + 1, 0);
   item.CheckInputs(e.x + 1, e.y + 1);
   Click(e.x + 1, e.y + 1);
   EXPECT_FALSE(menu.menu_open);
   EXPECT_FALSE(item.menu_open);
   EXPECT_TRUE(item.button.up);
   const std::vector<int> clicked = TakeSent(TOPIC_MENU_ITEM);
   EXPECT_EQ(clicked, std::vector<int>{MENU_ITEM_CLICKED});
}

TEST_F(MenuBarItemTest, ItemWithoutAMenuStillTogglesAndDraws) {
   MenuBarItem bare("bare", font, "Bare", KeyPress(KEY_B), nullptr, Rectangle(0, 0, 30, 12),
                    DEFAULT_WIDGET_FLAGS);
   // With no menu, repositioning and toggling must still work; pixel (15, 0) sits on the top edge
   // of the 30 x 12 button.
   bare.ResetMenuPosition();
   synthetic::KeyFrame(KEY_B, true);
   bare.CheckInputs(100, 100);
   EXPECT_TRUE(bare.menu_open);
   EXPECT_FALSE(bare.button.up);
   bare.SetMenuOpen(false);
   EXPECT_TRUE(bare.button.up);
   EXPECT_FALSE(bare.IsMouseOver(100, 100));
   BITMAP* canvas = create_bitmap_ex(32, 50, 50);
   clear_to_color(canvas, 0);
   bare.DisplayOn(canvas, 0, 0);
   EXPECT_NE(getpixel(canvas, 15, 0), 0);
   destroy_bitmap(canvas);
}

TEST_F(MenuBarItemTest, ClosedStateShowsTheButtonDownWithTheMenuShut) {
   // SetMenuOpen(true) only opens from a raised button, so the menu stays shut until
   // SetMenuOpen(false) raises it.
   item.SetClosedState(false);
   EXPECT_FALSE(item.button.up);
   EXPECT_FALSE(item.menu_open);
   EXPECT_FALSE(menu.menu_open);
   item.SetMenuOpen(true);
   // The button is already down: nothing opens.
   EXPECT_FALSE(menu.menu_open);
   item.SetMenuOpen(false);
   EXPECT_TRUE(item.button.up);
   item.SetMenuOpen(true);
   EXPECT_TRUE(menu.menu_open);
   EXPECT_TRUE(item.menu_open);
}

TEST_F(MenuBarItemTest, MouseOverCoversTheMenuWhileOpen) {
   const int mx = menu.area.x + 1;
   const int my = menu.area.y + 1;
   EXPECT_TRUE(item.IsMouseOver(20, 10));
   // The menu's area counts as under the pointer only while the menu is open.
   EXPECT_FALSE(item.IsMouseOver(mx, my));
   item.SetMenuOpen(true);
   EXPECT_TRUE(item.IsMouseOver(mx, my));
}

TEST_F(MenuBarItemTest, DrawsFaceAndOpenMenuAndClearsItsFlags) {
   BITMAP* canvas = create_bitmap_ex(32, 200, 100);
   clear_to_color(canvas, 0);
   item.SetMenuOpen(true);
   item.DisplayOn(canvas, 0, 0);
   EXPECT_NE(getpixel(canvas, 30, 15), 0);
   // The menu's corner pixel must match entry 4 of the menu's own colours, showing the item drew
   // the open menu.
   EXPECT_EQ(getpixel(canvas, menu.area.x, menu.area.y), (*menu.wcols)[4].color);
   EXPECT_FALSE(item.flags & (NEEDS_REDRAW | NEEDS_BG_REDRAW));
   clear_to_color(canvas, 0);
   item.SetVisibilityState(false);
   item.DisplayOn(canvas, 0, 0);
   EXPECT_EQ(getpixel(canvas, 30, 15), 0);
   destroy_bitmap(canvas);
}

TEST_F(MenuBarItemTest, FontGoesToTheButtonOnly) {
   // Copying the full range gives a second font at a distinct pointer.
   FONT* other = extract_font_range(font, -1, -1);
   ASSERT_NE(other, nullptr);
   item.SetFont(other);
   EXPECT_EQ(item.font, other);
   EXPECT_EQ(item.button.font, other);
   EXPECT_EQ(entry.font, font);
   // The item gets the fixture font back before the copy is destroyed, so it never holds a freed
   // font.
   item.SetFont(font);
   destroy_font(other);
}

TEST_F(MenuBarItemTest, DisabledItemTakesNoInput) {
   item.SetEnabledState(false);
   EXPECT_EQ(Key(KEY_F, 0, 0).msgs, DIALOG_OKAY);
   EXPECT_FALSE(menu.menu_open);
}

// The item draws its open menu itself, so the menu's highlight reaches the
// screen only when the item asks to be drawn again.
TEST_F(MenuBarItemTest, OpenMenuShowsItsActiveEntryAfterEveryKeyAndMove) {
   MenuItem second("second", InputGroup(), font, "Second", "", nullptr, Rectangle(0, 0, 1, 1),
                   DEFAULT_WIDGET_FLAGS);
   menu << &second;
   // Shown reports, per entry, whether it appears highlighted in what reached the screen.
   MenuScreen screen(item);
   const Point away{250, 150};
   screen.Key(KEY_F, away);
   ASSERT_TRUE(menu.menu_open);
   EXPECT_EQ(screen.Shown(menu), (std::vector<bool>{true, false}));
   screen.MarkBuffer();
   screen.Key(KEY_DOWN, away);
   EXPECT_EQ(screen.Shown(menu), (std::vector<bool>{false, true}));
   screen.Frame(Center(&entry));
   EXPECT_EQ(screen.Shown(menu), (std::vector<bool>{true, false}));
   // Since MarkBuffer, the highlight moved twice without a whole-screen repaint.
   EXPECT_FALSE(screen.RepaintedWhole());
   // Second is local, so it leaves the menu before it goes out of scope.
   menu.RemoveItem(&second);
}
