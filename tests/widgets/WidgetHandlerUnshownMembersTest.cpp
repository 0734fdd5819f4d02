// Dialogs and members that stop being shown while the program runs: hidden,
// disabled or minimized while they hold the focus, a press or a drag, hidden
// at the place of a visible member, or removing themselves inside a nested
// dialog.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/input/InputState.h"
#include "support/ProbeWidget.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "widgets/Button.h"
#include "widgets/Camera.h"
#include "widgets/ScrollBar.h"
#include "widgets/Scroller.h"
#include "widgets/TextInput.h"
#include "widgets/WidgetHandler.h"
#include "widgets/ZoomCamera.h"

namespace {

const double FRAME = 1.0 / 60.0;

class WidgetHandlerUnshownMembersTest : public HeadlessInputTest {};

using synthetic::MouseFrame;

// Detaches members living on the test's stack before the handlers go.
struct Detacher {
   WidgetHandler& h;
   ~Detacher() { h.ClearLayout(); }
};

// gui { A, dialog "Dialog" { B, C }, D }, every one a spring button, the
// dialog titled and draggable at (50, 50).
struct DialogBetweenButtons {
   WidgetHandler gui{"gui", nullptr, Rectangle(0, 0, 400, 300), DEFAULT_WIDGET_FLAGS};
   WidgetHandler dialog{"dialog", font, "Dialog", false, true, nullptr, Rectangle(50, 50, 200, 150),
                        DEFAULT_WIDGET_FLAGS};
   Button a{"A", RECTANGLE_BTN, SPRING_BTN, font, "A", InputGroup(), Rectangle(5, 5, 30, 20), DEFAULT_WIDGET_FLAGS};
   Button b{"B", RECTANGLE_BTN, SPRING_BTN, font, "B", InputGroup(), Rectangle(10, 40, 30, 20),
            DEFAULT_WIDGET_FLAGS};
   Button c{"C", RECTANGLE_BTN, SPRING_BTN, font, "C", InputGroup(), Rectangle(60, 40, 30, 20),
            DEFAULT_WIDGET_FLAGS};
   Button d{"D", RECTANGLE_BTN, SPRING_BTN, font, "D", InputGroup(), Rectangle(300, 250, 30, 20),
            DEFAULT_WIDGET_FLAGS};
   Detacher d1{gui}, d2{dialog};

