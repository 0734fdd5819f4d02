#ifndef TESTS_SUPPORT_HELDKEYS_H
#define TESTS_SUPPORT_HELDKEYS_H

#include <vector>

#include "widgets/WidgetBase.h"

namespace synthetic {

// A key held down over frames with the mouse resting at (msx, msy), with the
// repeats the system sent in each (the first frame is its press), the
// modifiers down from a frame before; then everything let go. The widget's
// input check runs in each frame; its answers while the key was down or-ed.
int HoldKey(WidgetBase& widget, int msx, int msy, int code, const std::vector<int>& repeats,
            const std::vector<int>& modifiers = {});

}  // namespace synthetic

#endif
