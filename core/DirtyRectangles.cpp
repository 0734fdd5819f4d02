#include "core/DirtyRectangles.h"

#include <algorithm>
#include <climits>
#include <map>
#include <utility>
#include <vector>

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

namespace {

// A dirty rectangle's top or the row after its bottom.
struct Edge {
   long long y;
   int first, last;  // the strips it holds
   int delta;        // +1 at the top, -1 past the bottom
};

// How many of the dirty rectangles hold each column strip of the plane, as
// the sweep below passes down it: the strips are cut at every left edge and
// one past every right edge, so that each rectangle holds whole strips.
// The counts are kept in a tree over the strips whose searches skip whole
// ranges that are all held or all free, so a search costs the logarithm of
// the strips' number, however long the run it crosses.
class StripCounts {
public:
   explicit StripCounts(int strips)
      : n(strips), depth(1), lowest(4 * static_cast<size_t>(strips), 0), highest(lowest.size(), 0),
        added(lowest.size(), 0), change(static_cast<size_t>(strips) + 1, 0) {
      while ((1 << (depth - 1)) < n) {
         ++depth;
      }
   }

   // Adds each edge's delta to the counts of its strips. One edge walks
   // about four nodes of each level of the tree; a row holding so many that
   // they would walk more than the whole tree has them all added in one
   // walk over every strip instead, so that a row crowded with edges costs
   // no more than the strips.
   void Add(const Edge* begin, const Edge* end) {
      if ((end - begin) * 2 * depth <= n) {
         for (const Edge* e = begin; e != end; ++e) {
            Add(1, 0, n - 1, e->first, e->last, e->delta);
         }
         return;
      }
      for (const Edge* e = begin; e != end; ++e) {
         change[e->first] += e->delta;
         change[e->last + 1] -= e->delta;
      }
      int running = 0;
      Refile(1, 0, n - 1, 0, running);
      change.assign(change.size(), 0);
   }

   bool Held(int strip) const { return Count(strip) > 0; }
   // The first strip at or after from that is held (or free); n if none is.
   int NextHeld(int from) const { return Next(1, 0, n - 1, from, 0, true); }
   int NextFree(int from) const { return Next(1, 0, n - 1, from, 0, false); }
   // The last free strip at or before to; -1 if none is.
   int LastFree(int to) const { return Last(1, 0, n - 1, to, 0); }

private:
   const int n;
   int depth;
   // Per node of the tree: the lowest and highest count below it, and what
   // was added to the node's whole range. A node's counts are what its
   // ancestors added on top of its own, so nothing is pushed down.
   std::vector<int> lowest, highest, added;
   // Per strip, what a row of edges adds from it on.
   std::vector<int> change;

   void Add(size_t node, int lo, int hi, int first, int last, int delta) {
      if (last < lo || hi < first) {
         return;
      }
      if (first <= lo && hi <= last) {
         lowest[node] += delta;
         highest[node] += delta;
         added[node] += delta;
         return;
      }
      const int mid = lo + (hi - lo) / 2;
      Add(2 * node, lo, mid, first, last, delta);
      Add(2 * node + 1, mid + 1, hi, first, last, delta);
      lowest[node] = added[node] + std::min(lowest[2 * node], lowest[2 * node + 1]);
      highest[node] = added[node] + std::max(highest[2 * node], highest[2 * node + 1]);
   }

   // Files every strip's count again, changed; running is the change so
   // far, from the left.
   void Refile(size_t node, int lo, int hi, int above, int& running) {
      const int count = above + added[node];
      if (lo == hi) {
         running += change[lo];
         lowest[node] = highest[node] = added[node] = count + running;
         return;
      }
      const int mid = lo + (hi - lo) / 2;
      Refile(2 * node, lo, mid, count, running);
      Refile(2 * node + 1, mid + 1, hi, count, running);
      added[node] = 0;
      lowest[node] = std::min(lowest[2 * node], lowest[2 * node + 1]);
      highest[node] = std::max(highest[2 * node], highest[2 * node + 1]);
   }

   int Count(int strip) const {
      size_t node = 1;
      int lo = 0, hi = n - 1, count = 0;
      while (lo < hi) {
         count += added[node];
         const int mid = lo + (hi - lo) / 2;
         if (strip <= mid) {
            node = 2 * node;
            hi = mid;
         } else {
            node = 2 * node + 1;
            lo = mid + 1;
         }
      }
      return count + added[node];
   }

   // above: what the node's ancestors added. Counts never go below 0, so a
   // range holds a free strip exactly where its lowest count is 0.
   int Next(size_t node, int lo, int hi, int from, int above, bool held) const {
      if (hi < from) {
         return n;
      }
      if (held ? highest[node] + above <= 0 : lowest[node] + above > 0) {
         return n;
      }
      if (lo == hi) {
         return lo;
      }
      const int mid = lo + (hi - lo) / 2;
      const int below = above + added[node];
      const int left = Next(2 * node, lo, mid, from, below, held);
      return left < n ? left : Next(2 * node + 1, mid + 1, hi, from, below, held);
   }

