#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/DirtyRectangles.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "widgets/WidgetHandler.h"

// Two dialogs overlap in a root container; the program changes the display
// priority of one while both are in the container. The next drawing shows
// the new stacking, repainted as a full repaint would paint it, and a press
// where they overlap goes to the one now drawn on top, whichever of the two
// comes first. A pop-up opened in the lower one brings it up likewise.

namespace {

const double FRAME = 1.0 / 60.0;

class WidgetHandlerStackingTest : public HeadlessInputTest {
protected:
   BITMAP* target = nullptr;
   WidgetHandler* gui = nullptr;
   WidgetHandler* lower = nullptr;  // under the other one at first
   WidgetHandler* upper = nullptr;
   const Point overlap{75, 75};

   void SetUp() override {
      HeadlessInputTest::SetUp();
      target = create_bitmap_ex(32, 200, 200);
      gui = new WidgetHandler("gui", target, Rectangle(0, 0, 200, 200), DEFAULT_WIDGET_FLAGS);
      ASSERT_TRUE(gui->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      upper = Dialog("upper", Rectangle(10, 10, 100, 100), makecol32(200, 0, 0));
      lower = Dialog("lower", Rectangle(50, 50, 100, 100), makecol32(0, 200, 0));
      gui->DisplayOn(target, 0, 0);
   }

   void TearDown() override {
      delete gui;
      destroy_bitmap(target);
   }

   // A dialog in one colour, added to the root; of two equal priorities the
   // one added later is drawn first, under the other.
   WidgetHandler* Dialog(const char* name, Rectangle area, int color) {
      WidgetHandler* d = new WidgetHandler(name, nullptr, area, DEFAULT_WIDGET_FLAGS);
      EXPECT_TRUE(d->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      gui->AddWidget(d, true);
      // After adding, which gives it the root's colours.
      d->UseWidgetColorset();
      d->SetWidgetColor(1, color);
      return d;
   }

   static int Color(WidgetHandler* d) { return d->wc[1].color; }
   int Shown(Point p) const { return getpixel(gui->buffer.bmp, p.x, p.y); }

   void Press(Point p) {
      for (int buttons : {1, 0}) {
         synthetic::MouseFrame(p.x, p.y, buttons);
         gui->CheckInputs(p.x, p.y);
         gui->Update(FRAME);
      }
   }

   // What the lower dialog alone paints at p: its colour, or while
   // minimized its small bar.
   int LowerShows(Point p) {
      if (!lower->IsMinimized()) {
         return Color(lower);
      }
      BITMAP* alone = create_bitmap_ex(32, 200, 200);
      lower->mintitlebar.DisplayOn(alone, 0, 0);
      const int shown = getpixel(alone, p.x, p.y);
      destroy_bitmap(alone);
      return shown;
   }

   std::vector<int> Buffer() const {
      std::vector<int> pixels;
      for (int y = 0; y < gui->buffer.bmp->h; ++y) {
         for (int x = 0; x < gui->buffer.bmp->w; ++x) {
            pixels.push_back(getpixel(gui->buffer.bmp, x, y));
         }
      }
      return pixels;
   }
};

}  // namespace

TEST_F(WidgetHandlerStackingTest, NewDisplayPriorityIsDrawnAndPressedAtOnce) {
   struct Case {
      const char* what;
      bool change_lower;  // else the upper one
      int priority;
      bool press_before_drawing;
      bool lower_minimized;  // then only its small bar lies over the other
   };
   const std::vector<Case> cases = {
      {"the lower one raised, then drawn", true, 200, false, false},
      {"the lower one raised, then pressed", true, 200, true, false},
      {"the upper one lowered, then drawn", false, 100, false, false},
      {"the upper one lowered, then pressed", false, 100, true, false},
      {"the lower one minimized and raised, then drawn", true, 200, false, true},
      {"the upper one lowered over a minimized one, then pressed", false, 100, true, true},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      TearDown();
      SetUp();
      Point p = overlap;
      if (c.lower_minimized) {
         lower->Minimize();
         p = {75, lower->Area().y + 4};
         gui->DisplayOn(target, 0, 0);
      }
      ASSERT_TRUE(lower->Area().Contains(p.x, p.y));
      ASSERT_EQ(Shown(p), Color(upper));
      (c.change_lower ? lower : upper)->SetDisplayPriority(c.priority);
      if (!c.press_before_drawing) {
         gui->DisplayOn(target, 0, 0);
         EXPECT_EQ(Shown(p), LowerShows(p));
      }
      Press(p);
      EXPECT_EQ(gui->GetFocusWidget(), lower);
      gui->DisplayOn(target, 0, 0);
      EXPECT_EQ(Shown(p), LowerShows(p));
      const std::vector<int> shown = Buffer();
      gui->SetRedrawAllFlag();
      gui->DisplayOn(target, 0, 0);
      EXPECT_EQ(shown, Buffer());
   }
}

// Changed between two drawings without any press, the stacking is shown
// at the next drawing; nothing later (a focus change sorting the members)
// changes what is on top without showing it.
TEST_F(WidgetHandlerStackingTest, LaterReorderingKeepsTheScreenAsPressesSeeIt) {
   lower->SetDisplayPriority(200);
   gui->DisplayOn(target, 0, 0);
   ASSERT_EQ(Shown(overlap), Color(lower));
   // A press on the part of the upper dialog left in view takes the focus
   // there, which sorts the members again.
   Press({20, 20});
   ASSERT_EQ(gui->GetFocusWidget(), upper);
   gui->DisplayOn(target, 0, 0);
   EXPECT_EQ(Shown(overlap), Color(lower));
   Press(overlap);
   EXPECT_EQ(gui->GetFocusWidget(), lower);
}

namespace {

// A member whose pop-up the program opens by setting open, which asks for no
// drawing: only its containers, seeing it open at the next drawing, can
// bring it up. The pop-up is painted in pop_color over popup, outside the
// member's own area.
class PopUpProbe : public ProbeWidget {
public:
   bool open = false;
   Rectangle popup;
   int pop_color = 0;

