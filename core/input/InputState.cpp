#include "core/input/InputState.h"

#include <cstdlib>
#include <cstring>

#include "core/WindowMemory.h"
#include "core/input/PointerMoves.h"

unsigned char key_states[NUM_KEY_STATES] = {};
bool key_previous[NUM_KEY_CODES] = {};
double key_since_press[NUM_KEY_CODES] = {};
double key_held_time[NUM_KEY_CODES] = {};
double key_double_click_time = 0.5;
int key_press_queue[KEY_QUEUE_SIZE] = {};
int key_release_queue[KEY_QUEUE_SIZE] = {};
int key_press_count = 0;
int key_release_count = 0;
int key_repeats[NUM_KEY_CODES] = {};

int mouse_state_pos = 0, mouse_state_z = 0, mouse_state_w = 0, mouse_state_buttons = 0;
int mouse_state_prev_pos = 0, mouse_state_prev_z = 0, mouse_state_prev_w = 0,
    mouse_state_prev_buttons = 0;
int mouse_state_x = 0, mouse_state_y = 0;
int mouse_state_prev_x = 0, mouse_state_prev_y = 0;
int mouse_state_up = 0, mouse_state_prev_up = 0;
int mouse_delta_x = 0, mouse_delta_y = 0, mouse_delta_z = 0, mouse_delta_w = 0;
int mouse_press_bits = 0, mouse_release_bits = 0, mouse_held_bits = 0, mouse_open_bits = 0;
int mouse_double_click_bits = 0;
double mouse_since_press[NUM_MOUSE_BUTTONS] = {};
double mouse_held_time[NUM_MOUSE_BUTTONS] = {};
double mouse_double_click_time = 0.5;
int mouse_double_click_distance = 4;
int mouse_press_x[NUM_MOUSE_BUTTONS] = {};
int mouse_press_y[NUM_MOUSE_BUTTONS] = {};

