// The plot window inside the test process: the picture saver and the
// refusals, headless.
#include "app/PlotWindow.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>
#include <loadpng.h>

#include "support/FailingFolder.h"
#include "support/FreshProcess.h"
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

// A 40 x 30 graph as the window's buffer holds it: 32 bits, packed by
// makecol32, so every alpha byte is 0.
BITMAP* MakePlotBuffer() {
   BITMAP* bmp = create_bitmap_ex(32, 40, 30);
   if (bmp != nullptr) {
      clear_to_color(bmp, makecol32(64, 64, 64));
      hline(bmp, 0, 10, 39, makecol32(255, 255, 255));
      vline(bmp, 5, 0, 29, makecol32(127, 127, 127));
   }
   return bmp;
}

void ExpectPlotBufferPicture(const std::string& file) {
   PngPicture picture;
   ASSERT_TRUE(picture.Load(file)) << picture.error;
   EXPECT_EQ(picture.width, 40);
   EXPECT_EQ(picture.height, 30);
   EXPECT_TRUE(picture.FullyOpaque());
   EXPECT_EQ(picture.At(20, 20), Rgb(64, 64, 64));
   EXPECT_EQ(picture.At(20, 10), Rgb(255, 255, 255));
   EXPECT_EQ(picture.At(5, 3), Rgb(127, 127, 127));
}

// The plot window saves into the working directory.
class WorkingDirectory {
public:
   explicit WorkingDirectory(const std::string& path) : old(std::filesystem::current_path()) {
      std::filesystem::current_path(path);
   }
   ~WorkingDirectory() { std::filesystem::current_path(old); }
   WorkingDirectory(const WorkingDirectory&) = delete;
   WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
   std::filesystem::path old;
};

TEST(PlotWindowTest, SavedPictureIsOpaqueAndKeepsItsColours) {
   StartHeadlessAllegro();
   loadpng_init();
   TempDir dir;
   ASSERT_FALSE(dir.path.empty());

   BITMAP* bmp = MakePlotBuffer();
   ASSERT_NE(bmp, nullptr);
   const std::string file = dir.path + "/plot1.png";
   ASSERT_EQ(SavePlotPicture(file.c_str(), bmp), 0);
   destroy_bitmap(bmp);
   ExpectPlotBufferPicture(file);
}

// What the console shows while action runs, kept in memory: gtest's own
// capture goes through a file, which a file size limit would cut short.
std::string ConsoleOutputOf(const std::function<void()>& action) {
   std::ostringstream out;
   std::streambuf* old = std::cout.rdbuf(out.rdbuf());
   action();
   std::cout.rdbuf(old);
   return out.str();
}

// A disk that refuses the picture (full, or past the file size limit, with
// or without the signal that limit raises at its default action) costs
// neither the picture saved there before under the same name nor a stray
// file; the console says why, and the number is gone. Once the disk takes
// writes again, the next save writes a whole picture over an earlier one.
class PlotSaveOnFailingDisk : public testing::TestWithParam<WriteFailure> {};

