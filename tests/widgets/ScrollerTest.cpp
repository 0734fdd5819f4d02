#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/input/PointerMoves.h"
#include "support/KeyRepeats.h"
#include "support/RectangleChecks.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "widgets/Scroller.h"

namespace {

using synthetic::MouseFrame;

class ScrollerTest : public MessageSinkTest {
protected:
   std::vector<int> Sent() { return TakeSent(TOPIC_SCROLLER); }

   // One frame with the left button going down at (x, y), then the scroller's check.
   int Press(Scroller& s, int x, int y) {
      MouseFrame(x, y, 0);
      MouseFrame(x, y, 1);
      return s.CheckInputs(x, y).msgs;
   }
   int Hold(Scroller& s, int x, int y) {
      MouseFrame(x, y, 1);
      return s.CheckInputs(x, y).msgs;
   }
   int Release(Scroller& s, int x, int y) {
      MouseFrame(x, y, 0);
      return s.CheckInputs(x, y).msgs;
   }
};

// The vertical scroller of the worked example: 102 pixels of track, total
// 200, view 50, value 100, so two units per pixel.
Scroller ExampleScroller() {
   return Scroller("s", 200, 100, 5, 50, true, Rectangle(10, 20, 16, 102), DEFAULT_WIDGET_FLAGS);
}

}  // namespace

