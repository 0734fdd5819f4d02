#ifndef CORE_KEYBUFFERMODIFIERS_H
#define CORE_KEYBUFFERMODIFIERS_H

// Records which modifiers were down when each key entered Allegro's key
// buffer, so that a reader of the buffer (ureadkey) can tell whether Shift
// was held for that very key. The per-frame input state reports at most one
// change of each key per frame, so two chords typed within one frame
// (Shift+Left, Shift+Left) would have it still report the first Shift's
// release when the second Left comes out of the buffer.

// Allegro calls this, as keyboard_ucallback, on its input thread for every
// key about to enter the buffer; key_shifts then holds the modifiers of that
// key. It records the key as it enters the buffer, after the callbacks the
// program had set (its keyboard_ucallback, or where the program's chain of
// them ends, keyboard_callback, which Allegro would otherwise ignore once a
// ucallback is set). Tests call it directly to stand in for Allegro's
// thread. Lock-free.
int KeyBufferModifiersCallback(int key, int* scancode);

// Makes it Allegro's keyboard_ucallback; the program's callbacks are still
// called from it, once for each key, whatever the order of installs,
// removals and the program's own chaining over it (HookChain.h). Calling it
// again changes nothing. Remove puts the earlier ucallback back where the
// hook still holds this one; while a program's callback chained over it
// still calls it, it only passes each key on, recording nothing.
// InstallInputLatch and RemoveInputLatch call these.
void InstallKeyBufferModifiers();
void RemoveKeyBufferModifiers();

// Main thread only.
//
// The key_shifts (KB_*_FLAG bits) recorded for a key just taken from the
// buffer with ureadkey: the oldest record of that character and scancode.
// Older records that do not match are dropped with it (keys someone else
// took from the buffer, or clear_keybuf emptied). False, taking nothing,
// when no record matches: no keyboard driver calls the callback, or the
// record was lost to a full ring.
bool RecordedKeyShifts(int character, int scancode, int& shifts);
// Drops every record made so far if the buffer is empty now: none of them
// belongs to a key still to be read, and an old record left there must not
// be taken for a later key with the same character.
void ForgetKeyRecordsIfBufferEmpty();

#endif
