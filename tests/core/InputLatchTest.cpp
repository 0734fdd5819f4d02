// Presses shorter than a frame: changes reported through the latch callbacks,
// as Allegro's input thread reports them, between two updates.
#include "core/InputLatch.h"

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "core/InputState.h"
#include "support/SyntheticInput.h"

namespace {

// Every test starts from synthetic::ResetInput and a one-second step. The table tests call SetUp
// again for each case, so each case begins from that same state. TearDown resets once more because
// key_states and the mouse bit sets read here live outside the fixture.
class InputLatchTest : public ::testing::Test {
protected:
   // The table-driven tests call this again at the start of each case, so every case sees the same
   // state a fresh test does.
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

// One change as a test feeds it. code is an Allegro key code, or BUTTON plus a button index, so
// Button(1, true) carries 1001. reach defaults to BOTH, which is why most table entries give only
// a code and a direction.
struct Change {
   int code;
   bool down;
   // STATE_ONLY writes key[] or mouse_b without telling the latch, and LATCH_ONLY tells the latch
   // without writing them. A STATE_ONLY change followed in a later frame by its LATCH_ONLY twin
   // stands for a poll that fell between Allegro's two writes.
   Reach reach = BOTH;
};

// The button index also picks the bit. Button(2, true) has code 1002 and, once applied, sets bit 1
// << 2 = 4 in mouse_b, the same bit the expected mouse bit sets use.
Change Button(int button, bool down, Reach reach = BOTH) {
   return {BUTTON + button, down, reach};
}

// Any code at or above BUTTON is taken for a button. In each branch the polled state is written
// before the latch hears of the change, and reach skips either write.
void Apply(const Change& change) {
   if (change.code >= BUTTON) {
      const int button = change.code - BUTTON;
      const int mask = 1 << button;
      if (change.reach != LATCH_ONLY) {
         // Only this button's bit changes: the bit is ORed in or masked out, so a button held from
         // an earlier change stays set in mouse_b while another is clicked.
         synthetic::SetMouseButtons(change.down ? (mouse_b | mask) : (mouse_b & ~mask));
      }
      if (change.reach != STATE_ONLY) {
         synthetic::LatchButton(button, change.down);
      }
      return;
   }
   if (change.reach != LATCH_ONLY) {
      // Same order as for buttons: key[] first, then the latch.
      synthetic::SetKey(change.code, change.down);
   }
   if (change.reach != STATE_ONLY) {
      synthetic::LatchKey(change.code, change.down);
   }
}

// state is compared whole with EXPECT_EQ, so a combined value such as kPressTwice must match
// exactly, and 0 asserts that no flag at all is set.
struct KeyExpectation {
   int code;
   int state;
};

// The changes made before one update, and the state bytes after it.
struct KeyLatchFrame {
   std::vector<Change> changes;
   // Only the codes listed here are checked; any other key's byte in that frame goes unchecked.
   std::vector<KeyExpectation> expect;
};

struct KeyLatchCase {
   // Shown through SCOPED_TRACE, so a failure names its case.
   const char* name;
   std::vector<KeyLatchFrame> frames;
};

// What a second press soon after the first reads as: the press flag and the double click flag
// together in one byte.
const int kPressTwice = PRESS_FLAG | DOUBLE_CLICK_FLAG;

// Whatever number of changes pile up between two steps, each step shows one new edge per key, and
// the rest come out in later frames. For example, two taps in one frame read PRESS, RELEASE,
// kPressTwice, RELEASE, OPEN over five frames. A key pressed while a modifier is down in the same
// burst comes out only once that modifier reads as held, with the matching KEY_ONLY_* byte at
// HELD_FLAG.
TEST_F(InputLatchTest, KeyChangesBetweenFramesComeOutOneEdgeAFrame) {
   // Each case lists frames. A frame's changes are applied in order, one 0.1 s step runs, and then
   // only the listed bytes are checked.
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
      // Resets and steps a second again, so the last press of the previous case cannot turn this
      // case's first press into a double click.
      SetUp();
      int frame = 0;
      for (const KeyLatchFrame& f : c.frames) {
         for (const Change& change : f.changes) {
            Apply(change);
         }
         // Each frame is 0.1 s, so in the two-taps-in-one-frame case the double click is reported
         // two frames, 0.2 s, after the first press.
         synthetic::Step(0.1);
         for (const KeyExpectation& e : f.expect) {
            // The message names the frame index and the key, so a failure inside a long case
            // points at one byte.
            EXPECT_EQ(key_states[e.code], e.state) << "frame " << frame << ", " << KeyName(e.code);
         }
         ++frame;
      }
   }
}

// Two Enter taps come before any step. Four steps give their four edges time to play out one a
// frame. Both presses and both releases must then be counted, with Enter read first from each
// queue.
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
   // The pointer is moved to this place before the frame's changes are applied, so the frame's
   // clicks are made here.
   int x, y;
   std::vector<Change> changes;
   // Bit sets with one bit per button, laid out as in mouse_b and compared whole: 6 means buttons
   // 1 and 2 both, 0 means none.
   int press, release, held, dclick;
   // Defaults to empty, so frames that test only buttons can leave it out.
   std::vector<KeyExpectation> keys = {};
};

