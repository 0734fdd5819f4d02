#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/input/InputGroup.h"
#include "core/input/InputState.h"
#include "support/HeadlessAllegro.h"
#include "support/MenuScreen.h"
#include "support/SyntheticInput.h"
#include "support/WidgetFixtures.h"
#include "views/Menu.h"
#include "views/MenuItem.h"
#include "widgets/WidgetHandler.h"

// The navigation keys of an open menu placed on its own in a dialog, frame
// by frame with the pointer resting beside it: a held Up or Down steps once
// for its press and once for each repeat the system sends while it stays
// down, Home and End go to the ends, and every way passes over the entries
// that can be neither chosen nor opened. Entries: One, Two (disabled), Three,
// Four (hidden), Five, Six, Seven (disabled); the usable ones are 0, 2, 4, 5.

namespace {

// One frame of a key: pressed, held with so many repeats of the system, or
// let go; then the highlight expected.
struct KeyStep {
   int key;
   enum { PRESS, HOLD, RELEASE } what;
   int repeats;
   int highlight;
};

class MenuHeldKeysTest : public HeadlessInputTest {
protected:
   bool allegro_started = (StartHeadlessAllegro(), true);
   std::vector<std::unique_ptr<MenuItem>> entries;
   Menu menu{"menu"};
   const Point still{290, 190};

   void SetUp() override {
      HeadlessInputTest::SetUp();
      for (const char* label : {"One", "Two", "Three", "Four", "Five", "Six", "Seven"}) {
         entries.push_back(std::make_unique<MenuItem>(label, InputGroup(), font, label, "", nullptr,
                                                      Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS));
         menu << entries.back().get();
      }
      entries[1]->SetEnabledState(false);
      entries[3]->SetVisibilityState(false);
      entries[6]->SetEnabledState(false);
      menu.SetDrawPos(20, 20);
   }

   // One frame as the program's loop runs it, the repeats of a held key set
   // as the input update would have counted them.
   static void KeyFrame(MenuScreen& screen, const KeyStep& step, Point p) {
      synthetic::KeyFrame(step.key, step.what != KeyStep::RELEASE);
      key_repeats[step.key] = step.what == KeyStep::HOLD ? step.repeats : 0;
      screen.gui.CheckInputs(p.x, p.y);
      screen.gui.Update(1.0 / 60.0);
      screen.gui.DisplayOn(screen.target, 0, 0);
   }

   void Walk(MenuScreen& screen, const std::vector<KeyStep>& steps) {
      for (size_t i = 0; i < steps.size(); ++i) {
         SCOPED_TRACE("step " + std::to_string(i));
         KeyFrame(screen, steps[i], still);
         ASSERT_TRUE(menu.menu_open);
         EXPECT_EQ(menu.item_highlight, steps[i].highlight);
         EXPECT_EQ(menu.item_hover, menu.ItemAt(steps[i].highlight));
      }
   }
};

}  // namespace

TEST_F(MenuHeldKeysTest, HeldUpAndDownStepOncePerStrokeOverUnusableEntries) {
   MenuScreen screen(menu);
   screen.Frame(still);
   menu.OpenMenu();
   screen.Frame(still);
   ASSERT_EQ(menu.item_highlight, 0);
   Walk(screen, {
                   {KEY_DOWN, KeyStep::PRESS, 0, 2},
                   // Held without a repeat of the system in this frame.
                   {KEY_DOWN, KeyStep::HOLD, 0, 2},
                   {KEY_DOWN, KeyStep::HOLD, 1, 4},
                   // Two strokes, one entry left: Seven is disabled.
                   {KEY_DOWN, KeyStep::HOLD, 2, 5},
                   {KEY_DOWN, KeyStep::HOLD, 1, 5},
                   {KEY_DOWN, KeyStep::RELEASE, 0, 5},
                   {KEY_UP, KeyStep::PRESS, 0, 4},
                   {KEY_UP, KeyStep::HOLD, 2, 0},
                   {KEY_UP, KeyStep::HOLD, 1, 0},
                   {KEY_UP, KeyStep::RELEASE, 0, 0},
                });
}

TEST_F(MenuHeldKeysTest, HomeAndEndGoToTheFirstAndLastUsableEntries) {
   MenuScreen screen(menu);
   screen.Frame(still);
   menu.OpenMenu();
   screen.Frame(still);
   Walk(screen, {
                   {KEY_END, KeyStep::PRESS, 0, 5},
                   {KEY_END, KeyStep::RELEASE, 0, 5},
                   {KEY_HOME, KeyStep::PRESS, 0, 0},
                   {KEY_HOME, KeyStep::RELEASE, 0, 0},
                });
}

// The pointer moved off the entries drops the highlight; then Up starts from
// the bottom as Down starts from the top, at the usable entries.
TEST_F(MenuHeldKeysTest, UpAndDownWithNothingHighlightedStartAtTheEnds) {
   struct Case {
      int key;
      int highlight;
   };
   for (const Case& c : {Case{KEY_UP, 5}, Case{KEY_DOWN, 0}}) {
      SCOPED_TRACE(KeyName(c.key));
      MenuScreen screen(menu);
      screen.Frame(still);
      menu.OpenMenu();
      screen.Frame(still);
      screen.Frame(Center(entries[2].get()));
      screen.Frame(still);
      ASSERT_EQ(menu.item_highlight, -1);
      Walk(screen, {{c.key, KeyStep::PRESS, 0, c.highlight}, {c.key, KeyStep::RELEASE, 0, c.highlight}});
      // A disabled row shows its text in the band's colour: only the usable
      // rows tell.
      const std::vector<bool> shown = screen.Shown(menu);
      for (int i : {0, 2, 4, 5}) {
         EXPECT_EQ(shown[i], i == c.highlight) << i;
      }
      menu.CloseMenu();
   }
}