namespace {

// UpdateKeyStates and UpdateMouseButtons report the same frame of the input
// latch, so that a click comes with the modifiers it was made under: the key
// update steps the latch, and the mouse update steps it only when no key
// update has come since its last one (a program that reads only the mouse).
bool latch_stepped_for_mouse = false;

unsigned char Not4(unsigned char s) {
   return static_cast<unsigned char>(~s & 0x0F);
}

// A modifier's byte as the combinations take it. One that went down in this
// very frame is down when the key pressed with it is, and counts as held:
// without that a chord whose keys all arrive in one frame (a synthetic one,
// an on-screen keyboard, a remote desktop) would read as no modifier at all,
// and Shift+Tab would move the focus forward. Its press stays, so ANY keeps
// the edge and NO the matching release.
unsigned char AsModifier(unsigned char s) {
   return (s & PRESS_FLAG) ? static_cast<unsigned char>(s | HELD_FLAG) : s;
}

unsigned char AnyOf(int left, int right) {
   return static_cast<unsigned char>(AsModifier(key_states[left]) | AsModifier(key_states[right]));
}

void ComputeCombinations() {
   unsigned char* s = key_states;
   s[KEY_ANY_SHIFT] = AnyOf(KEY_LSHIFT, KEY_RSHIFT);
   s[KEY_ANY_CTRL] = AnyOf(KEY_LCONTROL, KEY_RCONTROL);
   s[KEY_ANY_ALT] = AnyOf(KEY_ALT, KEY_ALTGR);
   s[KEY_NO_SHIFT] = Not4(s[KEY_ANY_SHIFT]);
   s[KEY_NO_CTRL] = Not4(s[KEY_ANY_CTRL]);
   s[KEY_NO_ALT] = Not4(s[KEY_ANY_ALT]);
   s[KEY_NO_MOD] = s[KEY_NO_SHIFT] & s[KEY_NO_CTRL] & s[KEY_NO_ALT];
   s[KEY_ONLY_SHIFT] = s[KEY_ANY_SHIFT] & s[KEY_NO_CTRL] & s[KEY_NO_ALT];
   s[KEY_ONLY_CTRL] = s[KEY_NO_SHIFT] & s[KEY_ANY_CTRL] & s[KEY_NO_ALT];
   s[KEY_ONLY_ALT] = s[KEY_NO_SHIFT] & s[KEY_NO_CTRL] & s[KEY_ANY_ALT];
   s[KEY_ONLY_SHIFT_CTRL] = s[KEY_ANY_SHIFT] & s[KEY_ANY_CTRL] & s[KEY_NO_ALT];
   s[KEY_ONLY_SHIFT_ALT] = s[KEY_ANY_SHIFT] & s[KEY_NO_CTRL] & s[KEY_ANY_ALT];
   s[KEY_ONLY_CTRL_ALT] = s[KEY_NO_SHIFT] & s[KEY_ANY_CTRL] & s[KEY_ANY_ALT];
}

void Push(int* queue, int& count, int code) {
   if (count < KEY_QUEUE_SIZE) {
      queue[count++] = code;
      return;
   }
   std::memmove(queue, queue + 1, (KEY_QUEUE_SIZE - 1) * sizeof(int));
   queue[KEY_QUEUE_SIZE - 1] = code;
}

void Pop(int* queue, int& count) {
   if (count <= 0) {
      return;
   }
   std::memmove(queue, queue + 1, (count - 1) * sizeof(int));
   --count;
}

bool AnyKeyWith(int flag) {
   for (int k = 0; k < NUM_KEY_CODES; ++k) {
      if (key_states[k] & flag) {
         return true;
      }
   }
   return false;
}

const char* const key_names[NUM_KEY_CODES + 1] = {
   "KEY_NONE",
   "KEY_A", "KEY_B", "KEY_C", "KEY_D", "KEY_E", "KEY_F", "KEY_G", "KEY_H", "KEY_I", "KEY_J",
   "KEY_K", "KEY_L", "KEY_M", "KEY_N", "KEY_O", "KEY_P", "KEY_Q", "KEY_R", "KEY_S", "KEY_T",
   "KEY_U", "KEY_V", "KEY_W", "KEY_X", "KEY_Y", "KEY_Z", "KEY_0", "KEY_1", "KEY_2", "KEY_3",
   "KEY_4", "KEY_5", "KEY_6", "KEY_7", "KEY_8", "KEY_9", "KEY_0_PAD", "KEY_1_PAD", "KEY_2_PAD",
   "KEY_3_PAD", "KEY_4_PAD", "KEY_5_PAD", "KEY_6_PAD", "KEY_7_PAD", "KEY_8_PAD", "KEY_9_PAD",
   "KEY_F1", "KEY_F2", "KEY_F3", "KEY_F4", "KEY_F5", "KEY_F6", "KEY_F7", "KEY_F8", "KEY_F9",
   "KEY_F10", "KEY_F11", "KEY_F12", "KEY_ESC", "KEY_TILDE", "KEY_MINUS", "KEY_EQUALS",
   "KEY_BACKSPACE", "KEY_TAB", "KEY_OPENBRACE", "KEY_CLOSEBRACE", "KEY_ENTER", "KEY_COLON",
   "KEY_QUOTE", "KEY_BACKSLASH", "KEY_BACKSLASH2", "KEY_COMMA", "KEY_STOP", "KEY_SLASH",
   "KEY_SPACE", "KEY_INSERT", "KEY_DEL", "KEY_HOME", "KEY_END", "KEY_PGUP", "KEY_PGDN",
   "KEY_LEFT", "KEY_RIGHT", "KEY_UP", "KEY_DOWN", "KEY_SLASH_PAD", "KEY_ASTERISK",
   "KEY_MINUS_PAD", "KEY_PLUS_PAD", "KEY_DEL_PAD", "KEY_ENTER_PAD", "KEY_PRTSCR", "KEY_PAUSE",
   "KEY_ABNT_C1", "KEY_YEN", "KEY_KANA", "KEY_CONVERT", "KEY_NOCONVERT", "KEY_AT",
   "KEY_CIRCUMFLEX", "KEY_COLON2", "KEY_KANJI", "KEY_EQUALS_PAD", "KEY_BACKQUOTE",
   "KEY_SEMICOLON", "KEY_COMMAND", "KEY_UNKNOWN1", "KEY_UNKNOWN2", "KEY_UNKNOWN3",
   "KEY_UNKNOWN4", "KEY_UNKNOWN5", "KEY_UNKNOWN6", "KEY_UNKNOWN7", "KEY_UNKNOWN8", "KEY_LSHIFT",
   "KEY_RSHIFT", "KEY_LCONTROL", "KEY_RCONTROL", "KEY_ALT", "KEY_ALTGR", "KEY_LWIN", "KEY_RWIN",
   "KEY_MENU", "KEY_SCRLOCK", "KEY_NUMLOCK", "KEY_CAPSLOCK", "KEY_MAX",
};

const char* const combination_names[NUM_KEY_STATES - NUM_KEY_CODES] = {
   "KEY_ANY_SHIFT",  "KEY_ANY_CTRL",        "KEY_ANY_ALT",        "KEY_NO_SHIFT",
   "KEY_NO_CTRL",    "KEY_NO_ALT",          "KEY_NO_MOD",         "KEY_ONLY_SHIFT",
   "KEY_ONLY_CTRL",  "KEY_ONLY_ALT",        "KEY_ONLY_SHIFT_CTRL", "KEY_ONLY_SHIFT_ALT",
   "KEY_ONLY_CTRL_ALT",
};

const char* const mouse_button_names[NUM_MOUSE_BUTTONS] = {
   "Left Mouse Button",    "Right Mouse Button",   "Middle Mouse Button",
   "Extra Mouse Button 1", "Extra Mouse Button 2", "Extra Mouse Button 3",
   "Extra Mouse Button 4", "Extra Mouse Button 5",
};

}  // namespace

