#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <allegro.h>

#include "core/resources/BitmapHandler.h"
#include "core/setup/GfxModeHandler.h"
#include "core/resources/Resource.h"
#include "core/resources/ResourceRegistry.h"
#include "support/FreshProcess.h"
#include "support/HeadlessAllegro.h"
#include "support/LogCapture.h"
#include "support/ProgramRunner.h"
#include "support/TempFolder.h"
#include "support/X11WindowTest.h"

namespace {

// The registry only stores addresses: handlers and resources that name no
// registry serve as stand-ins, as nothing they do reaches the one they are
// listed in (which leaves alone, when it dies, members naming another).
BitmapHandler* FakeHandler(int index) {
   static std::deque<BitmapHandler> handlers(8);
   return &handlers[static_cast<std::size_t>(index)];
}

Resource* FakeResource(int index) {
   static std::deque<Resource> resources;
   while (resources.size() < 8) {
      resources.emplace_back("", RES_TYPE_NONE, false, nullptr);
   }
   return &resources[static_cast<std::size_t>(index)];
}

}  // namespace

TEST(ResourceRegistry, AddsEachHandlerOnceAndIgnoresNull) {
   ResourceRegistry registry;
   registry.AddBitmap(FakeHandler(0));
   registry.AddBitmap(FakeHandler(0));
   registry.AddBitmap(nullptr);
   registry.AddBitmap(FakeHandler(1));
   EXPECT_EQ(registry.bitmaps, (std::list<BitmapHandler*>{FakeHandler(0), FakeHandler(1)}));
   registry.RemoveBitmap(FakeHandler(5));
   registry.RemoveBitmap(nullptr);
   EXPECT_EQ(registry.bitmaps.size(), 2u);
}

TEST(ResourceRegistry, RemoveKeepsOrderOfTheOthersAndLeavesVectors) {
   ResourceRegistry registry;
   for (int i = 0; i < 4; ++i) {
      registry.AddBitmap(FakeHandler(i));
   }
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
   EXPECT_TRUE(resource_registry.bitmaps.empty());
   EXPECT_TRUE(resource_registry.resources.empty());
   EXPECT_TRUE(resource_registry.video_failures.empty());
}

namespace {

// Bulk operations over real handlers and resources. The failing members are
// made the simple way: a missing image, or a system-memory bitmap while no
// graphics mode exists (headless Allegro can make only memory bitmaps).
class ResourceRegistryBulk : public ::testing::Test {
protected:
   TempFolder folder;
   ResourceRegistry registry;
   LogCapture log;  // keeps the resource lines out of the test output

   void SetUp() override { StartHeadlessAllegro(); }

   std::string SavedImage(const char* name, int color) {
      std::string path = folder.File(name);
      BITMAP* picture = create_bitmap_ex(32, 3, 3);
      clear_to_color(picture, color);
      EXPECT_EQ(save_bitmap(path.c_str(), picture, nullptr), 0);
      destroy_bitmap(picture);
      return path;
   }
};

}  // namespace

TEST_F(ResourceRegistryBulk, ReloadAllVisitsEveryHandlerPastAFailure) {
   std::string first = SavedImage("first.bmp", makecol32(255, 0, 0));
   std::string third = SavedImage("third.bmp", makecol32(0, 0, 255));
   BitmapHandler a(first.c_str(), nullptr, MEMORY, SOLID, true, &registry);
   BitmapHandler b(folder.File("missing.bmp").c_str(), nullptr, MEMORY, SOLID, true, &registry);
   BitmapHandler c(third.c_str(), nullptr, MEMORY, SOLID, true, &registry);
   ASSERT_EQ(registry.bitmaps, (std::list<BitmapHandler*>{&a, &b, &c}));
   ASSERT_NE(a.bmp, nullptr) << first;
   ASSERT_NE(c.bmp, nullptr) << third;
   clear_to_color(a.bmp, 0);
   clear_to_color(c.bmp, 0);
   EXPECT_FALSE(registry.ReloadAll());
   EXPECT_EQ(getpixel(a.bmp, 1, 1), makecol32(255, 0, 0));
   EXPECT_EQ(getpixel(c.bmp, 1, 1), makecol32(0, 0, 255));
   EXPECT_EQ(b.bmp, nullptr);
}

