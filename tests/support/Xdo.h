#ifndef TESTS_SUPPORT_XDO_H
#define TESTS_SUPPORT_XDO_H

#include <string>
#include <utility>
#include <vector>

// Drives windows on $DISPLAY with xdotool. Keys and clicks are tapped as
// xdotool sends them, press and release back to back: the program latches
// presses shorter than a frame.

void Pause(double seconds);

// Runs xdotool quietly with the words of args (split at blanks; no shell
// reads them, so nothing in them is quoted); returns its exit code.
int Xdo(const std::string& args);

// Moves the pointer to (x, y) inside the window titled title. With no window
// manager the keyboard focus follows the pointer. (xdotool's --sync would
// wait for a motion that never comes when the pointer is already there.)
void PointerAt(const std::string& title, int x, int y);

// Waits until Allegro has placed the pointer in the window titled title.
// After set_gfx_mode (and after install_mouse once a mode is set) Allegro's
// X11 mouse takes the window's centre as its position without moving the X
// pointer, reads every pointer motion of the next quarter second or so as
// relative to that guess, and only then warps the X pointer to it: a pointer
// moved before the warp ends up elsewhere, and so does the press that
// follows. So a driver waits until the X pointer sits at the window's centre
// before its first move (a fresh server starts its pointer at the screen's
// centre, away from the centre of a window at the top left). Allegro's own
// mouse_x and mouse_y cannot tell: they may read a target before being
// pulled back. False, with a line on standard error, when that did not
// happen within seconds.
bool WaitForPointerPlaced(const std::string& title, double seconds);

// Taps key with the modifiers held, all in one go ("xdotool key ctrl+s"),
// then waits until a spring button it clicked is up again.
void Chord(const std::vector<std::string>& modifiers, const std::string& key);

// Drags with the left button from where the pointer is through the points
// of path (inside the window titled title), holding each for a few frames:
// the program follows a drag by the pointer's place at each frame.
void Drag(const std::string& title, const std::vector<std::pair<int, int>>& path);

// Two clicks of the left button, press and release back to back, delay_ms
// from one click to the next, from one run of xdotool ("xdotool click
// --repeat 2"): starting xdotool takes a few tenths of a second here and
// seconds on a heavily loaded machine, so two runs would put that between
// the presses, past the double-click time. False when xdotool could not be
// run or failed.
bool DoubleClick(int delay_ms = 40);

// Taps key ("xdotool key").
void PressKey(const std::string& key);

// Types text into the window under the pointer, one key tap per character,
// delay_ms apart ("xdotool type"). The text is one argument, so any
// character is typed as it is. False when xdotool could not be run or failed.
bool TypeText(const std::string& text, int delay_ms = 12);

// Taps key (an X key name such as "BackSpace") times times, delay_ms apart,
// in one run of xdotool: many taps cost one process, not one each.
bool TapKey(const std::string& key, int times, int delay_ms = 1);

// Waits until a whole PNG picture stands at path: the file ends with the
// picture's closing chunk, which its writer puts last. False when none did
// within seconds.
bool WaitForFile(const std::string& path, double seconds);

#endif