   DialogBetweenButtons() {
      EXPECT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      EXPECT_TRUE(dialog.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      gui << a << dialog << d;
      dialog << b << c;
   }

   // One frame of a program's loop with the mouse at (x, y).
   void Frame(int x = 399, int y = 299) {
      gui.DisplayOn(nullptr, 0, 0);
      gui.Update(FRAME);
      gui.CheckInputs(x, y);
   }

   // A key down for a frame, then up for a frame.
   void Key(int code) {
      synthetic::KeyFrame(code, true);
      Frame();
      synthetic::KeyFrame(code, false);
      Frame();
   }

   void Tab(bool shift) {
      synthetic::SetKey(KEY_LSHIFT, shift);
      Key(KEY_TAB);
      synthetic::SetKey(KEY_LSHIFT, false);
   }

   std::string Focus() const { return gui.wfocus ? gui.wfocus->name : "none"; }

   std::vector<WidgetMsg> Clicks() {
      std::vector<WidgetMsg> out;
      while (gui.HasMessages()) {
         const WidgetMsg m = gui.TakeNextMessage();
         if (m.topic == TOPIC_BUTTON_WIDGET && m.msgs == BUTTON_CLICKED) {
            out.push_back(m);
         }
      }
      return out;
   }

   // The centre of the dialog's minimize button, in the root's coordinates.
   Point MinimizeButton() {
      const Rectangle r = dialog.titlebar.min_btn.area;
      return Point{dialog.area.x + r.x + r.w / 2 - dialog.cam.view.x, dialog.area.y + r.y + r.h / 2 - dialog.cam.view.y};
   }

   // One frame with the mouse at (x, y) and these buttons down.
   void MouseAt(int x, int y, int buttons) {
      MouseFrame(x, y, buttons);
      Frame(x, y);
   }

   void Click(Point p) {
      MouseAt(p.x, p.y, 1);
      MouseAt(p.x, p.y, 0);
   }
};

struct Unshowing {
   const char* what;
   std::function<void(DialogBetweenButtons&)> leave;
};

const std::vector<Unshowing>& WaysToStopShowing() {
   static const std::vector<Unshowing> ways = {
      {"minimized by the program", [](DialogBetweenButtons& s) { s.dialog.Minimize(); }},
      {"minimized with its button", [](DialogBetweenButtons& s) { s.Click(s.MinimizeButton()); }},
      {"hidden", [](DialogBetweenButtons& s) { s.dialog.HideWidget(); }},
      {"disabled", [](DialogBetweenButtons& s) { s.dialog.SetEnabledState(false); }},
      {"made invisible", [](DialogBetweenButtons& s) { s.dialog.SetVisibilityState(false); }},
   };
   return ways;
}

// The same, but for the minimize button, which a button already down cannot
// click.
std::vector<Unshowing> WaysWhileTheButtonIsDown() {
   std::vector<Unshowing> ways;
   for (const Unshowing& way : WaysToStopShowing()) {
      if (std::string(way.what) != "minimized with its button") {
         ways.push_back(way);
      }
   }
   return ways;
}

}  // namespace

// No key goes to a widget nobody sees: TAB passes over a dialog that is
// minimized as over a hidden one, and a dialog that stops being shown while
// it holds the focus gives it up, so that TAB goes on after it.
TEST_F(WidgetHandlerUnshownMembersTest, TabPassesOverADialogThatStopsBeingShown) {
   for (const Unshowing& way : WaysToStopShowing()) {
      for (const char* start : {"A", "B"}) {
         SCOPED_TRACE(std::string(way.what) + ", focus on " + start);
         DialogBetweenButtons s;
         ASSERT_TRUE(s.gui.GiveWidgetFocus(start[0] == 'A' ? &s.a : &s.b, true));
         way.leave(s);
         EXPECT_FALSE(s.b.flags & HASFOCUS);
         EXPECT_TRUE(s.Focus() == "A" || s.Focus() == "none" || s.Focus() == "dialog") << s.Focus();
         EXPECT_FALSE(s.gui.GiveWidgetFocus(&s.c, true)) << "a widget of the dialog took the focus";
         s.Tab(false);
         EXPECT_EQ(s.Focus(), "D");
         s.Tab(true);
         EXPECT_EQ(s.Focus(), "A");
         s.Tab(true);
         EXPECT_EQ(s.Focus(), "D") << "Shift+TAB from the first member wraps to the last";
         // Enter reaches the focused button only: nothing of the dialog.
         s.Key(KEY_ENTER);
         EXPECT_EQ(s.Clicks(), std::vector<WidgetMsg>{WidgetMsg(&s.d, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED)});
      }
   }
}

// A press on the small bar of a minimized dialog makes the dialog the active
// one; its members still get no key, and TAB goes on after it.
TEST_F(WidgetHandlerUnshownMembersTest, AMinimizedDialogTakesTheFocusAsAWholeThroughItsBar) {
   DialogBetweenButtons s;
   ASSERT_TRUE(s.gui.GiveWidgetFocus(&s.b, true));
   s.dialog.Minimize();
   const Rectangle bar = s.dialog.GetMinimizedTitleBarArea();
   s.MouseAt(bar.x + 5, bar.y + bar.h / 2, 1);
   s.MouseAt(bar.x + 5, bar.y + bar.h / 2, 0);
   EXPECT_EQ(s.Focus(), "dialog");
   EXPECT_TRUE(s.dialog.mintitlebar.flags & HASFOCUS);
   EXPECT_FALSE(s.b.flags & HASFOCUS);
   EXPECT_FALSE(s.c.flags & HASFOCUS);
   s.Key(KEY_SPACE);
   EXPECT_TRUE(s.Clicks().empty());
   s.Tab(false);
   EXPECT_EQ(s.Focus(), "D");
   // Restored, the dialog is a candidate again.
   s.dialog.Maximize();
   s.Tab(false);
   s.Tab(false);
   EXPECT_EQ(s.Focus(), "B");
}

// A dialog dragged by its title bar and hidden by the program drops the drag:
// shown again, it stays where it was when a press far away is held and moved.
TEST_F(WidgetHandlerUnshownMembersTest, ADialogHiddenWhileDraggedDropsTheDrag) {
   for (const Unshowing& way : WaysWhileTheButtonIsDown()) {
      SCOPED_TRACE(way.what);
      DialogBetweenButtons s;
      MouseFrame(0, 0, 0);
      // Press on the caption, then drag the dialog by (60, 55).
      s.MouseAt(60, 55, 1);
      s.MouseAt(120, 110, 1);
      ASSERT_EQ(s.dialog.area.x, 110);
      ASSERT_EQ(s.dialog.area.y, 105);
      way.leave(s);
      s.MouseAt(120, 110, 0);
      s.dialog.ShowWidget();
      s.dialog.Maximize();
      s.MouseAt(380, 290, 1);
      s.MouseAt(390, 295, 1);
      EXPECT_EQ(s.dialog.area.x, 110);
      EXPECT_EQ(s.dialog.area.y, 105);
      EXPECT_FALSE(s.dialog.titlebar.dragging);
   }
}

// A button held down inside a dialog that stops being shown lets go and comes
// up: it reports no press nobody makes once the dialog is back.
TEST_F(WidgetHandlerUnshownMembersTest, AButtonHeldInADialogThatStopsBeingShownLetsGo) {
   for (const Unshowing& way : WaysWhileTheButtonIsDown()) {
      SCOPED_TRACE(way.what);
      DialogBetweenButtons s;
      MouseFrame(0, 0, 0);
      const Point on_b{s.dialog.area.x + 20, s.dialog.area.y + 50};
      s.MouseAt(on_b.x, on_b.y, 1);
      ASSERT_TRUE(s.b.held_by_mouse);
      way.leave(s);
      EXPECT_FALSE(s.b.IsHeld());
      EXPECT_TRUE(s.b.up);
      s.dialog.ShowWidget();
      s.dialog.Maximize();
      std::vector<int> sent;
      // The left button is still down, far from B.
      for (int i = 0; i < 3; ++i) {
         s.MouseAt(200, 280, 1);
      }
      while (s.gui.HasMessages()) {
         const WidgetMsg m = s.gui.TakeNextMessage();
         if (m.from == &s.b && m.topic == TOPIC_BUTTON_WIDGET) {
            sent.push_back(m.msgs);
         }
      }
      EXPECT_EQ(sent, (std::vector<int>{BUTTON_CLICKED, BUTTON_RELEASED}));
      EXPECT_TRUE(s.b.up);
   }
}

namespace {

// A widget of a program's own that takes every left press on its area for
// itself, as a button does, whatever its flags say.
class PressCatcher : public ProbeWidget {
public:
   int presses = 0;
   PressCatcher(std::string name, Rectangle r, unsigned int flags) : ProbeWidget(std::move(name), r, flags) {}
   WidgetMsg CheckInputs(int msx, int msy) override {
      ProbeWidget::CheckInputs(msx, msy);
      if ((mouse_press_bits & 1) && area.Contains(msx, msy)) {
         ++presses;
         return WidgetMsg(this, TOPIC_DIALOG, DIALOG_REDRAW_ME | DIALOG_INPUT_USED | DIALOG_TAKE_FOCUS);
      }
      return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
   }
};

}  // namespace

// Play and Pause lie at one place and each click shows the other: the press
// belongs to the one shown, never to the hidden one, though the hidden one
// holds the focus and is asked first.
TEST_F(WidgetHandlerUnshownMembersTest, APressBelongsToTheVisibleMemberNotToAHiddenOneThere) {
   for (bool buttons : {true, false}) {
      SCOPED_TRACE(buttons ? "buttons" : "widgets that take any press");
      WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 200, 100), DEFAULT_WIDGET_FLAGS);
      ASSERT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      const Rectangle place(10, 10, 60, 20);
      WidgetBase* play = nullptr;
      WidgetBase* pause = nullptr;
      if (buttons) {
         play = new Button("play", RECTANGLE_BTN, SPRING_BTN, font, "Play", InputGroup(), place, DEFAULT_WIDGET_FLAGS);
         pause = new Button("pause", RECTANGLE_BTN, SPRING_BTN, font, "Pause", InputGroup(), place,
                            DEFAULT_WIDGET_FLAGS & ~VISIBLE);
      } else {
         play = new PressCatcher("play", place, DEFAULT_WIDGET_FLAGS);
         pause = new PressCatcher("pause", place, DEFAULT_WIDGET_FLAGS & ~VISIBLE);
      }
      gui.AddWidget(play, true);
      gui.AddWidget(pause, true);
      std::vector<std::string> clicked;
      for (int i = 0; i < 4; ++i) {
         for (int down : {1, 0}) {
            MouseFrame(30, 20, down);
            gui.DisplayOn(nullptr, 0, 0);
            gui.Update(FRAME);
            gui.CheckInputs(30, 20);
         }
         // The program answers the press by showing the other one.
         WidgetBase* shown = nullptr;
         if (buttons) {
            while (gui.HasMessages()) {
               const WidgetMsg m = gui.TakeNextMessage();
               if (m.topic == TOPIC_BUTTON_WIDGET && m.msgs == BUTTON_CLICKED) {
                  shown = m.from;
               }
            }
         } else {
            shown = gui.wfocus;
         }
         ASSERT_NE(shown, nullptr);
         clicked.push_back(shown->name);
         shown->SetVisibilityState(false);
         (shown == play ? pause : play)->SetVisibilityState(true);
         for (int f = 0; f < 20; ++f) {
            gui.Update(FRAME);  // a spring button comes back up
         }
      }
      EXPECT_EQ(clicked, (std::vector<std::string>{"play", "pause", "play", "pause"}));
   }
}

