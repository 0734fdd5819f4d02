#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/resources/BitmapHandler.h"
#include "core/BitmapUtility.h"
#include "core/setup/GfxModeHandler.h"
#include "support/DepthColors.h"
#include "support/MaskedPicture.h"
#include "support/RectangleChecks.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "views/BitmapViewer.h"
#include "widgets/WidgetHandler.h"

namespace {

// A viewer at (10, 20), 112 by 92, with bars 12 thick: the view is 100 by
// 80 at its corner, the corner square at (110, 100) to (121, 111).
const Rectangle VIEWER(10, 20, 112, 92);
const int BAR = 12;

// Every pixel tells where it came from.
int PixelAt(int x, int y) {
   return makecol32(x & 0xFF, y & 0xFF, 77);
}

std::unique_ptr<BitmapHandler> Picture(int w, int h, int drawtype = SOLID) {
   std::unique_ptr<BitmapHandler> p(new BitmapHandler(w, h, MEMORY, drawtype, nullptr));
   for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
         putpixel(p->bmp, x, y, PixelAt(x, y));
      }
   }
   return p;
}

typedef std::unique_ptr<BITMAP, decltype(&destroy_bitmap)> Canvas;
const int BACKGROUND = 0x010203;

Canvas NewCanvas() {
   Canvas c(create_bitmap_ex(32, 300, 200), &destroy_bitmap);
   clear_to_color(c.get(), BACKGROUND);
   return c;
}

class BitmapViewerTest : public MessageSinkTest {
protected:
   // BITMAP_VIEW_CHANGED messages since the last call; anything else the
   // viewer let through fails the test.
   size_t ViewChanges() {
      size_t n = 0;
      for (const WidgetMsg& m : TakeSent()) {
         EXPECT_EQ(m.topic, TOPIC_BITMAP_VIEWER);
         EXPECT_EQ(m.msgs, BITMAP_VIEW_CHANGED);
         ++n;
      }
      return n;
   }

   std::unique_ptr<BitmapViewer> Make(BitmapHandler* picture, unsigned int flags = DEFAULT_WIDGET_FLAGS) {
      std::unique_ptr<BitmapViewer> v(new BitmapViewer("bv", picture, BAR, VIEWER, flags));
      Adopt(*v);
      return v;
   }

   static int MouseAt(BitmapViewer& v, int x, int y, int buttons = 0, int z = 0, int w = 0) {
      synthetic::SetMouse(x, y, buttons, z, w);
      synthetic::Step();
      return v.CheckInputs(x, y).msgs;
   }
};

const int SCROLLED = DIALOG_REDRAW_ME | DIALOG_INPUT_USED;

}  // namespace

TEST_F(BitmapViewerTest, LayoutLeavesRoomForBothBarsAndRaisesTheBarWidth) {
   std::unique_ptr<BitmapHandler> p = Picture(300, 200);
   std::unique_ptr<BitmapViewer> v = Make(p.get());
   EXPECT_EQ(v->hscroll.name, "bv-hscroll");
   EXPECT_EQ(v->vscroll.name, "bv-vscroll");
   EXPECT_EQ(v->scroll_rate, 10);
   ExpectRectangle(v->hscroll.area, 0, 80, 100, BAR);
   ExpectRectangle(v->vscroll.area, 100, 0, BAR, 80);
   EXPECT_EQ(v->AbsMinWidth(), 40 + BAR);
   EXPECT_EQ(v->AbsMinHeight(), 40 + BAR);

   BitmapViewer thin("thin", p.get(), 3, Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(thin.scrollbar_width, 10);
   ExpectRectangle(thin.area, 0, 0, 50, 50);
}

TEST_F(BitmapViewerTest, BarsShowOnlyForTheDirectionsThatDoNotFit) {
   struct Case {
      int w, h;
      bool hbar, vbar;
   };
   const std::vector<Case> cases = {
      {100, 80, false, false}, {101, 80, true, false}, {100, 81, false, true}, {300, 200, true, true}};
   for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
      std::unique_ptr<BitmapHandler> p = Picture(c.w, c.h);
      std::unique_ptr<BitmapViewer> v = Make(p.get());
      EXPECT_EQ((v->hscroll.flags & (VISIBLE | ENABLED)) != 0, c.hbar);
      EXPECT_EQ((v->vscroll.flags & (VISIBLE | ENABLED)) != 0, c.vbar);
      EXPECT_EQ(v->hscroll.flags & VISIBLE ? 1 : 0, v->hscroll.flags & ENABLED ? 1 : 0);
   }
}

