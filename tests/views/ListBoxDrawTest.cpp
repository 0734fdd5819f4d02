#include <iterator>
#include <list>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/WidgetFixtures.h"
#include "views/ListBox.h"

namespace {

typedef std::unique_ptr<BITMAP, decltype(&destroy_bitmap)> Canvas;

const int BACKGROUND = 0x123456;

Canvas NewCanvas() {
   Canvas c(create_bitmap_ex(32, 200, 200), &destroy_bitmap);
   clear_to_color(c.get(), BACKGROUND);
   return c;
}

// Distinct colours in every slot, so that each pixel tells who drew it.
WidgetColorset Distinct() {
   WidgetColorset set;
   for (int i = 0; i < NUM_COLORSET_COLORS; ++i) {
      set[i] = Color(40 * i + 10, 200 - 30 * i, 7 * i, 32);
   }
   return set;
}

class ListBoxDrawTest : public HeadlessInputTest {};

}  // namespace

// The box of the other list-box tests: frame (10, 20) to (127, 137), rows in
// (11, 21, 100, 100), the vertical bar from x 111, the corner square at
// (111, 121) to (126, 136).
TEST_F(ListBoxDrawTest, FrameRowsHighlightAndCornerInTheirColours) {
   ListBox box("lb", font, false, Rectangle(10, 20, 118, 118), DEFAULT_WIDGET_FLAGS);
   box.SetColors(Distinct());
   box.SetList({"a", "bb", "c"});
   box.SetIndexSelected(1, true);
   Canvas canvas = NewCanvas();
   BITMAP* bmp = canvas.get();
   box.DisplayOn(bmp, 0, 0);
   const WidgetColorset& c = *box.wcols;
   EXPECT_EQ(getpixel(bmp, 10, 20), c[3].color);
   EXPECT_EQ(getpixel(bmp, 127, 137), c[3].color);
   EXPECT_EQ(getpixel(bmp, 9, 20), BACKGROUND);
   EXPECT_EQ(getpixel(bmp, 105, 22), c[0].color);
   // Row 1 lies at y 33 to 44; its highlight is as wide as "bb" plus both
   // margins: x 11 to 30.
   EXPECT_EQ(getpixel(bmp, 11, 33), c[2].color);
   EXPECT_EQ(getpixel(bmp, 30, 44), c[2].color);
   EXPECT_EQ(getpixel(bmp, 31, 44), c[0].color);
   EXPECT_EQ(getpixel(bmp, 11, 45), c[0].color);
   EXPECT_EQ(getpixel(bmp, 111, 121), c[3].color);
   EXPECT_EQ(getpixel(bmp, 126, 136), c[3].color);
   // Some glyph pixel of each row in the text colour.
   for (int row = 0; row < 3; ++row) {
      bool found = false;
      for (int y = 23 + 12 * row; y < 31 + 12 * row; ++y) {
         for (int x = 13; x < 29; ++x) {
            found = found || getpixel(bmp, x, y) == c[5].color;
         }
      }
      EXPECT_TRUE(found) << "row " << row;
   }
   EXPECT_FALSE(box.flags & (NEEDS_REDRAW | NEEDS_BG_REDRAW));
}

TEST_F(ListBoxDrawTest, RowsAreCutAtTheirRectangleAndFollowTheOffsets) {
   ListBox box("lb", font, false, Rectangle(10, 20, 118, 118), DEFAULT_WIDGET_FLAGS);
   box.SetColors(Distinct());
   box.SetList({std::string(30, 'W')});
   Canvas canvas = NewCanvas();
   BITMAP* bmp = canvas.get();
   box.DisplayOn(bmp, 5, 7);
   const WidgetColorset& c = *box.wcols;
   EXPECT_EQ(getpixel(bmp, 15, 27), c[3].color);
   // The vertical bar is hidden: its place keeps the box's fill, no text.
   for (int x = 116; x <= 131; ++x) {
      for (int y = 28; y < 40; ++y) {
         ASSERT_EQ(getpixel(bmp, x, y), c[0].color) << x << "," << y;
      }
   }
   EXPECT_EQ(getpixel(bmp, 3, 3), BACKGROUND);
}

TEST_F(ListBoxDrawTest, HiddenBoxDrawsNothing) {
   ListBox box("lb", font, false, Rectangle(10, 20, 118, 118), DEFAULT_WIDGET_FLAGS & ~VISIBLE);
   box.SetList({"a"});
   Canvas canvas = NewCanvas();
   box.DisplayOn(canvas.get(), 0, 0);
   for (int y = 0; y < 200; y += 7) {
      for (int x = 0; x < 200; x += 7) {
         ASSERT_EQ(getpixel(canvas.get(), x, y), BACKGROUND);
      }
   }
}

// A box scrolled down to row k shows in its rows' rectangle exactly what a
// box holding only the rows from k on shows unscrolled, the half row at the
// bottom and the highlights included.
TEST_F(ListBoxDrawTest, AScrolledBoxShowsTheRowsFromItsOffsetDown) {
   for (const int offset : {10, 25, 32}) {
      std::list<std::string> all;
      for (int i = 0; i < 40; ++i) {
         all.push_back("row" + std::to_string(i));
      }
      ListBox scrolled("lb", font, true, Rectangle(10, 20, 118, 118), DEFAULT_WIDGET_FLAGS);
      scrolled.SetColors(Distinct());
      scrolled.SetList(all);
      scrolled.vbar.SetScrollValue(offset);
      ASSERT_EQ(scrolled.yoffset, offset);
      std::list<std::string> rest(std::next(all.begin(), offset), all.end());
      ListBox unscrolled("lb", font, true, Rectangle(10, 20, 118, 118), DEFAULT_WIDGET_FLAGS);
      unscrolled.SetColors(Distinct());
      unscrolled.SetList(rest);
      for (const int shown : {2, 7, 8}) {
         scrolled.SetIndexSelected(offset + shown, true);
         unscrolled.SetIndexSelected(shown, true);
      }
      Canvas a = NewCanvas();
      Canvas b = NewCanvas();
      scrolled.DisplayOn(a.get(), 0, 0);
      unscrolled.DisplayOn(b.get(), 0, 0);
      // The half row at the bottom (rows from y 21 + 12 * 8) is drawn too.
      const int half_row_colour = offset + 8 < 40 ? (*scrolled.wcols)[2].color : (*scrolled.wcols)[0].color;
      EXPECT_EQ(getpixel(a.get(), 11, 21 + 12 * 8), half_row_colour) << "offset " << offset;
      for (int y = 21; y <= 120; ++y) {
         for (int x = 11; x <= 110; ++x) {
            ASSERT_EQ(getpixel(a.get(), x, y), getpixel(b.get(), x, y))
               << "offset " << offset << " at " << x << "," << y;
         }
      }
   }
}
