// The mark of the focused member lies on its area's border and nowhere
// else, whatever the member's size and the focus style: the container
// repaints only a member's place when it loses the focus or leaves, so a
// mark drawn past it would stay on screen.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/RepaintCheck.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "widgets/Button.h"
#include "widgets/WidgetHandler.h"

namespace {

struct FocusStyleName {
   int style;
   const char* name;
};

const std::vector<FocusStyleName> marked_styles = {{FOCUS_RECT, "FOCUS_RECT"},
                                                   {FOCUS_DOUBLE_RECT, "FOCUS_DOUBLE_RECT"},
                                                   {FOCUS_DOTTED, "FOCUS_DOTTED"},
                                                   {FOCUS_DOUBLE_DOTTED, "FOCUS_DOUBLE_DOTTED"}};

// Members laid out with too little room: no size, a negative one, and the
// narrowest that show a pixel; and one of an ordinary size.
const std::vector<Rectangle> member_areas = {Rectangle(40, 30, 0, 0),  Rectangle(40, 30, -10, -5),
                                             Rectangle(40, 30, 1, 1),  Rectangle(40, 30, 1, 6),
                                             Rectangle(40, 30, 6, 1),  Rectangle(40, 30, 2, 3),
                                             Rectangle(40, 30, 30, 12)};

// A root of 100 x 80 on a target of its size, with one button, the focus
// drawn in a given style.
class WidgetHandlerFocusMarkTest : public HeadlessInputTest {
protected:
   BITMAP* target = nullptr;
   WidgetHandler* gui = nullptr;

   void SetUp() override {
      HeadlessInputTest::SetUp();
      target = create_bitmap_ex(32, 100, 80);
      gui = new WidgetHandler("gui", target, Rectangle(0, 0, 100, 80), DEFAULT_WIDGET_FLAGS);
      ASSERT_TRUE(gui->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   }

   void TearDown() override {
      delete gui;
      destroy_bitmap(target);
   }

   void Tab() {
      synthetic::KeyFrame(KEY_TAB, false);
      synthetic::KeyFrame(KEY_TAB, true);
      gui->CheckInputs(0, 0);
      synthetic::KeyFrame(KEY_TAB, false);
      gui->CheckInputs(0, 0);
   }

   void Draw() { gui->DisplayOn(target, 0, 0); }
};

std::string Describe(const Rectangle& r, const char* style) {
   return std::to_string(r.w) + " x " + std::to_string(r.h) + ", " + style;
}

}  // namespace

TEST_F(WidgetHandlerFocusMarkTest, TheMarkStaysInsideTheMemberAndLeavesWithIt) {
   for (const FocusStyleName& style : marked_styles) {
      for (const Rectangle& area : member_areas) {
         SCOPED_TRACE(Describe(area, style.name));
         gui->SetFocusStyle(style.style, false);
         Button button("button", RECTANGLE_BTN, SPRING_BTN, font, "OK", InputGroup(), area, DEFAULT_WIDGET_FLAGS);
         *gui << button;
         Draw();
         Tab();
         ASSERT_EQ(gui->GetFocusWidget(), &button);
         Draw();
         EXPECT_EQ(PixelsDrawnOutside(*gui, area), 0);
         gui->RemoveWidget(&button);
         const StalePixels stale = StaleAfterIncrementalPass(*gui, target);
         EXPECT_EQ(stale.count, 0) << stale;
         EXPECT_EQ(PixelsDrawnOutside(*gui, Rectangle()), 0) << "something of the button stayed";
      }
   }
}

// Of an ordinary size, each style marks the border as it always did: a
// line, two lines, or dots of the highlight and shadow colours.
TEST_F(WidgetHandlerFocusMarkTest, EachStyleMarksTheBorder) {
   const Rectangle area(20, 10, 30, 12);
   for (const FocusStyleName& style : marked_styles) {
      SCOPED_TRACE(style.name);
      gui->SetFocusStyle(style.style, false);
      Button button("button", RECTANGLE_BTN, SPRING_BTN, font, "", InputGroup(), area, DEFAULT_WIDGET_FLAGS);
      *gui << button;
      ASSERT_TRUE(gui->GiveWidgetFocus(&button, true));
      gui->SetRedrawAllFlag();
      Draw();
      const int highlight = (*button.wcols)[4].color;
      const int shadow = (*button.wcols)[0].color;
      const bool dotted = style.style == FOCUS_DOTTED || style.style == FOCUS_DOUBLE_DOTTED;
      const bool doubled = style.style == FOCUS_DOUBLE_RECT || style.style == FOCUS_DOUBLE_DOTTED;
      std::vector<Rectangle> rings = {area};
      if (doubled) {
         rings.push_back(Rectangle(area.x + 1, area.y + 1, area.w - 2, area.h - 2));
      }
      for (const Rectangle& ring : rings) {
         // The dots alternate along each side from its first pixel; where
         // two sides meet, the side drawn last decides.
         auto expect_mark = [&](int x, int y, int i, const char* side) {
            const int seen = getpixel(gui->buffer.bmp, x, y);
            const bool corner = (x == ring.x || x == ring.brx) && (y == ring.y || y == ring.bry);
            if (dotted && corner) {
               EXPECT_TRUE(seen == highlight || seen == shadow) << side << ", " << i;
            } else {
               EXPECT_EQ(seen, (dotted && i % 2) ? shadow : highlight) << side << ", " << i;
            }
         };
         for (int i = 0; i < ring.w; ++i) {
            expect_mark(ring.x + i, ring.y, i, "top");
            expect_mark(ring.x + i, ring.bry, i, "bottom");
         }
         for (int i = 0; i < ring.h; ++i) {
            expect_mark(ring.x, ring.y + i, i, "left");
            expect_mark(ring.brx, ring.y + i, i, "right");
         }
      }
      EXPECT_EQ(PixelsDrawnOutside(*gui, area), 0);
      gui->RemoveWidget(&button);
   }
}