TEST_F(BitmapViewerTest, APictureThatFitsIsCentredAndTheCornerStillDrawn) {
   std::unique_ptr<BitmapHandler> p = Picture(50, 40);
   std::unique_ptr<BitmapViewer> v = Make(p.get());
   Canvas canvas = NewCanvas();
   BITMAP* bmp = canvas.get();
   v->DisplayOn(bmp, 0, 0);
   EXPECT_EQ(getpixel(bmp, 35, 40), PixelAt(0, 0));
   EXPECT_EQ(getpixel(bmp, 84, 79), PixelAt(49, 39));
   EXPECT_EQ(getpixel(bmp, 34, 40), BACKGROUND);
   EXPECT_EQ(getpixel(bmp, 85, 79), BACKGROUND);
   EXPECT_EQ(getpixel(bmp, 110, 100), v->wc[2].color);
   EXPECT_EQ(getpixel(bmp, 115, 105), v->wc[3].color);
   EXPECT_EQ(getpixel(bmp, 60, 105), BACKGROUND);  // hidden bar: nothing
   EXPECT_FALSE(v->flags & NEEDS_REDRAW);
}

TEST_F(BitmapViewerTest, ALargerPictureIsShownFromTheOffsetsAndCutAtTheView) {
   std::unique_ptr<BitmapHandler> p = Picture(300, 200);
   std::unique_ptr<BitmapViewer> v = Make(p.get());
   v->SetScroll(50, 30);
   EXPECT_EQ(v->HScroll(), 50);
   EXPECT_EQ(v->VScroll(), 30);
   Canvas canvas = NewCanvas();
   BITMAP* bmp = canvas.get();
   v->DisplayOn(bmp, 5, 6);
   EXPECT_EQ(getpixel(bmp, 15, 26), PixelAt(50, 30));
   EXPECT_EQ(getpixel(bmp, 114, 105), PixelAt(149, 109));
   EXPECT_NE(getpixel(bmp, 115, 105), PixelAt(150, 109));
   EXPECT_EQ(getpixel(bmp, 14, 26), BACKGROUND);
}

// Fits vertically only: the vertical offset can never leave 0, whatever
// moves it, so the picture never jumps up or down.
TEST_F(BitmapViewerTest, APictureWiderThanTheViewButLowDoesNotJumpVertically) {
   std::unique_ptr<BitmapHandler> p = Picture(300, 40);
   std::unique_ptr<BitmapViewer> v = Make(p.get());
   v->SetScroll(20, 30);
   v->ScrollBy(5, 7);
   v->CenterViewOn(150, 20);
   MouseAt(*v, 50, 50, 0, -2);
   v->SetFocusState(true);
   synthetic::KeyFrame(KEY_DOWN, true);
   v->CheckInputs(50, 50);
   synthetic::KeyFrame(KEY_DOWN, false);
   MouseAt(*v, 50, 50, 4);
   MouseAt(*v, 50, 10, 4);
   EXPECT_EQ(v->VScroll(), 0);
   Canvas canvas = NewCanvas();
   BITMAP* bmp = canvas.get();
   v->DisplayOn(bmp, 0, 0);
   EXPECT_EQ(getpixel(bmp, 10, 20), PixelAt(v->HScroll(), 0));
   EXPECT_EQ(getpixel(bmp, 10, 59), PixelAt(v->HScroll(), 39));
   EXPECT_EQ(getpixel(bmp, 10, 60), BACKGROUND);
}

TEST_F(BitmapViewerTest, OffsetOperationsClampAndAlwaysReport) {
   std::unique_ptr<BitmapHandler> p = Picture(300, 200);
   std::unique_ptr<BitmapViewer> v = Make(p.get());
   ViewChanges();
   v->SetHScroll(1000);
   EXPECT_EQ(v->HScroll(), 200);
   EXPECT_GE(ViewChanges(), 1u);
   v->SetHScroll(200);
   EXPECT_GE(ViewChanges(), 1u);
   v->ScrollVertically(-5);
   EXPECT_EQ(v->VScroll(), 0);
   EXPECT_GE(ViewChanges(), 1u);
   v->CenterViewOn(150, 100);
   EXPECT_EQ(v->HScroll(), 100);
   EXPECT_EQ(v->VScroll(), 60);
   EXPECT_GE(ViewChanges(), 2u);
}

// Places and amounts at the ends of the int range clamp to the picture's
// edges like any other, and still report.
TEST_F(BitmapViewerTest, OffsetsFromTheIntLimitsClampToThePicturesEdges) {
   struct Case {
      const char* what;
      void (BitmapViewer::*move)(int, int);
      int a, b;
      int h, v;  // offsets after it, from (50, 30)
   };
   const std::vector<Case> cases = {
      {"centred on (INT_MAX, INT_MIN)", &BitmapViewer::CenterViewOn, INT_MAX, INT_MIN, 200, 0},
      {"centred on (INT_MIN, INT_MAX)", &BitmapViewer::CenterViewOn, INT_MIN, INT_MAX, 0, 120},
      {"centred on (INT_MAX, INT_MAX)", &BitmapViewer::CenterViewOn, INT_MAX, INT_MAX, 200, 120},
      {"centred on (INT_MIN, INT_MIN)", &BitmapViewer::CenterViewOn, INT_MIN, INT_MIN, 0, 0},
      {"scrolled by (INT_MAX, INT_MIN)", &BitmapViewer::ScrollBy, INT_MAX, INT_MIN, 200, 0},
      {"scrolled by (INT_MIN, INT_MAX)", &BitmapViewer::ScrollBy, INT_MIN, INT_MAX, 0, 120},
      {"set to (INT_MAX, INT_MIN)", &BitmapViewer::SetScroll, INT_MAX, INT_MIN, 200, 0},
   };
   std::unique_ptr<BitmapHandler> p = Picture(300, 200);
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::unique_ptr<BitmapViewer> v = Make(p.get());
      v->SetScroll(50, 30);
      ViewChanges();
      ((*v).*c.move)(c.a, c.b);
      EXPECT_EQ(v->HScroll(), c.h);
      EXPECT_EQ(v->VScroll(), c.v);
      EXPECT_GE(ViewChanges(), 2u);
      // Once more from the edge it reached.
      ((*v).*c.move)(c.a, c.b);
      EXPECT_EQ(v->HScroll(), c.h);
      EXPECT_EQ(v->VScroll(), c.v);
   }
}

