#ifndef CORE_INPUTLATCH_H
#define CORE_INPUTLATCH_H

// Counts every change of the keys and mouse buttons as Allegro's input thread
// reports it, so that the per-frame input state (InputState.h) learns of a
// press and release that both fell between two of its reads of key[] and
// mouse_b. The callbacks only update small atomic words, lock-free; the
// takes run on the main thread.

// Allegro calls these on its input thread for every change, after it has
// updated key[] or mouse_b: scancode is a key code, with 0x80 added on
// release; flags are Allegro's MOUSE_FLAG_* bits, of which the left, right
// and middle buttons are latched. Tests call them directly to stand in for
// Allegro's thread.
void InputLatchKeyboardCallback(int scancode);
void InputLatchMouseCallback(int flags);

// Makes the two Allegro's keyboard_lowlevel_callback and mouse_callback; a
// callback the program had set there is still called after the latch.
// SetupAllegro installs them with the keyboard and the mouse. Calling it
// again changes nothing. RemoveInputLatch puts the earlier callbacks back.
void InstallInputLatch();
void RemoveInputLatch();

enum { NUM_LATCHED_BUTTONS = 3 };

// What the latch saw of one key or button since the last take.
struct LatchReading {
   int changes = 0;       // presses and releases, counted apart from repeats
   bool down = false;     // the level after them
   bool chorded = false;  // a key (not a modifier) was pressed while a modifier was down
};

// Main thread only.
LatchReading TakeKeyLatch(int code);  // codes 1 to 126
LatchReading TakeButtonLatch(int button);

#endif
