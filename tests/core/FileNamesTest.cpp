#include "core/FileNames.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "support/ResourceFiles.h"
#include "core/resources/BitmapHandler.h"
#include "core/Color.h"
#include "core/resources/Resource.h"
#include "core/resources/ResourceRegistry.h"
#include "support/FreshProcess.h"
#include "support/HeadlessAllegro.h"
#include "support/NoLocale.h"
#include "support/TempFolder.h"

namespace {

// Folders a file is saved into and loaded back from: a plain name, a UTF-8
// one with a space, and a Latin-1 byte that is no UTF-8 at all (names are
// the system's bytes, whatever the locale calls them).
const std::vector<std::string> kFolderNames = {"plain", "tmp \xC3\xA9", "l\xE9"};

// A 3 x 2 picture of one colour saved by the library into folder/name.
std::string SavedPicture(const TempFolder& folder, const std::string& sub, int r, int g, int b) {
   folder.MakeFolder(sub);
   const std::string path = folder.File(sub + "/picture.bmp");
   BitmapHandler picture(32, 3, 2, Color(r, g, b, 32), MEMORY, SOLID, nullptr);
   EXPECT_TRUE(picture.SaveImage(path.c_str(), nullptr)) << path;
   return path;
}

// Allegro as it starts with no LANG: names converted to ASCII. The encoding
// the test found is put back after it.
class FileNamesWithoutLang : public ::testing::Test {
protected:
   void SetUp() override {
      StartHeadlessAllegro();
      saved_encoding = get_filename_encoding();
   }
   void TearDown() override { set_filename_encoding(saved_encoding); }

   static void AsAllegroStartsWithoutLang() { set_filename_encoding(U_ASCII); }

   TempFolder folder;

private:
   int saved_encoding = U_UTF8;
};

TEST_F(FileNamesWithoutLang, BitmapHandlerLoadsWhatItSavedIntoAnyFolder) {
   std::vector<std::string> paths;
   for (const std::string& sub : kFolderNames) {
      paths.push_back(SavedPicture(folder, sub, 200, 100, 50));
   }
   for (const std::string& path : paths) {
      AsAllegroStartsWithoutLang();
      BitmapHandler loaded;
      ASSERT_TRUE(loaded.LoadImageAtDepth(path.c_str(), nullptr, 32, MEMORY, SOLID)) << path;
      EXPECT_EQ(getpixel(loaded.bmp, 2, 1), makecol32(200, 100, 50)) << path;
   }
}

TEST_F(FileNamesWithoutLang, ResourcesLoadPicturesAndDatafilesFromAnyFolder) {
   for (const std::string& sub : kFolderNames) {
      SavedPicture(folder, sub, 10, 20, 30);
      ASSERT_TRUE(WriteDatafile(folder.File(sub + "/assets.dat"))) << sub;
   }
   for (const std::string& sub : kFolderNames) {
      const std::string picture = folder.File(sub + "/picture.bmp");
      const std::string datafile = folder.File(sub + "/assets.dat");
      ResourceRegistry registry;
      AsAllegroStartsWithoutLang();
      Resource bitmap(picture, RES_TYPE_BITMAP, true, &registry);
      AsAllegroStartsWithoutLang();
      Resource data(datafile, RES_TYPE_DATAFILE, true, &registry);
      ASSERT_NE(bitmap.data, nullptr) << picture;
      EXPECT_EQ(getpixel(static_cast<BITMAP*>(bitmap.data), 0, 0), makecol32(10, 20, 30)) << picture;
      EXPECT_NE(data.data, nullptr) << datafile;
   }
}

// A program that starts Allegro by itself, not through the library's set-up,
// with no locale at all, as a login shell or a service starts it: what the
// library saves there, it loads again.
TEST(FileNamesFreshProgram, WithoutLocaleLoadsWhatItSavedIntoANonAsciiFolder) {
   NoLocale no_locale;
   ExpectInFreshProcess([] {
      ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
      ASSERT_EQ(get_filename_encoding(), U_ASCII) << "Allegro took another encoding from no locale";
      set_color_depth(32);
      TempFolder folder;
      const std::string path = SavedPicture(folder, "tmp \xC3\xA9", 40, 50, 60);
      BitmapHandler loaded;
      ASSERT_TRUE(loaded.LoadImage(path.c_str(), nullptr, MEMORY, SOLID)) << path;
      EXPECT_EQ(getpixel(loaded.bmp, 0, 0), makecol32(40, 50, 60));
   });
}

}  // namespace
