/*
 * Maps an Input's source and state to a check function through a table indexed by source times
 * five plus state. The check reads the frame's key or mouse state bits. Sources, states, key codes
 * and buttons outside their ranges give no function or 0 instead of indexing past a table. The
 * naming helpers return fixed "Invalid" strings in those cases.
 */
#include "core/input/Input.h"

namespace {

int KeyBit(int value, int flag) {
   // The bound keeps the key_states index in range. The result is the flag bit itself, not 1.
   if (value < 0 || value >= NUM_KEY_STATES) {
      return 0;
   }
   return key_states[value] & flag;
}

int MouseBit(int bits, int value) {
   if (value < 0 || value >= NUM_MOUSE_BUTTONS) {
      return 0;
   }
   // Button n is bit n: button 2 tests 1 << 2, which is 4.
   return bits & (1 << value);
}

int CheckIndex(int src, int type) {
   if (src < 0 || src >= NUM_INPUT_SOURCES || type < 0 || type >= NUM_INPUT_STATES) {
      return -1;
   }
   // Mouse (1) and held (2) give 1 * 5 + 2 = 7, the slot of input_mouse_held.
   return src * NUM_INPUT_STATES + type;
}

}  // namespace

int input_key_press(int value) { return KeyBit(value, PRESS_FLAG); }
int input_key_release(int value) { return KeyBit(value, RELEASE_FLAG); }
int input_key_held(int value) { return KeyBit(value, HELD_FLAG); }
int input_key_open(int value) { return KeyBit(value, OPEN_FLAG); }
int input_key_double_click(int value) { return KeyBit(value, DOUBLE_CLICK_FLAG); }
int input_mouse_press(int value) { return MouseBit(mouse_press_bits, value); }
int input_mouse_release(int value) { return MouseBit(mouse_release_bits, value); }
int input_mouse_held(int value) { return MouseBit(mouse_held_bits, value); }
int input_mouse_open(int value) { return MouseBit(mouse_open_bits, value); }
int input_mouse_double_click(int value) { return MouseBit(mouse_double_click_bits, value); }

// The joystick row is null, so a joystick Input keeps a null check and converts to false.
const InputCheckFunc check_function_table[NUM_INPUT_SOURCES * NUM_INPUT_STATES] = {
   input_key_press,   input_key_release,   input_key_held,   input_key_open,   input_key_double_click,
   input_mouse_press, input_mouse_release, input_mouse_held, input_mouse_open, input_mouse_double_click,
   nullptr,           nullptr,             nullptr,          nullptr,          nullptr,
};

// Uses the same indices as the function table, joystick row included, so a joystick condition
// still prints a name.
const char* const check_function_names[NUM_INPUT_SOURCES * NUM_INPUT_STATES] = {
   "input_key_press",   "input_key_release",   "input_key_held",
   "input_key_open",    "input_key_double_click",
   "input_mouse_press", "input_mouse_release", "input_mouse_held",
   "input_mouse_open",  "input_mouse_double_click",
   "input_jstk_press",  "input_jstk_release",  "input_jstk_held",
   "input_jstk_open",   "input_jstk_double_click",
};

const char* InputSourceName(int src) {
   static const char* const names[NUM_INPUT_SOURCES] = {"Keyboard", "Mouse", "Joystick"};
   if (src < 0 || src >= NUM_INPUT_SOURCES) {
      return "Invalid Source";
   }
   return names[src];
}

const char* InputStateName(int type) {
   static const char* const names[NUM_INPUT_STATES] = {"Press", "Release", "Held", "Open",
                                                       "Double Click"};
   if (type < 0 || type >= NUM_INPUT_STATES) {
      return "Invalid State";
   }
   return names[type];
}

Input::Input() : Input(INPUT_KEYBOARD, INPUT_PRESS, 0) {}

Input::Input(int src_, int type_, int value_) : src(src_), type(type_), value(value_), check(nullptr) {
   int index = CheckIndex(src, type);
   if (index >= 0) {
      check = check_function_table[index];
   }
}

Input::operator bool() const {
   return check != nullptr && check(value) != 0;
}

// check follows from src and type, so it only changes the result when a caller has set the public
// field directly.
bool Input::operator==(const Input& other) const {
   return src == other.src && type == other.type && value == other.value && check == other.check;
}

bool Input::operator!=(const Input& other) const {
   return !(*this == other);
}

const char* Input::ValueName() const {
   switch (src) {
      case INPUT_KEYBOARD: return KeyName(value);
      case INPUT_MOUSE: return MouseButtonName(value);
      case INPUT_JOYSTICK: return JoystickButtonName(value);
      default: return "Invalid Value";
   }
}

void Input::PrintShortForm(std::ostream& os) const {
   int index = CheckIndex(src, type);
   // An out-of-range source or state prints input_invalid, and an unknown source's value prints as
   // Invalid Value.
   os << (index >= 0 ? check_function_names[index] : "input_invalid") << "(" << ValueName() << ")";
}

std::ostream& operator<<(std::ostream& os, const Input& input) {
   os << "Input <src = \"" << InputSourceName(input.src) << "\" type = \""
      << InputStateName(input.type) << "\" value = \"" << input.ValueName() << "\" >";
   return os;
}
