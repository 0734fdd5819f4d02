// Presses shorter than a frame: changes reported through the latch callbacks,
// as Allegro's input thread reports them, between two updates.
#include "core/input/InputLatch.h"

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "core/input/InputState.h"
#include "support/SyntheticInput.h"

namespace {

class InputLatchTest : public ::testing::Test {
protected:
   void SetUp() override {
      synthetic::ResetInput();
      // key_since_press starts at 0: a second of frames first, so that the
      // first press is no double click.
      synthetic::Step(1.0);
   }
   void TearDown() override { synthetic::ResetInput(); }
};

// Allegro writes key[] or mouse_b, then tells the latch; a poll can fall
// between the two.
enum Reach { BOTH, STATE_ONLY, LATCH_ONLY };

// A key or, from BUTTON up, a mouse button going down or up.
const int BUTTON = 1000;

struct Change {
   int code;
   bool down;
   Reach reach = BOTH;
};

Change Button(int button, bool down, Reach reach = BOTH) {
   return {BUTTON + button, down, reach};
}

void Apply(const Change& change) {
   if (change.code >= BUTTON) {
      const int button = change.code - BUTTON;
      const int mask = 1 << button;
      if (change.reach != LATCH_ONLY) {
         synthetic::SetMouseButtons(change.down ? (mouse_b | mask) : (mouse_b & ~mask));
      }
      if (change.reach != STATE_ONLY) {
         synthetic::LatchButton(button, change.down);
      }
      return;
   }
   if (change.reach != LATCH_ONLY) {
      synthetic::SetKey(change.code, change.down);
   }
   if (change.reach != STATE_ONLY) {
      synthetic::LatchKey(change.code, change.down);
   }
}

struct KeyExpectation {
   int code;
   int state;
};

// The changes made before one update, and the state bytes after it.
struct KeyLatchFrame {
   std::vector<Change> changes;
   std::vector<KeyExpectation> expect;
};

struct KeyLatchCase {
   const char* name;
   std::vector<KeyLatchFrame> frames;
};

const int kPressTwice = PRESS_FLAG | DOUBLE_CLICK_FLAG;

TEST_F(InputLatchTest, KeyChangesBetweenFramesComeOutOneEdgeAFrame) {
   const std::vector<KeyLatchCase> cases = {
      {"a quick tap is a press, then a release",
       {{{{KEY_A, true}, {KEY_A, false}}, {{KEY_A, PRESS_FLAG}}},
        {{}, {{KEY_A, RELEASE_FLAG}}},
        {{}, {{KEY_A, OPEN_FLAG}}}}},
      {"a press held across frames reads as the poll sees it, repeats and all",
       {{{{KEY_A, true}}, {{KEY_A, PRESS_FLAG}}},
        {{}, {{KEY_A, HELD_FLAG}}},
        {{{KEY_A, true}, {KEY_A, true}}, {{KEY_A, HELD_FLAG}}},
        {{{KEY_A, false}}, {{KEY_A, RELEASE_FLAG}}},
        {{}, {{KEY_A, OPEN_FLAG}}}}},
      {"two quick taps in one frame are a press and a double click",
       {{{{KEY_A, true}, {KEY_A, false}, {KEY_A, true}, {KEY_A, false}}, {{KEY_A, PRESS_FLAG}}},
        {{}, {{KEY_A, RELEASE_FLAG}}},
        {{}, {{KEY_A, kPressTwice}}},
        {{}, {{KEY_A, RELEASE_FLAG}}},
        {{}, {{KEY_A, OPEN_FLAG}}}}},
      {"quick taps in two frames running are a press and a double click",
       {{{{KEY_A, true}, {KEY_A, false}}, {{KEY_A, PRESS_FLAG}}},
        {{{KEY_A, true}, {KEY_A, false}}, {{KEY_A, RELEASE_FLAG}}},
        {{}, {{KEY_A, kPressTwice}}},
        {{}, {{KEY_A, RELEASE_FLAG}}},
        {{}, {{KEY_A, OPEN_FLAG}}}}},
      {"a tap, then a press that stays down",
       {{{{KEY_A, true}, {KEY_A, false}, {KEY_A, true}}, {{KEY_A, PRESS_FLAG}}},
        {{}, {{KEY_A, RELEASE_FLAG}}},
        {{}, {{KEY_A, kPressTwice}}},
        {{}, {{KEY_A, HELD_FLAG}}}}},
      {"S tapped while Control is held is pressed with Control held",
       {{{{KEY_LCONTROL, true}}, {{KEY_LCONTROL, PRESS_FLAG}}},
        {{}, {{KEY_ONLY_CTRL, HELD_FLAG}}},
        {{{KEY_S, true}, {KEY_S, false}}, {{KEY_S, PRESS_FLAG}, {KEY_ONLY_CTRL, HELD_FLAG}}},
        {{}, {{KEY_S, RELEASE_FLAG}, {KEY_ONLY_CTRL, HELD_FLAG}}}}},
      // The order a synthetic chord comes in: the modifier goes up first.
      {"Control and S tapped in one frame: S comes once Control is held",
       {{{{KEY_LCONTROL, true}, {KEY_S, true}, {KEY_LCONTROL, false}, {KEY_S, false}},
         {{KEY_LCONTROL, PRESS_FLAG}, {KEY_S, OPEN_FLAG}}},
        {{}, {{KEY_LCONTROL, HELD_FLAG}, {KEY_S, PRESS_FLAG}, {KEY_ONLY_CTRL, HELD_FLAG}}},
        {{}, {{KEY_LCONTROL, RELEASE_FLAG}, {KEY_S, RELEASE_FLAG}}},
        {{}, {{KEY_LCONTROL, OPEN_FLAG}, {KEY_S, OPEN_FLAG}}}}},
      {"Control pressed and S tapped in one frame: S comes once Control is held",
       {{{{KEY_RCONTROL, true}, {KEY_S, true}, {KEY_S, false}}, {{KEY_RCONTROL, PRESS_FLAG}, {KEY_S, OPEN_FLAG}}},
        {{}, {{KEY_RCONTROL, HELD_FLAG}, {KEY_S, PRESS_FLAG}, {KEY_ONLY_CTRL, HELD_FLAG}}},
        {{}, {{KEY_RCONTROL, HELD_FLAG}, {KEY_S, RELEASE_FLAG}}}}},
      {"Shift, Control and S tapped in one frame hold both modifiers",
       {{{{KEY_LSHIFT, true}, {KEY_LCONTROL, true}, {KEY_S, true}, {KEY_S, false}, {KEY_LCONTROL, false},
          {KEY_LSHIFT, false}},
         {{KEY_LSHIFT, PRESS_FLAG}, {KEY_LCONTROL, PRESS_FLAG}, {KEY_S, OPEN_FLAG}}},
        {{}, {{KEY_S, PRESS_FLAG}, {KEY_ONLY_SHIFT_CTRL, HELD_FLAG}, {KEY_ONLY_CTRL, 0}}},
        {{}, {{KEY_LSHIFT, RELEASE_FLAG}, {KEY_LCONTROL, RELEASE_FLAG}, {KEY_S, RELEASE_FLAG}}}}},
      {"Control let go before S is pressed makes no chord: S comes once Control is up",
       {{{{KEY_LCONTROL, true}, {KEY_LCONTROL, false}, {KEY_S, true}, {KEY_S, false}},
         {{KEY_LCONTROL, PRESS_FLAG}, {KEY_S, OPEN_FLAG}}},
        {{}, {{KEY_LCONTROL, RELEASE_FLAG}, {KEY_S, PRESS_FLAG}}},
        {{}, {{KEY_LCONTROL, OPEN_FLAG}, {KEY_S, RELEASE_FLAG}}}}},
      {"two Control and S chords in one frame: each S comes with Control held",
       {{{{KEY_LCONTROL, true}, {KEY_S, true}, {KEY_LCONTROL, false}, {KEY_S, false},
          {KEY_LCONTROL, true}, {KEY_S, true}, {KEY_LCONTROL, false}, {KEY_S, false}},
         {{KEY_LCONTROL, PRESS_FLAG}, {KEY_S, OPEN_FLAG}}},
        {{}, {{KEY_LCONTROL, HELD_FLAG}, {KEY_S, PRESS_FLAG}, {KEY_ONLY_CTRL, HELD_FLAG}}},
        {{}, {{KEY_LCONTROL, RELEASE_FLAG}, {KEY_S, RELEASE_FLAG}}},
        {{}, {{KEY_LCONTROL, kPressTwice}, {KEY_S, OPEN_FLAG}}},
        {{}, {{KEY_LCONTROL, HELD_FLAG}, {KEY_S, kPressTwice}, {KEY_ONLY_CTRL, HELD_FLAG}}},
        {{}, {{KEY_LCONTROL, RELEASE_FLAG}, {KEY_S, RELEASE_FLAG}}},
        {{}, {{KEY_LCONTROL, OPEN_FLAG}, {KEY_S, OPEN_FLAG}}}}},
      {"S, then Control and S, in one frame: only the second S has Control held",
       {{{{KEY_S, true}, {KEY_S, false}, {KEY_LCONTROL, true}, {KEY_S, true}, {KEY_LCONTROL, false},
          {KEY_S, false}},
         {{KEY_S, PRESS_FLAG}, {KEY_LCONTROL, OPEN_FLAG}}},
        {{}, {{KEY_S, RELEASE_FLAG}, {KEY_LCONTROL, PRESS_FLAG}}},
        {{}, {{KEY_S, kPressTwice}, {KEY_LCONTROL, HELD_FLAG}, {KEY_ONLY_CTRL, HELD_FLAG}}},
        {{}, {{KEY_S, RELEASE_FLAG}, {KEY_LCONTROL, RELEASE_FLAG}}}}},
      {"S let go and pressed again while Control is held, then Control let go, in one frame",
       {{{{KEY_LCONTROL, true}}, {{KEY_LCONTROL, PRESS_FLAG}}},
        {{{KEY_S, true}}, {{KEY_S, PRESS_FLAG}, {KEY_ONLY_CTRL, HELD_FLAG}}},
        {{{KEY_S, false}, {KEY_S, true}, {KEY_LCONTROL, false}},
         {{KEY_S, RELEASE_FLAG}, {KEY_LCONTROL, HELD_FLAG}}},
        {{}, {{KEY_S, kPressTwice}, {KEY_LCONTROL, HELD_FLAG}, {KEY_ONLY_CTRL, HELD_FLAG}}},
        {{}, {{KEY_S, HELD_FLAG}, {KEY_LCONTROL, RELEASE_FLAG}}},
        {{}, {{KEY_S, HELD_FLAG}, {KEY_LCONTROL, OPEN_FLAG}}}}},
      {"AltGr pressed and S tapped in one frame: S comes once AltGr is held",
       {{{{KEY_ALTGR, true}, {KEY_S, true}, {KEY_S, false}}, {{KEY_ALTGR, PRESS_FLAG}, {KEY_S, OPEN_FLAG}}},
        {{}, {{KEY_ALTGR, HELD_FLAG}, {KEY_S, PRESS_FLAG}, {KEY_ONLY_ALT, HELD_FLAG}}},
        {{}, {{KEY_S, RELEASE_FLAG}}}}},
      {"a modifier tapped while another is held is no chord: the other one's release is not held back",
       {{{{KEY_LSHIFT, true}}, {{KEY_LSHIFT, PRESS_FLAG}}},
        {{}, {{KEY_LSHIFT, HELD_FLAG}}},
        {{{KEY_LCONTROL, true}, {KEY_LCONTROL, false}, {KEY_LSHIFT, false}},
         {{KEY_LCONTROL, PRESS_FLAG}, {KEY_LSHIFT, RELEASE_FLAG}}},
        {{}, {{KEY_LCONTROL, RELEASE_FLAG}, {KEY_LSHIFT, OPEN_FLAG}}}}},
      {"once a chord's S has come, a plain S pressed before Shift is not held back",
       {{{{KEY_LCONTROL, true}, {KEY_S, true}, {KEY_S, false}, {KEY_LCONTROL, false}},
         {{KEY_LCONTROL, PRESS_FLAG}, {KEY_S, OPEN_FLAG}}},
        {{}, {{KEY_S, PRESS_FLAG}, {KEY_ONLY_CTRL, HELD_FLAG}}},
        {{}, {{KEY_S, RELEASE_FLAG}, {KEY_LCONTROL, RELEASE_FLAG}}},
        {{{KEY_S, true}, {KEY_LSHIFT, true}}, {{KEY_S, kPressTwice}}}}},
      {"a tap that a poll splits, then a second tap, is a press and a double click",
       {{{{KEY_A, true}}, {{KEY_A, PRESS_FLAG}}},
        {{{KEY_A, false}, {KEY_A, true}, {KEY_A, false}}, {{KEY_A, RELEASE_FLAG}}},
        {{}, {{KEY_A, kPressTwice}}},
        {{}, {{KEY_A, RELEASE_FLAG}}}}},
      {"a press the poll reads before the latch hears of it counts once",
       {{{{KEY_A, true, STATE_ONLY}}, {{KEY_A, PRESS_FLAG}}},
        {{{KEY_A, true, LATCH_ONLY}}, {{KEY_A, HELD_FLAG}}},
        {{{KEY_A, false, STATE_ONLY}}, {{KEY_A, RELEASE_FLAG}}},
        {{{KEY_A, false, LATCH_ONLY}, {KEY_A, true}, {KEY_A, false}}, {{KEY_A, kPressTwice}}},
        {{}, {{KEY_A, RELEASE_FLAG}}},
        {{}, {{KEY_A, OPEN_FLAG}}}}},
      {"a release the latch never hears of is read from key[]",
       {{{{KEY_A, true}}, {{KEY_A, PRESS_FLAG}}},
        {{{KEY_A, false, STATE_ONLY}}, {{KEY_A, RELEASE_FLAG}}},
        {{}, {{KEY_A, OPEN_FLAG}}},
        {{{KEY_A, true, STATE_ONLY}}, {{KEY_A, kPressTwice}}},
        {{{KEY_A, false}}, {{KEY_A, RELEASE_FLAG}}}}},
   };
   for (const KeyLatchCase& c : cases) {
      SCOPED_TRACE(c.name);
      SetUp();
      int frame = 0;
      for (const KeyLatchFrame& f : c.frames) {
         for (const Change& change : f.changes) {
            Apply(change);
         }
         synthetic::Step(0.1);
         for (const KeyExpectation& e : f.expect) {
            EXPECT_EQ(key_states[e.code], e.state) << "frame " << frame << ", " << KeyName(e.code);
         }
         ++frame;
      }
   }
}

TEST_F(InputLatchTest, QuickTapsReachTheKeyQueuesInOrder) {
   for (int i = 0; i < 2; ++i) {
      synthetic::KeyEvent(KEY_ENTER, true);
      synthetic::KeyEvent(KEY_ENTER, false);
   }
   for (int frame = 0; frame < 4; ++frame) {
      synthetic::Step(0.1);
   }
   EXPECT_EQ(KeyPressCount(), 2);
   EXPECT_EQ(KeyReleaseCount(), 2);
   EXPECT_EQ(ReadKeyPress(), KEY_ENTER);
   EXPECT_EQ(ReadKeyRelease(), KEY_ENTER);
}

// The pointer's place and the changes before one update, and the button
// bit sets and key state bytes after it.
struct MouseLatchFrame {
   int x, y;
   std::vector<Change> changes;
   int press, release, held, dclick;
   std::vector<KeyExpectation> keys = {};
};

struct MouseLatchCase {
   const char* name;
   std::vector<MouseLatchFrame> frames;
};

TEST_F(InputLatchTest, ClicksBetweenFramesComeOutOneEdgeAFrame) {
   const std::vector<MouseLatchCase> cases = {
      {"a quick click is a press, then a release",
       {{100, 100, {Button(0, true), Button(0, false)}, 1, 0, 0, 0},
        {100, 100, {}, 0, 1, 0, 0},
        {100, 100, {}, 0, 0, 0, 0}}},
      {"a press held across frames reads as the poll sees it",
       {{100, 100, {Button(0, true)}, 1, 0, 0, 0},
        {100, 100, {}, 0, 0, 1, 0},
        {100, 100, {Button(0, false)}, 0, 1, 0, 0}}},
      {"two quick clicks in one frame are a press and a double click",
       {{100, 100, {Button(0, true), Button(0, false), Button(0, true), Button(0, false)}, 1, 0, 0, 0},
        {100, 100, {}, 0, 1, 0, 0},
        {100, 100, {}, 1, 0, 0, 1},
        {100, 100, {}, 0, 1, 0, 0},
        {100, 100, {}, 0, 0, 0, 0}}},
      {"quick clicks in two frames running are a press and a double click",
       {{100, 100, {Button(0, true), Button(0, false)}, 1, 0, 0, 0},
        {100, 100, {Button(0, true), Button(0, false)}, 0, 1, 0, 0},
        {100, 100, {}, 1, 0, 0, 1},
        {100, 100, {}, 0, 1, 0, 0}}},
      {"a quick click, then one a few pixels off, is a double click",
       {{100, 100, {Button(0, true), Button(0, false)}, 1, 0, 0, 0},
        {100, 100, {}, 0, 1, 0, 0},
        {103, 96, {Button(0, true), Button(0, false)}, 1, 0, 0, 1},
        {103, 96, {}, 0, 1, 0, 0}}},
      {"a quick click, then one on something else, is two clicks",
       {{100, 100, {Button(0, true), Button(0, false)}, 1, 0, 0, 0},
        {100, 100, {}, 0, 1, 0, 0},
        {100, 112, {Button(0, true), Button(0, false)}, 1, 0, 0, 0},
        {100, 112, {}, 0, 1, 0, 0}}},
      {"a click and a press that stays down",
       {{100, 100, {Button(0, true), Button(0, false), Button(0, true)}, 1, 0, 0, 0},
        {100, 100, {}, 0, 1, 0, 0},
        {100, 100, {}, 1, 0, 0, 1},
        {100, 100, {}, 0, 0, 1, 0}}},
      {"a click that a poll splits, then a second click, is a press and a double click",
       {{100, 100, {Button(0, true)}, 1, 0, 0, 0},
        {100, 100, {Button(0, false), Button(0, true), Button(0, false)}, 0, 1, 0, 0},
        {100, 100, {}, 1, 0, 0, 1},
        {100, 100, {}, 0, 1, 0, 0}}},
      {"a press the poll reads before the latch hears of it counts once",
       {{100, 100, {Button(0, true, STATE_ONLY)}, 1, 0, 0, 0},
        {100, 100, {Button(0, true, LATCH_ONLY)}, 0, 0, 1, 0},
        {100, 100, {Button(0, false)}, 0, 1, 0, 0}}},
      {"right and middle buttons are told apart on release",
       {{100, 100, {Button(2, true)}, 4, 0, 0, 0},
        {100, 100, {Button(1, true), Button(1, false)}, 2, 0, 4, 0},
        {100, 100, {}, 0, 2, 4, 0},
        {100, 100, {}, 0, 0, 4, 0}}},
      // As `xdotool keydown ctrl click 1 keyup ctrl` sends it.
      {"a click made while Control is down, all in one frame, comes with Control held",
       {{100, 100, {{KEY_LCONTROL, true}, Button(0, true), Button(0, false), {KEY_LCONTROL, false}},
         0, 0, 0, 0, {{KEY_LCONTROL, PRESS_FLAG}}},
        {100, 100, {}, 1, 0, 0, 0, {{KEY_LCONTROL, HELD_FLAG}, {KEY_ONLY_CTRL, HELD_FLAG}}},
        {100, 100, {}, 0, 1, 0, 0, {{KEY_LCONTROL, RELEASE_FLAG}}},
        {100, 100, {}, 0, 0, 0, 0, {{KEY_LCONTROL, OPEN_FLAG}}}}},
      {"each button keeps its own clicks",
       {{100, 100, {Button(1, true), Button(2, true), Button(1, false), Button(2, false)}, 6, 0, 0, 0},
        {100, 100, {Button(1, true)}, 0, 6, 0, 0},
        {100, 100, {}, 2, 0, 0, 2},
        {100, 100, {}, 0, 0, 2, 0}}},
   };
   for (const MouseLatchCase& c : cases) {
      SCOPED_TRACE(c.name);
      SetUp();
      int frame = 0;
      for (const MouseLatchFrame& f : c.frames) {
         synthetic::SetMouse(f.x, f.y, mouse_b);
         for (const Change& change : f.changes) {
            Apply(change);
         }
         synthetic::Step(0.1);
         EXPECT_EQ(mouse_press_bits, f.press) << "frame " << frame;
         EXPECT_EQ(mouse_release_bits, f.release) << "frame " << frame;
         EXPECT_EQ(mouse_held_bits, f.held) << "frame " << frame;
         EXPECT_EQ(mouse_double_click_bits, f.dclick) << "frame " << frame;
         for (const KeyExpectation& e : f.keys) {
            EXPECT_EQ(key_states[e.code], e.state) << "frame " << frame << ", " << KeyName(e.code);
         }
         ++frame;
      }
   }
}

// A key tapped and the left button clicked, all between two updates.
void QuickTapAndClick(int code) {
   synthetic::KeyEvent(code, true);
   synthetic::KeyEvent(code, false);
   synthetic::MouseButtonEvent(0, true);
   synthetic::MouseButtonEvent(0, false);
}

TEST_F(InputLatchTest, ResetForgetsLatchedPresses) {
   QuickTapAndClick(KEY_ESC);
   ResetInputState();
   synthetic::Step(0.1);
   EXPECT_EQ(key_states[KEY_ESC], OPEN_FLAG);
   EXPECT_EQ(mouse_press_bits, 0);
}

// A frame that runs for two seconds (a big picture zoomed in): a key tap and
// a click made 0.2 s into it come out in the frames after it. Then a loop
// that starts again after such a pause and resets first hears its own taps.
TEST_F(InputLatchTest, ChangesMadeDuringALongFrameAreReportedAfterIt) {
   synthetic::Step(0.1);
   std::this_thread::sleep_for(std::chrono::milliseconds(200));
   QuickTapAndClick(KEY_ENTER);
   std::this_thread::sleep_for(std::chrono::milliseconds(1800));
   const int expect_key[] = {PRESS_FLAG, RELEASE_FLAG, OPEN_FLAG};
   const int expect_press[] = {1, 0, 0};
   const int expect_release[] = {0, 1, 0};
   for (int frame = 0; frame < 3; ++frame) {
      synthetic::Step(frame == 0 ? 2.0 : 0.1);
      EXPECT_EQ(key_states[KEY_ENTER], expect_key[frame]) << "frame " << frame;
      EXPECT_EQ(mouse_press_bits, expect_press[frame]) << "frame " << frame;
      EXPECT_EQ(mouse_release_bits, expect_release[frame]) << "frame " << frame;
   }
   ResetInputState();
   QuickTapAndClick(KEY_ESC);
   synthetic::Step(0.1);
   EXPECT_EQ(key_states[KEY_ESC], PRESS_FLAG);
   EXPECT_EQ(mouse_press_bits, 1);
}

TEST_F(InputLatchTest, ResetDropsEdgesStillOwed) {
   QuickTapAndClick(KEY_ENTER);
   QuickTapAndClick(KEY_ENTER);
   synthetic::Step(0.1);
   ASSERT_EQ(key_states[KEY_ENTER], PRESS_FLAG);
   ASSERT_EQ(mouse_press_bits, 1);
   ResetInputState();
   for (int frame = 0; frame < 4; ++frame) {
      synthetic::Step(0.1);
      EXPECT_EQ(key_states[KEY_ENTER] & PRESS_FLAG, 0) << "frame " << frame;
      EXPECT_EQ(mouse_press_bits, 0) << "frame " << frame;
   }
}

// A button held across ResetInputState, as when a loop starts while it is
// down, is held in the frames after, never let go and pressed again; not
// even when edges made before the first of them wait ahead of it (a tap,
// then a modifier pressed: the modifier waits behind the tap's press, and a
// press of the button would wait behind the modifier).
TEST_F(InputLatchTest, AButtonHeldAcrossAResetIsNotPressedAgain) {
   struct Case {
      const char* name;
      std::vector<Change> after_reset;
   };
   const std::vector<Case> cases = {
      {"nothing else", {}},
      {"a tap and a modifier pressed before the next frame",
       {{KEY_S, true}, {KEY_S, false}, {KEY_LCONTROL, true}}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      SetUp();
      synthetic::MouseButtonEvent(0, true);
      synthetic::Step(0.1);
      ASSERT_EQ(mouse_press_bits, 1);
      synthetic::Step(0.1);
      ASSERT_EQ(mouse_held_bits, 1);
      ResetInputState();
      for (const Change& change : c.after_reset) {
         Apply(change);
      }
      for (int frame = 0; frame < 4; ++frame) {
         synthetic::Step(0.1);
         EXPECT_EQ(mouse_press_bits, 0) << "frame " << frame;
         EXPECT_EQ(mouse_release_bits, 0) << "frame " << frame;
         EXPECT_EQ(mouse_held_bits, 1) << "frame " << frame;
      }
   }
}

// The two halves of UpdateKeyStates, called one after the other.
TEST_F(InputLatchTest, ComputeThenStoreOverATapGivePressReleaseOpen) {
   synthetic::KeyEvent(KEY_A, true);
   synthetic::KeyEvent(KEY_A, false);
   const int expect[] = {PRESS_FLAG, RELEASE_FLAG, OPEN_FLAG};
   int frame = 0;
   for (int state : expect) {
      ComputeKeyStates(0.1);
      StoreKeyStates();
      EXPECT_EQ(key_states[KEY_A], state) << "frame " << frame;
      ++frame;
   }
}

// A program may call the two halves with time between them; a change made
// there is reported in the frames after, and the key ends at its level.
TEST_F(InputLatchTest, AChangeBetweenComputeAndStoreIsReportedNextFrame) {
   struct Case {
      const char* name;
      std::vector<Change> before;  // settled over two frames
      std::vector<Change> gap;
      std::vector<int> states;     // of KEY_A in the frames after the gap
   };
   const std::vector<Case> cases = {
      {"a press", {}, {{KEY_A, true}}, {PRESS_FLAG, HELD_FLAG}},
      {"a release", {{KEY_A, true}}, {{KEY_A, false}}, {RELEASE_FLAG, OPEN_FLAG}},
      {"a tap", {}, {{KEY_A, true}, {KEY_A, false}}, {PRESS_FLAG, RELEASE_FLAG, OPEN_FLAG}},
      {"a release and a press", {{KEY_A, true}}, {{KEY_A, false}, {KEY_A, true}},
       {RELEASE_FLAG, PRESS_FLAG, HELD_FLAG}},
      {"a press the latch never hears of", {}, {{KEY_A, true, STATE_ONLY}}, {PRESS_FLAG, HELD_FLAG}},
      {"a release the latch never hears of", {{KEY_A, true}}, {{KEY_A, false, STATE_ONLY}},
       {RELEASE_FLAG, OPEN_FLAG}},
   };
   auto frame = [] {
      ComputeKeyStates(0.3);
      StoreKeyStates();
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      SetUp();
      for (const Change& change : c.before) {
         Apply(change);
      }
      frame();
      frame();
      ComputeKeyStates(0.3);
      for (const Change& change : c.gap) {
         Apply(change);
      }
      StoreKeyStates();
      for (std::size_t i = 0; i < c.states.size(); ++i) {
         frame();
         EXPECT_EQ(key_states[KEY_A], c.states[i]) << "frame " << i;
      }
   }
}

// A program that reads only the mouse still has the latch move on each frame.
TEST_F(InputLatchTest, UpdatingOnlyTheMousePlaysOutAClick) {
   synthetic::MouseButtonEvent(0, true);
   synthetic::MouseButtonEvent(0, false);
   const int expect_press[] = {1, 0, 0};
   const int expect_release[] = {0, 1, 0};
   for (int frame = 0; frame < 3; ++frame) {
      UpdateMouseButtons(0.1);
      EXPECT_EQ(mouse_press_bits, expect_press[frame]) << "frame " << frame;
      EXPECT_EQ(mouse_release_bits, expect_release[frame]) << "frame " << frame;
   }
}

// Long use: whatever the latch counts with wraps around many times over.
TEST_F(InputLatchTest, AKeyTappedOverAndOverStillPlaysOutEveryTap) {
   for (int tap = 0; tap < 130; ++tap) {
      synthetic::KeyEvent(KEY_A, true);
      synthetic::KeyEvent(KEY_A, false);
      synthetic::Step(0.3);
      ASSERT_EQ(key_states[KEY_A], PRESS_FLAG) << "tap " << tap;
      synthetic::Step(0.3);
      ASSERT_EQ(key_states[KEY_A], RELEASE_FLAG) << "tap " << tap;
   }
   synthetic::Step(0.3);
   EXPECT_EQ(key_states[KEY_A], OPEN_FLAG);
}

// Nobody steps while 257 changes come: the ring holds the first 256 and
// drops the next, whose level key[] still tells; an unread change must not
// be written over, or the reader would stop there and hear nothing more.
TEST_F(InputLatchTest, AFullRingDropsTheNextChangeAndGoesOnHearing) {
   const int kTaps = 128;  // 256 changes
   for (int tap = 0; tap < kTaps; ++tap) {
      synthetic::KeyEvent(KEY_A, true);
      synthetic::KeyEvent(KEY_A, false);
   }
   synthetic::KeyEvent(KEY_B, true);
   int presses = 0;
   for (int frame = 0; frame < 2 * kTaps + 2; ++frame) {
      synthetic::Step(0.3);
      presses += (key_states[KEY_A] & PRESS_FLAG) != 0;
   }
   EXPECT_EQ(presses, kTaps);
   EXPECT_EQ(key_states[KEY_A], OPEN_FLAG);
   EXPECT_EQ(key_states[KEY_B], HELD_FLAG);
   synthetic::KeyEvent(KEY_C, true);
   synthetic::KeyEvent(KEY_C, false);
   synthetic::Step(0.3);
   EXPECT_EQ(key_states[KEY_C], PRESS_FLAG);
   synthetic::Step(0.3);
   EXPECT_EQ(key_states[KEY_C], RELEASE_FLAG);
}

// Hundreds of changes of one key between frames, several frames running,
// owe far more edges than frames report: the latch keeps what it can hold,
// no other key or button gets an edge, the key ends at key[]'s level and
// later taps are heard.
TEST_F(InputLatchTest, HundredsOfChangesOfOneKeyOverflowNothing) {
   const int kTapsPerFrame = 300;
   const int kFrames = 4;
   int presses = 0;
   int stray_edges = 0;
   auto step = [&] {
      synthetic::Step(0.3);
      presses += (key_states[KEY_A] & PRESS_FLAG) != 0;
      for (int k = 1; k < NUM_KEY_CODES; ++k) {
         stray_edges += k != KEY_A && key_states[k] != OPEN_FLAG;
      }
      stray_edges += mouse_press_bits != 0 || mouse_release_bits != 0 || mouse_held_bits != 0;
   };
   for (int frame = 0; frame < kFrames; ++frame) {
      for (int tap = 0; tap < kTapsPerFrame; ++tap) {
         synthetic::KeyEvent(KEY_A, true);
         synthetic::KeyEvent(KEY_A, false);
      }
      step();
   }
   for (int frame = 0; frame < kFrames * kTapsPerFrame * 2; ++frame) {
      step();
   }
   EXPECT_GT(presses, 0);
   EXPECT_LE(presses, kFrames * kTapsPerFrame);
   EXPECT_EQ(stray_edges, 0);
   EXPECT_EQ(key_states[KEY_A], OPEN_FLAG);
   EXPECT_FALSE(KeyEdgesOwed(KEY_A));
   synthetic::KeyEvent(KEY_C, true);
   synthetic::KeyEvent(KEY_C, false);
   synthetic::Step(0.3);
   EXPECT_EQ(key_states[KEY_C], PRESS_FLAG);
}

// A reference model fed random changes of two keys, a button and three
// modifiers, a few at a time between updates: every press the model saw
// must be reported, in order, in a frame whose modifiers read as they were
// when it was made, those down then held and the others up.
TEST_F(InputLatchTest, RandomChangesReportEveryPressWithTheModifiersItWasMadeUnder) {
   const int modifiers[] = {KEY_LCONTROL, KEY_RSHIFT, KEY_ALTGR};
   // Two keys and the left button (BUTTON), then the modifiers.
   const int codes[] = {KEY_S, KEY_A, BUTTON, KEY_LCONTROL, KEY_RSHIFT, KEY_ALTGR};
   const int num_pressed = 3;
   const int num_codes = 6;
   // Bit i: modifier i held; bit 3 + i: modifier i down but not held.
   auto reported_modifiers = [&] {
      int bits = 0;
      for (int i = 0; i < 3; ++i) {
         const int state = key_states[modifiers[i]];
         bits |= (state & HELD_FLAG) ? (1 << i) : (state & PRESS_FLAG) ? (8 << i) : 0;
      }
      return bits;
   };
   for (unsigned seed = 1; seed <= 200; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      SetUp();
      std::mt19937 rng(seed);
      bool down[num_codes] = {};
      std::vector<int> made[num_pressed];
      std::vector<int> reported[num_pressed];
      for (int frame = 0; frame < 250; ++frame) {
         const int changes = frame < 40 ? static_cast<int>(rng() % 5) : 0;
         for (int n = 0; n < changes; ++n) {
            const int i = static_cast<int>(rng() % num_codes);
            down[i] = !down[i];
            if (i < num_pressed && down[i]) {
               made[i].push_back((down[3] ? 1 : 0) | (down[4] ? 2 : 0) | (down[5] ? 4 : 0));
            }
            Apply(Change{codes[i], down[i]});
         }
         synthetic::Step(0.1);
         for (int i = 0; i < num_pressed; ++i) {
            const bool pressed =
               codes[i] == BUTTON ? (mouse_press_bits & 1) != 0 : (key_states[codes[i]] & PRESS_FLAG) != 0;
            if (pressed) {
               reported[i].push_back(reported_modifiers());
            }
         }
      }
      for (int i = 0; i < num_pressed; ++i) {
         EXPECT_EQ(reported[i], made[i]) << "code " << i;
      }
      for (int i = 0; i < num_codes; ++i) {
         const bool level = codes[i] == BUTTON ? (mouse_state_buttons & 1) != 0
                                               : (key_states[codes[i]] & (PRESS_FLAG | HELD_FLAG)) != 0;
         EXPECT_EQ(level, down[i]) << "code " << i;
      }
      if (HasFailure()) {
         break;
      }
   }
}

// Held keys repeat: Allegro's thread calls back a press again, with no
// release between, at the system's repeat rate. A repeat leaves key[] as
// it is.
enum Act { PRESS, REPEAT, RELEASE, PRESS_STATE_ONLY, PRESS_LATCH_ONLY };

struct KeyAct {
   int code;
   Act act;
};

void Do(const KeyAct& a) {
   switch (a.act) {
   case PRESS: synthetic::KeyEvent(a.code, true); break;
   case REPEAT: InputLatchKeyboardCallback(a.code); break;
   case RELEASE: synthetic::KeyEvent(a.code, false); break;
   case PRESS_STATE_ONLY: synthetic::SetKey(a.code, true); break;
   case PRESS_LATCH_ONLY: synthetic::LatchKey(a.code, true); break;
   }
}

struct StrokeExpectation {
   int code;
   int state;
   int strokes;  // KeyStrokes
};

struct RepeatFrame {
   std::vector<KeyAct> acts;
   std::vector<StrokeExpectation> expect;
};

struct RepeatCase {
   const char* name;
   std::vector<RepeatFrame> frames;
};

TEST_F(InputLatchTest, RepeatsOfAHeldKeyAreCountedInTheFrameThatReportsThem) {
   const int D = KEY_DOWN;
   const std::vector<RepeatCase> cases = {
      {"a press and three repeats in one frame act four times, then each frame its own repeats",
       {{{{D, PRESS}, {D, REPEAT}, {D, REPEAT}, {D, REPEAT}}, {{D, PRESS_FLAG, 4}}},
        {{}, {{D, HELD_FLAG, 0}}},
        {{{D, REPEAT}, {D, REPEAT}}, {{D, HELD_FLAG, 2}}},
        {{{D, REPEAT}}, {{D, HELD_FLAG, 1}}},
        {{{D, RELEASE}}, {{D, RELEASE_FLAG, 0}}},
        {{}, {{D, OPEN_FLAG, 0}}}}},
      {"repeats heard before a release that the same frame reports count in that frame",
       {{{{D, PRESS}}, {{D, PRESS_FLAG, 1}}},
        {{{D, REPEAT}, {D, REPEAT}, {D, RELEASE}}, {{D, RELEASE_FLAG, 2}}},
        {{}, {{D, OPEN_FLAG, 0}}}}},
      {"a press with a repeat, then two repeats and the release: four strokes in all",
       {{{{D, PRESS}, {D, REPEAT}}, {{D, PRESS_FLAG, 2}}},
        {{{D, REPEAT}, {D, REPEAT}, {D, RELEASE}}, {{D, RELEASE_FLAG, 2}}},
        {{}, {{D, OPEN_FLAG, 0}}}}},
      {"repeats of a held key, its release and a new press in one frame: the release takes the repeats",
       {{{{D, PRESS}}, {{D, PRESS_FLAG, 1}}},
        {{{D, REPEAT}}, {{D, HELD_FLAG, 1}}},
        {{{D, REPEAT}, {D, RELEASE}, {D, PRESS}, {D, REPEAT}}, {{D, RELEASE_FLAG, 1}}},
        {{}, {{D, kPressTwice, 2}}},
        {{}, {{D, HELD_FLAG, 0}}}}},
      {"a release with a repeat before it, a new press and its release: the repeat counts with the first release",
       {{{{D, PRESS}}, {{D, PRESS_FLAG, 1}}},
        {{{D, REPEAT}, {D, RELEASE}, {D, PRESS}}, {{D, RELEASE_FLAG, 1}}},
        {{{D, RELEASE}}, {{D, kPressTwice, 1}}},
        {{}, {{D, RELEASE_FLAG, 0}}}}},
      {"a release reported alone after a frame of repeats counts none again",
       {{{{D, PRESS}}, {{D, PRESS_FLAG, 1}}},
        {{{D, REPEAT}, {D, REPEAT}}, {{D, HELD_FLAG, 2}}},
        {{{D, RELEASE}}, {{D, RELEASE_FLAG, 0}}},
        {{}, {{D, OPEN_FLAG, 0}}}}},
      {"a press, a repeat, a release and a press with two repeats in one frame: each press keeps its own",
       {{{{D, PRESS}, {D, REPEAT}, {D, RELEASE}, {D, PRESS}, {D, REPEAT}, {D, REPEAT}}, {{D, PRESS_FLAG, 2}}},
        {{}, {{D, RELEASE_FLAG, 0}}},
        {{}, {{D, kPressTwice, 3}}},
        {{}, {{D, HELD_FLAG, 0}}}}},
      {"the callback of a press the poll found first is that press, not a repeat",
       {{{{D, PRESS_STATE_ONLY}}, {{D, PRESS_FLAG, 1}}},
        {{{D, PRESS_LATCH_ONLY}}, {{D, HELD_FLAG, 0}}},
        {{{D, REPEAT}}, {{D, HELD_FLAG, 1}}}}},
      {"each key counts its own repeats",
       {{{{D, PRESS}}, {{D, PRESS_FLAG, 1}}},
        {{{D, REPEAT}, {KEY_A, PRESS}, {KEY_A, REPEAT}, {D, REPEAT}, {D, REPEAT}},
         {{D, HELD_FLAG, 3}, {KEY_A, PRESS_FLAG, 2}}},
        {{{KEY_A, RELEASE}}, {{D, HELD_FLAG, 0}, {KEY_A, RELEASE_FLAG, 0}}}}},
      {"a key pressed with Shift in one frame waits behind Shift with its repeats",
       {{{{KEY_LSHIFT, PRESS}, {D, PRESS}, {D, REPEAT}, {D, REPEAT}},
         {{KEY_LSHIFT, PRESS_FLAG, 1}, {D, OPEN_FLAG, 0}}},
        {{{D, REPEAT}}, {{KEY_LSHIFT, HELD_FLAG, 0}, {D, PRESS_FLAG, 4}}},
        {{}, {{D, HELD_FLAG, 0}}}}},
      {"a release heard twice is no repeat",
       {{{{D, PRESS}, {D, RELEASE}}, {{D, PRESS_FLAG, 1}}},
        {{{D, RELEASE}}, {{D, RELEASE_FLAG, 0}}},
        {{}, {{D, OPEN_FLAG, 0}}}}},
   };
   for (const RepeatCase& c : cases) {
      SCOPED_TRACE(c.name);
      SetUp();
      int frame = 0;
      for (const RepeatFrame& f : c.frames) {
         for (const KeyAct& a : f.acts) {
            Do(a);
         }
         synthetic::Step(0.1);
         for (const StrokeExpectation& e : f.expect) {
            EXPECT_EQ(key_states[e.code], e.state) << "frame " << frame << ", " << KeyName(e.code);
            EXPECT_EQ(KeyStrokes(e.code), e.strokes) << "frame " << frame << ", " << KeyName(e.code);
         }
         ++frame;
      }
   }
}

// A loop that starts again does not act on repeats heard before it. After
// a whole reset the key still down is pressed afresh, once; the latch alone
// forgotten, it is reported down again as it was, with nothing to repeat.
TEST_F(InputLatchTest, ForgettingTheKeysDropsTheirRepeats) {
   struct Case {
      const char* name;
      void (*forget)();
      int strokes_after;
   };
   const Case cases[] = {{"ResetInputState", ResetInputState, 1}, {"ForgetLatchedKeys", ForgetLatchedKeys, 0}};
   for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      SetUp();
      synthetic::KeyEvent(KEY_DOWN, true);
      synthetic::Step(0.1);
      InputLatchKeyboardCallback(KEY_DOWN);
      InputLatchKeyboardCallback(KEY_DOWN);
      synthetic::Step(0.1);
      ASSERT_EQ(KeyStrokes(KEY_DOWN), 2);
      InputLatchKeyboardCallback(KEY_DOWN);
      InputLatchKeyboardCallback(KEY_DOWN);
      c.forget();
      EXPECT_EQ(LatchedKeyRepeats(KEY_DOWN), 0);
      synthetic::Step(0.1);
      EXPECT_NE(key_states[KEY_DOWN] & (PRESS_FLAG | HELD_FLAG), 0);
      EXPECT_EQ(KeyStrokes(KEY_DOWN), c.strokes_after);
      synthetic::Step(0.1);
      EXPECT_EQ(KeyStrokes(KEY_DOWN), 0);
   }
}

// The second teller, run where the first has read a channel's level word
// and not yet moved it.
int seam_code = 0;

void TapWhileThePollIsAboutToTell() {
   input_latch_seam::SetBeforeMoveHook(nullptr);
   Apply(Change{seam_code, true, LATCH_ONLY});
   Apply(Change{seam_code, false});
}

struct SeamGuard {
   ~SeamGuard() { input_latch_seam::SetBeforeMoveHook(nullptr); }
};

// Allegro's thread writes a press to key[] (or mouse_b); the main thread's
// poll reads the word, finds the press and sets out to tell of it; before
// it moves the word Allegro's thread calls back the press, writes the
// release and calls it back too. The word has moved down and up again
// meanwhile: the poll must not take it for unmoved and tell of the press a
// second time.
TEST_F(InputLatchTest, AWordMovedAwayAndBackBeforeThePollMovesItIsNotTakenForUnmoved) {
   SeamGuard guard;
   for (int code : {static_cast<int>(KEY_A), BUTTON}) {
      SCOPED_TRACE(code == BUTTON ? "left button" : "key A");
      SetUp();
      // A tap first, all through the callbacks: the word's level was last
      // moved by Allegro's thread, as most are.
      Apply(Change{code, true});
      Apply(Change{code, false});
      for (int frame = 0; frame < 3; ++frame) {
         synthetic::Step(0.1);
      }
      seam_code = code;
      Apply(Change{code, true, STATE_ONLY});
      input_latch_seam::SetBeforeMoveHook(TapWhileThePollIsAboutToTell);
      int presses = 0;
      int releases = 0;
      for (int frame = 0; frame < 6; ++frame) {
         synthetic::Step(0.1);
         if (code == BUTTON) {
            presses += (mouse_press_bits & 1) != 0;
            releases += (mouse_release_bits & 1) != 0;
         } else {
            presses += (key_states[KEY_A] & PRESS_FLAG) != 0;
            releases += (key_states[KEY_A] & RELEASE_FLAG) != 0;
         }
      }
      EXPECT_EQ(presses, 1);
      EXPECT_EQ(releases, 1);
      EXPECT_EQ(code == BUTTON ? mouse_state_buttons & 1 : key_states[KEY_A] & (PRESS_FLAG | HELD_FLAG), 0);
   }
}

// Callbacks a program set before the latch came.
int program_key_calls = 0;
int program_mouse_calls = 0;
void ProgramKeyCallback(int) { ++program_key_calls; }
void ProgramMouseCallback(int) { ++program_mouse_calls; }

TEST_F(InputLatchTest, InstallingChainsToTheProgramsCallbacksAndRemovingPutsThemBack) {
   program_key_calls = program_mouse_calls = 0;
   keyboard_lowlevel_callback = ProgramKeyCallback;
   mouse_callback = ProgramMouseCallback;
   InstallInputLatch();
   // A second set-up must not chain the latch to itself.
   InstallInputLatch();
   ASSERT_EQ(keyboard_lowlevel_callback, InputLatchKeyboardCallback);
   ASSERT_EQ(mouse_callback, InputLatchMouseCallback);

   synthetic::Step(0.1);
   // As Allegro's thread calls them, through its pointers.
   key[KEY_A] = 1;
   keyboard_lowlevel_callback(KEY_A);
   key[KEY_A] = 0;
   keyboard_lowlevel_callback(KEY_A | 0x80);
   mouse_b = 1;
   mouse_callback(MOUSE_FLAG_LEFT_DOWN);
   mouse_b = 0;
   mouse_callback(MOUSE_FLAG_LEFT_UP);
   synthetic::Step(0.1);
   EXPECT_EQ(key_states[KEY_A], PRESS_FLAG);
   EXPECT_EQ(mouse_press_bits, 1);
   EXPECT_EQ(program_key_calls, 2);
   EXPECT_EQ(program_mouse_calls, 2);

   RemoveInputLatch();
   EXPECT_EQ(keyboard_lowlevel_callback, ProgramKeyCallback);
   EXPECT_EQ(mouse_callback, ProgramMouseCallback);
   keyboard_lowlevel_callback = nullptr;
   mouse_callback = nullptr;
}

// Taken out, the latch hears nothing: a key or button let go meanwhile is
// one it still thinks down. Put back, its next quick tap must count, not be
// taken for a repeat of that press.
TEST_F(InputLatchTest, AfterReinstallingATapOfAKeyLetGoMeanwhileIsHeard) {
   const int codes[] = {KEY_A, BUTTON};
   for (int code : codes) {
      SCOPED_TRACE(code == BUTTON ? "left button" : "key A");
      SetUp();
      auto pressed = [code] {
         return code == BUTTON ? mouse_press_bits == 1 : key_states[KEY_A] == PRESS_FLAG;
      };
      auto released = [code] {
         return code == BUTTON ? mouse_release_bits == 1 : key_states[KEY_A] == RELEASE_FLAG;
      };
      InstallInputLatch();
      Apply(Change{code, true});
      synthetic::Step(0.3);
      ASSERT_TRUE(pressed());
      RemoveInputLatch();
      Apply(Change{code, false, STATE_ONLY});
      synthetic::Step(0.3);
      ASSERT_TRUE(released());
      InstallInputLatch();
      Apply(Change{code, true});
      Apply(Change{code, false});
      synthetic::Step(0.3);
      EXPECT_TRUE(pressed());
      synthetic::Step(0.3);
      EXPECT_TRUE(released());
      RemoveInputLatch();
   }
}

// Allegro's thread may have read its pointer just before the latch was
// removed: that late call must not reach a callback the program may have
// done away with since.
TEST_F(InputLatchTest, ALateCallAfterRemovalNoLongerReachesTheProgramsCallbacks) {
   program_key_calls = program_mouse_calls = 0;
   keyboard_lowlevel_callback = ProgramKeyCallback;
   mouse_callback = ProgramMouseCallback;
   InstallInputLatch();
   RemoveInputLatch();
   InputLatchKeyboardCallback(KEY_A);
   InputLatchKeyboardCallback(KEY_A | 0x80);
   InputLatchMouseCallback(MOUSE_FLAG_LEFT_DOWN);
   InputLatchMouseCallback(MOUSE_FLAG_LEFT_UP);
   EXPECT_EQ(program_key_calls, 0);
   EXPECT_EQ(program_mouse_calls, 0);
   keyboard_lowlevel_callback = nullptr;
   mouse_callback = nullptr;
}

// Two threads append at once, each tapping keys of its own, while the main
// thread steps: every tap must come out as one press. After each short burst
// a writer waits until the main thread has reported all its taps, so the
// ring never nears full and a tap lost is the append's fault, not a full
// ring's. A writer whose taps stay unreported for five seconds stops there.
TEST_F(InputLatchTest, TwoWritersAppendingAtOnceLoseNoChange) {
   const int kWriters = 2;
   const int kKeysPerWriter = 50;  // codes 1 to 50 and 51 to 100, no modifier
   // Two seconds of taps, a few million changes here: the race showed
   // within a second when the append had it.
   const long kTapsPerWriter = 10000000;
   const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(2);
   // Two writers of 2 x 24 changes: under half the ring.
   const long kBurst = 24;
   std::atomic<long> presses_seen[kWriters] = {};
   std::atomic<int> writers_done(0);
   long taps_made[kWriters] = {};
   auto write = [&](int w) {
      for (long& tap = taps_made[w]; tap < kTapsPerWriter && std::chrono::steady_clock::now() < stop;) {
         const int code = 1 + w * kKeysPerWriter + static_cast<int>(tap % kKeysPerWriter);
         // key[] stays up: only the ring can tell of the tap.
         InputLatchKeyboardCallback(code);
         InputLatchKeyboardCallback(code | 0x80);
         if (++tap % kBurst == 0) {
            const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (presses_seen[w].load() < tap) {
               if (std::chrono::steady_clock::now() > give_up) {
                  ++writers_done;
                  return;
               }
               std::this_thread::yield();
            }
         }
      }
      ++writers_done;
   };
   bool was_down[NUM_KEY_CODES] = {};
   auto step = [&] {
      StepInputLatch();
      for (int k = 1; k <= kWriters * kKeysPerWriter; ++k) {
         const bool down = LatchedKeyDown(k);
         if (down && !was_down[k]) {
            ++presses_seen[(k - 1) / kKeysPerWriter];
         }
         was_down[k] = down;
      }
   };
   std::thread writers[kWriters] = {std::thread(write, 0), std::thread(write, 1)};
   while (writers_done.load() < kWriters) {
      step();
   }
   for (std::thread& writer : writers) {
      writer.join();
   }
   // What a writer tapped after its last wait may still be owed. The keys
   // keep the order they were tapped in, so a burst may take a frame for
   // each of its changes; twice that for a burst of each writer.
   for (long frame = 0; frame < 2 * 2 * kBurst * kWriters; ++frame) {
      step();
   }
   for (int w = 0; w < kWriters; ++w) {
      EXPECT_EQ(presses_seen[w].load(), taps_made[w]) << "writer " << w;
   }
}


// As Allegro's input thread makes a change: key[] or mouse_b first, then the
// callback. The thread may be held up between the two while the main thread
// steps, and the poll of key[] or mouse_b then finds the change before the
// callback tells of it. Each writer here taps one key or clicks; after
// writing the level it waits until a whole step has read it, then a random
// part of a step more, before it calls the callback, and pauses again
// between the release's write and its callback. Every tap must come out as
// exactly one press and one release: a press counted twice is one the user
// never made. A writer waits until its tap has played out before the next,
// so nothing ever fills up; one whose tap stays unreported for ten seconds
// stops there. On a busy machine, where the threads take turns on a core,
// each case stops making taps after its share of time.
TEST_F(InputLatchTest, ThreadsThatWriteTheLevelBeforeTheCallbackReportEachTapOnce) {
   struct Case {
      const char* name;
      std::vector<int> codes;  // one writer each
   };
   const std::vector<Case> cases = {
      {"one thread tapping a key", {KEY_MENU}},
      {"one thread clicking", {BUTTON}},
      {"two threads tapping a key each", {KEY_A, KEY_MENU}},
      {"two threads, one tapping a key, one clicking", {KEY_MENU, BUTTON}},
   };
   // A fault here shows in about one tap of a thousand or two, when the
   // thread's writes fall on a step at the wrong moment.
#ifdef __SANITIZE_ADDRESS__
   const long kTaps = 4000;
#else
   const long kTaps = 10000;
#endif
   const std::chrono::milliseconds kTimePerCase(700);
   typedef std::chrono::steady_clock Clock;
   // How long one step takes here, for the writers' pauses.
   const int kCalibrationSteps = 2000;
   const Clock::time_point calibration_start = Clock::now();
   for (int i = 0; i < kCalibrationSteps; ++i) {
      StepInputLatch();
   }
   const Clock::duration step_time = (Clock::now() - calibration_start) / kCalibrationSteps;

   for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      SetUp();
      const int writers = static_cast<int>(c.codes.size());
      std::atomic<long> steps_begun(0);
      std::atomic<long> steps_ended(0);
      std::vector<std::atomic<long>> presses(writers);
      std::vector<std::atomic<long>> releases(writers);
      std::vector<long> taps_made(writers, 0);
      std::atomic<int> writers_done(0);
      const Clock::time_point taps_end = Clock::now() + kTimePerCase;

      auto write_level = [](int code, bool down) {
         if (code == BUTTON) {
            mouse_b = down ? 1 : 0;
         } else {
            key[code] = down ? 1 : 0;
         }
      };
      auto call_back = [](int code, bool down) {
         if (code == BUTTON) {
            InputLatchMouseCallback(down ? MOUSE_FLAG_LEFT_DOWN : MOUSE_FLAG_LEFT_UP);
         } else {
            InputLatchKeyboardCallback(down ? code : (code | 0x80));
         }
      };
      auto write = [&](int w) {
         const int code = c.codes[w];
         std::mt19937 rng(1234u + static_cast<unsigned>(w));
         std::uniform_int_distribution<Clock::rep> pause_ticks(0, step_time.count());
         auto pause = [&] {
            const Clock::time_point until = Clock::now() + Clock::duration(pause_ticks(rng));
            while (Clock::now() < until) {
            }
         };
         // False when the main thread has not got on for ten seconds.
         auto wait_for = [](auto done) {
            const Clock::time_point give_up = Clock::now() + std::chrono::seconds(10);
            for (int spins = 0; !done(); ++spins) {
               if (spins > 1000) {
                  if (Clock::now() > give_up) {
                     return false;
                  }
                  std::this_thread::yield();
               }
            }
            return true;
         };
         for (long& tap = taps_made[w]; tap < kTaps && (tap == 0 || Clock::now() < taps_end); ++tap) {
            write_level(code, true);
            const long begun = steps_begun.load();
            if (!wait_for([&] { return steps_ended.load() > begun; })) {
               break;
            }
            pause();
            call_back(code, true);
            write_level(code, false);
            pause();
            call_back(code, false);
            if (!wait_for([&] { return releases[w].load() > tap; })) {
               ++tap;
               break;
            }
         }
         ++writers_done;
      };

      std::vector<bool> was_down(writers, false);
      auto step = [&] {
         ++steps_begun;
         StepInputLatch();
         ++steps_ended;
         for (int w = 0; w < writers; ++w) {
            const bool down = c.codes[w] == BUTTON ? LatchedButtonDown(0) : LatchedKeyDown(c.codes[w]);
            if (down != was_down[w]) {
               ++(down ? presses : releases)[w];
            }
            was_down[w] = down;
         }
      };
      std::vector<std::thread> threads;
      for (int w = 0; w < writers; ++w) {
         threads.emplace_back(write, w);
      }
      while (writers_done.load() < writers) {
         step();
      }
      for (std::thread& thread : threads) {
         thread.join();
      }
      // What is still owed plays out in a few frames.
      for (int frame = 0; frame < 8; ++frame) {
         step();
      }
      for (int w = 0; w < writers; ++w) {
         EXPECT_EQ(presses[w].load(), taps_made[w]) << "writer " << w;
         EXPECT_EQ(releases[w].load(), taps_made[w]) << "writer " << w;
         EXPECT_FALSE(was_down[w]) << "writer " << w;
      }
      mouse_b = 0;
   }
}

}  // namespace