// A member of a nested dialog that asks to be removed goes at the root's next
// drawing, as a member of the root does, and the root reports that it has a
// change to show until then.
TEST_F(WidgetHandlerUnshownMembersTest, AMemberRemovedInANestedDialogGoesAtTheNextDrawing) {
   for (bool dialog_shown : {true, false}) {
      SCOPED_TRACE(dialog_shown ? "dialog shown" : "dialog invisible");
      WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 300, 300), DEFAULT_WIDGET_FLAGS);
      WidgetHandler dialog("dialog", nullptr, Rectangle(50, 50, 150, 150), DEFAULT_WIDGET_FLAGS);
      ASSERT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      ASSERT_TRUE(dialog.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      ProbeWidget* leaving = new ProbeWidget("leaving", Rectangle(10, 10, 20, 20));
      int gone = 0;
      leaving->destroyed = &gone;
      gui << dialog;
      dialog.AddWidget(leaving, true);
      Detacher d1{gui}, d2{dialog};
      if (!dialog_shown) {
         dialog.SetVisibilityState(false);
      }
      gui.DisplayOn(nullptr, 0, 0);
      ASSERT_FALSE(gui.HasChangesToShow());
      leaving->check_script = {DIALOG_REMOVE_ME | DIALOG_INPUT_USED};
      MouseFrame(65, 65, 1);
      gui.CheckInputs(65, 65);
      ASSERT_EQ(leaving->check_count, 1);
      EXPECT_TRUE(gui.HasChangesToShow());
      EXPECT_EQ(gone, 0);
      gui.DisplayOn(nullptr, 0, 0);
      EXPECT_EQ(gone, 1);
      EXPECT_FALSE(dialog.HasWidget(leaving));
      EXPECT_FALSE(gui.HasChangesToShow());
   }
}

