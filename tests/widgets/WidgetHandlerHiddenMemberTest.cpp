// Members that nobody sees: hidden themselves or inside a hidden dialog.
// They hold no focus, take no key (a hidden button keeps its own hot key),
// and an open pop-up of theirs leaves nothing on the screen.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/input/Input.h"
#include "core/input/InputState.h"
#include "support/ProbeWidget.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "widgets/Button.h"
#include "widgets/WidgetHandler.h"

namespace {

const double FRAME = 1.0 / 60.0;

class WidgetHandlerHiddenMemberTest : public HeadlessInputTest {};

struct Detacher {
   WidgetHandler& h;
   ~Detacher() { h.ClearLayout(); }
};

// A probe that notes what of the keyboard it saw in its last input pass.
class KeyProbe : public ProbeWidget {
public:
   bool saw_a = false;
   bool saw_queue = false;
   using ProbeWidget::ProbeWidget;
   WidgetMsg CheckInputs(int msx, int msy) override {
      saw_a = static_cast<bool>(Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_A)) ||
              static_cast<bool>(Input(INPUT_KEYBOARD, INPUT_HELD, KEY_A));
      saw_queue = KeyPressCount() > 0;
      return ProbeWidget::CheckInputs(msx, msy);
   }
};

struct Hiding {
   const char* what;
   std::function<void(WidgetBase&)> hide;
};

const std::vector<Hiding>& WaysToHide() {
   static const std::vector<Hiding> ways = {
      {"made invisible", [](WidgetBase& w) { w.SetVisibilityState(false); }},
      {"hidden", [](WidgetBase& w) { w.HideWidget(); }},
      {"toggled", [](WidgetBase& w) { w.ToggleWidgetVisibility(); }},
   };
   return ways;
}

// gui { dialog { inner }, outer }, nothing drawn.
struct Scene {
   WidgetHandler gui{"gui", nullptr, Rectangle(0, 0, 300, 200), DEFAULT_WIDGET_FLAGS};
   WidgetHandler dialog{"dialog", nullptr, Rectangle(100, 20, 150, 150), DEFAULT_WIDGET_FLAGS};
   KeyProbe inner{"inner", Rectangle(10, 10, 40, 20)};
   KeyProbe outer{"outer", Rectangle(10, 10, 40, 20)};
   Detacher d1{gui}, d2{dialog};
   Scene() {
      gui << dialog << outer;
      dialog << inner;
   }
};

}  // namespace

// A widget hidden while it holds the focus gives it up, in the root and in
// a nested dialog alike, and cannot be given it while hidden.
TEST_F(WidgetHandlerHiddenMemberTest, AWidgetHiddenWhileFocusedGivesUpTheFocus) {
   for (const Hiding& way : WaysToHide()) {
      for (bool nested : {false, true}) {
         SCOPED_TRACE(std::string(way.what) + (nested ? ", in a dialog" : ", in the root"));
         Scene s;
         KeyProbe& w = nested ? s.inner : s.outer;
         ASSERT_TRUE(s.gui.GiveWidgetFocus(&w, true));
         way.hide(w);
         EXPECT_EQ(s.gui.GetFocusWidget(), nullptr);
         EXPECT_EQ(s.dialog.GetFocusWidget(), nullptr);
         EXPECT_FALSE(w.flags & HASFOCUS);
         EXPECT_FALSE(s.dialog.flags & HASFOCUS);
         EXPECT_FALSE(s.gui.GiveWidgetFocus(&w, true));
         EXPECT_FALSE(w.flags & HASFOCUS);
         w.ShowWidget();
         EXPECT_TRUE(s.gui.GiveWidgetFocus(&w, true)) << "shown again, it takes the focus";
      }
   }
}

// Hiding a widget that does not hold the focus leaves the focus where it is.
TEST_F(WidgetHandlerHiddenMemberTest, HidingAnotherWidgetLeavesTheFocusAlone) {
   Scene s;
   ASSERT_TRUE(s.gui.GiveWidgetFocus(&s.inner, true));
   s.outer.HideWidget();
   EXPECT_EQ(s.gui.GetFocusWidget(), &s.inner);
   EXPECT_TRUE(s.inner.flags & HASFOCUS);
}

