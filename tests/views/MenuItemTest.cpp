/*
 * Checks how a MenuItem measures its columns, places and draws its sub-menu, answers its hot key
 * and presses, and manages its icons and dump text. Each test gets a black 300 x 200 32-bit canvas
 * and a folder of its own from the fixture. Items are built either through PlainItem, which keeps
 * the default padding and no icon, or through the full constructors with explicit icons, padding
 * and a check flag. Results are read back from the width fields, from pixels on the canvas, and
 * from the messages the sink collected, which TakeSent returns and clears.
 */
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/input/Input.h"
#include "core/input/InputGroup.h"
#include "support/RectangleChecks.h"
#include "support/SyntheticInput.h"
#include "support/TempFolder.h"
#include "support/WidgetFixtures.h"
#include "views/Menu.h"
#include "views/MenuItem.h"

namespace {

// The built-in font is 8 x 8, so ">>" is 16 wide.
const int GLYPH = 8;
// Content width of the arrow column before padding; the padded arrow column is ARROW_W plus twice
// the padding, e.g. 16 + 8 = 24 at the default padding of 4.
const int ARROW_W = 2 * GLYPH;

// The 1 x 1 area is only a start: measuring sets the real size, e.g. empty texts give 8 + 8 + 8 +
// 24 = 48 wide and 8 + 8 = 16 high.
std::unique_ptr<MenuItem> PlainItem(const std::string& label, const std::string& key_text = "",
                                    Menu* sub = nullptr, InputGroup hotkey = InputGroup()) {
   return std::make_unique<MenuItem>("item", hotkey, font, label, key_text, sub, Rectangle(0, 0, 1, 1),
                                     DEFAULT_WIDGET_FLAGS);
}

// A 32-bit bitmap filled with one colour; the caller destroys it.
BITMAP* Solid(int w, int h, int color) {
   // A 32-bit depth keeps the colours from makecol32 equal to what getpixel reads back on the
   // 32-bit canvas.
   BITMAP* bmp = create_bitmap_ex(32, w, h);
   clear_to_color(bmp, color);
   return bmp;
}

// Tests adopt items into the sink so that the messages they send on a choice can be read with
// TakeSent.
class MenuItemTest : public MessageSinkTest {
protected:
   BITMAP* canvas = nullptr;

   void SetUp() override {
      MessageSinkTest::SetUp();
      // A fresh black canvas per test means a pixel of 0 always means "nothing drawn here";
      // TearDown frees it before the base class tears down.
      canvas = Solid(300, 200, 0);
   }
   void TearDown() override {
      destroy_bitmap(canvas);
      MessageSinkTest::TearDown();
   }

   // Pixels of the given colour inside a rectangle of the canvas.
   int CountColor(const Rectangle& r, int color) const {
      // Bounds are inclusive because brx and bry are the last column and row: a w x h rectangle
      // yields w * h pixels, as the hidden-item test relies on.
      int n = 0;
      for (int y = r.y; y <= r.bry; ++y) {
         for (int x = r.x; x <= r.brx; ++x) {
            n += getpixel(canvas, x, y) == color;
         }
      }
      return n;
   }

   // A folder of this test's own, removed with it.
   TempFolder temp;
   // Files put here go away with the fixture, so a failing test leaves no icon behind.
   std::string TempPath(const std::string& name) const { return temp.File(name); }
};

using synthetic::KeyFrame;
using synthetic::MouseFrame;

}  // namespace

