#ifndef TESTS_SUPPORT_XDO_H
#define TESTS_SUPPORT_XDO_H

#include <string>
#include <vector>

// Drives windows on $DISPLAY with xdotool. The program polls its input once
// a frame, so presses are held for a few frames rather than tapped.

void Pause(double seconds);

// Runs "xdotool args" quietly; returns the command's status.
int Xdo(const std::string& args);

// Moves the pointer to (x, y) inside the window titled title. With no window
// manager the keyboard focus follows the pointer.
void PointerAt(const std::string& title, int x, int y);

// Presses key with the modifiers held: the modifiers go down first and stay
// down for a frame or two, as a chord needs.
void Chord(const std::vector<std::string>& modifiers, const std::string& key);

// Holds key down for a few frames: a tap shorter than a frame can fall
// between two polls of the keyboard.
void PressKey(const std::string& key);

// Waits until a file exists at path, then gives its writer time to finish.
// False when it did not appear within seconds.
bool WaitForFile(const std::string& path, double seconds);

#endif
