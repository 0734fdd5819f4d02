/*
 * Counts a bitmap's drawing calls by giving it a copy of its driver table in which six entries
 * first count the call and then hand it to the original entry. The constructor installs that copy
 * and records itself and the original table in file-wide state, because the hooks are plain
 * function pointers with no object to reach. The destructor puts the original table back and
 * clears that state, so another CountingBitmap may follow.
 */
#include "support/CountingBitmap.h"

namespace {

// The only route from a hook to the live counts and the real driver entries; set by the
// constructor and cleared by the destructor.
CountingBitmap* active = nullptr;
GFX_VTABLE* active_original = nullptr;
// True while the original rect runs, so the hlines and vlines it draws with go uncounted and
// cannot throw out through Allegro's C code.
bool inside_rect = false;

// Counts one call; true when it is to be counted (not one Allegro's rect
// makes itself).
bool Count(long long CountingBitmap::*counter) {
   if (inside_rect) {
      return false;
   }
   CountingBitmap& c = *active;
   ++(c.*counter);
   // The budget bounds the sum of all six counts, and the call that passes it is counted before it
   // throws: with budget 1000000, the 1000001st call throws.
   if (c.getpixels + c.putpixels + c.hlines + c.hfills + c.vlines + c.rects > c.budget) {
      throw DrawingBudgetExceeded();
   }
   return true;
}

int CountedGetpixel(BITMAP* bmp, int x, int y) {
   Count(&CountingBitmap::getpixels);
   return active_original->getpixel(bmp, x, y);
}

void CountedPutpixel(BITMAP* bmp, int x, int y, int color) {
   Count(&CountingBitmap::putpixels);
   active_original->putpixel(bmp, x, y, color);
}

void CountedHline(BITMAP* bmp, int x1, int y, int x2, int color) {
   Count(&CountingBitmap::hlines);
   active_original->hline(bmp, x1, y, x2, color);
}

void CountedHfill(BITMAP* bmp, int x1, int y, int x2, int color) {
   Count(&CountingBitmap::hfills);
   active_original->hfill(bmp, x1, y, x2, color);
}

void CountedVline(BITMAP* bmp, int x, int y1, int y2, int color) {
   Count(&CountingBitmap::vlines);
   active_original->vline(bmp, x, y1, y2, color);
}

void CountedRect(BITMAP* bmp, int x1, int y1, int x2, int y2, int color) {
   Count(&CountingBitmap::rects);
   inside_rect = true;
   active_original->rect(bmp, x1, y1, x2, y2, color);
   inside_rect = false;
}

}  // namespace

CountingBitmap::CountingBitmap(int depth, int w, int h, long long limit)
   : budget(limit), bmp(create_bitmap_ex(depth, w, h)), original(nullptr), counted() {
   if (!bmp) {
      throw std::runtime_error("no memory for a counting bitmap");
   }
   // Checked only after create_bitmap_ex, so the new bitmap is destroyed here; the active one is
   // left as it is.
   if (active) {
      destroy_bitmap(bmp);
      throw std::logic_error("only one counting bitmap at a time");
   }
   // Cleared before the table is swapped, so the clear is not counted.
   clear_to_color(bmp, 0);
   original = bmp->vtable;
   // Copying the whole table keeps every other entry, blits and text among them, at the original
   // and uncounted.
   counted = *original;
   counted.getpixel = CountedGetpixel;
   counted.putpixel = CountedPutpixel;
   counted.hline = CountedHline;
   counted.hfill = CountedHfill;
   counted.vline = CountedVline;
   counted.rect = CountedRect;
   bmp->vtable = &counted;
   active = this;
   active_original = original;
}

CountingBitmap::~CountingBitmap() {
   bmp->vtable = original;
   destroy_bitmap(bmp);
   active = nullptr;
   active_original = nullptr;
   inside_rect = false;
}

void CountingBitmap::Reset() {
   // The budget is left as it was.
   getpixels = putpixels = hlines = hfills = vlines = rects = 0;
}
