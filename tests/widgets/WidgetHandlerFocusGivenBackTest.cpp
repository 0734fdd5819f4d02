// A window moved, pressed, minimized and restored, hidden and shown again
// keeps the widget inside it that had the focus: typing goes on into it.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/HandlerFrame.h"
#include "support/ProbeWidget.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "widgets/WidgetHandler.h"

namespace {

class WidgetHandlerFocusGivenBackTest : public HeadlessInputTest {};

struct Detacher {
   WidgetHandler& h;
   ~Detacher() { h.ClearLayout(); }
};

// gui { a, dialog "Dialog" { field, other, inner { deep } } }, the dialog
// titled and draggable at (50, 50).
struct Window {
   WidgetHandler gui{"gui", nullptr, Rectangle(0, 0, 400, 300), DEFAULT_WIDGET_FLAGS};
   WidgetHandler dialog{"dialog", font, "Dialog", false, true, nullptr, Rectangle(50, 50, 250, 200),
                        DEFAULT_WIDGET_FLAGS};
   WidgetHandler inner{"inner", nullptr, Rectangle(120, 60, 100, 80), DEFAULT_WIDGET_FLAGS};
   ProbeWidget a{"a", Rectangle(5, 5, 30, 20)};
   ProbeWidget* field = new ProbeWidget("field", Rectangle(10, 40, 60, 16));
   ProbeWidget other{"other", Rectangle(10, 70, 60, 16)};
   ProbeWidget deep{"deep", Rectangle(10, 10, 40, 16)};
   Detacher d1{gui}, d2{dialog}, d3{inner};

