// Every input the fuzzers of the picture file readers found to crash, hang
// or keep memory (tests/fuzz/found/<format>/) is read again here by the
// reader of its format, with the fuzzers' cap: it must be refused or read
// without any of that (the sanitizer build sees reads and writes outside a
// buffer and memory kept; the test's time limit sees a hang). One that is
// read goes through the whole loading path too, as a file of its format.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <allegro.h>

#include "core/loading/ImageFile.h"
#include "core/pictures/PictureReader.h"
#include "support/HeadlessAllegro.h"
#include "support/LogCapture.h"
#include "support/SortedFiles.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> FoundFiles() {
   return SortedFilesIn(fs::path(EVALUATOR_SOURCE_DIR) / "tests" / "fuzz" / "found", true);
}

TEST(FoundPictureFilesTest, EveryInputTheFuzzersFoundIsReadOrRefusedSafely) {
   StartHeadlessAllegro();
   const std::vector<fs::path> files = FoundFiles();
   if (files.empty()) {
      GTEST_SKIP() << "no input found by the fuzzers is kept in tests/fuzz/found";
   }
   // The cap the fuzzers ran with (tests/fuzz/PictureFuzz.cpp).
   PictureLimits limits;
   limits.max_pixels = std::int64_t{1} << 22;
   limits.max_side = std::int64_t{1} << 14;
   const TempFolder folder;
   for (const fs::path& file : files) {
      SCOPED_TRACE(file.string());
      const std::string bytes = FileBytes(file);
      const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
      // The folder names the format, as the fuzzer was built for it.
      const std::string format = file.parent_path().filename().string();
      PALETTE palette;
      DecodedPicture picture;
      std::string reason;
      if (!DecodeImage(data, bytes.size(), format.c_str(), limits, palette, picture, reason)) {
         EXPECT_FALSE(reason.empty()) << "a refusal says why";
         EXPECT_EQ(picture.bmp, nullptr);
         continue;
      }
      // Within the fuzzers' cap, so within the library's: it loads whole.
      const std::string path = folder.File("found." + format);
      std::ofstream(path, std::ios::binary | std::ios::trunc)
         .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      const LogCapture log;
      BITMAP* loaded = LoadImageFile(path.c_str(), palette, "test");
      ASSERT_NE(loaded, nullptr) << log.Text();
      EXPECT_EQ(loaded->w, picture.bmp->w);
      EXPECT_EQ(loaded->h, picture.bmp->h);
      destroy_bitmap(loaded);
   }
}

}  // namespace
