/*
 * Holds one key over several frames of synthetic input and collects the widget's answers.
 */
#include "support/HeldKeys.h"

#include "support/KeyRepeats.h"

namespace synthetic {

int HoldKey(WidgetBase& widget, int msx, int msy, int code, const std::vector<int>& repeats,
            const std::vector<int>& modifiers) {
   ModifiersDown(modifiers);
   int bits = 0;
   for (int r : repeats) {
      KeyDownFrame(code, r);
      // Answers are collected only while the key is down.
      bits |= widget.CheckInputs(msx, msy).msgs;
   }
   AllKeysUpFrame();
   // The release frame still runs, so the widget sees the key go up, but its answer is left out of
   // the result.
   widget.CheckInputs(msx, msy);
   return bits;
}

}  // namespace synthetic
