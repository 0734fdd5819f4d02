#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ProbeWidget.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "widgets/WidgetHandler.h"

namespace {

const double FRAME = 1.0 / 60.0;

// A handler at (10, 20), 100 x 80, drawn onto a 200 x 200 target, with three
// probes: a and c overlap b, d lies apart.
class WidgetHandlerDrawTest : public HeadlessInputTest {
protected:
   BITMAP* target = nullptr;
   WidgetHandler* gui = nullptr;
   ProbeWidget* a = nullptr;
   ProbeWidget* b = nullptr;
   ProbeWidget* c = nullptr;
   ProbeWidget* d = nullptr;
   std::vector<std::string> log;
   int bg = 0;

   void SetUp() override {
      HeadlessInputTest::SetUp();
      target = create_bitmap_ex(32, 200, 200);
      clear_to_color(target, makecol32(1, 1, 1));
      gui = new WidgetHandler("gui", target, Rectangle(10, 20, 100, 80), DEFAULT_WIDGET_FLAGS);
      a = Probe("a", Rectangle(0, 0, 30, 30), makecol32(255, 0, 0));
      b = Probe("b", Rectangle(20, 20, 30, 30), makecol32(0, 255, 0));
      c = Probe("c", Rectangle(40, 40, 30, 30), makecol32(0, 0, 255));
      d = Probe("d", Rectangle(80, 60, 10, 10), makecol32(255, 255, 0));
      ASSERT_TRUE(gui->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      bg = (*gui->wcols)[1].color;
   }

   void TearDown() override {
      delete gui;
      destroy_bitmap(target);
   }

   ProbeWidget* Probe(const char* name, Rectangle area, int color) {
      ProbeWidget* p = new ProbeWidget(name, area);
      p->fill_color = color;
      p->log = &log;
      gui->AddWidget(p, true);
      return p;
   }

   // Draws one frame and returns the names of the members drawn in it.
   std::vector<std::string> Draw() {
      log.clear();
      gui->DisplayOn(target, 0, 0);
      std::vector<std::string> drawn;
      for (const std::string& entry : log) {
         const size_t colon = entry.find(':');
         if (entry.substr(colon + 1) == "DisplayOn") {
            drawn.push_back(entry.substr(0, colon));
         }
      }
      return drawn;
   }

   int BufferAt(int x, int y) const { return getpixel(gui->buffer.bmp, x, y); }
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(WidgetHandlerDrawTest, SetupMakesTheBitmapsOnceAtTheScreenDepth) {
   EXPECT_EQ(gui->buffer.w, 100);
   EXPECT_EQ(gui->buffer.h, 80);
   EXPECT_EQ(bitmap_color_depth(gui->buffer.bmp), 32);
   EXPECT_EQ(getpixel(gui->background.bmp, 50, 50), bg);
   EXPECT_EQ(gui->cam.view_bitmap, gui->buffer.bmp);
   EXPECT_EQ(gui->cam.view.w, 100);
   EXPECT_EQ(a->dest, gui->buffer.bmp);
   EXPECT_TRUE(gui->Ready());
   BITMAP* const buffer = gui->buffer.bmp;
   BITMAP* const background = gui->background.bmp;
   EXPECT_TRUE(gui->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   EXPECT_EQ(gui->buffer.bmp, buffer);
   EXPECT_EQ(gui->background.bmp, background);

   WidgetHandler bare("bare");
   EXPECT_TRUE(bare.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   EXPECT_EQ(bare.buffer.bmp, nullptr);
}

TEST_F(WidgetHandlerDrawTest, FirstDrawIsAFullPassShownAtTheHandlersPlace) {
   EXPECT_EQ(Draw(), (Names{"d", "c", "b", "a"}));
   EXPECT_EQ(BufferAt(5, 5), makecol32(255, 0, 0));
   EXPECT_EQ(BufferAt(45, 45), makecol32(0, 255, 0));  // b was drawn after c
   EXPECT_EQ(BufferAt(95, 5), bg);
   EXPECT_EQ(getpixel(target, 10 + 5, 20 + 5), makecol32(255, 0, 0));
   EXPECT_EQ(getpixel(target, 10 + 95, 20 + 5), bg);
   EXPECT_EQ(getpixel(target, 9, 20), makecol32(1, 1, 1));
   EXPECT_EQ(getpixel(target, 110, 20), makecol32(1, 1, 1));
   EXPECT_FALSE(gui->clear_background);
   EXPECT_FALSE(gui->flags & NEEDS_REDRAW);
   EXPECT_TRUE(Draw().empty());
}

TEST_F(WidgetHandlerDrawTest, RedrawnMemberRedrawsWhatLiesOnTopOfIt) {
   Draw();
   putpixel(gui->buffer.bmp, 95, 5, makecol32(9, 9, 9));  // nothing repaints it
   b->SetRedrawFlag();
   // Draw order is (d, c, b, a): a lies on top of b, c below it.
   EXPECT_EQ(Draw(), (Names{"b", "a"}));
   EXPECT_EQ(BufferAt(95, 5), makecol32(9, 9, 9));
}

TEST_F(WidgetHandlerDrawTest, HiddenMemberLeavesItsAreaToTheBackground) {
   Draw();
   b->SetVisibilityState(false);
   EXPECT_EQ(Draw(), (Names{"c", "a"}));
   EXPECT_EQ(BufferAt(35, 35), bg);  // only b covered this pixel
   EXPECT_EQ(BufferAt(25, 25), makecol32(255, 0, 0));
   EXPECT_EQ(getpixel(target, 10 + 35, 20 + 35), bg);
}

TEST_F(WidgetHandlerDrawTest, HiddenMemberShownAgainIsDrawnAgain) {
   Draw();
   b->SetVisibilityState(false);
   b->SetRedrawFlag();  // a request while hidden
   Draw();
   b->SetVisibilityState(true);
   const Names drawn = Draw();
   EXPECT_NE(std::find(drawn.begin(), drawn.end(), "b"), drawn.end());
   EXPECT_EQ(BufferAt(35, 35), makecol32(0, 255, 0));
}

namespace {

// One step before an incremental pass: a probe asks for a redraw or a
// background redraw, is hidden, or a pass is drawn in between.
enum StepKind { REDRAW, BG_REDRAW, HIDE, PASS };
struct Step {
   StepKind kind;
   char probe;
};
struct PassCase {
   const char* what;
   std::vector<Step> steps;
   Names drawn;  // by the pass after the steps
};

void PrintTo(const PassCase& c, std::ostream* os) {
   *os << c.what;
}

class IncrementalPassTest : public WidgetHandlerDrawTest, public ::testing::WithParamInterface<PassCase> {
protected:
   ProbeWidget* ProbeNamed(char name) {
      for (ProbeWidget* p : {a, b, c, d}) {
         if (p->name[0] == name) {
            return p;
         }
      }
      return nullptr;
   }
};

}  // namespace

// Which members an incremental pass draws (draw order d, c, b, a; a and c
// overlap b; d lies apart; the handler's title bar is hidden above a).
TEST_P(IncrementalPassTest, DrawsTheRequestedMembersAndWhatOverlapsThem) {
   Draw();
   for (const Step& step : GetParam().steps) {
      if (step.kind == PASS) {
         Draw();
         continue;
      }
      ProbeWidget* p = ProbeNamed(step.probe);
      ASSERT_NE(p, nullptr);
      if (step.kind == REDRAW) {
         p->SetRedrawFlag();
      } else if (step.kind == BG_REDRAW) {
         p->SetBgRedrawFlag();
      } else {
         p->SetVisibilityState(false);
      }
   }
   EXPECT_EQ(Draw(), GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(
   WhatIsDrawn, IncrementalPassTest,
   ::testing::Values(
      PassCase{"nothing asked", {}, {}},
      // The hidden title bar above a asks nothing of a.
      PassCase{"a member apart", {{REDRAW, 'd'}}, {"d"}},
      PassCase{"the topmost member", {{REDRAW, 'a'}}, {"a"}},
      // b lies clear of the title bar: only the rule that a redrawn member
      // re-flags the overlapping members drawn after it brings b, then a.
      PassCase{"a member under others", {{REDRAW, 'c'}}, {"c", "b", "a"}},
      PassCase{"a background redraw", {{BG_REDRAW, 'b'}}, {"c", "b", "a"}},
      PassCase{"a member just hidden", {{HIDE, 'b'}}, {"c", "a"}},
      PassCase{"a member hidden a pass ago", {{HIDE, 'b'}, {PASS, ' '}, {REDRAW, 'd'}}, {"d"}},
      PassCase{"a redraw under a member hidden a pass ago", {{HIDE, 'b'}, {PASS, ' '}, {REDRAW, 'c'}}, {"c"}}),
   [](const ::testing::TestParamInfo<PassCase>& info) {
      std::string name = info.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
   });

TEST_F(WidgetHandlerDrawTest, OverlapMembersDrawAfterAnythingDrawnBeforeThem) {
   a->SetAllowOverlapState(true);
   Draw();
   d->SetRedrawFlag();
   EXPECT_EQ(Draw(), (Names{"d", "a"}));
   a->SetRedrawFlag();
   a->ClearRedrawFlag();
   EXPECT_TRUE(Draw().empty());
}

TEST_F(WidgetHandlerDrawTest, OverlappingDirtyRectanglesAreRepaintedFromTheBackground) {
   Draw();
   rectfill(gui->buffer.bmp, 60, 0, 99, 39, makecol32(7, 7, 7));
   gui->MakeAreaDirty(Rectangle(60, 0, 30, 30));
   gui->MakeAreaDirty(Rectangle(70, 10, 30, 30));
   Draw();
   EXPECT_EQ(BufferAt(65, 5), bg);
   EXPECT_EQ(BufferAt(99, 39), bg);
   EXPECT_EQ(BufferAt(65, 35), makecol32(7, 7, 7));  // not dirty
   EXPECT_TRUE(gui->dirty.empty());
}

TEST_F(WidgetHandlerDrawTest, FocusMarkIsDrawnRightAfterTheFocusedMember) {
   gui->GiveWidgetFocus(c, true);
   Draw();
   const int c4 = (*c->wcols)[4].color;
   EXPECT_EQ(BufferAt(40, 40), c4);
   EXPECT_EQ(BufferAt(69, 69), c4);
   EXPECT_EQ(BufferAt(41, 41), makecol32(0, 0, 255));
   gui->SetFocusStyle(7, false);
   gui->SetRedrawAllFlag();
   Draw();
   EXPECT_EQ(BufferAt(40, 40), makecol32(0, 0, 255));
}

TEST_F(WidgetHandlerDrawTest, BorderRatioIsClampedAndSizesTheBorder) {
   WidgetHandler dialog("dialog", nullptr, Rectangle(0, 0, 300, 200), DEFAULT_WIDGET_FLAGS);
   ASSERT_TRUE(dialog.SetupBitmapHandlers(BG_DEFAULT, MEMORY, SOLID));
   dialog.SetBorderRatio(2.0);
   EXPECT_DOUBLE_EQ(dialog.border_ratio, 1.0);
   EXPECT_EQ(dialog.border_size, 100);
   EXPECT_EQ(getpixel(dialog.background.bmp, 0, 0), bitmap_mask_color(dialog.background.bmp));
   EXPECT_EQ(getpixel(dialog.background.bmp, 150, 100), dialog.wc[1].color);
   dialog.SetBorderRatio(-1);
   EXPECT_DOUBLE_EQ(dialog.border_ratio, 0.0);
   EXPECT_EQ(dialog.border_size, 0);
}

TEST_F(WidgetHandlerDrawTest, ResizingPostsResizedAndOnlyGrowsTheBuffer) {
   WidgetHandler root("root", nullptr, Rectangle(0, 0, 300, 300), DEFAULT_WIDGET_FLAGS);
   WidgetHandler* moving = new WidgetHandler("moving", nullptr, Rectangle(0, 0, 50, 50), MOVEABLE | VISIBLE);
   root.AddWidget(moving, true);
   moving->SetArea(10, 10, 90, 90);
   EXPECT_EQ(moving->area.x, 10);
   EXPECT_EQ(moving->area.w, 50);
   EXPECT_FALSE(root.HasMessages());

   gui->SetArea(5, 5, 150, 120);
   ASSERT_EQ(gui->queue.size(), 1u);
   EXPECT_EQ(gui->TakeNextMessage(), WidgetMsg(gui, TOPIC_GUI, GUI_RESIZED));
   EXPECT_EQ(gui->buffer.w, 150);
   EXPECT_EQ(gui->buffer.h, 120);
   EXPECT_EQ(gui->cam.area.w, 150);
   gui->SetArea(5, 5, 60, 40);
   EXPECT_EQ(gui->buffer.w, 150);
   EXPECT_EQ(gui->cam.area.w, 60);
}

// After a shrink the camera still shows the buffer pixel the mouse lands on.
TEST_F(WidgetHandlerDrawTest, ShrinkingKeepsPictureAndMouseAligned) {
   gui->SetArea(10, 20, 50, 40);
   gui->TakeNextMessage();
   Draw();
   clear_to_color(target, 0);
   gui->SetRedrawAllFlag();
   Draw();
   for (int k : {0, 15, 35}) {
      EXPECT_EQ(getpixel(target, 10 + k, 20 + k), BufferAt(gui->cam.view.x + k, gui->cam.view.y + k)) << k;
   }
   EXPECT_EQ(getpixel(target, 10 + 50, 20 + 5), 0);  // nothing beyond the new width
   gui->CheckInputs(10 + 35, 20 + 35);
   EXPECT_EQ(b->last_msx, 35);
   EXPECT_EQ(gui->whover, b);
}

TEST_F(WidgetHandlerDrawTest, TransparentBufferTurnsRedrawsIntoBackgroundRedraws) {
   WidgetHandler root("root", nullptr, Rectangle(0, 0, 300, 300), DEFAULT_WIDGET_FLAGS);
   WidgetHandler* glass = new WidgetHandler("glass", nullptr, Rectangle(20, 30, 50, 50), DEFAULT_WIDGET_FLAGS);
   root.AddWidget(glass, true);
   ASSERT_TRUE(glass->SetupBitmapHandlers(BG_MASK, MEMORY, TRANSPARENT));
   EXPECT_TRUE(glass->BufferIsTransparent());
   glass->DisplayOn(nullptr, 0, 0);
   root.dirty.clear();
   glass->SetRedrawFlag();
   EXPECT_TRUE(glass->flags & NEEDS_BG_REDRAW);
   ASSERT_FALSE(root.dirty.empty());
   EXPECT_EQ(root.dirty.back().x, 20);
   EXPECT_EQ(root.dirty.back().w, 50);
}

TEST_F(WidgetHandlerDrawTest, BackgroundColourChangeRepaintsEverything) {
   Draw();
   const int teal = makecol32(0, 128, 128);
   gui->SetWidgetColor(1, teal);
   EXPECT_TRUE(gui->clear_background);
   EXPECT_EQ(getpixel(gui->background.bmp, 95, 5), teal);
   Draw();
   EXPECT_EQ(BufferAt(95, 5), teal);
   gui->SetWidgetColor(9, teal);  // no such slot: nothing happens
}

TEST_F(WidgetHandlerDrawTest, ImageBackgroundIsStretchedOverTheBuffer) {
   BITMAP* picture = create_bitmap_ex(32, 10, 10);
   clear_to_color(picture, makecol32(50, 60, 70));
   gui->SetBackgroundBitmap(picture);
   EXPECT_EQ(gui->bg_type, BG_IMAGE);
   EXPECT_EQ(getpixel(gui->background.bmp, 99, 79), makecol32(50, 60, 70));
   // The handler's own copy, not the program's picture.
   BITMAP* const copy = gui->user_bg;
   ASSERT_NE(copy, nullptr);
   EXPECT_NE(copy, picture);
   gui->SetBackgroundBitmap(nullptr);
   EXPECT_EQ(gui->user_bg, copy);
   EXPECT_TRUE(gui->SetBackgroundType(BG_COLOR));
   EXPECT_EQ(gui->user_bg, nullptr);
   destroy_bitmap(picture);
}

TEST_F(WidgetHandlerDrawTest, HandlerWithoutBitmapsDrawsNothingAndSurvivesFormatChanges) {
   WidgetHandler bare("bare", target, Rectangle(0, 0, 40, 40), DEFAULT_WIDGET_FLAGS);
   ProbeWidget p("p", Rectangle(0, 0, 10, 10));
   bare << p;
   clear_to_color(target, 0);
   bare.DisplayOn(target, 0, 0);
   EXPECT_EQ(p.draw_count, 0);
   EXPECT_EQ(getpixel(target, 5, 5), 0);
   EXPECT_FALSE(bare.flags & NEEDS_REDRAW);
   bare.ChangeBitmapFormat(16, MEMORY, SOLID);
   bare.ChangeMemoryType(MEMORY);
   bare.SetColorDepth(32);
   bare.DisplayOn(target, 0, 0);
   EXPECT_EQ(p.dest, nullptr);
   bare.RemoveWidget(&p);
}

TEST_F(WidgetHandlerDrawTest, InitPaintsTheBufferWithoutShowingIt) {
   EXPECT_TRUE(gui->Init());
   EXPECT_EQ(BufferAt(5, 5), makecol32(255, 0, 0));
   EXPECT_EQ(getpixel(target, 15, 25), makecol32(1, 1, 1));
   EXPECT_TRUE(gui->flags & VISIBLE);
}

TEST_F(WidgetHandlerDrawTest, MinimizedHandlerShowsOnlyItsSmallTitleBar) {
   Draw();
   clear_to_color(target, 0);
   gui->Minimize();
   a->SetRedrawFlag();
   EXPECT_TRUE(Draw().empty());
   const Rectangle small = gui->GetMinimizedTitleBarArea();
   EXPECT_NE(getpixel(target, small.x + small.w / 2, small.y + small.h / 2), 0);
   EXPECT_EQ(getpixel(target, 10 + 50, 20 + 60), 0);
   gui->Update(FRAME);
   EXPECT_EQ(a->update_count, 0);
}

// A minimized dialog shows as its small title bar, drawn in its parent's
// buffer; hiding it repaints where the bar really is, also once the bar has
// moved away from the dialog's full area.
TEST_F(WidgetHandlerDrawTest, HidingAMinimizedDialogClearsItsMovedSmallTitleBar) {
   WidgetHandler root("root", target, Rectangle(0, 0, 200, 200), DEFAULT_WIDGET_FLAGS);
   ASSERT_TRUE(root.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   WidgetHandler* dlg = new WidgetHandler("dlg", font, "D", true, true, nullptr, Rectangle(100, 20, 90, 60),
                                          DEFAULT_WIDGET_FLAGS);
   root.AddWidget(dlg, true);
   dlg->SetDrawPos(10, 150);
   root.DisplayOn(target, 0, 0);
   const int root_bg = (*root.wcols)[1].color;
   auto stale_pixels = [&root, root_bg]() {
      int count = 0;
      for (int y = 0; y < 200; ++y) {
         for (int x = 0; x < 200; ++x) {
            count += getpixel(root.buffer.bmp, x, y) != root_bg;
         }
      }
      return count;
   };
   const Rectangle bar = dlg->GetMinimizedTitleBarArea();
   ASSERT_FALSE(bar.Contains(100, 20));
   ASSERT_GT(stale_pixels(), 0);  // the bar is shown
   dlg->HideWidget();
   root.DisplayOn(target, 0, 0);
   EXPECT_EQ(stale_pixels(), 0);
   EXPECT_EQ(getpixel(target, bar.x + bar.w / 2, bar.y + bar.h / 2), root_bg);
}

TEST_F(WidgetHandlerDrawTest, ColourDepthChangeConvertsBothBitmaps) {
   ASSERT_TRUE(gui->SetColorDepth(16));
   EXPECT_EQ(bitmap_color_depth(gui->buffer.bmp), 16);
   EXPECT_EQ(bitmap_color_depth(gui->background.bmp), 16);
   EXPECT_EQ(gui->cam.view_bitmap, gui->buffer.bmp);
   EXPECT_EQ(a->dest, gui->buffer.bmp);
   EXPECT_EQ(a->wc[1].cd, 16);
   ASSERT_TRUE(gui->ChangeBitmapFormat(32, MEMORY, SOLID));
   EXPECT_EQ(bitmap_color_depth(gui->buffer.bmp), 32);
}

// A see-through camera turns the redraw it gets from the overlap marking into
// a new dirty rectangle, appended while the dirty list is being walked.
TEST_F(WidgetHandlerDrawTest, DirtyRectanglesAddedDuringMarkingAreRepaintedToo) {
   BITMAP* picture = create_bitmap_ex(32, 40, 40);
   clear_to_color(picture, bitmap_mask_color(picture));
   Camera* glass = new Camera("glass", TRANSPARENT, picture, Rectangle(0, 0, 40, 40), Rectangle(50, 0, 40, 40),
                              DEFAULT_WIDGET_FLAGS);
   gui->AddWidget(glass, true);
   Draw();
   rectfill(gui->buffer.bmp, 50, 0, 89, 39, makecol32(7, 7, 7));
   gui->MakeAreaDirty(Rectangle(60, 10, 5, 5));
   Draw();
   EXPECT_EQ(BufferAt(52, 2), bg);  // from the camera's own dirty area
   EXPECT_EQ(BufferAt(88, 38), bg);
   gui->RemoveWidget(glass);
   destroy_bitmap(picture);
}

// A frame loop that alone draws on its target skips DisplayOn while the
// handler has nothing to show; that is only right when every change asks.
namespace {

struct ShowCase {
   const char* what;
   void (*change)(WidgetHandler* gui, ProbeWidget* b, ProbeWidget* d);
};

void PrintTo(const ShowCase& c, std::ostream* os) {
   *os << c.what;
}

class ChangesToShowTest : public WidgetHandlerDrawTest, public ::testing::WithParamInterface<ShowCase> {};

}  // namespace

TEST_P(ChangesToShowTest, AChangeLeavesSomethingToShowUntilItIsShown) {
   // A buffer larger than the handler, so that the camera's view can move.
   ASSERT_TRUE(gui->SetBufferDimensions(200, 200));
   Draw();
   ASSERT_FALSE(gui->HasChangesToShow());
   GetParam().change(gui, b, d);
   EXPECT_TRUE(gui->HasChangesToShow());
   Draw();
   EXPECT_FALSE(gui->HasChangesToShow());
}

INSTANTIATE_TEST_SUITE_P(
   EveryChange, ChangesToShowTest,
   ::testing::Values(
      ShowCase{"a member asks for a redraw", [](WidgetHandler*, ProbeWidget* b, ProbeWidget*) { b->SetRedrawFlag(); }},
      ShowCase{"a member asks for a background redraw",
               [](WidgetHandler*, ProbeWidget* b, ProbeWidget*) { b->SetBgRedrawFlag(); }},
      ShowCase{"a member is hidden",
               [](WidgetHandler*, ProbeWidget* b, ProbeWidget*) { b->SetVisibilityState(false); }},
      ShowCase{"a member moves", [](WidgetHandler*, ProbeWidget*, ProbeWidget* d) { d->SetDrawPos(70, 50); }},
      ShowCase{"the focus moves", [](WidgetHandler* gui, ProbeWidget*, ProbeWidget* d) { gui->GiveWidgetFocus(d, true); }},
      ShowCase{"the view moves", [](WidgetHandler* gui, ProbeWidget*, ProbeWidget*) { gui->MoveViewBy(30, 20, 0.0); }},
      ShowCase{"the view moves in time",
               [](WidgetHandler* gui, ProbeWidget*, ProbeWidget*) {
                  gui->AccMoveViewBy(30, 20, 1.0);
                  gui->Update(0.5);
               }},
      ShowCase{"everything is to be redrawn", [](WidgetHandler* gui, ProbeWidget*, ProbeWidget*) { gui->SetRedrawAllFlag(); }},
      ShowCase{"the background colour changes",
               [](WidgetHandler* gui, ProbeWidget*, ProbeWidget*) { gui->SetWidgetColor(1, makecol32(3, 3, 3)); }},
      ShowCase{"a member waits to be removed", [](WidgetHandler* gui, ProbeWidget*, ProbeWidget* d) { gui->QueueRemoval(d); }},
      ShowCase{"the dialog is minimized", [](WidgetHandler* gui, ProbeWidget*, ProbeWidget*) { gui->Minimize(); }}),
   [](const ::testing::TestParamInfo<ShowCase>& info) {
      std::string name = info.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
   });

TEST_F(WidgetHandlerDrawTest, FramesWithoutChangesLeaveNothingToShowAndShowingWouldChangeNothing) {
   Draw();
   BITMAP* before = create_bitmap_ex(32, target->w, target->h);
   ASSERT_NE(before, nullptr);
   for (int frame = 0; frame < 5; ++frame) {
      synthetic::MouseFrame(10 + 35, 20 + 35, 0);
      gui->Update(FRAME);
      gui->CheckInputs(10 + 35, 20 + 35);
      EXPECT_FALSE(gui->HasChangesToShow()) << "frame " << frame;
      // What the skipped DisplayOn would have done: nothing to the target.
      blit(target, before, 0, 0, 0, 0, target->w, target->h);
      EXPECT_TRUE(Draw().empty());
      for (int y = 0; y < target->h; y += 3) {
         for (int x = 0; x < target->w; x += 3) {
            ASSERT_EQ(getpixel(target, x, y), getpixel(before, x, y)) << x << "," << y;
         }
      }
   }
   destroy_bitmap(before);
}

// A dialog is made, given its bitmaps and added while the program runs, as
// a menu command shows one. It has asked for its first drawing before it had
// a container: adding it must still make the container draw it.
TEST_F(WidgetHandlerDrawTest, DialogAddedAfterTheFirstFrameIsShownAtTheNextOne) {
   Draw();
   ASSERT_FALSE(gui->HasChangesToShow());
   WidgetHandler dialog("dialog", font, "Dialog", false, true, nullptr, Rectangle(20, 10, 60, 50),
                        DEFAULT_WIDGET_FLAGS);
   ASSERT_TRUE(dialog.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   ProbeWidget inside("inside", Rectangle(30, 30, 10, 10));
   inside.fill_color = makecol32(0, 200, 200);
   dialog << inside;
   *gui << dialog;
   EXPECT_TRUE(gui->HasChangesToShow());
   Draw();
   // The gui shows its buffer at (10, 20); the dialog lies at (20, 10) on it.
   EXPECT_EQ(getpixel(target, 10 + 20 + 35, 20 + 10 + 35), makecol32(0, 200, 200));
   gui->RemoveWidget(&dialog);
   dialog.RemoveWidget(&inside);
}

// A nested handler with a mask background drawn see-through shows its
// container's picture wherever it has nothing of its own, at every depth,
// also when its container's depth changed after it was set up. At 8 bits
// the mask colour is index 0, which Allegro never picks for a colour.
TEST_F(WidgetHandlerDrawTest, SeeThroughNestedHandlerShowsTheStripesBehindItAtEveryDepth) {
   struct Case {
      int made_at;  // the depth the handlers are set up at
      int shown_at;  // the depth they are drawn at (SetColorDepth when another)
   };
   const Case cases[] = {{8, 8}, {15, 15}, {16, 16}, {24, 24}, {32, 32}, {32, 8}, {8, 32}, {16, 8}};
   const Rectangle glass_area(20, 30, 50, 40);
   const Rectangle inside_area(10, 10, 8, 8);  // on the glass
   const Rectangle on_inside(glass_area.x + inside_area.x, glass_area.y + inside_area.y, inside_area.w,
                             inside_area.h);
   for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "set up at " << c.made_at << " bits, drawn at " << c.shown_at);
      select_palette(default_palette);
      set_color_depth(c.made_at);
      BITMAP* stripes = create_bitmap_ex(c.made_at, 2, 10);
      ASSERT_NE(stripes, nullptr);
      for (int y = 0; y < stripes->h; ++y) {
         hline(stripes, 0, y, stripes->w - 1, y % 2 ? makecol(255, 0, 0) : makecol(0, 0, 255));
      }
      WidgetHandler root("root", nullptr, Rectangle(0, 0, 100, 100), DEFAULT_WIDGET_FLAGS);
      ASSERT_TRUE(root.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      root.SetBackgroundBitmap(stripes);
      WidgetHandler* glass = new WidgetHandler("glass", nullptr, glass_area, DEFAULT_WIDGET_FLAGS);
      root.AddWidget(glass, true);
      ASSERT_TRUE(glass->SetupBitmapHandlers(BG_MASK, MEMORY, TRANSPARENT));
      ProbeWidget inside("inside", inside_area);
      *glass << inside;
      if (c.shown_at != c.made_at) {
         set_color_depth(c.shown_at);
         EXPECT_TRUE(root.SetColorDepth(c.shown_at));
      }
      const int green = makecol(0, 255, 0);
      inside.fill_color = green;
      BITMAP* window = create_bitmap_ex(c.shown_at, 100, 100);
      ASSERT_NE(window, nullptr);
      clear_to_color(window, makecol(255, 255, 255));
      root.SetRedrawAllFlag();
      root.DisplayOn(window, 0, 0);

      int behind = 0;
      int covered = 0;
      for (int y = glass_area.y; y <= glass_area.bry; ++y) {
         for (int x = glass_area.x; x <= glass_area.brx; ++x) {
            const int seen = getpixel(window, x, y);
            if (on_inside.Contains(x, y)) {
               EXPECT_EQ(seen, green) << x << "," << y;
            } else if (seen == getpixel(root.background.bmp, x, y)) {
               ++behind;
            } else {
               ++covered;
            }
         }
      }
      EXPECT_EQ(covered, 0) << "pixels of the glass hide the stripes; " << behind << " show them";
      EXPECT_EQ(getpixel(window, 5, 5), getpixel(root.background.bmp, 5, 5));
      // A clear background is an opaque black instead.
      ASSERT_TRUE(glass->SetBackgroundType(BG_CLEAR));
      glass->SetRedrawAllFlag();
      root.DisplayOn(window, 0, 0);
      EXPECT_EQ(getpixel(window, glass_area.x + 1, glass_area.y + 1), makecol(0, 0, 0));
      glass->RemoveWidget(&inside);
      destroy_bitmap(window);
      root.SetBackgroundType(BG_COLOR);
      destroy_bitmap(stripes);
      unselect_palette();
   }
   set_color_depth(32);
}

// A nested dialog whose view glides over its large buffer is moved, resized
// or taken to another depth with its container part way: the glide goes on
// to where it was going and stays there, arriving once.
TEST_F(WidgetHandlerDrawTest, ANestedDialogsGlideSurvivesARelayout) {
   struct Case {
      const char* what;
      std::function<void(WidgetHandler& root, WidgetHandler& nested)> interrupt;
   };
   const std::vector<Case> cases = {
      {"moved, same size", [](WidgetHandler&, WidgetHandler& nested) { nested.SetArea(30, 20, 100, 80); }},
      {"resized", [](WidgetHandler&, WidgetHandler& nested) { nested.SetArea(10, 10, 150, 120); }},
      {"the root changes depth",
       [](WidgetHandler& root, WidgetHandler&) {
          set_color_depth(16);
          EXPECT_TRUE(root.ChangeBitmapFormat(16, MEMORY, SOLID));
       }},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      set_color_depth(32);
      WidgetHandler root("root", nullptr, Rectangle(0, 0, 320, 240), DEFAULT_WIDGET_FLAGS);
      ASSERT_TRUE(root.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      WidgetHandler* nested = new WidgetHandler("nested", nullptr, Rectangle(10, 10, 100, 80), DEFAULT_WIDGET_FLAGS);
      root.AddWidget(nested, true);
      nested->SetBufferDimensions(700, 600);
      ASSERT_TRUE(nested->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      Camera& cam = nested->cam;
      int arrivals = 0;
      const auto glide = [&](double secs) {
         for (double t = 0.0; t < secs; t += FRAME) {
            const int x = cam.view.x;
            const int y = cam.view.y;
            root.Update(FRAME);
            EXPECT_GE(cam.view.x, x) << "at " << t << " s on";
            EXPECT_GE(cam.view.y, y) << "at " << t << " s on";
            while (root.HasMessages()) {
               arrivals += root.TakeNextMessage() == WidgetMsg(&cam, TOPIC_CAMERA, CAMERA_VIEW_DEST_REACHED);
            }
         }
      };
      nested->AccMoveViewTo(500, 400, 1.0);
      glide(0.3);
      ASSERT_GT(cam.view.x, 200);
      c.interrupt(root, *nested);
      glide(3.0);
      EXPECT_EQ(cam.view.x, 500);
      EXPECT_EQ(cam.view.y, 400);
      EXPECT_EQ(arrivals, 1);
   }
   set_color_depth(32);
}

// An open pop-up of a nested dialog's member reaches past the dialog and is
// drawn there on the root; when it shrinks (a sub-menu closes while its menu
// stays open) or the member moves, the root repaints the place it left.
TEST_F(WidgetHandlerDrawTest, APopUpPastANestedDialogLeavesNothingWhenItShrinksOrMoves) {
   struct Case {
      const char* what;
      std::function<void(ProbeWidget&)> change;
   };
   const std::vector<Case> cases = {
      {"shrunk",
       [](ProbeWidget& w) {
          w.popup = Rectangle(10, 20, 80, 30);
          w.SetRedrawFlag();
       }},
      {"moved", [](ProbeWidget& w) {
          w.SetDrawPos(50, 10);
          w.popup.SetPos(50, 20);
       }},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      set_color_depth(32);
      WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 300, 200), DEFAULT_WIDGET_FLAGS);
      WidgetHandler dialog("dialog", nullptr, Rectangle(20, 20, 100, 60), DEFAULT_WIDGET_FLAGS);
      ProbeWidget owner("owner", Rectangle(10, 10, 30, 10));
      gui.UseWidgetColorset();
      ASSERT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      gui.SetWidgetColor(1, 0x102030);
      ASSERT_TRUE(dialog.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      owner.popup = Rectangle(10, 20, 80, 120);
      owner.popup_color = 0xe01020;
      owner.popup_open = true;
      gui << dialog;
      dialog << owner;
      gui.DisplayOn(nullptr, 0, 0);
      ASSERT_EQ(getpixel(gui.buffer.bmp, 40, 150), 0xe01020) << "the pop-up is not drawn past its dialog";
      c.change(owner);
      gui.DisplayOn(nullptr, 0, 0);
      EXPECT_EQ(getpixel(gui.buffer.bmp, 40, 150), 0x102030);
      dialog.ClearLayout();
      gui.ClearLayout();
   }
}
