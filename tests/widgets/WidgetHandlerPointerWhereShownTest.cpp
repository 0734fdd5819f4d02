#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/input/InputState.h"
#include "support/ProbeWidget.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "widgets/WidgetHandler.h"

// A press, a double click or a turn of the wheel reaches only a member that
// is seen at the pointer: not one covered there by another member, and not
// one lying in the unseen part of a nested dialog's buffer, outside the
// dialog's view, except where a member's open pop-up is drawn past the view.

namespace {

const double FRAME = 1.0 / 60.0;

// A probe that notes the pointer input it was shown in its last CheckInputs.
class PointerProbe : public ProbeWidget {
public:
   using ProbeWidget::ProbeWidget;
   bool saw_press = false;
   bool saw_double_click = false;
   bool saw_wheel = false;

   WidgetMsg CheckInputs(int msx, int msy) override {
      saw_press = mouse_press_bits != 0;
      saw_double_click = mouse_double_click_bits != 0;
      saw_wheel = mouse_delta_z != 0 || mouse_delta_w != 0;
      return ProbeWidget::CheckInputs(msx, msy);
   }
   bool SawAny() const { return saw_press || saw_double_click || saw_wheel; }
};

// What the pointer does in one frame at (x, y).
enum Gesture { PRESS, DOUBLE_CLICK, WHEEL, SIDEWAYS_WHEEL };

const char* GestureName(Gesture g) {
   switch (g) {
   case PRESS:
      return "press";
   case DOUBLE_CLICK:
      return "double click";
   case WHEEL:
      return "wheel";
   default:
      return "sideways wheel";
   }
}

class WidgetHandlerPointerWhereShownTest : public HeadlessInputTest {
protected:
   // Steps frames up to the one in which the gesture happens; the caller
   // then runs the container's CheckInputs for that frame.
   static void Perform(Gesture g, Point p) {
      switch (g) {
      case PRESS:
         synthetic::MouseFrame(p.x, p.y, 1);
         ASSERT_NE(mouse_press_bits, 0);
         break;
      case DOUBLE_CLICK:
         synthetic::MouseFrame(p.x, p.y, 1);
         synthetic::MouseFrame(p.x, p.y, 0);
         synthetic::MouseFrame(p.x, p.y, 1);
         ASSERT_NE(mouse_double_click_bits, 0);
         break;
      case WHEEL:
      case SIDEWAYS_WHEEL:
         synthetic::SetMouse(p.x, p.y, 0, g == WHEEL ? -1 : 0, g == WHEEL ? 0 : 1);
         synthetic::Step(FRAME);
         ASSERT_TRUE(mouse_delta_z != 0 || mouse_delta_w != 0);
         break;
      }
   }

   // A frame with nothing pressed or turned, so that the next gesture
   // starts afresh (no double click left over from the last one).
   static void Rest() {
      synthetic::SetMouse(299, 199, 0, 0, 0);
      synthetic::Step(FRAME);
      synthetic::Step(10.0);
      synthetic::Step(FRAME);
   }
};

// Detaches members living on the test's stack before the handlers go.
struct Detacher {
   WidgetHandler& h;
   ~Detacher() { h.ClearLayout(); }
};

}  // namespace

// A dialog 60 px high at (40, 30) shows the top of a taller buffer. Its
// member "rows" straddles the view's bottom edge: buffer rows 40 to 79, of
// which 40 to 59 show at screen rows 70 to 89. Below the dialog the screen
// shows the root's background. The member "menu" may hold an open pop-up
// that reaches below the view, drawn whole above the dialog.
TEST_F(WidgetHandlerPointerWhereShownTest, NestedDialogPassesPointerInputOnlyWhereItShowsItsMembers) {
   struct Case {
      const char* what;
      Point at;  // on the screen
      bool popup_open;
      bool rows_see;
      bool menu_sees;
   };
   const std::vector<Case> cases = {
      {"on the part of the member in view", {60, 80}, false, true, true},
      {"on the part of the member below the view", {60, 100}, false, false, true},
      // The pop-up owner answers, its pop-up lying on top of the member.
      {"on an open pop-up below the view", {170, 100}, true, false, true},
      // Elsewhere the press is one outside the pop-up, which closes it.
      {"below the view away from the open pop-up", {60, 100}, true, false, true},
   };
   WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 300, 200), DEFAULT_WIDGET_FLAGS);
   WidgetHandler dialog("dialog", nullptr, Rectangle(40, 30, 200, 60), DEFAULT_WIDGET_FLAGS);
   ASSERT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   ASSERT_TRUE(dialog.SetBufferDimensions(200, 300));
   ASSERT_TRUE(dialog.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   PointerProbe rows("rows", Rectangle(0, 40, 180, 40));
   PointerProbe menu("menu", Rectangle(120, 10, 60, 16));
   // Buffer (120, 26) to (179, 89), screen rows 56 to 119: over the right
   // end of "rows", in view and below it.
   menu.popup = Rectangle(120, 26, 60, 64);
   gui << dialog;
   dialog << rows << menu;
   Detacher detach_dialog{dialog};
   Detacher detach_gui{gui};
   for (const Case& c : cases) {
      for (Gesture g : {PRESS, DOUBLE_CLICK, WHEEL, SIDEWAYS_WHEEL}) {
         SCOPED_TRACE(std::string(c.what) + ", " + GestureName(g));
         menu.popup_open = c.popup_open;
         gui.DisplayOn(nullptr, 0, 0);
         Rest();
         Perform(g, c.at);
         rows.saw_press = rows.saw_double_click = rows.saw_wheel = false;
         menu.saw_press = menu.saw_double_click = menu.saw_wheel = false;
         gui.CheckInputs(c.at.x, c.at.y);
         EXPECT_EQ(rows.SawAny(), c.rows_see);
         EXPECT_EQ(menu.SawAny(), c.menu_sees);
      }
   }
}

// Two members of one container overlap; the one drawn on top takes the
// wheel where they overlap, as it takes a press there, and the one beneath
// takes it only where it is seen.
TEST_F(WidgetHandlerPointerWhereShownTest, WheelReachesOnlyTheMemberDrawnOnTopAtThePointer) {
   struct Case {
      const char* what;
      Point at;
      bool beneath_sees;
      bool above_sees;
   };
   const std::vector<Case> cases = {
      {"where both lie", {60, 60}, false, true},
      {"on the uncovered part of the lower one", {20, 20}, true, true},
      {"on the upper one alone", {100, 100}, true, true},
   };
   WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 300, 200), DEFAULT_WIDGET_FLAGS);
   PointerProbe beneath("beneath", Rectangle(10, 10, 70, 70));
   PointerProbe above("above", Rectangle(50, 50, 70, 70));
   above.SetDisplayPriority(beneath.display_priority + 10);
   gui << beneath << above;
   Detacher detach{gui};
   // The lower one has the focus, so it is asked first.
   ASSERT_TRUE(gui.GiveWidgetFocus(&beneath, true));
   for (const Case& c : cases) {
      for (Gesture g : {WHEEL, SIDEWAYS_WHEEL, PRESS}) {
         SCOPED_TRACE(std::string(c.what) + ", " + GestureName(g));
         Rest();
         Perform(g, c.at);
         beneath.saw_press = beneath.saw_wheel = above.saw_press = above.saw_wheel = false;
         gui.CheckInputs(c.at.x, c.at.y);
         // Each sees it where it is seen, and elsewhere as input outside it.
         EXPECT_EQ(beneath.SawAny(), c.beneath_sees);
         EXPECT_EQ(above.SawAny(), c.above_sees);
      }
   }
}
