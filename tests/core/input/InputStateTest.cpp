/*
 * Tests the per-frame input state built from keys and mouse buttons: each test sets synthetic key
 * or button levels, advances one update with a frame time, and reads the global arrays and bit
 * masks that update fills. Key bytes carry press, held, release, open and double-click flags, and
 * codes past the plain keys are combination bytes derived from the modifier bytes. Press and
 * release queues and held times change in the same update. Mouse buttons use one bit per button
 * across several masks, with per-button press time and position deciding double clicks. Because
 * the state is global, the fixture resets it around every test, and loops over cases reset again
 * for each case.
 */
#include "core/input/InputState.h"

#include <string>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "support/SyntheticInput.h"

namespace {

// Resetting in both SetUp and TearDown keeps one test's timers, queues and previous levels out of
// the next.
class InputStateTest : public ::testing::Test {
protected:
   void SetUp() override { synthetic::ResetInput(); }
   void TearDown() override { synthetic::ResetInput(); }
};

// One key's state over a sequence of frames: down or up per frame, the frame
// time and the byte expected after each update.
struct KeyFrame {
   bool down;
   double dt;
   // Compared with EXPECT_EQ, so an extra flag such as DOUBLE_CLICK_FLAG fails the frame.
   int state;
};

struct KeySequence {
   // Printed with the frame index when an expectation fails.
   const char* name;
   std::vector<KeyFrame> frames;
};

// A frame's dt is added before the press is checked: 0.2 + 0.2 = 0.4 and 0.25 + 0.25 = 0.5 fall
// inside the window, while 0.3 + 0.3 = 0.6 does not, so the limit is inclusive at 0.5 s.
TEST_F(InputStateTest, KeyEdgesAndDoubleClicksFollowTheFrames) {
   // key_since_press starts at 0 and adds up from there: run 1 s of frames
   // first so that the first press is no double click.
   const std::vector<KeySequence> sequences = {
      {"press then hold then release then open",
       {{true, 1.0, PRESS_FLAG}, {true, 0.1, HELD_FLAG}, {true, 0.1, HELD_FLAG},
        {false, 0.1, RELEASE_FLAG}, {false, 0.1, OPEN_FLAG}}},
      {"second press 0.4 s later is a double click",
       {{true, 1.0, PRESS_FLAG}, {false, 0.2, RELEASE_FLAG}, {true, 0.2, PRESS_FLAG | DOUBLE_CLICK_FLAG}}},
      {"second press 0.6 s later is a plain press",
       {{true, 1.0, PRESS_FLAG}, {false, 0.3, RELEASE_FLAG}, {true, 0.3, PRESS_FLAG}}},
      {"exactly 0.5 s still counts",
       {{true, 1.0, PRESS_FLAG}, {false, 0.25, RELEASE_FLAG}, {true, 0.25, PRESS_FLAG | DOUBLE_CLICK_FLAG}}},
      {"triple click: each press measures from the last one",
       {{true, 1.0, PRESS_FLAG}, {false, 0.1, RELEASE_FLAG}, {true, 0.1, PRESS_FLAG | DOUBLE_CLICK_FLAG},
        {false, 0.1, RELEASE_FLAG}, {true, 0.1, PRESS_FLAG | DOUBLE_CLICK_FLAG}}},
   };
   for (const KeySequence& seq : sequences) {
      synthetic::ResetInput();
      for (int k = 0; k < NUM_KEY_CODES; ++k) {
         // ResetInput alone is not relied on here; every key's time since press is set to 0, so
         // each sequence starts from the same point.
         key_since_press[k] = 0.0;
      }
      int frame = 0;
      for (const KeyFrame& f : seq.frames) {
         // The level must be set before Step, because the flags are computed from the level seen
         // during that update.
         synthetic::SetKey(KEY_A, f.down);
         synthetic::Step(f.dt);
         EXPECT_EQ(key_states[KEY_A], f.state) << seq.name << ", frame " << frame;
         ++frame;
      }
   }
}

// With key_since_press at 0, the 0.1 s dt makes this first press look 0.1 s after an earlier one,
// inside the double-click window.
TEST_F(InputStateTest, EarlyFirstPressIsADoubleClickBecauseKeyTimesStartAtZero) {
   synthetic::SetKey(KEY_B, true);
   synthetic::Step(0.1);
   EXPECT_EQ(key_states[KEY_B], PRESS_FLAG | DOUBLE_CLICK_FLAG);
}

// The press frame adds nothing, so after 0.25 s the held time is still 0; then 0.25 + 0.5 = 0.75,
// and the release frame sets it back to 0.
TEST_F(InputStateTest, HeldTimeGrowsOnlyWhileHeldAndDropsOnRelease) {
   synthetic::SetKey(KEY_C, true);
   synthetic::Step(0.25);
   EXPECT_DOUBLE_EQ(key_held_time[KEY_C], 0.0);
   synthetic::Step(0.25);
   synthetic::Step(0.5);
   EXPECT_DOUBLE_EQ(key_held_time[KEY_C], 0.75);
   synthetic::SetKey(KEY_C, false);
   synthetic::Step(0.25);
   EXPECT_DOUBLE_EQ(key_held_time[KEY_C], 0.0);
}

// Two steps leave KEY_D held; NUM_KEY_STATES reaches past the plain keys, so the combination bytes
// must also come back OPEN.
TEST_F(InputStateTest, ResetMakesEveryCodeOpen) {
   synthetic::SetKey(KEY_D, true);
   synthetic::Step(0.1);
   synthetic::Step(0.1);
   ResetKeyStates();
   for (int k = 0; k < NUM_KEY_STATES; ++k) {
      EXPECT_EQ(key_states[k], OPEN_FLAG) << k;
   }
   EXPECT_FALSE(key_previous[KEY_D]);
   EXPECT_DOUBLE_EQ(key_held_time[KEY_D], 0.0);
   // Still down after the reset: the next update sees a fresh press.
   synthetic::Step(0.1);
   EXPECT_EQ(key_states[KEY_D] & PRESS_FLAG, PRESS_FLAG);
}

// Modifier keys held (for two frames, so they are HELD) and the combination
// bytes expected to carry HELD_FLAG.
struct ModifierCase {
   // Modifier key codes set down before the two steps.
   std::vector<int> held;
   // Combination codes whose byte must carry HELD_FLAG; every other listed code must not.
   std::vector<int> held_combinations;
};

TEST_F(InputStateTest, ModifierCombinationsFromHeldModifiers) {
   // The thirteen combination codes checked against each case.
   const int all_combinations[] = {KEY_ANY_SHIFT,  KEY_ANY_CTRL,        KEY_ANY_ALT,
                                   KEY_NO_SHIFT,   KEY_NO_CTRL,         KEY_NO_ALT,
                                   KEY_NO_MOD,     KEY_ONLY_SHIFT,      KEY_ONLY_CTRL,
                                   KEY_ONLY_ALT,   KEY_ONLY_SHIFT_CTRL, KEY_ONLY_SHIFT_ALT,
                                   KEY_ONLY_CTRL_ALT};
   // Three modifiers held give no ONLY form, and both shift keys together still count as
   // ONLY_SHIFT.
   const std::vector<ModifierCase> cases = {
      {{}, {}},
      {{KEY_RSHIFT}, {KEY_ANY_SHIFT, KEY_ONLY_SHIFT}},
      {{KEY_LSHIFT}, {KEY_ANY_SHIFT, KEY_ONLY_SHIFT}},
      {{KEY_LCONTROL}, {KEY_ANY_CTRL, KEY_ONLY_CTRL}},
      {{KEY_RCONTROL}, {KEY_ANY_CTRL, KEY_ONLY_CTRL}},
      {{KEY_ALT}, {KEY_ANY_ALT, KEY_ONLY_ALT}},
      {{KEY_ALTGR}, {KEY_ANY_ALT, KEY_ONLY_ALT}},
      {{KEY_LSHIFT, KEY_RCONTROL}, {KEY_ANY_SHIFT, KEY_ANY_CTRL, KEY_ONLY_SHIFT_CTRL}},
      {{KEY_RSHIFT, KEY_ALT}, {KEY_ANY_SHIFT, KEY_ANY_ALT, KEY_ONLY_SHIFT_ALT}},
      {{KEY_LCONTROL, KEY_ALTGR}, {KEY_ANY_CTRL, KEY_ANY_ALT, KEY_ONLY_CTRL_ALT}},
      {{KEY_LSHIFT, KEY_LCONTROL, KEY_ALT}, {KEY_ANY_SHIFT, KEY_ANY_CTRL, KEY_ANY_ALT}},
      {{KEY_LSHIFT, KEY_RSHIFT}, {KEY_ANY_SHIFT, KEY_ONLY_SHIFT}},
   };
   for (const ModifierCase& mc : cases) {
      synthetic::ResetInput();
      for (int k : mc.held) {
         synthetic::SetKey(k, true);
      }
      // The 1.0 s frame registers the presses well outside the double-click window, and the 0.1 s
      // frame turns them into HELD.
      synthetic::Step(1.0);
      synthetic::Step(0.1);
      std::string label = "held:";
      for (int k : mc.held) {
         label += std::string(" ") + KeyName(k);
      }
      for (int code : all_combinations) {
         bool expect = false;
         for (int c : mc.held_combinations) {
            // True when the code appears in this case's held_combinations.
            expect = expect || c == code;
         }
         // With nothing held, the NO forms come from OPEN bytes: ~OPEN has no HELD_FLAG.
         bool is_no_form = code >= KEY_NO_SHIFT && code <= KEY_NO_MOD;
         // NO forms are not listed in held_combinations, so they are skipped here; the bitwise and
         // NoMod tests check them.
         if (is_no_form) {
            continue;
         }
         EXPECT_EQ((key_states[code] & HELD_FLAG) != 0, expect) << label << " " << KeyName(code);
      }
   }
}

TEST_F(InputStateTest, CombinationsAreBitwiseOverTheModifierBytes) {
   // ANY is the OR of both keys' bytes, NO its complement kept to four bits:
   // a held right shift with the left one open gives ANY = HELD|OPEN and
   // NO = PRESS|RELEASE.
   synthetic::SetKey(KEY_RSHIFT, true);
   synthetic::Step(1.0);
   synthetic::Step(0.1);
   EXPECT_EQ(key_states[KEY_ANY_SHIFT], HELD_FLAG | OPEN_FLAG);
   EXPECT_EQ(key_states[KEY_NO_SHIFT], PRESS_FLAG | RELEASE_FLAG);
   // No control key is down, so both control bytes are OPEN and the complement keeps the other
   // three flags.
   EXPECT_EQ(key_states[KEY_NO_CTRL], PRESS_FLAG | RELEASE_FLAG | HELD_FLAG);
   EXPECT_EQ(key_states[KEY_NO_MOD], PRESS_FLAG | RELEASE_FLAG);
   // Unlike ANY_SHIFT, ONLY_SHIFT carries no OPEN bit from the released left shift.
   EXPECT_EQ(key_states[KEY_ONLY_SHIFT], HELD_FLAG);
}

// The first step with nothing down already gives NO_MOD the HELD flag.
TEST_F(InputStateTest, NoModHoldsWhileNoModifierIsHeld) {
   synthetic::Step(0.1);
   EXPECT_EQ(key_states[KEY_NO_MOD] & HELD_FLAG, HELD_FLAG);
   synthetic::SetKey(KEY_ALTGR, true);
   synthetic::Step(0.1);
   // Down from this very frame on: a key pressed with it has a modifier.
   EXPECT_EQ(key_states[KEY_NO_MOD] & HELD_FLAG, 0);
   synthetic::Step(0.1);
   EXPECT_EQ(key_states[KEY_NO_MOD] & HELD_FLAG, 0);
   synthetic::SetKey(KEY_ALTGR, false);
   synthetic::Step(0.1);
   EXPECT_EQ(key_states[KEY_NO_MOD] & HELD_FLAG, HELD_FLAG);
}

// The 1.0 s dt keeps this first press out of the double-click window, so the control byte is
// exactly PRESS_FLAG.
TEST_F(InputStateTest, ModifierPressedThisFrameCountsAsHeldInTheCombinations) {
   synthetic::SetKey(KEY_LCONTROL, true);
   synthetic::Step(1.0);
   EXPECT_EQ(key_states[KEY_LCONTROL], PRESS_FLAG);
   // ANY_CTRL carries HELD as well as PRESS on the press frame, so a key combined with a modifier
   // pressed this frame still reads as held.
   EXPECT_EQ(key_states[KEY_ANY_CTRL] & (PRESS_FLAG | HELD_FLAG), PRESS_FLAG | HELD_FLAG);
   EXPECT_EQ(key_states[KEY_ONLY_CTRL] & HELD_FLAG, HELD_FLAG);
   synthetic::Step(0.1);
   // One frame later the PRESS bit is gone and only HELD remains.
   EXPECT_EQ(key_states[KEY_ANY_CTRL] & (PRESS_FLAG | HELD_FLAG), HELD_FLAG);
   EXPECT_EQ(key_states[KEY_ONLY_CTRL] & HELD_FLAG, HELD_FLAG);
}

// A 0.1 s first press is a double click, so ANY_SHIFT gets the flag; the ASSERT stops the test if
// that premise fails.
TEST_F(InputStateTest, DoubleClickNeverSurvivesANoOrOnlyForm) {
   synthetic::SetKey(KEY_LSHIFT, true);
   synthetic::Step(0.1);
   ASSERT_EQ(key_states[KEY_ANY_SHIFT] & DOUBLE_CLICK_FLAG, DOUBLE_CLICK_FLAG);
   EXPECT_EQ(key_states[KEY_NO_SHIFT] & DOUBLE_CLICK_FLAG, 0);
   EXPECT_EQ(key_states[KEY_ONLY_SHIFT] & DOUBLE_CLICK_FLAG, 0);
   EXPECT_EQ(key_states[KEY_NO_MOD] & DOUBLE_CLICK_FLAG, 0);
}

// With both previous masks zeroed, a button already down on the first update gives neither a press
// nor an open bit, and the next update reports it held.
TEST_F(InputStateTest, AtProgramStartTheFirstUpdateReportsNoPress) {
   mouse_state_up = 0;
   mouse_state_buttons = 0;
   synthetic::SetMouse(10, 20, 1);
   synthetic::Step(0.1);
   EXPECT_EQ(mouse_press_bits, 0);
   EXPECT_EQ(mouse_open_bits, 0);
   synthetic::Step(0.1);
   EXPECT_EQ(mouse_held_bits, 1);
}

// The queue keeps the last 60 entries, so code 1 is dropped, the head is 2 and slot 59 holds 61.
TEST_F(InputStateTest, QueueKeepsTheLastSixtyPresses) {
   // 61 presses in one frame each; key codes 1 to 61.
   for (int k = 1; k <= 61; ++k) {
      synthetic::SetKey(k, true);
      // Earlier keys stay down, so each step adds exactly one new press.
      synthetic::Step(0.1);
   }
   EXPECT_EQ(KeyPressCount(), 60);
   EXPECT_EQ(PeekKeyPress(), 2);
   EXPECT_EQ(key_press_queue[59], 61);
   EXPECT_EQ(ReadKeyPress(), 2);
   EXPECT_EQ(KeyPressCount(), 59);
   EXPECT_EQ(PeekKeyPress(), 3);
   EXPECT_EQ(KeyReleaseCount(), 0);
   synthetic::SetKeys({1, 2}, false);
   synthetic::Step(0.1);
   EXPECT_EQ(KeyReleaseCount(), 2);
   EXPECT_EQ(ReadKeyRelease(), 1);
   EXPECT_EQ(ReadKeyRelease(), 2);
   // Reading an empty release queue returns 0, and PopKeyRelease on it leaves the count at 0.
   EXPECT_EQ(ReadKeyRelease(), 0);
   PopKeyRelease();
   EXPECT_EQ(KeyReleaseCount(), 0);
   ClearKeyQueues();
   EXPECT_EQ(KeyPressCount(), 0);
   EXPECT_EQ(PeekKeyPress(), 0);
}

// Presses that arrive in one frame queue in ascending key code, not in the order they were set.
TEST_F(InputStateTest, PressesOfOneFrameQueueInKeyOrder) {
   synthetic::SetKeys({KEY_Z, KEY_A, KEY_M}, true);
   synthetic::Step(0.1);
   EXPECT_EQ(ReadKeyPress(), KEY_A);
   EXPECT_EQ(ReadKeyPress(), KEY_M);
   EXPECT_EQ(ReadKeyPress(), KEY_Z);
}

TEST_F(InputStateTest, AnyKeyAndAnyInputTests) {
   synthetic::Step(0.1);
   EXPECT_FALSE(AnyInputPress());
   EXPECT_FALSE(AnyInputHeld());
   // Button mask 2 counts for the AnyInput tests but never for the AnyKey tests.
   synthetic::SetMouseButtons(2);
   synthetic::Step(0.1);
   EXPECT_FALSE(AnyKeyPress());
   EXPECT_TRUE(AnyInputPress());
   synthetic::Step(0.1);
   EXPECT_TRUE(AnyInputHeld());
   EXPECT_FALSE(AnyKeyHeld());
   synthetic::SetMouseButtons(0);
   // In the same frame the mouse button goes up and ESC goes down, so only the input release and
   // the key press are reported.
   synthetic::SetKey(KEY_ESC, true);
   synthetic::Step(0.1);
   EXPECT_TRUE(AnyInputRelease());
   EXPECT_FALSE(AnyKeyRelease());
   EXPECT_TRUE(AnyKeyPress());
}

// Mouse button bits over frames: buttons down per frame, dt, and the press,
// release, held and double-click bits expected for button mask 1.
struct MouseFrame {
   int buttons;
   double dt;
   // Expected bits for button mask 1, each 0 or 1.
   int press, release, held, dclick;
};

TEST_F(InputStateTest, MouseButtonEdgesAndDoubleClicks) {
   // The second press comes 0.1 + 0.1 + 0.1 = 0.3 s after the first, so it is a double click. The
   // last press comes 0.1 + 0.5 + 0.1 = 0.7 s after that, so it is plain.
   const std::vector<MouseFrame> frames = {
      {0, 0.1, 0, 0, 0, 0}, {1, 0.1, 1, 0, 0, 0}, {1, 0.1, 0, 0, 1, 0}, {0, 0.1, 0, 1, 0, 0},
      {1, 0.1, 1, 0, 0, 1}, {0, 0.1, 0, 1, 0, 0}, {0, 0.5, 0, 0, 0, 0}, {1, 0.1, 1, 0, 0, 0},
   };
   int i = 0;
   for (const MouseFrame& f : frames) {
      synthetic::SetMouseButtons(f.buttons);
      synthetic::Step(f.dt);
      EXPECT_EQ(mouse_press_bits & 1, f.press) << "frame " << i;
      EXPECT_EQ(mouse_release_bits & 1, f.release) << "frame " << i;
      EXPECT_EQ(mouse_held_bits & 1, f.held) << "frame " << i;
      EXPECT_EQ(mouse_double_click_bits & 1, f.dclick) << "frame " << i;
      // The open bit is set only when the button is up and has no press, release or held bit that
      // frame.
      EXPECT_EQ(mouse_open_bits & 1, (f.buttons | f.press | f.release | f.held) ? 0 : 1) << "frame " << i;
      ++i;
   }
}

TEST_F(InputStateTest, FirstMousePressAfterResetIsNoDoubleClick) {
   // Unlike key times, the mouse press time starts at 1.0, so even a 0.01 s first press stays
   // outside the window.
   EXPECT_DOUBLE_EQ(mouse_since_press[0], 1.0);
   synthetic::SetMouseButtons(1);
   synthetic::Step(0.01);
   EXPECT_EQ(mouse_press_bits, 1);
   EXPECT_EQ(mouse_double_click_bits, 0);
}

// A quick second press is a double click only a few pixels from the first:
// two quick clicks on different things stay two clicks.
TEST_F(InputStateTest, MouseDoubleClickNeedsTheSecondPressNearTheFirst) {
   struct Case {
      int dx, dy;
      bool dclick;
   };
   // An offset of up to 4 pixels on each axis counts, and 5 on either axis does not; (-4, 4)
   // passes even though it is about 5.7 pixels away in a straight line.
   const Case cases[] = {
      {0, 0, true},   {4, 0, true},    {0, -4, true},   {-4, 4, true},
      {5, 0, false},  {0, 5, false},   {-5, -5, false}, {0, 12, false},
   };
   for (const Case& c : cases) {
      synthetic::ResetInput();
      // MouseFrame sets the position and buttons and runs one step with the given dt.
      synthetic::MouseFrame(100, 100, 1, 0.1);
      synthetic::MouseFrame(100, 100, 0, 0.1);
      synthetic::MouseFrame(100 + c.dx, 100 + c.dy, 1, 0.1);
      EXPECT_EQ(mouse_press_bits & 1, 1) << c.dx << ", " << c.dy;
      EXPECT_EQ((mouse_double_click_bits & 1) != 0, c.dclick) << c.dx << ", " << c.dy;
   }
}

// Each press is measured from the press just before it, whatever that was.
TEST_F(InputStateTest, MouseDoubleClickMeasuresFromThePreviousPressOnly) {
   synthetic::MouseFrame(100, 100, 1, 0.1);
   synthetic::MouseFrame(100, 100, 0, 0.1);
   synthetic::MouseFrame(200, 100, 1, 0.1);
   EXPECT_EQ(mouse_double_click_bits, 0);
   synthetic::MouseFrame(200, 100, 0, 0.1);
   // Back at (100, 100), but the previous press was at (200, 100), so this is no double click. The
   // next press at (101, 99) is within 4 pixels of it.
   synthetic::MouseFrame(100, 100, 1, 0.1);
   EXPECT_EQ(mouse_double_click_bits, 0);
   synthetic::MouseFrame(100, 100, 0, 0.1);
   synthetic::MouseFrame(101, 99, 1, 0.1);
   EXPECT_EQ(mouse_double_click_bits, 1);
   // The right button keeps its own place.
   synthetic::MouseFrame(101, 99, 0, 0.1);
   synthetic::MouseFrame(300, 300, 2, 0.1);
   synthetic::MouseFrame(300, 300, 0, 0.1);
   // The previous left press was at (101, 99), so this is no double click. The right press at 300,
   // 300 matches its own earlier position 0.4 s later.
   synthetic::MouseFrame(301, 301, 1, 0.1);
   EXPECT_EQ(mouse_double_click_bits, 0);
   synthetic::MouseFrame(301, 301, 0, 0.1);
   synthetic::MouseFrame(300, 300, 2, 0.1);
   EXPECT_EQ(mouse_double_click_bits, 2);
}

TEST_F(InputStateTest, MouseHeldTimeAndHighButtons) {
   // Mask 0x80 is button index 7. The press frame's 0.1 s is not counted, so the held time is 0.2
   // + 0.3 = 0.5.
   synthetic::SetMouseButtons(0x80);
   synthetic::Step(0.1);
   synthetic::Step(0.2);
   synthetic::Step(0.3);
   EXPECT_DOUBLE_EQ(mouse_held_time[7], 0.5);
   EXPECT_EQ(mouse_held_bits, 0x80);
   synthetic::SetMouseButtons(0);
   synthetic::Step(0.1);
   EXPECT_EQ(mouse_release_bits, 0x80);
   EXPECT_DOUBLE_EQ(mouse_held_time[7], 0.0);
}

TEST_F(InputStateTest, MousePositionAndDeltas) {
   synthetic::SetMouse(300, 200, 0, 2, -1);
   synthetic::Step(0.1);
   EXPECT_EQ(mouse_state_x, 300);
   EXPECT_EQ(mouse_state_y, 200);
   // The first update after start measures from 0.
   EXPECT_EQ(mouse_delta_x, 300);
   EXPECT_EQ(mouse_delta_z, 2);
   EXPECT_EQ(mouse_delta_w, -1);
   synthetic::SetMouse(290, 215, 0, -1, 3);
   synthetic::Step(0.1);
   // Deltas come from the previous update: 290 - 300 = -10, 215 - 200 = 15, -1 - 2 = -3 and 3 -
   // (-1) = 4.
   EXPECT_EQ(mouse_delta_x, -10);
   EXPECT_EQ(mouse_delta_y, 15);
   EXPECT_EQ(mouse_delta_z, -3);
   EXPECT_EQ(mouse_delta_w, 4);
   synthetic::Step(0.1);
   // When nothing moves, the deltas return to 0 instead of keeping the last step's values.
   EXPECT_EQ(mouse_delta_x, 0);
   EXPECT_EQ(mouse_delta_z, 0);
}

TEST_F(InputStateTest, KeyNames) {
   struct Case {
      int code;
      const char* name;
   };
   // Codes 127 to 139 are the combination names; 140 and negative codes fall outside the table.
   const Case cases[] = {
      {0, "KEY_NONE"},        {KEY_A, "KEY_A"},           {KEY_Z, "KEY_Z"},
      {KEY_0_PAD, "KEY_0_PAD"}, {KEY_ESC, "KEY_ESC"},     {KEY_TAB, "KEY_TAB"},
      {KEY_LSHIFT, "KEY_LSHIFT"}, {KEY_CAPSLOCK, "KEY_CAPSLOCK"}, {127, "KEY_ANY_SHIFT"},
      {133, "KEY_NO_MOD"},    {139, "KEY_ONLY_CTRL_ALT"}, {140, "Invalid Keycode"},
      {-1, "Invalid Keycode"},
   };
   for (const Case& c : cases) {
      EXPECT_STREQ(KeyName(c.code), c.name) << c.code;
   }
}

TEST_F(InputStateTest, ButtonNames) {
   // Indexes 0 to 7 have names, and 8 or negative indexes give the invalid text.
   EXPECT_STREQ(MouseButtonName(0), "Left Mouse Button");
   EXPECT_STREQ(MouseButtonName(2), "Middle Mouse Button");
   EXPECT_STREQ(MouseButtonName(7), "Extra Mouse Button 5");
   EXPECT_STREQ(MouseButtonName(8), "Invalid Mouse Button");
   EXPECT_STREQ(MouseButtonName(-1), "Invalid Mouse Button");
   EXPECT_STREQ(JoystickButtonName(3), "[Unimplemented - Joystick Button Naming]");
}

}  // namespace
