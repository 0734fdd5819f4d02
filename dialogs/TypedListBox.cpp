#include "dialogs/TypedListBox.h"

#include "core/TalvenError.h"

// The error writes its own line to the log stream.
void RefuseUntypedListOperation(const char* message) {
   throw TalvenError(message);
}

template class TypedListBox<GfxColorDepth>;
template class TypedListBox<GfxResolution>;
template class TypedListBox<GfxMode>;
