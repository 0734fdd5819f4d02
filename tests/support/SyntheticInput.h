#ifndef TESTS_SUPPORT_SYNTHETICINPUT_H
#define TESTS_SUPPORT_SYNTHETICINPUT_H

#include <initializer_list>

// Drives the per-frame input state without any device: writes Allegro's
// key[] and mouse globals (nothing overwrites them while no keyboard or mouse
// driver is installed) and steps UpdateInputState.
namespace synthetic {

// All keys up, mouse at (0, 0) with no buttons and wheels at 0, the latch
// told so too; the input state as after an update that saw all that, then
// ResetInputState.
void ResetInput();

void SetKey(int code, bool down);
void SetKeys(std::initializer_list<int> codes, bool down);
void SetMouse(int x, int y, int buttons = 0, int z = 0, int w = 0);
void SetMouseButtons(int buttons);

// A change as Allegro's input thread makes it with a driver installed:
// key[] or mouse_b first (SetKey, SetMouseButtons), then the latch callback
// (LatchKey, LatchButton). Several between two Steps are what a frame would
// miss without the latch. Buttons 0 to 2.
void KeyEvent(int code, bool down);
void MouseButtonEvent(int button, bool down);
void LatchKey(int code, bool down);
void LatchButton(int button, bool down);

// One frame: UpdateInputState(dt).
void Step(double dt = 1.0 / 60.0);

// Helpers for whole gestures, each one frame per change.
void TapKey(int code, double dt = 1.0 / 60.0);    // press frame, release frame
void ClickMouse(int button, double dt = 1.0 / 60.0);
// One frame with the mouse at (x, y) and the given buttons down.
void MouseFrame(int x, int y, int buttons, double dt = 1.0 / 60.0);
// One frame with one key set down or up.
void KeyFrame(int code, bool down, double dt = 1.0 / 60.0);

}  // namespace synthetic

#endif
