#ifndef TESTS_SUPPORT_COUNTINGBITMAP_H
#define TESTS_SUPPORT_COUNTINGBITMAP_H

#include <stdexcept>

#include <allegro.h>

// Thrown by a counted call past the budget of a CountingBitmap.
class DrawingBudgetExceeded : public std::runtime_error {
public:
   DrawingBudgetExceeded() : std::runtime_error("more drawing calls than the budget allows") {}
};

// A memory bitmap whose driver calls are counted: getpixel, putpixel,
// hline, hfill, vline and rect go through a copy of its driver table that
// counts each call and hands it on. How much a routine walks is then a number a
// test can bound, whatever the machine's speed. Past the budget a counted
// call throws DrawingBudgetExceeded, so a routine that walks far more than
// it should (for ever, even) stops at once. The calls Allegro's own rect
// makes inside are not counted and never throw: an exception must not pass
// through the library's C code. One CountingBitmap at a time.
class CountingBitmap {
public:
   CountingBitmap(int depth, int w, int h, long long budget = 1000000);
   ~CountingBitmap();
   CountingBitmap(const CountingBitmap&) = delete;
   CountingBitmap& operator=(const CountingBitmap&) = delete;

   BITMAP* get() const { return bmp; }
   // Sets every count back to 0.
   void Reset();

   long long getpixels = 0;
   long long putpixels = 0;
   long long hlines = 0;
   // The span fill Allegro's own filled shapes (circlefill) use.
   long long hfills = 0;
   long long vlines = 0;
   long long rects = 0;
   long long budget;

private:
   BITMAP* bmp;
   GFX_VTABLE* original;
   GFX_VTABLE counted;
};

#endif