struct MouseLatchCase {
   const char* name;
   std::vector<MouseLatchFrame> frames;
};

TEST_F(InputLatchTest, ClicksBetweenFramesComeOutOneEdgeAFrame) {
   // Distance decides a double click: a second click 3 and 4 pixels off the first counts, one 12
   // pixels off does not. In the last case, buttons 1 and 2 are both pressed (6) and released (6),
   // but only button 1 is clicked again, so only bit 2 double-clicks.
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
         // Passes mouse_b back unchanged, so only the pointer moves and buttons held from the last
         // frame stay held.
         synthetic::SetMouse(f.x, f.y, mouse_b);
         for (const Change& change : f.changes) {
            Apply(change);
         }
         synthetic::Step(0.1);
         // Each frame checks all four bit sets, so a stray bit on an unrelated button also fails.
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
   // Four changes with no step between them, so all of them reach the latch before the next update
   // reads it.
   synthetic::KeyEvent(code, true);
   synthetic::KeyEvent(code, false);
   synthetic::MouseButtonEvent(0, true);
   synthetic::MouseButtonEvent(0, false);
}

// The reset comes between the latching and the step, so the step has nothing to report for either
// the tap or the click.
TEST_F(InputLatchTest, ResetForgetsLatchedPresses) {
   QuickTapAndClick(KEY_ESC);
   ResetInputState();
   synthetic::Step(0.1);
   EXPECT_EQ(key_states[KEY_ESC], OPEN_FLAG);
   EXPECT_EQ(mouse_press_bits, 0);
}

// A loop that starts polling again after a pause (the console ran in
// between) gets no taps made while nobody polled.
TEST_F(InputLatchTest, PressesLatchedWhileNothingPolledAreDropped) {
   QuickTapAndClick(KEY_ESC);
   // The wait is real time, not a synthetic step, so whatever drops the taps is measured by a
   // clock, and 1.2 s is beyond it. The step that follows is the first poll after the pause.
   std::this_thread::sleep_for(std::chrono::milliseconds(1200));
   synthetic::Step(0.1);
   EXPECT_EQ(key_states[KEY_ESC], OPEN_FLAG);
   EXPECT_EQ(mouse_press_bits, 0);
   // Dropped for good, not merely put off.
   synthetic::Step(0.1);
   EXPECT_EQ(key_states[KEY_ESC], OPEN_FLAG);
   EXPECT_EQ(mouse_press_bits, 0);
   // Polling again, taps count.
   synthetic::KeyEvent(KEY_ESC, true);
   synthetic::KeyEvent(KEY_ESC, false);
   synthetic::Step(0.1);
   EXPECT_EQ(key_states[KEY_ESC], PRESS_FLAG);
}

// Two taps and two clicks latched at once leave a release, a double-click press and another
// release still owed after the first step. The reset drops all of them, so none of the next four
// frames shows a press.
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

