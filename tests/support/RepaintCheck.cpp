/*
 * Test helpers that judge a widget handler's repaint against its own buffer.
 * StaleAfterIncrementalPass snapshots the buffer after an ordinary DisplayOn, forces a full
 * redraw, and records where the two differ. PixelsDrawnOutside counts buffer pixels outside an
 * area that differ from the handler's background bitmap. The stream operator lets gtest failure
 * messages show a StalePixels result.
 */
#include "support/RepaintCheck.h"

#include <algorithm>
#include <memory>

std::ostream& operator<<(std::ostream& os, const StalePixels& stale) {
   os << stale.count << " stale pixels";
   if (stale.count > 0) {
      os << ", the first at " << stale.x << "," << stale.y << ", all within " << stale.bounds;
   }
   return os;
}

StalePixels StaleAfterIncrementalPass(WidgetHandler& gui, BITMAP* target) {
   StalePixels stale;
   gui.DisplayOn(target, 0, 0);
   BITMAP* buffer = gui.buffer.bmp;
   // With no buffer there is nothing to compare, so the default result with a count of 0 is
   // returned.
   if (!buffer) {
      return stale;
   }
   std::unique_ptr<BITMAP, decltype(&destroy_bitmap)> incremental(
      create_bitmap_ex(bitmap_color_depth(buffer), buffer->w, buffer->h), &destroy_bitmap);
   if (!incremental) {
      // A count of -1 marks that the copy could not be made, which no real count can be.
      stale.count = -1;
      return stale;
   }
   blit(buffer, incremental.get(), 0, 0, 0, 0, buffer->w, buffer->h);
   gui.SetRedrawAllFlag();
   gui.DisplayOn(target, 0, 0);
   for (int y = 0; y < buffer->h; ++y) {
      for (int x = 0; x < buffer->w; ++x) {
         if (getpixel(incremental.get(), x, y) != getpixel(buffer, x, y)) {
            if (stale.count == 0) {
               stale.x = x;
               stale.y = y;
               stale.bounds = Rectangle(x, y, 1, 1);
            }
            const Rectangle& b = stale.bounds;
            // Grows the bounds to take in this pixel: bounds (2,3)-(2,3) and a pixel at (5,1) give
            // corners (2,1)-(5,3).
            stale.bounds.SetCorners(std::min(b.x, x), std::min(b.y, y), std::max(b.brx, x), std::max(b.bry, y));
            ++stale.count;
         }
      }
   }
   return stale;
}

int PixelsDrawnOutside(WidgetHandler& gui, const Rectangle& area) {
   BITMAP* buffer = gui.buffer.bmp;
   BITMAP* background = gui.background.bmp;
   int count = 0;
   for (int y = 0; y < buffer->h; ++y) {
      for (int x = 0; x < buffer->w; ++x) {
         if (!area.Contains(x, y) && getpixel(buffer, x, y) != getpixel(background, x, y)) {
            ++count;
         }
      }
   }
   return count;
}
