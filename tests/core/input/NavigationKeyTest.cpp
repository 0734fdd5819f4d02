#include "core/input/NavigationKey.h"

#include <climits>
#include <string>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "core/input/InputLatch.h"
#include "core/input/InputState.h"
#include "support/KeyRepeats.h"
#include "support/SyntheticInput.h"

namespace {

class NavigationKeyTest : public ::testing::Test {
protected:
   void SetUp() override { synthetic::ResetInput(); }
   void TearDown() override { synthetic::ResetInput(); }

   // The modifiers go down a frame before the key, so that they count as
   // held when it is pressed; then the key's frame, pressed or already
   // held, with the repeats the system sent in it.
   static void KeyFrame(int code, bool held_before, int repeats, const std::vector<int>& modifiers = {}) {
      synthetic::ModifiersDown(modifiers);
      if (held_before) {
         synthetic::KeyDownFrame(code);
      }
      synthetic::KeyDownFrame(code, repeats);
   }
};

}  // namespace

// Which key is read, on which axis and of which kinds, and how often it acts:
// once for its press, once more for each repeat while it stays down, and not
// at all in a frame where it is only held.
TEST_F(NavigationKeyTest, ReadsThePressOrTheRepeatsOfTheKeysOfItsAxisAndKinds) {
   struct Case {
      const char* what;
      int code;
      bool held_before;
      int repeats;
      NavigationAxis axis;
      int kinds;
      NavigationMove move;
      int strokes;
   };
   const std::vector<Case> cases = {
      {"Down pressed", KEY_DOWN, false, 0, NAVIGATE_VERTICAL, NAVIGATE_ALL, NAVIGATE_STEP_FORWARD, 1},
      {"Up pressed", KEY_UP, false, 0, NAVIGATE_VERTICAL, NAVIGATE_ALL, NAVIGATE_STEP_BACK, 1},
      {"Down pressed with two repeats", KEY_DOWN, false, 2, NAVIGATE_VERTICAL, NAVIGATE_ALL, NAVIGATE_STEP_FORWARD, 3},
      {"Down held, three repeats", KEY_DOWN, true, 3, NAVIGATE_VERTICAL, NAVIGATE_ALL, NAVIGATE_STEP_FORWARD, 3},
      {"Down held, no repeat", KEY_DOWN, true, 0, NAVIGATE_VERTICAL, NAVIGATE_ALL, NAVIGATE_NONE, 0},
      {"Down on a horizontal axis", KEY_DOWN, false, 0, NAVIGATE_HORIZONTAL, NAVIGATE_ALL, NAVIGATE_NONE, 0},
      {"Right on a horizontal axis", KEY_RIGHT, false, 0, NAVIGATE_HORIZONTAL, NAVIGATE_ALL, NAVIGATE_STEP_FORWARD, 1},
      {"Left on a horizontal axis", KEY_LEFT, true, 1, NAVIGATE_HORIZONTAL, NAVIGATE_ALL, NAVIGATE_STEP_BACK, 1},
      {"Right on a vertical axis", KEY_RIGHT, false, 0, NAVIGATE_VERTICAL, NAVIGATE_ALL, NAVIGATE_NONE, 0},
      {"Page Down", KEY_PGDN, false, 0, NAVIGATE_VERTICAL, NAVIGATE_ALL, NAVIGATE_PAGE_FORWARD, 1},
      {"Page Up held, two repeats", KEY_PGUP, true, 2, NAVIGATE_HORIZONTAL, NAVIGATE_ALL, NAVIGATE_PAGE_BACK, 2},
      {"Home", KEY_HOME, false, 0, NAVIGATE_VERTICAL, NAVIGATE_ALL, NAVIGATE_FIRST, 1},
      {"End", KEY_END, false, 0, NAVIGATE_HORIZONTAL, NAVIGATE_ALL, NAVIGATE_LAST, 1},
      {"Page Down to a reader of steps", KEY_PGDN, false, 0, NAVIGATE_VERTICAL, NAVIGATE_STEPS, NAVIGATE_NONE, 0},
      {"End to a reader of steps and pages", KEY_END, false, 0, NAVIGATE_VERTICAL, NAVIGATE_STEPS | NAVIGATE_PAGES,
       NAVIGATE_NONE, 0},
      {"Down to a reader of steps", KEY_DOWN, false, 0, NAVIGATE_VERTICAL, NAVIGATE_STEPS, NAVIGATE_STEP_FORWARD, 1},
      {"Down to a reader of ends", KEY_DOWN, false, 0, NAVIGATE_VERTICAL, NAVIGATE_ENDS, NAVIGATE_NONE, 0},
      {"a key that is none of them", KEY_A, false, 0, NAVIGATE_VERTICAL, NAVIGATE_ALL, NAVIGATE_NONE, 0},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      synthetic::ResetInput();
      KeyFrame(c.code, c.held_before, c.repeats);
      const NavigationKey key = NavigationKey::Read(c.axis, c.kinds);
      EXPECT_EQ(key.move, c.move);
      EXPECT_EQ(key.strokes, c.strokes);
      EXPECT_EQ(key.Acts(), c.move != NAVIGATE_NONE);
      EXPECT_EQ(key.code, c.move != NAVIGATE_NONE ? c.code : 0);
   }
}

