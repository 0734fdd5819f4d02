#include "core/input/PointerMoves.h"

#include <allegro.h>

namespace {

unsigned int gfx_mode_changes = 0;
unsigned int changes_at_pointer_read = 0;

// The screen as it stood at the last change counted or pointer read.
struct ScreenSeen {
   const BITMAP* bitmap = nullptr;
   int w = 0;
   int h = 0;
   int depth = 0;

   static ScreenSeen Now() {
      ScreenSeen now;
      if (screen) {
         now = {screen, screen->w, screen->h, bitmap_color_depth(screen)};
      }
      return now;
   }
   bool operator!=(const ScreenSeen& o) const {
      return bitmap != o.bitmap || w != o.w || h != o.h || depth != o.depth;
   }
};
ScreenSeen screen_seen;

}  // namespace

unsigned int GfxModeChanges() {
   return gfx_mode_changes;
}

void NoteGfxModeChange() {
   ++gfx_mode_changes;
   screen_seen = ScreenSeen::Now();
}

// A program that set its mode with set_gfx_mode and did not say so has a
// new screen all the same: that change counts too, at the latest in the
// read that first sees the pointer where it put it. A new mode of the same
// size and depth may reuse the old screen's memory and pass unseen; noting
// it is the sure way.
void NotePointerRead() {
   if (ScreenSeen::Now() != screen_seen) {
      NoteGfxModeChange();
   }
   changes_at_pointer_read = gfx_mode_changes;
}

GfxModeCounts GfxModeCounts::Now() {
   return GfxModeCounts{gfx_mode_changes, changes_at_pointer_read};
}

PointerMoves::PointerMoves(int x, int y) : last_x(x), last_y(y), counts_seen(GfxModeCounts::Now()) {}

bool PointerMoves::Moved(int x, int y) const {
   if (x == last_x && y == last_y) {
      return false;
   }
   return counts_seen == GfxModeCounts::Now();
}

void PointerMoves::Seen(int x, int y) {
   last_x = x;
   last_y = y;
   counts_seen = GfxModeCounts::Now();
}

bool PointerMoves::Look(int x, int y) {
   const bool moved = Moved(x, y);
   Seen(x, y);
   return moved;
}
