/*
 * Sets key states through SyntheticInput and steps one frame each time, so held keys and their
 * repeats reach widgets frame by frame.
 */
#include "support/KeyRepeats.h"

#include <allegro.h>

#include "core/input/InputState.h"
#include "support/SyntheticInput.h"

namespace synthetic {

void ModifiersDown(const std::vector<int>& modifiers) {
   for (int code : modifiers) {
      SetKey(code, true);
   }
   Step();
}

void KeyDownFrame(int code, int repeats) {
   SetKey(code, true);
   Step();
   // Written after Step, because the frame's key update is where key_repeats gets set.
   key_repeats[code] = repeats;
}

void AllKeysUpFrame() {
   // Every code below KEY_MAX is released, including keys another helper pressed.
   for (int k = 0; k < KEY_MAX; ++k) {
      SetKey(k, false);
   }
   Step();
}

}  // namespace synthetic
