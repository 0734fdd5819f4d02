#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/input/PointerMoves.h"
#include "support/ProbeWidget.h"
#include "support/RectangleChecks.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "widgets/TitleBar.h"
#include "widgets/WidgetHandler.h"

namespace {

using TitleBarTest = MessageSinkTest;
using synthetic::MouseFrame;


}  // namespace

TEST_F(TitleBarTest, LayoutPlacesTitleStripAndSquareButtons) {
   TitleBar bar("bar", font, "Title", true, false);
   bar.SetArea(0, 0, 200, 16);
   ExpectRectangle(bar.area, 0, 0, 200, 16);
   ExpectRectangle(bar.title_clip, 17, 1, 152, 14);
   EXPECT_EQ(bar.title.anchor_x, 17);
   EXPECT_EQ(bar.title.anchor_y, 8);
   ExpectRectangle(bar.min_btn.area, 170, 1, 14, 14);
   ExpectRectangle(bar.close_btn.area, 185, 1, 14, 14);
   EXPECT_EQ(bar.title.parent, &bar);
   EXPECT_EQ(bar.min_btn.wcols, &bar.wc);
}

TEST_F(TitleBarTest, FullBarSnapsBackToItsWindowWhileAMinimizedBarKeepsItsArea) {
   WidgetHandler window("win", nullptr, Rectangle(0, 0, 200, 100), DEFAULT_WIDGET_FLAGS);
   TitleBar bar("bar", font, "", false, false);
   bar.SetWindow(&window);
   ExpectRectangle(bar.area, 1, 1, 198, 16);
   bar.SetArea(50, 50, 20, 20);
   ExpectRectangle(bar.area, 1, 1, 198, 16);
   TitleBar small("small", font, "", true, false);
   small.SetWindow(&window);
   small.SetArea(50, 50, 60, 20);
   ExpectRectangle(small.area, 50, 50, 60, 20);
}

TEST_F(TitleBarTest, CloseButtonSignalsCloseWithoutDragging) {
   TitleBar bar("bar", font, "", true, false);
   bar.parent = sink;
   bar.SetArea(0, 0, 200, 16);
   MouseFrame(190, 8, 1);
   const WidgetMsg result = bar.CheckInputs(190, 8);
   EXPECT_TRUE(result.msgs & DIALOG_CLOSE);
   EXPECT_FALSE(result.msgs & DIALOG_TAKE_FOCUS);
   EXPECT_FALSE(bar.dragging);
   const std::vector<WidgetMsg> sent = TakeSent();
   ASSERT_EQ(sent.size(), 1u);
   EXPECT_EQ(sent[0], WidgetMsg(&bar, TOPIC_TITLE_BAR, TITLE_SIGNAL_CLOSE));
}

TEST_F(TitleBarTest, MinimizeButtonTogglesAndReportsEveryChange) {
   TitleBar bar("bar", font, "", false, false);
   bar.parent = sink;
   bar.WidgetBase::SetArea(0, 0, 200, 16);
   bar.ResetPositions(false);
   MouseFrame(175, 8, 1);
   EXPECT_EQ(bar.CheckInputs(175, 8).msgs, DIALOG_OKAY);
   EXPECT_TRUE(bar.IsMinimized());
   EXPECT_FALSE(bar.dragging);
   MouseFrame(175, 8, 0);
   MouseFrame(175, 8, 1);
   bar.CheckInputs(175, 8);
   EXPECT_FALSE(bar.IsMinimized());
   bar.Restore();
   EXPECT_EQ(TakeSent(), (std::vector<WidgetMsg>{WidgetMsg(&bar, TOPIC_TITLE_BAR, TITLE_MINIMIZED),
                                             WidgetMsg(&bar, TOPIC_TITLE_BAR, TITLE_MAXIMIZED),
                                             WidgetMsg(&bar, TOPIC_TITLE_BAR, TITLE_MAXIMIZED)}));
}

TEST_F(TitleBarTest, CaptionPressTakesFocusButOnlyAllowedBarsDrag) {
   for (bool allowed : {false, true}) {
      SCOPED_TRACE(allowed ? "drag allowed" : "drag not allowed");
      WidgetHandler window("win", nullptr, Rectangle(100, 50, 200, 100), DEFAULT_WIDGET_FLAGS);
      TitleBar bar("bar", font, "", false, allowed);
      bar.SetWindow(&window);
      MouseFrame(300, 200, 1);
      EXPECT_EQ(bar.CheckInputs(50, 5).msgs, DIALOG_INPUT_USED | DIALOG_TAKE_FOCUS);
      EXPECT_TRUE(bar.dragging);
      MouseFrame(320, 190, 1);
      bar.CheckInputs(50, 5);
      EXPECT_EQ(window.area.x, allowed ? 120 : 100);
      EXPECT_EQ(window.area.y, allowed ? 40 : 50);
      MouseFrame(320, 190, 0);
      bar.CheckInputs(50, 5);
      EXPECT_FALSE(bar.dragging);
      MouseFrame(400, 250, 0);
      bar.CheckInputs(50, 5);
      EXPECT_EQ(window.area.x, allowed ? 120 : 100);
   }
}