TEST_F(ResourceRegistryBulk, FreeAllThenReadyAllRecreatesEveryBitmapItCan) {
   BitmapHandler a(32, 4, 3, Color(1, 2, 3, 255, 32), MEMORY, SOLID, &registry);
   BitmapHandler b(16, 5, 2, Color(1, 2, 3, 255, 16), MEMORY, TRANSPARENT, &registry);
   BitmapHandler c(32, 2, 2, Color(1, 2, 3, 255, 32), MEMORY, SOLID, &registry);
   EXPECT_TRUE(registry.AllBitmapsPresent());
   b.memtype = SYSTEM;  // cannot be made while no graphics mode is set
   registry.FreeAll();
   EXPECT_EQ(a.bmp, nullptr);
   EXPECT_EQ(b.bmp, nullptr);
   EXPECT_EQ(c.bmp, nullptr);
   EXPECT_EQ(registry.bitmaps.size(), 3u) << "freed handlers stay registered";
   EXPECT_FALSE(registry.AllBitmapsPresent());
   EXPECT_FALSE(registry.ReadyAll());
   ASSERT_NE(a.bmp, nullptr);
   EXPECT_EQ(b.bmp, nullptr);
   ASSERT_NE(c.bmp, nullptr);
   EXPECT_EQ(a.bmp->w, 4);
   EXPECT_EQ(bitmap_color_depth(a.bmp), 32);
   b.memtype = MEMORY;
   EXPECT_TRUE(registry.ReadyAll());
   EXPECT_EQ(bitmap_color_depth(b.bmp), 16);
   EXPECT_EQ(b.drawtype, TRANSPARENT);
   EXPECT_TRUE(registry.AllBitmapsPresent());
}

TEST_F(ResourceRegistryBulk, ConvertAllKeepsPicturesAndTypes) {
   BitmapHandler a(32, 2, 2, Color(255, 0, 0, 255, 32), MEMORY, SOLID, &registry);
   BitmapHandler b(32, 2, 2, Color(0, 255, 0, 255, 32), MEMORY, TRANSPARENT, &registry);
   BitmapHandler c(32, 2, 2, Color(0, 0, 255, 255, 32), MEMORY, SOLID, &registry);
   b.memtype = SYSTEM;  // its conversion fails without a screen
   EXPECT_FALSE(registry.ConvertAll(16));
   EXPECT_EQ(bitmap_color_depth(a.bmp), 16);
   EXPECT_EQ(getpixel(a.bmp, 1, 1), makecol16(255, 0, 0));
   EXPECT_EQ(bitmap_color_depth(c.bmp), 16);
   EXPECT_EQ(getpixel(c.bmp, 1, 1), makecol16(0, 0, 255));
   EXPECT_EQ(bitmap_color_depth(b.bmp), 32);
   b.memtype = MEMORY;
   EXPECT_TRUE(registry.ConvertAll(16));
   EXPECT_EQ(b.drawtype, TRANSPARENT);
   EXPECT_FALSE(registry.ConvertAll(12));
}

TEST_F(ResourceRegistryBulk, ResourcesAreAcquiredAndFreedTogether) {
   std::string image = SavedImage("image.bmp", makecol32(9, 9, 9));
   Resource good(image, RES_TYPE_BITMAP, true, &registry);
   Resource bad(folder.File("missing.bmp"), RES_TYPE_BITMAP, true, &registry);
   Resource also(image, RES_TYPE_BITMAP, true, &registry);
   EXPECT_FALSE(registry.AllResourcesPresent());
   log.Clear();
   EXPECT_FALSE(registry.AcquireAllResources());
   EXPECT_EQ(log.Lines().size(), 3u) << "every resource is tried";
   EXPECT_NE(also.data, nullptr);
   registry.FreeAllResources();
   EXPECT_EQ(good.data, nullptr);
   EXPECT_EQ(also.data, nullptr);
   bad.path = image;
   EXPECT_TRUE(registry.AcquireAllResources());
   EXPECT_TRUE(registry.AllResourcesPresent());
}

TEST_F(ResourceRegistryBulk, AllReadyNeedsBitmapsAndResources) {
   EXPECT_TRUE(registry.AllReady());
   BitmapHandler handler(32, 2, 2, Color(0, 0, 0, 255, 32), MEMORY, SOLID, &registry);
   Resource resource(SavedImage("image.bmp", 0), RES_TYPE_BITMAP, true, &registry);
   EXPECT_TRUE(registry.AllReady());
   resource.Free();
   EXPECT_FALSE(registry.AllReady());
   ASSERT_TRUE(resource.Acquire());
   handler.Free();
   EXPECT_FALSE(registry.AllReady());
}

