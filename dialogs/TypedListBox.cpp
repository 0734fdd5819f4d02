#include "dialogs/TypedListBox.h"

#include <ostream>

#include "core/Log.h"
#include "core/TalvenError.h"

void RefuseUntypedListOperation(const char* message) {
   *GetLog() << message << std::endl;
   throw TalvenError(message);
}

template class TypedListBox<GfxColorDepth>;
template class TypedListBox<GfxResolution>;
template class TypedListBox<GfxMode>;