// A key reaches the visible members but no hidden one, nor any member of a
// hidden dialog; a hidden button still answers its own hot key, and what the
// hidden members were kept from is back for the members after them.
TEST_F(WidgetHandlerHiddenMemberTest, AHiddenMemberSeesNoKeyButAHiddenButtonKeepsItsHotKey) {
   struct Case {
      const char* what;
      std::function<void(Scene&)> hide;
      bool inner_sees, outer_sees;
   };
   const std::vector<Case> cases = {
      {"all shown", [](Scene&) {}, true, true},
      {"the root's member hidden", [](Scene& s) { s.outer.SetVisibilityState(false); }, true, false},
      {"the dialog's member hidden", [](Scene& s) { s.inner.SetVisibilityState(false); }, false, true},
      {"the dialog hidden", [](Scene& s) { s.dialog.SetVisibilityState(false); }, false, true},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Scene s;
      Button hot("hot", RECTANGLE_BTN, SPRING_BTN, font, "", InputGroup(Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_A)),
                 Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS & ~VISIBLE);
      KeyProbe last("last", Rectangle(200, 180, 5, 5));
      s.gui << hot << last;
      c.hide(s);
      synthetic::KeyFrame(KEY_A, true);
      const int queued = KeyPressCount();
      ASSERT_GT(queued, 0);
      s.gui.Update(FRAME);
      s.gui.CheckInputs(299, 199);
      EXPECT_EQ(s.inner.saw_a, c.inner_sees);
      EXPECT_EQ(s.inner.saw_queue, c.inner_sees);
      EXPECT_EQ(s.outer.saw_a, c.outer_sees);
      EXPECT_EQ(s.outer.saw_queue, c.outer_sees);
      EXPECT_TRUE(Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_A)) << "the key was not given back";
      EXPECT_EQ(KeyPressCount(), queued);
      bool clicked = false;
      while (s.gui.HasMessages()) {
         clicked = clicked || s.gui.TakeNextMessage() == WidgetMsg(&hot, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED);
      }
      EXPECT_TRUE(clicked) << "the hidden button's hot key did nothing";
      synthetic::KeyFrame(KEY_A, false);
      while (KeyPressCount() > 0) {
         PopKeyPress();
      }
      s.gui.RemoveWidget(&hot);
      s.gui.RemoveWidget(&last);
   }
}

namespace {

const int kBackground = 0x102030;
const int kPopUp = 0xe01020;

// A root with its buffer, holding a probe whose pop-up is open below it.
struct PopUpScene {
   WidgetHandler gui{"gui", nullptr, Rectangle(0, 0, 300, 200), DEFAULT_WIDGET_FLAGS};
   ProbeWidget owner{"owner", Rectangle(10, 10, 40, 12)};
   Detacher d{gui};
   PopUpScene() {
      set_color_depth(32);
      gui.UseWidgetColorset();
      EXPECT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      gui.SetWidgetColor(1, kBackground);
      owner.fill_color = 0x00ff00;
      owner.popup = Rectangle(10, 22, 80, 100);
      owner.popup_color = kPopUp;
      owner.popup_open = true;
      gui << owner;
      gui.DisplayOn(nullptr, 0, 0);
   }
   int At(int x, int y) { return getpixel(gui.buffer.bmp, x, y); }
};

}  // namespace

// An open pop-up leaves nothing behind when its widget is moved or hidden
// by the program: the place it covered is repainted at the next drawing.
TEST_F(WidgetHandlerHiddenMemberTest, AnOpenPopUpLeavesNothingWhenItsWidgetMovesOrHides) {
   struct Case {
      const char* what;
      std::function<void(ProbeWidget&)> change;
   };
   const std::vector<Case> cases = {
      {"moved",
       [](ProbeWidget& w) {
          w.SetDrawPos(200, 10);
          w.popup.SetPos(200, 22);
       }},
      {"moved and resized",
       [](ProbeWidget& w) {
          w.SetArea(200, 10, 30, 12);
          w.popup.SetPos(200, 22);
       }},
      {"hidden", [](ProbeWidget& w) { w.HideWidget(); }},
      {"made invisible", [](ProbeWidget& w) { w.SetVisibilityState(false); }},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      PopUpScene s;
      ASSERT_EQ(s.At(60, 100), kPopUp);
      const Rectangle drawn = s.owner.DrawnArea();
      c.change(s.owner);
      // The whole of what it painted waits to be repainted, not its area
      // alone.
      EXPECT_TRUE(std::any_of(s.gui.dirty.begin(), s.gui.dirty.end(), [&drawn](const Rectangle& r) {
         return r.x == drawn.x && r.y == drawn.y && r.w == drawn.w && r.h == drawn.h;
      }));
      s.gui.DisplayOn(nullptr, 0, 0);
      EXPECT_EQ(s.At(60, 100), kBackground);
      EXPECT_EQ(s.At(15, 30), kBackground);
   }
}

// A hidden member's pop-up shows nothing: it does not lift its owner above
// members of a higher priority, for drawing or for presses.
TEST_F(WidgetHandlerHiddenMemberTest, AHiddenMembersOpenPopUpDoesNotLiftItAboveOthers) {
   PopUpScene s;
   ProbeWidget high("high", Rectangle(40, 40, 60, 60));
   high.SetDisplayPriority(200);
   s.gui << high;
   s.gui.DisplayOn(nullptr, 0, 0);
   ASSERT_EQ(s.gui.drawlist.back(), &s.owner) << "the open pop-up lies above all";
   s.owner.SetVisibilityState(false);
   s.gui.DisplayOn(nullptr, 0, 0);
   EXPECT_EQ(s.gui.drawlist.back(), &high);
   EXPECT_EQ(s.At(60, 110), kBackground);
   s.gui.RemoveWidget(&high);
}
