#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <list>
#include <new>
#include <random>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

#include "core/DirtyRectangles.h"
#include "core/Rectangle.h"

// Heap allocations counted on this thread while a count runs: how a test
// tells the work a merge does from the size of what it merges, however fast
// the machine. The language lets a program replace its operators new and
// delete once, so the replacements below serve the whole test program; only
// the tests in this file count. Every plain form goes to malloc and free,
// so that no block is taken from one allocator and given back to another
// (the sanitizers report that).
namespace {

thread_local bool counting_allocations = false;
thread_local long long allocations = 0;

// Out of line: inlined into a delete, free would read to the compiler as
// giving back to malloc what new took.
__attribute__((noinline)) void* Allocate(std::size_t size) {
   if (counting_allocations) {
      ++allocations;
   }
   if (void* p = std::malloc(size == 0 ? 1 : size)) {
      return p;
   }
   throw std::bad_alloc();
}

__attribute__((noinline)) void Release(void* p) noexcept {
   std::free(p);
}

void* AllocateOrNull(std::size_t size) noexcept {
   try {
      return Allocate(size);
   } catch (const std::bad_alloc&) {
      return nullptr;
   }
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

namespace {

// Counts the allocations made on this thread from construction to Stop.
class AllocationCount {
public:
   AllocationCount() {
      allocations = 0;
      counting_allocations = true;
   }
   ~AllocationCount() { counting_allocations = false; }
   AllocationCount(const AllocationCount&) = delete;
   AllocationCount& operator=(const AllocationCount&) = delete;

   long long Stop() {
      counting_allocations = false;
      return allocations;
   }
};

struct Box {
   int x, y, w, h;
};

std::string Describe(const std::list<Rectangle>& list) {
   std::ostringstream os;
   for (const Rectangle& r : list) {
      os << "(" << r.x << "," << r.y << "," << r.w << "," << r.h << ")";
   }
   return os.str();
}

std::string Describe(const std::vector<Box>& boxes) {
   std::list<Rectangle> list;
   for (const Box& b : boxes) {
      list.emplace_back(b.x, b.y, b.w, b.h);
   }
   return Describe(list);
}

// Pixel coverage on a small grid: how many of the rectangles hold each pixel.
constexpr int kGrid = 16;
std::vector<int> Coverage(const std::list<Rectangle>& list, int grid) {
   std::vector<int> count(grid * grid, 0);
   for (const Rectangle& r : list) {
      for (int y = 0; y < grid; ++y) {
         for (int x = 0; x < grid; ++x) {
            count[y * grid + x] += r.Contains(x, y) ? 1 : 0;
         }
      }
   }
   return count;
}

// The result holds every pixel of the input exactly once and nothing else.
void ExpectExactDisjointCover(const std::list<Rectangle>& input, const std::list<Rectangle>& result,
                              int grid = kGrid) {
   std::vector<int> in = Coverage(input, grid);
   std::vector<int> out = Coverage(result, grid);
   for (int p = 0; p < grid * grid; ++p) {
      ASSERT_EQ(out[p], in[p] > 0 ? 1 : 0)
         << "pixel " << p % grid << "," << p / grid << " input " << Describe(input) << " result "
         << Describe(result);
   }
   for (const Rectangle& r : result) {
      ASSERT_GT(r.w, 0) << Describe(result);
      ASSERT_GT(r.h, 0) << Describe(result);
   }
}

}  // namespace

TEST(DirtyRectangles, AdjacencyNeedsAWholeSharedSide) {
   struct Case {
      Box a, b;
      int expected;
   };
   const Case cases[] = {
      {{0, 0, 10, 5}, {0, 5, 10, 3}, 2},  {{0, 5, 10, 3}, {0, 0, 10, 5}, 1},
      {{0, 0, 10, 5}, {10, 0, 4, 5}, 3},  {{10, 0, 4, 5}, {0, 0, 10, 5}, 4},
      {{0, 0, 10, 5}, {0, 6, 10, 3}, 0},  {{0, 0, 10, 5}, {1, 5, 10, 3}, 0},
      {{0, 0, 10, 5}, {10, 0, 4, 6}, 0},
   };
   for (const Case& c : cases) {
      Rectangle a(c.a.x, c.a.y, c.a.w, c.a.h);
      EXPECT_EQ(a.Adjacency(Rectangle(c.b.x, c.b.y, c.b.w, c.b.h)), c.expected)
         << Describe({c.a, c.b});
   }
}

TEST(DirtyRectangles, ContainmentEitherWay) {
   Rectangle big(0, 0, 10, 10);
   Rectangle small(2, 2, 3, 3);
   EXPECT_EQ(big.Containment(big), 1);
   EXPECT_EQ(big.Containment(small), 1);
   EXPECT_EQ(small.Containment(big), 2);
   EXPECT_EQ(small.Containment(Rectangle(4, 4, 3, 3)), 0);
}

TEST(DirtyRectangles, MergeGivesPiecesInOrder) {
   struct Case {
      Box a, b;
      std::vector<Box> expected;
   };
   const std::vector<Case> cases = {
      {{0, 0, 10, 10}, {20, 20, 5, 5}, {}},
      {{0, 0, 10, 10}, {10, 10, 5, 5}, {}},
      {{0, 0, 10, 10}, {10, 0, 5, 10}, {{0, 0, 15, 10}}},
      {{0, 0, 10, 10}, {2, 2, 3, 3}, {{0, 0, 10, 10}}},
      {{2, 2, 3, 3}, {0, 0, 10, 10}, {{0, 0, 10, 10}}},
      {{0, 5, 10, 3}, {0, 0, 10, 5}, {{0, 0, 10, 8}}},
      {{0, 0, 10, 10}, {5, 5, 10, 10}, {{0, 0, 10, 5}, {0, 5, 15, 5}, {5, 10, 10, 5}}},
      {{4, 0, 2, 10}, {0, 4, 10, 2}, {{4, 0, 2, 4}, {0, 4, 10, 2}, {4, 6, 2, 4}}},
      {{0, 0, 10, 5}, {0, 0, 5, 10}, {{0, 0, 10, 5}, {0, 5, 5, 5}}},
      {{0, 0, 10, 5}, {0, 3, 10, 5}, {{0, 0, 10, 8}}},            // same columns, overlapping
      {{0, 0, 6, 5}, {3, 0, 6, 5}, {{0, 0, 9, 5}}},              // same rows, overlapping
      {{0, 0, 4, 8}, {2, 6, 4, 4}, {{0, 0, 4, 6}, {0, 6, 6, 2}, {2, 8, 4, 2}}},
      {{0, 0, 10, 4}, {2, 2, 4, 6}, {{0, 0, 10, 4}, {2, 4, 4, 4}}},  // lower one narrower
      {{2, 0, 4, 6}, {0, 2, 10, 6}, {{2, 0, 4, 2}, {0, 2, 10, 6}}},  // upper one narrower
   };
   for (const Case& c : cases) {
      Rectangle a(c.a.x, c.a.y, c.a.w, c.a.h);
      std::list<Rectangle> got = a.Merge(Rectangle(c.b.x, c.b.y, c.b.w, c.b.h));
      EXPECT_EQ(Describe(got), Describe(c.expected)) << "merging " << Describe({c.a, c.b});
   }
}

// Every pair of small rectangles on the grid: a merge either leaves the pair
// alone (apart or touching without a whole shared side) or covers exactly
// their union with pieces that do not overlap.
TEST(DirtyRectangles, MergeOfEveryPairCoversTheUnionWithoutOverlap) {
   std::vector<Rectangle> all;
   for (int x = 0; x < 5; ++x) {
      for (int y = 0; y < 5; ++y) {
         for (int w = 1; w <= 4; ++w) {
            for (int h = 1; h <= 4; ++h) {
               all.emplace_back(x, y, w, h);
            }
         }
      }
   }
   for (const Rectangle& a : all) {
      for (const Rectangle& b : all) {
         std::list<Rectangle> pieces = a.Merge(b);
         bool overlap = a.x <= b.brx && b.x <= a.brx && a.y <= b.bry && b.y <= a.bry;
         if (pieces.empty()) {
            ASSERT_FALSE(overlap) << Describe({a, b});
            ASSERT_EQ(a.Adjacency(b), 0) << Describe({a, b});
            continue;
         }
         ASSERT_LE(pieces.size(), 3u);
         ExpectExactDisjointCover({a, b}, pieces, 9);
      }
   }
}

TEST(DirtyRectangles, ConsolidateGivesPiecesInTheOrderOfTheirBottomEdges) {
   std::list<Rectangle> row = {Rectangle(0, 0, 10, 10), Rectangle(10, 0, 10, 10), Rectangle(20, 0, 10, 10)};
   std::list<Rectangle> result = ConsolidateRectangles(row);
   EXPECT_EQ(Describe(result), "(0,0,30,10)");
   EXPECT_EQ(Describe(row), "(0,0,30,10)");

   std::list<Rectangle> twins = {Rectangle(3, 3, 4, 4), Rectangle(3, 3, 4, 4)};
   EXPECT_EQ(Describe(ConsolidateRectangles(twins)), "(3,3,4,4)");

   std::list<Rectangle> apart = {Rectangle(10, 10, 2, 2), Rectangle(20, 0, 2, 2), Rectangle(0, 0, 2, 2)};
   EXPECT_EQ(Describe(ConsolidateRectangles(apart)), "(0,0,2,2)(20,0,2,2)(10,10,2,2)");

   std::list<Rectangle> one = {Rectangle(1, 1, 1, 1)};
   EXPECT_EQ(Describe(ConsolidateRectangles(one)), "(1,1,1,1)");
   std::list<Rectangle> none;
   EXPECT_TRUE(ConsolidateRectangles(none).empty());
}

// Each run of dirty columns that rows share becomes one piece, as tall as
// the rows that share it.
TEST(DirtyRectangles, ConsolidateCutsTheUnionIntoBandsOfRuns) {
   struct Case {
      const char* what;
      std::vector<Box> input;
      std::vector<Box> expected;
   };
   const std::vector<Case> cases = {
      {"two corners overlapping", {{0, 0, 10, 10}, {5, 5, 10, 10}}, {{0, 0, 10, 5}, {0, 5, 15, 5}, {5, 10, 10, 5}}},
      {"a cross", {{4, 0, 2, 10}, {0, 4, 10, 2}}, {{4, 0, 2, 4}, {0, 4, 10, 2}, {4, 6, 2, 4}}},
      {"a frame around a hole",
       {{0, 0, 10, 2}, {0, 8, 10, 2}, {0, 0, 2, 10}, {8, 0, 2, 10}},
       {{0, 0, 10, 2}, {0, 2, 2, 6}, {8, 2, 2, 6}, {0, 8, 10, 2}}},
      {"a column split and joined again",
       {{0, 0, 10, 3}, {0, 3, 4, 3}, {6, 3, 4, 3}, {0, 6, 10, 3}},
       {{0, 0, 10, 3}, {0, 3, 4, 3}, {6, 3, 4, 3}, {0, 6, 10, 3}}},
      {"one on top of a wider one", {{2, 0, 4, 6}, {0, 2, 10, 6}}, {{2, 0, 4, 2}, {0, 2, 10, 6}}},
      {"a stack of one place", {{3, 3, 5, 5}, {3, 3, 5, 5}, {4, 4, 2, 2}, {3, 3, 5, 5}}, {{3, 3, 5, 5}}},
      {"touching at a corner only", {{0, 0, 5, 5}, {5, 5, 5, 5}}, {{0, 0, 5, 5}, {5, 5, 5, 5}}},
      {"side by side, heights apart", {{0, 0, 5, 5}, {5, 0, 5, 8}}, {{0, 0, 10, 5}, {5, 5, 5, 3}}},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::list<Rectangle> dirty;
      for (const Box& b : c.input) {
         dirty.emplace_back(b.x, b.y, b.w, b.h);
      }
      const std::list<Rectangle> input = dirty;
      const std::list<Rectangle> result = ConsolidateRectangles(dirty);
      EXPECT_EQ(Describe(result), Describe(c.expected));
      ExpectExactDisjointCover(input, result);
   }
}

// Random lists on the grid: the result covers exactly the union, no pixel
// twice, and no two of its rectangles could still be merged.
TEST(DirtyRectangles, ConsolidateCoversTheUnionWithoutOverlap) {
   std::mt19937 random(12345);
   std::uniform_int_distribution<int> pos(0, kGrid - 2);
   std::uniform_int_distribution<int> count(2, 9);
   for (int round = 0; round < 3000; ++round) {
      std::list<Rectangle> input;
      int n = count(random);
      for (int k = 0; k < n; ++k) {
         int x = pos(random), y = pos(random);
         std::uniform_int_distribution<int> w(1, kGrid - x), h(1, kGrid - y);
         input.emplace_back(x, y, w(random), h(random));
      }
      std::list<Rectangle> dirty = input;
      std::list<Rectangle> result = ConsolidateRectangles(dirty);
      ExpectExactDisjointCover(input, result);
      EXPECT_EQ(Describe(result), Describe(dirty));
      for (auto i = result.begin(); i != result.end(); ++i) {
         for (auto j = std::next(i); j != result.end(); ++j) {
            ASSERT_TRUE(i->Merge(*j).empty()) << Describe(result);
         }
      }
   }
}

// Rectangles that cover no pixel used to make two neighbours merge back and
// forth without end.
TEST(DirtyRectangles, ConsolidateDropsEmptyRectanglesAndEnds) {
   std::list<Rectangle> flat = {Rectangle(4, 1, 4, 0), Rectangle(5, 0, 2, 3)};
   EXPECT_EQ(Describe(ConsolidateRectangles(flat)), "(5,0,2,3)");

   std::mt19937 random(7);
   std::uniform_int_distribution<int> pos(-3, 8), size(-2, 5), count(2, 6);
   for (int round = 0; round < 3000; ++round) {
      std::list<Rectangle> input;
      int n = count(random);
      for (int k = 0; k < n; ++k) {
         input.emplace_back(pos(random) + 3, pos(random) + 3, size(random), size(random));
      }
      std::list<Rectangle> dirty = input;
      ExpectExactDisjointCover(input, ConsolidateRectangles(dirty));
   }
}

namespace {

// The rectangles' edges cut the int plane into cells in which every
// rectangle holds either all pixels or none, so one pixel of each cell
// stands for all of it, however far apart the edges lie: the result covers
// exactly the input's pixels, each once, out to the int limits.
void ExpectExactDisjointCoverAnywhere(const std::list<Rectangle>& input, const std::list<Rectangle>& result) {
   std::vector<int> xs = {INT_MIN}, ys = {INT_MIN};
   for (const std::list<Rectangle>* list : {&input, &result}) {
      for (const Rectangle& r : *list) {
         xs.push_back(r.x);
         ys.push_back(r.y);
         if (r.brx < INT_MAX) xs.push_back(r.brx + 1);
         if (r.bry < INT_MAX) ys.push_back(r.bry + 1);
      }
   }
   for (std::vector<int>* cuts : {&xs, &ys}) {
      std::sort(cuts->begin(), cuts->end());
      cuts->erase(std::unique(cuts->begin(), cuts->end()), cuts->end());
   }
   for (int y : ys) {
      for (int x : xs) {
         int in = 0, out = 0;
         for (const Rectangle& r : input) in += r.Contains(x, y) ? 1 : 0;
         for (const Rectangle& r : result) out += r.Contains(x, y) ? 1 : 0;
         ASSERT_EQ(out, in > 0 ? 1 : 0) << "pixel " << x << "," << y << " input " << Describe(input) << " result "
                                        << Describe(result);
      }
   }
   for (const Rectangle& r : result) {
      ASSERT_GT(r.w, 0) << Describe(result);
      ASSERT_GT(r.h, 0) << Describe(result);
   }
}

struct LimitCase {
   const char* name;
   Box a, b;
   int adjacency;  // a.Adjacency(b)
   size_t pieces;  // how many a.Merge(b) gives
};

}  // namespace

// Rectangles at the int limits merge as they do anywhere else: a side at
// INT_MAX has no neighbour past it, sizes that add up past INT_MAX and
// unions wider than an int size are worked out without overflow, and the
// pieces cover exactly the pair's pixels.
TEST(DirtyRectangles, MergeAtTheIntLimitsCoversTheUnionWithoutOverflow) {
   const int M = INT_MAX, m = INT_MIN;
   const std::vector<LimitCase> cases = {
      {"bottom row at INT_MAX below another", {0, M - 9, 10, 10}, {0, M - 19, 10, 10}, 1, 1},
      {"another above a bottom row at INT_MAX", {0, M - 19, 10, 10}, {0, M - 9, 10, 10}, 2, 1},
      {"right column at INT_MAX beside a far one", {M - 9, 0, 10, 5}, {0, 0, 5, 5}, 0, 0},
      {"left of a right column at INT_MAX", {M - 19, 0, 10, 5}, {M - 9, 0, 10, 5}, 3, 1},
      {"right of one at INT_MIN", {m + 10, 0, 10, 5}, {m, 0, 10, 5}, 4, 1},
      {"heights adding up past INT_MAX", {0, 0, 10, M}, {0, M, 10, 5}, 2, 1},
      {"widths adding up past INT_MAX", {M, 0, 3, 4}, {0, 0, M, 4}, 4, 1},
      {"reaching past INT_MAX side by side", {M - 5, 0, 100, 10}, {M - 5, 10, 100, 10}, 2, 1},
      {"same rows, union wider than an int size", {m, 0, M, 5}, {-10, 0, M, 5}, 0, 1},
      {"same columns, union taller than an int size", {0, m, 5, M}, {0, -10, 5, M}, 0, 1},
      {"same top, union wider than an int size", {m, 0, M, 5}, {-10, 0, M, 9}, 0, 2},
      {"same bottom, union wider than an int size", {m, 0, M, 5}, {-10, 2, M, 3}, 0, 2},
      {"same left, union taller than an int size", {0, m, 5, M}, {0, -10, 9, M}, 0, 2},
      {"same right, union taller than an int size", {0, m, 5, M}, {-4, -10, 9, M}, 0, 2},
      {"corners overlapping across the whole range", {m, m, 20, 20}, {m + 10, m + 10, M, M}, 0, 3},
      {"a band across a band reaching the limits", {m, -50, M, 10}, {-20, m, 10, M}, 0, 3},
      {"a lower one wider than an int size can span", {-5, m, 10, M}, {m, -10, M, 20}, 0, 3},
   };
   for (const LimitCase& c : cases) {
      SCOPED_TRACE(c.name);
      const Rectangle a(c.a.x, c.a.y, c.a.w, c.a.h);
      const Rectangle b(c.b.x, c.b.y, c.b.w, c.b.h);
      EXPECT_EQ(a.Adjacency(b), c.adjacency);
      std::list<Rectangle> pieces = a.Merge(b);
      EXPECT_EQ(pieces.size(), c.pieces) << Describe(pieces);
      if (!pieces.empty()) {
         ExpectExactDisjointCoverAnywhere({a, b}, pieces);
      }
      // The other way round gives the same cover.
      std::list<Rectangle> reversed = b.Merge(a);
      EXPECT_EQ(reversed.size(), c.pieces) << Describe(reversed);
      if (!reversed.empty()) {
         ExpectExactDisjointCoverAnywhere({a, b}, reversed);
      }
   }
}

// Random lists of rectangles at the int limits, some reaching past them:
// the result covers exactly the union, each pixel once, and no two of its
// rectangles could still be merged.
TEST(DirtyRectangles, ConsolidateAtTheIntLimitsCoversTheUnionWithoutOverlap) {
   std::mt19937 random(2024);
   const int anchors[] = {INT_MIN, -40, 0, INT_MAX - 40, INT_MAX};
   std::uniform_int_distribution<int> anchor(0, 4), offset(-6, 6), small(1, 12), count(2, 7), kind(0, 3);
   auto position = [&]() {
      const long long p = static_cast<long long>(anchors[anchor(random)]) + offset(random);
      return static_cast<int>(std::min<long long>(INT_MAX, std::max<long long>(INT_MIN, p)));
   };
   auto size = [&]() {
      switch (kind(random)) {
         case 0: return INT_MAX;
         case 1: return INT_MAX - small(random);
         default: return small(random);
      }
   };
   for (int round = 0; round < 3000; ++round) {
      std::list<Rectangle> input;
      const int n = count(random);
      for (int k = 0; k < n; ++k) {
         input.emplace_back(position(), position(), size(), size());
      }
      std::list<Rectangle> dirty = input;
      std::list<Rectangle> result = ConsolidateRectangles(dirty);
      ExpectExactDisjointCoverAnywhere(input, result);
      for (auto i = result.begin(); i != result.end(); ++i) {
         for (auto j = std::next(i); j != result.end(); ++j) {
            ASSERT_TRUE(i->Merge(*j).empty()) << Describe(result);
         }
      }
   }
}

namespace {

// The result covers exactly the input's pixels, each once, however far
// apart: the edges of both cut the plane into cells that every rectangle
// holds whole or not at all, and a count of each list over the cells (a
// difference table summed up) compares them cell by cell.
void ExpectExactDisjointCoverOfCells(const std::list<Rectangle>& input, const std::list<Rectangle>& result) {
   std::vector<long long> xs, ys;
   for (const std::list<Rectangle>* list : {&input, &result}) {
      for (const Rectangle& r : *list) {
         if (r.w > 0 && r.h > 0) {
            xs.insert(xs.end(), {r.x, r.brx + 1LL});
            ys.insert(ys.end(), {r.y, r.bry + 1LL});
         }
      }
   }
   for (std::vector<long long>* cuts : {&xs, &ys}) {
      std::sort(cuts->begin(), cuts->end());
      cuts->erase(std::unique(cuts->begin(), cuts->end()), cuts->end());
   }
   const size_t cols = xs.size(), rows = ys.size();
   auto counted = [&](const std::list<Rectangle>& list) {
      std::vector<int> count(cols * rows, 0);
      auto at = [](const std::vector<long long>& cuts, long long v) {
         return static_cast<size_t>(std::lower_bound(cuts.begin(), cuts.end(), v) - cuts.begin());
      };
      for (const Rectangle& r : list) {
         if (r.w <= 0 || r.h <= 0) {
            continue;
         }
         const size_t x0 = at(xs, r.x), x1 = at(xs, r.brx + 1LL), y0 = at(ys, r.y), y1 = at(ys, r.bry + 1LL);
         count[y0 * cols + x0] += 1;
         count[y0 * cols + x1] -= 1;
         count[y1 * cols + x0] -= 1;
         count[y1 * cols + x1] += 1;
      }
      for (size_t y = 0; y < rows; ++y) {
         for (size_t x = 0; x < cols; ++x) {
            int& c = count[y * cols + x];
            if (x > 0) c += count[y * cols + x - 1];
            if (y > 0) c += count[(y - 1) * cols + x];
            if (x > 0 && y > 0) c -= count[(y - 1) * cols + x - 1];
         }
      }
      return count;
   };
   const std::vector<int> in = counted(input);
   const std::vector<int> out = counted(result);
   for (size_t cell = 0; cell < in.size(); ++cell) {
      ASSERT_EQ(out[cell], in[cell] > 0 ? 1 : 0)
         << "at " << xs[cell % cols] << "," << ys[cell / cols] << " input " << Describe(input) << " result "
         << Describe(result);
   }
   for (const Rectangle& r : result) {
      ASSERT_GT(r.w, 0) << Describe(result);
      ASSERT_GT(r.h, 0) << Describe(result);
   }
}

// No two pieces of the result share a whole side. (That none overlap, the
// cover check says.) Each piece is looked for by the side it would share.
void ExpectNoWholeSideShared(const std::list<Rectangle>& result) {
   std::set<std::tuple<int, int, long long>> tops, lefts;
   for (const Rectangle& r : result) {
      tops.insert({r.x, r.brx, r.y});
      lefts.insert({r.y, r.bry, r.x});
   }
   for (const Rectangle& r : result) {
      ASSERT_EQ(tops.count({r.x, r.brx, r.bry + 1LL}), 0u) << "one below " << Describe({r}) << " in " << Describe(result);
      ASSERT_EQ(lefts.count({r.y, r.bry, r.brx + 1LL}), 0u) << "one right of " << Describe({r}) << " in "
                                                              << Describe(result);
   }
}

}  // namespace

// Long lists of the kinds a dialog makes (rows of labels, buttons in a
// column, pieces at negative places, strays, duplicates and rectangles
// covering others) come back covering exactly their union, each pixel
// once, with no two pieces that could still be merged.
TEST(DirtyRectangles, ConsolidateOfLongListsCoversTheUnionWithoutOverlap) {
   std::mt19937 random(31);
   auto between = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
   for (int round = 0; round < 60; ++round) {
      std::list<Rectangle> input;
      const int n = between(20, 400);
      const int spacing = between(8, 24);
      for (int k = 0; k < n; ++k) {
         switch (between(0, 6)) {
            case 0: input.emplace_back(between(-30, 30), between(-30, 30), between(-2, 60), between(-2, 60)); break;
            case 1: input.emplace_back(between(-100000, 100000), between(-100000, 100000), 12, 12); break;
            case 2: if (!input.empty()) input.push_back(input.back()); break;
            default:
               input.emplace_back(between(0, 12) * spacing, between(0, 30) * spacing, spacing + between(-2, 2),
                                  spacing + between(-2, 2));
               break;
         }
      }
      std::list<Rectangle> dirty = input;
      const std::list<Rectangle> result = ConsolidateRectangles(dirty);
      ExpectExactDisjointCoverOfCells(input, result);
      ExpectNoWholeSideShared(result);
      EXPECT_EQ(Describe(dirty), Describe(result));
   }
}

namespace {

// What a dialog records when every member of a crowd moves by a pixel: the
// old place of each of count buttons of 30 x 14 strewn over 640 x 340
// twice (the move and the drawing each note it) and the new place once.
std::list<Rectangle> MovedCrowd(int count) {
   std::mt19937 random(7);
   std::uniform_int_distribution<int> x(0, 609), y(0, 326);
   std::list<Rectangle> dirty;
   for (int k = 0; k < count; ++k) {
      const int left = x(random), top = y(random);
      dirty.emplace_back(left, top, 30, 14);
      dirty.emplace_back(left + 1, top, 30, 14);
      dirty.emplace_back(left, top, 30, 14);
   }
   return dirty;
}

}  // namespace

// A merge's work grows with the rectangles merged, not with their square:
// each piece made and kept is allocated on its own, so a merge that splits
// the overlapping places of a crowd into pieces and merges those again
// pass after pass allocates more for each rectangle the larger the crowd.
// The allocations for each rectangle stay under one bound at every size.
TEST(DirtyRectangles, ConsolidateOfAMovedCrowdWorksInProportionToTheCrowd) {
   const long long EACH = 8;
   for (int members : {100, 400, 1600}) {
      std::list<Rectangle> dirty = MovedCrowd(members);
      const std::list<Rectangle> input = dirty;
      AllocationCount count;
      const std::list<Rectangle> result = ConsolidateRectangles(dirty);
      const long long made = count.Stop();
      EXPECT_LE(made, EACH * static_cast<long long>(input.size())) << members << " members";
      ExpectExactDisjointCoverOfCells(input, result);
   }
}