// Each column is the content plus twice the padding; the label is measured
// without its '&' marks; the arrow column is there with or without a sub-menu.
TEST_F(MenuItemTest, MeasuresEveryColumnFromFontIconAndPadding) {
   // Worked case: "&File" at padding 4 measures 4 glyphs, 32 + 8 = 40; "Ctrl+F" gives 48 + 8 = 56;
   // with no icon the icon column is just 2 * 4 = 8. A 20 x 12 icon at padding 2 gives 24 wide and
   // a row of max(12, 8) + 4 = 16; a 10 x 30 icon gives 14 and 34. "A&&B" measures 3 glyphs, so a
   // doubled mark counts as one character.
   struct Case {
      const char* label;
      const char* key_text;
      int padding;
      int icon_w, icon_h;
      int icon_col, label_col, key_col, arrow_col, row;
   };
   const std::vector<Case> cases = {
      {"", "", 4, 0, 0, 8, 8, 8, ARROW_W + 8, GLYPH + 8},
      {"", "", 0, 0, 0, 0, 0, 0, ARROW_W, GLYPH},
      {"&File", "Ctrl+F", 4, 0, 0, 8, 4 * GLYPH + 8, 6 * GLYPH + 8, ARROW_W + 8, GLYPH + 8},
      {"A&&B", "", 0, 0, 0, 0, 3 * GLYPH, 0, ARROW_W, GLYPH},
      {"Open", "", 2, 20, 12, 24, 4 * GLYPH + 4, 4, ARROW_W + 4, 16},
      {"Open", "", 2, 10, 30, 14, 4 * GLYPH + 4, 4, ARROW_W + 4, 34},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.label) + " padding " + std::to_string(c.padding));
      // The widths are checked only after this bitmap is destroyed, so they come from the
      // measuring done in the constructor.
      BITMAP* pic = c.icon_w ? Solid(c.icon_w, c.icon_h, makecol32(1, 2, 3)) : nullptr;
      MenuItem item("item", pic, nullptr, SOLID, false, InputGroup(), font, c.label, c.key_text, nullptr,
                    c.padding, true, Rectangle(5, 6, 1, 1), DEFAULT_WIDGET_FLAGS);
      if (pic) {
         destroy_bitmap(pic);
      }
      EXPECT_EQ(item.icon_column_width, c.icon_col);
      EXPECT_EQ(item.label_column_width, c.label_col);
      EXPECT_EQ(item.key_text_column_width, c.key_col);
      EXPECT_EQ(item.arrow_column_width, c.arrow_col);
      EXPECT_EQ(item.item_row_height, c.row);
      // The item's area is the sum of the four columns, kept at the position it was given.
      ExpectRectangle(item.area, 5, 6, c.icon_col + c.label_col + c.key_col + c.arrow_col, c.row);
   }
}

// DefaultPadding is 4; a negative padding is clamped to 0, and minimal padding 1 gives a row of 8
// + 2 = 10.
TEST_F(MenuItemTest, PaddingIsNeverNegativeAndMinimalPaddingIsOne) {
   auto item = PlainItem("");
   EXPECT_EQ(item->padding, MenuItem::DefaultPadding());
   EXPECT_EQ(MenuItem::DefaultPadding(), 4);
   item->SetPadding(-3);
   EXPECT_EQ(item->padding, 0);
   EXPECT_EQ(item->icon_column_width, 0);
   item->SetMinimalPadding();
   EXPECT_EQ(item->padding, 1);
   EXPECT_EQ(item->item_row_height, GLYPH + 2);
}

// Worked case: SetColumnWidths(-5, 40, -1, -7, 20) clamps icon and key to 0 but keeps the arrow at
// -7, so the area is 0 + 40 + 0 - 7 = 33 wide and the padding becomes 0.
TEST_F(MenuItemTest, SharedColumnWidthsClampAllButTheArrowAndDropThePadding) {
   auto item = PlainItem("Open");
   Menu sub("sub");
   item->SetSubMenu(&sub);
   const int measured_w = item->area.w;
   item->SetColumnWidths(-5, 40, -1, -7, 20);
   EXPECT_EQ(item->icon_column_width, 0);
   EXPECT_EQ(item->label_column_width, 40);
   EXPECT_EQ(item->key_text_column_width, 0);
   EXPECT_EQ(item->arrow_column_width, -7);
   EXPECT_EQ(item->item_row_height, 20);
   EXPECT_EQ(item->padding, 0);
   EXPECT_EQ(item->area.w, 33);
   // The sub-menu is placed by the menu afterwards, not here.
   EXPECT_EQ(sub.area.x, measured_w);
}

// The sub-menu's corner follows the item's right edge and top: SetArea(10, 12, 70, 25) puts it at
// (80, 12), and resizing to 50 wide moves it to 10 + 50 = 60.
TEST_F(MenuItemTest, SubMenuOpensAtTheRightEdgeAndFollowsTheItem) {
   auto item = PlainItem("Open");
   Menu sub("sub");
   item->SetSubMenu(&sub);
   EXPECT_EQ(sub.parent, item.get());
   EXPECT_EQ(sub.wcols, item->wcols);
   EXPECT_EQ(sub.area.x, item->area.w);
   EXPECT_EQ(sub.area.y, 0);
   item->SetDrawPos(30, 40);
   EXPECT_EQ(sub.area.x, 30 + item->area.w);
   EXPECT_EQ(sub.area.y, 40);
   item->SetArea(10, 12, 70, 25);
   EXPECT_EQ(sub.area.x, 80);
   EXPECT_EQ(sub.area.y, 12);
   item->SetDrawDimensions(50, 20);
   EXPECT_EQ(sub.area.x, 60);
}

