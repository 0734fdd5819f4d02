/*
 * Tests of WidgetBase behaviour: geometry rules, flag setters, redraw requests, messages, focus
 * and the debug dump. Most tests use ProbeWidget, whose redraw_requests and received fields record
 * what reaches a parent or target. WidgetHandler appears wherever a test needs a handler on the
 * parent chain, for dirty rectangles or handler lookup. PlainWidget overrides only the required
 * operations, so the last test sees WidgetBase's defaults.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/HeadlessAllegro.h"
#include "support/ProbeWidget.h"
#include "support/RectangleChecks.h"
#include "widgets/WidgetBase.h"
#include "widgets/WidgetHandler.h"

namespace {

// SetUp runs StartHeadlessAllegro before every test, so handlers, bitmaps and the global font can
// be used without a display.
class WidgetBaseTest : public ::testing::Test {
protected:
   void SetUp() override { StartHeadlessAllegro(); }
};

}  // namespace

TEST_F(WidgetBaseTest, NameOnlyConstructorGivesUnitAreaUsualFlagsAndOwnColours) {
   ProbeWidget w("w");
   ExpectRectangle(w.area, 0, 0, 1, 1);
   EXPECT_EQ(w.flags, 0x33u);
   EXPECT_EQ(w.display_priority, 128);
   EXPECT_EQ(w.wcols, &w.wc);
   EXPECT_EQ(w.parent, nullptr);
   EXPECT_EQ(w.message_target, nullptr);
   EXPECT_EQ(w.dest, nullptr);
   EXPECT_EQ(w.minw, 0);
   EXPECT_EQ(w.minh, 0);
}

// One row per flag set: the rectangle passed to SetArea and the area expected afterwards, starting
// from (1, 2, 20, 10).
struct GeometryCase {
   const char* what;
   unsigned int flags;
   Rectangle requested;
   Rectangle expected;
};

// With MOVEABLE only, a request of (5, 6, 7, 8) takes the corner and keeps the size, giving (5, 6,
// 20, 10). With RESIZEABLE only, it takes the size and keeps the corner, giving (1, 2, 7, 8).
TEST_F(WidgetBaseTest, SetAreaObeysMoveableAndResizeable) {
   const std::vector<GeometryCase> cases = {
      {"both", MOVEABLE | RESIZEABLE, Rectangle(5, 6, 7, 8), Rectangle(5, 6, 7, 8)},
      {"moveable only keeps the size", MOVEABLE, Rectangle(5, 6, 7, 8), Rectangle(5, 6, 20, 10)},
      {"resizeable only keeps the corner", RESIZEABLE, Rectangle(5, 6, 7, 8), Rectangle(1, 2, 7, 8)},
      {"neither changes nothing", 0, Rectangle(5, 6, 7, 8), Rectangle(1, 2, 20, 10)},
   };
   for (const GeometryCase& c : cases) {
      SCOPED_TRACE(c.what);
      ProbeWidget w("w", Rectangle(1, 2, 20, 10), c.flags);
      w.SetArea(c.requested);
      ExpectRectangle(w.area, c.expected.x, c.expected.y, c.expected.w, c.expected.h);
   }
}

// Without MOVEABLE the corner stays put, and the call must not change any flag either.
TEST_F(WidgetBaseTest, SetDrawPosWithoutMoveableChangesNothing) {
   ProbeWidget w("w", Rectangle(1, 2, 20, 10), RESIZEABLE | ENABLED);
   w.SetDrawPos(50, 60);
   EXPECT_EQ(w.area.x, 1);
   EXPECT_EQ(w.area.y, 2);
   EXPECT_EQ(w.flags, RESIZEABLE | ENABLED);
}

// A 0 x 0 request is raised to the 10 x 5 minimum. A negative minimum width becomes 1. A minimum
// height of 30, above the current 20, grows the area at once.
TEST_F(WidgetBaseTest, SizesAreRaisedToTheMinimum) {
   ProbeWidget w("w", Rectangle(0, 0, 20, 20));
   w.SetMinDimensions(10, 5);
   w.SetDrawDimensions(0, 0);
   EXPECT_EQ(w.area.w, 10);
   EXPECT_EQ(w.area.h, 5);
   w.SetMinWidth(-3);
   EXPECT_EQ(w.minw, 1);
   w.SetMinHeight(30);
   EXPECT_EQ(w.area.h, 30);
}

// Priorities outside 0..255 are clamped to the nearer end; values inside are kept as given.
TEST_F(WidgetBaseTest, DisplayPriorityIsClamped) {
   ProbeWidget w("w");
   w.SetDisplayPriority(-4);
   EXPECT_EQ(w.display_priority, 0);
   w.SetDisplayPriority(300);
   EXPECT_EQ(w.display_priority, 255);
   w.SetDisplayPriority(7);
   EXPECT_EQ(w.display_priority, 7);
}

// The hit test includes both edges: width 5 from x = 10 covers 10..14, so 15 is outside, and
// height 4 from y = 20 covers 20..23.
TEST_F(WidgetBaseTest, MouseOverIncludesEveryEdge) {
   ProbeWidget w("w", Rectangle(10, 20, 5, 4));
   const std::vector<std::pair<int, int>> inside = {{10, 20}, {14, 20}, {10, 23}, {14, 23}, {12, 22}};
   const std::vector<std::pair<int, int>> outside = {{9, 20}, {15, 20}, {10, 19}, {10, 24}};
   for (auto p : inside) {
      EXPECT_TRUE(w.IsMouseOver(p.first, p.second)) << p.first << "," << p.second;
   }
   for (auto p : outside) {
      EXPECT_FALSE(w.IsMouseOver(p.first, p.second)) << p.first << "," << p.second;
   }
}

// The second SetRedrawFlag finds the flag already set and does not climb again, so top counts one
// request. Clearing the flag sends nothing upward.
TEST_F(WidgetBaseTest, RedrawRequestClimbsOnceAndClearingTellsNobody) {
   ProbeWidget top("top");
   ProbeWidget child("child");
   child.parent = &top;
   child.SetRedrawFlag();
   child.SetRedrawFlag();
   EXPECT_EQ(top.redraw_requests, 1);
   EXPECT_TRUE(top.flags & NEEDS_REDRAW);
   child.ClearRedrawFlag();
   EXPECT_EQ(top.redraw_requests, 1);
   EXPECT_FALSE(child.flags & NEEDS_REDRAW);
}

// DisplayOn and dirty.clear() run first, so only the request below is counted. The child's
// background request marks the composite too, and the handler records the composite's area (x 10,
// w 50) as the dirty rectangle rather than the child's.
TEST_F(WidgetBaseTest, BackgroundRedrawClimbsCompositesToTheFirstHandler) {
   WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 100, 100), DEFAULT_WIDGET_FLAGS);
   ProbeWidget composite("composite", Rectangle(10, 10, 50, 50));
   ProbeWidget child("child", Rectangle(20, 20, 5, 5));
   gui << composite;
   child.parent = &composite;
   composite.ClearRedrawFlag();
   gui.DisplayOn(nullptr, 0, 0);
   gui.dirty.clear();

   child.SetBgRedrawFlag();
   EXPECT_TRUE(child.flags & NEEDS_BG_REDRAW);
   EXPECT_TRUE(composite.flags & NEEDS_BG_REDRAW);
   EXPECT_TRUE(composite.flags & NEEDS_REDRAW);
   ASSERT_EQ(gui.dirty.size(), 1u);
   EXPECT_EQ(gui.dirty.front().x, 10);
   EXPECT_EQ(gui.dirty.front().w, 50);
   EXPECT_TRUE(gui.flags & NEEDS_REDRAW);
}

// With no handler on the chain, hiding only drops the VISIBLE bit, taking 0x33 to 0x31, and asks
// top for no redraw.
TEST_F(WidgetBaseTest, HidingWithoutAnyHandlerOnlyClearsVisible) {
   ProbeWidget top("top");
   ProbeWidget w("w");
   w.parent = &top;
   w.SetVisibilityState(false);
   EXPECT_EQ(w.flags, 0x31u);
   EXPECT_EQ(top.redraw_requests, 0);
}

// The redraw flag set while hidden is still pending when the widget is shown. Showing must climb
// to the parent anyway, or nothing would ever draw the widget again.
TEST_F(WidgetBaseTest, ShowingAgainReachesTheParentEvenWithARedrawPending) {
   ProbeWidget top("top");
   ProbeWidget w("w");
   w.parent = &top;
   w.SetVisibilityState(false);
   w.SetRedrawFlag();  // pending while hidden: nobody draws it
   top.ClearRedrawFlag();
   const int before = top.redraw_requests;
   w.SetVisibilityState(true);
   EXPECT_GT(top.redraw_requests, before);
   EXPECT_TRUE(top.flags & NEEDS_REDRAW);
}

// ENABLED is already set in 0x33, so only HOVER changes (giving 0x37) and no redraw is asked for.
// Setting NEEDS_BG_REDRAW goes through its own setter, which also sets NEEDS_REDRAW and climbs to
// top.
TEST_F(WidgetBaseTest, SetFlagStatesCallsOnlyTheSettersOfChangedBits) {
   ProbeWidget w("w");
   w.SetFlagStates(ENABLED | HOVER, true);
   EXPECT_EQ(w.flags, 0x37u);
   EXPECT_EQ(w.redraw_requests, 0);  // ENABLED did not change, so no redraw

   ProbeWidget top("top");
   ProbeWidget v("v");
   v.parent = &top;
   v.SetFlagStates(NEEDS_BG_REDRAW, true);
   EXPECT_TRUE(v.flags & NEEDS_REDRAW);
   EXPECT_TRUE(top.flags & NEEDS_BG_REDRAW);
}

// The first toggle clears only ENABLED and leaves the widget visible. HideWidget clears both bits
// and ShowWidget sets both.
TEST_F(WidgetBaseTest, ToggleVisibilityFlipsEnabledThenVisible) {
   ProbeWidget w("w", Rectangle(0, 0, 1, 1), ENABLED | MOVEABLE | RESIZEABLE);
   w.ToggleWidgetVisibility();
   EXPECT_FALSE(w.flags & ENABLED);
   EXPECT_TRUE(w.flags & VISIBLE);
   w.HideWidget();
   EXPECT_FALSE(w.flags & (ENABLED | VISIBLE));
   w.ShowWidget();
   EXPECT_TRUE(w.HasFlags(ENABLED | VISIBLE));
}

// Called through WidgetBase:: to run the base version. With no parent and no target the message is
// dropped. With a parent it goes to top. Once a target is set it goes there instead, so top still
// holds one message.
TEST_F(WidgetBaseTest, UserMessagesPreferTheTargetAndAreDroppedAtTheTop) {
   ProbeWidget target("target");
   ProbeWidget top("top");
   ProbeWidget w("w");
   const WidgetMsg msg(&w, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED);
   w.WidgetBase::QueueUserMessage(msg);  // no parent, no target: dropped quietly
   w.parent = &top;
   w.WidgetBase::QueueUserMessage(msg);
   w.message_target = &target;
   w.WidgetBase::QueueUserMessage(msg);
   ASSERT_EQ(top.received.size(), 1u);
   ASSERT_EQ(target.received.size(), 1u);
   EXPECT_EQ(target.received[0], msg);
}

// Gaining focus asks only for a plain redraw. Losing it also asks for a background redraw.
TEST_F(WidgetBaseTest, FocusChangesAskForRedraws) {
   ProbeWidget top("top");
   ProbeWidget w("w");
   w.parent = &top;
   w.SetFocusState(true);
   EXPECT_TRUE(w.flags & HASFOCUS);
   EXPECT_TRUE(w.flags & NEEDS_REDRAW);
   EXPECT_FALSE(w.flags & NEEDS_BG_REDRAW);
   w.ClearRedrawFlag();
   w.SetFocusState(false);
   EXPECT_TRUE(w.flags & NEEDS_BG_REDRAW);
}

// Both lookups climb past the composite, which is not a handler. The composite is removed at the
// end because it is destroyed before root.
TEST_F(WidgetBaseTest, HandlersOnTheParentChainAreFound) {
   WidgetHandler root("root", nullptr, Rectangle(0, 0, 100, 100), DEFAULT_WIDGET_FLAGS);
   ProbeWidget composite("composite");
   ProbeWidget child("child");
   root << composite;
   child.parent = &composite;
   EXPECT_EQ(child.RootWidgetHandler(), &root);
   EXPECT_EQ(child.NearestWidgetHandler(), &root);
   ProbeWidget lonely("lonely");
   EXPECT_EQ(lonely.RootWidgetHandler(), nullptr);
   EXPECT_EQ(lonely.NearestWidgetHandler(), nullptr);
   root.RemoveWidget(&composite);
}

TEST_F(WidgetBaseTest, DumpListsAreaMinimumAndFlags) {
   ProbeWidget w("probe", Rectangle(3, 4, 20, 10), ENABLED | VISIBLE);
   std::ostringstream expected;
   // The dump prints pointers as void*, the size before the corner, and all ten flags in two rows
   // of Y or N.
   expected << "WidgetBase (probe) (" << static_cast<const void*>(&w) << ") {\n"
            << "   parent widget : " << static_cast<const void*>(nullptr) << " , dest bitmap : "
            << static_cast<const void*>(nullptr) << "\n"
            << "   &wc = " << static_cast<const void*>(&w.wc) << " , wcols = " << static_cast<const void*>(&w.wc)
            << "\n"
            << "   area = Size( 20 X 10 ) , At( 3 , 4 )\n"
            << "   Minimum dimensions = 0 X 0\n"
            << "   Flags {\n"
            << "      ENABLED (Y) , VISIBLE (Y) , HOVER (N) , HASFOCUS (N) , MOVEABLE (N)\n"
            << "      RESIZEABLE (N) , NEEDS_REDRAW (N) , NEEDS_BG_REDRAW (N) , ALLOW_CLOSE (N) , "
               "ALLOW_OVERLAP (N)\n"
            << "   }\n"
            << "}\n";
   std::ostringstream out;
   // The cast streams the widget through the WidgetBase overload of operator<<.
   out << static_cast<WidgetBase&>(w);
   EXPECT_EQ(out.str(), expected.str());
}

namespace {

// Defines only the three operations every widget must; keeps every default.
class PlainWidget : public WidgetBase {
public:
   // Uses the name-only constructor, so the default area, flags and colours apply.
   PlainWidget() : WidgetBase("plain") {}
   WidgetMsg Update(double) override { return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY); }
   WidgetMsg CheckInputs(int, int) override { return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY); }
   void DisplayOn(BITMAP*, int, int) override { ClearRedrawFlag(); }
};

}  // namespace

// Default behaviour: focus is accepted, the absolute minimum is 1 x 1, and the widget is not a
// handler. SetFont does nothing, not even with nullptr.
TEST_F(WidgetBaseTest, DefaultsAcceptFocusIgnoreFontsAndAllowOneByOne) {
   PlainWidget w;
   ProbeWidget parent("parent");
   w.parent = &parent;
   EXPECT_TRUE(w.AcceptsFocus());
   EXPECT_EQ(w.AbsMinWidth(), 1);
   EXPECT_EQ(w.AbsMinHeight(), 1);
   EXPECT_FALSE(w.IsWidgetHandler());
   EXPECT_EQ(w.GetWidgetHandler(), nullptr);
   const unsigned int flags = w.flags;
   w.SetFont(font);
   w.SetFont(nullptr);
   EXPECT_EQ(w.flags, flags);
   EXPECT_EQ(parent.redraw_requests, 0);
   // The least size holds even when a smaller minimum is asked for.
   w.SetMinDimensions(0, -4);
   EXPECT_EQ(w.minw, 1);
   EXPECT_EQ(w.minh, 1);
   w.SetArea(0, 0, 0, 0);
   EXPECT_EQ(w.area.w, 1);
   EXPECT_EQ(w.area.h, 1);
   WidgetHandler handler("handler", nullptr, Rectangle(0, 0, 50, 50), DEFAULT_WIDGET_FLAGS);
   // Viewed through a WidgetBase pointer, a WidgetHandler reports itself as a handler and returns
   // its own address.
   WidgetBase* as_widget = &handler;
   EXPECT_TRUE(as_widget->IsWidgetHandler());
   EXPECT_EQ(as_widget->GetWidgetHandler(), &handler);
}
