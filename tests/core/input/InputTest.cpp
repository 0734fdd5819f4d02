/*
 * Tests Input, a condition made of a source, a state type and a value, whose truth is read from
 * global key and mouse state. synthetic::Step advances that state by frames, and each test checks
 * which conditions hold after given keys or buttons change. Some tests write key_states and the
 * mouse bit masks directly to reach edge cases. The last test checks both printed forms of an
 * Input.
 */
#include "core/input/Input.h"

#include <sstream>
#include <string>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "support/SyntheticInput.h"

namespace {

class InputTest : public ::testing::Test {
protected:
   // Resetting both before and after each test stops state leaking between them, since one test
   // writes key_states and the mouse masks directly.
   void SetUp() override { synthetic::ResetInput(); }
   void TearDown() override { synthetic::ResetInput(); }
};

TEST_F(InputTest, DefaultIsKeyboardPressOfNoKey) {
   Input none;
   EXPECT_EQ(none.src, INPUT_KEYBOARD);
   EXPECT_EQ(none.type, INPUT_PRESS);
   EXPECT_EQ(none.value, 0);
   EXPECT_EQ(none.check, &input_key_press);
   // Equality compares source, type and value: changing the value or the source alone makes two
   // inputs unequal.
   EXPECT_EQ(none, Input(0, 0, 0));
   EXPECT_NE(none, Input(0, 0, KEY_A));
   EXPECT_NE(none, Input(1, 0, 0));
}

TEST_F(InputTest, KeyConditionsFollowTheKeysState) {
   Input press(INPUT_KEYBOARD, INPUT_PRESS, KEY_S);
   Input held(INPUT_KEYBOARD, INPUT_HELD, KEY_S);
   Input release(INPUT_KEYBOARD, INPUT_RELEASE, KEY_S);
   Input open(INPUT_KEYBOARD, INPUT_OPEN, KEY_S);
   Input dclick(INPUT_KEYBOARD, INPUT_DOUBLE_CLICK, KEY_S);
   // A full second of frames first, so that the press below is not read as a double click.
   synthetic::Step(1.0);
   EXPECT_TRUE(open);
   synthetic::SetKey(KEY_S, true);
   synthetic::Step(0.1);
   EXPECT_TRUE(press);
   EXPECT_FALSE(held);
   EXPECT_FALSE(dclick);
   // A second frame with S still down: the press lasts one frame, then the key counts as held.
   synthetic::Step(0.1);
   EXPECT_TRUE(held);
   EXPECT_FALSE(press);
   synthetic::SetKey(KEY_S, false);
   synthetic::Step(0.1);
   EXPECT_TRUE(release);
   // Pressed again 0.1 s after the release, so this press is also a double click.
   synthetic::SetKey(KEY_S, true);
   synthetic::Step(0.1);
   EXPECT_TRUE(dclick);
   EXPECT_TRUE(press);
}

TEST_F(InputTest, CombinationCondition) {
   Input only_ctrl(INPUT_KEYBOARD, INPUT_HELD, KEY_ONLY_CTRL);
   EXPECT_FALSE(only_ctrl);
   // In force from the frame Control goes down, and no longer from the one
   // Shift joins it.
   synthetic::SetKey(KEY_RCONTROL, true);
   synthetic::Step(0.1);
   EXPECT_TRUE(only_ctrl);
   synthetic::Step(0.1);
   EXPECT_TRUE(only_ctrl);
   synthetic::SetKey(KEY_LSHIFT, true);
   synthetic::Step(0.1);
   EXPECT_FALSE(only_ctrl);
   synthetic::Step(0.1);
   EXPECT_FALSE(only_ctrl);
}

// Input values are button indexes, while SetMouseButtons takes a bit mask: 1 is button 0 and 2 is
// button 1.
TEST_F(InputTest, MouseConditionsFollowTheButtonBits) {
   Input left_press(INPUT_MOUSE, INPUT_PRESS, 0);
   Input right_held(INPUT_MOUSE, INPUT_HELD, 1);
   Input right_dclick(INPUT_MOUSE, INPUT_DOUBLE_CLICK, 1);
   synthetic::SetMouseButtons(1);
   synthetic::Step(0.1);
   EXPECT_TRUE(left_press);
   EXPECT_FALSE(right_held);
   // Going from mask 1 to mask 2 lets button 0 go and presses button 1 in the same frame, so
   // button 1 only counts as held one frame later.
   synthetic::SetMouseButtons(2);
   synthetic::Step(0.1);
   EXPECT_FALSE(left_press);
   synthetic::Step(0.1);
   EXPECT_TRUE(right_held);
   synthetic::SetMouseButtons(0);
   synthetic::Step(0.1);
   // Button 1 is let go and pressed again 0.2 s after its last press, which counts as a double
   // click.
   synthetic::SetMouseButtons(2);
   synthetic::Step(0.1);
   EXPECT_TRUE(right_dclick);
}

TEST_F(InputTest, ValuesOutsideTheTablesAndJoystickNeverHold) {
   // Every byte and bit set: only the guards can make these false.
   for (int k = 0; k < NUM_KEY_STATES; ++k) {
      key_states[k] = 0x1F;
   }
   mouse_press_bits = mouse_release_bits = mouse_held_bits = mouse_open_bits = -1;
   mouse_double_click_bits = -1;
   // Key values 140 and above or below 0, and mouse values 8 and above or below 0, fall outside
   // the tables. Joystick inputs and unknown sources or types never hold.
   const std::vector<Input> never = {
      Input(INPUT_KEYBOARD, INPUT_PRESS, 140),  Input(INPUT_KEYBOARD, INPUT_HELD, -1),
      Input(INPUT_KEYBOARD, INPUT_PRESS, 100000), Input(INPUT_MOUSE, INPUT_PRESS, 8),
      Input(INPUT_MOUSE, INPUT_HELD, 31),       Input(INPUT_MOUSE, INPUT_HELD, 40),
      Input(INPUT_MOUSE, INPUT_OPEN, -1),       Input(INPUT_JOYSTICK, INPUT_PRESS, 0),
      Input(INPUT_JOYSTICK, INPUT_DOUBLE_CLICK, 3), Input(3, INPUT_PRESS, 1),
      Input(INPUT_KEYBOARD, 5, KEY_A),          Input(-1, -1, KEY_A),
   };
   for (const Input& i : never) {
      std::ostringstream os;
      // The short form goes into the failure message, so it names the input that held.
      i.PrintShortForm(os);
      EXPECT_FALSE(i) << os.str();
   }
   // These sit at the edges of the tables (keys 0 and 139, mouse 7), so with every bit set they
   // must hold.
   EXPECT_TRUE(Input(INPUT_KEYBOARD, INPUT_PRESS, 0));
   EXPECT_TRUE(Input(INPUT_KEYBOARD, INPUT_PRESS, 139));
   EXPECT_TRUE(Input(INPUT_MOUSE, INPUT_PRESS, 7));
}

// Key value 0 (KEY_NONE, which Allegro's headers leave unnamed) is a key like
// any other: each condition is its state byte AND the state's bit.
TEST_F(InputTest, KeyNoneFollowsItsStateByte) {
   const int KEY_NONE = 0;
   const int states[] = {INPUT_PRESS, INPUT_RELEASE, INPUT_HELD, INPUT_OPEN, INPUT_DOUBLE_CLICK};
   const int bits[] = {PRESS_FLAG, RELEASE_FLAG, HELD_FLAG, OPEN_FLAG, DOUBLE_CLICK_FLAG};
   const unsigned char bytes[] = {OPEN_FLAG, PRESS_FLAG, PRESS_FLAG | DOUBLE_CLICK_FLAG, HELD_FLAG, RELEASE_FLAG, 0};
   for (unsigned char byte : bytes) {
      key_states[KEY_NONE] = byte;
      for (int i = 0; i < 5; ++i) {
         // For example, the byte PRESS_FLAG | DOUBLE_CLICK_FLAG makes press and double click hold
         // and the other three states fail.
         EXPECT_EQ(static_cast<bool>(Input(INPUT_KEYBOARD, states[i], KEY_NONE)), (byte & bits[i]) != 0)
            << "state byte " << int(byte) << ", state " << states[i];
      }
   }
   // After a reset every key is open, KEY_NONE too.
   ResetInputState();
   EXPECT_TRUE(Input(INPUT_KEYBOARD, INPUT_OPEN, KEY_NONE));
   EXPECT_NE(input_key_open(KEY_NONE), 0);
   EXPECT_FALSE(Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_NONE));
}

