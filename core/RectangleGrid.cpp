#include "core/RectangleGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// A rectangle filed in more cells than this is kept aside instead: filing
// and erasing it would cost as much as checking it on every search.
const int MOST_CELLS_FILED = 16;

// The value at a fraction of the sorted values, which are reordered.
long long Quantile(std::vector<long long>& values, double fraction) {
   const size_t at = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1));
   std::nth_element(values.begin(), values.begin() + static_cast<long long>(at), values.end());
   return values[at];
}

// One side of the grid: cells of twice the median size over the span from
// the low to the high quantile of the edges, and no more than limit of
// them, so that a few far-off rectangles leave the cells fine and many
// spread out leave the grid small.
void FitSide(std::vector<long long>& lows, std::vector<long long>& highs, std::vector<long long>& sizes, int limit,
             long long& origin, long long& cell, int& count) {
   if (sizes.empty()) {
      return;
   }
   origin = Quantile(lows, 0.02);
   const long long end = std::max(origin, Quantile(highs, 0.98));
   cell = std::max(1LL, 2 * Quantile(sizes, 0.5));
   const long long span = end - origin + 1;
   if (span / cell >= limit) {
      cell = span / limit + 1;
   }
   count = static_cast<int>(span / cell + 1);
}

bool Overlaps(const Rectangle& r, long long left, long long top, long long right, long long bottom) {
   return r.x <= right && left <= r.brx && r.y <= bottom && top <= r.bry;
}

}  // namespace

RectangleGrid::RectangleGrid(const std::vector<Rectangle>& layout) {
   std::vector<long long> lefts, rights, widths, tops, bottoms, heights;
   for (const Rectangle& r : layout) {
      lefts.push_back(r.x);
      rights.push_back(r.brx);
      widths.push_back(std::max(1, r.w));
      tops.push_back(r.y);
      bottoms.push_back(r.bry);
      heights.push_back(std::max(1, r.h));
   }
   // About four cells a rectangle at most.
   const int limit = 2 * static_cast<int>(std::sqrt(static_cast<double>(layout.size()))) + 2;
   FitSide(lefts, rights, widths, limit, origin_x, cell_w, cols);
   FitSide(tops, bottoms, heights, limit, origin_y, cell_h, rows);
   cells.resize(static_cast<size_t>(cols) * static_cast<size_t>(rows));
}

int RectangleGrid::Column(long long x) const {
   if (x < origin_x) {
      return 0;
   }
   return static_cast<int>(std::min<long long>((x - origin_x) / cell_w, cols - 1));
}

int RectangleGrid::Row(long long y) const {
   if (y < origin_y) {
      return 0;
   }
   return static_cast<int>(std::min<long long>((y - origin_y) / cell_h, rows - 1));
}

// A rectangle of no width or height has its right edge left of its left
// one; its cells still span both, so that whatever RectanglesOverlap
// matches with it meets it in a cell.
RectangleGrid::CellRange RectangleGrid::CellsOf(const Rectangle& r) const {
   const int a = Column(r.x), b = Column(r.brx), c = Row(r.y), d = Row(r.bry);
   return CellRange{std::min(a, b), std::max(a, b), std::min(c, d), std::max(c, d)};
}

bool RectangleGrid::Spans(const CellRange& c) {
   const long long n =
      static_cast<long long>(c.last_col - c.first_col + 1) * static_cast<long long>(c.last_row - c.first_row + 1);
   return n > MOST_CELLS_FILED;
}

void RectangleGrid::Insert(int id, const Rectangle& r) {
   const CellRange c = CellsOf(r);
   if (Spans(c)) {
      wide.push_back(Entry{id, r});
      return;
   }
   for (int row = c.first_row; row <= c.last_row; ++row) {
      for (int col = c.first_col; col <= c.last_col; ++col) {
         cells[static_cast<size_t>(row) * cols + col].push_back(Entry{id, r});
      }
   }
}

void RectangleGrid::Erase(int id, const Rectangle& r) {
   auto erase_from = [id](std::vector<Entry>& entries) {
      for (size_t i = 0; i < entries.size(); ++i) {
         if (entries[i].id == id) {
            entries[i] = entries.back();
            entries.pop_back();
            return;
         }
      }
   };
   const CellRange c = CellsOf(r);
   if (Spans(c)) {
      erase_from(wide);
      return;
   }
   for (int row = c.first_row; row <= c.last_row; ++row) {
      for (int col = c.first_col; col <= c.last_col; ++col) {
         erase_from(cells[static_cast<size_t>(row) * cols + col]);
      }
   }
}

void RectangleGrid::Find(long long left, long long top, long long right, long long bottom,
                         std::vector<int>& found) const {
   for (const Entry& e : wide) {
      if (Overlaps(e.r, left, top, right, bottom)) {
         found.push_back(e.id);
      }
   }
   const int a = Column(left), b = Column(right), c = Row(top), d = Row(bottom);
   const int first_col = std::min(a, b), last_col = std::max(a, b);
   const int first_row = std::min(c, d), last_row = std::max(c, d);
   for (int row = first_row; row <= last_row; ++row) {
      for (int col = first_col; col <= last_col; ++col) {
         for (const Entry& e : cells[static_cast<size_t>(row) * cols + col]) {
            if (!Overlaps(e.r, left, top, right, bottom)) {
               continue;
            }
            // Both hold the pixel at the larger left and top edges: the one
            // cell where that pixel lies reports the pair, the others not.
            if (Column(std::max<long long>(e.r.x, left)) == col && Row(std::max<long long>(e.r.y, top)) == row) {
               found.push_back(e.id);
            }
         }
      }
   }
}

void RectangleGrid::Find(const Rectangle& r, std::vector<int>& found) const {
   Find(r.x, r.y, r.brx, r.bry, found);
}
