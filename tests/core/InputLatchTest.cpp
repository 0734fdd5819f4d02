// Presses shorter than a frame: changes reported through the latch callbacks,
// as Allegro's input thread reports them, between two updates.
#include "core/InputLatch.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "core/InputState.h"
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

struct KeyChange {
   int code;
   bool down;
   Reach reach = BOTH;
};

void Apply(const KeyChange& change) {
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
   std::vector<KeyChange> changes;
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
      {"Control let go before S is pressed makes no chord",
       {{{{KEY_LCONTROL, true}, {KEY_LCONTROL, false}, {KEY_S, true}, {KEY_S, false}},
         {{KEY_LCONTROL, PRESS_FLAG}, {KEY_S, PRESS_FLAG}}},
        {{}, {{KEY_LCONTROL, RELEASE_FLAG}, {KEY_S, RELEASE_FLAG}}}}},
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
         for (const KeyChange& change : f.changes) {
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

struct ButtonChange {
   int button;
   bool down;
   Reach reach = BOTH;
};

void Apply(const ButtonChange& change) {
   const int mask = 1 << change.button;
   if (change.reach != LATCH_ONLY) {
      synthetic::SetMouseButtons(change.down ? (mouse_b | mask) : (mouse_b & ~mask));
   }
   if (change.reach != STATE_ONLY) {
      synthetic::LatchButton(change.button, change.down);
   }
}

// The pointer's place and the button changes before one update, and the
// bit sets after it.
struct MouseLatchFrame {
   int x, y;
   std::vector<ButtonChange> changes;
   int press, release, held, dclick;
};

struct MouseLatchCase {
   const char* name;
   std::vector<MouseLatchFrame> frames;
};

TEST_F(InputLatchTest, ClicksBetweenFramesComeOutOneEdgeAFrame) {
   const std::vector<MouseLatchCase> cases = {
      {"a quick click is a press, then a release",
       {{100, 100, {{0, true}, {0, false}}, 1, 0, 0, 0}, {100, 100, {}, 0, 1, 0, 0}, {100, 100, {}, 0, 0, 0, 0}}},
      {"a press held across frames reads as the poll sees it",
       {{100, 100, {{0, true}}, 1, 0, 0, 0}, {100, 100, {}, 0, 0, 1, 0}, {100, 100, {{0, false}}, 0, 1, 0, 0}}},
      {"two quick clicks in one frame are a press and a double click",
       {{100, 100, {{0, true}, {0, false}, {0, true}, {0, false}}, 1, 0, 0, 0},
        {100, 100, {}, 0, 1, 0, 0},
        {100, 100, {}, 1, 0, 0, 1},
        {100, 100, {}, 0, 1, 0, 0},
        {100, 100, {}, 0, 0, 0, 0}}},
      {"quick clicks in two frames running are a press and a double click",
       {{100, 100, {{0, true}, {0, false}}, 1, 0, 0, 0},
        {100, 100, {{0, true}, {0, false}}, 0, 1, 0, 0},
        {100, 100, {}, 1, 0, 0, 1},
        {100, 100, {}, 0, 1, 0, 0}}},
      {"a quick click, then one a few pixels off, is a double click",
       {{100, 100, {{0, true}, {0, false}}, 1, 0, 0, 0},
        {100, 100, {}, 0, 1, 0, 0},
        {103, 96, {{0, true}, {0, false}}, 1, 0, 0, 1},
        {103, 96, {}, 0, 1, 0, 0}}},
      {"a quick click, then one on something else, is two clicks",
       {{100, 100, {{0, true}, {0, false}}, 1, 0, 0, 0},
        {100, 100, {}, 0, 1, 0, 0},
        {100, 112, {{0, true}, {0, false}}, 1, 0, 0, 0},
        {100, 112, {}, 0, 1, 0, 0}}},
      {"a click and a press that stays down",
       {{100, 100, {{0, true}, {0, false}, {0, true}}, 1, 0, 0, 0},
        {100, 100, {}, 0, 1, 0, 0},
        {100, 100, {}, 1, 0, 0, 1},
        {100, 100, {}, 0, 0, 1, 0}}},
      {"a click that a poll splits, then a second click, is a press and a double click",
       {{100, 100, {{0, true}}, 1, 0, 0, 0},
        {100, 100, {{0, false}, {0, true}, {0, false}}, 0, 1, 0, 0},
        {100, 100, {}, 1, 0, 0, 1},
        {100, 100, {}, 0, 1, 0, 0}}},
      {"a press the poll reads before the latch hears of it counts once",
       {{100, 100, {{0, true, STATE_ONLY}}, 1, 0, 0, 0},
        {100, 100, {{0, true, LATCH_ONLY}}, 0, 0, 1, 0},
        {100, 100, {{0, false}}, 0, 1, 0, 0}}},
      {"each button keeps its own clicks",
       {{100, 100, {{1, true}, {2, true}, {1, false}, {2, false}}, 6, 0, 0, 0},
        {100, 100, {{1, true}}, 0, 6, 0, 0},
        {100, 100, {}, 2, 0, 0, 2},
        {100, 100, {}, 0, 0, 2, 0}}},
   };
   for (const MouseLatchCase& c : cases) {
      SCOPED_TRACE(c.name);
      SetUp();
      int frame = 0;
      for (const MouseLatchFrame& f : c.frames) {
         synthetic::SetMouse(f.x, f.y, mouse_b);
         for (const ButtonChange& change : f.changes) {
            Apply(change);
         }
         synthetic::Step(0.1);
         EXPECT_EQ(mouse_press_bits, f.press) << "frame " << frame;
         EXPECT_EQ(mouse_release_bits, f.release) << "frame " << frame;
         EXPECT_EQ(mouse_held_bits, f.held) << "frame " << frame;
         EXPECT_EQ(mouse_double_click_bits, f.dclick) << "frame " << frame;
         ++frame;
      }
   }
}

TEST_F(InputLatchTest, ResetForgetsLatchedPresses) {
   synthetic::KeyEvent(KEY_ESC, true);
   synthetic::KeyEvent(KEY_ESC, false);
   synthetic::MouseButtonEvent(0, true);
   synthetic::MouseButtonEvent(0, false);
   ResetInputState();
   synthetic::Step(0.1);
   EXPECT_EQ(key_states[KEY_ESC], OPEN_FLAG);
   EXPECT_EQ(mouse_press_bits, 0);
}

// A loop that starts polling again after a pause (the console ran in
// between) gets no taps made while nobody polled.
TEST_F(InputLatchTest, PressesLatchedWhileNothingPolledAreDropped) {
   synthetic::KeyEvent(KEY_ESC, true);
   synthetic::KeyEvent(KEY_ESC, false);
   synthetic::MouseButtonEvent(0, true);
   synthetic::MouseButtonEvent(0, false);
   std::this_thread::sleep_for(std::chrono::milliseconds(1200));
   synthetic::Step(0.1);
   EXPECT_EQ(key_states[KEY_ESC], OPEN_FLAG);
   EXPECT_EQ(mouse_press_bits, 0);
   // Polling again, taps count.
   synthetic::KeyEvent(KEY_ESC, true);
   synthetic::KeyEvent(KEY_ESC, false);
   synthetic::Step(0.1);
   EXPECT_EQ(key_states[KEY_ESC], PRESS_FLAG);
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

}  // namespace