// A scroll rate near the int limits times a wheel turn or an arrow key
// clamps at the picture's edge instead of wrapping to the other one.
TEST_F(BitmapViewerTest, HugeScrollRatesClampAtThePicturesEdges) {
   struct Case {
      int rate;
      int z, w;  // wheel turns
      int key;
      int h, v;  // offsets after it, from (50, 30)
   };
   const std::vector<Case> cases = {
      {INT_MAX, -2, 0, 0, 50, 120},      {INT_MAX, 2, 0, 0, 50, 0},    {INT_MAX, 0, 2, 0, 200, 30},
      {INT_MIN, -2, 0, 0, 50, 0},        {INT_MIN, 0, 2, 0, 0, 30},    {INT_MIN, 0, 0, KEY_LEFT, 200, 30},
      {INT_MIN, 0, 0, KEY_UP, 50, 120},  {INT_MAX, 0, 0, KEY_LEFT, 0, 30},
   };
   std::unique_ptr<BitmapHandler> p = Picture(300, 200);
   for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "rate " << c.rate << ", wheels " << c.z << " " << c.w << ", key "
                                      << c.key);
      std::unique_ptr<BitmapViewer> v = Make(p.get());
      MouseAt(*v, 50, 50);  // the wheels back at 0, turned from there
      v->SetScroll(50, 30);
      v->SetScrollRate(c.rate);
      if (c.key) {
         v->SetFocusState(true);
         synthetic::KeyFrame(c.key, true);
         EXPECT_EQ(v->CheckInputs(300, 300).msgs, SCROLLED);
         synthetic::KeyFrame(c.key, false);
      } else {
         EXPECT_EQ(MouseAt(*v, 50, 50, 0, c.z, c.w), SCROLLED);
      }
      EXPECT_EQ(v->HScroll(), c.h);
      EXPECT_EQ(v->VScroll(), c.v);
   }
}

TEST_F(BitmapViewerTest, ResizingPutsTheOffsetsBackSilently) {
   std::unique_ptr<BitmapHandler> p = Picture(300, 200);
   std::unique_ptr<BitmapViewer> v = Make(p.get());
   v->SetScroll(40, 40);
   ViewChanges();
   v->SetArea(0, 0, 150, 120);
   EXPECT_EQ(v->HScroll(), 0);
   EXPECT_EQ(v->VScroll(), 0);
   ExpectRectangle(v->hscroll.area, 0, 108, 138, BAR);
   EXPECT_EQ(ViewChanges(), 0u);
}

TEST_F(BitmapViewerTest, WheelsScrollOnlyOverTheViewer) {
   std::unique_ptr<BitmapHandler> p = Picture(300, 200);
   std::unique_ptr<BitmapViewer> v = Make(p.get());
   EXPECT_EQ(MouseAt(*v, 300, 300, 0, -1), DIALOG_OKAY);
   EXPECT_EQ(v->VScroll(), 0);
   EXPECT_EQ(MouseAt(*v, 50, 50, 0, -3), SCROLLED);
   EXPECT_EQ(v->VScroll(), 20);
   EXPECT_EQ(MouseAt(*v, 50, 50, 0, -3, 2), SCROLLED);
   EXPECT_EQ(v->HScroll(), 20);
   EXPECT_EQ(v->VScroll(), 20);
   // At the top edge a turn still reports.
   MouseAt(*v, 50, 50, 0, 10);
   ViewChanges();
   MouseAt(*v, 50, 50, 0, 11);
   EXPECT_EQ(v->VScroll(), 0);
   EXPECT_GE(ViewChanges(), 1u);
}

