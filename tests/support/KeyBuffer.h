#ifndef TESTS_SUPPORT_KEYBUFFER_H
#define TESTS_SUPPORT_KEYBUFFER_H

#include <string>

// A key buffer for headless tests. Without a keyboard driver Allegro's
// readkey never consumes anything; Install hands keypressed, readkey and
// clear_keybuf to this queue through Allegro's keyboard hooks, so widgets
// read keys exactly as they do from a real keyboard.
namespace keybuffer {

// Installs the hooks (once per process) and empties the queue.
void Install();

// One readkey value: scancode in the high byte, character in the low.
void Push(int scancode, int character = 0);
// Each character with the scancode a keyboard would give it (letters,
// digits and space; 0 for the rest).
void Type(const std::string& chars);
int Pending();
void Clear();

}  // namespace keybuffer

#endif