// Pairs an input with what PrintShortForm writes and what operator<< writes.
struct FormCase {
   Input input;
   const char* short_form;
   const char* long_form;
};

TEST_F(InputTest, PrintedForms) {
   const std::vector<FormCase> cases = {
      {Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_A), "input_key_press(KEY_A)",
       "Input <src = \"Keyboard\" type = \"Press\" value = \"KEY_A\" >"},
      {Input(INPUT_KEYBOARD, INPUT_HELD, KEY_NO_MOD), "input_key_held(KEY_NO_MOD)",
       "Input <src = \"Keyboard\" type = \"Held\" value = \"KEY_NO_MOD\" >"},
      {Input(INPUT_KEYBOARD, INPUT_DOUBLE_CLICK, KEY_ENTER), "input_key_double_click(KEY_ENTER)",
       "Input <src = \"Keyboard\" type = \"Double Click\" value = \"KEY_ENTER\" >"},
      {Input(INPUT_MOUSE, INPUT_HELD, 0), "input_mouse_held(Left Mouse Button)",
       "Input <src = \"Mouse\" type = \"Held\" value = \"Left Mouse Button\" >"},
      {Input(INPUT_MOUSE, INPUT_OPEN, 2), "input_mouse_open(Middle Mouse Button)",
       "Input <src = \"Mouse\" type = \"Open\" value = \"Middle Mouse Button\" >"},
      {Input(INPUT_MOUSE, INPUT_RELEASE, 1), "input_mouse_release(Right Mouse Button)",
       "Input <src = \"Mouse\" type = \"Release\" value = \"Right Mouse Button\" >"},
      {Input(INPUT_JOYSTICK, INPUT_RELEASE, 1),
       "input_jstk_release([Unimplemented - Joystick Button Naming])",
       "Input <src = \"Joystick\" type = \"Release\" value = \"[Unimplemented - Joystick Button Naming]\" >"},
      {Input(INPUT_KEYBOARD, INPUT_PRESS, 200), "input_key_press(Invalid Keycode)",
       "Input <src = \"Keyboard\" type = \"Press\" value = \"Invalid Keycode\" >"},
   };
   // An out-of-range key such as 200 prints as "Invalid Keycode". Joystick buttons print a fixed
   // placeholder for the value.
   for (const FormCase& c : cases) {
      std::ostringstream s;
      c.input.PrintShortForm(s);
      EXPECT_EQ(s.str(), c.short_form);
      std::ostringstream l;
      l << c.input;
      EXPECT_EQ(l.str(), c.long_form);
   }
}

}  // namespace