TEST_F(ScrollerTest, ConstructorKeepsNumbersAndRaisesTheAreaToTheMinimum) {
   Scroller v("v", 100, 150, 0, 20, true, Rectangle(0, 0, 4, 4), DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(v.value, 150);  // not clamped
   EXPECT_EQ(v.step, 0);     // not raised
   EXPECT_EQ(v.handle_style, 1);
   EXPECT_FALSE(v.dragging);
   EXPECT_EQ(v.minw, 10);
   EXPECT_EQ(v.minh, 20);
   ExpectRectangle(v.area, 0, 0, 10, 20);

   Scroller h("h", 100, 0, 1, 20, false, Rectangle(0, 0, 4, 4), DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(h.AbsMinWidth(), 20);
   EXPECT_EQ(h.AbsMinHeight(), 10);
   ExpectRectangle(h.area, 0, 0, 20, 10);
}

TEST_F(ScrollerTest, ValuesAreClampedAndEverySetSendsOneMessage) {
   struct Case {
      int set;
      int expected;
   };
   const std::vector<Case> cases = {{90, 80}, {-5, 0}, {80, 80}, {80, 80}, {35, 35}, {INT_MAX, 80}, {INT_MIN, 0}};
   Scroller s("s", 100, 0, 1, 20, false, Rectangle(0, 0, 102, 10), DEFAULT_WIDGET_FLAGS);
   Adopt(s);
   for (const Case& c : cases) {
      SCOPED_TRACE(c.set);
      s.SetScrollValue(c.set);
      EXPECT_EQ(s.value, c.expected);
      EXPECT_EQ(Sent(), std::vector<int>{SCROLLER_VALUE_CHANGED});
      EXPECT_TRUE(s.flags & NEEDS_REDRAW);
      s.ClearRedrawFlag();
   }
}

TEST_F(ScrollerTest, ViewIsCorrectedToOneAndToTheTotal) {
   Scroller zero("z", 100, 0, 1, 0, true, Rectangle(0, 0, 10, 100), DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(zero.view, 1);
   Scroller wide("w", 5, 0, 1, 8, true, Rectangle(0, 0, 10, 100), DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(wide.view, 5);
   wide.SetScrollValue(3);
   EXPECT_EQ(wide.value, 0);
}

TEST_F(ScrollerTest, MovesByPagesStepsAndDeltas) {
   Scroller s("s", 100, 50, 7, 20, true, Rectangle(0, 0, 10, 100), DEFAULT_WIDGET_FLAGS);
   s.PageBack();
   EXPECT_EQ(s.value, 30);
   s.PageForward();
   EXPECT_EQ(s.value, 50);
   s.ScrollSteps(2);
   EXPECT_EQ(s.value, 64);
   s.Scroll(-4);
   EXPECT_EQ(s.value, 60);
   s.ScrollSteps(INT_MAX);  // steps x step is beyond an int
   EXPECT_EQ(s.value, 80);
   s.ScrollSteps(INT_MIN);
   EXPECT_EQ(s.value, 0);
}

TEST_F(ScrollerTest, StepSizeIsRaisedToOneQuietly) {
   Scroller s("s", 100, 0, 3, 20, true, Rectangle(0, 0, 10, 100), DEFAULT_WIDGET_FLAGS);
   Adopt(s);
   s.ClearRedrawFlag();
   s.SetStepSize(0);
   EXPECT_EQ(s.step, 1);
   s.SetStepSize(-4);
   EXPECT_EQ(s.step, 1);
   s.SetStepSize(9);
   EXPECT_EQ(s.step, 9);
   EXPECT_TRUE(Sent().empty());
   EXPECT_FALSE(s.flags & NEEDS_REDRAW);
}

TEST_F(ScrollerTest, HandleFollowsViewAndValue) {
   Scroller s = ExampleScroller();
   EXPECT_FLOAT_EQ(s.units_per_pixel, 2.0f);
   ExpectRectangle(s.handle, 11, 71, 14, 25);

   struct Case {
      int total, value, view;
      int offset, length;
   };
   // Inner track of 100 pixels. A view's share shorter than the scroller's
   // 14-pixel thickness is lengthened to it, and the value then spreads over
   // the 86 pixels left free.
   const std::vector<Case> cases = {
      {100, 0, 100, 0, 100}, {100, 0, 10, 0, 14},    {100, 90, 10, 86, 14}, {100, 45, 10, 43, 14},
      {300, 100, 100, 33, 33}, {300, 299, 1, 86, 14}, {7, 3, 2, 42, 28},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.total) + "/" + std::to_string(c.value) + "/" + std::to_string(c.view));
      s.SetParameters(c.total, c.value, 1, c.view);
      ExpectRectangle(s.handle, 11, 21 + c.offset, 14, c.length);
   }

   Scroller h("h", 300, 100, 1, 100, false, Rectangle(5, 6, 102, 12), DEFAULT_WIDGET_FLAGS);
   ExpectRectangle(h.handle, 6 + 33, 7, 33, 10);
}

TEST_F(ScrollerTest, AreaChangesMoveTheHandle) {
   Scroller s = ExampleScroller();
   s.SetArea(Rectangle(0, 0, 16, 202));
   ExpectRectangle(s.handle, 1, 101, 14, 50);
   s.SetArea(30, 40, 16, 102);
   ExpectRectangle(s.handle, 31, 91, 14, 25);
   // 50 pixels of track leave the view's share 12 pixels, less than the
   // thickness: 14 pixels, and value 100 of 150 places it 24 of 36 free.
   s.SetDrawDimensions(16, 52);
   ExpectRectangle(s.handle, 31, 65, 14, 14);
}

TEST_F(ScrollerTest, ParametersAreStoredWithoutMessageOrRedraw) {
   Scroller s = ExampleScroller();
   Adopt(s);
   s.ClearRedrawFlag();
   s.SetParameters(50, 10, 2, 10);
   EXPECT_EQ(s.total, 50);
   EXPECT_EQ(s.value, 10);
   EXPECT_EQ(s.step, 2);
   EXPECT_EQ(s.view, 10);
   EXPECT_TRUE(Sent().empty());
   EXPECT_FALSE(s.flags & NEEDS_REDRAW);
}

// Owners hide bars whose content fits, but a scroller with nothing to scroll
// over or no room on its track must still answer without dividing by zero.
TEST_F(ScrollerTest, EmptyRangeOrTinyTrackKeepsTheHandleInside) {
   for (int total : {0, -3}) {
      SCOPED_TRACE(total);
      Scroller s("s", total, 0, 1, 10, true, Rectangle(0, 0, 10, 52), DEFAULT_WIDGET_FLAGS);
      EXPECT_EQ(s.units_per_pixel, 0.0f);
      ExpectRectangle(s.handle, 1, 1, 8, 50);
      s.SetScrollValue(5);
      EXPECT_EQ(s.value, 0);
   }
   // Not resizeable and built smaller than the minimum: 2 pixels of track.
   Scroller tiny("t", 100, 10, 1, 10, false, Rectangle(0, 0, 2, 2), ENABLED | VISIBLE);
   EXPECT_EQ(tiny.units_per_pixel, 0.0f);
   EXPECT_EQ(tiny.handle.w, 0);
   EXPECT_GE(tiny.handle.h, 0);
   BITMAP* bmp = create_bitmap_ex(32, 20, 20);
   clear_to_color(bmp, 0);
   tiny.DisplayOn(bmp, 0, 0);
   MouseFrame(0, 0, 0);
   MouseFrame(1, 1, 1);
   tiny.CheckInputs(1, 1);
   MouseFrame(5, 1, 1);
   tiny.CheckInputs(5, 1);
   EXPECT_EQ(tiny.value, 10);
   destroy_bitmap(bmp);
}

TEST_F(ScrollerTest, ValueOutsideTheRangeKeepsTheHandleOnTheTrack) {
   Scroller s = ExampleScroller();
   s.SetParameters(200, 500, 1, 50);
   ExpectRectangle(s.handle, 11, 21 + 75, 14, 25);
   s.SetParameters(200, -40, 1, 50);
   ExpectRectangle(s.handle, 11, 21, 14, 25);
}

TEST_F(ScrollerTest, DraggingTheHandleFollowsTheMouse) {
   struct Case {
      int dy;
      int value;
   };
   for (const Case& c : std::vector<Case>{{7, 114}, {-3, 94}, {0, 100}, {1000, 150}, {-1000, 0}}) {
      SCOPED_TRACE(c.dy);
      Scroller s = ExampleScroller();
      Adopt(s);
      EXPECT_EQ(Press(s, 15, 80), 0);  // on the handle: nothing yet
      EXPECT_TRUE(s.dragging);
      EXPECT_TRUE(Sent().empty());
      EXPECT_EQ(Hold(s, 300, 80 + c.dy), DIALOG_REDRAW_ME);  // anywhere while held
      EXPECT_EQ(s.value, c.value);
      EXPECT_EQ(Sent(), std::vector<int>{SCROLLER_VALUE_CHANGED});
      EXPECT_EQ(Release(s, 300, 80 + c.dy), 0);
      EXPECT_FALSE(s.dragging);
      EXPECT_EQ(Release(s, 15, 0), 0);
      EXPECT_EQ(s.value, c.value);
   }
}

// A scroller placed at one end of the int range, dragged to the other: the
// mouse's travel does not fit an int, and the value goes to the end the
// mouse went to.
TEST_F(ScrollerTest, DragAcrossTheWholeIntRangeEndsAtTheRangesEnd) {
   struct Case {
      const char* name;
      bool vertical;
      int at;      // the area's left or top edge
      int to;      // where the mouse is held along the axis
      int value;
   };
   const int far_end = INT_MAX - 102;
   const std::vector<Case> cases = {
      {"vertical from the top down", true, INT_MIN, INT_MAX, 150},
      {"vertical from the bottom up", true, far_end, INT_MIN, 0},
      {"horizontal from the left", false, INT_MIN, INT_MAX, 150},
      {"horizontal from the right", false, far_end, INT_MIN, 0},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // The worked example's track of 102 pixels moved to the edge: its
      // handle spans 51 .. 75 pixels from the area's edge.
      const Rectangle area = c.vertical ? Rectangle(10, c.at, 16, 102) : Rectangle(c.at, 20, 102, 16);
      Scroller s("s", 200, 100, 5, 50, c.vertical, area, DEFAULT_WIDGET_FLAGS);
      Adopt(s);
      const int along = c.at + 60;
      const int across = c.vertical ? 15 : 25;
      Press(s, c.vertical ? across : along, c.vertical ? along : across);
      ASSERT_TRUE(s.dragging);
      EXPECT_EQ(Hold(s, c.vertical ? across : c.to, c.vertical ? c.to : across), DIALOG_REDRAW_ME);
      EXPECT_EQ(s.value, c.value);
      EXPECT_EQ(Sent(), std::vector<int>{SCROLLER_VALUE_CHANGED});
      Release(s, c.vertical ? across : c.to, c.vertical ? c.to : across);
   }
}

// A view that is a sliver of its range: the handle keeps a length the
// pointer can hit, as long as the scroller is thick (at least 8 pixels, at
// most the inner track), and its place spreads the range over the track left
// free beside it.
TEST_F(ScrollerTest, HandleTooShortToGrabIsAsLongAsTheScrollerIsThick) {
   struct Case {
      const char* name;
      bool vertical;
      Rectangle area;
      unsigned int flags;
      int total, value, view;
      Rectangle handle;
      float units_per_pixel;
   };
   const unsigned int FIXED = ENABLED | VISIBLE;  // keeps a size under the minimum
   const std::vector<Case> cases = {
      {"long range at the start", true, Rectangle(10, 20, 16, 202), DEFAULT_WIDGET_FLAGS, 100000, 0, 10,
       Rectangle(11, 21, 14, 14), 99990.0f / 186},
      {"long range half way", true, Rectangle(10, 20, 16, 202), DEFAULT_WIDGET_FLAGS, 100000, 49995, 10,
       Rectangle(11, 21 + 93, 14, 14), 99990.0f / 186},
      {"long range at the end", true, Rectangle(10, 20, 16, 202), DEFAULT_WIDGET_FLAGS, 100000, 99990, 10,
       Rectangle(11, 21 + 186, 14, 14), 99990.0f / 186},
      {"horizontal, as long as it is high", false, Rectangle(5, 6, 202, 20), DEFAULT_WIDGET_FLAGS, 100000, 99990,
       10, Rectangle(6 + 182, 7, 18, 18), 99990.0f / 182},
      {"thinner than the floor", true, Rectangle(0, 0, 6, 102), FIXED, 100000, 0, 10, Rectangle(1, 1, 4, 8),
       99990.0f / 92},
      {"track shorter than the least length", true, Rectangle(0, 0, 20, 12), FIXED, 100000, 500, 10,
       Rectangle(1, 1, 18, 10), 99990.0f / 10},
      {"share exactly the thickness keeps its figures", true, Rectangle(0, 0, 16, 102), DEFAULT_WIDGET_FLAGS, 700,
       350, 98, Rectangle(1, 51, 14, 14), 7.0f},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Scroller s("s", c.total, c.value, 1, c.view, c.vertical, c.area, c.flags);
      ExpectRectangle(s.handle, c.handle.x, c.handle.y, c.handle.w, c.handle.h);
      EXPECT_FLOAT_EQ(s.units_per_pixel, c.units_per_pixel);
   }
}

// Pressed at its centre, the handle is dragged (not paged) over the track
// left free beside it, to the end: the value reaches total - view exactly,
// the handle the end of the track; dragged back as far, the value is 0.
TEST_F(ScrollerTest, DraggingTheHandleOverTheFreeTrackRunsTheWholeRange) {
   struct Case {
      const char* name;
      bool vertical;
      Rectangle area;
      int total, view;
      int travel;  // the free track; the whole inner track when there is none
   };
   const std::vector<Case> cases = {
      {"long range, vertical", true, Rectangle(10, 20, 16, 202), 100000, 10, 186},
      {"long range, horizontal", false, Rectangle(20, 10, 202, 16), 100000, 10, 186},
      // 0.7 units per pixel is no float: 90 x 0.7f truncates to 62.
      {"view's share long enough", true, Rectangle(0, 0, 10, 102), 70, 7, 90},
      {"handle filling its track", true, Rectangle(0, 0, 20, 20), 100000, 10, 18},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Scroller s("s", c.total, 0, 1, c.view, c.vertical, c.area, DEFAULT_WIDGET_FLAGS);
      Adopt(s);
      const int along = c.vertical ? 1 : 0;  // index of the coordinate along the track
      auto centre = [&s]() { return Point{s.handle.x + s.handle.w / 2, s.handle.y + s.handle.h / 2}; };
      auto moved = [along](Point p, int d) { return along ? Point{p.x, p.y + d} : Point{p.x + d, p.y}; };
      const int track_start = (c.vertical ? c.area.y : c.area.x) + 1;
      const int track_end = track_start + (c.vertical ? c.area.h : c.area.w) - 2;
      auto handle_end = [&s, &c]() { return c.vertical ? s.handle.y + s.handle.h : s.handle.x + s.handle.w; };

      for (const int direction : {1, -1}) {
         SCOPED_TRACE(direction > 0 ? "to the end" : "back to the start");
         const int start_value = s.value;
         const Point from = centre();
         const Point to = moved(from, direction * c.travel);
         EXPECT_EQ(Press(s, from.x, from.y), 0);
         EXPECT_TRUE(s.dragging);
         EXPECT_EQ(s.value, start_value);
         EXPECT_EQ(Hold(s, to.x, to.y), DIALOG_REDRAW_ME);
         EXPECT_EQ(s.value, direction > 0 ? c.total - c.view : 0);
         Release(s, to.x, to.y);
         EXPECT_FALSE(s.dragging);
         if (direction > 0) {
            EXPECT_EQ(handle_end(), track_end);
         } else {
            EXPECT_EQ(c.vertical ? s.handle.y : s.handle.x, track_start);
         }
         Sent();
      }
   }
}

// 99 990 units over 92 free pixels: the ratio rounded to a float,
// 1086.8478, would take a drag over the whole free track to 99 989 and one
// over half of it to 49 994. A drag moves by the exact ratio.
TEST_F(ScrollerTest, ADragPartWayOrAllTheWayMovesByTheExactUnitsPerPixel) {
   struct Case {
      const char* name;
      int travel;
      int value;
   };
   const std::vector<Case> cases = {
      {"the whole free track", 92, 99990},
      {"half the free track", 46, 49995},
   };
   for (bool vertical : {false, true}) {
      for (const Case& c : cases) {
         SCOPED_TRACE(std::string(c.name) + (vertical ? ", vertical" : ", horizontal"));
         // 100 pixels of inner track, 8 of them the handle.
         Scroller s("s", 100000, 0, 1, 10, vertical, vertical ? Rectangle(0, 0, 10, 102) : Rectangle(0, 0, 102, 10),
                    DEFAULT_WIDGET_FLAGS);
         Adopt(s);
         ASSERT_EQ(vertical ? s.handle.h : s.handle.w, 8);
         const int x = s.handle.x + s.handle.w / 2;
         const int y = s.handle.y + s.handle.h / 2;
         Press(s, x, y);
         ASSERT_TRUE(s.dragging);
         Hold(s, vertical ? x : x + c.travel, vertical ? y + c.travel : y);
         EXPECT_EQ(s.value, c.value);
         Release(s, x, y);
      }
   }
}

TEST_F(ScrollerTest, PressesBesideALengthenedHandlePageAndOnItDrag) {
   // 100000 units, view 10, value 50000: the 14-pixel handle sits 93 of the
   // 186 free pixels down, rows 114 .. 127.
   struct Case {
      int y;
      int value;
      bool dragging;
   };
   const std::vector<Case> cases = {
      {113, 49990, false}, {114, 50000, true}, {120, 50000, true}, {127, 50000, true}, {128, 50010, false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.y);
      Scroller s("s", 100000, 50000, 1, 10, true, Rectangle(10, 20, 16, 202), DEFAULT_WIDGET_FLAGS);
      Adopt(s);
      ExpectRectangle(s.handle, 11, 114, 14, 14);
      EXPECT_EQ(Press(s, 15, c.y), c.dragging ? 0 : DIALOG_REDRAW_ME);
      EXPECT_EQ(s.value, c.value);
      EXPECT_EQ(s.dragging, c.dragging);
   }
}

TEST_F(ScrollerTest, HeldDragSetsTheValueEveryFrameEvenWithoutMovement) {
   Scroller s = ExampleScroller();
   Adopt(s);
   Press(s, 15, 80);
   Hold(s, 15, 84);
   Hold(s, 15, 84);
   EXPECT_EQ(s.value, 108);
   EXPECT_EQ(Sent().size(), 2u);
}

// The program sets a new range or value while the handle is dragged (rows
// added to a list, a list replaced and scrolled to its top): the handle
// stays where the program put it while the pointer is held still, and the
// pointer's later moves count in the new range.
TEST_F(ScrollerTest, ADragGoesOnFromTheRangeAndValueTheProgramSets) {
   struct Case {
      const char* what;
      int total, value, view;
      int held_still;  // the value while the pointer does not move
      int moved;       // after 6 pixels more
   };
   const Case cases[] = {
      // 400 over 100 pixels of track: 4 units a pixel.
      {"range doubled, value kept", 400, 120, 100, 120, 144},
      {"scrolled to the top", 200, 0, 50, 0, 12},
      {"view halved", 200, 120, 25, 120, 132},
      {"nothing changed", 200, 120, 50, 120, 132},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Scroller s = ExampleScroller();
      Adopt(s);
      Press(s, 15, 80);
      Hold(s, 15, 90);
      ASSERT_EQ(s.value, 120);
      s.SetParameters(c.total, c.value, 5, c.view);
      Hold(s, 15, 90);
      EXPECT_EQ(s.value, c.held_still);
      Hold(s, 15, 96);
      EXPECT_EQ(s.value, c.moved);
      Release(s, 15, 96);
      EXPECT_FALSE(s.dragging);
   }
}

// A mode set while the handle is dragged puts the pointer at the new
// window's centre: the drag ends and the value stays where the hand left
// it, also when the change was counted in the press's frame after its read
// of the pointer (the drag then starts from a place read before the change,
// and the next frame reads the jump).
TEST_F(ScrollerTest, AModeChangeEndsAHandleDragInsteadOfScrollingByThePointersJump) {
   for (bool in_press_frame : {false, true}) {
      SCOPED_TRACE(in_press_frame ? "counted in the press's frame, after its read" : "counted while held");
      Scroller s = ExampleScroller();
      Adopt(s);
      if (in_press_frame) {
         MouseFrame(15, 80, 0);
         MouseFrame(15, 80, 1);
         NoteGfxModeChange();
         s.CheckInputs(15, 80);
         ASSERT_TRUE(s.dragging);
         ASSERT_EQ(s.value, 100);
      } else {
         Press(s, 15, 80);
         Hold(s, 15, 90);
         ASSERT_TRUE(s.dragging);
         ASSERT_EQ(s.value, 120);
         NoteGfxModeChange();
      }
      const int held = s.value;
      Hold(s, 15, 110);
      EXPECT_FALSE(s.dragging);
      EXPECT_EQ(s.value, held);
      Release(s, 15, 110);
   }
}

TEST_F(ScrollerTest, PressesBesideTheHandlePageByOneView) {
   // Handle rows 71..95; the inner track is rows 21..120 and columns 11..24.
   struct Case {
      int x, y;
      int value;
      int bits;
   };
   const std::vector<Case> cases = {
      {15, 96, 150, DIALOG_REDRAW_ME},  // one pixel after the handle
      {15, 70, 50, DIALOG_REDRAW_ME},   // one pixel before
      {11, 21, 50, DIALOG_REDRAW_ME},   // inner corner
      {24, 120, 150, DIALOG_REDRAW_ME},
      {15, 20, 100, 0},  // the frame
      {15, 121, 100, 0},
      {10, 100, 100, 0},
      {25, 100, 100, 0},
      {40, 100, 100, 0},  // outside
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
      Scroller s = ExampleScroller();
      Adopt(s);
      EXPECT_EQ(Press(s, c.x, c.y), c.bits);
      EXPECT_EQ(s.value, c.value);
      EXPECT_FALSE(s.dragging);
      EXPECT_EQ(Sent().size(), c.bits ? 1u : 0u);
   }
}

TEST_F(ScrollerTest, HorizontalPressAtTheHandleCentrePagesBack) {
   // Handle columns 51..60: a press left of it pages back, right of it forward.
   Scroller s("s", 100, 50, 1, 10, false, Rectangle(0, 0, 102, 12), DEFAULT_WIDGET_FLAGS);
   Adopt(s);
   ExpectRectangle(s.handle, 51, 1, 10, 10);
   Press(s, 50, 5);
   EXPECT_EQ(s.value, 40);
   Release(s, 50, 5);
   Press(s, 90, 5);
   EXPECT_EQ(s.value, 50);
}

// Disabled, the scroller would not see the button let go: the drag ends
// there, and once enabled again the button still held moves nothing.
TEST_F(ScrollerTest, DisablingTheScrollerIgnoresInputAndEndsItsDrag) {
   Scroller s = ExampleScroller();
   Adopt(s);
   Press(s, 15, 80);
   s.SetEnabledState(false);
   EXPECT_FALSE(s.dragging);
   EXPECT_EQ(Hold(s, 15, 90), 0);
   EXPECT_EQ(s.value, 100);
   s.SetEnabledState(true);
   EXPECT_EQ(Hold(s, 15, 90), 0);
   EXPECT_EQ(s.value, 100);
}

TEST_F(ScrollerTest, UpdateReportsNothing) {
   Scroller s = ExampleScroller();
   EXPECT_EQ(s.Update(0.5), WidgetMsg(&s, TOPIC_DIALOG, DIALOG_OKAY));
}

TEST_F(ScrollerTest, DrawsTrackHandleAndGripsAtTheOffset) {
   BITMAP* bmp = create_bitmap_ex(32, 200, 200);
   clear_to_color(bmp, 0);
   Scroller s = ExampleScroller();
   s.handle_style = 0;  // the plain handle has exact edges to read back
   s.SetRedrawFlag();
   s.DisplayOn(bmp, 100, 50);
   const WidgetColorset& c = s.wc;
   EXPECT_EQ(getpixel(bmp, 110, 70), c[3].color);   // track outline corner
   EXPECT_EQ(getpixel(bmp, 125, 171), c[3].color);  // opposite corner
   EXPECT_EQ(getpixel(bmp, 112, 80), c[2].color);   // track fill
   EXPECT_EQ(getpixel(bmp, 112, 122), c[0].color);  // handle body outline (handle 111,121 14x25)
   EXPECT_EQ(getpixel(bmp, 113, 124), c[3].color);  // handle body
   EXPECT_EQ(getpixel(bmp, 111 + 3, 121 + 12), c[2].color);   // grip line at the centre
   EXPECT_EQ(getpixel(bmp, 111 + 7, 121 + 12 - 3), c[2].color);
   EXPECT_EQ(getpixel(bmp, 111 + 7, 121 + 12 + 3), c[2].color);
   EXPECT_EQ(getpixel(bmp, 111 + 7, 121 + 12 + 1), c[3].color);
   EXPECT_EQ(getpixel(bmp, 99, 70), 0);
   EXPECT_FALSE(s.flags & NEEDS_REDRAW);

   clear_to_color(bmp, 0);
   s.SetVisibilityState(false);
   s.SetRedrawFlag();
   s.DisplayOn(bmp, 100, 50);
   EXPECT_EQ(getpixel(bmp, 110, 70), 0);
   EXPECT_FALSE(s.flags & NEEDS_REDRAW);
   destroy_bitmap(bmp);
}

TEST_F(ScrollerTest, RoundedHandleKeepsItsCornersClear) {
   BITMAP* bmp = create_bitmap_ex(32, 200, 200);
   Scroller s("s", 100, 0, 1, 100, false, Rectangle(0, 0, 102, 42), DEFAULT_WIDGET_FLAGS);
   s.DisplayOn(bmp, 0, 0);
   const WidgetColorset& c = s.wc;
   // Body (2, 2, 98, 38), radius 9: its corner pixel is track fill.
   EXPECT_EQ(getpixel(bmp, 2, 2), c[2].color);
   EXPECT_EQ(getpixel(bmp, 50, 2), c[0].color);
   EXPECT_EQ(getpixel(bmp, 30, 10), c[3].color);
   destroy_bitmap(bmp);
}

TEST_F(ScrollerTest, KeepsTheWidgetDefaults) {
   Scroller s = ExampleScroller();
   EXPECT_TRUE(s.AcceptsFocus());
   EXPECT_FALSE(s.IsWidgetHandler());
   EXPECT_EQ(s.GetWidgetHandler(), nullptr);
   s.ClearRedrawFlag();
   s.SetFont(nullptr);  // a scroller draws no text
   EXPECT_FALSE(s.flags & NEEDS_REDRAW);
}

// A focused scroller moves on the press of a key and again on each repeat
// the system sends while it stays down, all of a frame's strokes at once; a
// frame in which the key is only held moves nothing. With Shift, Control or
// Alt held the keys are left to others: no move, no message, input not used.
TEST_F(ScrollerTest, AFocusedScrollerMovesOnEachRepeatOfAHeldKeyAndNotWithAModifier) {
   struct Frame {
      int code;
      int repeats;
   };
   struct Case {
      const char* what;
      bool vertical;
      std::vector<int> modifiers;
      std::vector<Frame> frames;  // the key stays down from one to the next
      int value;                  // from 100 of 200, step 5, view 50
      int messages;
   };
   const std::vector<Case> cases = {
      {"Down pressed with two repeats", true, {}, {{KEY_DOWN, 2}}, 115, 1},
      {"Down pressed, held, then four repeats", true, {}, {{KEY_DOWN, 0}, {KEY_DOWN, 0}, {KEY_DOWN, 4}}, 125, 2},
      {"Up held with repeats", true, {}, {{KEY_UP, 1}, {KEY_UP, 3}}, 75, 2},
      {"Page Down pressed with a repeat stops at the end", true, {}, {{KEY_PGDN, 1}}, 150, 1},
      {"Page Up pressed with a repeat stops at the start", true, {}, {{KEY_PGUP, 1}}, 0, 1},
      {"End", true, {}, {{KEY_END, 0}}, 150, 1},
      {"Right along a horizontal one, with a repeat", false, {}, {{KEY_RIGHT, 1}}, 110, 1},
      {"Down across a horizontal one", false, {}, {{KEY_DOWN, 2}}, 100, 0},
      {"Shift and Down", true, {KEY_LSHIFT}, {{KEY_DOWN, 2}}, 100, 0},
      {"Control and Down", true, {KEY_LCONTROL}, {{KEY_DOWN, 0}}, 100, 0},
      {"Alt and Page Down", true, {KEY_ALT}, {{KEY_PGDN, 0}}, 100, 0},
      {"Shift and End", true, {KEY_RSHIFT}, {{KEY_END, 0}}, 100, 0},
      {"Control and Home", true, {KEY_RCONTROL}, {{KEY_HOME, 0}}, 100, 0},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      synthetic::ResetInput();
      Scroller s("s", 200, 100, 5, 50, c.vertical, Rectangle(10, 20, c.vertical ? 16 : 102, c.vertical ? 102 : 16),
                 DEFAULT_WIDGET_FLAGS);
      s.parent = sink;
      s.SetFocusState(true);
      synthetic::ModifiersDown(c.modifiers);
      int used = 0;
      for (const Frame& f : c.frames) {
         synthetic::KeyDownFrame(f.code, f.repeats);
         used |= s.CheckInputs(0, 0).msgs & DIALOG_INPUT_USED;
      }
      EXPECT_EQ(s.value, c.value);
      EXPECT_EQ(Sent().size(), static_cast<size_t>(c.messages));
      EXPECT_EQ(used, c.messages > 0 ? DIALOG_INPUT_USED : 0);
   }
}
