// Every input the datafile fuzzer found to crash, hang or keep memory
// (tests/fuzz/found/datafile/) is read again here with the fuzzer's cap: it
// must be refused, or read and then loaded by Allegro's load_datafile from
// its plain form, without any of that (the sanitizer build sees reads and
// writes outside a buffer and memory kept; the test's time limit sees a
// hang). The names the fuzzer looked up are looked up again.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <allegro.h>

#include "core/datafiles/DatafileReader.h"
#include "core/loading/ImageFile.h"
#include "support/HeadlessAllegro.h"
#include "support/SortedFiles.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(FoundDatafilesTest, EveryInputTheFuzzerFoundIsReadOrRefusedSafely) {
   StartHeadlessAllegro();
   RegisterPngDatafileObject();
   const std::vector<fs::path> files =
      SortedFilesIn(fs::path(EVALUATOR_SOURCE_DIR) / "tests" / "fuzz" / "found" / "datafile");
   if (files.empty()) {
      GTEST_SKIP() << "no input found by the datafile fuzzer is kept in tests/fuzz/found/datafile";
   }
   // The cap the fuzzer ran with (tests/fuzz/DatafileFuzz.cpp).
   DatafileLimits limits;
   limits.max_bytes = std::uint64_t{1} << 24;
   const TempFolder folder;
   for (const fs::path& file : files) {
      SCOPED_TRACE(file.string());
      const std::string bytes = FileBytes(file);
      const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
      std::string plain;
      std::string reason;
      if (ReadDatafile(data, bytes.size(), limits, plain, reason)) {
         const std::string path = folder.File("found.dat");
         std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(plain.data(), static_cast<std::streamsize>(plain.size()));
         DATAFILE* loaded = load_datafile(path.c_str());
         EXPECT_NE(loaded, nullptr);
         if (loaded != nullptr) {
            unload_datafile(loaded);
         }
      } else {
         EXPECT_FALSE(reason.empty()) << "a refusal says why";
         EXPECT_TRUE(plain.empty());
      }
      for (const char* name : {"HELLO_BIN", "SUB_DAT/spr.bmp", "SUB2_DAT/NESTED-C0_DAT/SUB_DAT"}) {
         std::string object;
         if (!FindDatafileObject(data, bytes.size(), name, limits, object, reason)) {
            EXPECT_FALSE(reason.empty()) << name;
            EXPECT_TRUE(object.empty()) << name;
         }
      }
   }
}

}  // namespace
