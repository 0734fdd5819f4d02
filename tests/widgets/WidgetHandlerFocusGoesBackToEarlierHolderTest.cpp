// A focused member that leaves its dialog, is hidden or is disabled hands
// the focus back to the widget that had it before that member took it, as
// a window system does when a dialog box closes.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ProbeWidget.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "widgets/WidgetHandler.h"

namespace {

class WidgetHandlerFocusGoesBackToEarlierHolderTest : public HeadlessInputTest {};

struct Detacher {
   WidgetHandler& h;
   ~Detacher() { h.ClearLayout(); }
};

// gui { group, b, dialog "Mode" { chooser, ok } }; the dialog is owned by
// gui and deleted when removed, as a program's pop-up dialog is.
struct Screen {
   WidgetHandler gui{"gui", nullptr, Rectangle(0, 0, 400, 300), DEFAULT_WIDGET_FLAGS};
   ProbeWidget group{"group", Rectangle(5, 5, 30, 20)};
   ProbeWidget* b = new ProbeWidget("b", Rectangle(5, 30, 30, 20));
   WidgetHandler* dialog = new WidgetHandler("dialog", font, "Mode", false, true, nullptr,
                                             Rectangle(50, 50, 250, 200), DEFAULT_WIDGET_FLAGS);
   ProbeWidget* chooser = new ProbeWidget("chooser", Rectangle(60, 80, 60, 16));
   ProbeWidget* ok = new ProbeWidget("ok", Rectangle(60, 110, 60, 16));
   Detacher d{gui};

   Screen() {
      EXPECT_TRUE(gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      EXPECT_TRUE(dialog->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      dialog->AddWidget(chooser, true);
      dialog->AddWidget(ok, true);
      gui << group;
      gui.AddWidget(b, true);
      gui.AddWidget(dialog, true);
      synthetic::MouseFrame(0, 0, 0);
      gui.DisplayOn(nullptr, 0, 0);
      gui.CheckInputs(0, 0);
   }
   std::string Focus() const { return gui.GetFocusWidget() ? gui.GetFocusWidget()->name : "none"; }
   // What the test does to the member that holds the focus.
   void Remove(WidgetBase* w) {
      w->NearestWidgetHandler()->RemoveWidget(w);  // deleted: the handler owns it
      if (w == dialog) {
         dialog = nullptr;
         chooser = ok = nullptr;
      } else if (w == b) {
         b = nullptr;
      } else if (w == ok) {
         ok = nullptr;
      }
   }
};

struct Loss {
   const char* what;
   std::function<void(Screen&, WidgetBase*)> act;
};

const std::vector<Loss>& Losses() {
   static const std::vector<Loss> losses = {
      {"removed", [](Screen& s, WidgetBase* w) { s.Remove(w); }},
      {"hidden with HideWidget", [](Screen&, WidgetBase* w) { w->HideWidget(); }},
      {"hidden with SetVisibilityState", [](Screen&, WidgetBase* w) { w->SetVisibilityState(false); }},
      {"disabled", [](Screen&, WidgetBase* w) { w->SetEnabledState(false); }},
   };
   return losses;
}

}  // namespace

// The dialog took the focus from the group; whichever of its members has it
// when the dialog goes, the group gets it back and keys reach it again.
TEST_F(WidgetHandlerFocusGoesBackToEarlierHolderTest, AClosedDialogGivesTheFocusBackToTheWidgetItTookItFrom) {
   for (const Loss& loss : Losses()) {
      for (bool moved_inside : {false, true}) {
         SCOPED_TRACE(std::string("dialog ") + loss.what + (moved_inside ? ", focus moved on to ok" : ""));
         Screen s;
         ASSERT_TRUE(s.gui.GiveWidgetFocus(&s.group, true));
         ASSERT_TRUE(s.gui.GiveWidgetFocus(s.chooser, true));
         if (moved_inside) {
            ASSERT_TRUE(s.gui.GiveWidgetFocus(s.ok, true));
         }
         loss.act(s, s.dialog);
         EXPECT_EQ(s.Focus(), "group");
         EXPECT_TRUE(s.group.flags & HASFOCUS);
      }
   }
}

// The same for a plain member of the root and for one inside the dialog.
TEST_F(WidgetHandlerFocusGoesBackToEarlierHolderTest, AFocusedMemberThatGoesGivesTheFocusBack) {
   for (const Loss& loss : Losses()) {
      {
         SCOPED_TRACE(std::string("b ") + loss.what);
         Screen s;
         ASSERT_TRUE(s.gui.GiveWidgetFocus(&s.group, true));
         ASSERT_TRUE(s.gui.GiveWidgetFocus(s.b, true));
         loss.act(s, s.b);
         EXPECT_EQ(s.Focus(), "group");
      }
      {
         SCOPED_TRACE(std::string("ok in the dialog ") + loss.what);
         Screen s;
         ASSERT_TRUE(s.gui.GiveWidgetFocus(&s.group, true));
         ASSERT_TRUE(s.gui.GiveWidgetFocus(s.chooser, true));
         ASSERT_TRUE(s.gui.GiveWidgetFocus(s.ok, true));
         loss.act(s, s.ok);
         EXPECT_EQ(s.Focus(), "chooser");
         EXPECT_TRUE(s.dialog->flags & HASFOCUS);
      }
   }
}

// The earlier holder went too (removed and deleted, hidden or disabled):
// the focus goes nowhere, and nothing left behind is followed.
TEST_F(WidgetHandlerFocusGoesBackToEarlierHolderTest, WithTheEarlierHolderGoneTooTheFocusGoesNowhere) {
   for (const Loss& earlier : Losses()) {
      for (const Loss& loss : Losses()) {
         SCOPED_TRACE(std::string("b ") + earlier.what + ", then the dialog " + loss.what);
         Screen s;
         ASSERT_TRUE(s.gui.GiveWidgetFocus(s.b, true));
         ASSERT_TRUE(s.gui.GiveWidgetFocus(s.chooser, true));
         earlier.act(s, s.b);
         ASSERT_EQ(s.Focus(), "chooser");
         loss.act(s, s.dialog);
         EXPECT_EQ(s.Focus(), "none");
         EXPECT_FALSE(s.group.flags & HASFOCUS);
      }
   }
}

// A dialog that goes while it does not hold the focus moves nothing; one
// that goes while nothing had the focus before it leaves it nowhere.
TEST_F(WidgetHandlerFocusGoesBackToEarlierHolderTest, OnlyTheFocusThatWasLostIsGivenBack) {
   for (const Loss& loss : Losses()) {
      SCOPED_TRACE(std::string("dialog ") + loss.what);
      Screen s;
      ASSERT_TRUE(s.gui.GiveWidgetFocus(&s.group, true));
      ASSERT_TRUE(s.gui.GiveWidgetFocus(s.chooser, true));
      ASSERT_TRUE(s.gui.GiveWidgetFocus(s.b, true));
      loss.act(s, s.dialog);
      EXPECT_EQ(s.Focus(), "b");

      Screen fresh;
      ASSERT_TRUE(fresh.gui.GiveWidgetFocus(fresh.chooser, true));
      loss.act(fresh, fresh.dialog);
      EXPECT_EQ(fresh.Focus(), "none");
   }
}
