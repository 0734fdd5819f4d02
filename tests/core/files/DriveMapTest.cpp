/*
 * Tests DriveMap, which turns DOS-style drive paths into native paths under the folder mapped to
 * each letter, and lists files the way Allegro's for_each_file does. Each fixture test starts with
 * a fresh temporary folder mapped as drive T. List gathers every name ForEachFile hands to
 * Collect, in the order it hands them. The cases check translation and listing, which must never
 * climb above a drive's root. They also check attribute bits and filters, refusal of paths holding
 * a NUL, the native path length limit, and the text-only Resolve.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <unistd.h>
#include <vector>

#include <allegro.h>

#include "core/files/DriveMap.h"
#include "support/HeadlessAllegro.h"
#include "support/TempFolder.h"

namespace {

class DriveMapTest : public ::testing::Test {
protected:
   TempFolder folder;
   DriveMap drives;

   void SetUp() override {
      StartHeadlessAllegro();
      drives.MapDrive('T', folder.Path());
   }

   // in_attrib keeps only entries that have all those bits, and out_attrib drops entries that have
   // any of them. Zero means no filter, as the listing tests below show.
   std::vector<std::string> List(const std::string& pattern, int in_attrib = 0, int out_attrib = 0) {
      std::vector<std::string> names;
      drives.ForEachFile(pattern, in_attrib, out_attrib, Collect, &names);
      return names;
   }

   // The text with each NUL written out, for failure messages.
   static std::string Shown(const std::string& text) {
      std::string shown;
      for (char c : text) {
         shown += c == '\0' ? std::string("<NUL>") : std::string(1, c);
      }
      return shown;
   }

   // Returning 0 lets the listing go on; a nonzero return stops it after this entry (see
   // StopsWhenTheCallbackSaysSo).
   static int Collect(const char* filename, int, void* param) {
      static_cast<std::vector<std::string>*>(param)->push_back(filename);
      return 0;
   }
};

}  // namespace

// A ".." at the drive root stays at the root: "T:\\a\\..\\..\\..\\b" goes into a, up to the root,
// stays there twice, then into b, giving root + "/b". Lower-case letters work, C maps to "/" by
// default, and the 2000-byte name is refused as past the native path limit.
TEST_F(DriveMapTest, TranslatesDrivePathsWithoutLeavingTheRoot) {
   const std::string root = folder.Path();
   struct Case {
      std::string path;
      bool ok;
      std::string native;
   };
   const Case cases[] = {
      {"T:", true, root},
      {"T:\\", true, root},
      {"t:\\a\\b", true, root + "/a/b"},
      {"T:/a/./b/", true, root + "/a/b"},
      {"T:\\a\\..\\b", true, root + "/b"},
      {"T:\\..\\..\\etc", true, root + "/etc"},
      {"T:\\a\\..\\..\\..\\b", true, root + "/b"},
      {"T:\\a\\\\b", true, root + "/a/b"},
      {"C:\\", true, "/"},
      {"C:\\usr\\..\\..\\tmp", true, "/tmp"},
      {"Q:\\a", false, ""},
      {"\\a", false, ""},
      {"a", false, ""},
      {"", false, ""},
      {"1:\\a", false, ""},
      {"T:\\" + std::string(2000, 'x'), false, ""},
      {"Z:\\a", true, root + "/z/a"},
      {"z:", true, root + "/z"},
   };
   // The folder "z" is never created, yet "Z:\\a" still translates, so ToNative rewrites text
   // without checking that anything exists.
   drives.MapDrive('Z', root + "/z");
   for (const Case& c : cases) {
      // The preset value shows that a refused path leaves the output untouched.
      std::string native = "unchanged";
      EXPECT_EQ(drives.ToNative(c.path, native), c.ok) << c.path;
      EXPECT_EQ(native, c.ok ? c.native : "unchanged") << c.path;
   }
}

// DriveExists takes an index from 'A' = 0, so -1 and 26 fall outside the letters. A drive counts
// only when its folder exists. UnmapAll removes even C, and Reset brings C back as "/".
TEST_F(DriveMapTest, DrivesExistOnlyWhenMappedToAFolder) {
   EXPECT_TRUE(drives.DriveExists('C' - 'A'));
   EXPECT_TRUE(drives.DriveExists('T' - 'A'));
   EXPECT_FALSE(drives.DriveExists('D' - 'A'));
   EXPECT_FALSE(drives.DriveExists(-1));
   EXPECT_FALSE(drives.DriveExists(26));
   drives.MapDrive('D', folder.File("missing"));
   EXPECT_FALSE(drives.DriveExists('D' - 'A'));
   drives.MapDrive('z', folder.Path());
   EXPECT_TRUE(drives.DriveExists('Z' - 'A'));
   EXPECT_EQ(drives.NativeRoot('Z'), folder.Path());
   drives.UnmapDrive('t');
   EXPECT_FALSE(drives.DriveExists('T' - 'A'));
   EXPECT_EQ(drives.NativeRoot('T'), "");
   drives.UnmapAll();
   EXPECT_FALSE(drives.DriveExists('C' - 'A'));
   drives.Reset();
   EXPECT_EQ(drives.NativeRoot('C'), "/");
}

// Names come back sorted, with "." and "..", always as backslash drive paths, even for a "/"
// pattern. "T:*.txt" lists the root, and the listing does not descend into "c".
TEST_F(DriveMapTest, ListsInNameOrderAsDrivePaths) {
   folder.WriteFile("b.txt", "");
   folder.WriteFile("a.txt", "");
   folder.MakeFolder("c");
   folder.WriteFile("c/inner.txt", "");
   EXPECT_EQ(List("T:\\*"), (std::vector<std::string>{"T:\\.", "T:\\..", "T:\\a.txt", "T:\\b.txt", "T:\\c"}));
   EXPECT_EQ(List("T:\\*", FA_DIREC), (std::vector<std::string>{"T:\\.", "T:\\..", "T:\\c"}));
   EXPECT_EQ(List("T:/c/*.txt"), (std::vector<std::string>{"T:\\c\\inner.txt"}));
   EXPECT_EQ(List("T:*.txt"), (std::vector<std::string>{"T:\\a.txt", "T:\\b.txt"}));
}

// The pattern's ".." parts are clamped to the root for the lookup but kept in the names handed
// back. A pattern with no drive, or with no name part, yields nothing.
TEST_F(DriveMapTest, ListingNeverLeavesTheDrive) {
   folder.WriteFile("inside.txt", "");
   std::vector<std::string> expected{"T:\\..\\..\\inside.txt"};
   EXPECT_EQ(List("T:\\..\\..\\*.txt"), expected);
   EXPECT_TRUE(List("Q:\\*").empty());
   EXPECT_TRUE(List("*").empty());
   EXPECT_TRUE(List("T:\\").empty());
}

// Sorting is by bytes: 'c' (0x63) comes before 'p', which comes before 0xFD, so the odd name comes
// last. out_attrib FA_DIREC drops "." and "..".
TEST_F(DriveMapTest, ListsEveryNameAsItsBytes) {
   // Not UTF-8: a six-byte form of the old rules, and Latin-1 e acute.
   const std::string odd = "\xFD\xB5\xB5\xB5\xB5\xB5x";
   const std::string latin = "caf\xE9.txt";
   folder.WriteFile(odd, "odd");
   folder.WriteFile(latin, "latin");
   folder.WriteFile("plain.txt", "");
   EXPECT_EQ(List("T:\\*", 0, FA_DIREC),
             (std::vector<std::string>{"T:\\" + latin, "T:\\plain.txt", "T:\\" + odd}));
   EXPECT_EQ(List("T:\\*.txt"), (std::vector<std::string>{"T:\\" + latin, "T:\\plain.txt"}));
   // The listed names open.
   for (const std::string& name : {odd, latin}) {
      std::string native;
      ASSERT_TRUE(drives.ToNative("T:\\" + name, native));
      EXPECT_TRUE(drives.Exists("T:\\" + name));
      EXPECT_TRUE(std::ifstream(native).good()) << native;
   }
}

TEST_F(DriveMapTest, AttributeBitsAndFiltersAsAllegroGivesThem) {
   folder.WriteFile("file", "");
   folder.WriteFile(".hidden", "");
   folder.WriteFile("..x", "");
   folder.MakeFolder("sub");
   folder.MakeFolder(".hdir");
   // The relative target "sub" is read from the link's own folder, so the link leads to the real
   // folder sub.
   ASSERT_EQ(symlink("sub", folder.File("to_sub").c_str()), 0);
   ASSERT_EQ(symlink("nowhere", folder.File("broken").c_str()), 0);
   std::vector<std::pair<std::string, int>> seen;
   auto collect = [](const char* filename, int attrib, void* param) {
      static_cast<std::vector<std::pair<std::string, int>>*>(param)->emplace_back(filename, attrib);
      return 0;
   };
   drives.ForEachFile("T:\\*", 0, 0, collect, &seen);
   // "." is a dot-name and hidden, ".." is not; a link counts as what it
   // leads to, and one that leads nowhere is left out.
   const std::vector<std::pair<std::string, int>> expected = {
      {"T:\\.", FA_DIREC | FA_HIDDEN}, {"T:\\..", FA_DIREC},        {"T:\\..x", FA_HIDDEN},
      {"T:\\.hdir", FA_DIREC | FA_HIDDEN}, {"T:\\.hidden", FA_HIDDEN}, {"T:\\file", 0},
      {"T:\\sub", FA_DIREC},              {"T:\\to_sub", FA_DIREC},
   };
   EXPECT_EQ(seen, expected);
   // Folders that are not hidden: "." is hidden, so it goes, while ".." and the link to a folder
   // stay.
   EXPECT_EQ(List("T:\\*", FA_DIREC, FA_HIDDEN), (std::vector<std::string>{"T:\\..", "T:\\sub", "T:\\to_sub"}));
   // "*.*" also matches "file", which has no dot.
   EXPECT_EQ(List("T:\\*.*", 0, FA_HIDDEN | FA_DIREC), (std::vector<std::string>{"T:\\file"}));
   EXPECT_EQ(List("T:\\?ub"), (std::vector<std::string>{"T:\\sub"}));
   // "*." matches only names ending in a dot, here "." and "..".
   EXPECT_EQ(List("T:\\*.", FA_DIREC), (std::vector<std::string>{"T:\\.", "T:\\.."}));
   EXPECT_EQ(List("T:\\file"), (std::vector<std::string>{"T:\\file"}));
   // Matching is case-sensitive.
   EXPECT_TRUE(List("T:\\FILE").empty());
}

// A native name holding a backslash is left out, since as a drive path it would read back as two
// path parts.
TEST_F(DriveMapTest, SkipsNativeNamesWithABackslash) {
   folder.WriteFile("odd\\name.txt", "");
   folder.WriteFile("plain.txt", "");
   EXPECT_EQ(List("T:\\*.txt"), (std::vector<std::string>{"T:\\plain.txt"}));
}

TEST_F(DriveMapTest, PathsHoldingANulAreRefused) {
   // The system would read each of these only up to the NUL, that is as the
   // folder "sub" or the drive's root, and hand out the wrong names.
   folder.MakeFolder("sub");
   folder.WriteFile("sub/a.txt", "");
   const std::string nul(1, '\0');
   const std::string paths[] = {
      "T:\\sub" + nul, "T:\\sub\\" + nul + "x", "T:" + nul + "\\sub", "T:\\" + nul + "\\..\\sub",
   };
   for (const std::string& path : paths) {
      const std::string shown = Shown(path);
      std::string native = "unchanged";
      EXPECT_FALSE(drives.ToNative(path, native)) << shown;
      EXPECT_EQ(native, "unchanged") << shown;
      EXPECT_FALSE(drives.Exists(path)) << shown;
      EXPECT_FALSE(drives.IsFolder(path)) << shown;
      EXPECT_FALSE(drives.IsLink(path)) << shown;
      // A listing under a NUL path yields nothing at all, not the cut folder's names.
      EXPECT_EQ(List(path + "\\*"), std::vector<std::string>()) << shown;
   }
   // A NUL in the pattern part is refused too, while the same listing without it still works.
   EXPECT_TRUE(List("T:\\sub\\*" + nul + ".x").empty());
   EXPECT_EQ(List("T:\\sub\\*.txt"), (std::vector<std::string>{"T:\\sub\\a.txt"}));
   // A drive mapped to a folder with a NUL in it would be that folder cut.
   drives.MapDrive('U', folder.Path() + nul + "/sub");
   EXPECT_FALSE(drives.DriveExists('U' - 'A'));
   EXPECT_FALSE(drives.IsFolder("U:\\"));
   EXPECT_TRUE(List("U:\\*").empty());
}

TEST_F(DriveMapTest, ListsEntriesUpToThePathLimit) {
   // Folders deep enough that a name of 100 bytes ends its native path
   // exactly at the limit.
   const size_t folder_length = DriveMap::MAX_NATIVE_PATH - 1 - 100;
   ASSERT_LT(folder.Path().size(), folder_length);
   std::string relative;
   std::string drive_folder = "T:";
   while (folder.Path().size() + relative.size() < folder_length) {
      const size_t left = folder_length - folder.Path().size() - relative.size();
      // Larger gaps take 150 bytes at a time. Once at most 201 bytes are left, one piece of left -
      // 1 plus its slash ends exactly at folder_length. For example, 320 left takes 150 + 1,
      // leaving 169, which is filled by a 168-byte piece.
      const std::string piece(left <= 201 ? left - 1 : 150, 'd');
      relative += "/" + piece;
      drive_folder += "\\" + piece;
   }
   const std::string at_limit(100, 'a');
   const std::string past_limit(101, 'b');
   folder.WriteFile(relative.substr(1) + "/" + at_limit, "");
   folder.WriteFile(relative.substr(1) + "/" + past_limit, "");
   ASSERT_EQ(folder.File(relative.substr(1) + "/" + at_limit).size(), size_t(DriveMap::MAX_NATIVE_PATH));
   ASSERT_TRUE(drives.IsFolder(drive_folder));

   // The 101-byte name is one byte over the limit, so only the 100-byte one is listed.
   EXPECT_EQ(List(drive_folder + "\\*", 0, FA_DIREC), (std::vector<std::string>{drive_folder + "\\" + at_limit}));
   std::string native;
   EXPECT_TRUE(drives.ToNative(drive_folder + "\\" + at_limit, native));
   EXPECT_FALSE(drives.ToNative(drive_folder + "\\" + past_limit, native));
}

// The first entry stops the walk, so the callback runs once, and ForEachFile still returns 0.
TEST_F(DriveMapTest, StopsWhenTheCallbackSaysSo) {
   folder.WriteFile("a.txt", "");
   folder.WriteFile("b.txt", "");
   int calls = 0;
   auto stop = [](const char*, int, void* param) {
      ++*static_cast<int*>(param);
      return 1;
   };
   EXPECT_EQ(drives.ForEachFile("T:\\*.txt", 0, 0, stop, &calls), 0);
   EXPECT_EQ(calls, 1);
}

// The link is given an absolute target, and IsLink tells it apart from the folder it leads to.
TEST_F(DriveMapTest, ExistsAndLinks) {
   folder.MakeFolder("real");
   ASSERT_EQ(symlink(folder.File("real").c_str(), folder.File("link").c_str()), 0);
   EXPECT_TRUE(drives.Exists("T:\\real"));
   EXPECT_FALSE(drives.Exists("T:\\none"));
   EXPECT_FALSE(drives.Exists("Q:\\"));
   EXPECT_TRUE(drives.IsLink("T:\\link"));
   EXPECT_FALSE(drives.IsLink("T:\\real"));
}

// Only existing folders inside a mapped drive count, the root "T:\\" included.
TEST_F(DriveMapTest, IsFolderOnlyForFoldersInsideTheDrive) {
   folder.MakeFolder("real");
   folder.WriteFile("file.txt", "x");
   EXPECT_TRUE(drives.IsFolder("T:\\real"));
   EXPECT_TRUE(drives.IsFolder("T:\\"));
   EXPECT_FALSE(drives.IsFolder("T:\\file.txt"));
   EXPECT_FALSE(drives.IsFolder("T:\\none"));
   EXPECT_FALSE(drives.IsFolder("Q:\\"));
}

// Resolve rewrites text only and needs no mapping. "/" becomes "\\", doubled separators collapse,
// and "D:" gains its backslash. A final "." keeps the trailing backslash, and ".." stops at the
// drive root, so "D:\\docs\\..\\..\\..\\etc\\passwd" gives "D:\\etc\\passwd".
TEST(DrivePathResolve, DotsResolveAsTextAndNeverClimbAboveTheDrive) {
   struct Case {
      std::string path;
      std::string resolved;
   };
   const Case cases[] = {
      {"D:\\docs\\a.txt", "D:\\docs\\a.txt"},
      {"D:\\docs\\", "D:\\docs\\"},
      {"D:\\docs\\ b.txt", "D:\\docs\\ b.txt"},
      {"D:\\docs\\a..b.txt", "D:\\docs\\a..b.txt"},
      {"D:\\", "D:\\"},
      {"D:", "D:\\"},
      {"D:\\docs\\..", "D:\\"},
      {"D:\\docs\\..\\music", "D:\\music"},
      {"D:\\docs\\.\\a.txt", "D:\\docs\\a.txt"},
      {"D:\\docs\\sub\\.", "D:\\docs\\sub\\"},
      {"D:\\docs\\..\\..\\..\\etc\\passwd", "D:\\etc\\passwd"},
      {"D:\\docs\\..\\..\\", "D:\\"},
      {"D:\\docs\\/etc//passwd", "D:\\docs\\etc\\passwd"},
      {"D:/docs/../x", "D:\\x"},
      {"\\..\\a", "\\a"},
      // A path holding a NUL comes back as it is, so it is refused where it
      // is used instead of read as the folder before the NUL.
      {std::string("D:\\docs\0x\\a.txt", 15), std::string("D:\\docs\0x\\a.txt", 15)},
      {std::string("D:/a/\0/..", 9), std::string("D:/a/\0/..", 9)},
   };
   for (const Case& c : cases) {
      // Resolve is static, so no fixture or mapped drive is involved.
      EXPECT_EQ(DriveMap::Resolve(c.path), c.resolved) << c.path;
   }
}