TEST_F(TitleBarTest, DisabledBarIgnoresInputButStillUpdatesItsButtons) {
   TitleBar bar("bar", font, "", true, false);
   bar.SetArea(0, 0, 200, 16);
   bar.close_btn.up = false;  // springing back
   bar.SetEnabledState(false);
   MouseFrame(190, 8, 1);
   EXPECT_EQ(bar.CheckInputs(190, 8).msgs, 0);
   bar.Update(1.0);
   EXPECT_TRUE(bar.close_btn.up);
}

TEST_F(TitleBarTest, LongTitleIsCutAtTheStrip) {
   BITMAP* bmp = create_bitmap_ex(32, 220, 40);
   clear_to_color(bmp, 0);
   TitleBar bar("bar", font, std::string(60, 'W'), true, false);
   bar.SetArea(0, 0, 200, 16);
   bar.DisplayOn(bmp, 10, 10);
   const int text_color = bar.wc[5].color;
   int text_pixels = 0;
   for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 220; ++x) {
         if (getpixel(bmp, x, y) == text_color) {
            ++text_pixels;
            EXPECT_LE(x, 10 + bar.title_clip.brx) << x << "," << y;
            EXPECT_GE(x, 10 + bar.title_clip.x) << x << "," << y;
         }
      }
   }
   EXPECT_GT(text_pixels, 0);
   EXPECT_EQ(bmp->cl, 0);
   EXPECT_EQ(bmp->cr, 220);
   destroy_bitmap(bmp);
}

TEST_F(TitleBarTest, IconsShowTheMinimizedState) {
   BITMAP* bmp = create_bitmap_ex(32, 200, 16);
   TitleBar bar("bar", font, "", true, false);
   bar.SetArea(0, 0, 200, 16);
   const int c = bar.wc[3].color;
   // Icon box of the 14 x 14 button at (170, 1): x 172..181, y 3..12.
   clear_to_color(bmp, 0);
   bar.min_btn.DisplayOn(bmp, 0, 0);
   EXPECT_EQ(getpixel(bmp, 172, 3), c);   // nested squares
   EXPECT_EQ(getpixel(bmp, 173, 4), c);
   bar.min_btn.minimized = false;
   clear_to_color(bmp, 0);
   bar.min_btn.DisplayOn(bmp, 0, 0);
   EXPECT_EQ(getpixel(bmp, 172, 3), 0);   // a bar at the bottom instead
   EXPECT_EQ(getpixel(bmp, 172, 12), c);
   EXPECT_EQ(getpixel(bmp, 181, 11), c);
   destroy_bitmap(bmp);
}

TEST_F(TitleBarTest, MinimizingAMinimizedBarReportsAgain) {
   TitleBar bar("bar", font, "", true, false);
   bar.parent = sink;
   bar.Minimize();
   EXPECT_EQ(TakeSent(), std::vector<WidgetMsg>{WidgetMsg(&bar, TOPIC_TITLE_BAR, TITLE_MINIMIZED)});
   EXPECT_FALSE(bar.AcceptsFocus());
}

TEST_F(TitleBarTest, BarTooSmallForItsLayoutDrawsNoTitle) {
   BITMAP* bmp = create_bitmap_ex(32, 60, 30);
   clear_to_color(bmp, 0);
   TitleBar bar("bar", font, "Title", true, false);
   bar.SetArea(2, 2, 20, 16);
   EXPECT_LT(bar.title_clip.w, 0);
   bar.DisplayOn(bmp, 0, 0);
   const int text_color = bar.wc[5].color;
   for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 60; ++x) {
         EXPECT_NE(getpixel(bmp, x, y), text_color) << x << "," << y;
      }
   }
   EXPECT_EQ(bmp->cl, 0);
   EXPECT_EQ(bmp->cr, 60);
   EXPECT_EQ(bmp->cb, 30);
   destroy_bitmap(bmp);
}

