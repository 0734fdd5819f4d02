#ifndef TESTS_SUPPORT_KEYREPEATS_H
#define TESTS_SUPPORT_KEYREPEATS_H

#include <vector>

// Frames of keys held down, with the presses the system repeats while a key
// stays down (key_repeats), for widgets that act on each repeat.
namespace synthetic {

// The modifiers go down in a frame of their own, so that they count as held
// in the frames after it.
void ModifiersDown(const std::vector<int>& modifiers);

// One frame with the key down (pressed in it, or still down from the frame
// before) and the repeats the system sent in it, set after the update as
// the key update reports them.
void KeyDownFrame(int code, int repeats = 0);

// One frame with every key up.
void AllKeysUpFrame();

}  // namespace synthetic

#endif
