#ifndef TESTS_SUPPORT_KEYBUFFER_H
#define TESTS_SUPPORT_KEYBUFFER_H

#include <string>

// A key buffer for headless tests: keys go into Allegro's own buffer, the
// way a keyboard driver puts them there, whole characters included, so
// widgets read them with readkey and ureadkey exactly as from a keyboard.
namespace keybuffer {

// Installs the keyboard hooks. Without a keyboard driver readkey and
// ureadkey read Allegro's buffer only while hooks are installed (otherwise
// they return 0 and take nothing); these hooks never offer keys of their
// own. Installing or removing hooks empties the buffer.
void Install();
// Takes the hooks away: reading then takes nothing, as with no keyboard at
// all. Install puts them back.
void Uninstall();

// One key: its scancode and its character as a code point (ureadkey's
// form; readkey gives '^' for a character above 255). Allegro's buffer
// keeps the first 63 keys and drops later ones, as with a real keyboard.
void Push(int scancode, int character = 0);
// The UTF-8 text's characters, each with the scancode a keyboard would give
// it (letters, digits and space; 0 for the rest).
void Type(const std::string& utf8);
// Keys in the buffer; the hooks must be installed.
int Pending();
void Clear();

}  // namespace keybuffer

#endif