namespace {

// A titled window inside a titled window, both draggable, in a root: the
// inner one at (20, 40) of the outer one's buffer, which shows 260 x 220.
struct NestedWindows {
   WidgetHandler gui{"gui", nullptr, Rectangle(0, 0, 640, 480), DEFAULT_WIDGET_FLAGS};
   WidgetHandler outer{"outer", font, "Outer", false, true, nullptr, Rectangle(100, 100, 260, 220),
                       DEFAULT_WIDGET_FLAGS};
   WidgetHandler inner{"inner", font, "Inner", false, true, nullptr, Rectangle(20, 40, 120, 80),
                       DEFAULT_WIDGET_FLAGS};

   NestedWindows() {
      for (WidgetHandler* h : {&gui, &outer, &inner}) {
         EXPECT_TRUE(h->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      }
      gui << outer;
      outer << inner;
   }
   ~NestedWindows() {
      outer.ClearLayout();
      gui.ClearLayout();
   }
   // A mode change counted after the frame's read of the pointer, as a
   // program that sets the mode in its key handling counts it, shows its
   // jump only in the next frame's read.
   void Frame(int x, int y, int buttons, bool mode_change_after_read = false) {
      MouseFrame(x, y, buttons);
      if (mode_change_after_read) {
         NoteGfxModeChange();
      }
      gui.DisplayOn(nullptr, 0, 0);
      gui.Update(1.0 / 60.0);
      gui.CheckInputs(x, y);
   }
   // The inner window's bar as the outer window's buffer holds it.
   Rectangle Bar() {
      if (inner.IsMinimized()) {
         return inner.Area();
      }
      Rectangle r = inner.titlebar.area;
      r.MoveBy(inner.area.x - inner.cam.view.x, inner.area.y - inner.cam.view.y);
      return r;
   }
};

}  // namespace

// Dragged 400 px out of its window in any direction, minimized or not, a
// window keeps its bar's whole height and exactly 40 px of its length inside
// the view of the window around it, stopping right at that grip; dragged back, it follows the pointer again.
TEST_F(TitleBarTest, ADraggedInnerWindowKeepsAGripInsideItsOuterWindowsView) {
   struct Case {
      int dx, dy;
   };
   for (bool minimized : {false, true}) {
      for (const Case& c : {Case{400, 0}, Case{-400, 0}, Case{0, 400}, Case{0, -400}, Case{400, 400}}) {
         SCOPED_TRACE(std::string(minimized ? "minimized, " : "") + std::to_string(c.dx) + ", " + std::to_string(c.dy));
         NestedWindows w;
         if (minimized) {
            w.inner.Minimize();
         }
         const Rectangle start = w.Bar();
         // The caption, left of the buttons, on the screen.
         const int sx = w.outer.area.x + start.x + start.h + 4 - w.outer.cam.view.x;
         const int sy = w.outer.area.y + start.y + start.h / 2 - w.outer.cam.view.y;
         w.Frame(sx, sy, 0);
         w.Frame(sx, sy, 1);
         for (int step = 1; step <= 4; ++step) {
            w.Frame(sx + c.dx * step / 4, sy + c.dy * step / 4, 1);
         }
         const Rectangle v = w.outer.cam.view;
         const Rectangle bar = w.Bar();
         // Stopped at the grip exactly: not a pixel more of the bar in view
         // across than the grip, and its edge on the view's edge up or down.
         const int across = std::min(bar.brx, v.brx) - std::max(bar.x, v.x) + 1;
         if (c.dx != 0) {
            EXPECT_EQ(across, 40) << "the bar stopped off its grip";
         } else {
            EXPECT_GE(across, 40) << "too little of the bar in view";
         }
         EXPECT_GE(bar.y, v.y);
         EXPECT_LE(bar.bry, v.bry);
         if (c.dy > 0) {
            EXPECT_EQ(bar.bry, v.bry) << "the bar stopped above the view's bottom";
         }
         if (c.dy < 0) {
            EXPECT_EQ(bar.y, v.y) << "the bar stopped below the view's top";
         }
         // Back where it started, the pointer takes the bar along again.
         w.Frame(sx, sy, 1);
         EXPECT_EQ(w.Bar().x, start.x);
         EXPECT_EQ(w.Bar().y, start.y);
         w.Frame(sx, sy, 0);
      }
   }
}

// The program moves a window while the user drags it by its bar: the window
// stays where it was put while the mouse is still, and the mouse's later
// moves take it from there. Measured from the drag's old start, the next
// frame would put it back. A move along one axis only is a move too: the
// corner's other coordinate is where the drag left it.
TEST_F(TitleBarTest, AWindowMovedDuringADragIsWhereTheDragGoesOnFrom) {
   struct Case {
      const char* what;
      bool inner;
      bool by_area;  // SetArea with the window's size, else SetDrawPos
      int dx, dy;    // from where the drag left the window
   };
   const Case cases[] = {
      {"a window of the root", false, false, 95, 45},
      {"a window inside another", true, false, 35, 45},
      {"a window of the root put lower", false, false, 0, 30},
      {"a window of the root given a higher area", false, true, 0, -30},
      {"a window inside another put lower", true, false, 0, 20},
      {"a window inside another given a higher area", true, true, 0, -20},
      {"a window of the root put further right", false, false, 40, 0},
      {"a window inside another given an area further left", true, true, -15, 0},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      NestedWindows w;
      WidgetHandler& dragged = c.inner ? w.inner : w.outer;
      // The caption, left of the buttons, on the screen.
      const Rectangle t = dragged.titlebar.area;
      const Point origin = c.inner ? Point{w.outer.area.x + dragged.area.x - w.outer.cam.view.x,
                                           w.outer.area.y + dragged.area.y - w.outer.cam.view.y}
                                   : Point{dragged.area.x, dragged.area.y};
      const int sx = origin.x + t.x + t.h + 4 - dragged.cam.view.x;
      const int sy = origin.y + t.y + t.h / 2 - dragged.cam.view.y;
      w.Frame(sx, sy, 0);
      w.Frame(sx, sy, 1);
      w.Frame(sx + 5, sy + 5, 1);
      ASSERT_TRUE(dragged.titlebar.dragging);
      const Rectangle left = dragged.area;
      const int x = left.x + c.dx;
      const int y = left.y + c.dy;
      if (c.by_area) {
         dragged.SetArea(x, y, left.w, left.h);
      } else {
         dragged.SetDrawPos(x, y);
      }
      ASSERT_EQ(dragged.area.x, x);
      ASSERT_EQ(dragged.area.y, y);
      w.Frame(sx + 5, sy + 5, 1);
      EXPECT_EQ(dragged.area.x, x);
      EXPECT_EQ(dragged.area.y, y);
      w.Frame(sx + 15, sy + 8, 1);
      EXPECT_EQ(dragged.area.x, x + 10);
      EXPECT_EQ(dragged.area.y, y + 3);
      w.Frame(sx + 15, sy + 8, 0);
      EXPECT_FALSE(dragged.titlebar.dragging);
   }
}

// A mode set while a window is dragged puts the pointer at the new window's
// centre: the drag ends where it was, and the window does not follow the
// jump, whether the frame that reads the jump counts the change or the one
// before counted it after its read, the press's frame included (the drag
// then starts from a place read before the change). A new press drags
// again.
TEST_F(TitleBarTest, AModeChangeEndsADragInsteadOfMovingTheWindowByThePointersJump) {
   enum When { kHeldBeforeRead, kHeldAfterRead, kPressAfterRead };
   struct Case {
      const char* what;
      When when;
   };
   const Case cases[] = {
      {"counted while held, before the read of the jump", kHeldBeforeRead},
      {"counted while held, after the read before the jump", kHeldAfterRead},
      {"counted in the press's frame, after its read", kPressAfterRead},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      NestedWindows w;
      WidgetHandler& dragged = w.outer;
      const Rectangle t = dragged.titlebar.area;
      const int sx = dragged.area.x + t.x + t.h + 4 - dragged.cam.view.x;
      const int sy = dragged.area.y + t.y + t.h / 2 - dragged.cam.view.y;
      w.Frame(sx, sy, 0);
      w.Frame(sx, sy, 1, c.when == kPressAfterRead);
      if (c.when != kPressAfterRead) {
         w.Frame(sx + 5, sy + 5, 1, c.when == kHeldAfterRead);
      }
      const Rectangle before = dragged.area;
      if (c.when == kHeldBeforeRead) {
         ASSERT_TRUE(dragged.titlebar.dragging);
         NoteGfxModeChange();
      }
      w.Frame(sx + 60, sy + 40, 1);
      EXPECT_FALSE(dragged.titlebar.dragging);
      EXPECT_EQ(dragged.area.x, before.x);
      EXPECT_EQ(dragged.area.y, before.y);
      w.Frame(sx + 60, sy + 40, 0);
      // The window's bar is where it was: a new press there drags it.
      w.Frame(sx + 5, sy + 5, 0);
      w.Frame(sx + 5, sy + 5, 1);
      w.Frame(sx + 15, sy + 8, 1);
      EXPECT_TRUE(dragged.titlebar.dragging);
      EXPECT_EQ(dragged.area.x, before.x + 10);
      EXPECT_EQ(dragged.area.y, before.y + 3);
      w.Frame(sx + 15, sy + 8, 0);
   }
}