void ResetInputState() {
   ResetKeyStates();
   ResetMouseButtonTimers();
}

void UpdateInputState(double dt) {
   UpdateKeyStates(dt);
   UpdateMouseButtons(dt);
   // Every loop of the library's programs passes here; a program that set
   // its mode with set_gfx_mode, not change_res, has its window's memory
   // made private and bound to its life at its first frame.
   MakeNewWindowMemoryPrivate();
}

void ResetKeyStates() {
   for (int k = 0; k < NUM_KEY_CODES; ++k) {
      key_previous[k] = false;
      key_held_time[k] = 0.0;
      key_repeats[k] = 0;
   }
   for (int k = 0; k < NUM_KEY_STATES; ++k) {
      key_states[k] = OPEN_FLAG;
   }
   ForgetLatchedKeys();
}

void UpdateKeyStates(double dt) {
   ComputeKeyStates(dt);
   StoreKeyStates();
}

void ComputeKeyStates(double dt) {
   StepInputLatch();
   latch_stepped_for_mouse = true;
   for (int k = 0; k < NUM_KEY_CODES; ++k) {
      const bool down = LatchedKeyDown(k);
      key_repeats[k] = LatchedKeyRepeats(k);
      key_since_press[k] += dt;
      if (down && key_previous[k]) {
         key_states[k] = HELD_FLAG;
         key_held_time[k] += dt;
      } else if (down) {
         key_states[k] = PRESS_FLAG;
         if (key_since_press[k] <= key_double_click_time) {
            key_states[k] |= DOUBLE_CLICK_FLAG;
         }
         key_since_press[k] = 0.0;
         PushKeyPress(k);
      } else if (key_previous[k]) {
         key_states[k] = RELEASE_FLAG;
         key_held_time[k] = 0.0;
         PushKeyRelease(k);
      } else {
         key_states[k] = OPEN_FLAG;
      }
   }
   ComputeCombinations();
}

void StoreKeyStates() {
   // The level ComputeKeyStates reported, not key[] read again: a key that
   // changed since would become the previous state without its edge, and
   // the press or release would never be reported. The latch reports the
   // change in the next frame instead.
   for (int k = 0; k < NUM_KEY_CODES; ++k) {
      key_previous[k] = LatchedKeyDown(k);
   }
}

void ResetMouseButtonTimers() {
   for (int i = 0; i < NUM_MOUSE_BUTTONS; ++i) {
      mouse_held_time[i] = 0.0;
      mouse_since_press[i] = 2.0 * mouse_double_click_time;
   }
   ForgetLatchedButtons(mouse_state_buttons);
}

