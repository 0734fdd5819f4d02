#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/files/Folder.h"
#include "dialogs/FolderIconButton.h"
#include "dialogs/FolderItem.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"

namespace {

typedef std::unique_ptr<BITMAP, decltype(&destroy_bitmap)> Canvas;

const int CLICK_BITS = DIALOG_REDRAW_ME | DIALOG_INPUT_USED | DIALOG_TAKE_FOCUS;

// Folders held in memory only: a row never reads the disk.
class FolderItemTest : public MessageSinkTest {
protected:
   Folder drive{"D:\\", "D:", 0, nullptr};
   Folder games{"D:\\Games", "Games", 1, &drive};
   Folder saves{"D:\\Games\\Saves", "Saves", 2, &games};
   Folder old{"D:\\Games\\Saves\\Old", "Old", 3, &saves};

   // A left press at (x, y) in its own frame, then the release; the row's
   // answer to the press.
   static int Click(FolderItem& row, int x, int y) {
      synthetic::Step(1.0);  // no double click with an earlier press
      synthetic::MouseFrame(x, y, 1);
      const int bits = row.CheckInputs(x, y).msgs;
      synthetic::MouseFrame(x, y, 0);
      return bits;
   }

   std::vector<int> Sent() { return TakeSent(TOPIC_FOLDER_ITEM); }

   // Pixels of the text colour inside the toggle's square.
   static int SignPixels(FolderItem& row) {
      Canvas canvas(create_bitmap_ex(32, 200, 100), &destroy_bitmap);
      clear_to_color(canvas.get(), 0);
      row.DisplayOn(canvas.get(), 0, 0);
      const Rectangle& r = row.icon_button.area;
      int count = 0;
      for (int y = r.y + 1; y < r.bry; ++y) {
         for (int x = r.x + 1; x < r.brx; ++x) {
            count += getpixel(canvas.get(), x, y) == (*row.wcols)[5].color;
         }
      }
      return count;
   }
};

// A rectangle as (x, y, w, h) plus its right and bottom edges, comparable.
std::vector<int> Box(const Rectangle& r) {
   return {r.x, r.y, r.w, r.h, r.brx, r.bry};
}

// The built-in font with another height; its glyphs stay 8 pixels wide.
FONT FontOfHeight(int height) {
   FONT copy = *font;
   copy.height = height;
   return copy;
}

}  // namespace

TEST_F(FolderItemTest, RowLayoutFollowsDepthAndFont) {
   struct Case {
      int height;
      Folder* folder;
      Rectangle toggle;
      Rectangle text;
      Rectangle row;
   };
   FONT small = FontOfHeight(3);
   // Text height 8: pad 4, side 12. Names are 8 pixels per letter.
   const Case cases[] = {
      {8, &drive, Rectangle(20, 30, 12, 12), Rectangle(32, 30, 20, 12), Rectangle(20, 30, 32, 12)},
      {8, &old, Rectangle(56, 30, 12, 12), Rectangle(68, 30, 28, 12), Rectangle(20, 30, 76, 12)},
      // Below a text height of 4 there is no padding at all.
      {3, &games, Rectangle(23, 30, 3, 3), Rectangle(26, 30, 40, 3), Rectangle(20, 30, 46, 3)},
   };
   for (const Case& c : cases) {
      FolderItem row("fitem", c.height == 8 ? font : &small, c.folder, 20, 30);
      EXPECT_EQ(Box(row.icon_button.area), Box(c.toggle)) << c.folder->short_name;
      EXPECT_EQ(Box(row.text_area), Box(c.text)) << c.folder->short_name;
      EXPECT_EQ(Box(row.area), Box(c.row)) << c.folder->short_name;
      EXPECT_EQ(row.icon_button.name, "fitem-fbtn");
      EXPECT_EQ(row.icon_button.parent, &row);
      EXPECT_FALSE(row.selected);
   }
}

TEST_F(FolderItemTest, MovingOrResizingKeepsTheSizeOfTheContent) {
   FolderItem row("fitem", font, &saves, 0, 0);
   row.SetArea(5, 6, 500, 500);
   EXPECT_EQ(Box(row.area), Box(Rectangle(5, 6, 24 + 12 + 40 + 4, 12)));
   EXPECT_EQ(Box(row.icon_button.area), Box(Rectangle(29, 6, 12, 12)));
   row.SetDrawPos(50, 60);
   EXPECT_EQ(Box(row.area), Box(Rectangle(50, 60, 80, 12)));
   EXPECT_EQ(Box(row.text_area), Box(Rectangle(86, 60, 44, 12)));
   row.SetDrawDimensions(1, 1);
   EXPECT_EQ(Box(row.area), Box(Rectangle(50, 60, 80, 12)));
}

TEST_F(FolderItemTest, ToggleShowsTheOpenStateOfTheFolder) {
   games.open = true;
   FolderItem open_row("fitem", font, &games, 0, 0);
   FolderItem closed_row("fitem", font, &saves, 0, 0);
   EXPECT_FALSE(open_row.icon_button.up);
   EXPECT_TRUE(closed_row.icon_button.up);
   // "+" has the vertical stroke that "-" lacks.
   EXPECT_GT(SignPixels(closed_row), SignPixels(open_row));
   EXPECT_GT(SignPixels(open_row), 0);
}

