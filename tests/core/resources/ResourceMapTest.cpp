/*
 * Tests ResourceMap. They cover adding named resources from files and from datafile entries, the
 * typed getters, replacing an entry by reusing its name, acquiring and freeing one entry or all of
 * them, and removing or clearing entries. SetUp starts headless Allegro and writes a bitmap, a
 * wave file and a datafile into a temporary folder before each test. AcquireLines counts load
 * attempts by reading the captured log.
 */
#include <gtest/gtest.h>

#include <string>

#include <allegro.h>

#include "support/ResourceFiles.h"
#include "core/resources/ResourceMap.h"
#include "core/resources/ResourceRegistry.h"
#include "support/HeadlessAllegro.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

// Members are destroyed in reverse order, so map and its resources go before log, registry and the
// folder holding their files.
class ResourceMapTest : public ::testing::Test {
protected:
   TempFolder folder;
   ResourceRegistry registry;
   LogCapture log;
   ResourceMap map;
   std::string bitmap_path;
   std::string wave_path;
   std::string datafile_path;

   void SetUp() override {
      // Allegro has to be running before any bitmap is created or saved.
      StartHeadlessAllegro();
      bitmap_path = folder.File("picture.bmp");
      BITMAP* picture = create_bitmap_ex(32, 2, 2);
      clear_to_color(picture, makecol32(1, 2, 3));
      // save_bitmap returns 0 on success, and a failed ASSERT in SetUp ends the test before its
      // body runs.
      ASSERT_EQ(save_bitmap(bitmap_path.c_str(), picture, nullptr), 0);
      destroy_bitmap(picture);
      wave_path = folder.File("beep.wav");
      ASSERT_TRUE(WriteWaveFile(wave_path, 8));
      datafile_path = folder.File("assets.dat");
      ASSERT_TRUE(WriteDatafile(datafile_path));
   }

   int AcquireLines() const {
      int count = 0;
      for (const std::string& line : log.Lines()) {
         // rfind with position 0 is a prefix test, and the bool adds 1 for each matching line.
         count += line.rfind("Acquiring resource", 0) == 0;
      }
      return count;
   }
};

}  // namespace

TEST_F(ResourceMapTest, AddReportsDataOnlyWhenAcquired) {
   // The result reports whether data was loaded, not whether the entry was added: all three names
   // end up in resource_list.
   EXPECT_FALSE(map.AddFileResource("later", bitmap_path, RES_TYPE_BITMAP, false, &registry));
   EXPECT_TRUE(map.AddFileResource("now", bitmap_path, RES_TYPE_BITMAP, true, &registry));
   EXPECT_FALSE(map.AddFileResource("missing", folder.File("none.bmp"), RES_TYPE_BITMAP, true, &registry));
   EXPECT_EQ(map.GetBitmap("later"), nullptr) << "getters never acquire";
   EXPECT_NE(map.GetBitmap("now"), nullptr);
   EXPECT_EQ(map.resource_list.size(), 3u);
   EXPECT_EQ(registry.resources.size(), 2u);
}

TEST_F(ResourceMapTest, GettersHandOutOnlyTheKindAsked) {
   // A null registry is accepted, and the map works without one.
   map.AddFileResource("picture", bitmap_path, RES_TYPE_BITMAP, true, nullptr);
   map.AddFileResource("beep", wave_path, RES_TYPE_SAMPLE, true, nullptr);
   map.AddFileResource("assets", datafile_path, RES_TYPE_DATAFILE, true, nullptr);
   EXPECT_NE(map.GetBitmap("picture"), nullptr);
   EXPECT_EQ(map.GetSample("picture"), nullptr);
   EXPECT_EQ(map.GetMidi("picture"), nullptr);
   EXPECT_EQ(map.GetDatafile("picture"), nullptr);
   EXPECT_NE(map.GetSample("beep"), nullptr);
   EXPECT_NE(map.GetDatafile("assets"), nullptr);
   EXPECT_EQ(map.GetBitmap("Picture"), nullptr) << "names are case-sensitive";
   // Looking up an unknown name gives null rather than failing.
   EXPECT_EQ(map.Get("nobody"), nullptr);
}

TEST_F(ResourceMapTest, SameNameReplacesTheOldResource) {
   map.AddFileResource("a", bitmap_path, RES_TYPE_BITMAP, true, &registry);
   Resource* old = map.Get("a");
   map.AddFileResource("b", wave_path, RES_TYPE_SAMPLE, false, &registry);
   // Reusing "a" deletes the old entry and appends the new one, so the list order becomes b, then
   // a.
   map.AddFileResource("a", wave_path, RES_TYPE_SAMPLE, false, &registry);
   Resource* replaced = map.Get("a");
   EXPECT_NE(replaced, old);
   EXPECT_EQ(replaced->type, RES_TYPE_SAMPLE);
   EXPECT_EQ(map.resource_list, (std::vector<Resource*>{map.Get("b"), replaced}));
   EXPECT_TRUE(registry.resources.empty()) << "the deleted resource left the registry";
   log.Clear();
   EXPECT_TRUE(map.AcquireAll(false));
   // Each listed entry is tried once, so the deleted "a" is not attempted and the count is 2.
   EXPECT_EQ(AcquireLines(), 2);
}