TEST_F(BitmapViewerTest, ArrowKeysNeedTheFocusAndRepeatAfterHalfASecond) {
   struct Case {
      int key;
      int dx, dy;
   };
   const std::vector<Case> cases = {{KEY_LEFT, -1, 0}, {KEY_RIGHT, 1, 0}, {KEY_UP, 0, -1}, {KEY_DOWN, 0, 1}};
   const double dt = 0.125;
   for (const Case& c : cases) {
      SCOPED_TRACE(c.key);
      std::unique_ptr<BitmapHandler> p = Picture(300, 200);
      std::unique_ptr<BitmapViewer> v = Make(p.get());
      v->SetScroll(100, 60);
      synthetic::KeyFrame(c.key, true, dt);
      EXPECT_EQ(v->CheckInputs(300, 300).msgs, DIALOG_OKAY);
      synthetic::KeyFrame(c.key, false, dt);
      v->SetFocusState(true);
      // Press, then held for 0.125, 0.25, 0.375, 0.5 and 0.625 s.
      const std::vector<int> steps = {1, 0, 0, 0, 1, 1};
      int moved = 0;
      for (size_t frame = 0; frame < steps.size(); ++frame) {
         synthetic::KeyFrame(c.key, true, dt);
         const int bits = v->CheckInputs(300, 300).msgs;
         moved += steps[frame];
         EXPECT_EQ(bits, steps[frame] ? SCROLLED : DIALOG_OKAY) << "frame " << frame;
         EXPECT_EQ(v->HScroll(), 100 + c.dx * 10 * moved);
         EXPECT_EQ(v->VScroll(), 60 + c.dy * 10 * moved);
      }
      synthetic::KeyFrame(c.key, false, dt);
   }
}

TEST_F(BitmapViewerTest, MiddleDragMovesThePictureWithTheMouseUntilReleasedAnywhere) {
   std::unique_ptr<BitmapHandler> p = Picture(300, 200);
   std::unique_ptr<BitmapViewer> v = Make(p.get());
   v->SetScroll(150, 100);
   EXPECT_EQ(MouseAt(*v, 60, 60, 4), DIALOG_INPUT_USED);
   EXPECT_TRUE(v->dragging);
   EXPECT_EQ(MouseAt(*v, 70, 65, 4), SCROLLED);
   EXPECT_EQ(v->HScroll(), 140);
   EXPECT_EQ(v->VScroll(), 95);
   // Outside the viewer the drag goes on, and stops at the edges.
   MouseAt(*v, 250, 190, 4);
   EXPECT_EQ(v->HScroll(), 0);
   EXPECT_EQ(v->VScroll(), 0);
   MouseAt(*v, 0, 0, 4);
   EXPECT_EQ(v->HScroll(), 200);
   EXPECT_EQ(v->VScroll(), 120);
   MouseAt(*v, 250, 190, 0);
   EXPECT_FALSE(v->dragging);
   MouseAt(*v, 60, 60, 0);
   EXPECT_EQ(v->HScroll(), 200);
}

// Hidden or disabled during a middle drag, or a bar's drag, the viewer would
// not see the release: back, it does not take a press far away for the old
// drag.
TEST_F(BitmapViewerTest, HidingTheViewerEndsItsDragAndItsBarsDrags) {
   struct Case {
      const char* what;
      int x, y, buttons;  // where and with what the drag starts
   };
   const std::vector<Case> cases = {
      {"middle drag on the picture", 60, 60, 4},
      {"the vertical bar's handle", 116, 36, 1},
   };
   for (const Case& c : cases) {
      for (bool hide : {true, false}) {
         SCOPED_TRACE(std::string(c.what) + (hide ? ", hidden" : ", disabled"));
         std::unique_ptr<BitmapHandler> p = Picture(300, 1200);
         std::unique_ptr<BitmapViewer> v = Make(p.get());
         MouseAt(*v, 0, 0, 0);
         MouseAt(*v, c.x, c.y, c.buttons);
         MouseAt(*v, c.x - 5, c.y + 10, c.buttons);
         const int h = v->HScroll();
         const int vs = v->VScroll();
         ASSERT_TRUE(h != 0 || vs != 0) << "the drag moved nothing";
         if (hide) {
            v->HideWidget();
         } else {
            v->SetEnabledState(false);
         }
         EXPECT_FALSE(v->dragging);
         MouseAt(*v, c.x - 5, c.y + 10, 0);
         v->ShowWidget();
         for (int i = 0; i < 20; ++i) {
            MouseAt(*v, 280 - i, 190 - i, c.buttons);
         }
         EXPECT_EQ(v->HScroll(), h);
         EXPECT_EQ(v->VScroll(), vs);
      }
   }
}

