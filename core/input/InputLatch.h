#ifndef CORE_INPUTLATCH_H
#define CORE_INPUTLATCH_H

// Records every change of the keys and mouse buttons as Allegro's input
// thread reports it, in the order it came, so that the per-frame input state
// (InputState.h) learns of a press and release that both fell between two
// of its reads of key[] and mouse_b, and of which modifiers were down when a
// key or button was pressed. The callbacks only append small atomic words to
// a ring, lock-free; the rest runs on the main thread.

// Allegro calls these on its input thread for every change, after it has
// updated key[] or mouse_b: scancode is a key code, with 0x80 added on
// release; flags are Allegro's MOUSE_FLAG_* bits, of which the left, right
// and middle buttons are latched. Tests call them directly to stand in for
// Allegro's thread.
void InputLatchKeyboardCallback(int scancode);
void InputLatchMouseCallback(int flags);

// Makes the two Allegro's keyboard_lowlevel_callback and mouse_callback; a
// callback the program had set there is still called after the latch, once
// for each change. SetupAllegro installs them with the keyboard and the
// mouse; a program that installs the keyboard or the mouse again calls
// InstallInputLatch again. Any order of installs, removals and the
// program's own chaining of callbacks over the latch's (keeping the pointer
// it found and calling it from its own) is safe: none calls another without
// end, none of the program's is dropped (HookChain.h). Calling it again with
// the latch in place changes nothing. RemoveInputLatch puts the earlier
// callbacks back where the hooks still hold the latch's; where a program's
// callback chained over them still calls them, they only pass each change
// on. With them comes the record of each buffered key's modifiers
// (KeyBufferModifiers.h).
void InstallInputLatch();
void RemoveInputLatch();

enum { NUM_LATCHED_BUTTONS = 3 };

// Main thread only.
//
// One frame: takes the changes recorded since the last step, then key[] and
// mouse_b for what the callbacks did not report (a change the latch has not
// yet heard of, or any change while it is not installed), and reports at
// most one edge of each key and button, the oldest owed first. A change is
// owed however long ago the last step was: a frame that ran for seconds
// still gets the clicks made while it ran. A program that stops stepping on
// purpose (it waits for a console line, shows a dialog of its own) and does
// not want what was pressed meanwhile calls ForgetLatchedKeys and
// ForgetLatchedButtons, through ResetInputState, where it resumes.
//
// The keys other than the modifiers keep, among them all, the order their
// edges were made in, and so do the buttons: an edge waits while one made
// before it, of a key or of a button as the case may be, still waits. Keys
// typed faster than the frames come (type-ahead, a program that sends keys,
// a remote desktop) take effect in the order they were pressed: after six
// quick Downs an Enter comes in the frame of the sixth Down's release, not
// while the Downs still play out one edge a frame. Nor do two keys come
// pressed in one frame, where they would act in the order the program reads
// them (Enter pressed before Down is let go would choose the row Down has
// not yet moved to). Keys and buttons hold each other back by their
// presses only: neither comes in a frame before a key or click pressed
// ahead of it, and a click made right after a key's tap still comes in the
// frame of the key's press. The changes one poll of key[] and mouse_b
// finds have no known order among themselves and may share a frame.
//
// A press of a key other than a modifier, or of a button, is reported in a
// frame whose modifier keys read as they did when it was made: each one
// down then reported down in the frame before as well, so that it counts as
// held, and each one up then reported up. Modifier changes wait behind such
// a press made before them, and the press waits behind them; among
// themselves, and behind a release, modifiers need no order, since only the
// presses read them.
void StepInputLatch();
// The level each key code (0 to 126) and latched button has in this frame.
bool LatchedKeyDown(int code);
bool LatchedButtonDown(int button);
// How often the system pressed the key again while it stayed down (its
// auto-repeat), counted in the frame that reports them: with its press, the
// repeats heard before its next edge; once held, those heard since the last
// frame; with its release, those heard since the last frame before the key
// was let go (at a frame's length near the repeat rate's, repeats often come
// in the frame of the release). 0 for a key up in this frame and the last.
int LatchedKeyRepeats(int code);
// Edges of the key still to be reported in later frames.
bool KeyEdgesOwed(int code);
// Drop the edges owed on the keys, or on the buttons, with the changes
// recorded but not yet stepped. Keys then read as up; buttons as in buttons
// (mouse_b's bits).
void ForgetLatchedKeys();
void ForgetLatchedButtons(int buttons);

// For tests only: hook is called by every teller (a callback or the main
// thread's poll) between its read of a channel's level and its move of it,
// so that a test can have a second teller act there. nullptr removes it.
namespace input_latch_seam {
void SetBeforeMoveHook(void (*hook)());
}

#endif