   PopUpProbe(Rectangle where, Rectangle pops_up_at) : ProbeWidget("popup", where), popup(pops_up_at) {}

   bool HasOpenPopUp() override { return open; }
   Rectangle DrawnArea() override { return open ? BoundingRectangle(area, popup) : area; }
   void DisplayOn(BITMAP* bmp, int x, int y) override {
      if (open && bmp) {
         rectfill(bmp, popup.x + x, popup.y + y, popup.brx + x, popup.bry + y, pop_color);
      }
      ProbeWidget::DisplayOn(bmp, x, y);
   }
};

}  // namespace

// The lower dialog's member opens a pop-up that lies under the upper dialog,
// asking for no drawing of its own. The next drawing shows the pop-up and
// its whole dialog above the upper one, of higher priority, as a full
// repaint shows them, also when the member sits in a panel of the dialog.
TEST_F(WidgetHandlerStackingTest, PopUpOpenedWithoutARedrawBringsItsWholeDialogUp) {
   struct Case {
      const char* what;
      bool in_panel;
   };
   for (const Case& c : {Case{"member of the dialog", false}, Case{"member of a panel in the dialog", true}}) {
      SCOPED_TRACE(c.what);
      TearDown();
      SetUp();
      // Higher, not only added earlier: it is back on top once the pop-up
      // closes.
      upper->SetDisplayPriority(lower->display_priority + 20);
      // In the lower dialog's buffer: the member in its part left in view,
      // the pop-up over the part the upper dialog covers.
      PopUpProbe member(Rectangle(70, 70, 20, 20), Rectangle(20, 20, 30, 30));
      member.fill_color = makecol32(0, 0, 200);
      member.pop_color = makecol32(250, 250, 0);
      std::unique_ptr<WidgetHandler> panel;
      if (c.in_panel) {
         panel.reset(new WidgetHandler("panel", nullptr, Rectangle(0, 0, 100, 100), DEFAULT_WIDGET_FLAGS));
         ASSERT_TRUE(panel->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
         *lower << *panel;
         *panel << member;
      } else {
         *lower << member;
      }
      gui->DisplayOn(target, 0, 0);
      const Point in_popup{75, 75};         // the pop-up's place on the screen
      const Point rest_of_dialog{55, 105};  // the lower dialog beside it, under the upper one
      ASSERT_EQ(Shown(in_popup), Color(upper));
      ASSERT_EQ(Shown(rest_of_dialog), Color(upper));
      ASSERT_TRUE(lower->Area().Contains(rest_of_dialog.x, rest_of_dialog.y));

      member.open = true;
      gui->DisplayOn(target, 0, 0);
      EXPECT_EQ(Shown(in_popup), member.pop_color);
      EXPECT_EQ(Shown(rest_of_dialog), Color(lower));
      const std::vector<int> shown = Buffer();
      gui->SetRedrawAllFlag();
      gui->DisplayOn(target, 0, 0);
      EXPECT_EQ(shown, Buffer());

      member.open = false;
      gui->DisplayOn(target, 0, 0);
      EXPECT_EQ(Shown(in_popup), Color(upper));
      (c.in_panel ? *panel : *lower).RemoveWidget(&member);
      if (panel) {
         lower->RemoveWidget(panel.get());
      }
   }
}