// A drag (of the picture, or of a bar's handle) 5 pixels left and 10 down,
// then a call of the program, then 10 and 20 more with the button held. A
// call after which the viewer might not see the release (removed from its
// dialog) ends the drag, and so does a mode change, which puts the pointer
// at the window's centre: the picture does not scroll by that jump. Giving
// the focus away leaves the drag going.
TEST_F(BitmapViewerTest, AModeChangeOrARemovalEndsItsDragsAndTheFocusDoesNot) {
   struct Drag {
      const char* what;
      int x, y, buttons;
   };
   struct Case {
      const char* what;
      std::function<void(BitmapViewer&)> call;
      bool ends;
   };
   const std::vector<Drag> drags = {
      {"middle drag on the picture", 60, 60, 4},
      {"the vertical bar's handle", 116, 36, 1},
   };
   const std::vector<Case> cases = {
      {"nothing", [](BitmapViewer&) {}, false},
      {"a mode change", [](BitmapViewer&) { NoteGfxModeChange(); }, true},
      {"removed from its dialog",
       [](BitmapViewer& v) {
          Canvas canvas = NewCanvas();
          WidgetHandler gui("gui", canvas.get(), Rectangle(0, 0, 300, 200), DEFAULT_WIDGET_FLAGS);
          gui << v;
          gui.RemoveWidget(&v);
       },
       true},
      {"the focus given and taken away",
       [](BitmapViewer& v) {
          v.SetFocusState(true);
          v.SetFocusState(false);
       },
       false},
   };
   for (const Drag& d : drags) {
      for (const Case& c : cases) {
         SCOPED_TRACE(std::string(d.what) + ", " + c.what);
         std::unique_ptr<BitmapHandler> p = Picture(300, 1200);
         std::unique_ptr<BitmapViewer> v = Make(p.get());
         MouseAt(*v, 0, 0, 0);
         MouseAt(*v, d.x, d.y, d.buttons);
         MouseAt(*v, d.x - 5, d.y + 10, d.buttons);
         const int h = v->HScroll();
         const int vs = v->VScroll();
         ASSERT_TRUE(h != 0 || vs != 0) << "the drag moved nothing";
         c.call(*v);
         MouseAt(*v, d.x - 15, d.y + 30, d.buttons);
         EXPECT_EQ(v->HScroll() == h && v->VScroll() == vs, c.ends);
         MouseAt(*v, d.x - 15, d.y + 30, 0);
         EXPECT_FALSE(v->dragging);
      }
   }
}

// The mode changes in the frame of the press, after that frame read the
// pointer: the drag starts from the place read before the change, and the
// next frame reads the pointer where the new window put it. That jump is no
// move of the hand: the drag ends, and nothing scrolls.
TEST_F(BitmapViewerTest, AModeChangeInThePressesFrameAfterItsReadEndsTheDragAtTheJump) {
   const struct {
      const char* what;
      int x, y, buttons;
   } drags[] = {
      {"middle drag on the picture", 60, 60, 4},
      {"the vertical bar's handle", 116, 36, 1},
   };
   for (const auto& d : drags) {
      SCOPED_TRACE(d.what);
      std::unique_ptr<BitmapHandler> p = Picture(300, 1200);
      std::unique_ptr<BitmapViewer> v = Make(p.get());
      MouseAt(*v, 0, 0, 0);
      synthetic::SetMouse(d.x, d.y, d.buttons);
      synthetic::Step();
      NoteGfxModeChange();
      v->CheckInputs(d.x, d.y);
      MouseAt(*v, d.x - 15, d.y + 30, d.buttons);
      EXPECT_FALSE(v->dragging);
      EXPECT_EQ(v->HScroll(), 0);
      EXPECT_EQ(v->VScroll(), 0) << "the picture scrolled by the pointer's jump";
      MouseAt(*v, d.x - 15, d.y + 30, 0);
   }
}

TEST_F(BitmapViewerTest, LeftPressOverTheViewerTakesTheFocus) {
   std::unique_ptr<BitmapHandler> p = Picture(300, 200);
   std::unique_ptr<BitmapViewer> v = Make(p.get());
   EXPECT_EQ(MouseAt(*v, 50, 50, 1), DIALOG_TAKE_FOCUS);
   MouseAt(*v, 50, 50, 0);
   EXPECT_EQ(MouseAt(*v, 200, 50, 1), DIALOG_OKAY);
}

TEST_F(BitmapViewerTest, BarButtonsScrollAndReportAsViewChanges) {
   std::unique_ptr<BitmapHandler> p = Picture(300, 200);
   std::unique_ptr<BitmapViewer> v = Make(p.get());
   ViewChanges();
   // The right end of the horizontal bar (viewer x 90 to 99) is its more
   // button: at the container's (105, 105).
   MouseAt(*v, 105, 105, 1);
   MouseAt(*v, 105, 105, 0);
   EXPECT_EQ(v->HScroll(), 1);
   EXPECT_GE(ViewChanges(), 1u);
}

TEST_F(BitmapViewerTest, DisabledViewerIgnoresInput) {
   std::unique_ptr<BitmapHandler> p = Picture(300, 200);
   std::unique_ptr<BitmapViewer> v = Make(p.get(), DEFAULT_WIDGET_FLAGS & ~ENABLED);
   EXPECT_EQ(MouseAt(*v, 50, 50, 4, -3), DIALOG_OKAY);
   EXPECT_EQ(v->VScroll(), 0);
}

TEST_F(BitmapViewerTest, SeeThroughPicturesAskForTheBackgroundOnEveryRedraw) {
   for (int drawtype : {SOLID, TRANSPARENT, TRANSLUCENT}) {
      SCOPED_TRACE(drawtype);
      std::unique_ptr<BitmapHandler> p = Picture(300, 200, drawtype);
      std::unique_ptr<BitmapViewer> v = Make(p.get());
      v->ClearRedrawFlag();
      v->SetRedrawFlag();
      EXPECT_TRUE(v->flags & NEEDS_REDRAW);
      EXPECT_EQ((v->flags & NEEDS_BG_REDRAW) != 0, drawtype != SOLID);
      v->ClearRedrawFlag();
      v->SetNeedsRedrawState(true);
      EXPECT_EQ((v->flags & NEEDS_BG_REDRAW) != 0, drawtype != SOLID);
   }
}