TEST_F(ResourceRegistryBulk, MovesRetryOnlyTheirLastFailures) {
   // Headless, a handler marked as living in system memory converts to
   // memory fine but cannot go back, as no screen exists.
   BitmapHandler a(32, 2, 2, Color(255, 0, 0, 255, 32), MEMORY, SOLID, &registry);
   BitmapHandler b(32, 2, 2, Color(0, 255, 0, 255, 32), MEMORY, SOLID, &registry);
   a.memtype = SYSTEM;
   b.memtype = SYSTEM;
   EXPECT_TRUE(registry.MoveSystemToMemory(12));
   EXPECT_EQ(registry.system_bitmaps, (std::vector<BitmapHandler*>{&a, &b}));
   EXPECT_TRUE(registry.system_failures.empty());
   EXPECT_EQ(a.memtype, MEMORY);
   EXPECT_EQ(a.cd, 32) << "12 is no colour depth: each keeps its own";

   EXPECT_FALSE(registry.MoveToSystem());
   EXPECT_EQ(registry.system_failures, (std::vector<BitmapHandler*>{&a, &b}));
   EXPECT_EQ(registry.system_bitmaps, registry.system_failures);

   // A move to memory now retries the failures only: a is converted to 16
   // bits, c (a system handler not listed) is left alone.
   BitmapHandler c(32, 2, 2, Color(0, 0, 255, 255, 32), MEMORY, SOLID, &registry);
   c.memtype = SYSTEM;
   b.w = 1 << 30;  // too large to make: its conversion fails
   EXPECT_FALSE(registry.MoveSystemToMemory(16));
   EXPECT_EQ(bitmap_color_depth(a.bmp), 16);
   EXPECT_EQ(registry.system_failures, (std::vector<BitmapHandler*>{&b}));
   EXPECT_EQ(registry.system_bitmaps, (std::vector<BitmapHandler*>{&a, &b})) << "a retry keeps the list";
   EXPECT_EQ(c.memtype, SYSTEM);
   b.w = 2;
   EXPECT_TRUE(registry.MoveSystemToMemory(16));
   EXPECT_TRUE(registry.system_failures.empty());
   EXPECT_EQ(bitmap_color_depth(b.bmp), 16);
}

TEST_F(ResourceRegistryBulk, MoveBackWithNothingListedSucceedsUntouched) {
   BitmapHandler stand_in(32, 1, 1, Color(0, 0, 0, 255, 32), MEMORY, SOLID, &registry);
   registry.video_failures.push_back(&stand_in);
   EXPECT_TRUE(registry.MoveToVideo());
   EXPECT_TRUE(registry.MoveToSystem());
   EXPECT_TRUE(registry.MoveToVideoAndSystem());
   EXPECT_EQ(registry.video_failures, (std::vector<BitmapHandler*>{&stand_in}));
   registry.video_failures.clear();
}

TEST_F(ResourceRegistryBulk, DestroyedHandlersLeaveTheMoveLists) {
   auto handler = std::make_unique<BitmapHandler>(32, 2, 2, Color(0, 0, 0, 255, 32), MEMORY, SOLID, &registry);
   BitmapHandler* address = handler.get();
   handler->memtype = SYSTEM;
   EXPECT_TRUE(registry.MoveAllToMemory(0));
   EXPECT_EQ(registry.system_bitmaps, (std::vector<BitmapHandler*>{address}));
   registry.system_failures.push_back(address);
   registry.video_bitmaps.push_back(address);
   registry.video_failures.push_back(address);
   handler.reset();
   EXPECT_TRUE(registry.bitmaps.empty());
   EXPECT_TRUE(registry.system_bitmaps.empty());
   EXPECT_TRUE(registry.system_failures.empty());
   EXPECT_TRUE(registry.video_bitmaps.empty());
   EXPECT_TRUE(registry.video_failures.empty());
   EXPECT_TRUE(registry.MoveToVideoAndSystem());
}

TEST_F(ResourceRegistryBulk, LeavingForAnotherRegistryLeavesTheMoveLists) {
   ResourceRegistry other;
   BitmapHandler handler(32, 2, 2, Color(0, 0, 0, 255, 32), MEMORY, SOLID, &registry);
   registry.video_bitmaps.push_back(&handler);
   handler.SetRegistry(&other);
   EXPECT_TRUE(registry.video_bitmaps.empty());
   EXPECT_EQ(other.bitmaps, (std::list<BitmapHandler*>{&handler}));
}

