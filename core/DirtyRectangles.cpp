#include "core/DirtyRectangles.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "core/RectangleGrid.h"
#include "core/Saturate.h"

namespace {

bool SameHorizontalExtent(const Rectangle& a, const Rectangle& b) {
   return a.x == b.x && a.brx == b.brx;
}

bool SameVerticalExtent(const Rectangle& a, const Rectangle& b) {
   return a.y == b.y && a.bry == b.bry;
}

// inner's columns lie within outer's columns.
bool HorizontallyWithin(const Rectangle& inner, const Rectangle& outer) {
   return inner.x >= outer.x && inner.brx <= outer.brx;
}

// inner's rows lie within outer's rows.
bool VerticallyWithin(const Rectangle& inner, const Rectangle& outer) {
   return inner.y >= outer.y && inner.bry <= outer.bry;
}

// The piece with these inclusive edges. Edges are ints, but the size of a
// piece that spans more than INT_MAX pixels is not: such a piece keeps its
// edges and stops its size at INT_MAX, as SetCorners does. Pieces are built
// from the edges, never from the sizes of the rectangles merged, since a
// rectangle that reaches past INT_MAX has a size larger than its edges span.
Rectangle Piece(long long left, long long top, long long right, long long bottom) {
   const long long w = right - left + 1;
   const long long h = bottom - top + 1;
   Rectangle r;
   if (w > INT_MAX || h > INT_MAX) {
      r.SetCorners(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom));
   } else {
      r.SetArea(static_cast<int>(left), static_cast<int>(top), static_cast<int>(w), static_cast<int>(h));
   }
   return r;
}

}  // namespace

bool RectanglesOverlap(const Rectangle& a, const Rectangle& b) {
   return a.x <= b.brx && b.x <= a.brx && a.y <= b.bry && b.y <= a.bry;
}

bool SameRectangle(const Rectangle& a, const Rectangle& b) {
   return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

Rectangle BoundingRectangle(const Rectangle& a, const Rectangle& b) {
   Rectangle r;
   r.SetCorners(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.brx, b.brx), std::max(a.bry, b.bry));
   return r;
}

int Rectangle::Adjacency(const Rectangle& other) const {
   // The row or column after an edge at INT_MAX lies outside the int range:
   // compared in 64 bits, nothing is next to it.
   if (SameHorizontalExtent(*this, other)) {
      if (other.bry + 1LL == y) {
         return 1;
      }
      if (bry + 1LL == other.y) {
         return 2;
      }
   }
   if (SameVerticalExtent(*this, other)) {
      if (other.x == brx + 1LL) {
         return 3;
      }
      if (x == other.brx + 1LL) {
         return 4;
      }
   }
   return 0;
}

int Rectangle::Containment(const Rectangle& other) const {
   if (other.x >= x && other.y >= y && other.brx <= brx && other.bry <= bry) {
      return 1;
   }
   if (x >= other.x && y >= other.y && brx <= other.brx && bry <= other.bry) {
      return 2;
   }
   return 0;
}

std::list<Rectangle> Rectangle::Merge(const Rectangle& other) const {
   const Rectangle& a = *this;
   const Rectangle& b = other;
   switch (a.Containment(b)) {
      case 1: return {a};
      case 2: return {b};
      default: break;
   }
   switch (a.Adjacency(b)) {
      case 1: return {Piece(b.x, b.y, b.brx, a.bry)};
      case 2: return {Piece(a.x, a.y, a.brx, b.bry)};
      case 3: return {Piece(a.x, a.y, b.brx, a.bry)};
      case 4: return {Piece(b.x, b.y, a.brx, b.bry)};
      default: break;
   }
   if (!RectanglesOverlap(a, b)) {
      return {};
   }
   // On ties the other rectangle takes every role; no case below depends on it.
   const Rectangle& t = a.y < b.y ? a : b;    // upper top
   const Rectangle& bo = &t == &a ? b : a;
   const Rectangle& l = a.x < b.x ? a : b;    // further left
   const Rectangle& r = &l == &a ? b : a;
   const Rectangle& u = a.bry < b.bry ? a : b;  // upper bottom
   const Rectangle& d = &u == &a ? b : a;
   const Rectangle& lb = a.brx < b.brx ? a : b;  // further-left right edge
   const Rectangle& rb = &lb == &a ? b : a;

   // Every edge + 1 and - 1 below lies between two edges of the pair, so
   // it is an int; the 64-bit forms keep the arithmetic itself defined.
   if (SameHorizontalExtent(a, b)) {
      return {Piece(t.x, t.y, t.brx, d.bry)};
   }
   if (SameVerticalExtent(a, b)) {
      return {Piece(l.x, l.y, rb.brx, l.bry)};
   }
   if (a.y == b.y) {
      return {Piece(l.x, a.y, rb.brx, u.bry), Piece(d.x, u.bry + 1LL, d.brx, d.bry)};
   }
   if (a.bry == b.bry) {
      return {Piece(t.x, t.y, t.brx, bo.y - 1LL), Piece(l.x, bo.y, rb.brx, a.bry)};
   }
   if (a.x == b.x) {
      return {Piece(a.x, t.y, lb.brx, d.bry), Piece(lb.brx + 1LL, rb.y, rb.brx, rb.bry)};
   }
   if (a.brx == b.brx) {
      return {Piece(l.x, l.y, r.x - 1LL, l.bry), Piece(r.x, t.y, a.brx, d.bry)};
   }
   if (VerticallyWithin(bo, t) && HorizontallyWithin(r, l)) {
      return {Piece(t.x, t.y, t.brx, bo.y - 1LL), bo, Piece(t.x, bo.bry + 1LL, t.brx, t.bry)};
   }
   if (HorizontallyWithin(bo, t)) {
      return {t, Piece(bo.x, t.bry + 1LL, bo.brx, bo.bry)};
   }
   if (HorizontallyWithin(t, bo)) {
      return {Piece(t.x, t.y, t.brx, bo.y - 1LL), bo};
   }
   if (VerticallyWithin(r, l)) {
      return {l, Piece(l.brx + 1LL, r.y, r.brx, r.bry)};
   }
   if (VerticallyWithin(l, r)) {
      return {Piece(l.x, l.y, r.x - 1LL, l.bry), r};
   }
   return {Piece(t.x, t.y, t.brx, bo.y - 1LL), Piece(l.x, bo.y, rb.brx, t.bry),
           Piece(bo.x, t.bry + 1LL, bo.brx, bo.bry)};
}