TEST_F(BitmapViewerTest, TransparentPicturesLeaveTheMaskColourOut) {
   std::unique_ptr<BitmapHandler> p = Picture(50, 40, TRANSPARENT);
   putpixel(p->bmp, 0, 0, bitmap_mask_color(p->bmp));
   std::unique_ptr<BitmapViewer> v = Make(p.get());
   Canvas canvas = NewCanvas();
   v->DisplayOn(canvas.get(), 0, 0);
   EXPECT_EQ(getpixel(canvas.get(), 35, 40), BACKGROUND);
   EXPECT_EQ(getpixel(canvas.get(), 36, 40), PixelAt(1, 0));
}

TEST_F(BitmapViewerTest, MissingHandlerOrBitmapShowsNothingAndCannotCrash) {
   BitmapHandler empty;
   for (BitmapHandler* h : {static_cast<BitmapHandler*>(nullptr), &empty}) {
      std::unique_ptr<BitmapViewer> v = Make(h);
      EXPECT_FALSE(v->hscroll.flags & VISIBLE);
      EXPECT_FALSE(v->vscroll.flags & VISIBLE);
      v->SetArea(0, 0, 200, 150);
      v->RefreshScrollbars();
      v->SetScroll(30, 30);
      v->ScrollBy(-10, 10);
      v->CenterViewOn(5, 5);
      MouseAt(*v, 50, 50, 4, -2, 1);
      MouseAt(*v, 70, 80, 4);
      MouseAt(*v, 70, 80, 0);
      EXPECT_EQ(v->HScroll(), 0);
      EXPECT_EQ(v->VScroll(), 0);
      v->SetRedrawFlag();
      Canvas canvas = NewCanvas();
      v->DisplayOn(canvas.get(), 0, 0);
      EXPECT_EQ(getpixel(canvas.get(), 195, 145), BACKGROUND);
      EXPECT_FALSE(v->flags & NEEDS_REDRAW);
   }
}

TEST_F(BitmapViewerTest, APictureThatAppearsLaterIsPickedUpOnRefresh) {
   BitmapHandler later;
   std::unique_ptr<BitmapViewer> v = Make(&later);
   std::unique_ptr<BitmapHandler> p = Picture(300, 200);
   later.CopyFrom(*p);
   v->RefreshScrollbars();
   EXPECT_TRUE(v->hscroll.flags & VISIBLE);
   v->SetHScroll(80);
   EXPECT_EQ(v->HScroll(), 80);
}

namespace {

// A viewer in a real container, to see what reaches the container's buffer.
class BitmapViewerInHandlerTest : public HeadlessInputTest {
protected:
   Canvas target{nullptr, &destroy_bitmap};
   std::unique_ptr<WidgetHandler> gui;
   int bg = 0;

