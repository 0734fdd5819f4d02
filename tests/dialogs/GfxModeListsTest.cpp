/*
 * Checks how the graphics mode list is built and queried. Each of the four automatic driver groups
 * receives every entry of the 60-entry spec table. Each driver in a supplied list then adds either
 * the modes its query function returns or, if the query gives nullptr, the whole spec table.
 * Entries from the program-wide extra_mode_specs are merged into that table without duplicates and
 * in sorted order; the fixture clears them after each test. Further tests cover FilterModes, the
 * DriversIn, ResolutionsFor and ColorDepthsFor views, and the text forms of the small value types.
 */
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/GfxModeLists.h"
#include "support/FreshProcess.h"
#include "support/HeadlessAllegro.h"
#include "support/X11WindowTest.h"

namespace {

// The four automatic driver ids, in the order the builder emits their groups; two tests compare
// against this exact order.
const int AUTO_DRIVERS[] = {GFX_AUTODETECT, GFX_AUTODETECT_FULLSCREEN, GFX_AUTODETECT_WINDOWED,
                            GFX_SAFE};
// Two driver ids for the query below: FAKE_LISTING gets a mode list back, FAKE_UNLISTED gets
// nullptr and so falls back to the spec table.
const int FAKE_LISTING = AL_ID('F', 'K', 'L', 'S');
const int FAKE_UNLISTED = AL_ID('F', 'K', 'U', 'N');

// Copies the list into a vector so tests can index modes by position, e.g. modes[240] for the
// first mode after the four groups of 60.
std::vector<GfxModeData> AsVector(const std::list<GfxModeData>& modes) {
   return std::vector<GfxModeData>(modes.begin(), modes.end());
}

// Flattens DriversIn's result to plain ids so it can be compared with an int vector.
std::vector<int> Drivers(const std::list<GfxModeData>& modes) {
   std::vector<int> out;
   for (const GfxMode& mode : DriversIn(modes)) {
      out.push_back(mode.driver);
   }
   return out;
}

// Two modes, listed out of the table's order and one outside it; allocated
// as Allegro does, since the list builder frees it with destroy_gfx_mode_list.
GFX_MODE_LIST* FakeQuery(int driver) {
   // Every driver other than FAKE_LISTING gets no list at all.
   if (driver != FAKE_LISTING) {
      return nullptr;
   }
   auto* list = static_cast<GFX_MODE_LIST*>(std::malloc(sizeof(GFX_MODE_LIST)));
   list->num_modes = 2;
   // Room for three entries although num_modes counts two; the third is filled with zeros after
   // the counted ones.
   list->mode = static_cast<GFX_MODE*>(std::malloc(3 * sizeof(GFX_MODE)));
   // Smallest first, the reverse of the table's order; the tests expect these two in this order,
   // so a driver's own modes are not re-sorted.
   list->mode[0] = GFX_MODE{640, 480, 16};
   list->mode[1] = GFX_MODE{1366, 768, 32};
   list->mode[2] = GFX_MODE{0, 0, 0};
   return list;
}

// Leaves the program-wide extra specs empty for the next test.
class GfxModeListsTest : public ::testing::Test {
protected:
   void TearDown() override { extra_mode_specs.clear(); }
};

// Index 4 is still 1600 x 1200 and index 5 is the next size, so the five depths of one size sit
// together. Index 59 is the last of 60 entries.
TEST_F(GfxModeListsTest, DefaultTableHoldsTwelveSizesAtFiveDepthsGreatestFirst) {
   EXPECT_EQ(default_mode_specs[0], (GfxModeSpec{1600, 1200, 32}));
   EXPECT_EQ(default_mode_specs[4], (GfxModeSpec{1600, 1200, 8}));
   EXPECT_EQ(default_mode_specs[5], (GfxModeSpec{1280, 1024, 32}));
   EXPECT_EQ(default_mode_specs[59], (GfxModeSpec{320, 200, 8}));

   // Deduplicating and sorting a copy must give back the same list, which proves the table has no
   // repeats and is already in the builder's order.
   std::list<GfxModeSpec> table(std::begin(default_mode_specs), std::end(default_mode_specs));
   std::list<GfxModeSpec> sorted = table;
   RemoveDuplicateModeSpecs(sorted);
   SortModeSpecs(sorted);
   EXPECT_EQ(sorted, table);
}

// With no driver list there are 4 x 60 = 240 modes, and group g starts at g * 60: index 60 opens
// the full-screen group and index 239 ends the GFX_SAFE group.
TEST_F(GfxModeListsTest, WithoutPlatformDriversOnlyTheFourAutomaticGroupsAreBuilt) {
   const std::vector<GfxModeData> modes = AsVector(BuildModeListFrom(nullptr, FakeQuery));
   ASSERT_EQ(modes.size(), 240u);
   EXPECT_EQ(modes[0], GfxModeData(GFX_AUTODETECT, 1600, 1200, 32));
   EXPECT_EQ(modes[59], GfxModeData(GFX_AUTODETECT, 320, 200, 8));
   EXPECT_EQ(modes[60], GfxModeData(GFX_AUTODETECT_FULLSCREEN, 1600, 1200, 32));
   EXPECT_EQ(modes[239], GfxModeData(GFX_SAFE, 320, 200, 8));
   EXPECT_EQ(Drivers(BuildModeListFrom(nullptr, FakeQuery)),
             std::vector<int>(std::begin(AUTO_DRIVERS), std::end(AUTO_DRIVERS)));
}

// The builder stops at the first entry whose id is 0, so a list holding only that entry adds
// nothing.
TEST_F(GfxModeListsTest, EmptyDriverListAddsNothing) {
   const _DRIVER_INFO none[] = {{0, nullptr, 0}};
   EXPECT_EQ(BuildModeListFrom(none, FakeQuery).size(), 240u);
}

// The fourth entry comes after the 0 entry and must be ignored. Expected total: 240 + 2 listed
// modes for FAKE_LISTING + 60 specs for FAKE_UNLISTED = 302, with FAKE_UNLISTED's block running
// from 242 to 301.
TEST_F(GfxModeListsTest, SuppliedDriversAddTheirOwnModesOrTheSpecsInListOrder) {
   GFX_DRIVER listing{};
   listing.id = FAKE_LISTING;
   GFX_DRIVER unlisted{};
   unlisted.id = FAKE_UNLISTED;
   const _DRIVER_INFO drivers[] = {{FAKE_LISTING, &listing, TRUE},
                                   {FAKE_UNLISTED, &unlisted, TRUE},
                                   {0, nullptr, 0},
                                   {FAKE_LISTING, &listing, TRUE}};

   const std::list<GfxModeData> list = BuildModeListFrom(drivers, FakeQuery);
   const std::vector<GfxModeData> modes = AsVector(list);
   ASSERT_EQ(modes.size(), 240u + 2u + 60u);
   EXPECT_EQ(modes[240], GfxModeData(FAKE_LISTING, 640, 480, 16));
   EXPECT_EQ(modes[241], GfxModeData(FAKE_LISTING, 1366, 768, 32));
   EXPECT_EQ(modes[242], GfxModeData(FAKE_UNLISTED, 1600, 1200, 32));
   EXPECT_EQ(modes[301], GfxModeData(FAKE_UNLISTED, 320, 200, 8));
   EXPECT_EQ(Drivers(list), (std::vector<int>{GFX_AUTODETECT, GFX_AUTODETECT_FULLSCREEN,
                                              GFX_AUTODETECT_WINDOWED, GFX_SAFE, FAKE_LISTING,
                                              FAKE_UNLISTED}));
}

// The body first asserts that system_driver is null, so the count is taken with Allegro not
// installed.
TEST_F(GfxModeListsTest, ModeFunctionsBeforeAllegroIsUpGiveTheAutomaticGroupsOnly) {
   ExpectInFreshProcess([] {
      ASSERT_EQ(system_driver, nullptr);
      EXPECT_EQ(BuildModeList().size(), 240u);
   });
}

TEST_F(GfxModeListsTest, HeadlessAllegroHasNoDisplayDriversToAsk) {
   StartHeadlessAllegro();
   EXPECT_EQ(BuildModeList().size(), 240u);
}

// Both builds pass a null query, and 640 x 480 x 16 is already in the table, so deduplication
// removes the extra spec and the list is unchanged.
TEST_F(GfxModeListsTest, ExtraSpecEqualToATableEntryChangesNothing) {
   const std::list<GfxModeData> plain = BuildModeListFrom(nullptr, nullptr);
   extra_mode_specs.push_back(GfxModeSpec{640, 480, 16});
   EXPECT_EQ(BuildModeListFrom(nullptr, nullptr), plain);
}

// The same extra spec twice still adds one entry per group: 61 per group. There are five groups,
// the four automatic ones plus FAKE_UNLISTED falling back to the specs, so 305 in all.
TEST_F(GfxModeListsTest, ExtraSpecTakesItsSortedPlaceInEveryGroupThatUsesTheSpecs) {
   extra_mode_specs.push_back(GfxModeSpec{1024, 600, 32});
   extra_mode_specs.push_back(GfxModeSpec{1024, 600, 32});
   GFX_DRIVER unlisted{};
   unlisted.id = FAKE_UNLISTED;
   const _DRIVER_INFO drivers[] = {{FAKE_UNLISTED, &unlisted, TRUE}, {0, nullptr, 0}};

   const std::vector<GfxModeData> modes = AsVector(BuildModeListFrom(drivers, FakeQuery));
   ASSERT_EQ(modes.size(), 5u * 61u);
   for (size_t group = 0; group < 5; ++group) {
      const size_t first = group * 61;
      const int driver = modes[first].driver;
      // 1024 x 768 fills indexes 20 to 24 with depth 8 last. Sorting by width, then height, both
      // greatest first, puts 1024 x 600 right after it at 25 and ahead of 800 x 600 at 26.
      EXPECT_EQ(modes[first + 24], GfxModeData(driver, 1024, 768, 8)) << group;
      EXPECT_EQ(modes[first + 25], GfxModeData(driver, 1024, 600, 32)) << group;
      EXPECT_EQ(modes[first + 26], GfxModeData(driver, 800, 600, 32)) << group;
   }
}

TEST_F(GfxModeListsTest, RemoveDuplicateModeSpecsKeepsTheFirstOfEqualEntries) {
   struct Case {
      std::list<GfxModeSpec> in;
      std::list<GfxModeSpec> out;
   };
   // Cases: empty, one entry, scattered repeats keeping first positions, entries differing in a
   // single field (all kept), and three equal entries reduced to one.
   const std::vector<Case> cases = {
      {{}, {}},
      {{{640, 480, 8}}, {{640, 480, 8}}},
      {{{640, 480, 8}, {320, 200, 8}, {640, 480, 8}, {800, 600, 8}, {320, 200, 8}},
       {{640, 480, 8}, {320, 200, 8}, {800, 600, 8}}},
      {{{640, 480, 8}, {640, 480, 16}, {640, 400, 8}}, {{640, 480, 8}, {640, 480, 16}, {640, 400, 8}}},
      {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {{1, 1, 1}}},
   };
   for (size_t i = 0; i < cases.size(); ++i) {
      std::list<GfxModeSpec> specs = cases[i].in;
      RemoveDuplicateModeSpecs(specs);
      EXPECT_EQ(specs, cases[i].out) << "case " << i;
   }
}

TEST_F(GfxModeListsTest, SortModeSpecsOrdersByWidthThenHeightThenDepthGreatestFirst) {
   struct Case {
      std::list<GfxModeSpec> in;
      std::list<GfxModeSpec> out;
   };
   // Width decides first, so 1600 x 10 leads despite its height. The last case shows equal entries
   // are kept, not merged.
   const std::vector<Case> cases = {
      {{}, {}},
      {{{320, 200, 8}}, {{320, 200, 8}}},
      {{{320, 200, 8}, {640, 480, 8}, {640, 400, 32}, {640, 480, 32}, {1600, 10, 15}},
       {{1600, 10, 15}, {640, 480, 32}, {640, 480, 8}, {640, 400, 32}, {320, 200, 8}}},
      {{{640, 480, 8}, {640, 480, 8}, {800, 600, 8}}, {{800, 600, 8}, {640, 480, 8}, {640, 480, 8}}},
   };
   for (size_t i = 0; i < cases.size(); ++i) {
      std::list<GfxModeSpec> specs = cases[i].in;
      SortModeSpecs(specs);
      EXPECT_EQ(specs, cases[i].out) << "case " << i;
   }
}

// Counts calls to RejectDepth8; reset before each use.
int filter_calls = 0;

// A nonzero return drops the mode, so this drops exactly the depth-8 modes.
int RejectDepth8(int, int, int, int depth) {
   ++filter_calls;
   return depth == 8;
}

int RejectAll(int, int, int, int) {
   return 1;
}

// 240 modes give 240 calls. The 192 modes left come from 4 groups x 12 sizes x 4 depths, and
// ResolutionsFor gives 48 per driver because each size repeats once per remaining depth.
TEST_F(GfxModeListsTest, FilterRejectingDepth8LeavesFourDepthsPerSizeAndIsCalledOncePerMode) {
   std::list<GfxModeData> modes = BuildModeListFrom(nullptr, nullptr);
   filter_calls = 0;
   FilterModes(modes, RejectDepth8);
   EXPECT_EQ(filter_calls, 240);
   ASSERT_EQ(modes.size(), 4u * 48u);
   for (int driver : AUTO_DRIVERS) {
      EXPECT_EQ(ResolutionsFor(modes, driver).size(), 48u);
      EXPECT_EQ(ColorDepthsFor(modes, driver, 320, 200),
                (std::list<GfxColorDepth>{{32}, {24}, {16}, {15}}));
   }
}

// Once everything is filtered out, each query helper returns an empty list rather than failing.
TEST_F(GfxModeListsTest, FilterRejectingEverythingLeavesNothingToTakeOut) {
   std::list<GfxModeData> modes = BuildModeListFrom(nullptr, nullptr);
   FilterModes(modes, RejectAll);
   EXPECT_TRUE(modes.empty());
   EXPECT_TRUE(DriversIn(modes).empty());
   EXPECT_TRUE(ResolutionsFor(modes, GFX_AUTODETECT).empty());
   EXPECT_TRUE(ColorDepthsFor(modes, GFX_AUTODETECT, 640, 480).empty());
}

TEST_F(GfxModeListsTest, NullFilterKeepsEveryMode) {
   std::list<GfxModeData> modes = BuildModeListFrom(nullptr, nullptr);
   const std::list<GfxModeData> before = modes;
   FilterModes(modes, nullptr);
   EXPECT_EQ(modes, before);
}

// GFX_SAFE is both first and third, and it keeps its first place ahead of GFX_AUTODETECT.
TEST_F(GfxModeListsTest, DriversInKeepsTheFirstPlaceOfARepeatedDriver) {
   const std::list<GfxModeData> modes = {
      {GFX_SAFE, 640, 480, 8}, {GFX_AUTODETECT, 640, 480, 8}, {GFX_SAFE, 320, 200, 8}};
   EXPECT_EQ(DriversIn(modes), (std::list<GfxMode>{{GFX_SAFE}, {GFX_AUTODETECT}}));
}

// ResolutionsFor yields one entry per mode, not per distinct size: 60 for one group, matching the
// table entry by entry, so each size appears five times.
TEST_F(GfxModeListsTest, ResolutionsAndDepthsComeInModeListOrderWithRepeats) {
   const std::list<GfxModeData> modes = BuildModeListFrom(nullptr, nullptr);
   const std::vector<GfxResolution> sizes = [&] {
      const std::list<GfxResolution> list = ResolutionsFor(modes, GFX_AUTODETECT);
      return std::vector<GfxResolution>(list.begin(), list.end());
   }();
   ASSERT_EQ(sizes.size(), 60u);
   for (size_t i = 0; i < sizes.size(); ++i) {
      EXPECT_EQ(sizes[i], (GfxResolution{default_mode_specs[i].w, default_mode_specs[i].h})) << i;
   }
   EXPECT_EQ(ColorDepthsFor(modes, GFX_AUTODETECT, 640, 480),
             (std::list<GfxColorDepth>{{32}, {24}, {16}, {15}, {8}}));
   // Depths are matched by exact size: 641 x 480 matches no mode. An id with no modes gives no
   // resolutions.
   EXPECT_TRUE(ColorDepthsFor(modes, GFX_AUTODETECT, 641, 480).empty());
   EXPECT_TRUE(ResolutionsFor(modes, AL_ID('A', 'B', 'C', 'D')).empty());
}

TEST_F(GfxModeListsTest, TextFormsAndEquality) {
   // Sizes print as "W X H", depths as the bare number, and drivers by their constant's name.
   EXPECT_EQ(ToString(GfxResolution{640, 480}), "640 X 480");
   EXPECT_EQ(ToString(GfxColorDepth{15}), "15");
   EXPECT_EQ(ToString(GfxMode{GFX_AUTODETECT_WINDOWED}), "GFX_AUTODETECT_WINDOWED");
   EXPECT_EQ(ToString(GfxMode{GFX_SAFE}), "GFX_SAFE");
   // Equality compares every field, so swapping width and height makes the values differ.
   EXPECT_FALSE((GfxResolution{640, 480} == GfxResolution{480, 640}));
   EXPECT_FALSE((GfxModeSpec{640, 480, 8} == GfxModeSpec{640, 480, 16}));
   EXPECT_FALSE((GfxColorDepth{8} == GfxColorDepth{16}));
   EXPECT_FALSE((GfxMode{GFX_SAFE} == GfxMode{GFX_AUTODETECT}));
}

// On a real display the X11 drivers follow the four automatic groups: the
// window lists no modes and takes the specs, full screen lists the root size.
class GfxModeListsOnX11 : public X11WindowTest {};

TEST_F(GfxModeListsOnX11, PlatformDriversFollowTheAutomaticGroups) {
   const std::list<GfxModeData> modes = BuildModeList();
   const std::vector<int> drivers = Drivers(modes);
   // At least six drivers: the four automatic ones and two X11 drivers.
   ASSERT_GE(drivers.size(), 6u);
   EXPECT_EQ(std::vector<int>(drivers.begin(), drivers.begin() + 4),
             std::vector<int>(std::begin(AUTO_DRIVERS), std::end(AUTO_DRIVERS)));
   // The first platform driver's block must start right after the 240 automatic modes.
   EXPECT_EQ(AsVector(modes)[240].driver, drivers[4]);
   // The windowed driver lists no modes and so falls back to all 60 specs.
   EXPECT_EQ(ResolutionsFor(modes, GFX_XWINDOWS).size(), 60u);
   // Requires depth 32 among the full-screen driver's modes at 1024 x 768.
   const std::list<GfxColorDepth> root = ColorDepthsFor(modes, GFX_XWINDOWS_FULLSCREEN, 1024, 768);
   EXPECT_NE(std::find(root.begin(), root.end(), GfxColorDepth{32}), root.end());
}

}  // namespace