namespace {

using ResourceRegistryOnX11 = X11WindowTest;

}  // namespace

TEST_F(ResourceRegistryOnX11, VideoBitmapsSurviveAModeChangeThroughMemory) {
   ResourceRegistry registry;
   BitmapHandler video(32, 8, 8, Color(0, 255, 0, 255, 32), VIDEO, SOLID, &registry);
   BitmapHandler plain(32, 4, 4, Color(255, 0, 0, 255, 32), MEMORY, SOLID, &registry);
   ASSERT_TRUE(is_video_bitmap(video.bmp));

   ASSERT_TRUE(registry.MoveAllToMemory(16));
   EXPECT_EQ(video.memtype, MEMORY);
   EXPECT_EQ(video.cd, 16);
   EXPECT_EQ(plain.cd, 32) << "memory bitmaps are not moved";
   EXPECT_EQ(registry.video_bitmaps, (std::vector<BitmapHandler*>{&video}));
   EXPECT_TRUE(registry.video_failures.empty());

   ASSERT_EQ(set_gfx_mode(GFX_XWINDOWS, 80, 60, 0, 0), 0) << allegro_error;
   ASSERT_TRUE(registry.MoveToVideo());
   EXPECT_TRUE(registry.video_bitmaps.empty());
   ASSERT_TRUE(is_video_bitmap(video.bmp));
   EXPECT_EQ(video.cd, 32) << "back at the screen's depth";
   EXPECT_EQ(getpixel(video.bmp, 3, 3) & 0xFFFFFF, makecol32(0, 255, 0));
}

TEST_F(ResourceRegistryOnX11, HandlerNeverFreesAVideoBitmapTheModeChangeDestroyed) {
   // Allegro destroys every video bitmap when the mode changes; destroying
   // one again afterwards would abort with a double free.
   ResourceRegistry registry;
   auto video = std::make_unique<BitmapHandler>(8, 8, VIDEO, SOLID, &registry);
   BitmapHandler kept(8, 8, VIDEO, SOLID, &registry);
   ASSERT_NE(video->bmp, nullptr);
   ASSERT_TRUE(change_res(GFX_XWINDOWS, 80, 60, 32, CRM_DIRECT));
   video.reset();

   // A lost bitmap draws nothing and is made anew on demand.
   BITMAP* target = create_bitmap_ex(32, 8, 8);
   kept.DrawTo(target, 0, 0, SOLID);
   destroy_bitmap(target);
   EXPECT_TRUE(registry.ReadyAll());
   ASSERT_NE(kept.bmp, nullptr);
   EXPECT_TRUE(is_video_bitmap(kept.bmp));
   EXPECT_TRUE(kept.Convert(32, MEMORY, SOLID));
}

// A registry that dies before its members (a local one that goes out of
// scope first) cuts each of them loose, those listed only for a move too:
// they are left naming no registry and never reach the dead one again
// (the sanitizer tree sees any touch of it). Members of other registries
// keep theirs.
TEST_F(ResourceRegistryBulk, ARegistryThatDiesFirstLeavesItsMembersWithNone) {
   auto local = std::make_unique<ResourceRegistry>();
   BitmapHandler listed(32, 2, 2, Color(255, 0, 0, 255, 32), MEMORY, SOLID, local.get());
   BitmapHandler moving(32, 2, 2, Color(0, 255, 0, 255, 32), MEMORY, SOLID, local.get());
   BitmapHandler elsewhere(32, 2, 2, Color(0, 0, 255, 255, 32), MEMORY, SOLID, &registry);
   Resource resource(SavedImage("image.bmp", makecol32(9, 9, 9)), RES_TYPE_BITMAP, true, local.get());
   local->RemoveBitmap(&moving);
   local->video_failures.push_back(&moving);
   local->video_failures.push_back(&elsewhere);  // listed, but it names another registry
   ASSERT_EQ(local->bitmaps, (std::list<BitmapHandler*>{&listed}));
   ASSERT_EQ(local->resources, (std::list<Resource*>{&resource}));

   local.reset();
   EXPECT_EQ(listed.registry, nullptr);
   EXPECT_EQ(moving.registry, nullptr);
   EXPECT_EQ(resource.registry, nullptr);
   EXPECT_EQ(elsewhere.registry, &registry);
   EXPECT_EQ(registry.bitmaps, (std::list<BitmapHandler*>{&elsewhere}));

   // They go on without a registry: made again, converted, acquired,
   // freed and destroyed, none of which reaches the dead registry.
   EXPECT_TRUE(listed.Convert(16, MEMORY, SOLID));
   EXPECT_TRUE(moving.ReallocAndClear(32, 3, 3, MEMORY, SOLID));
   EXPECT_TRUE(resource.Acquire());
   listed.SetRegistry(&registry);
   EXPECT_EQ(registry.bitmaps, (std::list<BitmapHandler*>{&elsewhere, &listed}));
}