   void SetUp() override {
      HeadlessInputTest::SetUp();
      target.reset(create_bitmap_ex(32, 300, 200));
      gui.reset(new WidgetHandler("gui", target.get(), Rectangle(0, 0, 300, 200), DEFAULT_WIDGET_FLAGS));
      ASSERT_TRUE(gui->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      bg = (*gui->wcols)[1].color;
   }

   int BufferAt(int x, int y) const { return getpixel(gui->buffer.bmp, x, y); }
};

}  // namespace

TEST_F(BitmapViewerInHandlerTest, AFreshPictureLeavesNothingOfTheOldOne) {
   std::unique_ptr<BitmapHandler> big = Picture(80, 60);
   BitmapHandler shown;
   shown.CopyFrom(*big);
   BitmapViewer v("bv", &shown, BAR, VIEWER, DEFAULT_WIDGET_FLAGS);
   *gui << v;
   gui->DisplayOn(target.get(), 0, 0);
   // The 80 x 60 picture is centred at (20, 30).
   ASSERT_EQ(BufferAt(21, 31), PixelAt(1, 1));

   std::unique_ptr<BitmapHandler> small = Picture(20, 10);
   shown.CopyFrom(*small);
   v.RefreshScrollbars();
   gui->DisplayOn(target.get(), 0, 0);
   EXPECT_EQ(BufferAt(50, 55), PixelAt(0, 0));  // centred at (50, 55)
   EXPECT_EQ(BufferAt(21, 31), bg);
   gui->RemoveWidget(&v);
}

TEST_F(BitmapViewerInHandlerTest, AHiddenBarLeavesItsRealPlaceDirty) {
   std::unique_ptr<BitmapHandler> big = Picture(300, 200);
   BitmapHandler shown;
   shown.CopyFrom(*big);
   BitmapViewer v("bv", &shown, BAR, VIEWER, DEFAULT_WIDGET_FLAGS);
   *gui << v;
   gui->DisplayOn(target.get(), 0, 0);
   ASSERT_TRUE(v.hscroll.flags & VISIBLE);
   ASSERT_TRUE(v.vscroll.flags & VISIBLE);
   ASSERT_TRUE(gui->dirty.empty());

   std::unique_ptr<BitmapHandler> small = Picture(20, 10);
   shown.CopyFrom(*small);
   v.RefreshScrollbars();
   ASSERT_FALSE(v.hscroll.flags & VISIBLE);
   ASSERT_FALSE(v.vscroll.flags & VISIBLE);
   // Both bars were inside the viewer; nothing outside it is marked, and
   // each bar's place in the container is.
   const Rectangle hbar(VIEWER.x, VIEWER.y + VIEWER.h - BAR, VIEWER.w - BAR, BAR);
   const Rectangle vbar(VIEWER.x + VIEWER.w - BAR, VIEWER.y, BAR, VIEWER.h - BAR);
   for (const Rectangle& d : gui->dirty) {
      EXPECT_TRUE(VIEWER.Contains(d.x, d.y) && VIEWER.Contains(d.brx, d.bry))
         << d.x << ", " << d.y << ", " << d.w << " x " << d.h;
   }
   auto marked = [this](const Rectangle& r) {
      return std::any_of(gui->dirty.begin(), gui->dirty.end(), [&r](const Rectangle& d) {
         return d.x == r.x && d.y == r.y && d.w == r.w && d.h == r.h;
      });
   };
   EXPECT_TRUE(marked(hbar));
   EXPECT_TRUE(marked(vbar));
   gui->RemoveWidget(&v);
}

// The viewer reads the picture's size only when it lays itself out: a larger
// picture put into the same handler scrolls only as far as the old one until
// the program refreshes the bars. Both calls put the offsets back at 0 and
// report nothing.
TEST_F(BitmapViewerTest, ANewPictureScrollsFullyOnlyAfterARefreshThatReportsNothing) {
   struct Case {
      const char* what;
      void (BitmapViewer::*refresh)();
   };
   const std::vector<Case> cases = {{"RefreshScrollbars", &BitmapViewer::RefreshScrollbars},
                                    {"ResetScrollbars", &BitmapViewer::ResetScrollbars}};
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      BitmapHandler shown;
      std::unique_ptr<BitmapHandler> first = Picture(300, 200);
      shown.CopyFrom(*first);
      std::unique_ptr<BitmapViewer> v = Make(&shown);
      std::unique_ptr<BitmapHandler> larger = Picture(600, 400);
      shown.CopyFrom(*larger);
      v->SetScroll(1000, 1000);
      EXPECT_EQ(v->HScroll(), 200);  // the old picture's end
      EXPECT_EQ(v->VScroll(), 120);
      ViewChanges();
      ((*v).*c.refresh)();
      EXPECT_EQ(v->HScroll(), 0);
      EXPECT_EQ(v->VScroll(), 0);
      EXPECT_EQ(ViewChanges(), 0u);
      v->SetScroll(1000, 1000);
      EXPECT_EQ(v->HScroll(), 500);
      EXPECT_EQ(v->VScroll(), 320);
   }
}

// scroll_rate is the step of a wheel notch and of an arrow key; the bars'
// own buttons step one pixel whatever it is.
TEST_F(BitmapViewerTest, ScrollRateSetsTheWheelAndArrowKeyStepsButNotTheBars) {
   std::unique_ptr<BitmapHandler> p = Picture(300, 200);
   std::unique_ptr<BitmapViewer> v = Make(p.get());
   v->SetScrollRate(25);
   MouseAt(*v, 50, 50);
   EXPECT_EQ(MouseAt(*v, 50, 50, 0, -1), SCROLLED);
   EXPECT_EQ(v->VScroll(), 25);
   EXPECT_EQ(MouseAt(*v, 50, 50, 0, -1, 1), SCROLLED);
   EXPECT_EQ(v->HScroll(), 25);
   v->SetFocusState(true);
   for (int key : {KEY_RIGHT, KEY_DOWN}) {
      synthetic::KeyFrame(key, true);
      EXPECT_EQ(v->CheckInputs(300, 300).msgs, SCROLLED);
      synthetic::KeyFrame(key, false);
   }
   EXPECT_EQ(v->HScroll(), 50);
   EXPECT_EQ(v->VScroll(), 50);
   // The horizontal bar's more button, at the container's (105, 105); the
   // wheels stay where they were.
   MouseAt(*v, 105, 105, 1, -1, 1);
   MouseAt(*v, 105, 105, 0, -1, 1);
   EXPECT_EQ(v->HScroll(), 51);
   EXPECT_EQ(v->VScroll(), 50);
}