namespace {

// A widget that follows a press or a drag across frames, and what of it a
// hold moves.
struct HeldWidget {
   const char* what;
   int button;  // 0 left, 2 middle
   Point start;  // where the hold begins, in the dialog's buffer
   std::function<WidgetBase*(BITMAP* picture)> make;
   std::function<long(WidgetBase&)> state;
};

const std::vector<HeldWidget>& HeldWidgets() {
   static const std::vector<HeldWidget> widgets = {
      {"a scroller's handle", 0, {18, 12},
       [](BITMAP*) -> WidgetBase* {
          return new Scroller("scroller", 100, 0, 1, 10, true, Rectangle(10, 10, 16, 120), DEFAULT_WIDGET_FLAGS);
       },
       [](WidgetBase& w) -> long { return static_cast<Scroller&>(w).value; }},
      {"a scroll bar's arrow", 0, {18, 125},
       [](BITMAP*) -> WidgetBase* {
          return new ScrollBar("bar", 100, 0, 1, 10, true, Rectangle(10, 10, 16, 120), DEFAULT_WIDGET_FLAGS);
       },
       [](WidgetBase& w) -> long { return static_cast<ScrollBar&>(w).scroller.value; }},
      {"a text selection", 0, {12, 14},
       [](BITMAP*) -> WidgetBase* {
          TextInput* t = new TextInput("field", TEXT_INPUT, font, 12, 40, 10, 10, DEFAULT_WIDGET_FLAGS);
          t->SetText("a line of text to select");
          return t;
       },
       [](WidgetBase& w) -> long { return static_cast<TextInput&>(w).select_end; }},
      {"a camera's middle drag", 2, {60, 60},
       [](BITMAP* picture) -> WidgetBase* {
          return new Camera("camera", SOLID, picture, Rectangle(100, 100, 100, 100), Rectangle(10, 10, 100, 100),
                            DEFAULT_WIDGET_FLAGS);
       },
       [](WidgetBase& w) -> long { return static_cast<Camera&>(w).view.x * 1000L + static_cast<Camera&>(w).view.y; }},
      {"a zoom camera's middle drag", 2, {60, 60},
       [](BITMAP* picture) -> WidgetBase* {
          return new ZoomCamera("zoom", 0, picture, Rectangle(100, 100, 100, 100), Rectangle(10, 10, 100, 100),
                                DEFAULT_WIDGET_FLAGS);
       },
       [](WidgetBase& w) -> long {
          return static_cast<ZoomCamera&>(w).view.x * 1000L + static_cast<ZoomCamera&>(w).view.y;
       }},
   };
   return widgets;
}

struct Leaving {
   const char* what;
   std::function<void(WidgetHandler& dialog, WidgetBase& w)> leave;
   std::function<void(WidgetHandler& dialog, WidgetBase& w)> come_back;
};

const std::vector<Leaving>& WaysToLeave() {
   static const std::vector<Leaving> ways = {
      {"hidden", [](WidgetHandler&, WidgetBase& w) { w.HideWidget(); },
       [](WidgetHandler&, WidgetBase& w) { w.ShowWidget(); }},
      {"disabled", [](WidgetHandler&, WidgetBase& w) { w.SetEnabledState(false); },
       [](WidgetHandler&, WidgetBase& w) { w.SetEnabledState(true); }},
      {"its dialog hidden", [](WidgetHandler& d, WidgetBase&) { d.HideWidget(); },
       [](WidgetHandler& d, WidgetBase&) { d.ShowWidget(); }},
      {"its dialog minimized", [](WidgetHandler& d, WidgetBase&) { d.Minimize(); },
       [](WidgetHandler& d, WidgetBase&) { d.Maximize(); }},
   };
   return ways;
}

}  // namespace

