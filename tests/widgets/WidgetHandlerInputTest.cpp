/*
 * Exercises how a WidgetHandler passes input to its members and keeps track of focus. CheckInputs
 * walks the members with the mouse shifted into buffer coordinates. Focus can come from a press, a
 * TAB walk across nested handlers or a direct GiveWidgetFocus call. The tests also cover hot keys
 * on hidden buttons, how member messages are folded or queued, and how focus style, colour sets
 * and free space work. Each test builds its handlers and probes on the stack, feeds one synthetic
 * input frame, and only then calls CheckInputs or Update, because the handlers read the input
 * state of that frame.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ProbeWidget.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "core/input/InputState.h"
#include "widgets/Button.h"
#include "widgets/TabGroup.h"
#include "widgets/WidgetHandler.h"

namespace {

// One sixtieth of a second; it is passed to Update and synthetic::Step as the length of one frame.
const double FRAME = 1.0 / 60.0;

using synthetic::MouseFrame;

class WidgetHandlerInputTest : public HeadlessInputTest {
protected:
   // Sets Shift first so the handler sees TAB and Shift+TAB in the same frame. TAB is released and
   // then pressed again, so back-to-back calls each give a fresh press instead of a key that is
   // still held down.
   static void TabFrame(bool shift) {
      synthetic::SetKey(KEY_LSHIFT, shift);
      synthetic::KeyFrame(KEY_TAB, false);
      synthetic::KeyFrame(KEY_TAB, true);
   }
};

// Detaches probes living on the test's stack before the handlers go.
struct Detacher {
   WidgetHandler& h;
   // Locals are destroyed in reverse order. A Detacher declared after its handler and members
   // therefore runs ClearLayout before any member is destroyed, so the handler never holds a
   // pointer to a dead widget.
   ~Detacher() { h.ClearLayout(); }
};

}  // namespace

// With no members besides its title bar, the handler itself is the sender. It reports DIALOG_OKAY
// while enabled and DIALOG_DISABLED once disabled.
TEST_F(WidgetHandlerInputTest, OnlyTheTitleBarMeansNothingToReport) {
   WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 100, 100), DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(gui.CheckInputs(10, 10), WidgetMsg(&gui, TOPIC_DIALOG, DIALOG_OKAY));
   gui.SetEnabledState(false);
   EXPECT_EQ(gui.CheckInputs(10, 10), WidgetMsg(&gui, TOPIC_DIALOG, DIALOG_DISABLED));
}

// The handler sits at (100, 50), so the mouse at (110, 60) reaches the probe as (10, 10). The
// 300x300 buffer is larger than the 100x100 area, which lets the camera scroll. Moving the view to
// x = 30 gives the probe 10 + 30 = 40, while TargetToCameraX still returns 10 because it stops at
// camera coordinates.
TEST_F(WidgetHandlerInputTest, MouseReachesMembersInBufferCoordinates) {
   WidgetHandler gui("gui", nullptr, Rectangle(100, 50, 100, 100), DEFAULT_WIDGET_FLAGS);
   ProbeWidget probe("probe", Rectangle(0, 0, 200, 200));
   gui << probe;
   Detacher detach{gui};
   ASSERT_TRUE(gui.SetBufferDimensions(300, 300));
   ASSERT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   gui.CheckInputs(110, 60);
   EXPECT_EQ(probe.last_msx, 10);
   EXPECT_EQ(probe.last_msy, 10);
   EXPECT_EQ(gui.TargetToCameraX(110), 10);
   gui.cam.SetViewPos(30, 0);
   gui.CheckInputs(110, 60);
   EXPECT_EQ(probe.last_msx, 40);
   EXPECT_EQ(probe.last_msy, 10);
   EXPECT_EQ(gui.TargetToCameraX(110), 10);
}

// Both probes cover (30, 60): below spans x 0..49 and y 30..79, and above spans x 20..69 and y
// 50..99. The above probe has no VISIBLE flag, but once SortDrawOrder applies its priority of 200
// it is hovered. The point (10, 35) lies only in below, and (90, 20) lies in neither, so the hover
// is cleared.
TEST_F(WidgetHandlerInputTest, TopmostMemberUnderTheMouseIsHovered) {
   WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 100, 100), DEFAULT_WIDGET_FLAGS);
   ProbeWidget below("below", Rectangle(0, 30, 50, 50));
   ProbeWidget above("above", Rectangle(20, 50, 50, 50), ENABLED | MOVEABLE | RESIZEABLE);
   gui << below << above;
   Detacher detach{gui};
   above.SetDisplayPriority(200);
   gui.SortDrawOrder();
   gui.CheckInputs(30, 60);
   EXPECT_EQ(gui.whover, &above);  // hidden, but drawn on top
   EXPECT_TRUE(above.flags & HOVER);
   gui.CheckInputs(10, 35);
   EXPECT_EQ(gui.whover, &below);
   EXPECT_FALSE(above.flags & HOVER);
   gui.CheckInputs(90, 20);
   EXPECT_EQ(gui.whover, nullptr);
   EXPECT_FALSE(below.flags & HOVER);
}

// The first member reports its input used, so the second is never checked. The handler also never
// handles the TAB pressed in the same frame, so the focus stays empty.
TEST_F(WidgetHandlerInputTest, UsedInputStopsTheWalk) {
   WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 100, 100), DEFAULT_WIDGET_FLAGS);
   ProbeWidget first("first"), second("second");
   gui << first << second;
   Detacher detach{gui};
   first.check_default = DIALOG_INPUT_USED | DIALOG_REDRAW_ME;
   synthetic::KeyFrame(KEY_TAB, true);
   EXPECT_EQ(gui.CheckInputs(5, 5).msgs, DIALOG_INPUT_USED | DIALOG_REDRAW_ME);
   EXPECT_EQ(first.check_count, 1);
   EXPECT_EQ(second.check_count, 0);
   EXPECT_EQ(gui.wfocus, nullptr);  // TAB was not handled
}

// The TAKE_FOCUS bit is consumed by the handler and does not appear in the returned flags. After
// the focus change, b heads the input list, ahead of the title bar, and is the last entry of the
// draw list, so it is drawn on top.
TEST_F(WidgetHandlerInputTest, PressedMemberTakesTheFocusAndMovesInBothOrders) {
   WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 100, 100), DEFAULT_WIDGET_FLAGS);
   ProbeWidget a("a"), b("b"), c("c");
   gui << a << b << c;
   Detacher detach{gui};
   b.check_script = {DIALOG_TAKE_FOCUS | DIALOG_INPUT_USED | DIALOG_REDRAW_ME};
   EXPECT_EQ(gui.CheckInputs(5, 5).msgs, DIALOG_REDRAW_ME | DIALOG_INPUT_USED);
   EXPECT_EQ(gui.wfocus, &b);
   EXPECT_TRUE(b.flags & HASFOCUS);
   EXPECT_TRUE(gui.flags & HASFOCUS);
   EXPECT_EQ(c.check_count, 0);
   EXPECT_EQ(WidgetNames(gui.inputlist), (std::vector<std::string>{"b", "gui-titlebar", "a", "c"}));
   EXPECT_EQ(WidgetNames(gui.drawlist), (std::vector<std::string>{"c", "a", "gui-titlebar", "b"}));
   EXPECT_EQ(gui.focus_index, 2);
}

// Nobody sees a hidden member: it would take keys with the focus, so it is
// refused the focus it asks for.
TEST_F(WidgetHandlerInputTest, HiddenMemberIsRefusedTheFocusItAsksFor) {
   // The probe has ENABLED without VISIBLE, so its request is dropped and the walk reports plain
   // DIALOG_OKAY.
   WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 100, 100), DEFAULT_WIDGET_FLAGS);
   ProbeWidget hidden("hidden", Rectangle(0, 0, 10, 10), ENABLED);
   gui << hidden;
   Detacher detach{gui};
   hidden.check_script = {DIALOG_TAKE_FOCUS};
   EXPECT_EQ(gui.CheckInputs(5, 5).msgs, DIALOG_OKAY);
   EXPECT_EQ(gui.wfocus, nullptr);
   EXPECT_FALSE(hidden.flags & HASFOCUS);
}

// The plotter covers the whole window, and both buttons are 1x1 at the origin without VISIBLE.
// Save needs S pressed while Control is held, so S alone must queue nothing.
TEST_F(WidgetHandlerInputTest, HotKeyButtonsOfAPlotLikeWindowReportTheirClicks) {
   WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 320, 240), DEFAULT_WIDGET_FLAGS);
   ProbeWidget plotter("plotter", Rectangle(0, 0, 320, 240));
   Button quit("quitbtn", RECTANGLE_BTN, SPRING_BTN, font, "",
               InputGroup(Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_ESC)), Rectangle(0, 0, 1, 1),
               ENABLED | MOVEABLE | RESIZEABLE);
   Button save("savebtn", RECTANGLE_BTN, SPRING_BTN, font, "",
               Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_S) && Input(INPUT_KEYBOARD, INPUT_HELD, KEY_ONLY_CTRL),
               Rectangle(0, 0, 1, 1), ENABLED | MOVEABLE | RESIZEABLE);
   gui << plotter << quit << save;
   Detacher detach{gui};
   // The title bar is turned off so that every pixel of the 320x240 window comes from the members.
   ASSERT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   gui.ShowTitleBar(false);
   BITMAP* window = create_bitmap_ex(32, 320, 240);
   plotter.fill_color = makecol32(0, 0, 90);

   // The plot window's frame: draw, input snapshot, update, input.
   auto frame = [&]() {
      gui.DisplayOn(window, 0, 0);
      synthetic::Step(FRAME);
      gui.Update(FRAME);
      // The handler is passed the current synthetic mouse position, after Step has taken that
      // frame's input snapshot.
      gui.CheckInputs(mouse_state_x, mouse_state_y);
   };
   frame();
   EXPECT_FALSE(gui.HasMessages());
   synthetic::SetKey(KEY_S, true);  // S without Control: nothing
   frame();
   synthetic::SetKey(KEY_S, false);
   frame();
   EXPECT_FALSE(gui.HasMessages());
   synthetic::SetKey(KEY_LCONTROL, true);
   // Control is already down before S is pressed, so the frame where S is pressed meets both
   // halves of the save button's input group.
   frame();
   synthetic::SetKey(KEY_S, true);
   frame();
   ASSERT_TRUE(gui.HasMessages());
   EXPECT_EQ(gui.TakeNextMessage(), WidgetMsg(&save, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED));
   synthetic::SetKey(KEY_S, false);
   synthetic::SetKey(KEY_LCONTROL, false);
   frame();
   synthetic::SetKey(KEY_ESC, true);
   frame();
   // ESC may queue other messages as well, so only BUTTON_CLICKED messages are collected, and
   // exactly one of them, from quit, must appear.
   std::vector<WidgetMsg> clicks;
   while (gui.HasMessages()) {
      const WidgetMsg m = gui.TakeNextMessage();
      if (m.msgs == BUTTON_CLICKED) {
         clicks.push_back(m);
      }
   }
   EXPECT_EQ(clicks, std::vector<WidgetMsg>{WidgetMsg(&quit, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED)});
   frame();
   // Both corners keep the plotter's fill, including (0, 0) where the hidden 1x1 buttons sit. The
   // plotter draws into the handler's own buffer, not straight into the window.
   EXPECT_EQ(getpixel(window, 0, 0), makecol32(0, 0, 90));  // hidden buttons leave the graph alone
   EXPECT_EQ(getpixel(window, 319, 239), makecol32(0, 0, 90));
   EXPECT_EQ(plotter.dest, gui.buffer.bmp);
   destroy_bitmap(window);
}

// The press at (60, 60) falls inside nested, which spans 50..149. When no member takes the press,
// nested reports DIALOG_TAKE_FOCUS, and on its next walk the root gives nested the focus.
TEST_F(WidgetHandlerInputTest, PressInsideANestedHandlerAsksForItsFocus) {
   WidgetHandler root("root", nullptr, Rectangle(0, 0, 200, 200), DEFAULT_WIDGET_FLAGS);
   WidgetHandler nested("nested", nullptr, Rectangle(50, 50, 100, 100), DEFAULT_WIDGET_FLAGS);
   ProbeWidget idle("idle", Rectangle(0, 0, 10, 10));
   root << nested;
   nested << idle;
   Detacher detach_root{root};
   Detacher detach_nested{nested};
   MouseFrame(60, 60, 1);
   EXPECT_EQ(nested.CheckInputs(60, 60).msgs, DIALOG_TAKE_FOCUS);
   root.CheckInputs(60, 60);
   EXPECT_EQ(root.wfocus, &nested);
   EXPECT_TRUE(nested.flags & HASFOCUS);
}

// A dialog of higher priority lies over part of a button: a click on the
// dialog there is the dialog's, whatever had the focus; the part of the button
// left in view still takes clicks.
TEST_F(WidgetHandlerInputTest, WidgetHiddenUnderAHigherContainerTakesNoClick) {
   // The dialog spans x 50..169 and y 20..139, and the button spans x 10..89 and y 10..49. The
   // point (70, 40) lies in both and goes to the dialog, while (20, 40) lies only in the button.
   WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 200, 200), DEFAULT_WIDGET_FLAGS);
   ASSERT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   Button button("button", RECTANGLE_BTN, SPRING_BTN, font, "Add", InputGroup(), Rectangle(10, 10, 80, 40),
                 DEFAULT_WIDGET_FLAGS);
   WidgetHandler dialog("dialog", font, "Dialog", false, true, nullptr, Rectangle(50, 20, 120, 120),
                        DEFAULT_WIDGET_FLAGS);
   ASSERT_TRUE(dialog.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   gui << button << dialog;
   Detacher detach{gui};
   ASSERT_GT(dialog.display_priority, button.display_priority);
   // The button has the focus, so it is asked first.
   ASSERT_TRUE(gui.GiveWidgetFocus(&button, true));
   // Presses the mouse and releases it in the next frame, running CheckInputs and then Update in
   // each. Only button clicks are returned, and the handler's queue is emptied as a side effect.
   const auto click = [&gui](int x, int y) {
      for (int buttons : {1, 0}) {
         MouseFrame(x, y, buttons);
         gui.CheckInputs(x, y);
         gui.Update(FRAME);
      }
      std::vector<WidgetMsg> clicks;
      while (gui.HasMessages()) {
         const WidgetMsg m = gui.TakeNextMessage();
         if (m.topic == TOPIC_BUTTON_WIDGET && m.msgs == BUTTON_CLICKED) {
            clicks.push_back(m);
         }
      }
      return clicks;
   };
   EXPECT_TRUE(click(70, 40).empty());
   EXPECT_EQ(gui.wfocus, &dialog);
   EXPECT_EQ(click(20, 40), std::vector<WidgetMsg>{WidgetMsg(&button, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED)});
   EXPECT_EQ(gui.wfocus, &button);
}

// The hidden probe lacks VISIBLE, off_camera lies outside the 300x300 buffer, and refuses declines
// focus, so none of them is a TAB candidate. The nested handler itself is not visited either; TAB
// steps into its members instead.
TEST_F(WidgetHandlerInputTest, TabWalksEveryCandidateAcrossNestedHandlersAndWraps) {
   WidgetHandler root("root", nullptr, Rectangle(0, 0, 300, 300), DEFAULT_WIDGET_FLAGS);
   ASSERT_TRUE(root.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   ProbeWidget a("a", Rectangle(0, 0, 10, 10));
   WidgetHandler nested("nested", nullptr, Rectangle(50, 50, 100, 100), DEFAULT_WIDGET_FLAGS);
   ASSERT_TRUE(nested.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   ProbeWidget n1("n1", Rectangle(0, 0, 10, 10));
   ProbeWidget n2("n2", Rectangle(20, 0, 10, 10));
   ProbeWidget hidden("hidden", Rectangle(20, 20, 10, 10), ENABLED);
   ProbeWidget off_camera("off_camera", Rectangle(1000, 1000, 10, 10));
   ProbeWidget refuses("refuses", Rectangle(40, 40, 10, 10));
   refuses.accepts_focus = false;
   ProbeWidget b("b", Rectangle(200, 200, 10, 10));
   root << a << nested << hidden << off_camera << refuses << b;
   nested << n1 << n2;
   Detacher detach_root{root};
   Detacher detach_nested{nested};

   std::vector<std::string> forward;
   for (int i = 0; i < 6; ++i) {
      TabFrame(false);
      // The mouse at (299, 299) lies over no member, so only the TAB press acts.
      root.CheckInputs(299, 299);
      forward.push_back(root.wfocus ? root.wfocus->name : "none");
   }
   EXPECT_EQ(forward, (std::vector<std::string>{"a", "n1", "n2", "b", "a", "n1"}));
   EXPECT_EQ(nested.wfocus, &n1);

   std::vector<std::string> backward;
   for (int i = 0; i < 4; ++i) {
      TabFrame(true);
      root.CheckInputs(299, 299);
      backward.push_back(root.wfocus ? root.wfocus->name : "none");
   }
   // Starting from n1, Shift+TAB goes to a, then wraps to b, then steps back into the nested
   // handler at n2 and n1.
   EXPECT_EQ(backward, (std::vector<std::string>{"a", "b", "n2", "n1"}));

   // TAB inside the nested handler is the root's business only.
   TabFrame(false);
   // Calling CheckInputs on the nested handler alone must not move the root's focus away from n1.
   nested.CheckInputs(0, 0);
   EXPECT_EQ(root.wfocus, &n1);
}

namespace {

// root { a, outer { n1, n2, inner { m1, m2 }, n3 }, b }: the TAB order is
// a n1 n2 m1 m2 n3 b.
struct NestedDialogs {
   // The root is 300x300, outer sits at (50, 50) inside it, and inner sits inside outer. Each
   // probe's rectangle is relative to its own handler.
   WidgetHandler root{"root", nullptr, Rectangle(0, 0, 300, 300), DEFAULT_WIDGET_FLAGS};
   WidgetHandler outer{"outer", nullptr, Rectangle(50, 50, 200, 200), DEFAULT_WIDGET_FLAGS};
   WidgetHandler inner{"inner", nullptr, Rectangle(100, 100, 100, 100), DEFAULT_WIDGET_FLAGS};
   ProbeWidget a{"a", Rectangle(0, 0, 10, 10)};
   ProbeWidget n1{"n1", Rectangle(0, 0, 10, 10)};
   ProbeWidget n2{"n2", Rectangle(20, 0, 10, 10)};
   ProbeWidget m1{"m1", Rectangle(0, 0, 10, 10)};
   ProbeWidget m2{"m2", Rectangle(20, 0, 10, 10)};
   ProbeWidget n3{"n3", Rectangle(40, 0, 10, 10)};
   ProbeWidget b{"b", Rectangle(280, 280, 10, 10)};
   Detacher d1{root}, d2{outer}, d3{inner};

   NestedDialogs() {
      for (WidgetHandler* h : {&root, &outer, &inner}) {
         EXPECT_TRUE(h->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      }
      root << a << outer << b;
      outer << n1 << n2 << inner << n3;
      inner << m1 << m2;
   }

   // Finds one of the seven probes by name and returns nullptr when no probe has that name.
   ProbeWidget* Named(const std::string& name) {
      for (ProbeWidget* w : {&a, &n1, &n2, &m1, &m2, &n3, &b}) {
         if (w->name == name) {
            return w;
         }
      }
      return nullptr;
   }
};

}  // namespace

// TAB goes on from where a click put the focus, however deep the clicked
// widget sits, even after earlier TAB walks ran off the end of the nested
// dialogs.
TEST_F(WidgetHandlerInputTest, TabAfterAClickInANestedDialogMovesOnFromTheClickedWidget) {
   // Each case names the widget that gets the focus, whether Shift is held, and the widget
   // expected next. The expectations follow the order a n1 n2 m1 m2 n3 b. For example, Shift+TAB
   // from n3 goes back into inner to reach m2.
   struct Case {
      const char* clicked;
      bool shift;
      const char* expect;
   };
   const Case cases[] = {
      {"n1", false, "n2"}, {"n2", false, "m1"}, {"n2", true, "n1"}, {"n1", true, "a"},
      {"n3", true, "m2"},  {"n3", false, "b"},  {"m1", false, "m2"}, {"m2", false, "n3"},
      {"m2", true, "m1"},  {"m1", true, "n2"},  {"a", false, "n1"},  {"b", true, "n3"},
   };
   for (const Case& c : cases) {
      NestedDialogs d;
      std::vector<std::string> walk;
      // Seven TABs run the whole order, leaving the focus on b, before the focus is moved
      // elsewhere.
      for (int i = 0; i < 7; ++i) {
         TabFrame(false);
         d.root.CheckInputs(299, 299);
         walk.push_back(d.root.wfocus ? d.root.wfocus->name : "none");
      }
      ASSERT_EQ(walk, (std::vector<std::string>{"a", "n1", "n2", "m1", "m2", "n3", "b"}));
      // A press on a member reaches the root the way its handler passes it on.
      ProbeWidget* clicked = d.Named(c.clicked);
      ASSERT_TRUE(clicked->parent->GiveWidgetFocus(clicked, true));
      // The root's wfocus points at the deep widget itself, not at the handler that holds it, even
      // for m1 and m2, which sit two levels down.
      ASSERT_EQ(d.root.wfocus, clicked);
      TabFrame(c.shift);
      d.root.CheckInputs(299, 299);
      ASSERT_NE(d.root.wfocus, nullptr);
      EXPECT_EQ(d.root.wfocus->name, c.expect) << "click " << c.clicked << (c.shift ? ", Shift+TAB" : ", TAB");
   }
}

// The handler's only member is hidden, so after one TAB no candidate remains, and the focus and
// the member's HASFOCUS flag are both cleared.
TEST_F(WidgetHandlerInputTest, TabWithoutCandidatesDropsTheFocus) {
   WidgetHandler root("root", nullptr, Rectangle(0, 0, 100, 100), DEFAULT_WIDGET_FLAGS);
   ProbeWidget hidden("hidden", Rectangle(0, 0, 10, 10), ENABLED);
   root << hidden;
   Detacher detach{root};
   root.GiveWidgetFocus(&hidden, true);
   TabFrame(false);
   root.CheckInputs(0, 0);
   EXPECT_EQ(root.wfocus, nullptr);
   EXPECT_FALSE(hidden.flags & HASFOCUS);
}

// Focusing deep marks inner, its direct handler, but not the root. Passing nullptr then clears
// wfocus at every level and drops both focus flags.
TEST_F(WidgetHandlerInputTest, GivingTheFocusToNothingClearsItInNestedHandlers) {
   WidgetHandler root("root", nullptr, Rectangle(0, 0, 100, 100), DEFAULT_WIDGET_FLAGS);
   WidgetHandler outer("outer", nullptr, Rectangle(0, 0, 80, 80), DEFAULT_WIDGET_FLAGS);
   WidgetHandler inner("inner", nullptr, Rectangle(0, 0, 60, 60), DEFAULT_WIDGET_FLAGS);
   ProbeWidget deep("deep");
   root << outer;
   outer << inner;
   inner << deep;
   Detacher d1{root}, d2{outer}, d3{inner};
   ASSERT_TRUE(root.GiveWidgetFocus(&deep, true));
   EXPECT_TRUE(inner.flags & HASFOCUS);
   EXPECT_FALSE(root.flags & HASFOCUS);  // only a direct member's focus marks a handler
   EXPECT_TRUE(root.GiveWidgetFocus(nullptr, true));
   EXPECT_EQ(root.wfocus, nullptr);
   EXPECT_EQ(outer.wfocus, nullptr);
   EXPECT_EQ(inner.wfocus, nullptr);
   EXPECT_FALSE(deep.flags & HASFOCUS);
   EXPECT_FALSE(inner.flags & HASFOCUS);
}

// Moving the focus to a root member clears wfocus in both handlers that lie under the root.
TEST_F(WidgetHandlerInputTest, MovingTheFocusOutOfADeepHandlerClearsEveryLevel) {
   WidgetHandler root("root", nullptr, Rectangle(0, 0, 100, 100), DEFAULT_WIDGET_FLAGS);
   WidgetHandler outer("outer", nullptr, Rectangle(0, 0, 80, 80), DEFAULT_WIDGET_FLAGS);
   WidgetHandler inner("inner", nullptr, Rectangle(0, 0, 60, 60), DEFAULT_WIDGET_FLAGS);
   ProbeWidget deep("deep"), top("top");
   root << outer << top;
   outer << inner;
   inner << deep;
   Detacher d1{root}, d2{outer}, d3{inner};
   root.GiveWidgetFocus(&deep, true);
   root.GiveWidgetFocus(&top, true);
   EXPECT_EQ(root.wfocus, &top);
   EXPECT_EQ(outer.wfocus, nullptr);
   EXPECT_EQ(inner.wfocus, nullptr);
}

// Removing a member that does not hold the focus from the nested handler leaves the root's focus
// and flag on the other member.
TEST_F(WidgetHandlerInputTest, RemovingFromANestedHandlerKeepsTheFocusElsewhere) {
   WidgetHandler root("root", nullptr, Rectangle(0, 0, 100, 100), DEFAULT_WIDGET_FLAGS);
   WidgetHandler nested("nested", nullptr, Rectangle(0, 0, 60, 60), DEFAULT_WIDGET_FLAGS);
   ProbeWidget inside("inside"), focused("focused");
   root << nested << focused;
   nested << inside;
   Detacher d1{root}, d2{nested};
   root.GiveWidgetFocus(&focused, true);
   nested.RemoveWidget(&inside);
   EXPECT_EQ(root.wfocus, &focused);
   EXPECT_TRUE(focused.flags & HASFOCUS);
}

// A member's DIALOG_CLOSE is returned with that member as sender and its other bits kept. It also
// ends the walk in both CheckInputs and Update, so the later member is never called.
TEST_F(WidgetHandlerInputTest, CloseFromAMemberIsReturnedAsItsOwnMessage) {
   WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 100, 100), DEFAULT_WIDGET_FLAGS);
   ProbeWidget closer("closer"), after("after");
   gui << closer << after;
   Detacher detach{gui};
   closer.check_script = {DIALOG_CLOSE | DIALOG_REDRAW_ME};
   closer.update_script = {DIALOG_CLOSE};
   EXPECT_EQ(gui.CheckInputs(0, 0), WidgetMsg(&closer, TOPIC_DIALOG, DIALOG_CLOSE | DIALOG_REDRAW_ME));
   EXPECT_EQ(after.check_count, 0);
   EXPECT_EQ(gui.Update(FRAME), WidgetMsg(&closer, TOPIC_DIALOG, DIALOG_CLOSE));
   EXPECT_EQ(after.update_count, 0);
}

// The draw first clears the handler's state, and clear_background is then reset by hand so the
// test can see REDRAW_ALL set it again. Only DIALOG_REDRAW_ME comes back: INPUT_USED is dropped,
// and b's REMOVE_ME from Update is not queued.
TEST_F(WidgetHandlerInputTest, UpdateFoldsRedrawRequestsAndQueuesNothingElse) {
   WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 100, 100), DEFAULT_WIDGET_FLAGS);
   ProbeWidget a("a"), b("b", Rectangle(0, 0, 5, 5), VISIBLE);
   gui << a << b;
   Detacher detach{gui};
   gui.DisplayOn(nullptr, 0, 0);
   gui.clear_background = false;
   a.update_script = {DIALOG_REDRAW_ALL | DIALOG_INPUT_USED};
   b.update_script = {DIALOG_REMOVE_ME};
   EXPECT_EQ(gui.Update(0.5).msgs, DIALOG_REDRAW_ME);
   EXPECT_TRUE(gui.clear_background);
   // The b probe has VISIBLE without ENABLED, yet it is still updated once and receives the full
   // 0.5 s.
   EXPECT_EQ(b.update_count, 1);  // disabled members update too
   EXPECT_DOUBLE_EQ(b.last_tsec, 0.5);
   EXPECT_TRUE(gui.removal_queue.empty());
}

// The widget is heap-allocated and added with the second argument true, and the handler destroys
// it later, as the counter shows. A REMOVE_ME returned from CheckInputs waits until the next
// DisplayOn, after which one entry remains in wlist.
TEST_F(WidgetHandlerInputTest, RemoveMeIsQueuedForTheNextDraw) {
   WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 100, 100), DEFAULT_WIDGET_FLAGS);
   ProbeWidget* leaving = new ProbeWidget("leaving");
   int gone = 0;
   leaving->destroyed = &gone;
   gui.AddWidget(leaving, true);
   leaving->check_script = {DIALOG_REMOVE_ME};
   gui.CheckInputs(0, 0);
   EXPECT_EQ(gone, 0);
   gui.DisplayOn(nullptr, 0, 0);
   EXPECT_EQ(gone, 1);
   EXPECT_EQ(gui.wlist.size(), 1u);
}

namespace {

// Stubs out the group's update, input and drawing so that only the focus style it receives is
// recorded. Drawing clears the redraw flag so the group never asks to be drawn again.
class ProbeTabGroup : public TabGroup {
public:
   int style = -1;
   explicit ProbeTabGroup(std::string name) : TabGroup(std::move(name)) {}
   WidgetMsg Update(double) override { return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY); }
   WidgetMsg CheckInputs(int, int) override { return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY); }
   void DisplayOn(BITMAP*, int, int) override { ClearRedrawFlag(); }
   void SetFocusStyle(int s) override { style = s; }
};

}  // namespace

// With the second argument true, the style reaches the nested handler and the tab group. With
// false, only the root takes the new style, and the nested handler keeps FOCUS_DOTTED.
TEST_F(WidgetHandlerInputTest, FocusStyleReachesTabGroupsAndNestedHandlers) {
   WidgetHandler root("root", nullptr, Rectangle(0, 0, 100, 100), DEFAULT_WIDGET_FLAGS);
   WidgetHandler nested("nested", nullptr, Rectangle(0, 0, 60, 60), DEFAULT_WIDGET_FLAGS);
   ProbeTabGroup group("group");
   root << nested << group;
   Detacher detach{root};
   root.SetFocusStyle(FOCUS_DOTTED, true);
   EXPECT_EQ(nested.focus_style, FOCUS_DOTTED);
   EXPECT_EQ(group.style, FOCUS_DOTTED);
   root.SetFocusStyle(7, false);
   EXPECT_EQ(root.focus_style, 7);
   EXPECT_EQ(nested.focus_style, FOCUS_DOTTED);
}

TEST_F(WidgetHandlerInputTest, AreaFreeNeedsRoomInsideAndNoOverlap) {
   WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 100, 100), DEFAULT_WIDGET_FLAGS);
   gui.ShowTitleBar(false);
   ProbeWidget a("a", Rectangle(10, 10, 20, 20));
   gui << a;
   Detacher detach{gui};
   // The title bar is shrunk to 1x1 at the origin so that it blocks none of the rectangles tested
   // below.
   gui.titlebar.WidgetBase::SetArea(0, 0, 1, 1);
   struct Case {
      Rectangle r;
      WidgetBase* except;
      bool free;
   };
   // The rectangle at 50 with width 50 ends exactly at 100, the inside edge, while width 51 passes
   // it by one pixel. Probe a covers 10..29, so (29, 29) overlaps it unless a is excepted, and
   // (30, 30) just clears it.
   const std::vector<Case> cases = {
      {Rectangle(50, 50, 50, 50), nullptr, true},
      {Rectangle(50, 50, 51, 50), nullptr, false},  // one pixel outside
      {Rectangle(29, 29, 5, 5), nullptr, false},     // touches a's corner
      {Rectangle(29, 29, 5, 5), &a, true},
      {Rectangle(30, 30, 5, 5), nullptr, true},
   };
   for (const Case& c : cases) {
      EXPECT_EQ(gui.AreaFree(c.r, c.except), c.free) << c.r;
   }
}

TEST_F(WidgetHandlerInputTest, NestedDialogIsFocusedAndDraggedByItsTitleBar) {
   WidgetHandler root("root", nullptr, Rectangle(0, 0, 300, 300), DEFAULT_WIDGET_FLAGS);
   WidgetHandler dialog("dialog", font, "Dialog", false, true, nullptr, Rectangle(50, 50, 200, 100),
                        DEFAULT_WIDGET_FLAGS);
   ASSERT_TRUE(root.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   ASSERT_TRUE(dialog.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
   root << dialog;
   Detacher detach{root};
   // The caption starts at y = 1 in the dialog's buffer, so the press below lands on it.
   ASSERT_EQ(dialog.titlebar.area.y, 1);

   // The mouse at (60, 55) minus the dialog's origin at (50, 50) gives (10, 5).
   MouseFrame(60, 55, 1);  // on the caption, in dialog buffer coordinates (10, 5)
   EXPECT_EQ(root.CheckInputs(60, 55).msgs & DIALOG_INPUT_USED, DIALOG_INPUT_USED);
   EXPECT_EQ(root.wfocus, &dialog);
   EXPECT_TRUE(dialog.titlebar.flags & HASFOCUS);
   // Dragging the mouse by +20 in x and -10 in y moves the dialog from (50, 50) to (70, 40).
   MouseFrame(80, 45, 1);
   root.CheckInputs(80, 45);
   EXPECT_EQ(dialog.area.x, 70);
   EXPECT_EQ(dialog.area.y, 40);
   MouseFrame(80, 45, 0);
   root.CheckInputs(80, 45);
   EXPECT_FALSE(dialog.titlebar.dragging);
}

TEST_F(WidgetHandlerInputTest, ColourSetsReachMembersAndTheMinimizedBar) {
   WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 100, 100), DEFAULT_WIDGET_FLAGS);
   ProbeWidget shared("shared"), own("own");
   gui << shared << own;
   Detacher detach{gui};
   // The own probe switches to its own colour set, yet UseColorset still points every member at
   // the shared set, including own, the minimized bar and its close button.
   own.UseWidgetColorset();
   WidgetColorset other = DefaultColorset();
   gui.UseColorset(&other);
   EXPECT_EQ(shared.wcols, &other);
   EXPECT_EQ(own.wcols, &other);
   EXPECT_EQ(gui.mintitlebar.wcols, &other);
   EXPECT_EQ(gui.mintitlebar.close_btn.wcols, &other);
   EXPECT_TRUE(gui.clear_background);
   own.UseWidgetColorset();
   // SetColors copies the colours into the handler's own wc. Members that follow the handler end
   // up sharing gui.wc, while own, which chose its own set again beforehand, keeps own.wc.
   gui.SetColors(DefaultColorset());
   EXPECT_EQ(gui.wcols, &gui.wc);
   EXPECT_EQ(shared.wcols, &gui.wc);
   EXPECT_EQ(own.wcols, &own.wc);
   EXPECT_EQ(gui.titlebar.title.wcols, &gui.wc);
}

namespace {

// Removes (and so deletes) a sibling from inside its own input handling.
class Remover : public ProbeWidget {
public:
   // The handler to remove the victim from, set before the first walk.
   WidgetHandler* gui = nullptr;
   // The sibling to remove. It is cleared after one removal so the removal happens only once.
   WidgetBase* victim = nullptr;
   explicit Remover(std::string name) : ProbeWidget(std::move(name), Rectangle(0, 0, 10, 10)) {}
   WidgetMsg Update(double tsec) override {
      if (victim) {
         gui->RemoveWidget(victim);
         victim = nullptr;
      }
      return ProbeWidget::Update(tsec);
   }
   WidgetMsg CheckInputs(int msx, int msy) override {
      if (victim) {
         gui->RemoveWidget(victim);
         victim = nullptr;
      }
      return ProbeWidget::CheckInputs(msx, msy);
   }
};

}  // namespace

// The remover is added before the victim, so the victim is removed and destroyed partway through
// the walk. The walk must still finish, with the victim destroyed exactly once and two entries
// left in wlist, for both CheckInputs and Update.
TEST_F(WidgetHandlerInputTest, MembersRemovedDuringTheWalkAreNotCalled) {
   for (bool in_update : {false, true}) {
      SCOPED_TRACE(in_update ? "Update" : "CheckInputs");
      WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 100, 100), DEFAULT_WIDGET_FLAGS);
      Remover* remover = new Remover("remover");
      ProbeWidget* victim = new ProbeWidget("victim");
      int gone = 0;
      victim->destroyed = &gone;
      gui.AddWidget(remover, true);
      gui.AddWidget(victim, true);
      remover->gui = &gui;
      remover->victim = victim;
      if (in_update) {
         gui.Update(FRAME);
      } else {
         gui.CheckInputs(5, 5);
      }
      EXPECT_EQ(gone, 1);
      EXPECT_EQ(gui.wlist.size(), 2u);
   }
}