void UpdateMouseButtons(double dt) {
   mouse_state_prev_pos = mouse_state_pos;
   mouse_state_prev_x = mouse_state_x;
   mouse_state_prev_y = mouse_state_y;
   mouse_state_prev_z = mouse_state_z;
   mouse_state_prev_w = mouse_state_w;
   mouse_state_prev_buttons = mouse_state_buttons;
   mouse_state_prev_up = mouse_state_up;

   if (!latch_stepped_for_mouse) {
      StepInputLatch();
   }
   latch_stepped_for_mouse = false;
   // Each variable is read once: Allegro's thread may change it meanwhile.
   mouse_state_pos = mouse_pos;
   NotePointerRead();
   mouse_state_z = mouse_z;
   mouse_state_w = mouse_w;
   mouse_state_buttons = mouse_b;
   // The latched buttons at the level this frame reports. A press reported
   // late takes the pointer's place at the update that reports it, for the
   // double-click distance as for the widgets; for a tap that is where it was
   // made, give or take a frame's movement.
   for (int i = 0; i < NUM_LATCHED_BUTTONS; ++i) {
      const int mask = 1 << i;
      mouse_state_buttons = (mouse_state_buttons & ~mask) | (LatchedButtonDown(i) ? mask : 0);
   }
   mouse_state_x = mouse_state_pos >> 16;
   mouse_state_y = mouse_state_pos & 0xFFFF;
   mouse_state_up = ~mouse_state_buttons;

   // Unsigned arithmetic: wheel counters may wrap after long use.
   auto delta = [](int now, int before) {
      return static_cast<int>(static_cast<unsigned>(now) - static_cast<unsigned>(before));
   };
   mouse_delta_x = delta(mouse_state_x, mouse_state_prev_x);
   mouse_delta_y = delta(mouse_state_y, mouse_state_prev_y);
   mouse_delta_z = delta(mouse_state_z, mouse_state_prev_z);
   mouse_delta_w = delta(mouse_state_w, mouse_state_prev_w);

   mouse_held_bits = mouse_state_prev_buttons & mouse_state_buttons;
   mouse_press_bits = mouse_state_prev_up & mouse_state_buttons;
   mouse_release_bits = mouse_state_prev_buttons & mouse_state_up;
   mouse_open_bits = mouse_state_prev_up & mouse_state_up;
   mouse_double_click_bits = 0;

   for (int i = 0; i < NUM_MOUSE_BUTTONS; ++i) {
      int mask = 1 << i;
      mouse_since_press[i] += dt;
      if (mouse_held_bits & mask) {
         mouse_held_time[i] += dt;
      }
      if (mouse_press_bits & mask) {
         const bool close_by = std::abs(mouse_state_x - mouse_press_x[i]) <= mouse_double_click_distance &&
                               std::abs(mouse_state_y - mouse_press_y[i]) <= mouse_double_click_distance;
         if (close_by && mouse_since_press[i] <= mouse_double_click_time) {
            mouse_double_click_bits |= mask;
         }
         mouse_since_press[i] = 0.0;
         mouse_press_x[i] = mouse_state_x;
         mouse_press_y[i] = mouse_state_y;
      }
      if (mouse_release_bits & mask) {
         mouse_held_time[i] = 0.0;
      }
   }
}

bool AnyKeyPress() { return AnyKeyWith(PRESS_FLAG); }
bool AnyKeyRelease() { return AnyKeyWith(RELEASE_FLAG); }
bool AnyKeyHeld() { return AnyKeyWith(HELD_FLAG); }

int KeyStrokes(int code) {
   if (code < 0 || code >= NUM_KEY_CODES) {
      return 0;
   }
   const int press = (key_states[code] & PRESS_FLAG) ? 1 : 0;
   // A release counts too: the system's repeats heard in its frame were made
   // while the key was still down.
   const bool down_in_frame = (key_states[code] & (PRESS_FLAG | HELD_FLAG | RELEASE_FLAG)) != 0;
   return press + (down_in_frame ? key_repeats[code] : 0);
}
bool AnyInputPress() { return AnyKeyPress() || mouse_press_bits != 0; }
bool AnyInputRelease() { return AnyKeyRelease() || mouse_release_bits != 0; }
bool AnyInputHeld() { return AnyKeyHeld() || mouse_held_bits != 0; }

void PushKeyPress(int code) { Push(key_press_queue, key_press_count, code); }
void PushKeyRelease(int code) { Push(key_release_queue, key_release_count, code); }
int KeyPressCount() { return key_press_count; }
int KeyReleaseCount() { return key_release_count; }
int PeekKeyPress() { return key_press_count > 0 ? key_press_queue[0] : 0; }
int PeekKeyRelease() { return key_release_count > 0 ? key_release_queue[0] : 0; }
void PopKeyPress() { Pop(key_press_queue, key_press_count); }
void PopKeyRelease() { Pop(key_release_queue, key_release_count); }

int ReadKeyPress() {
   int code = PeekKeyPress();
   PopKeyPress();
   return code;
}

int ReadKeyRelease() {
   int code = PeekKeyRelease();
   PopKeyRelease();
   return code;
}

void ClearKeyQueues() {
   key_press_count = 0;
   key_release_count = 0;
}

void ClearKeyPressQueue() { key_press_count = 0; }
void ClearKeyReleaseQueue() { key_release_count = 0; }

const char* KeyName(int code) {
   if (code >= 0 && code < NUM_KEY_CODES) {
      return key_names[code];
   }
   if (code >= NUM_KEY_CODES && code < NUM_KEY_STATES) {
      return combination_names[code - NUM_KEY_CODES];
   }
   return "Invalid Keycode";
}

const char* MouseButtonName(int button) {
   if (button < 0 || button >= NUM_MOUSE_BUTTONS) {
      return "Invalid Mouse Button";
   }
   return mouse_button_names[button];
}

const char* JoystickButtonName(int /*button*/) {
   return "[Unimplemented - Joystick Button Naming]";
}
