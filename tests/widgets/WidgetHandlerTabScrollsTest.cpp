// TAB through a form taller than its view: every field is reached, and the
// view scrolls to show the focused one.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/DirtyRectangles.h"
#include "support/ProbeWidget.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "widgets/WidgetHandler.h"

namespace {

class WidgetHandlerTabScrollsTest : public HeadlessInputTest {
protected:
   static void Tab(WidgetHandler& root, bool shift) {
      synthetic::SetKey(KEY_LSHIFT, shift);
      synthetic::KeyFrame(KEY_TAB, false);
      synthetic::KeyFrame(KEY_TAB, true);
      root.CheckInputs(0, 0);
      synthetic::KeyFrame(KEY_TAB, false);
      root.CheckInputs(0, 0);
      synthetic::SetKey(KEY_LSHIFT, false);
   }
};

struct Detacher {
   WidgetHandler& h;
   ~Detacher() { h.ClearLayout(); }
};

bool Inside(const Rectangle& inner, const Rectangle& outer) {
   return inner.x >= outer.x && inner.y >= outer.y && inner.brx <= outer.brx && inner.bry <= outer.bry;
}

// Six fields 110 px apart on a buffer of 650 px, shown 200 px at a time,
// either by the root or by a titled dialog in it.
struct TallForm {
   WidgetHandler root{"root", nullptr, Rectangle(0, 0, 400, 300), DEFAULT_WIDGET_FLAGS};
   WidgetHandler dialog{"dialog", font, "Form", false, true, nullptr, Rectangle(20, 20, 260, 200),
                        DEFAULT_WIDGET_FLAGS};
   std::vector<ProbeWidget*> fields;
   WidgetHandler* form;
   Detacher d1{root}, d2{dialog};

   explicit TallForm(bool in_dialog) : form(in_dialog ? &dialog : &root) {
      if (!in_dialog) {
         root.SetArea(0, 0, 260, 200);
      }
      EXPECT_TRUE(form->SetBufferDimensions(260, 650));
      EXPECT_TRUE(root.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      EXPECT_TRUE(dialog.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID));
      if (in_dialog) {
         root << dialog;
      }
      for (int i = 0; i < 6; ++i) {
         ProbeWidget* field = new ProbeWidget("field" + std::to_string(i + 1), Rectangle(20, 40 + 110 * i, 150, 20));
         form->AddWidget(field, true);
         fields.push_back(field);
      }
   }

   // The part of the form's buffer shown, below its title bar when it shows
   // one.
   Rectangle Shown() {
      Rectangle v = form->cam.view;
      if (form->titlebar.flags & VISIBLE) {
         const int top = form->titlebar.area.bry + 1;
         v = Rectangle(v.x, top, v.w, v.bry - top + 1);
      }
      return v;
   }
};

}  // namespace

TEST_F(WidgetHandlerTabScrollsTest, TabReachesEveryFieldAndTheViewShowsIt) {
   for (bool in_dialog : {false, true}) {
      for (bool shift : {false, true}) {
         SCOPED_TRACE(std::string(in_dialog ? "a dialog" : "the root") + (shift ? ", Shift+TAB" : ", TAB"));
         TallForm f(in_dialog);
         ASSERT_TRUE(f.root.GiveWidgetFocus(f.fields[0], true));
         std::vector<std::string> walk;
         for (int i = 0; i < 7; ++i) {
            Tab(f.root, shift);
            WidgetBase* focus = f.root.GetFocusWidget();
            ASSERT_NE(focus, nullptr);
            walk.push_back(focus->name);
            EXPECT_TRUE(Inside(focus->Area(), f.Shown())) << focus->name << " lies outside the view";
            // The title bar follows the view.
            if (in_dialog) {
               EXPECT_EQ(f.dialog.titlebar.area.y, f.dialog.cam.view.y + 1);
            }
         }
         const std::vector<std::string> forward = {"field2", "field3", "field4", "field5", "field6", "field1", "field2"};
         const std::vector<std::string> backward = {"field6", "field5", "field4", "field3", "field2", "field1", "field6"};
         EXPECT_EQ(walk, shift ? backward : forward);
      }
   }
}

// A field already in view does not move the view.
TEST_F(WidgetHandlerTabScrollsTest, AFieldInViewLeavesTheViewWhereItIs) {
   TallForm f(true);
   Tab(f.root, false);
   ASSERT_EQ(f.root.GetFocusWidget(), f.fields[0]);
   EXPECT_EQ(f.dialog.cam.view.y, 0);
   Tab(f.root, false);
   EXPECT_EQ(f.dialog.cam.view.y, 0) << "field2 showed already";
}