   int Last(size_t node, int lo, int hi, int to, int above) const {
      if (lo > to || lowest[node] + above > 0) {
         return -1;
      }
      if (lo == hi) {
         return lo;
      }
      const int mid = lo + (hi - lo) / 2;
      const int below = above + added[node];
      const int right = Last(2 * node + 1, mid + 1, hi, to, below);
      return right >= 0 ? right : Last(2 * node, lo, mid, to, below);
   }
};

// A run of held strips, first to last.
struct Run {
   int first, last;
};

}  // namespace

std::list<Rectangle> ConsolidateRectangles(std::list<Rectangle>& dirty) {
   if (dirty.size() < 2) {
      return dirty;
   }
   // A rectangle of no width or height covers no pixel; the sweep would
   // read its edges the wrong way round.
   dirty.remove_if([](const Rectangle& r) { return r.w <= 0 || r.h <= 0; });
   if (dirty.empty()) {
      return dirty;
   }
   // A sweep down the plane, one row of edges at a time. Between two rows
   // of edges every row holds the same runs of dirty strips; each run
   // becomes one piece, opened where the run first appears and closed where
   // it changes or ends. So no two pieces overlap, and no two share a whole
   // side: side by side they would be one run, one above the other the run
   // would not have changed. A row of edges reopens only the runs it
   // touches, and finds them through the counts, so the sweep costs the
   // logarithm of the rectangles' number for each edge and for each piece
   // made, never a search among the pieces made before (which, redone for
   // every piece, made a crowd moved whole cost the square of its number).
   std::vector<long long> cuts;
   cuts.reserve(2 * dirty.size());
   for (const Rectangle& r : dirty) {
      cuts.push_back(r.x);
      cuts.push_back(r.brx + 1LL);
   }
   std::sort(cuts.begin(), cuts.end());
   cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
   auto strip_at = [&cuts](long long x) {
      return static_cast<int>(std::lower_bound(cuts.begin(), cuts.end(), x) - cuts.begin());
   };
   std::vector<Edge> edges;
   edges.reserve(2 * dirty.size());
   for (const Rectangle& r : dirty) {
      const int first = strip_at(r.x);
      const int last = strip_at(r.brx + 1LL) - 1;
      edges.push_back(Edge{r.y, first, last, +1});
      edges.push_back(Edge{r.bry + 1LL, first, last, -1});
   }
   std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y < b.y; });

   const int strips = static_cast<int>(cuts.size()) - 1;
   StripCounts counts(strips);
   // The runs open, by first strip: their last strip and the row they began.
   std::map<int, std::pair<int, long long>> open;
   std::list<Rectangle> pieces;
   std::vector<Run> touched, was, now;
   for (size_t e = 0; e < edges.size();) {
      const long long y = edges[e].y;
      touched.clear();
      const size_t row = e;
      for (; e < edges.size() && edges[e].y == y; ++e) {
         // A run may also end or begin beside the strips changed.
         touched.push_back(Run{std::max(0, edges[e].first - 1), std::min(strips - 1, edges[e].last + 1)});
      }
      counts.Add(edges.data() + row, edges.data() + e);
      std::sort(touched.begin(), touched.end(), [](const Run& a, const Run& b) { return a.first < b.first; });
      size_t merged = 0;
      for (const Run& t : touched) {
         if (merged > 0 && t.first <= touched[merged - 1].last + 1) {
            touched[merged - 1].last = std::max(touched[merged - 1].last, t.last);
         } else {
            touched[merged++] = t;
         }
      }
      touched.resize(merged);
      for (const Run& t : touched) {
         // The runs that reach into t, before this row and from it on.
         was.clear();
         auto o = open.upper_bound(t.first);
         if (o != open.begin() && std::prev(o)->second.first >= t.first) {
            --o;
         }
         for (; o != open.end() && o->first <= t.last; ++o) {
            was.push_back(Run{o->first, o->second.first});
         }
         now.clear();
         int first = counts.Held(t.first) ? counts.LastFree(t.first) + 1 : counts.NextHeld(t.first);
         while (first <= t.last && first < strips) {
            const int last = counts.NextFree(first) - 1;
            now.push_back(Run{first, last});
            first = counts.NextHeld(last + 1);
         }
         // A run in both goes on; the others end above this row or begin on it.
         size_t i = 0, j = 0;
         while (i < was.size() || j < now.size()) {
            if (i < was.size() && j < now.size() && was[i].first == now[j].first && was[i].last == now[j].last) {
               ++i;
               ++j;
            } else if (j == now.size() || (i < was.size() && was[i].first <= now[j].first)) {
               auto ending = open.find(was[i].first);
               pieces.push_back(Piece(cuts[was[i].first], ending->second.second, cuts[was[i].last + 1] - 1, y - 1));
               open.erase(ending);
               ++i;
            } else {
               ++j;
            }
         }
         for (const Run& r : now) {
            open.emplace(r.first, std::make_pair(r.last, y));
         }
      }
   }
   dirty.swap(pieces);
   return dirty;
}
