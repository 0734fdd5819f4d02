#include <gtest/gtest.h>

#include <list>
#include <random>
#include <sstream>
#include <vector>

#include "core/DirtyRectangles.h"
#include "core/Rectangle.h"

namespace {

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

TEST(DirtyRectangles, ConsolidateFollowsPassOrder) {
   std::list<Rectangle> row = {Rectangle(0, 0, 10, 10), Rectangle(10, 0, 10, 10), Rectangle(20, 0, 10, 10)};
   std::list<Rectangle> result = ConsolidateRectangles(row);
   EXPECT_EQ(Describe(result), "(0,0,30,10)");
   EXPECT_EQ(Describe(row), "(0,0,30,10)");

   std::list<Rectangle> twins = {Rectangle(3, 3, 4, 4), Rectangle(3, 3, 4, 4)};
   EXPECT_EQ(Describe(ConsolidateRectangles(twins)), "(3,3,4,4)");

   std::list<Rectangle> apart = {Rectangle(20, 0, 2, 2), Rectangle(0, 0, 2, 2), Rectangle(10, 10, 2, 2)};
   EXPECT_EQ(Describe(ConsolidateRectangles(apart)), "(20,0,2,2)(0,0,2,2)(10,10,2,2)");

   std::list<Rectangle> one = {Rectangle(1, 1, 1, 1)};
   EXPECT_EQ(Describe(ConsolidateRectangles(one)), "(1,1,1,1)");
   std::list<Rectangle> none;
   EXPECT_TRUE(ConsolidateRectangles(none).empty());
}

TEST(DirtyRectangles, ConsolidateFirstPassLeavesMergedPiecesAtTheEnd) {
   // The second pass sees the untouched third rectangle before the merged
   // pair, so the final merge is a left-adjacency.
   std::list<Rectangle> row = {Rectangle(0, 0, 10, 10), Rectangle(10, 0, 10, 10), Rectangle(20, 0, 10, 10),
                               Rectangle(50, 50, 1, 1)};
   EXPECT_EQ(Describe(ConsolidateRectangles(row)), "(50,50,1,1)(0,0,30,10)");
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
