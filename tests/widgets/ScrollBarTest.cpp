/*
 * Tests the scroll bar, which lays a scroller between a less and a more scroll button, and the
 * scroll button on its own. Most tests build a bar, hand it to the message-sink fixture with
 * Adopt, and drive it with synthetic mouse and key frames. The Frame helper runs each frame in a
 * container's order: input state first, then Update with the frame time, then CheckInputs. Results
 * are read from the scroller's fields and from the scroll-bar messages collected by the sink. A
 * bare Sent() call throws away messages from earlier steps, so that the next check counts only
 * what the step under test sent.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/KeyRepeats.h"
#include "support/RectangleChecks.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "widgets/ScrollBar.h"
#include "widgets/ScrollButton.h"

namespace {

using synthetic::MouseFrame;

// A frame time that adds up to the half-second repeat delay exactly.
const double FRAME = 0.125;

class ScrollBarTest : public MessageSinkTest {
protected:
   // Only messages on the scroll bar's topic are returned, so the scroller's and buttons' own
   // messages never appear in these lists.
   std::vector<int> Sent() { return TakeSent(TOPIC_SCROLLBAR); }

   // One input frame with the left button in the given state over (x, y),
   // then the bar's update and input check as a container runs them.
   int Frame(ScrollBar& bar, int x, int y, bool left_down) {
      // Each frame counts as FRAME seconds, so four held frames add up to the 0.5 s repeat delay.
      MouseFrame(x, y, left_down ? 1 : 0, FRAME);
      bar.Update(FRAME);
      return bar.CheckInputs(x, y).msgs;
   }
};

// Vertical bar 20 x 100: less button rows 0..9, scroller rows 10..89, more
// button rows 90..99; total 100, view 20, step 5.
std::unique_ptr<ScrollBar> VerticalBar() {
   // Arguments are name, total, value, step, view, vertical, area and flags, so the value can run
   // from 0 to total - view = 80.
   return std::make_unique<ScrollBar>("bar", 100, 0, 5, 20, true, Rectangle(0, 0, 20, 100), DEFAULT_WIDGET_FLAGS);
}

}  // namespace

TEST_F(ScrollBarTest, ConstructorBuildsNamedChildrenThatReportToTheBar) {
   for (bool vertical : {true, false}) {
      SCOPED_TRACE(vertical ? "vertical" : "horizontal");
      // The 1 x 1 area is raised to the minimum. Vertically that is 10 across and 40 along: two
      // 10-pixel buttons plus the scroller's 20-pixel minimum.
      ScrollBar bar("bar", 100, 10, 5, 20, vertical, Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS);
      EXPECT_EQ(bar.scroller.name, "bar-scroller");
      EXPECT_EQ(bar.more_btn.name, "bar-more_btn");
      EXPECT_EQ(bar.less_btn.name, "bar-less_btn");
      EXPECT_EQ(bar.more_btn.direction, vertical ? SCROLL_DOWN : SCROLL_RIGHT);
      EXPECT_EQ(bar.less_btn.direction, vertical ? SCROLL_UP : SCROLL_LEFT);
      EXPECT_EQ(bar.scroller.vertical, vertical);
      EXPECT_EQ(bar.scroller.value, 10);
      EXPECT_EQ(bar.scroller.step, 5);
      for (WidgetBase* child : std::vector<WidgetBase*>{&bar.scroller, &bar.more_btn, &bar.less_btn}) {
         EXPECT_EQ(child->parent, &bar);
         // The redraw bits are masked off because building and placing the children may mark them
         // for redraw.
         EXPECT_EQ(child->flags & ~(NEEDS_REDRAW | NEEDS_BG_REDRAW), DEFAULT_WIDGET_FLAGS);
      }
      EXPECT_DOUBLE_EQ(bar.more_btn.spring_duration, 0.05);
      EXPECT_DOUBLE_EQ(bar.less_btn.spring_duration, 0.05);
      EXPECT_EQ(bar.more_btn.action, SPRING_BTN);
      EXPECT_EQ(bar.AbsMinWidth(), vertical ? 10 : 40);
      EXPECT_EQ(bar.AbsMinHeight(), vertical ? 40 : 10);
      ExpectRectangle(bar.area, 0, 0, vertical ? 10 : 40, vertical ? 40 : 10);
   }
}

TEST_F(ScrollBarTest, ButtonsTakeATenthOfTheLengthAndAtLeastTenPixels) {
   struct Case {
      int length;
      int button;
   };
   // The button length is a tenth of the bar's length, rounded down, but never under 10. So 109
   // gives 10, 110 gives 11, 40 gives 10, and the scroller takes the rest: 250 - 2 x 25 = 200.
   for (const Case& c : std::vector<Case>{{250, 25}, {109, 10}, {100, 10}, {40, 10}, {110, 11}}) {
      SCOPED_TRACE(c.length);
      const int b = c.button;
      const int s = c.length - 2 * b;
      ScrollBar v("v", 100, 0, 1, 10, true, Rectangle(3, 4, 16, c.length), DEFAULT_WIDGET_FLAGS);
      ExpectRectangle(v.less_btn.area, 3, 4, 16, b);
      ExpectRectangle(v.scroller.area, 3, 4 + b, 16, s);
      ExpectRectangle(v.more_btn.area, 3, 4 + b + s, 16, b);
      ScrollBar h("h", 100, 0, 1, 10, false, Rectangle(3, 4, c.length, 16), DEFAULT_WIDGET_FLAGS);
      ExpectRectangle(h.less_btn.area, 3, 4, b, 16);
      ExpectRectangle(h.scroller.area, 3 + b, 4, s, 16);
      ExpectRectangle(h.more_btn.area, 3 + b + s, 4, b, 16);
   }
}

TEST_F(ScrollBarTest, MovingAndResizingLaysTheChildrenOutAgain) {
   auto bar = VerticalBar();
   bar->SetDrawPos(50, 60);
   // The more button starts 90 pixels below the bar's top: 60 + 90 = 150.
   ExpectRectangle(bar->more_btn.area, 50, 150, 20, 10);
   bar->SetDrawDimensions(30, 250);
   // At 250 long the buttons grow to 25, so the more button starts at 60 + 225 = 285.
   ExpectRectangle(bar->more_btn.area, 50, 285, 30, 25);
   bar->SetArea(0, 0, 20, 100);
   ExpectRectangle(bar->scroller.area, 0, 10, 20, 80);
   bar->SetArea(Rectangle(1, 2, 20, 200));
   ExpectRectangle(bar->scroller.area, 1, 22, 20, 160);
   // The handle is inset one pixel from the scroller's edge, giving 18 across. Its length is the
   // view's share of the 158-pixel inner track: 158 x 20 / 100 = 31.6, kept as 31.
   ExpectRectangle(bar->scroller.handle, 2, 23, 18, 31);
}

TEST_F(ScrollBarTest, ForwardersActOnTheScroller) {
   auto bar = VerticalBar();
   Adopt(*bar);
   bar->SetScrollValue(50);
   EXPECT_EQ(bar->scroller.value, 50);
   // A page is one view, 20 units: 50 becomes 70, and PageBack brings it back to 50.
   bar->PageForward();
   EXPECT_EQ(bar->scroller.value, 70);
   bar->PageBack();
   EXPECT_EQ(bar->scroller.value, 50);
   bar->Scroll(-3);
   EXPECT_EQ(bar->scroller.value, 47);
   // Two steps of 5 take 47 to 57.
   bar->ScrollSteps(2);
   EXPECT_EQ(bar->scroller.value, 57);
   bar->SetStepSize(0);
   EXPECT_EQ(bar->scroller.step, 1);
   // Five messages, one for each value change above. The step size change sends none.
   EXPECT_EQ(Sent(), std::vector<int>(5, SCROLLBAR_VALUE_CHANGED));
   bar->SetParameters(40, 5, 2, 10);
   EXPECT_EQ(bar->scroller.total, 40);
   EXPECT_EQ(bar->scroller.value, 5);
   // SetParameters stores the new figures without reporting anything.
   EXPECT_TRUE(Sent().empty());
}

TEST_F(ScrollBarTest, ClickOnTheMoreButtonStepsOnceAndReportsTwice) {
   auto bar = VerticalBar();
   Adopt(*bar);
   // A frame with the button up comes first so that the next frame counts as a fresh press.
   Frame(*bar, 5, 95, false);
   // One click on the more button moves the value by one step, 5. It also takes the input and the
   // focus, and asks for a redraw.
   EXPECT_EQ(Frame(*bar, 5, 95, true), DIALOG_REDRAW_ME | DIALOG_INPUT_USED | DIALOG_TAKE_FOCUS);
   EXPECT_EQ(bar->scroller.value, 5);
   EXPECT_EQ(Sent(), std::vector<int>(2, SCROLLBAR_VALUE_CHANGED));
   EXPECT_TRUE(bar->flags & NEEDS_REDRAW);
   // The scroller's own message and the buttons' messages stay inside.
   for (const WidgetMsg& m : sink->received) {
      // Every message the sink received came from the bar itself.
      EXPECT_EQ(m.from, bar.get());
   }
   Frame(*bar, 5, 95, false);
   EXPECT_EQ(bar->scroller.value, 5);
   // Letting go of the button moves nothing and sends nothing.
   EXPECT_TRUE(Sent().empty());  // the release is dropped
}

TEST_F(ScrollBarTest, HeldButtonRepeatsEveryFrameAfterHalfASecond) {
   auto bar = VerticalBar();
   Adopt(*bar);
   // Start at 80 so that stepping back has room. The Sent() call after it drops that set's
   // message.
   bar->SetScrollValue(80);
   Sent();
   Frame(*bar, 5, 5, false);
   // Row 5 lies on the less button, so the press steps back at once, from 80 to 75.
   Frame(*bar, 5, 5, true);  // less button
   EXPECT_EQ(bar->scroller.value, 75);
   Sent();
   // The first three held frames, at 0.125, 0.25 and 0.375 s, are still inside the delay. At 0.5 s
   // the repeat starts, and from then on each frame steps once.
   const std::vector<int> values = {75, 75, 75, 70, 65, 60};  // held 0.125 s per frame
   for (size_t i = 0; i < values.size(); ++i) {
      SCOPED_TRACE(i);
      Frame(*bar, 5, 5, true);
      EXPECT_EQ(bar->scroller.value, values[i]);
      // Frames that step send two messages each, as a click does.
      EXPECT_EQ(Sent().size(), values[i] == 75 ? 0u : 2u);
   }
}

TEST_F(ScrollBarTest, PressOnAButtonStillDownMakesNoStepAtOnce) {
   auto bar = VerticalBar();
   Adopt(*bar);
   MouseFrame(5, 95, 0, 0.01);
   bar->CheckInputs(5, 95);
   MouseFrame(5, 95, 1, 0.01);
   bar->CheckInputs(5, 95);
   MouseFrame(5, 95, 0, 0.01);
   // The mouse is let go, but only 0.01 s passes before this Update, which is less than the 0.05 s
   // spring time. So the button is still down when it is pressed again.
   bar->CheckInputs(5, 95);  // released; springs back 0.05 s later
   bar->Update(0.01);
   EXPECT_FALSE(bar->more_btn.up);
   Sent();
   MouseFrame(5, 95, 1, 0.01);
   bar->CheckInputs(5, 95);
   // Pressing a button that has not sprung back gives no step and no message.
   EXPECT_EQ(bar->scroller.value, 5);
   EXPECT_TRUE(Sent().empty());
   for (int i = 0; i < 4; ++i) {
      MouseFrame(5, 95, 1, FRAME);
      bar->CheckInputs(5, 95);
   }
   // Four more held frames of 0.125 s reach the half-second delay, and one repeat step takes the
   // value to 10.
   EXPECT_EQ(bar->scroller.value, 10);
}

// The buttons' countdown starts at the Button's 0.25 s; the bar's shorter
// spring time applies from the first spring-back on.
TEST_F(ScrollBarTest, ButtonsSpringBackInTheBarsUpdate) {
   auto bar = VerticalBar();
   Adopt(*bar);
   // Up, down and up frames with CheckInputs only: no Update runs between them, so no spring time
   // passes during the click.
   const auto click = [&]() {
      MouseFrame(5, 95, 0, 0.01);
      bar->CheckInputs(5, 95);
      MouseFrame(5, 95, 1, 0.01);
      bar->CheckInputs(5, 95);
      MouseFrame(5, 95, 0, 0.01);
      bar->CheckInputs(5, 95);
   };
   // The bar's buttons spring back after 0.05 s, the first click of a new
   // bar included.
   for (int value : {5, 10}) {
      SCOPED_TRACE(value);
      click();
      EXPECT_EQ(bar->scroller.value, value);
      EXPECT_FALSE(bar->more_btn.up);
      // 0.03125 s is short of the 0.05 s spring time, so the button stays down.
      bar->Update(0.03125);
      EXPECT_FALSE(bar->more_btn.up);
      // A second 0.03125 s brings the total to 0.0625 s, past 0.05 s. The button springs back, and
      // Update returns a plain DIALOG_OKAY from the bar.
      EXPECT_EQ(bar->Update(0.03125), WidgetMsg(bar.get(), TOPIC_DIALOG, DIALOG_OKAY));
      EXPECT_TRUE(bar->more_btn.up);
   }
}

TEST_F(ScrollBarTest, PressOnTheTrackPagesThroughTheBar) {
   auto bar = VerticalBar();
   Adopt(*bar);
   Frame(*bar, 5, 80, false);
   // Row 80 is on the scroller's track beyond the handle, which sits at the top for value 0. The
   // press pages forward by one view, to 20. It returns only a redraw request, without taking
   // input or focus, and sends one message.
   EXPECT_EQ(Frame(*bar, 5, 80, true), DIALOG_REDRAW_ME);
   EXPECT_EQ(bar->scroller.value, 20);
   EXPECT_EQ(Sent(), std::vector<int>{SCROLLBAR_VALUE_CHANGED});
}

TEST_F(ScrollBarTest, DisabledBarKeepsInputFromItsChildren) {
   auto bar = VerticalBar();
   Adopt(*bar);
   bar->SetEnabledState(false);
   Frame(*bar, 5, 95, false);
   // While disabled, the bar reports nothing from CheckInputs, and the press below reaches neither
   // button nor scroller.
   EXPECT_EQ(bar->CheckInputs(5, 95).msgs, 0);
   EXPECT_EQ(Frame(*bar, 5, 95, true), 0);
   EXPECT_TRUE(bar->more_btn.up);
   EXPECT_EQ(bar->scroller.value, 0);
   EXPECT_TRUE(Sent().empty());
}

TEST_F(ScrollBarTest, ColoursReachTheChildren) {
   auto bar = VerticalBar();
   // With no shared colour set, each child points at its own wc.
   bar->UseColorset(nullptr);
   EXPECT_EQ(bar->scroller.wcols, &bar->scroller.wc);
   EXPECT_EQ(bar->more_btn.wcols, &bar->more_btn.wc);

   WidgetColorset shared = DefaultColorset();
   bar->UseColorset(&shared);
   // A shared set reaches the children, while the bar keeps its own wc.
   EXPECT_EQ(bar->wcols, &bar->wc);
   EXPECT_EQ(bar->scroller.wcols, &shared);
   EXPECT_EQ(bar->more_btn.wcols, &shared);
   EXPECT_EQ(bar->less_btn.wcols, &shared);

   bar->UseWidgetColorset();
   EXPECT_EQ(bar->wcols, &bar->wc);
   // UseWidgetColorset points every child at the bar's own wc. After that, SetColors on the bar
   // shows through the children's pointers, as the red entry checked below proves.
   EXPECT_EQ(bar->scroller.wcols, &bar->wc);
   EXPECT_EQ(bar->more_btn.wcols, &bar->wc);
   EXPECT_EQ(bar->less_btn.wcols, &bar->wc);
   WidgetColorset red = DefaultColorset();
   red[2] = Color(255, 0, 0, 32);
   bar->SetColors(red);
   EXPECT_EQ((*bar->scroller.wcols)[2].color, red[2].color);
}

TEST_F(ScrollBarTest, DrawsItsChildrenOnlyWhenVisible) {
   BITMAP* bmp = create_bitmap_ex(32, 100, 200);
   clear_to_color(bmp, 0);
   auto bar = VerticalBar();
   // The bar is drawn at (10, 20). The less button covers rows 20..29, the scroller rows 30..109
   // and the more button rows 110..119, all in columns 10..29.
   bar->DisplayOn(bmp, 10, 20);
   const WidgetColorset& c = bar->wc;
   EXPECT_EQ(getpixel(bmp, 10, 20), c[3].color);   // less button background
   EXPECT_EQ(getpixel(bmp, 20, 27), c[2].color);   // its arrow fill (up)
   EXPECT_EQ(getpixel(bmp, 10, 30), c[3].color);   // track outline
   EXPECT_EQ(getpixel(bmp, 20, 114), c[2].color);  // more button arrow fill
   // Column 31 lies past the 20-pixel width, so it is untouched.
   EXPECT_EQ(getpixel(bmp, 31, 20), 0);
   EXPECT_FALSE(bar->flags & NEEDS_REDRAW);

   clear_to_color(bmp, 0);
   bar->SetVisibilityState(false);
   bar->SetRedrawFlag();
   bar->DisplayOn(bmp, 10, 20);
   EXPECT_EQ(getpixel(bmp, 10, 20), 0);
   // A hidden bar draws nothing but still clears its redraw flag.
   EXPECT_FALSE(bar->flags & NEEDS_REDRAW);
   destroy_bitmap(bmp);
}

// Members are destroyed in reverse order of declaration, and members of one
// access level lie at rising addresses in declaration order, so the layout
// fixes the teardown: less button, more button, scroller.
TEST_F(ScrollBarTest, TeardownDestroysLessButtonThenMoreButtonThenScroller) {
   auto bar = VerticalBar();
   const auto at = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
   // The scroller lies lowest, so it was declared first and is destroyed last.
   EXPECT_LT(at(&bar->scroller), at(&bar->more_btn));
   EXPECT_LT(at(&bar->more_btn), at(&bar->less_btn));
}

// Under the sanitizers this shows each child destroyed exactly once: a
// second destruction frees the long names twice, a missing one leaks them.
TEST_F(ScrollBarTest, DeletingThroughTheBaseReleasesEverything) {
   // The name is long so that its storage is on the heap, which lets a double free or a leak show
   // up.
   WidgetBase* bar = new ScrollBar("a scroll bar whose name needs the heap", 10, 0, 1, 5, false,
                                   Rectangle(0, 0, 100, 12), DEFAULT_WIDGET_FLAGS);
   delete bar;
}

TEST(ScrollButtonTest, ConstructorMakesANeverFiringSpringButtonOfTenPixelsAtLeast) {
   // A 3 x 3 area is raised to the 10 x 10 minimum.
   ScrollButton b("b", SCROLL_LEFT, Rectangle(0, 0, 3, 3), DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(b.direction, SCROLL_LEFT);
   EXPECT_EQ(b.shape, RECTANGLE_BTN);
   EXPECT_EQ(b.action, SPRING_BTN);
   EXPECT_EQ(b.font, font);
   EXPECT_EQ(b.text, "");
   EXPECT_FALSE(b.pointer_input);
   EXPECT_EQ(b.minw, 10);
   EXPECT_EQ(b.minh, 10);
   ExpectRectangle(b.area, 0, 0, 10, 10);
   ScrollButton odd("odd", 9, Rectangle(0, 0, 10, 10), DEFAULT_WIDGET_FLAGS);
   // A direction outside the named ones is stored as given.
   EXPECT_EQ(odd.direction, 9);
}

TEST_F(ScrollBarTest, ScrollButtonArrowColoursFollowItsState) {
   BITMAP* bmp = create_bitmap_ex(32, 40, 40);
   struct Case {
      int direction;
      int inside_x, inside_y;
   };
   // Each inside point lies in the arrow for that direction, 20 x 20 pixels drawn at offset (5,
   // 5).
   const std::vector<Case> cases = {{SCROLL_UP, 10, 12}, {SCROLL_RIGHT, 8, 10}, {SCROLL_DOWN, 10, 8},
                                    {SCROLL_LEFT, 12, 10}};
   for (const Case& c : cases) {
      SCOPED_TRACE(c.direction);
      ScrollButton b("b", c.direction, Rectangle(0, 0, 20, 20), DEFAULT_WIDGET_FLAGS);
      for (bool up : {true, false}) {
         b.up = up;
         clear_to_color(bmp, 0);
         b.DisplayOn(bmp, 5, 5);
         // One pixel in from the corner is the outline colour, wc[3]. The arrow is filled with
         // wc[2] while the button is up and with wc[0] while it is pressed. Pixel (4, 4) lies
         // outside and stays 0.
         EXPECT_EQ(getpixel(bmp, 6, 6), b.wc[3].color);
         EXPECT_EQ(getpixel(bmp, 5 + c.inside_x, 5 + c.inside_y), up ? b.wc[2].color : b.wc[0].color);
         EXPECT_EQ(getpixel(bmp, 4, 4), 0);
      }
   }
   // With direction 4 the test expects nothing drawn, yet the redraw flag is still cleared.
   ScrollButton none("none", 4, Rectangle(0, 0, 20, 20), DEFAULT_WIDGET_FLAGS);
   clear_to_color(bmp, 0);
   none.SetRedrawFlag();
   none.DisplayOn(bmp, 0, 0);
   EXPECT_EQ(getpixel(bmp, 1, 1), 0);
   EXPECT_FALSE(none.flags & NEEDS_REDRAW);
   destroy_bitmap(bmp);
}

TEST_F(ScrollBarTest, SettingTheDirectionAsksForARedraw) {
   ScrollButton b("b", SCROLL_UP, Rectangle(0, 0, 10, 10), DEFAULT_WIDGET_FLAGS);
   Adopt(b);
   b.ClearRedrawFlag();
   sink->redraw_requests = 0;
   // SetDirection marks the button for redraw and asks its parent for exactly one redraw.
   b.SetDirection(SCROLL_DOWN);
   EXPECT_EQ(b.direction, SCROLL_DOWN);
   EXPECT_TRUE(b.flags & NEEDS_REDRAW);
   EXPECT_EQ(sink->redraw_requests, 1);
}

// A focused bar moves on every stroke of a held key as its scroller does,
// and a frame of several strokes sends what one click on the arrow sends;
// with a modifier held it leaves the key to others and sends nothing.
TEST_F(ScrollBarTest, AFocusedBarMovesOnEachRepeatOfAHeldKeyAndNotWithAModifier) {
   struct Case {
      const char* what;
      std::vector<int> modifiers;
      int code;
      int repeats;
      int value;  // from 40 of 100, step 5, view 20
      int messages;
   };
   // Starting from 40, Down with two repeats makes three strokes of 5, giving 55. Page Up with a
   // repeat makes two pages of 20, giving 0.
   const std::vector<Case> cases = {
      {"Down pressed with two repeats", {}, KEY_DOWN, 2, 55, 2},
      {"Page Up pressed with a repeat", {}, KEY_PGUP, 1, 0, 1},
      {"Shift and Down", {KEY_LSHIFT}, KEY_DOWN, 2, 40, 0},
      {"Control and Up", {KEY_LCONTROL}, KEY_UP, 0, 40, 0},
      {"Alt and End", {KEY_ALT}, KEY_END, 0, 40, 0},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      synthetic::ResetInput();
      std::unique_ptr<ScrollBar> bar = VerticalBar();
      bar->parent = sink;
      bar->SetScrollValue(40);
      bar->SetFocusState(true);
      Sent();
      synthetic::ModifiersDown(c.modifiers);
      synthetic::KeyDownFrame(c.code, c.repeats);
      // The point (200, 200) lies outside the bar, so only the keys can move it.
      const int bits = bar->CheckInputs(200, 200).msgs;
      EXPECT_EQ(bar->scroller.value, c.value);
      EXPECT_EQ(Sent(), std::vector<int>(c.messages, SCROLLBAR_VALUE_CHANGED));
      // The input-used bit is set exactly when the bar moved and sent messages.
      EXPECT_EQ(bits & DIALOG_INPUT_USED, c.messages > 0 ? DIALOG_INPUT_USED : 0);
   }
}