// The modifiers held with the key come with it: Shift alone, none, or any
// other combination, for each widget to decide on.
TEST_F(NavigationKeyTest, TellsWhetherShiftAloneOrOtherModifiersWereHeld) {
   struct Case {
      const char* what;
      std::vector<int> modifiers;
      NavigationModifiers expected;
      bool plain;
      bool with_shift;
   };
   const std::vector<Case> cases = {
      {"none", {}, NAVIGATE_PLAIN, true, false},
      {"left Shift", {KEY_LSHIFT}, NAVIGATE_WITH_SHIFT, false, true},
      {"right Shift", {KEY_RSHIFT}, NAVIGATE_WITH_SHIFT, false, true},
      {"Control", {KEY_LCONTROL}, NAVIGATE_WITH_OTHERS, false, false},
      {"Alt", {KEY_ALT}, NAVIGATE_WITH_OTHERS, false, false},
      {"AltGr", {KEY_ALTGR}, NAVIGATE_WITH_OTHERS, false, false},
      {"Shift and Control", {KEY_LSHIFT, KEY_RCONTROL}, NAVIGATE_WITH_OTHERS, false, false},
      {"Shift and Alt", {KEY_RSHIFT, KEY_ALT}, NAVIGATE_WITH_OTHERS, false, false},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      synthetic::ResetInput();
      KeyFrame(KEY_PGDN, false, 0, c.modifiers);
      const NavigationKey key = NavigationKey::Read(NAVIGATE_VERTICAL);
      EXPECT_EQ(key.move, NAVIGATE_PAGE_FORWARD);
      EXPECT_EQ(key.modifiers, c.expected);
      EXPECT_EQ(key.Plain(), c.plain);
      EXPECT_EQ(key.WithShift(), c.with_shift);
   }
   // A key that does not act is neither plain nor shifted.
   synthetic::ResetInput();
   synthetic::Step();
   EXPECT_FALSE(NavigationKey::Read(NAVIGATE_VERTICAL).Plain());
   EXPECT_FALSE(NavigationKey::Read(NAVIGATE_VERTICAL).WithShift());
}