// Every widget that follows a press or a drag from frame to frame lets go of
// it when it, or its dialog, stops being shown: let go meanwhile, and back,
// it does not take a press made far away for the old one.
TEST_F(WidgetHandlerUnshownMembersTest, HoldsEndWhenTheWidgetOrItsDialogStopsBeingShown) {
   BITMAP* picture = create_bitmap_ex(32, 400, 400);
   ASSERT_NE(picture, nullptr);
   clear_to_color(picture, makecol32(20, 40, 60));
   for (const HeldWidget& held : HeldWidgets()) {
      for (const Leaving& way : WaysToLeave()) {
         SCOPED_TRACE(std::string(held.what) + ", " + way.what);
         WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 400, 300), DEFAULT_WIDGET_FLAGS);
         WidgetHandler dialog("dialog", nullptr, Rectangle(50, 50, 250, 200), DEFAULT_WIDGET_FLAGS);
         ASSERT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
         ASSERT_TRUE(dialog.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
         WidgetBase* w = held.make(picture);
         gui << dialog;
         dialog.AddWidget(w, true);
         Detacher d1{gui}, d2{dialog};
         const int down = 1 << held.button;
         const auto frame = [&](int x, int y, int buttons) {
            MouseFrame(x, y, buttons);
            gui.DisplayOn(nullptr, 0, 0);
            gui.Update(FRAME);
            gui.CheckInputs(x, y);
         };
         const Point p{dialog.area.x + held.start.x, dialog.area.y + held.start.y};
         frame(0, 0, 0);
         const long initial = held.state(*w);
         frame(p.x, p.y, down);
         frame(p.x + 8, p.y + 30, down);
         ASSERT_NE(held.state(*w), initial) << "the hold moved nothing";
         way.leave(dialog, *w);
         frame(p.x + 8, p.y + 30, 0);
         way.come_back(dialog, *w);
         const long before = held.state(*w);
         // A new press far from the widget, held and moved for a second.
         for (int i = 0; i < 60; ++i) {
            frame(390 - i, 290 - i, down);
         }
         EXPECT_EQ(held.state(*w), before);
      }
   }
   destroy_bitmap(picture);
}

