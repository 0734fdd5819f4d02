/*
 * Checks the global file list: what FilterFileList keeps and in what order, what ReadFileList
 * finds in a folder mapped to a drive, and what PrintFileList and PrintDriveList print. Fill
 * builds a listing directly with AddToFileList. Paths reads the list back in its stored order.
 * TearDown clears the list because it is shared by every test in the process.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <allegro.h>

#include "core/files/DriveMap.h"
#include "core/files/FileListEntry.h"
#include "support/HeadlessAllegro.h"
#include "support/TempFolder.h"

namespace {

// Returns the full path of each entry in the global list, in list order, so whole listings compare
// with one EXPECT_EQ.
std::vector<std::string> Paths() {
   std::vector<std::string> paths;
   for (const FileListEntry& entry : GetFileList()) {
      paths.push_back(entry.path);
   }
   return paths;
}

class FileListTest : public ::testing::Test {
protected:
   // The list is global, so entries left here would show up in the next test.
   void TearDown() override { ClearFileList(); }

   // Entries named like "zz/" are folders.
   static void Fill(const std::vector<std::string>& names) {
      // Fill always starts from an empty list; the loop only appends.
      ClearFileList();
      for (const std::string& name : names) {
         bool folder = !name.empty() && name.back() == '/';
         // The trailing slash only marks a folder and is dropped, so "zz/" is added as "D:\zz"
         // with FA_DIREC.
         AddToFileList(("D:\\" + (folder ? name.substr(0, name.size() - 1) : name)).c_str(),
                       folder ? FA_DIREC : FA_ARCH, nullptr);
      }
   }
};

}  // namespace

TEST_F(FileListTest, FilterKeepsFoldersThenSortsTheFilesThatPass) {
   struct Case {
      std::vector<std::string> listing;
      std::string filter;
      std::vector<std::string> result;
   };
   // In the first case, "." and ".." are dropped, and "a.TXT" fails "txt" because the match is
   // case-sensitive. In the third case, "*" inside a list matches nothing more. An empty item in
   // "bmp;" matches files with no extension, which sort first. Folders pass every filter, even
   // when no file does.
   const Case cases[] = {
      {{"./", "../", "zz/", "b.txt", "a.TXT", "c.txt"}, "txt", {"zz", "b.txt", "c.txt"}},
      {{"b.txt", "a.bmp", "c"}, "*", {"c", "a.bmp", "b.txt"}},
      {{"b.txt", "a.bmp", "c"}, "*;txt", {"b.txt"}},
      {{"x.b", "y.a", "z.b"}, "a;b", {"y.a", "x.b", "z.b"}},
      // The selection sort exchanges: equal extensions need not keep the
      // listing order.
      {{"a.x", "b.x", "c.a"}, "*", {"c.a", "b.x", "a.x"}},
      {{"a.bmp", "noext", "c.png"}, "bmp;", {"noext", "a.bmp"}},
      {{"a.bmp", "noext"}, "", {"noext"}},
      {{"y/", "a.bmp", "x/"}, "png", {"y", "x"}},
      // Bytes compare unsigned: a high byte sorts after every letter; a
      // prefix sorts first.
      {{"a.\xE9", "b.z", "c.zz", "d.z"}, "*", {"b.z", "d.z", "c.zz", "a.\xE9"}},
   };
   for (const Case& c : cases) {
      Fill(c.listing);
      FilterFileList(c.filter);
      std::vector<std::string> expected;
      for (const std::string& name : c.result) {
         expected.push_back("D:\\" + name);
      }
      // The filter is printed because the failure message does not show which row failed.
      EXPECT_EQ(Paths(), expected) << "filter '" << c.filter << "'";
   }
}

TEST_F(FileListTest, ReadFileListListsADriveFolder) {
   StartHeadlessAllegro();
   TempFolder folder;
   // T: points at the temporary folder until the Reset at the end, so "T:\*" lists it.
   drive_map.MapDrive('T', folder.Path());
   folder.MakeFolder("b-folder");
   folder.MakeFolder("a-folder");
   folder.WriteFile("notes.txt", "");
   folder.WriteFile("image.bmp", "");
   folder.WriteFile("readme", "");
   // b-folder was made first, yet a-folder is expected first. Among files, bmp sorts before txt,
   // and "readme" fails the filter.
   ReadFileList("T:\\*", 0, 0, "txt;bmp");
   EXPECT_EQ(Paths(), (std::vector<std::string>{"T:\\a-folder", "T:\\b-folder", "T:\\image.bmp", "T:\\notes.txt"}));
   // FA_DIREC as the third argument leaves folders out. Under "*", "readme" has the empty
   // extension and sorts first.
   ReadFileList("T:\\*", 0, FA_DIREC, "*");
   EXPECT_EQ(Paths(), (std::vector<std::string>{"T:\\readme", "T:\\image.bmp", "T:\\notes.txt"}));
   // An unmapped drive and a null pattern both leave the list empty instead of failing.
   ReadFileList("Q:\\*", 0, 0, "*");
   EXPECT_TRUE(GetFileList().empty());
   ReadFileList(nullptr, 0, 0, "*");
   EXPECT_TRUE(GetFileList().empty());
   drive_map.Reset();
}

TEST_F(FileListTest, PrintersWriteTheirLines) {
   Fill({"a.txt", "b.txt"});
   std::ostringstream files;
   PrintFileList(files);
   // Each entry prints as "#index 'path'", and a blank line closes the listing, even when it is
   // empty.
   EXPECT_EQ(files.str(), "File list has 2 entries.\n#0 'D:\\a.txt'\n#1 'D:\\b.txt'\n\n");
   std::ostringstream drives;
   PrintDriveList({"C:\\", "D:\\"}, drives);
   EXPECT_EQ(drives.str(), "Drive list has 2 entries.\nC:\\\nD:\\\n\n");
   ClearFileList();
   std::ostringstream empty;
   PrintFileList(empty);
   EXPECT_EQ(empty.str(), "File list has 0 entries.\n\n");
}

// Many files over few extensions, some of them prefixes of others, in an
// order that makes the sort exchange files across long distances: the
// result must be exactly the one of the selection sort (for each position,
// the first smallest of the rest swapped in).
TEST_F(FileListTest, LongListingsSortExactlyLikeTheSelectionSort) {
   // Several extensions are prefixes of others ("t", "tx", "txt"), one is empty, and "PNG" sorts
   // before every lowercase extension.
   const char* extensions[] = {"txt", "png", "tx", "", "PNG", "bmp", "t"};
   std::vector<std::string> names;
   for (int i = 0; i < 400; ++i) {
      // The index cycles the seven extensions irregularly. For example, i=0 gives 0 ("txt"), i=1
      // gives 5 ("bmp"), i=2 gives 3 (no extension, "f2"), and i=7 gives 36%7=1 ("png").
      const std::string extension = extensions[(i * 5 + i / 7) % 7];
      names.push_back("f" + std::to_string(i) + (extension.empty() ? "" : "." + extension));
   }
   Fill(names);
   FilterFileList("*");

   std::vector<std::string> expected;
   for (const std::string& name : names) {
      expected.push_back("D:\\" + name);
   }
   // Takes the text after the last dot, or an empty string when there is none, e.g. "D:\f2".
   auto extension_of = [](const std::string& path) {
      const size_t dot = path.find_last_of('.');
      return dot == std::string::npos ? std::string() : path.substr(dot + 1);
   };
   for (size_t p = 0; p < expected.size(); ++p) {
      size_t smallest = p;
      for (size_t i = p + 1; i < expected.size(); ++i) {
         // The comparison is strict, so ties keep the first smallest. The swap can then move an
         // equal-extension file past others, which is the order FilterFileList must match.
         if (extension_of(expected[i]) < extension_of(expected[smallest])) {
            smallest = i;
         }
      }
      std::swap(expected[p], expected[smallest]);
   }
   EXPECT_EQ(Paths(), expected);
}