TEST_F(ResourceMapTest, AcquireAllStopsAtTheFirstFailureOnlyWhenAsked) {
   map.AddFileResource("bad", folder.File("none.bmp"), RES_TYPE_BITMAP, false, nullptr);
   map.AddFileResource("good", bitmap_path, RES_TYPE_BITMAP, false, nullptr);
   map.AddFileResource("also", wave_path, RES_TYPE_SAMPLE, false, nullptr);
   // "bad" is first in the list, so stopping on failure makes one attempt and leaves "good"
   // unloaded.
   EXPECT_FALSE(map.AcquireAll(true));
   EXPECT_EQ(AcquireLines(), 1);
   EXPECT_EQ(map.GetBitmap("good"), nullptr);
   log.Clear();
   // Without stopping, all three are tried, but the single failure still makes the result false.
   EXPECT_FALSE(map.AcquireAll(false));
   EXPECT_EQ(AcquireLines(), 3);
   EXPECT_NE(map.GetBitmap("good"), nullptr);
   EXPECT_NE(map.GetSample("also"), nullptr);
   ResourceMap empty;
   // With nothing to acquire, AcquireAll succeeds.
   EXPECT_TRUE(empty.AcquireAll(true));
}

TEST_F(ResourceMapTest, AcquireFreeRemoveAndClear) {
   // Acquire fails for an unknown name, and Free and Remove simply do nothing.
   EXPECT_FALSE(map.Acquire("nobody"));
   map.Free("nobody");
   map.Remove("nobody");
   map.AddFileResource("picture", bitmap_path, RES_TYPE_BITMAP, false, &registry);
   map.AddFileResource("beep", wave_path, RES_TYPE_SAMPLE, false, &registry);
   EXPECT_TRUE(map.Acquire("picture"));
   map.Free("picture");
   EXPECT_EQ(map.GetBitmap("picture"), nullptr);
   EXPECT_TRUE(map.Acquire("beep"));
   // FreeAll drops the loaded data but keeps the entries.
   map.FreeAll();
   EXPECT_EQ(map.GetSample("beep"), nullptr);
   map.Remove("picture");
   EXPECT_EQ(map.Get("picture"), nullptr);
   EXPECT_EQ(map.resource_list.size(), 1u);
   map.Clear();
   EXPECT_TRUE(map.resource_map.empty());
   EXPECT_TRUE(map.resource_list.empty());
   EXPECT_TRUE(registry.resources.empty());
}

TEST_F(ResourceMapTest, DatafileEntriesByResourceAndByVariable) {
   map.AddFileResource("assets", datafile_path, RES_TYPE_DATAFILE, true, nullptr);
   // An entry can be taken from a datafile Resource or from the address of a DATAFILE pointer;
   // index 0 is a bitmap and index 1 is a sample.
   EXPECT_TRUE(map.AddDatafileResource("tile", *map.Get("assets"), 0, RES_TYPE_BITMAP, true, nullptr));
   DATAFILE* loaded = map.GetDatafile("assets");
   EXPECT_TRUE(map.AddDatafileResource("beep", &loaded, 1, RES_TYPE_SAMPLE, true, nullptr));
   EXPECT_EQ(map.GetBitmap("tile"), loaded[0].dat);
   EXPECT_EQ(map.GetSample("beep"), loaded[1].dat);
   // If the requested type does not match the entry's type, the call returns false.
   EXPECT_FALSE(map.AddDatafileResource("wrong", &loaded, 1, RES_TYPE_BITMAP, true, nullptr));
}

TEST_F(ResourceMapTest, ReplacingADatafileCutsItsEntriesLoose) {
   map.AddFileResource("assets", datafile_path, RES_TYPE_DATAFILE, true, nullptr);
   map.AddDatafileResource("tile", *map.Get("assets"), 0, RES_TYPE_BITMAP, true, nullptr);
   ASSERT_NE(map.GetBitmap("tile"), nullptr);
   // Re-adding the datafile replaces the one that "tile" came from, so "tile" loses its data and
   // cannot be acquired again, even after "assets" is removed.
   map.AddFileResource("assets", datafile_path, RES_TYPE_DATAFILE, true, nullptr);
   EXPECT_EQ(map.GetBitmap("tile"), nullptr);
   EXPECT_FALSE(map.Acquire("tile"));
   map.Remove("assets");
   EXPECT_FALSE(map.Acquire("tile"));
}

TEST_F(ResourceMapTest, EntryMayReplaceTheDatafileItIsMadeFrom) {
   map.AddFileResource("assets", datafile_path, RES_TYPE_DATAFILE, true, nullptr);
   // The call fails to load but still replaces "assets" with itself, leaving one entry of type
   // bitmap.
   EXPECT_FALSE(map.AddDatafileResource("assets", *map.Get("assets"), 0, RES_TYPE_BITMAP, true, nullptr));
   EXPECT_EQ(map.resource_list.size(), 1u);
   EXPECT_EQ(map.Get("assets")->type, RES_TYPE_BITMAP);
}