// A loop that starts after a long pause resets the input state first: its
// own first taps count, however long ago the last update was.
TEST_F(InputLatchTest, ResetStartsTheClockThatDropsOldTapsAfresh) {
   // The same 1.2 s wait as the dropping test, but here ResetInputState comes before the taps, so
   // they count as made after the reset.
   std::this_thread::sleep_for(std::chrono::milliseconds(1200));
   ResetInputState();
   QuickTapAndClick(KEY_ESC);
   synthetic::Step(0.1);
   EXPECT_EQ(key_states[KEY_ESC], PRESS_FLAG);
   EXPECT_EQ(mouse_press_bits, 1);
}

// The two halves of UpdateKeyStates, called one after the other.
TEST_F(InputLatchTest, ComputeThenStoreOverATapGivePressReleaseOpen) {
   synthetic::KeyEvent(KEY_A, true);
   synthetic::KeyEvent(KEY_A, false);
   const int expect[] = {PRESS_FLAG, RELEASE_FLAG, OPEN_FLAG};
   int frame = 0;
   for (int state : expect) {
      // The byte is read only after StoreKeyStates, so each check covers what one
      // compute-and-store pair publishes for the tap latched above.
      ComputeKeyStates(0.1);
      StoreKeyStates();
      EXPECT_EQ(key_states[KEY_A], state) << "frame " << frame;
      ++frame;
   }
}