namespace {

// A program of the library's own kind keeps a bitmap handler, a resource
// and a resource map as globals naming the program-wide registry, loads one
// of them in main, and returns: it must end with status 0, whatever order
// its globals and the library's die in. The sanitizer tree runs the same
// program built with the sanitizers, where any touch of a destroyed
// registry, or a leak, is a report and a non-zero status.
class ProgramWithGlobalResources : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(ProgramWithGlobalResources, EndsCleanlyAfterMain) {
   ExpectProgramEndsCleanly(TOOL_exit_with_global_resources, {GetParam(), "."});
}

INSTANTIATE_TEST_SUITE_P(Kinds, ProgramWithGlobalResources, ::testing::Values("bitmap", "resource", "map", "loose"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                            const std::string kind = info.param;
                            return kind == "bitmap"     ? "BitmapHandler"
                                   : kind == "resource" ? "Resource"
                                   : kind == "map"      ? "ResourceMap"
                                                        : "HoldersOfNoRegistry";
                         });

namespace {

// A program that shuts Allegro down itself, with allegro_exit() in main,
// finds everything the program-wide registry lists freed right then, while
// Allegro could still free it: a bitmap handler's bitmap, and a resource's
// picture. The resource is the only member in its run, so that it alone
// must have told Allegro's shutdown about the registry. Allegro starts only
// once a process, and the registry is the program's own: each row runs in
// a fresh copy of the test program.
enum class Member { kBitmapHandler, kResource };

const char* MemberName(Member member) {
   return member == Member::kBitmapHandler ? "BitmapHandler" : "Resource";
}

void PrintTo(Member member, std::ostream* os) {
   *os << MemberName(member);
}

class ProgramCallingAllegroExit : public ::testing::TestWithParam<Member> {};

}  // namespace

TEST_P(ProgramCallingAllegroExit, GetsEveryRegisteredMemberFreed) {
   const Member member = GetParam();
   ExpectInFreshProcess([member] {
      StartHeadlessAllegro();
      const LogCapture log;
      const TempFolder folder;
      std::unique_ptr<BitmapHandler> handler;
      std::unique_ptr<Resource> resource;
      if (member == Member::kBitmapHandler) {
         handler = std::make_unique<BitmapHandler>(32, 4, 3, Color(1, 2, 3, 255, 32), MEMORY, SOLID,
                                                   &resource_registry);
         ASSERT_NE(handler->bmp, nullptr);
      } else {
         const std::string path = folder.File("picture.bmp");
         BITMAP* picture = create_bitmap_ex(32, 4, 3);
         ASSERT_NE(picture, nullptr);
         clear_to_color(picture, makecol32(10, 200, 30));
         ASSERT_EQ(save_bitmap(path.c_str(), picture, nullptr), 0);
         destroy_bitmap(picture);
         resource = std::make_unique<Resource>(path, RES_TYPE_BITMAP, true, &resource_registry);
         ASSERT_NE(resource->data, nullptr);
         ASSERT_TRUE(resource_registry.bitmaps.empty());
      }

      allegro_exit();
      if (handler) {
         EXPECT_EQ(handler->bmp, nullptr);
      }
      if (resource) {
         EXPECT_EQ(resource->data, nullptr);
      }
      // Allegro back up, so that a member left holding its picture frees it
      // as it dies, not after Allegro's shutdown (which would crash).
      StartHeadlessAllegro();
   });
}

INSTANTIATE_TEST_SUITE_P(Members, ProgramCallingAllegroExit,
                         ::testing::Values(Member::kBitmapHandler, Member::kResource),
                         [](const ::testing::TestParamInfo<Member>& info) { return MemberName(info.param); });
