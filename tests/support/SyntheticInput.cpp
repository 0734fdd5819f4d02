#include "support/SyntheticInput.h"

#include <allegro.h>

#include "core/input/InputState.h"

namespace synthetic {

void ResetInput() {
   for (int k = 0; k < KEY_MAX; ++k) {
      key[k] = 0;
   }
   mouse_pos = 0;
   mouse_x = 0;
   mouse_y = 0;
   mouse_b = 0;
   mouse_z = 0;
   mouse_w = 0;
   for (int k = 0; k < NUM_KEY_CODES; ++k) {
      key_since_press[k] = 0.0;
   }
   mouse_state_pos = mouse_state_z = mouse_state_w = mouse_state_buttons = 0;
   mouse_state_x = mouse_state_y = 0;
   // As though the last update had seen every button up, so the next one
   // reports a press (at program start the copies are 0 and it would not).
   mouse_state_up = ~0;
   mouse_press_bits = mouse_release_bits = mouse_held_bits = mouse_open_bits = 0;
   mouse_double_click_bits = 0;
   mouse_delta_x = mouse_delta_y = mouse_delta_z = mouse_delta_w = 0;
   // The latch keeps its own idea of what is down: a key left down in it
   // would make the next press look like a repeat.
   for (int k = 1; k < NUM_KEY_CODES; ++k) {
      InputLatchKeyboardCallback(k | 0x80);
   }
   InputLatchMouseCallback(MOUSE_FLAG_LEFT_UP | MOUSE_FLAG_RIGHT_UP | MOUSE_FLAG_MIDDLE_UP);
   ClearKeyQueues();
   ResetInputState();
}

void SetKey(int code, bool down) {
   key[code] = down ? 1 : 0;
}

void SetKeys(std::initializer_list<int> codes, bool down) {
   for (int code : codes) {
      SetKey(code, down);
   }
}

void SetMouse(int x, int y, int buttons, int z, int w) {
   mouse_x = x;
   mouse_y = y;
   mouse_pos = static_cast<int>((static_cast<unsigned>(x) << 16) | (static_cast<unsigned>(y) & 0xFFFF));
   mouse_b = buttons;
   mouse_z = z;
   mouse_w = w;
}

void SetMouseButtons(int buttons) {
   mouse_b = buttons;
}

void KeyEvent(int code, bool down) {
   SetKey(code, down);
   LatchKey(code, down);
}

void MouseButtonEvent(int button, bool down) {
   const int mask = 1 << button;
   SetMouseButtons(down ? (mouse_b | mask) : (mouse_b & ~mask));
   LatchButton(button, down);
}

void LatchKey(int code, bool down) {
   InputLatchKeyboardCallback(down ? code : (code | 0x80));
}

void LatchButton(int button, bool down) {
   static const int down_flags[] = {MOUSE_FLAG_LEFT_DOWN, MOUSE_FLAG_RIGHT_DOWN, MOUSE_FLAG_MIDDLE_DOWN};
   static const int up_flags[] = {MOUSE_FLAG_LEFT_UP, MOUSE_FLAG_RIGHT_UP, MOUSE_FLAG_MIDDLE_UP};
   InputLatchMouseCallback(down ? down_flags[button] : up_flags[button]);
}

void Step(double dt) {
   UpdateInputState(dt);
}

void TapKey(int code, double dt) {
   SetKey(code, true);
   Step(dt);
   SetKey(code, false);
   Step(dt);
}

void ClickMouse(int button, double dt) {
   SetMouseButtons(mouse_b | (1 << button));
   Step(dt);
   SetMouseButtons(mouse_b & ~(1 << button));
   Step(dt);
}

void MouseFrame(int x, int y, int buttons, double dt) {
   SetMouse(x, y, buttons);
   Step(dt);
}

void KeyFrame(int code, bool down, double dt) {
   SetKey(code, down);
   Step(dt);
}

}  // namespace synthetic