namespace {

// gui { a, outer { inner { b, c } } }: buttons, the inner dialog two levels
// below the root.
struct TwoLevelsDown {
   WidgetHandler gui{"gui", nullptr, Rectangle(0, 0, 400, 300), DEFAULT_WIDGET_FLAGS};
   WidgetHandler outer{"outer", nullptr, Rectangle(20, 20, 300, 250), DEFAULT_WIDGET_FLAGS};
   WidgetHandler inner{"inner", font, "Inner", false, true, nullptr, Rectangle(20, 20, 200, 150),
                       DEFAULT_WIDGET_FLAGS};
   Button a{"A", RECTANGLE_BTN, SPRING_BTN, font, "A", InputGroup(), Rectangle(330, 5, 30, 20), DEFAULT_WIDGET_FLAGS};
   Button b{"B", RECTANGLE_BTN, SPRING_BTN, font, "B", InputGroup(), Rectangle(10, 40, 30, 20),
            DEFAULT_WIDGET_FLAGS};
   Button c{"C", RECTANGLE_BTN, SPRING_BTN, font, "C", InputGroup(), Rectangle(60, 40, 30, 20),
            DEFAULT_WIDGET_FLAGS};
   Detacher d1{gui}, d2{outer}, d3{inner};

   TwoLevelsDown() {
      for (WidgetHandler* h : {&gui, &outer, &inner}) {
         EXPECT_TRUE(h->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      }
      gui << a << outer;
      outer << inner;
      inner << b << c;
   }
   void Frame() {
      gui.DisplayOn(nullptr, 0, 0);
      gui.Update(FRAME);
      gui.CheckInputs(399, 299);
   }
};

}  // namespace

// The inner dialog, two levels down, hidden, minimized or disabled: its
// widgets lose the focus and cannot be given it, and Enter presses none of
// its buttons.
TEST_F(WidgetHandlerUnshownMembersTest, ADialogTwoLevelsDownThatIsNotShownTakesNoFocusAndNoEnter) {
   struct Way {
      const char* what;
      std::function<void(WidgetHandler&)> leave;
   };
   const std::vector<Way> cases = {
      {"hidden", [](WidgetHandler& d) { d.HideWidget(); }},
      {"made invisible", [](WidgetHandler& d) { d.SetVisibilityState(false); }},
      {"minimized", [](WidgetHandler& d) { d.Minimize(); }},
      {"disabled", [](WidgetHandler& d) { d.SetEnabledState(false); }},
   };
   for (const Way& way : cases) {
      SCOPED_TRACE(way.what);
      TwoLevelsDown s;
      ASSERT_TRUE(s.gui.GiveWidgetFocus(&s.b, true));
      way.leave(s.inner);
      EXPECT_FALSE(s.b.flags & HASFOCUS);
      EXPECT_EQ(s.gui.GetFocusWidget(), nullptr);
      EXPECT_FALSE(s.gui.GiveWidgetFocus(&s.c, true)) << "a widget nobody sees took the focus";
      EXPECT_FALSE(s.c.flags & HASFOCUS);
      for (bool down : {true, false}) {
         synthetic::KeyFrame(KEY_ENTER, down);
         s.Frame();
      }
      while (s.gui.HasMessages()) {
         const WidgetMsg m = s.gui.TakeNextMessage();
         EXPECT_FALSE(m.topic == TOPIC_BUTTON_WIDGET && (m.from == &s.b || m.from == &s.c))
            << m.from->name << " was pressed";
      }
   }
}

// A member two dialogs below the root, in a dialog inside an invisible one,
// that asks to be removed: the root has a change to show until its next
// drawing, which removes the member.
TEST_F(WidgetHandlerUnshownMembersTest, AMemberRemovedTwoDialogsDownGoesAtTheNextDrawing) {
   WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 300, 300), DEFAULT_WIDGET_FLAGS);
   WidgetHandler unseen("unseen", nullptr, Rectangle(20, 20, 250, 250), DEFAULT_WIDGET_FLAGS);
   WidgetHandler dialog("dialog", nullptr, Rectangle(20, 20, 150, 150), DEFAULT_WIDGET_FLAGS);
   for (WidgetHandler* h : {&gui, &unseen, &dialog}) {
      ASSERT_TRUE(h->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   }
   ProbeWidget* leaving = new ProbeWidget("leaving", Rectangle(10, 10, 20, 20));
   int gone = 0;
   leaving->destroyed = &gone;
   gui << unseen;
   unseen << dialog;
   dialog.AddWidget(leaving, true);
   Detacher d1{gui}, d2{unseen}, d3{dialog};
   unseen.SetVisibilityState(false);
   gui.DisplayOn(nullptr, 0, 0);
   ASSERT_FALSE(gui.HasChangesToShow());
   leaving->check_script = {DIALOG_REMOVE_ME};
   gui.CheckInputs(299, 299);
   ASSERT_EQ(leaving->check_count, 1);
   EXPECT_TRUE(gui.HasChangesToShow());
   EXPECT_EQ(gone, 0);
   gui.DisplayOn(nullptr, 0, 0);
   EXPECT_EQ(gone, 1);
   EXPECT_FALSE(dialog.HasWidget(leaving));
   EXPECT_FALSE(gui.HasChangesToShow());
}