// A program that reads only the mouse still has the latch move on each frame.
TEST_F(InputLatchTest, UpdatingOnlyTheMousePlaysOutAClick) {
   // A click latched with no key update at all; UpdateMouseButtons alone must play it out as
   // press, then release, then nothing.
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
   // Each tap is followed by two 0.3 s steps, so presses come 0.6 s apart and read as a plain
   // PRESS_FLAG, never a double click. ASSERT stops at the first tap that goes wrong, and the
   // message names it.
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

// A reference model fed random changes of two keys, a button and three
// modifiers, a few at a time between updates: every press the model saw
// must be reported, in order, in a frame whose modifiers read as they were
// when it was made, those down then held and the others up.
TEST_F(InputLatchTest, RandomChangesReportEveryPressWithTheModifiersItWasMadeUnder) {
   const int modifiers[] = {KEY_LCONTROL, KEY_RSHIFT, KEY_ALTGR};
   // Two keys and the left button (BUTTON), then the modifiers.
   const int codes[] = {KEY_S, KEY_A, BUTTON, KEY_LCONTROL, KEY_RSHIFT, KEY_ALTGR};
   // Only the first three codes have their presses recorded; the last three are the modifiers,
   // reached below as indexes 3 to 5.
   const int num_pressed = 3;
   const int num_codes = 6;
   // Bit i: modifier i held; bit 3 + i: modifier i down but not held.
   auto reported_modifiers = [&] {
      int bits = 0;
      for (int i = 0; i < 3; ++i) {
         const int state = key_states[modifiers[i]];
         // HELD sets bit i. A modifier still in its press frame sets bit 3 + i (8 << i), which the
         // model never records, so a key reported in the same frame as a modifier's own press
         // fails the comparison instead of passing as held.
         bits |= (state & HELD_FLAG) ? (1 << i) : (state & PRESS_FLAG) ? (8 << i) : 0;
      }
      return bits;
   };
   for (unsigned seed = 1; seed <= 200; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      SetUp();
      // Seeded per case, so a failing run replays exactly; the trace names the seed.
      std::mt19937 rng(seed);
      bool down[num_codes] = {};
      std::vector<int> made[num_pressed];
      std::vector<int> reported[num_pressed];
      for (int frame = 0; frame < 250; ++frame) {
         // Changes come only in the first 40 frames, up to four a frame. The other 210 frames
         // leave time for owed edges to play out before the final checks.
         const int changes = frame < 40 ? static_cast<int>(rng() % 5) : 0;
         for (int n = 0; n < changes; ++n) {
            const int i = static_cast<int>(rng() % num_codes);
            down[i] = !down[i];
            // A press of a key or the button records which modifiers are down at that moment: bit
            // 0 Control, bit 1 Shift, bit 2 AltGr. This is the same layout as the low bits of
            // reported_modifiers.
            if (i < num_pressed && down[i]) {
               made[i].push_back((down[3] ? 1 : 0) | (down[4] ? 2 : 0) | (down[5] ? 4 : 0));
            }
            Apply(Change{codes[i], down[i]});
         }
         synthetic::Step(0.1);
         for (int i = 0; i < num_pressed; ++i) {
            // The button's press is bit 1 of mouse_press_bits. Keys are read by PRESS_FLAG, which
            // a double-click byte also carries.
            const bool pressed =
               codes[i] == BUTTON ? (mouse_press_bits & 1) != 0 : (key_states[codes[i]] & PRESS_FLAG) != 0;
            if (pressed) {
               reported[i].push_back(reported_modifiers());
            }
         }
      }
      for (int i = 0; i < num_pressed; ++i) {
         // The whole lists are compared, so a press that is lost, doubled, out of order or
         // reported under other modifiers fails.
         EXPECT_EQ(reported[i], made[i]) << "code " << i;
      }
      for (int i = 0; i < num_codes; ++i) {
         // After the quiet frames, each code's level must match the model: down reads as pressed
         // or held, up as neither.
         const bool level = codes[i] == BUTTON ? (mouse_state_buttons & 1) != 0
                                               : (key_states[codes[i]] & (PRESS_FLAG | HELD_FLAG)) != 0;
         EXPECT_EQ(level, down[i]) << "code " << i;
      }
      // Stops at the first failing seed, so one bad case does not repeat its failures across all
      // 200.
      if (HasFailure()) {
         break;
      }
   }
}

// Callbacks a program set before the latch came.
int program_key_calls = 0;
int program_mouse_calls = 0;
void ProgramKeyCallback(int) { ++program_key_calls; }
void ProgramMouseCallback(int) { ++program_mouse_calls; }

// The program's own callbacks are in Allegro's pointers before install. Install must put the
// latch's callbacks in their place while still calling the program's, and remove must restore
// them.
TEST_F(InputLatchTest, InstallingChainsToTheProgramsCallbacksAndRemovingPutsThemBack) {
   program_key_calls = program_mouse_calls = 0;
   keyboard_lowlevel_callback = ProgramKeyCallback;
   mouse_callback = ProgramMouseCallback;
   InstallInputLatch();
   // A second set-up must not chain the latch to itself.
   InstallInputLatch();
   // Checked after the second install: the pointers hold the latch's callbacks, and the counts
   // below show the program's callbacks were still reached.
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
   // Two calls each: every key and mouse call reached the program's callback exactly once, which a
   // latch chained to itself would not give.
   EXPECT_EQ(program_key_calls, 2);
   EXPECT_EQ(program_mouse_calls, 2);

   RemoveInputLatch();
   EXPECT_EQ(keyboard_lowlevel_callback, ProgramKeyCallback);
   EXPECT_EQ(mouse_callback, ProgramMouseCallback);
   // Clears Allegro's pointers, which outlive the test, so later tests do not call these counters.
   keyboard_lowlevel_callback = nullptr;
   mouse_callback = nullptr;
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
   // Called directly, not through Allegro's pointers, as a call already on its way at removal
   // would be.
   InputLatchKeyboardCallback(KEY_A);
   InputLatchKeyboardCallback(KEY_A | 0x80);
   InputLatchMouseCallback(MOUSE_FLAG_LEFT_DOWN);
   InputLatchMouseCallback(MOUSE_FLAG_LEFT_UP);
   // Neither program callback ran: after removal the latch's callbacks pass nothing on.
   EXPECT_EQ(program_key_calls, 0);
   EXPECT_EQ(program_mouse_calls, 0);
   keyboard_lowlevel_callback = nullptr;
   mouse_callback = nullptr;
}

}  // namespace
