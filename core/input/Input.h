#ifndef CORE_INPUT_H
#define CORE_INPUT_H

#include <ostream>

#include "core/input/InputState.h"

// One condition on the per-frame input state: a source, a state and a value
// (key code, key combination or mouse button).

enum { INPUT_KEYBOARD = 0, INPUT_MOUSE = 1, INPUT_JOYSTICK = 2, NUM_INPUT_SOURCES = 3 };

enum {
   INPUT_PRESS = 0,
   INPUT_RELEASE = 1,
   INPUT_HELD = 2,
   INPUT_OPEN = 3,
   INPUT_DOUBLE_CLICK = 4,
   NUM_INPUT_STATES = 5
};

typedef int (*InputCheckFunc)(int value);

// The checks return the state bit when it is set. A value outside the
// source's table (key code, mouse button) gives 0. The keyboard value 0
// (KEY_NONE) is checked like any key; no key sets it, so it is never
// pressed and the default Input never holds.
int input_key_press(int value);
int input_key_release(int value);
int input_key_held(int value);
int input_key_open(int value);
int input_key_double_click(int value);
int input_mouse_press(int value);
int input_mouse_release(int value);
int input_mouse_held(int value);
int input_mouse_open(int value);
int input_mouse_double_click(int value);

// Indexed by source * 5 + state. The joystick row holds no function: the
// program keeps no joystick state, and such conditions are always false.
extern const InputCheckFunc check_function_table[NUM_INPUT_SOURCES * NUM_INPUT_STATES];
extern const char* const check_function_names[NUM_INPUT_SOURCES * NUM_INPUT_STATES];

const char* InputSourceName(int src);
const char* InputStateName(int type);

class Input {
public:
   int src;
   int type;
   int value;
   InputCheckFunc check;

   // Keyboard, press, value 0: the "no input" value.
   Input();
   Input(int src, int type, int value);

   operator bool() const;
   bool operator==(const Input& other) const;
   bool operator!=(const Input& other) const;

   // input_key_press(KEY_A)
   void PrintShortForm(std::ostream& os) const;
   const char* ValueName() const;
};

// Input <src = "Keyboard" type = "Press" value = "KEY_A" >
std::ostream& operator<<(std::ostream& os, const Input& input);

#endif
