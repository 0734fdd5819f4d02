/*
 * Tests the drive tree: FileSystem holds one Folder per mapped drive that exists, and each Folder
 * lists its sub-folders only when read. The fixture maps only T: to a temporary folder with a few
 * nested folders and one file. The tests cover lazy reading through ToggleOpen, SetOpen and
 * ReadSubFolders, path lookup through FindFolder and FindByFullPath, symbolic links, unreadable
 * folders, and the printers. The drive map and the file list are process-wide, so TearDown resets
 * both.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <allegro.h>

#include "core/files/DriveMap.h"
#include "core/files/FileListEntry.h"
#include "core/files/FileSystem.h"
#include "core/files/Folder.h"
#include "support/HeadlessAllegro.h"
#include "support/TempFolder.h"

namespace {

// The program's drive map with only T: mapped, to a temporary folder that
// holds Games\Saves\Old, Games\Mods and Music.
class FileSystemTest : public ::testing::Test {
protected:
   // Owns the real files that T: points at; each test gets a fresh one.
   TempFolder folder;
   FileSystem fs;

   void SetUp() override {
      StartHeadlessAllegro();
      // Unmapping every drive first means ReadDrives sees only the drives a test maps.
      drive_map.UnmapAll();
      drive_map.MapDrive('T', folder.Path());
      folder.MakeFolder("Games/Saves/Old");
      folder.MakeFolder("Games/Mods");
      folder.MakeFolder("Music");
      // Games then holds two folders and a file, so tests can tell folders from files.
      folder.WriteFile("Games/readme.txt", "");
   }

   void TearDown() override {
      // The drive map is global, so later tests would otherwise inherit T:.
      drive_map.Reset();
      // Reading a folder can fill the global file list (see ReadingAFolderOverwritesTheFileList),
      // so it is emptied after each test.
      ClearFileList();
   }

   // Returns the short names of the direct sub-folders, in the order stored.
   static std::vector<std::string> Names(const Folder& parent) {
      std::vector<std::string> names;
      for (const Folder& sub : parent.sub_folders) {
         names.push_back(sub.short_name);
      }
      return names;
   }
};

}  // namespace

// A root keeps its backslash. A path without a trailing backslash gives its last piece. A bare
// "D:" or a path ending in a backslash comes back whole.
TEST(FolderNames, ShortNameIsTheLastPiece) {
   EXPECT_EQ(GetShortFolderName("D:\\"), "D:\\");
   EXPECT_EQ(GetShortFolderName("D:\\Games\\Saves"), "Saves");
   EXPECT_EQ(GetShortFolderName("D:"), "D:");
   EXPECT_EQ(GetShortFolderName("D:\\Games\\"), "D:\\Games\\");
}

TEST_F(FileSystemTest, ReadDrivesGivesOneFolderPerPresentDrive) {
   TempFolder second;
   drive_map.MapDrive('E', second.Path());
   // F: points at a path that does not exist, so no folder is expected for it. The list is
   // expected in drive-letter order: E, T, Z.
   drive_map.MapDrive('F', folder.File("missing"));
   drive_map.MapDrive('Z', second.Path());
   fs.ReadDrives();
   ASSERT_EQ(fs.drives.size(), 3u);
   const Folder& e = fs.drives.front();
   // drives is walked with iterators, so the middle drive is reached with std::next.
   const Folder& t = *std::next(fs.drives.begin());
   EXPECT_EQ(fs.drives.back().full_path, "Z:\\");
   EXPECT_EQ(fs.drives.back().short_name, "Z:");
   EXPECT_EQ(e.full_path, "E:\\");
   EXPECT_EQ(e.short_name, "E:");
   EXPECT_EQ(t.full_path, "T:\\");
   EXPECT_EQ(t.level, 0);
   EXPECT_EQ(t.parent, nullptr);
   EXPECT_FALSE(t.read);
   EXPECT_FALSE(t.open);
   EXPECT_TRUE(fs.read);
}

// Only ToggleOpen and ReadSubFolders are seen reading here; ReadDrives leaves every drive unread.
TEST_F(FileSystemTest, FoldersReadTheirSubFoldersLazily) {
   fs.ReadDrives();
   Folder& t = fs.drives.front();
   t.ToggleOpen();
   EXPECT_TRUE(t.open);
   EXPECT_TRUE(t.read);
   EXPECT_EQ(Names(t), (std::vector<std::string>{"Games", "Music"}));
   const Folder& games = t.sub_folders.front();
   EXPECT_EQ(games.full_path, "T:\\Games");
   EXPECT_EQ(games.level, 1);
   EXPECT_EQ(games.parent, &t);
   EXPECT_FALSE(games.read);

   // An unread folder toggled twice is read once, then closed.
   Folder& music = t.sub_folders.back();
   music.ToggleOpen();
   // Later is made after the first toggle has read Music, so it shows only after an explicit
   // ReadSubFolders.
   folder.MakeFolder("Music/Later");
   music.ToggleOpen();
   EXPECT_FALSE(music.open);
   EXPECT_TRUE(music.read);
   EXPECT_TRUE(music.sub_folders.empty());
   music.SetOpen(true);
   EXPECT_TRUE(music.sub_folders.empty()) << "an open folder already read is not read again";
   music.ReadSubFolders();
   EXPECT_EQ(Names(music), (std::vector<std::string>{"Later"}));
}

// Names are matched and listed as raw bytes. Neither the odd name nor the Latin-1 name may be
// dropped or changed when searched, listed as sub-folders, or used in a file-list path.
TEST_F(FileSystemTest, FoldersWithNamesThatAreNotUtf8AreFoundAndListed) {
   const std::string odd = "\xFD\xB5\xB5\xB5\xB5\xB5x";
   const std::string latin = "caf\xE9";
   folder.MakeFolder("Music/" + odd);
   folder.MakeFolder("Music/" + latin);
   folder.WriteFile("Music/" + latin + "/song.txt", "");
   std::string path = "T:\\Music\\" + latin;
   Folder* found = fs.FindFolder(path);
   ASSERT_NE(found, nullptr);
   EXPECT_EQ(found->short_name, latin);
   EXPECT_EQ(Names(*found->parent), (std::vector<std::string>{latin, odd}));
   ReadFileList((path + "\\*").c_str(), 0, 0, "txt");
   ASSERT_EQ(GetFileList().size(), 1u);
   EXPECT_EQ(GetFileList().front().path, path + "\\song.txt");
}

// FindFolder rewrites its argument in place: '/' becomes '\' and a trailing '\' is dropped, so
// "T:\" becomes "T:", which still finds the drive root. Other text stays as it is. Lookups are
// case-sensitive. A doubled separator, "..", an unknown folder, an unmapped drive or an empty path
// each give null.
TEST_F(FileSystemTest, FindFolderNormalisesItsArgument) {
   struct Case {
      std::string path;
      std::string rewritten;
      std::string found;  // full path of the folder found; empty for none
   };
   const Case cases[] = {
      {"T:/Games/", "T:\\Games", "T:\\Games"},
      {"T:\\Games\\Saves\\Old", "T:\\Games\\Saves\\Old", "T:\\Games\\Saves\\Old"},
      {"T:", "T:", "T:\\"},
      {"T:\\", "T:", "T:\\"},
      {"t:\\Games", "t:\\Games", ""},
      {"T:\\games", "T:\\games", ""},
      {"T:\\\\Games", "T:\\\\Games", ""},
      {"T:\\Games\\..", "T:\\Games\\..", ""},
      {"T:\\..", "T:\\..", ""},
      {"T:\\Nowhere\\Saves", "T:\\Nowhere\\Saves", ""},
      {"Q:\\Games", "Q:\\Games", ""},
      {"", "", ""},
   };
   for (const Case& c : cases) {
      std::string path = c.path;
      Folder* found = fs.FindFolder(path);
      EXPECT_EQ(path, c.rewritten);
      EXPECT_EQ(found ? found->full_path : "", c.found) << c.path;
   }
}

// OpenFolder takes the caller's text unchanged. It opens and reads each folder on the way down,
// but leaves siblings such as Mods closed.
TEST_F(FileSystemTest, OpenFolderOpensTheWayDown) {
   const std::string path = "T:/Games/Saves";
   fs.OpenFolder(path);
   EXPECT_EQ(path, "T:/Games/Saves") << "the caller's text is not changed";
   std::string normal = "T:\\Games\\Saves";
   Folder* saves = fs.FindFolder(normal);
   ASSERT_NE(saves, nullptr);
   EXPECT_TRUE(saves->open);
   EXPECT_TRUE(saves->read);
   EXPECT_TRUE(saves->parent->open);
   EXPECT_TRUE(fs.drives.front().open);
   Folder* mods = fs.drives.front().FindSubFolder("Games")->FindSubFolder("Mods");
   ASSERT_NE(mods, nullptr);
   EXPECT_FALSE(mods->open);
   // An unknown path must only return without failing.
   fs.OpenFolder("T:\\Nowhere");
}

// Only descendants are compared, and a miss has to walk the whole subtree, reading every folder on
// the way.
TEST_F(FileSystemTest, FindByFullPathSearchesTheSubtree) {
   fs.ReadDrives();
   Folder& t = fs.drives.front();
   Folder* old = t.FindByFullPath("T:\\Games\\Saves\\Old");
   ASSERT_NE(old, nullptr);
   EXPECT_EQ(old->level, 3);
   EXPECT_EQ(t.FindByFullPath("T:\\"), nullptr) << "the folder's own path is not compared";
   EXPECT_EQ(t.FindByFullPath("T:\\Games\\Nothing"), nullptr);
   EXPECT_TRUE(t.FindSubFolder("Music")->read) << "a miss reads the whole subtree";
}

TEST_F(FileSystemTest, ReadAllWalksNoLinkLoops) {
   // Games/Back points at the temporary root, so walking it would never end. Music/Loop points at
   // itself.
   ASSERT_EQ(symlink(folder.Path().c_str(), folder.File("Games/Back").c_str()), 0);
   ASSERT_EQ(symlink("Loop", folder.File("Music/Loop").c_str()), 0);
   fs.ReadAll();
   Folder& t = fs.drives.front();
   Folder* games = t.FindSubFolder("Games");
   EXPECT_EQ(Names(*games), (std::vector<std::string>{"Back", "Mods", "Saves"}));
   Folder* back = games->FindSubFolder("Back");
   EXPECT_FALSE(back->read) << "a linked folder is listed but not walked";
   EXPECT_TRUE(games->FindSubFolder("Saves")->FindSubFolder("Old")->read);
   // Even after a full read, a missing path gives null.
   EXPECT_EQ(t.FindByFullPath("T:\\Nowhere"), nullptr);
   // Opening a linked folder by hand reads one level at a time.
   back->SetOpen(true);
   EXPECT_EQ(Names(*back), (std::vector<std::string>{"Games", "Music"}));
}

TEST_F(FileSystemTest, FolderPathHoldingANulReadsNoSubFolders) {
   // Listed up to the NUL, it would take the sub-folders of T:\Games.
   Folder cut(std::string("T:\\Games\0x", 11), "x", 1, nullptr);
   cut.ReadSubFolders();
   EXPECT_TRUE(cut.read);
   EXPECT_EQ(Names(cut), std::vector<std::string>());
   std::string path("T:\\Games\0", 9);
   // A NUL in the lookup path also finds nothing.
   EXPECT_EQ(fs.FindFolder(path), nullptr);
}

TEST_F(FileSystemTest, UnreadableFolderIsReadAsEmpty) {
   // The superuser ignores the permission bits, so the case cannot be built.
   if (geteuid() == 0) {
      GTEST_SKIP() << "the superuser reads every folder";
   }
   // Mode 0 makes Music unreadable to its owner.
   ASSERT_EQ(chmod(folder.File("Music").c_str(), 0), 0);
   fs.ReadAll();
   Folder* music = fs.drives.front().FindSubFolder("Music");
   EXPECT_TRUE(music->read);
   EXPECT_TRUE(music->sub_folders.empty());
}

TEST_F(FileSystemTest, ReadingAFolderOverwritesTheFileList) {
   ReadFileList("T:\\Games\\*", 0, 0, "txt");
   // The three entries are Mods, Saves and readme.txt; folders pass any filter.
   ASSERT_EQ(GetFileList().size(), 3u);
   fs.ReadDrives();
   // Reading T:'s sub-folders replaces the file list with those folders' paths.
   fs.drives.front().ReadSubFolders();
   std::vector<std::string> paths;
   for (const FileListEntry& entry : GetFileList()) {
      paths.push_back(entry.path);
   }
   EXPECT_EQ(paths, (std::vector<std::string>{"T:\\Games", "T:\\Music"}));
}

TEST_F(FileSystemTest, PrintersShowTheTreeAsRead) {
   std::ostringstream unread;
   unread << fs;
   // Before any read, only a header line and a blank line are printed.
   EXPECT_EQ(unread.str(), "Printing file system with operator << , drive has not been read.\n\n");

   fs.OpenFolder("T:\\Games");
   std::ostringstream dump;
   dump << fs;
   EXPECT_EQ(dump.str(),
             "Printing file system with operator << , drive has been read.\n"
             "Folder : Full path (T:\\) , Short name (T:) , Level (0) , parent (0) , open , read , 2 sub folders.\n"
             "\n");

   std::ostringstream tree;
   fs.PrintTree(tree);
   // PrintTree indents three spaces per level and shows the sub-folders of read folders only, so
   // unread Music has nothing under it.
   EXPECT_EQ(tree.str(), "T:\n   Games\n      Mods\n      Saves\n   Music\n");

   std::ostringstream paths;
   // PrintSubFolderPaths returns the stream it was given, so calls can chain. It prints one full
   // path per line, then a blank line.
   EXPECT_EQ(&fs.drives.front().PrintSubFolderPaths(paths), &paths);
   EXPECT_EQ(paths.str(), "T:\\Games\nT:\\Music\n\n");
}