   Window() {
      for (WidgetHandler* h : {&gui, &dialog, &inner}) {
         EXPECT_TRUE(h->SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      }
      gui << a << dialog;
      dialog.AddWidget(field, true);
      dialog << other << inner;
      inner << deep;
      synthetic::MouseFrame(0, 0, 0);
      Frame(0, 0);
   }

   void Frame(int x, int y) { HandlerFrame(gui, x, y); }
   void MouseAt(Point p, int buttons) { HandlerMouseFrame(gui, p, buttons); }
   void Click(Point p) {
      MouseAt(p, 1);
      MouseAt(p, 0);
   }
   // A point of the dialog's buffer as the root sees it.
   Point OnScreen(int bx, int by) {
      return {dialog.area.x + bx - dialog.cam.view.x, dialog.area.y + by - dialog.cam.view.y};
   }
   Point Caption() {
      const Rectangle t = dialog.titlebar.area;
      return OnScreen(t.x + t.h + 8, t.y + t.h / 2);
   }
   Point MinimizeButton() {
      if (dialog.IsMinimized()) {
         return Center(&dialog.mintitlebar.min_btn);
      }
      const Point c = Center(&dialog.titlebar.min_btn);
      return OnScreen(c.x, c.y);
   }
   std::string Focus() const { return gui.wfocus ? gui.wfocus->name : "none"; }
};

struct Round {
   const char* what;
   std::function<void(Window&)> act;
};

const std::vector<Round>& Rounds() {
   static const std::vector<Round> rounds = {
      {"its title bar dragged 10 px",
       [](Window& w) {
          const Point p = w.Caption();
          w.MouseAt(p, 1);
          w.MouseAt({p.x + 10, p.y}, 1);
          w.MouseAt({p.x + 10, p.y}, 0);
          ASSERT_EQ(w.dialog.area.x, 60);
       }},
      {"pressed inside where no member lies", [](Window& w) { w.Click(w.OnScreen(200, 180)); }},
      {"minimized and restored with its button",
       [](Window& w) {
          w.Click(w.MinimizeButton());
          ASSERT_TRUE(w.dialog.IsMinimized());
          w.Click(w.MinimizeButton());
          ASSERT_FALSE(w.dialog.IsMinimized());
       }},
      {"minimized and restored by the program",
       [](Window& w) {
          w.dialog.Minimize();
          w.dialog.Maximize();
       }},
      {"hidden and shown", [](Window& w) {
          w.dialog.HideWidget();
          w.dialog.ShowWidget();
       }},
      {"disabled and enabled", [](Window& w) {
          w.dialog.SetEnabledState(false);
          w.dialog.SetEnabledState(true);
       }},
      {"left for another widget, then its title bar pressed",
       [](Window& w) {
          w.gui.GiveWidgetFocus(&w.a, true);
          w.Click(w.Caption());
       }},
   };
   return rounds;
}

}  // namespace

TEST_F(WidgetHandlerFocusGivenBackTest, TheWidgetThatHadTheFocusGetsItBack) {
   for (const Round& round : Rounds()) {
      for (const char* focused : {"field", "deep"}) {
         SCOPED_TRACE(std::string(round.what) + ", focus on " + focused);
         Window w;
         ProbeWidget* target = std::string(focused) == "field" ? w.field : &w.deep;
         ASSERT_TRUE(w.gui.GiveWidgetFocus(target, true));
         round.act(w);
         EXPECT_EQ(w.Focus(), focused);
         EXPECT_TRUE(target->flags & HASFOCUS);
         EXPECT_EQ(w.dialog.GetFocusWidget(), target);
      }
   }
}

// A window made active that had no widget focused, or whose focused widget
// left it meanwhile, takes the focus as a whole.
TEST_F(WidgetHandlerFocusGivenBackTest, AWindowWithNothingToGiveBackTakesTheFocusItself) {
   for (bool had_field : {false, true}) {
      SCOPED_TRACE(had_field ? "the focused field removed" : "nothing focused in it");
      Window w;
      ASSERT_TRUE(w.gui.GiveWidgetFocus(had_field ? static_cast<WidgetBase*>(w.field) : &w.a, true));
      w.dialog.Minimize();
      if (had_field) {
         w.dialog.RemoveWidget(w.field);  // deleted: the dialog owns it
         w.field = nullptr;
      }
      w.dialog.Maximize();
      EXPECT_EQ(w.Focus(), had_field ? "none" : "a");
      w.Click(w.Caption());
      EXPECT_EQ(w.Focus(), "dialog");
   }
}

// A widget hidden since it had the focus is not given it back.
TEST_F(WidgetHandlerFocusGivenBackTest, AWidgetHiddenMeanwhileIsNotGivenTheFocusBack) {
   Window w;
   ASSERT_TRUE(w.gui.GiveWidgetFocus(w.field, true));
   w.gui.GiveWidgetFocus(&w.a, true);
   w.field->SetVisibilityState(false);
   w.Click(w.Caption());
   EXPECT_EQ(w.Focus(), "dialog");
}

// Minimized, the dialog gives up the focus; a press on its small bar makes
// it the active dialog, focused as a whole, for the widget inside cannot
// take keys while it is not shown. Restored, it hands the focus on to that
// widget, whichever way it is restored.
TEST_F(WidgetHandlerFocusGivenBackTest, ADialogFocusedAsAWholeWhileMinimizedGivesTheFocusBackWhenRestored) {
   const std::vector<Round> restores = {
      {"restored by the program", [](Window& w) { w.dialog.Maximize(); }},
      {"restored with its button", [](Window& w) { w.Click(w.MinimizeButton()); }},
   };
   for (const Round& restore : restores) {
      for (const char* focused : {"field", "deep"}) {
         SCOPED_TRACE(std::string(restore.what) + ", focus on " + focused);
         Window w;
         ProbeWidget* target = std::string(focused) == "field" ? w.field : &w.deep;
         ASSERT_TRUE(w.gui.GiveWidgetFocus(target, true));
         w.dialog.Minimize();
         ASSERT_EQ(w.Focus(), "none");
         const Rectangle bar = w.dialog.mintitlebar.area;
         w.Click({bar.x + bar.h + 8, bar.y + bar.h / 2});
         ASSERT_EQ(w.Focus(), "dialog");
         restore.act(w);
         ASSERT_FALSE(w.dialog.IsMinimized());
         EXPECT_EQ(w.Focus(), focused);
         EXPECT_TRUE(target->flags & HASFOCUS);
         EXPECT_EQ(w.dialog.GetFocusWidget(), target);
      }
   }
}
