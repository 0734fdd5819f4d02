/*
 * Tests AreaGroup, which keeps member pointers in areas and an ownership flag for each one in
 * delete_when_removed. Contains asks every member and MoveBy shifts them all. BoundingRectangles
 * returns new rectangles in member order, which the caller frees with FreeRectangles. Removing,
 * clearing or destroying the group deletes only members flagged as owned. TakeFrom moves members
 * and flags out of the source, and a copy clones every member and owns the clones.
 */
#include <gtest/gtest.h>

#include "core/AreaGroup.h"
#include "core/Circle.h"
#include "core/Rectangle.h"

namespace {

// Counts its own destructions so ownership mistakes show as counts, not crashes.
struct CountedRect : Rectangle {
   // Shared by all tests, so each test that reads it resets it first.
   static int deleted;
   CountedRect(int x, int y, int w, int h) : Rectangle(x, y, w, h) {}
   ~CountedRect() override { ++deleted; }
};
int CountedRect::deleted = 0;

}  // namespace

TEST(AreaGroup, EmptyGroupContainsNothing) {
   AreaGroup g;
   EXPECT_FALSE(g.Contains(0, 0));
   EXPECT_TRUE(g.BoundingRectangles().empty());
}

TEST(AreaGroup, ContainsAnyMemberAndListsInMemberOrder) {
   AreaGroup g;
   g.AddArea(new Rectangle(0, 0, 2, 2), true);
   g.AddArea(new Circle(10, 10, 1), true);
   EXPECT_TRUE(g.Contains(1, 1));
   EXPECT_TRUE(g.Contains(11, 10));
   EXPECT_FALSE(g.Contains(5, 5));
   // After the shift the rectangle starts at x 1 and the circle's centre is at (11, 10), so its
   // bounding box starts at 11 - 1 = 10.
   g.MoveBy(1, 0);
   EXPECT_FALSE(g.Contains(0, 0));
   EXPECT_TRUE(g.Contains(12, 10));
   std::vector<Rectangle*> list = g.BoundingRectangles();
   ASSERT_EQ(list.size(), 2u);
   EXPECT_EQ(list[0]->x, 1);
   EXPECT_EQ(list[1]->x, 10);
   FreeRectangles(list);
}

TEST(AreaGroup, AddingAgainChangesOnlyTheFlag) {
   CountedRect::deleted = 0;
   CountedRect* area = new CountedRect(0, 0, 1, 1);
   {
      AreaGroup g;
      g.AddArea(area, true);
      // Adding the same pointer again only clears its ownership flag, so leaving the scope deletes
      // nothing. A null pointer is never stored.
      g.AddArea(area, false);
      g.AddArea(nullptr, true);
      EXPECT_EQ(g.areas.size(), 1u);
      EXPECT_EQ(g.delete_when_removed.size(), 1u);
   }
   EXPECT_EQ(CountedRect::deleted, 0);
   delete area;
}

TEST(AreaGroup, RemoveDeletesOnlyOwnedMembers) {
   CountedRect::deleted = 0;
   CountedRect kept(0, 0, 1, 1);
   AreaGroup g;
   CountedRect* owned = new CountedRect(1, 1, 1, 1);
   g.AddArea(&kept, false);
   g.AddArea(owned, true);
   Rectangle stranger;
   // Pointers that are not members, and null, leave the group unchanged.
   g.RemoveArea(&stranger);
   g.RemoveArea(nullptr);
   EXPECT_EQ(g.areas.size(), 2u);
   g.RemoveArea(owned);
   EXPECT_EQ(CountedRect::deleted, 1);
   ASSERT_EQ(g.areas.size(), 1u);
   EXPECT_EQ(g.areas[0], &kept);
   g.ClearAreas();
   EXPECT_EQ(CountedRect::deleted, 1);
   EXPECT_TRUE(g.areas.empty());
   EXPECT_TRUE(g.delete_when_removed.empty());
}

TEST(AreaGroup, TakeFromLeavesSourceEmptyAndMembersAlive) {
   CountedRect::deleted = 0;
   AreaGroup target;
   {
      AreaGroup source;
      source.AddArea(new CountedRect(0, 0, 3, 3), true);
      target.TakeFrom(source);
      EXPECT_TRUE(source.areas.empty());
      EXPECT_TRUE(source.delete_when_removed.empty());
   }
   EXPECT_EQ(CountedRect::deleted, 0);
   EXPECT_TRUE(target.Contains(2, 2));
   // Taking from itself must not lose the members.
   target.TakeFrom(target);
   EXPECT_TRUE(target.Contains(2, 2));
}

TEST(AreaGroup, CopiesAreDeepAndIndependent) {
   Rectangle shared(0, 0, 4, 4);
   AreaGroup g;
   g.AddArea(&shared, false);
   AreaBase* clone = g.Clone();
   AreaGroup copy(g);
   AreaGroup assigned;
   assigned = g;
   g.MoveBy(100, 100);
   for (AreaBase* other : {clone, static_cast<AreaBase*>(&copy), static_cast<AreaBase*>(&assigned)}) {
      EXPECT_TRUE(other->Contains(3, 3));
      EXPECT_FALSE(other->Contains(103, 103));
   }
   ASSERT_EQ(copy.areas.size(), 1u);
   EXPECT_NE(copy.areas[0], &shared);
   // The copy owns its clone even though the source did not own the original.
   EXPECT_TRUE(copy.delete_when_removed[copy.areas[0]]);
   delete clone;
}
