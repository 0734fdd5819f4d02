/*
 * Checks ResourceRegistry's rules for bitmap handlers and resources. Each pointer is kept once, in
 * the order added, and null is ignored. Removing a pointer that is absent, or null, changes
 * nothing, and RemoveBitmap leaves the video_bitmaps vector alone. A last test checks that the
 * program-wide resource_registry starts empty.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/ResourceRegistry.h"

namespace {

// The registry only stores addresses, so distinct objects of any kind serve
// as stand-ins for handlers and resources.
BitmapHandler* FakeHandler(int index) {
   // Indices 0 to 7 give distinct addresses that stay the same across calls, so the same index
   // compares equal inside the lists.
   static char storage[8];
   return reinterpret_cast<BitmapHandler*>(&storage[index]);
}

Resource* FakeResource(int index) {
   static char storage[8];
   return reinterpret_cast<Resource*>(&storage[index]);
}

}  // namespace

TEST(ResourceRegistry, AddsEachHandlerOnceAndIgnoresNull) {
   ResourceRegistry registry;
   registry.AddBitmap(FakeHandler(0));
   registry.AddBitmap(FakeHandler(0));
   registry.AddBitmap(nullptr);
   registry.AddBitmap(FakeHandler(1));
   EXPECT_EQ(registry.bitmaps, (std::list<BitmapHandler*>{FakeHandler(0), FakeHandler(1)}));
   // An unlisted handler and null are both removed without effect, so both entries remain.
   registry.RemoveBitmap(FakeHandler(5));
   registry.RemoveBitmap(nullptr);
   EXPECT_EQ(registry.bitmaps.size(), 2u);
}

TEST(ResourceRegistry, RemoveKeepsOrderOfTheOthersAndLeavesVectors) {
   ResourceRegistry registry;
   for (int i = 0; i < 4; ++i) {
      registry.AddBitmap(FakeHandler(i));
   }
   // This handler is also put in video_bitmaps, so the test can show that RemoveBitmap affects
   // only the bitmaps list.
   registry.video_bitmaps.push_back(FakeHandler(2));
   registry.RemoveBitmap(FakeHandler(2));
   EXPECT_EQ(registry.bitmaps, (std::list<BitmapHandler*>{FakeHandler(0), FakeHandler(1), FakeHandler(3)}));
   EXPECT_EQ(registry.video_bitmaps, (std::vector<BitmapHandler*>{FakeHandler(2)}));
}

TEST(ResourceRegistry, ResourcesFollowTheSameRules) {
   ResourceRegistry registry;
   registry.AddResource(FakeResource(0));
   registry.AddResource(FakeResource(1));
   registry.AddResource(FakeResource(0));
   registry.AddResource(nullptr);
   registry.RemoveResource(FakeResource(0));
   registry.RemoveResource(FakeResource(7));
   EXPECT_EQ(registry.resources, (std::list<Resource*>{FakeResource(1)}));
}

TEST(ResourceRegistry, ProgramWideRegistryStartsEmpty) {
   // Nothing in these tests adds to resource_registry; they all use local registries.
   EXPECT_TRUE(resource_registry.bitmaps.empty());
   EXPECT_TRUE(resource_registry.resources.empty());
   EXPECT_TRUE(resource_registry.video_failures.empty());
}