// A picture of another depth than the view: a program that keeps its
// pictures across a mode change, or converts them later. masked_blit read
// it at the view's depth: garbage from a deeper picture, and past the rows
// of a shallower one. It shows its own colours and its mask, whole or
// scrolled, in every draw type it can have.
TEST_F(BitmapViewerTest, APictureOfAnotherDepthShowsItsColoursAndMask) {
   select_palette(default_palette);
   struct Case {
      int picture_depth;
      int view_depth;
   };
   const Case cases[] = {{8, 32}, {16, 32}, {24, 32}, {32, 8}, {32, 16}, {8, 16}, {15, 8}};
   for (const Case& c : cases) {
      for (int drawtype : {SOLID, TRANSPARENT, TRANSLUCENT}) {
         // A translucent picture of another depth has no alpha channel to be
         // translucent by: it shows opaque but for its mask.
         // Small enough to be centred at (35, 40), or large enough to be
         // scrolled by (20, 10) and cut at the view.
         for (bool fits : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.picture_depth << "-bit picture, " << c.view_depth
                                            << "-bit view, draw type " << drawtype
                                            << (fits ? ", centred" : ", scrolled"));
            const int pw = fits ? 50 : 300;
            const int ph = fits ? 40 : 200;
            const int pd = c.picture_depth;
            BitmapHandler picture(pd, pw, ph, Color(), MEMORY, drawtype, nullptr);
            ASSERT_NE(picture.bmp, nullptr);
            // Mask colour, then a black and a red square where the view
            // shows them either way.
            clear_to_color(picture.bmp, drawtype == TRANSLUCENT && pd == 32 ? makeacol32(0, 0, 0, 0)
                                                                           : bitmap_mask_color(picture.bmp));
            const int sx = fits ? 0 : 20;
            const int sy = fits ? 0 : 10;
            const int black = drawtype == TRANSLUCENT && pd == 32 ? makeacol32(0, 0, 0, 255)
                                                                  : makecol_depth(pd, 0, 0, 0);
            const int red = drawtype == TRANSLUCENT && pd == 32 ? makeacol32(255, 0, 0, 255)
                                                                : makecol_depth(pd, 255, 0, 0);
            rectfill(picture.bmp, sx + 10, sy + 10, sx + 19, sy + 19, black);
            rectfill(picture.bmp, sx + 30, sy + 10, sx + 39, sy + 19, red);
            std::unique_ptr<BitmapViewer> v = Make(&picture);
            v->SetScroll(sx, sy);
            Canvas canvas(create_bitmap_ex(c.view_depth, 300, 200), &destroy_bitmap);
            const int grey = makecol_depth(c.view_depth, 128, 128, 128);
            clear_to_color(canvas.get(), grey);
            v->DisplayOn(canvas.get(), 0, 0);
            const int x0 = fits ? 35 : 10;
            const int y0 = fits ? 40 : 20;
            const int vd = c.view_depth;
            const int shown_black = getpixel(canvas.get(), x0 + 15, y0 + 15);
            const int shown_red = getpixel(canvas.get(), x0 + 35, y0 + 15);
            EXPECT_LT(getr_depth(vd, shown_black) + getg_depth(vd, shown_black) + getb_depth(vd, shown_black), 30);
            EXPECT_GT(getr_depth(vd, shown_red), 200);
            EXPECT_LT(getg_depth(vd, shown_red) + getb_depth(vd, shown_red), 30);
            const int around = getpixel(canvas.get(), x0 + 2, y0 + 2);
            if (drawtype == SOLID) {
               EXPECT_NE(around, grey);
            } else {
               EXPECT_EQ(around, grey);
            }
         }
      }
   }
   unselect_palette();
}

// A translucent picture of every depth in a view of every depth, centred in
// the view: a 32-bit picture blends by its alpha (its colours opaque, its
// mask clear), a picture of another depth has no alpha and shows opaque but
// for its mask. One of 15 to 24 bits in an 8-bit view crashed (Allegro's
// 8-bit translucent routine has no colour map); elsewhere the alpha blender
// blackened or dropped it, and turned full red into 222 at 15 bits.
TEST_F(BitmapViewerTest, TranslucentPicturesOfEveryDepthShowInViewsOfEveryDepth) {
   DefaultPalette palette;
   for (int from : ColorDepths()) {
      // Adopted as translucent whatever its depth, as Adopt and the draw type
      // field allow.
      BitmapHandler picture(CreateDepthPicture(from), TRANSLUCENT, nullptr);
      ASSERT_NE(picture.bmp, nullptr);
      picture.drawtype = TRANSLUCENT;
      std::unique_ptr<BitmapViewer> v = Make(&picture);
      for (int to : ColorDepths()) {
         SCOPED_TRACE(std::to_string(from) + " bits in a view of " + std::to_string(to) + " bits");
         Canvas canvas(create_bitmap_ex(to, 300, 200), &destroy_bitmap);
         ASSERT_TRUE(canvas);
         const int background = makecol_depth(to, 128, 128, 128);
         clear_to_color(canvas.get(), background);
         v->DisplayOn(canvas.get(), 0, 0);
         // The view, 100 by 80 at (10, 20), shows the 6 x 4 picture at
         // ((100 - 6) / 2, (80 - 4) / 2) within it and nothing else.
         Canvas view(create_sub_bitmap(canvas.get(), VIEWER.x, VIEWER.y, VIEWER.w - BAR, VIEWER.h - BAR),
                     &destroy_bitmap);
         ASSERT_TRUE(view);
         EXPECT_TRUE(ShowsDepthPicture(view.get(), picture.bmp, 47, 38, 1, true, background));
      }
   }
}
