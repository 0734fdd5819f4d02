#include "core/DirtyRectangles.h"

#include <algorithm>
#include <iterator>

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

}  // namespace

bool RectanglesOverlap(const Rectangle& a, const Rectangle& b) {
   return a.x <= b.brx && b.x <= a.brx && a.y <= b.bry && b.y <= a.bry;
}

Rectangle BoundingRectangle(const Rectangle& a, const Rectangle& b) {
   Rectangle r;
   r.SetCorners(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.brx, b.brx), std::max(a.bry, b.bry));
   return r;
}

int Rectangle::Adjacency(const Rectangle& other) const {
   if (SameHorizontalExtent(*this, other)) {
      if (other.bry + 1 == y) {
         return 1;
      }
      if (bry + 1 == other.y) {
         return 2;
      }
   }
   if (SameVerticalExtent(*this, other)) {
      if (other.x == brx + 1) {
         return 3;
      }
      if (x == other.brx + 1) {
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
      case 1: return {Rectangle(b.x, b.y, b.w, b.h + a.h)};
      case 2: return {Rectangle(a.x, a.y, a.w, a.h + b.h)};
      case 3: return {Rectangle(a.x, a.y, a.w + b.w, a.h)};
      case 4: return {Rectangle(b.x, b.y, b.w + a.w, b.h)};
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

   if (SameHorizontalExtent(a, b)) {
      return {Rectangle(t.x, t.y, t.w, d.bry - t.y + 1)};
   }
   if (SameVerticalExtent(a, b)) {
      return {Rectangle(l.x, l.y, rb.brx - l.x + 1, l.h)};
   }
   if (a.y == b.y) {
      return {Rectangle(l.x, a.y, rb.brx - l.x + 1, u.bry - a.y + 1),
              Rectangle(d.x, u.bry + 1, d.w, d.bry - u.bry)};
   }
   if (a.bry == b.bry) {
      return {Rectangle(t.x, t.y, t.w, bo.y - t.y),
              Rectangle(l.x, bo.y, rb.brx - l.x + 1, a.bry - bo.y + 1)};
   }
   if (a.x == b.x) {
      return {Rectangle(a.x, t.y, lb.brx - a.x + 1, d.bry - t.y + 1),
              Rectangle(lb.brx + 1, rb.y, rb.brx - lb.brx, rb.h)};
   }
   if (a.brx == b.brx) {
      return {Rectangle(l.x, l.y, r.x - l.x, l.h),
              Rectangle(r.x, t.y, a.brx - r.x + 1, d.bry - t.y + 1)};
   }
   if (VerticallyWithin(bo, t) && HorizontallyWithin(r, l)) {
      return {Rectangle(t.x, t.y, t.w, bo.y - t.y), bo,
              Rectangle(t.x, bo.bry + 1, t.w, t.bry - bo.bry)};
   }
   if (HorizontallyWithin(bo, t)) {
      return {t, Rectangle(bo.x, t.bry + 1, bo.w, bo.bry - t.bry)};
   }
   if (HorizontallyWithin(t, bo)) {
      return {Rectangle(t.x, t.y, t.w, bo.y - t.y), bo};
   }
   if (VerticallyWithin(r, l)) {
      return {l, Rectangle(l.brx + 1, r.y, r.brx - l.brx, r.h)};
   }
   if (VerticallyWithin(l, r)) {
      return {Rectangle(l.x, l.y, r.x - l.x, l.h), r};
   }
   return {Rectangle(t.x, t.y, t.w, bo.y - t.y),
           Rectangle(l.x, bo.y, rb.brx - l.x + 1, t.bry - bo.y + 1),
           Rectangle(bo.x, t.bry + 1, bo.w, bo.bry - t.bry)};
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
   // Pieces of a merge wait here until the pass over the remaining entries
   // is complete; only then do they take part in a new pass.
   std::list<Rectangle> added;
   auto i = dirty.begin();
   while (true) {
      while (i != dirty.end()) {
         auto j = std::next(i);
         while (j != dirty.end()) {
            std::list<Rectangle> pieces = i->Merge(*j);
            if (pieces.empty()) {
               ++j;
               continue;
            }
            auto resume = std::next(i);
            if (resume == j) {
               ++resume;
            }
            dirty.erase(i);
            dirty.erase(j);
            added.splice(added.end(), pieces);
            i = resume;
            if (i == dirty.end()) {
               break;
            }
            j = std::next(i);
         }
         if (i != dirty.end()) {
            ++i;
         }
      }
      if (added.empty()) {
         break;
      }
      dirty.splice(dirty.end(), added);
      i = dirty.begin();
   }
   return dirty;
}
