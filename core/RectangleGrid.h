#ifndef CORE_RECTANGLEGRID_H
#define CORE_RECTANGLEGRID_H

#include <vector>

#include "core/Rectangle.h"

// Rectangles filed by place in a grid of cells, so that those overlapping a
// given one are found at a cost that follows what lies near it, not how
// many there are. A dialog of thousands of members would otherwise compare
// every pair in each drawing.
//
// The cells are fitted to the rectangles given at construction: about twice
// their median size, over the span most of them cover. Rectangles beyond
// that span (far off, at negative places, out to the int limits) fold into
// the border cells, and ones spanning many cells are kept aside and checked
// one by one, so that neither a stray rectangle nor a huge one makes the
// grid large. Overlap is decided as RectanglesOverlap decides it, on the
// inclusive edges, also for a rectangle of no width or height.
class RectangleGrid {
public:
   explicit RectangleGrid(const std::vector<Rectangle>& layout);

   // id stands for r until erased; the grid never looks at it.
   void Insert(int id, const Rectangle& r);
   // r as it was inserted with id.
   void Erase(int id, const Rectangle& r);

   // Appends to found the ids of the rectangles that share a pixel with the
   // inclusive edges given, each once, in no particular order. The edges are
   // 64-bit so that a rectangle widened by a pixel at the int limits fits.
   void Find(long long left, long long top, long long right, long long bottom, std::vector<int>& found) const;
   void Find(const Rectangle& r, std::vector<int>& found) const;

private:
   struct Entry {
      int id;
      Rectangle r;
   };
   struct CellRange {
      int first_col, last_col, first_row, last_row;
   };

   long long origin_x = 0;
   long long origin_y = 0;
   long long cell_w = 1;
   long long cell_h = 1;
   int cols = 1;
   int rows = 1;
   std::vector<std::vector<Entry>> cells;
   // Rectangles spanning more cells than are worth filing them in.
   std::vector<Entry> wide;

   int Column(long long x) const;
   int Row(long long y) const;
   CellRange CellsOf(const Rectangle& r) const;
   static bool Spans(const CellRange& c);
};

#endif