TEST_P(PlotSaveOnFailingDisk, ReportsTheReasonKeepsTheEarlierPictureAndUsesUpTheNumber) {
   const WriteFailure failure = GetParam();
   ExpectInFreshProcess([failure] {
      StartHeadlessAllegro();
      loadpng_init();
      FailingFolder folder(failure);
      ASSERT_TRUE(folder.Ready());
      WorkingDirectory here(folder.Path());
      BITMAP* bmp = MakePlotBuffer();
      ASSERT_NE(bmp, nullptr);
      BITMAP* older = create_bitmap_ex(32, 20, 20);
      ASSERT_NE(older, nullptr);
      clear_to_color(older, makecol32(10, 20, 30));
      ASSERT_EQ(SavePlotPicture("plot1.png", older), 0) << allegro_error;
      destroy_bitmap(older);
      const std::string earlier = folder.Read("plot1.png");
      ASSERT_FALSE(earlier.empty());
      plot_save_count = 1;

      folder.Fail();
      EXPECT_EQ(ConsoleOutputOf([bmp] { SaveNextPlotPicture(bmp); }),
                std::string("save_bitmap failed - allegro reports ") + std::strerror(folder.Error()) +
                    " (plot1.png)\n");
      EXPECT_EQ(plot_save_count, 2);
      EXPECT_EQ(folder.Read("plot1.png"), earlier);
      EXPECT_EQ(folder.Names(), std::vector<std::string>({"plot1.png"}));

      folder.Recover();
      folder.Write("plot2.png", earlier);
      EXPECT_EQ(ConsoleOutputOf([bmp] { SaveNextPlotPicture(bmp); }), "");
      EXPECT_EQ(plot_save_count, 3);
      ExpectPlotBufferPicture(folder.File("plot2.png"));
      EXPECT_EQ(folder.Names(), std::vector<std::string>({"plot1.png", "plot2.png"}));
      destroy_bitmap(bmp);
   });
}

INSTANTIATE_TEST_SUITE_P(, PlotSaveOnFailingDisk,
                         testing::Values(WriteFailure::kFullDisk, WriteFailure::kFileSizeLimit,
                                           WriteFailure::kFileSizeLimitWithSignal),
                         WriteFailureName);

// Saved by an unprivileged user, as writing into the file would: a picture
// of the user's that the user made read-only is refused with the system's
// reason and kept; a private one stays private.
TEST(PlotWindowTest, ReplacedPictureKeepsItsPermissions) {
   ExpectInFreshProcess([] {
      StartHeadlessAllegro();
      loadpng_init();
      umask(022);
      TempDir dir;
      ASSERT_FALSE(dir.path.empty());
      if (geteuid() == 0 && !NobodyMayReach(dir.path)) {
         GTEST_SKIP() << "the user nobody may not reach the temporary folder " << dir.path;
      }
      // Started where the unprivileged user may not go, as in a clone in
      // root's own home folder (mode 0700).
      const std::string private_folder = dir.path + "/private";
      ASSERT_EQ(mkdir(private_folder.c_str(), 0700), 0);
      ASSERT_EQ(chdir(private_folder.c_str()), 0);
      std::string why_not;
      ASSERT_TRUE(BecomeUnprivilegedUser(dir.path, why_not)) << why_not;
      // For good: the user could not go back, and this process ends with
      // the body.
      ASSERT_EQ(chdir(dir.path.c_str()), 0) << std::strerror(errno);
      ASSERT_EQ(rmdir(private_folder.c_str()), 0) << std::strerror(errno);
      BITMAP* bmp = MakePlotBuffer();
      ASSERT_NE(bmp, nullptr);
      struct Case {
         mode_t mode;
         const char* console;
      };
      const Case cases[] = {
         {0444, "save_bitmap failed - allegro reports Permission denied (plot1.png)\n"},
         {0600, ""},
      };
      plot_save_count = 1;
      for (const Case& c : cases) {
         const std::string name = "plot" + std::to_string(plot_save_count) + ".png";
         SCOPED_TRACE(name);
         {
            std::ofstream(name, std::ios::binary) << "an earlier picture";
         }
         ASSERT_EQ(chmod(name.c_str(), c.mode), 0);
         EXPECT_EQ(ConsoleOutputOf([bmp] { SaveNextPlotPicture(bmp); }), c.console);
         struct stat status{};
         ASSERT_EQ(stat(name.c_str(), &status), 0);
         EXPECT_EQ(status.st_mode & 07777, c.mode);
         if (c.console[0] != '\0') {
            EXPECT_EQ(ReadBytes(name), "an earlier picture");
         } else {
            ExpectPlotBufferPicture(name);
         }
      }
      EXPECT_EQ(NamesIn("."), std::vector<std::string>({"plot1.png", "plot2.png"}));
      destroy_bitmap(bmp);
   });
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
