/*
 * Checks WidgetHandler as a container, using headless input and plain field inspection. The areas
 * covered are its construction defaults, the orders of its member lists, ownership on removal, the
 * deferred removal queue, message routing to the root's queue, title bar minimize and restore
 * geometry, focus cleanup when members leave, and its stream dump. Members added with AddWidget(w,
 * true) are owned and deleted by the handler. Members added with operator<< are only borrowed, so
 * most tests detach stack-held ones with RemoveWidget or ClearLayout before they go out of scope.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/input/Input.h"
#include "support/ProbeWidget.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "widgets/Button.h"
#include "widgets/WidgetHandler.h"

namespace {

// Time step passed to Update, one sixtieth of a second per simulated frame.
const double FRAME = 1.0 / 60.0;

class WidgetHandlerTest : public HeadlessInputTest {
protected:
   // A 320 by 240 root area; the first test expects the root's buffer_w and buffer_h to match it.
   static Rectangle Screen() { return Rectangle(0, 0, 320, 240); }
};

// A root handler holding a nested one that holds the probe a, which has the
// focus. Built inside a test, after Allegro has started.
struct FocusInNested {
   WidgetHandler root{"root", nullptr, Rectangle(0, 0, 320, 240), DEFAULT_WIDGET_FLAGS};
   // nested and a are heap-allocated and added with ownership, so destroying root deletes both.
   WidgetHandler* nested = new WidgetHandler("nested", nullptr, Rectangle(0, 0, 100, 100), DEFAULT_WIDGET_FLAGS);
   ProbeWidget* a = new ProbeWidget("a");

   FocusInNested() {
      root.AddWidget(nested, true);
      nested->AddWidget(a, true);
      // Focus is given through the root to a widget two levels down; the tests below expect both
      // root and nested to record it in wfocus.
      root.GiveWidgetFocus(a, true);
   }
};

// Pops the root's queue until HasMessages is false, keeping arrival order, so a whole route can be
// compared with one expected vector.
std::vector<WidgetMsg> Drain(WidgetHandler& root) {
   std::vector<WidgetMsg> out;
   while (root.HasMessages()) {
      out.push_back(root.TakeNextMessage());
   }
   return out;
}

}  // namespace

TEST_F(WidgetHandlerTest, StartsWithItsHiddenTitleBarAndNoFocus) {
   WidgetHandler gui("gui", nullptr, Screen(), DEFAULT_WIDGET_FLAGS);
   EXPECT_EQ(WidgetNames(gui.wlist), std::vector<std::string>{"gui-titlebar"});
   EXPECT_FALSE(gui.titlebar.flags & VISIBLE);
   EXPECT_EQ(gui.wfocus, nullptr);
   EXPECT_EQ(gui.titlebar.parent, &gui);
   EXPECT_EQ(gui.mintitlebar.parent, &gui);
   EXPECT_EQ(gui.mintitlebar.name, "gui-mintitlebar");
   EXPECT_EQ(gui.cam.name, "gui-cam");
   EXPECT_EQ(gui.cam.parent, &gui);
   EXPECT_FALSE(gui.cam.takes_focus);
   EXPECT_EQ(gui.buffer_w, 320);
   EXPECT_EQ(gui.buffer_h, 240);
   EXPECT_EQ(gui.display_priority, 192);
   EXPECT_FALSE(gui.Ready());

   // The font-and-title constructor makes the title bar visible, unlike the plain form above,
   // where it exists but is hidden.
   WidgetHandler dialog("dialog", font, "Title", false, true, nullptr, Rectangle(10, 10, 100, 80),
                        DEFAULT_WIDGET_FLAGS);
   EXPECT_TRUE(dialog.titlebar.flags & VISIBLE);
   EXPECT_EQ(dialog.titlebar.title.text, "Title");
   EXPECT_TRUE(dialog.titlebar.drag_allowed);

   WidgetHandler bare("bare");
   EXPECT_EQ(bare.area.w, 0);
   EXPECT_EQ(bare.area.brx, -1);
   EXPECT_EQ(bare.buffer_w, 0);
}

TEST_F(WidgetHandlerTest, MembersKeepAddInputAndDrawOrders) {
   WidgetHandler gui("gui", nullptr, Screen(), DEFAULT_WIDGET_FLAGS);
   ProbeWidget a("a"), b("b"), c("c");
   // operator<< borrows each probe; wlist and inputlist keep add order after the title bar, while
   // drawlist holds the reverse.
   gui << a << b << c;
   EXPECT_EQ(WidgetNames(gui.wlist), (std::vector<std::string>{"gui-titlebar", "a", "b", "c"}));
   EXPECT_EQ(WidgetNames(gui.inputlist), (std::vector<std::string>{"gui-titlebar", "a", "b", "c"}));
   EXPECT_EQ(WidgetNames(gui.drawlist), (std::vector<std::string>{"c", "b", "a", "gui-titlebar"}));
   EXPECT_EQ(gui.wfocus, nullptr);
   EXPECT_EQ(a.parent, &gui);
   EXPECT_EQ(a.wcols, gui.wcols);
   EXPECT_TRUE(a.flags & NEEDS_BG_REDRAW);
   // a, b and c are declared after gui and so die first; they are detached here so gui never holds
   // them dead.
   gui.ClearLayout();
}

TEST_F(WidgetHandlerTest, WidgetsAlreadyInsideAreNotAddedAgain) {
   WidgetHandler gui("gui", nullptr, Screen(), DEFAULT_WIDGET_FLAGS);
   WidgetHandler* nested = new WidgetHandler("nested", nullptr, Rectangle(10, 10, 50, 50), DEFAULT_WIDGET_FLAGS);
   ProbeWidget a("a");
   gui.AddWidget(nested, true);
   *nested << a;
   // a already sits inside nested, so adding it to gui is refused. Adding gui to itself and adding
   // null are ignored too, leaving the title bar and nested as the two entries.
   gui << a;
   gui.AddWidget(&gui, false);
   gui.AddWidget(nullptr, true);
   EXPECT_EQ(gui.wlist.size(), 2u);
   EXPECT_EQ(a.parent, nested);
   EXPECT_TRUE(gui.HasWidget(&a));
   EXPECT_FALSE(gui.OwnsWidget(&a));
   // Index 1 is nested's slot in wlist, the member whose subtree contains a.
   EXPECT_EQ(gui.IndexOfWidgetContaining(&a), 1);
   // a lives on the stack while nested is owned by gui, so a is taken out before gui deletes
   // nested.
   nested->RemoveWidget(&a);
}

struct OwnershipCase {
   const char* how;
   // Takes the owned and the borrowed probe out of gui in one way, under test.
   void (*remove)(WidgetHandler* gui, WidgetBase* owned, WidgetBase* kept);
};

TEST_F(WidgetHandlerTest, OwnedMembersAreDeletedAndOthersSurvive) {
   const std::vector<OwnershipCase> cases = {
      {"RemoveWidget",
       [](WidgetHandler* gui, WidgetBase* owned, WidgetBase* kept) {
          gui->RemoveWidget(owned);
          gui->RemoveWidget(kept);
       }},
      {"ClearLayout", [](WidgetHandler* gui, WidgetBase*, WidgetBase*) { gui->ClearLayout(); }},
      {"destructor", [](WidgetHandler* gui, WidgetBase*, WidgetBase*) { delete gui; }},
   };
   for (const OwnershipCase& c : cases) {
      SCOPED_TRACE(c.how);
      int owned_gone = 0;
      int kept_gone = 0;
      // Each case builds a fresh handler, because the destructor case consumes it.
      WidgetHandler* gui = new WidgetHandler("gui", nullptr, Screen(), DEFAULT_WIDGET_FLAGS);
      ProbeWidget* owned = new ProbeWidget("owned");
      // destroyed points at a counter that must end at 1 for the owned probe and stay 0 for the
      // borrowed one.
      owned->destroyed = &owned_gone;
      ProbeWidget kept("kept");
      kept.destroyed = &kept_gone;
      gui->AddWidget(owned, true);
      *gui << kept;
      c.remove(gui, owned, &kept);
      EXPECT_EQ(owned_gone, 1);
      EXPECT_EQ(kept_gone, 0);
      // After the destructor case gui is already gone, so nothing more is checked or deleted.
      // Otherwise the borrowed probe must be fully reset: no parent, wcols back to its own wc, and
      // no dest.
      if (std::string(c.how) != "destructor") {
         EXPECT_EQ(kept.parent, nullptr);
         EXPECT_EQ(kept.wcols, &kept.wc);
         EXPECT_EQ(kept.dest, nullptr);
         delete gui;
      }
   }
}

TEST_F(WidgetHandlerTest, QueuedRemovalWaitsForTheNextDraw) {
   WidgetHandler gui("gui", nullptr, Screen(), DEFAULT_WIDGET_FLAGS);
   ProbeWidget a("a");
   gui << a;
   gui.QueueRemoval(&a);
   // A repeat request and a non-member are ignored, so the queue holds a single entry.
   gui.QueueRemoval(&a);
   ProbeWidget stranger("stranger");
   gui.QueueRemoval(&stranger);
   EXPECT_EQ(gui.removal_queue.size(), 1u);
   EXPECT_TRUE(gui.OwnsWidget(&a));
   // Drawing, even onto a null bitmap, is what processes the removal queue; a is only detached,
   // not deleted, since it was borrowed.
   gui.DisplayOn(nullptr, 0, 0);
   EXPECT_FALSE(gui.OwnsWidget(&a));
   EXPECT_TRUE(gui.removal_queue.empty());
}

TEST_F(WidgetHandlerTest, ClearLayoutLeavesOnlyTheTitleBar) {
   WidgetHandler gui("gui", nullptr, Screen(), DEFAULT_WIDGET_FLAGS);
   ProbeWidget a("a"), b("b");
   gui << a << b;
   gui.QueueUserMessage(WidgetMsg(&a, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED));
   // Clearing also drops the pending message, and the title bar remains the sole member.
   gui.ClearLayout();
   EXPECT_EQ(WidgetNames(gui.wlist), std::vector<std::string>{"gui-titlebar"});
   EXPECT_FALSE(gui.HasMessages());
   EXPECT_EQ(gui.titlebar.parent, &gui);
}

TEST_F(WidgetHandlerTest, EmptyQueueYieldsTheEmptyMessage) {
   WidgetHandler gui("gui", nullptr, Screen(), DEFAULT_WIDGET_FLAGS);
   // An empty queue answers with a null-source TOPIC_DIALOG / DIALOG_OKAY message instead of
   // failing.
   EXPECT_EQ(gui.TakeNextMessage(), WidgetMsg(nullptr, TOPIC_DIALOG, DIALOG_OKAY));
   EXPECT_FALSE(gui.HasMessages());
}

// Where each message ends up: the root's queue, or nowhere.
TEST_F(WidgetHandlerTest, MessagesRouteUpToTheRootQueue) {
   WidgetHandler root("root", nullptr, Screen(), DEFAULT_WIDGET_FLAGS);
   WidgetHandler nested("nested", font, "N", false, false, nullptr, Rectangle(10, 10, 100, 100),
                        DEFAULT_WIDGET_FLAGS);
   ProbeWidget button("button");
   root << nested;
   nested << button;
   struct Route {
      const char* what;
      WidgetHandler* at;
      // The message handed to the at handler, and what the root's queue must hold afterwards.
      WidgetMsg sent;
      std::vector<WidgetMsg> queued;
   };
   const WidgetMsg click(&button, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED);
   const WidgetMsg close(&root.titlebar, TOPIC_TITLE_BAR, TITLE_SIGNAL_CLOSE);
   const std::vector<Route> routes = {
      {"click in the root", &root, click, {click}},
      {"click in a nested handler", &nested, click, {click}},
      {"root title bar close", &root, close, {close}},
      {"root minimized bar close, sent as the title bar's", &root,
       WidgetMsg(&root.mintitlebar, TOPIC_TITLE_BAR, TITLE_SIGNAL_CLOSE), {close}},
      {"echo of a restore", &root, WidgetMsg(&root.titlebar, TOPIC_TITLE_BAR, TITLE_MAXIMIZED), {}},
      {"echo of a minimize", &root, WidgetMsg(&root.mintitlebar, TOPIC_TITLE_BAR, TITLE_MINIMIZED), {}},
      {"camera moves stay inside", &root, WidgetMsg(&root.cam, TOPIC_CAMERA, CAMERA_VIEW_MOVED), {}},
      {"nested minimize passes up", &nested, WidgetMsg(&nested.titlebar, TOPIC_TITLE_BAR, TITLE_MINIMIZED),
       {WidgetMsg(&nested.titlebar, TOPIC_TITLE_BAR, TITLE_MINIMIZED)}},
   };
   for (const Route& r : routes) {
      SCOPED_TRACE(r.what);
      r.at->QueueUserMessage(r.sent);
      EXPECT_EQ(Drain(root), r.queued);
      // The nested handler never keeps a message; everything goes up or is dropped.
      EXPECT_FALSE(nested.HasMessages());
   }
   // Both are stack members, detached innermost first.
   nested.RemoveWidget(&button);
   root.RemoveWidget(&nested);
}

TEST_F(WidgetHandlerTest, TitleBarMinimizeAndRestoreSwapTheBars) {
   WidgetHandler gui("gui", font, "T", false, false, nullptr, Rectangle(20, 30, 200, 100), DEFAULT_WIDGET_FLAGS);
   gui.titlebar.Minimize();
   EXPECT_TRUE(gui.IsMinimized());
   EXPECT_TRUE(gui.mintitlebar.IsMinimized());
   const Rectangle small = gui.GetMinimizedTitleBarArea();
   // The minimized bar sits one pixel inside the handler's area at (20, 30).
   EXPECT_EQ(small.x, 21);
   EXPECT_EQ(small.y, 31);
   // While minimized, the handler's area shrinks to the small bar's width and returns to 200 on
   // restore.
   EXPECT_EQ(gui.Area().w, small.w);
   gui.mintitlebar.Restore();
   EXPECT_FALSE(gui.IsMinimized());
   EXPECT_FALSE(gui.titlebar.IsMinimized());
   EXPECT_EQ(gui.Area().w, 200);
   gui.Minimize();
   EXPECT_TRUE(gui.IsMinimized());
   gui.ToggleMinimizedState();
   EXPECT_FALSE(gui.IsMinimized());
   // All four state changes are handled by the root itself.
   EXPECT_FALSE(gui.HasMessages());  // the root acts on them and queues none
}

TEST_F(WidgetHandlerTest, TitleBarAreaFollowsFontBackgroundAndBorder) {
   WidgetHandler gui("gui", nullptr, Rectangle(0, 0, 200, 100), DEFAULT_WIDGET_FLAGS);
   Rectangle r = gui.TitleBarArea();
   EXPECT_EQ(r.h, 16);
   // With no font the bar is 16 high and 200 minus a 1-pixel margin on each side gives 198.
   EXPECT_EQ(r.w, 198);
   EXPECT_EQ(r.x, gui.cam.view.x + 1);
   gui.bg_type = BG_DEFAULT;
   gui.border_size = 10;
   r = gui.TitleBarArea();
   // BG_DEFAULT with border 10 gives a margin of 12 per side: 200 minus 24 is 176, and the bar
   // starts 12 in and 2 down.
   EXPECT_EQ(r.w, 176);
   EXPECT_EQ(r.x, gui.cam.view.x + 12);
   EXPECT_EQ(r.y, gui.cam.view.y + 2);
}

// One routine detaches a member from everything: hover, focus in every
// enclosing handler, the removal queue and the member's own pointers.
TEST_F(WidgetHandlerTest, RemovingAFocusedHoveredMemberLeavesNoPointerToIt) {
   WidgetHandler root("root", nullptr, Screen(), DEFAULT_WIDGET_FLAGS);
   WidgetHandler* outer = new WidgetHandler("outer", nullptr, Rectangle(0, 0, 200, 200), DEFAULT_WIDGET_FLAGS);
   WidgetHandler* inner = new WidgetHandler("inner", nullptr, Rectangle(0, 0, 100, 100), DEFAULT_WIDGET_FLAGS);
   // outer and inner both sit at (0, 0), so the mouse at (8, 8) lands inside the victim's 5..14
   // box at every level.
   ProbeWidget* victim = new ProbeWidget("victim", Rectangle(5, 5, 10, 10));
   int gone = 0;
   victim->destroyed = &gone;
   root.AddWidget(outer, true);
   outer->AddWidget(inner, true);
   inner->AddWidget(victim, true);
   ASSERT_TRUE(root.GiveWidgetFocus(victim, true));
   EXPECT_EQ(root.wfocus, victim);
   EXPECT_EQ(outer->wfocus, victim);
   EXPECT_EQ(inner->wfocus, victim);
   synthetic::MouseFrame(8, 8, 0);
   root.CheckInputs(8, 8);
   EXPECT_EQ(inner->whover, victim);
   // The victim is also queued for removal, so RemoveWidget must purge that entry as well.
   inner->QueueRemoval(victim);

   inner->RemoveWidget(victim);
   EXPECT_EQ(gone, 1);
   EXPECT_EQ(root.wfocus, nullptr);
   EXPECT_EQ(outer->wfocus, nullptr);
   EXPECT_EQ(inner->wfocus, nullptr);
   EXPECT_EQ(inner->whover, nullptr);
   EXPECT_TRUE(inner->removal_queue.empty());
   EXPECT_FALSE(inner->flags & HASFOCUS);

   // The whole tree goes on working without touching the deleted member.
   synthetic::KeyFrame(KEY_TAB, true);
   // A TAB press, an update and a draw afterwards would touch the victim through any stale pointer
   // left behind.
   root.CheckInputs(8, 8);
   root.Update(FRAME);
   root.DisplayOn(nullptr, 0, 0);
}

TEST_F(WidgetHandlerTest, ClearingANestedLayoutDropsTheFocusEverywhere) {
   FocusInNested t;
   // Clearing the inner handler must reset focus in the root above it too, not only locally.
   t.nested->ClearLayout();
   EXPECT_EQ(t.root.wfocus, nullptr);
   EXPECT_EQ(t.nested->wfocus, nullptr);
}

TEST_F(WidgetHandlerTest, RemovingANestedHandlerHoldingTheFocusDropsIt) {
   FocusInNested t;
   // Removing an owned handler deletes it and the focused probe inside it.
   t.root.RemoveWidget(t.nested);
   EXPECT_EQ(t.root.wfocus, nullptr);
   EXPECT_FALSE(t.root.flags & HASFOCUS);
}

TEST_F(WidgetHandlerTest, DumpNamesBitmapsFocusAndMembers) {
   WidgetHandler gui("gui", nullptr, Screen(), DEFAULT_WIDGET_FLAGS);
   ProbeWidget a("a");
   gui << a;
   std::ostringstream out;
   out << gui;
   const std::string text = out.str();
   std::ostringstream first;
   // The dump opens with the handler's address, printed the same way as here.
   first << "WidgetHandler class object - address " << static_cast<const void*>(&gui) << " {\n";
   EXPECT_EQ(text.substr(0, first.str().size()), first.str());
   EXPECT_NE(text.find("\n   Buffer Data :\n      BitmapHandler ("), std::string::npos);
   EXPECT_NE(text.find("\n   Background Data :\n"), std::string::npos);
   EXPECT_NE(text.find("\n   clear_background = true\n"), std::string::npos);
   // Members are numbered from 0, the title bar first.
   EXPECT_NE(text.find("\n   Widgets used by this dialog : {\n      Widget # 0\n      WidgetBase (gui-titlebar)"),
             std::string::npos);
   EXPECT_NE(text.find("Widget # 1\n      WidgetBase (a)"), std::string::npos);
   // The last 7 characters close the widget list and then the object.
   EXPECT_EQ(text.substr(text.size() - 7), "   }\n}\n");
   gui.RemoveWidget(&a);
}

TEST_F(WidgetHandlerTest, NewTitleFontKeepsTheMinimizedBarInPlace) {
   // Allegro's extract_font_range with -1, -1 copies the whole font, giving a distinct pointer of
   // equal size.
   FONT* other = extract_font_range(font, -1, -1);
   ASSERT_NE(other, nullptr);
   {
      WidgetHandler gui("gui", font, "T", false, false, nullptr, Rectangle(20, 30, 200, 100),
                        DEFAULT_WIDGET_FLAGS);
      const Rectangle before = gui.GetMinimizedTitleBarArea();
      gui.SetTitleFont(other);
      EXPECT_EQ(gui.titlebar.TitleFont(), other);
      EXPECT_EQ(gui.mintitlebar.TitleFont(), other);
      const Rectangle after = gui.GetMinimizedTitleBarArea();
      // Changing the font keeps the minimized bar's corner in place; its height stays 16.
      EXPECT_EQ(after.x, before.x);
      EXPECT_EQ(after.y, before.y);
      EXPECT_EQ(after.h, 16);
      EXPECT_FALSE(gui.IsMinimized());
      EXPECT_FALSE(gui.mintitlebar.IsMinimized());
      // A null font is ignored, and the previous font stays in use.
      gui.SetTitleFont(nullptr);
      EXPECT_EQ(gui.titlebar.TitleFont(), other);
   }
   // The copy is destroyed only after gui's scope ends, since both bars hold the pointer.
   destroy_font(other);
}