std::list<Rectangle> ConsolidateRectangles(std::list<Rectangle>& dirty) {
   if (dirty.size() < 2) {
      return dirty;
   }
   // A rectangle of no width or height covers no pixel, but the overlap and
   // containment tests still match it against its neighbours, and the pieces
   // it yields can keep two rectangles merging back and forth forever (a
   // zero-high widget's area was enough to hang a repaint).
   dirty.remove_if([](const Rectangle& r) { return r.w <= 0 || r.h <= 0; });
   // Passes over the list: each entry merges with the first entry after it
   // that it overlaps or shares a whole side with; both leave, and the
   // pieces wait at the end until the pass is over, then take part in the
   // next. Entries are numbered in list order, pieces after all before
   // them, so the number order is the list order. The partners of an entry
   // are found through a grid of the entries in the list, by place.
   std::vector<Rectangle> entries(dirty.begin(), dirty.end());
   std::vector<bool> in_list(entries.size(), true);
   RectangleGrid grid(entries);
   for (size_t i = 0; i < entries.size(); ++i) {
      grid.Insert(static_cast<int>(i), entries[i]);
   }
   // An entry that found no partner in a pass finds none among the entries
   // that stay in the next either (merging goes both ways): only the pieces
   // made meanwhile can be one. A pass visits the new pieces and the
   // entries those touch, in list order.
   std::vector<int> visit(entries.size());
   for (size_t i = 0; i < visit.size(); ++i) {
      visit[i] = static_cast<int>(i);
   }
   std::vector<int> near;
   while (!visit.empty()) {
      std::vector<Rectangle> pieces;
      for (int i : visit) {
         if (!in_list[i]) {
            continue;
         }
         const Rectangle& r = entries[i];
         near.clear();
         grid.Find(r.x - 1LL, r.y - 1LL, r.brx + 1LL, r.bry + 1LL, near);
         int partner = -1;
         for (int j : near) {
            if (j > i && (partner < 0 || j < partner) && !r.Merge(entries[j]).empty()) {
               partner = j;
            }
         }
         if (partner < 0) {
            continue;
         }
         std::list<Rectangle> made = r.Merge(entries[partner]);
         pieces.insert(pieces.end(), made.begin(), made.end());
         for (int gone : {i, partner}) {
            in_list[gone] = false;
            grid.Erase(gone, entries[gone]);
         }
      }
      visit.clear();
      const size_t first_piece = entries.size();
      for (const Rectangle& piece : pieces) {
         const int id = static_cast<int>(entries.size());
         entries.push_back(piece);
         in_list.push_back(true);
         grid.Insert(id, piece);
      }
      for (size_t p = first_piece; p < entries.size(); ++p) {
         const Rectangle& r = entries[p];
         grid.Find(r.x - 1LL, r.y - 1LL, r.brx + 1LL, r.bry + 1LL, visit);
      }
      std::sort(visit.begin(), visit.end());
      visit.erase(std::unique(visit.begin(), visit.end()), visit.end());
   }
   dirty.clear();
   for (size_t i = 0; i < entries.size(); ++i) {
      if (in_list[i]) {
         dirty.push_back(entries[i]);
      }
   }
   return dirty;
}