// Replacing the sub-menu clears the old one's parent and drawing target but leaves it open;
// passing null detaches the current one and leaves no sub-menu.
TEST_F(MenuItemTest, ReplacedSubMenuIsDetachedButNotClosed) {
   auto item = PlainItem("Open");
   Menu first("first");
   Menu second("second");
   item->SetSubMenu(&first);
   first.OpenMenu();
   first.SetDrawingTarget(canvas);
   item->SetSubMenu(&second);
   EXPECT_EQ(first.parent, nullptr);
   EXPECT_EQ(first.dest, nullptr);
   EXPECT_TRUE(first.menu_open);
   EXPECT_EQ(second.parent, item.get());
   item->SetSubMenu(nullptr);
   EXPECT_EQ(second.parent, nullptr);
   EXPECT_EQ(item->sub_menu, nullptr);
}

// A null colorset leaves the current one in place on the item.
TEST_F(MenuItemTest, ColorsetReachesTheSubMenuAndNullIsIgnored) {
   auto item = PlainItem("Open");
   Menu sub("sub");
   item->SetSubMenu(&sub);
   WidgetColorset other = DefaultColorset();
   item->UseColorset(&other);
   EXPECT_EQ(item->wcols, &other);
   EXPECT_EQ(sub.wcols, &other);
   item->UseColorset(nullptr);
   EXPECT_EQ(item->wcols, &other);
}

TEST_F(MenuItemTest, NeverTakesTheFocus) {
   EXPECT_FALSE(PlainItem("x")->AcceptsFocus());
}

