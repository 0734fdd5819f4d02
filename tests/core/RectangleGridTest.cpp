#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/DirtyRectangles.h"
#include "core/Rectangle.h"
#include "core/RectangleGrid.h"

namespace {

std::string Describe(const Rectangle& r) {
   std::ostringstream os;
   os << "(" << r.x << "," << r.y << "," << r.w << "," << r.h << ")";
   return os.str();
}

// What a search must give: every rectangle that RectanglesOverlap matches,
// by a walk over all of them.
std::vector<int> EveryOverlap(const std::vector<Rectangle>& rects, const std::vector<bool>& filed,
                              const Rectangle& q) {
   std::vector<int> ids;
   for (size_t i = 0; i < rects.size(); ++i) {
      if (filed[i] && RectanglesOverlap(rects[i], q)) {
         ids.push_back(static_cast<int>(i));
      }
   }
   return ids;
}

struct Layout {
   const char* what;
   // Rectangles at random from the generator.
   Rectangle (*make)(std::mt19937& random);
};

int Between(std::mt19937& random, int low, int high) {
   return std::uniform_int_distribution<int>(low, high)(random);
}

// Labels of one size in rows and columns, some touching, some overlapping
// across the cells they are filed in.
Rectangle Labels(std::mt19937& random) {
   return Rectangle(Between(random, 0, 40) * 15, Between(random, 0, 40) * 12, Between(random, 10, 30),
                    Between(random, 8, 20));
}

// Small and very large ones together: the large span many cells.
Rectangle MixedSizes(std::mt19937& random) {
   if (Between(random, 0, 9) == 0) {
      return Rectangle(Between(random, -100, 400), Between(random, -100, 400), Between(random, 200, 900),
                       Between(random, 200, 900));
   }
   return Rectangle(Between(random, 0, 500), Between(random, 0, 500), Between(random, 1, 20), Between(random, 1, 20));
}

// Negative places, strays far off, rectangles of no width or height and
// ones reaching the int limits: all fold into the border cells.
Rectangle Strays(std::mt19937& random) {
   switch (Between(random, 0, 5)) {
      case 0: return Rectangle(Between(random, -2000000, -1000000), Between(random, -50, 50), 20, 20);
      case 1: return Rectangle(INT_MAX - Between(random, 0, 30), Between(random, 0, 100), INT_MAX, 10);
      case 2: return Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
      case 3: return Rectangle(Between(random, -60, 60), Between(random, -60, 60), Between(random, -3, 0),
                               Between(random, -3, 3));
      default:
         return Rectangle(Between(random, -60, 60), Between(random, -60, 60), Between(random, 1, 30),
                          Between(random, 1, 30));
   }
}

const Layout layouts[] = {
   {"Labels", Labels},
   {"MixedSizes", MixedSizes},
   {"Strays", Strays},
};

}  // namespace

// A search finds exactly what a walk over every rectangle finds, each once,
// while rectangles are filed and taken out again.
TEST(RectangleGrid, FindsWhatAWalkOverEveryRectangleFinds) {
   for (const Layout& layout : layouts) {
      SCOPED_TRACE(layout.what);
      std::mt19937 random(99);
      for (int round = 0; round < 40; ++round) {
         const int n = Between(random, 0, 300);
         std::vector<Rectangle> rects;
         for (int k = 0; k < n; ++k) {
            rects.push_back(layout.make(random));
         }
         RectangleGrid grid(rects);
         std::vector<bool> filed(rects.size(), true);
         for (size_t i = 0; i < rects.size(); ++i) {
            grid.Insert(static_cast<int>(i), rects[i]);
         }
         for (int step = 0; step < 60; ++step) {
            if (!rects.empty() && Between(random, 0, 2) == 0) {
               const size_t i = static_cast<size_t>(Between(random, 0, n - 1));
               if (filed[i]) {
                  grid.Erase(static_cast<int>(i), rects[i]);
               } else {
                  grid.Insert(static_cast<int>(i), rects[i]);
               }
               filed[i] = !filed[i];
            }
            const Rectangle q = layout.make(random);
            std::vector<int> found;
            grid.Find(q, found);
            std::sort(found.begin(), found.end());
            ASSERT_EQ(found, EveryOverlap(rects, filed, q)) << "searching " << Describe(q);
         }
      }
   }
}

// Rectangles filed that the grid was not fitted to are found as well.
TEST(RectangleGrid, FindsRectanglesFiledOutsideItsFittedSpan) {
   RectangleGrid grid({});
   const std::vector<Rectangle> rects = {Rectangle(-500, -500, 10, 10), Rectangle(0, 0, 10, 10),
                                         Rectangle(1000, 1000, 5, 5), Rectangle(-10, -10, 2000, 2000)};
   for (size_t i = 0; i < rects.size(); ++i) {
      grid.Insert(static_cast<int>(i), rects[i]);
   }
   std::vector<int> found;
   grid.Find(Rectangle(-495, -495, 1500, 1500), found);
   std::sort(found.begin(), found.end());
   EXPECT_EQ(found, (std::vector<int>{0, 1, 2, 3}));
}

// The edges of a search are 64-bit: one pixel past either int limit.
TEST(RectangleGrid, SearchesPastTheIntLimits) {
   const std::vector<Rectangle> rects = {Rectangle(INT_MAX, 0, 1, 1), Rectangle(INT_MIN, 0, 1, 1)};
   RectangleGrid grid(rects);
   grid.Insert(0, rects[0]);
   grid.Insert(1, rects[1]);
   std::vector<int> found;
   grid.Find(INT_MAX + 1LL, 0, INT_MAX + 1LL, 0, found);
   EXPECT_TRUE(found.empty());
   grid.Find(INT_MIN - 1LL, 0, INT_MIN + 0LL, 0, found);
   EXPECT_EQ(found, (std::vector<int>{1}));
}
