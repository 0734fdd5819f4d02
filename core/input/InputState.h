#ifndef CORE_INPUTSTATE_H
#define CORE_INPUTSTATE_H

#include <allegro.h>

#include "core/input/InputLatch.h"

// Per-frame snapshot of Allegro's keyboard and mouse. Allegro's input thread
// writes key[] and the mouse variables at any time; UpdateInputState copies
// them once per frame and everything else reads only that copy. Main thread
// only.
//
// A press and release that both fall between two updates (a touchpad tap, a
// synthetic click) leave key[] and mouse_b as they were, so the copy alone
// would never see them. The latch (InputLatch.h) records the changes as they
// happen, and the update reports every edge it was owed, one per frame and
// in order: a tap gives a press in one frame and its release in the next. A
// key or button pressed while modifiers were down is reported with them
// held, and one pressed with a modifier up is reported with it up, however
// many such changes fell into one frame.

// Key codes 0 to 126 are Allegro's; 127 to 139 are combinations computed
// from the modifier keys, bitwise over their state bytes (ANY the OR of the
// two keys, NO its complement kept to four bits, ONLY the AND of ANY and NO
// forms). A modifier that went down in this frame counts as held there, so
// HELD_FLAG of a combination says whether it is in force now: a key pressed
// in the same frame as its modifiers comes with them.
enum {
   NUM_KEY_CODES = 127,
   KEY_ANY_SHIFT = 127,
   KEY_ANY_CTRL = 128,
   KEY_ANY_ALT = 129,
   KEY_NO_SHIFT = 130,
   KEY_NO_CTRL = 131,
   KEY_NO_ALT = 132,
   KEY_NO_MOD = 133,
   KEY_ONLY_SHIFT = 134,
   KEY_ONLY_CTRL = 135,
   KEY_ONLY_ALT = 136,
   KEY_ONLY_SHIFT_CTRL = 137,
   KEY_ONLY_SHIFT_ALT = 138,
   KEY_ONLY_CTRL_ALT = 139,
   NUM_KEY_STATES = 140
};

// State bits of a key, key combination or mouse button.
enum {
   PRESS_FLAG = 0x1,
   RELEASE_FLAG = 0x2,
   HELD_FLAG = 0x4,
   OPEN_FLAG = 0x8,
   DOUBLE_CLICK_FLAG = 0x10
};

enum { NUM_MOUSE_BUTTONS = 8, KEY_QUEUE_SIZE = 60 };

// Keyboard state.
extern unsigned char key_states[NUM_KEY_STATES];
extern bool key_previous[NUM_KEY_CODES];
extern double key_since_press[NUM_KEY_CODES];
extern double key_held_time[NUM_KEY_CODES];
extern double key_double_click_time;
extern int key_press_queue[KEY_QUEUE_SIZE];
extern int key_release_queue[KEY_QUEUE_SIZE];
extern int key_press_count;
extern int key_release_count;
// The presses the system sent again while each key stayed down (its
// auto-repeat), which give no edge, reported in this frame: a key let go in
// this frame has those heard before its release. The key update fills it;
// tests may set it after the update, as they set key_states.
extern int key_repeats[NUM_KEY_CODES];

// Mouse state: copies of Allegro's variables at the last update, and the
// copies of the update before. mouse_state_buttons holds the buttons as the
// update reports them, which lags mouse_b while latched taps play out.
extern int mouse_state_pos, mouse_state_z, mouse_state_w, mouse_state_buttons;
extern int mouse_state_prev_pos, mouse_state_prev_z, mouse_state_prev_w, mouse_state_prev_buttons;
extern int mouse_state_x, mouse_state_y;
extern int mouse_state_prev_x, mouse_state_prev_y;
extern int mouse_state_up, mouse_state_prev_up;
extern int mouse_delta_x, mouse_delta_y, mouse_delta_z, mouse_delta_w;
extern int mouse_press_bits, mouse_release_bits, mouse_held_bits, mouse_open_bits;
extern int mouse_double_click_bits;
extern double mouse_since_press[NUM_MOUSE_BUTTONS];
extern double mouse_held_time[NUM_MOUSE_BUTTONS];
extern double mouse_double_click_time;
// A second press counts as a double click only this close to the first, in
// pixels along each axis: two quick clicks on different things are two clicks.
extern int mouse_double_click_distance;
// Where each button was last pressed.
extern int mouse_press_x[NUM_MOUSE_BUTTONS];
extern int mouse_press_y[NUM_MOUSE_BUTTONS];

// Also forgets presses latched so far: the state starts from here. A loop
// that starts, or starts again after the program stopped polling on purpose
// (waiting for a console line), calls it first, so that what was pressed
// meanwhile reaches nothing; a frame that merely ran long needs no reset.
void ResetInputState();
void UpdateInputState(double dt);

void ResetKeyStates();
// Reads key[] once, through the latch, for the edges and as the previous
// state of the next frame, so a key that changes mid-update still gets its
// edge in the next frame.
void UpdateKeyStates(double dt);
void ComputeKeyStates(double dt);
// key_previous = the level each key had in the last ComputeKeyStates (key[]
// as read through the latch then): a key that changes between the two calls
// is reported in the next frame, not taken as the previous state unseen.
void StoreKeyStates();

void ResetMouseButtonTimers();
void UpdateMouseButtons(double dt);

// How often the key acts as pressed in this frame: once for its press, and
// once more for each repeat the system made while it was down, the frame of
// its release included. 0 outside the codes 0 to 126.
int KeyStrokes(int code);

bool AnyKeyPress();
bool AnyKeyRelease();
bool AnyKeyHeld();
bool AnyInputPress();
bool AnyInputRelease();
bool AnyInputHeld();

void PushKeyPress(int code);
void PushKeyRelease(int code);
int KeyPressCount();
int KeyReleaseCount();
int PeekKeyPress();     // 0 when empty
int PeekKeyRelease();
void PopKeyPress();
void PopKeyRelease();
int ReadKeyPress();
int ReadKeyRelease();
void ClearKeyQueues();
void ClearKeyPressQueue();
void ClearKeyReleaseQueue();

const char* KeyName(int code);              // "Invalid Keycode" outside 0..139
const char* MouseButtonName(int button);    // "Invalid Mouse Button" outside 0..7
const char* JoystickButtonName(int button);

#endif
