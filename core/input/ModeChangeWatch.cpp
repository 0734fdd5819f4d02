#include "core/input/ModeChangeWatch.h"

ModeChangeWatch::ModeChangeWatch()
   : changes_seen(GfxModeChanges()), changes_at_read_seen(GfxModeChangesAtPointerRead()) {}

bool ModeChangeWatch::Changed() {
   const bool changed =
      changes_seen != GfxModeChanges() || changes_at_read_seen != GfxModeChangesAtPointerRead();
   changes_seen = GfxModeChanges();
   changes_at_read_seen = GfxModeChangesAtPointerRead();
   return changed;
}