TEST_F(FolderItemTest, ClickingTheToggleFlipsItsSignAndReportsTheRowToggled) {
   // Games is one level deep: its toggle runs from x 12 to 23.
   FolderItem row("fitem", font, &games, 0, 0);
   Adopt(row);
   EXPECT_EQ(Click(row, 6, 6), DIALOG_OKAY);
   EXPECT_TRUE(TakeSent().empty());
   const int plus = SignPixels(row);
   EXPECT_EQ(Click(row, 18, 6), CLICK_BITS);
   // Only the row's own message goes up, never the toggle's.
   const std::vector<WidgetMsg> sent = TakeSent();
   ASSERT_EQ(sent.size(), 1u);
   EXPECT_EQ(sent[0], WidgetMsg(&row, TOPIC_FOLDER_ITEM, FOLDER_VIEW_TOGGLED));
   EXPECT_FALSE(row.icon_button.up);
   EXPECT_LT(SignPixels(row), plus);
   // The row never touches the model itself.
   EXPECT_FALSE(games.open);
   EXPECT_EQ(Click(row, 18, 6), CLICK_BITS);
   EXPECT_EQ(Sent(), std::vector<int>{FOLDER_VIEW_TOGGLED});
   EXPECT_TRUE(row.icon_button.up);
}

TEST_F(FolderItemTest, ClickingTheNameReportsTheRowSelectedAndAddsNoBits) {
   FolderItem row("fitem", font, &drive, 0, 0);
   Adopt(row);
   row.ClearRedrawFlag();
   // The name area of D: runs from x 12 to 31 and y 0 to 11.
   struct Case {
      int x, y;
      bool hits;
   };
   const Case cases[] = {
      {12, 0, true}, {31, 11, true}, {20, 5, true}, {32, 5, false}, {31, 12, false}, {40, 5, false},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(Click(row, c.x, c.y), DIALOG_OKAY) << c.x << "," << c.y;
      const std::vector<WidgetMsg> sent = TakeSent();
      if (c.hits) {
         ASSERT_EQ(sent.size(), 1u) << c.x << "," << c.y;
         EXPECT_EQ(sent[0], WidgetMsg(&row, TOPIC_FOLDER_ITEM, FOLDER_ITEM_SELECTED));
      } else {
         EXPECT_TRUE(sent.empty()) << c.x << "," << c.y;
      }
   }
   // Outside a tree the row asks for its own background redraw.
   EXPECT_TRUE(row.HasFlags(NEEDS_BG_REDRAW));
   EXPECT_TRUE(row.icon_button.up);
}

TEST_F(FolderItemTest, SelectedRowHighlightsItsNameOnly) {
   FolderItem row("fitem", font, &drive, 10, 10);
   WidgetColorset set;
   for (int i = 0; i < NUM_COLORSET_COLORS; ++i) {
      set[i] = Color(40 * i + 10, 200 - 30 * i, 7 * i, 32);
   }
   row.SetColors(set);
   Canvas canvas(create_bitmap_ex(32, 100, 50), &destroy_bitmap);
   const int background = makecol32(1, 2, 3);
   row.SetSelected(true);
   EXPECT_TRUE(row.HasFlags(NEEDS_BG_REDRAW));
   clear_to_color(canvas.get(), background);
   row.DisplayOn(canvas.get(), 5, 0);
   // Name area at (27, 10) to (46, 21) once moved by 5.
   EXPECT_EQ(getpixel(canvas.get(), 27, 10), row.wc[2].color);
   EXPECT_EQ(getpixel(canvas.get(), 46, 21), row.wc[2].color);
   EXPECT_EQ(getpixel(canvas.get(), 47, 15), background);
   // The toggle, in the row's colours.
   EXPECT_EQ(getpixel(canvas.get(), 15, 10), row.wc[3].color);
   EXPECT_EQ(getpixel(canvas.get(), 16, 11), row.wc[1].color);
   row.SetSelected(false);
   clear_to_color(canvas.get(), background);
   row.DisplayOn(canvas.get(), 5, 0);
   EXPECT_EQ(getpixel(canvas.get(), 27, 10), background);
}

TEST_F(FolderItemTest, ColourSetsReachTheToggle) {
   FolderItem row("fitem", font, &drive, 0, 0);
   WidgetColorset other;
   row.UseColorset(&other);
   EXPECT_EQ(row.wcols, &other);
   EXPECT_EQ(row.icon_button.wcols, &other);
   row.UseWidgetColorset();
   EXPECT_EQ(row.icon_button.wcols, &row.wc);
   row.UseColorset(&other);
   row.SetColors(WidgetColorset());
   EXPECT_EQ(row.icon_button.wcols, &row.wc);
}

TEST_F(FolderItemTest, NewFontRelaysTheRowOut) {
   FolderItem row("fitem", font, &games, 0, 0);
   FONT tall = FontOfHeight(16);
   row.SetFont(&tall);
   // Text height 16: pad 8, side 24, indent 24.
   EXPECT_EQ(Box(row.icon_button.area), Box(Rectangle(24, 0, 24, 24)));
   EXPECT_EQ(row.icon_button.font, &tall);
   EXPECT_EQ(Box(row.text_area), Box(Rectangle(48, 0, 48, 24)));
   EXPECT_EQ(Box(row.area), Box(Rectangle(0, 0, 96, 24)));
}
