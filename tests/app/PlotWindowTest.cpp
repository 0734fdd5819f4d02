#include <cerrno>
#include <cstring>
// The plot window inside the test process: the picture saver and the
// refusals, headless.
#include "app/PlotWindow.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>
#include <loadpng.h>

#include "support/HeadlessAllegro.h"
#include "support/PlotPng.h"

namespace {

class TempDir {
public:
   TempDir() {
      std::string templ = (std::filesystem::temp_directory_path() / "plot-test-XXXXXX").string();
      std::vector<char> buf(templ.begin(), templ.end());
      buf.push_back('\0');
      if (mkdtemp(buf.data())) {
         path = buf.data();
      }
   }
   ~TempDir() {
      std::error_code ec;
      if (!path.empty()) {
         std::filesystem::remove_all(path, ec);
      }
   }
   std::string path;
};

TEST(PlotWindowTest, SavedPictureIsOpaqueAndKeepsItsColours) {
   StartHeadlessAllegro();
   loadpng_init();
   TempDir dir;
   ASSERT_FALSE(dir.path.empty());

   // Packed by makecol32, as the window's buffer is: alpha bytes 0.
   BITMAP* bmp = create_bitmap_ex(32, 40, 30);
   ASSERT_NE(bmp, nullptr);
   clear_to_color(bmp, makecol32(64, 64, 64));
   hline(bmp, 0, 10, 39, makecol32(255, 255, 255));
   vline(bmp, 5, 0, 29, makecol32(127, 127, 127));
   const std::string file = dir.path + "/plot1.png";
   ASSERT_EQ(SavePlotPicture(file.c_str(), bmp), 0);
   destroy_bitmap(bmp);

   PngPicture picture;
   ASSERT_TRUE(picture.Load(file)) << picture.error;
   EXPECT_EQ(picture.width, 40);
   EXPECT_EQ(picture.height, 30);
   EXPECT_TRUE(picture.FullyOpaque());
   EXPECT_EQ(picture.At(20, 20), Rgb(64, 64, 64));
   EXPECT_EQ(picture.At(20, 10), Rgb(255, 255, 255));
   EXPECT_EQ(picture.At(5, 3), Rgb(127, 127, 127));
}

TEST(PlotWindowTest, SaveIntoAMissingFolderFails) {
   StartHeadlessAllegro();
   loadpng_init();
   BITMAP* bmp = create_bitmap_ex(32, 4, 4);
   ASSERT_NE(bmp, nullptr);
   ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, "an older, unrelated error");
   EXPECT_NE(SavePlotPicture("/nonexistent-folder-for-plots/plot1.png", bmp), 0);
   EXPECT_STREQ(allegro_error, std::strerror(ENOENT));
   destroy_bitmap(bmp);
}

TEST(PlotWindowTest, RefusesWithoutAGraphicsMode) {
   StartHeadlessAllegro();
   ASSERT_EQ(screen, nullptr);
   const int count = plot_save_count;
   testing::internal::CaptureStdout();
   RunPlotWindow(nullptr, "x", -10, 10, -10, 10);
   const std::string out = testing::internal::GetCapturedStdout();
   EXPECT_EQ(out, "plot : No graphics mode is set. Set one with change_res(width,height) first.\n");
   EXPECT_EQ(plot_save_count, count);
}

}  // namespace