// The system's repeats of a held arrow that come in the frame of its
// release, as they do whenever a frame is about as long as the repeat
// interval, still step: a list moves as many rows as the system pressed.
TEST_F(NavigationKeyTest, RepeatsThatComeWithTheReleaseStillStep) {
   synthetic::KeyEvent(KEY_DOWN, true);
   InputLatchKeyboardCallback(KEY_DOWN);
   synthetic::Step(0.1);
   int steps = NavigationKey::Read(NAVIGATE_VERTICAL).Steps();
   EXPECT_EQ(steps, 2);
   InputLatchKeyboardCallback(KEY_DOWN);
   InputLatchKeyboardCallback(KEY_DOWN);
   synthetic::KeyEvent(KEY_DOWN, false);
   synthetic::Step(0.1);
   const NavigationKey key = NavigationKey::Read(NAVIGATE_VERTICAL);
   EXPECT_TRUE(key.Plain());
   steps += key.Steps();
   synthetic::Step(0.1);
   steps += NavigationKey::Read(NAVIGATE_VERTICAL).Steps();
   EXPECT_EQ(steps, 4);
}

// Two keys in one frame: the first of the table acts, the steps before the
// pages and the pages before the ends.
TEST_F(NavigationKeyTest, OfTwoKeysInOneFrameTheStepComesFirst) {
   synthetic::SetKeys({KEY_END, KEY_DOWN}, true);
   synthetic::Step();
   EXPECT_EQ(NavigationKey::Read(NAVIGATE_VERTICAL).move, NAVIGATE_STEP_FORWARD);
   EXPECT_EQ(NavigationKey::Read(NAVIGATE_VERTICAL, NAVIGATE_ENDS).move, NAVIGATE_LAST);
}

// Where a key leads among count places, a page being page places.
TEST_F(NavigationKeyTest, TargetMovesByStepsAndPagesWithinThePlacesAndEndsAtTheEnds) {
   struct Case {
      const char* what;
      NavigationMove move;
      int strokes;
      int from;
      int count;
      int page;
      int expected;
   };
   const std::vector<Case> cases = {
      {"a step forward", NAVIGATE_STEP_FORWARD, 1, 5, 100, 10, 6},
      {"three steps back", NAVIGATE_STEP_BACK, 3, 5, 100, 10, 2},
      {"steps back stop at the first", NAVIGATE_STEP_BACK, 9, 5, 100, 10, 0},
      {"steps forward stop at the last", NAVIGATE_STEP_FORWARD, 9, 95, 100, 10, 99},
      {"a page forward", NAVIGATE_PAGE_FORWARD, 1, 5, 100, 10, 15},
      {"two pages back", NAVIGATE_PAGE_BACK, 2, 50, 100, 10, 30},
      {"a page back stops at the first", NAVIGATE_PAGE_BACK, 1, 5, 100, 10, 0},
      {"a page forward stops at the last", NAVIGATE_PAGE_FORWARD, 1, 95, 100, 10, 99},
      {"a page of none moves one place", NAVIGATE_PAGE_FORWARD, 1, 5, 100, 0, 6},
      {"Home", NAVIGATE_FIRST, 1, 57, 100, 10, 0},
      {"End", NAVIGATE_LAST, 2, 3, 100, 10, 99},
      {"End from no place", NAVIGATE_LAST, 1, -1, 100, 10, 99},
      {"one place", NAVIGATE_STEP_FORWARD, 1, 0, 1, 10, 0},
      {"no places", NAVIGATE_STEP_FORWARD, 1, 0, 0, 10, -1},
      {"no places for End", NAVIGATE_LAST, 1, 0, 0, 10, -1},
      {"no key stays", NAVIGATE_NONE, 0, 7, 100, 10, 7},
      {"pages past the int range stop at the last", NAVIGATE_PAGE_FORWARD, INT_MAX, 1, INT_MAX, INT_MAX,
       INT_MAX - 1},
      {"pages back past the int range stop at the first", NAVIGATE_PAGE_BACK, INT_MAX, INT_MAX - 1, INT_MAX,
       INT_MAX, 0},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const NavigationKey key(c.move, KEY_DOWN, c.strokes, NAVIGATE_PLAIN);
      EXPECT_EQ(key.Target(c.from, c.count, c.page), c.expected);
   }
}