// Standing alone, an item answers its hot key anywhere and a left press on
// its area, edges included.
TEST_F(MenuItemTest, AloneItIsChosenByItsHotKeyOrAPressOnItsArea) {
   // At (10, 20), 48 x 16, the last pixel is (57, 35), so x 9 and y 36 fall just outside.
   struct Case {
      const char* what;
      int key;
      int x, y;
      bool chosen;
   };
   // The item lies at (10, 20), 48 x 16 (empty texts, padding 4).
   const std::vector<Case> cases = {
      {"hot key far away", KEY_F, 200, 200, true},   {"press top-left", 0, 10, 20, true},
      {"press bottom-right", 0, 57, 35, true},      {"press left of it", 0, 9, 25, false},
      {"press below it", 0, 30, 36, false},         {"other key", KEY_G, 30, 25, false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      MenuItem item("item", KeyPress(KEY_F), font, "", "", nullptr, Rectangle(10, 20, 1, 1),
                    DEFAULT_WIDGET_FLAGS);
      ASSERT_EQ(item.area.w, 48);
      Adopt(item);
      // Resetting and stepping before each case keeps a key or button from the previous case out
      // of this one.
      synthetic::ResetInput();
      synthetic::Step();
      if (c.key) {
         KeyFrame(c.key, true);
      } else {
         MouseFrame(c.x, c.y, 1);
      }
      const WidgetMsg result = item.CheckInputs(c.x, c.y);
      // The answer always names the item on the dialog topic; only a choice marks the input as
      // used and sends MENU_ITEM_CLICKED.
      EXPECT_EQ(result, WidgetMsg(&item, TOPIC_DIALOG, c.chosen ? DIALOG_INPUT_USED : DIALOG_OKAY));
      EXPECT_EQ(TakeSent(TOPIC_MENU_ITEM), c.chosen ? std::vector<int>{MENU_ITEM_CLICKED} : std::vector<int>{});
   }
}

// Built with the check flag true and no icons, the item flips show_icon on each choice and still
// sends a click every time.
TEST_F(MenuItemTest, CheckableItemFlipsItsIconOnEveryChoice) {
   BITMAP* const none = nullptr;
   MenuItem item("item", none, none, SOLID, true, KeyPress(KEY_F), font, "Grid", "", nullptr, 4,
                 false, Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS);
   Adopt(item);
   // Clearing the flag first makes the NEEDS_REDRAW seen after the choice come from the choice
   // itself.
   item.ClearRedrawFlag();
   KeyFrame(KEY_F, true);
   EXPECT_EQ(item.CheckInputs(0, 0).msgs, DIALOG_INPUT_USED | DIALOG_REDRAW_ME);
   EXPECT_TRUE(item.show_icon);
   EXPECT_TRUE(item.flags & NEEDS_REDRAW);
   // The key is released and pressed again so that the second choice comes from a fresh press.
   KeyFrame(KEY_F, false);
   KeyFrame(KEY_F, true);
   item.CheckInputs(0, 0);
   EXPECT_FALSE(item.show_icon);
   EXPECT_EQ(TakeSent(TOPIC_MENU_ITEM), (std::vector<int>{MENU_ITEM_CLICKED, MENU_ITEM_CLICKED}));
}

// The item sits at (10, 20) and is drawn with an offset of (5, 6), so its row starts at (15, 26)
// on the canvas and the pixel at x 14 stays black.
TEST_F(MenuItemTest, DrawsLabelKeyTextAndArrowInTheirColumns) {
   Menu sub("sub");
   for (Menu* with_sub : {static_cast<Menu*>(nullptr), &sub}) {
      SCOPED_TRACE(with_sub ? "with a sub-menu" : "without a sub-menu");
      clear_to_color(canvas, 0);
      auto item = PlainItem("Open", "Ctrl+O", with_sub);
      item->SetDrawPos(10, 20);
      item->DisplayOn(canvas, 5, 6);
      const WidgetColorset& cols = *item->wcols;
      const int text = cols[5].color;
      const int x0 = 15 + item->icon_column_width;
      const int y0 = 26;
      const int h = item->item_row_height;
      // The row is filled with colour 3 where no text lies.
      EXPECT_EQ(getpixel(canvas, 15, 26), cols[3].color);
      EXPECT_EQ(getpixel(canvas, 14, 26), 0);
      const Rectangle label_col(x0, y0, item->label_column_width, h);
      // The columns follow each other left to right, each starting one past the previous column's
      // last pixel.
      const Rectangle key_col(label_col.brx + 1, y0, item->key_text_column_width, h);
      const Rectangle arrow_col(key_col.brx + 1, y0, item->arrow_column_width, h);
      EXPECT_GT(CountColor(label_col, text), 0);
      EXPECT_GT(CountColor(key_col, text), 0);
      EXPECT_EQ(CountColor(arrow_col, text) > 0, with_sub != nullptr);
      // Nothing beyond the row.
      EXPECT_EQ(getpixel(canvas, arrow_col.brx + 1, y0), 0);
   }
}

// The first character after '&' is underlined: the label draws what the
// same word without the mark draws, plus pixels under its first letter only.
TEST_F(MenuItemTest, HotKeyMarkUnderlinesTheNextLetter) {
   // The marked and plain labels are drawn on separate canvases; every differing pixel must be in
   // the text colour and lie inside the first glyph of the label.
   auto marked = PlainItem("&File");
   auto plain = PlainItem("File");
   marked->DisplayOn(canvas, 0, 0);
   BITMAP* other = Solid(300, 200, 0);
   plain->DisplayOn(other, 0, 0);
   int extra_left = 1000, extra_right = -1;
   for (int y = 0; y < marked->item_row_height; ++y) {
      for (int x = 0; x < marked->area.w; ++x) {
         const int a = getpixel(canvas, x, y);
         const int b = getpixel(other, x, y);
         if (a != b) {
            EXPECT_EQ(a, (*marked->wcols)[5].color);
            extra_left = std::min(extra_left, x);
            extra_right = std::max(extra_right, x);
         }
      }
   }
   destroy_bitmap(other);
   // The label text starts after the icon column and one padding.
   const int label_x = marked->icon_column_width + marked->padding;
   EXPECT_GE(extra_left, label_x);
   EXPECT_LT(extra_right, label_x + GLYPH);
}

// The item is drawn once enabled and once disabled, with a red icon and a green disabled icon.
TEST_F(MenuItemTest, HoverBandLeavesTheIconColumnAndNeedsTheItemEnabled) {
   BITMAP* pic = Solid(8, 8, makecol32(200, 10, 10));
   BITMAP* grey = Solid(8, 8, makecol32(10, 200, 10));
   for (bool enabled : {true, false}) {
      SCOPED_TRACE(enabled ? "enabled" : "disabled");
      clear_to_color(canvas, 0);
      MenuItem item("item", pic, grey, SOLID, false, InputGroup(), font, "", "", nullptr, 4, true,
                    Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS | HOVER);
      item.SetEnabledState(enabled);
      item.DisplayOn(canvas, 0, 0);
      const WidgetColorset& cols = *item.wcols;
      // Icon 8 x 8 centred in a 16 x 16 icon column.
      EXPECT_EQ(getpixel(canvas, 8, 8), enabled ? makecol32(200, 10, 10) : makecol32(10, 200, 10));
      EXPECT_EQ(getpixel(canvas, 1, 1), cols[3].color);
      // The hover band in colour 2 starts right of the icon column and reaches the item's last
      // pixel, only while enabled; disabled rows keep the fill colour 3.
      EXPECT_EQ(getpixel(canvas, item.icon_column_width + 1, 1), cols[enabled ? 2 : 3].color);
      EXPECT_EQ(getpixel(canvas, item.area.brx, item.area.bry), cols[enabled ? 2 : 3].color);
   }
   destroy_bitmap(pic);
   destroy_bitmap(grey);
}

// A disabled label is drawn in colour 2 with no pixel of the normal text colour 5; a hidden item
// leaves every pixel of its row black.
TEST_F(MenuItemTest, DisabledTextIsGreyAndHiddenItemsDrawNothing) {
   auto item = PlainItem("Open");
   item->SetEnabledState(false);
   item->DisplayOn(canvas, 0, 0);
   const WidgetColorset& cols = *item->wcols;
   const Rectangle row = item->area;
   EXPECT_GT(CountColor(row, cols[2].color), 0);
   EXPECT_EQ(CountColor(row, cols[5].color), 0);
   clear_to_color(canvas, 0);
   item->SetVisibilityState(false);
   item->DisplayOn(canvas, 0, 0);
   EXPECT_EQ(CountColor(row, 0), row.w * row.h);
}

// Allegro stores the right and bottom clip edges one past the given ones, so 250 and 150 read back
// as 251 and 151.
TEST_F(MenuItemTest, DrawingRestoresTheClipAndLeavesTheRedrawFlags) {
   auto item = PlainItem("Open");
   FONT* const global_font = font;
   set_clip_rect(canvas, 3, 4, 250, 150);
   item->SetRedrawFlag();
   item->DisplayOn(canvas, 0, 0);
   EXPECT_EQ(canvas->cl, 3);
   EXPECT_EQ(canvas->ct, 4);
   EXPECT_EQ(canvas->cr, 251);
   EXPECT_EQ(canvas->cb, 151);
   EXPECT_EQ(font, global_font);
   // Drawing leaves NEEDS_REDRAW set, as it was before the call.
   EXPECT_TRUE(item->flags & NEEDS_REDRAW);
}

// Drawing never clears an item's redraw flag, so its own request climbs only
// once; every later change must still reach the open menu that draws it.
TEST_F(MenuItemTest, EveryRedrawRequestReachesTheOpenMenu) {
   // Counts every SetRedrawFlag call that reaches the menu while still doing the menu's own work.
   struct CountingMenu : Menu {
      int requests = 0;
      CountingMenu() : Menu("menu") {}
      void SetRedrawFlag() override {
         ++requests;
         Menu::SetRedrawFlag();
      }
   };
   CountingMenu menu;
   auto item = PlainItem("Grid");
   menu << item.get();
   menu.OpenMenu();
   for (int change = 1; change <= 3; ++change) {
      const int before = menu.requests;
      // Alternating true and false makes each of the three calls a real change of the icon's
      // visibility.
      item->SetShowIcon(change % 2 == 1);
      EXPECT_GE(menu.requests, before + 1) << "change " << change;
   }
   item->parent = nullptr;
}

// The item draws its sub-menu only while it is open: before OpenMenu the sub-menu's corner stays
// black.
TEST_F(MenuItemTest, OpenSubMenuIsDrawnWholeBesideTheRow) {
   Menu sub("sub");
   MenuItem inner("inner", InputGroup(), font, "Inner", "", nullptr, Rectangle(0, 0, 1, 1),
                  DEFAULT_WIDGET_FLAGS);
   sub << &inner;
   auto item = PlainItem("Open", "", &sub);
   item->SetDrawPos(10, 10);
   ASSERT_EQ(sub.area.x, item->area.x + item->area.w);
   item->DisplayOn(canvas, 0, 0);
   EXPECT_EQ(getpixel(canvas, sub.area.x, sub.area.y), 0);
   sub.OpenMenu();
   item->DisplayOn(canvas, 0, 0);
   // The frame in colour 4 lies outside the item's row.
   EXPECT_EQ(getpixel(canvas, sub.area.x, sub.area.y), (*sub.wcols)[4].color);
   EXPECT_EQ(getpixel(canvas, sub.area.brx, sub.area.bry), (*sub.wcols)[4].color);
}

// Icons given by file name are not loaded by the constructor: until ReloadIcons the item measures
// as without an icon, 0 wide and a row of 8 at padding 0.
TEST_F(MenuItemTest, IconsFromFilesLoadOnlyOnReload) {
   const std::string good = TempPath("menu-icon.bmp");
   BITMAP* pic = Solid(12, 20, makecol32(9, 9, 9));
   ASSERT_EQ(save_bitmap(good.c_str(), pic, nullptr), 0);
   destroy_bitmap(pic);
   MenuItem item("item", good.c_str(), good.c_str(), SOLID, false, InputGroup(), font, "", "", nullptr, 0,
                 true, Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(item.icon.bmp, nullptr);
   EXPECT_EQ(item.icon_column_width, 0);
   EXPECT_EQ(item.item_row_height, GLYPH);
   EXPECT_TRUE(item.ReloadIcons());
   // After loading, the 12 x 20 bitmap sets the icon column and the row at padding 0.
   EXPECT_EQ(item.icon_column_width, 12);
   EXPECT_EQ(item.item_row_height, 20);
   EXPECT_EQ(item.disabled_icon.w, 12);
   std::remove(good.c_str());
}

// A missing file makes both ReloadIcons and LoadIcon return false; the item is then measured from
// the arrow alone, 16 wide.
TEST_F(MenuItemTest, FailedIconLoadReportsFalseAndTheItemIsStillMeasured) {
   MenuItem item("item", "/nonexistent/none.bmp", nullptr, SOLID, false, InputGroup(), font, "", "", nullptr,
                 0, true, Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS);
   EXPECT_FALSE(item.ReloadIcons());
   EXPECT_FALSE(item.LoadIcon("/nonexistent/none.bmp", SOLID));
   EXPECT_EQ(item.icon_column_width, 0);
   EXPECT_EQ(item.area.w, ARROW_W);
}

// SetIcon keeps a bitmap distinct from the one passed, so the caller may destroy its own; at
// padding 0 the icon column equals the icon's width.
TEST_F(MenuItemTest, IconSettersCopyFreeAndRemeasure) {
   auto item = PlainItem("", "");
   item->SetPadding(0);
   BITMAP* pic = Solid(10, 14, makecol32(1, 1, 1));
   EXPECT_TRUE(item->SetIcon(pic, TRANSPARENT));
   EXPECT_NE(item->icon.bmp, pic);
   EXPECT_EQ(item->icon.drawtype, TRANSPARENT);
   destroy_bitmap(pic);
   EXPECT_EQ(item->icon_column_width, 10);
   EXPECT_EQ(item->item_row_height, 14);
   // Null icons, set or loaded, are accepted and return true; a null icon gives an icon column of
   // 0.
   EXPECT_TRUE(item->SetDisabledIcon(nullptr, SOLID));
   EXPECT_TRUE(item->SetIcon(nullptr, SOLID));
   EXPECT_EQ(item->icon.bmp, nullptr);
   EXPECT_EQ(item->icon_column_width, 0);
   EXPECT_TRUE(item->LoadIcons(nullptr, nullptr, SOLID));
   BITMAP* a = Solid(6, 6, 0);
   EXPECT_TRUE(item->SetIcons(a, a, SOLID));
   destroy_bitmap(a);
   // Freeing does not measure again.
   item->FreeIcons();
   EXPECT_EQ(item->icon.w, 0);
   EXPECT_EQ(item->disabled_icon.bmp, nullptr);
   EXPECT_EQ(item->icon_column_width, 6);
}

// Changing one item's font makes the menu measure again: the menu's width stays, both items share
// a label column and the padding reads 0, as after shared widths are applied.
TEST_F(MenuItemTest, FontChangeInAMenuRealignsTheWholeMenu) {
   Menu menu("menu");
   auto a = PlainItem("A");
   auto b = PlainItem("Longer");
   menu << a.get() << b.get();
   const int before = menu.area.w;
   a->SetFont(font);
   EXPECT_EQ(menu.area.w, before);
   EXPECT_EQ(a->label_column_width, b->label_column_width);
   EXPECT_EQ(a->padding, 0);
}

// Only the head and tail of the dump are fixed; the sub-menu's own dump sits between the lines "{"
// and "}".
TEST_F(MenuItemTest, DumpListsTextsWidthsAndTheSubMenu) {
   Menu sub("sub");
   auto item = PlainItem("Open", "Ctrl+O", &sub);
   std::ostringstream os;
   os << *item;
   std::vector<std::string> lines;
   std::istringstream in(os.str());
   for (std::string line; std::getline(in, line);) {
      lines.push_back(line);
   }
   std::ostringstream address;
   address << static_cast<const void*>(item.get());
   std::ostringstream sub_address;
   sub_address << static_cast<const void*>(&sub);
   ASSERT_GE(lines.size(), 12u);
   EXPECT_EQ(lines[0], "MenuItem (" + address.str() + ")");
   EXPECT_EQ(lines[1], "   Label      = Open");
   EXPECT_EQ(lines[2], "   Key Text   = Ctrl+O");
   EXPECT_EQ(lines[3], "   Arrow Text = >>");
   EXPECT_EQ(lines[4], "   Sub Menu Ptr (" + sub_address.str() + ")   {");
   EXPECT_EQ(lines[5], "Printing Menu contents... (" + sub_address.str() + ")");
   const size_t n = lines.size();
   EXPECT_EQ(lines[n - 7], "   }");
   // At the default padding of 4, an item with no icon has an icon column of 2 * 4 = 8.
   EXPECT_EQ(lines[n - 6], "   Icon Column Width     = 8");
   EXPECT_EQ(lines[n - 1], "   Show Icon             = (0)");
}

// In a menu an item's hot key is answered only while its own menu is open
// and no sub-menu of it is: the innermost open menu reads the hot keys.
// Alone (above) an item answers its hot key always.
TEST_F(MenuItemTest, InAMenuTheHotKeyIsAnsweredOnlyWhileThatMenuIsTheInnermostOpen) {
   // NONE leaves File closed, MENU opens it, and MENU_AND_SUB also opens Recent through Open's hot
   // key P.
   enum Opened { NONE, MENU, MENU_AND_SUB };
   struct Case {
      const char* what;
      Opened opened;
      int key;
      const char* chosen;  // the item's name, or null
   };
   const std::vector<Case> cases = {
      {"menu closed", NONE, KEY_N, nullptr},
      {"menu open", MENU, KEY_N, "new"},
      {"sub-menu's item, sub-menu closed", MENU, KEY_O, nullptr},
      {"menu's item while its sub-menu is open", MENU_AND_SUB, KEY_N, nullptr},
      {"sub-menu's item, sub-menu open", MENU_AND_SUB, KEY_O, "one"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Menu file("file");
      Menu recent("recent");
      MenuItem one("one", KeyPress(KEY_O), font, "One", "", nullptr, Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS);
      MenuItem fresh("new", KeyPress(KEY_N), font, "New", "Ctrl+N", nullptr, Rectangle(0, 0, 1, 1),
                     DEFAULT_WIDGET_FLAGS);
      MenuItem open("open", KeyPress(KEY_P), font, "Open", "", &recent, Rectangle(0, 0, 1, 1),
                    DEFAULT_WIDGET_FLAGS);
      recent << &one;
      file << &fresh << &open;
      Adopt(file);
      synthetic::ResetInput();
      synthetic::Step();
      if (c.opened != NONE) {
         file.OpenMenu();
      }
      if (c.opened == MENU_AND_SUB) {
         // P is the hot key of "open", whose sub-menu is Recent, so pressing it with File open
         // opens Recent before the key under test is tried.
         KeyFrame(KEY_P, true);
         file.CheckInputs(0, 0);
         KeyFrame(KEY_P, false);
         ASSERT_TRUE(recent.menu_open);
      }
      // Messages sent while opening are dropped so that only the key under test is counted.
      TakeSent();
      KeyFrame(c.key, true);
      file.CheckInputs(0, 0);
      std::vector<std::string> chosen;
      for (const WidgetMsg& m : TakeSent()) {
         if (m.topic == TOPIC_MENU_ITEM && m.msgs == MENU_ITEM_CLICKED) {
            chosen.push_back(m.from->name);
         }
      }
      EXPECT_EQ(chosen, c.chosen ? std::vector<std::string>{c.chosen} : std::vector<std::string>{});
   }
}
