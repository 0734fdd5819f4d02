// libFuzzer target: the datafile reader, fed every input as a whole file.
// What it accepts is written plain to a file in memory (the same bytes as
// written to a string) and loaded by Allegro's load_datafile, which trusts
// the file: any gap between the reader's checks (the container's and those
// of each object's bytes) and what Allegro's readers follow shows up here as
// a crash, a hang, a read or write outside a buffer or memory kept. Objects
// are also looked up by name. Built and run by scripts/fuzz.sh.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <allegro.h>

#include "core/datafiles/DatafileReader.h"
#include "core/loading/ImageFile.h"

namespace {

bool StartAllegro() {
   // Memory bitmaps only; no driver, no thread, no signal handler in the
   // fuzzer's way. 32 bits, as a true-colour window would have it.
   if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
      std::abort();
   }
   set_color_depth(32);
   RegisterPngDatafileObject();
   return true;
}

// Writes the datafile plain into a file in memory, as the library hands it
// to Allegro, checks that the file holds the same bytes as the plain form
// written to a string, and loads it with Allegro's load_datafile.
void LoadPlain(const std::uint8_t* data, std::size_t size, const DatafileLimits& limits, const std::string& plain) {
   const int fd = memfd_create("datafile", MFD_CLOEXEC);
   if (fd < 0) {
      std::abort();
   }
   std::string reason;
   if (!ReadDatafile(data, size, limits, fd, reason)) {
      std::abort();
   }
   struct stat status;
   std::string written(plain.size(), '\0');
   if (fstat(fd, &status) != 0 || static_cast<std::uint64_t>(status.st_size) != plain.size() ||
       pread(fd, &written[0], written.size(), 0) != static_cast<ssize_t>(written.size()) || written != plain) {
      std::abort();
   }
   const std::string name = "/proc/self/fd/" + std::to_string(fd);
   DATAFILE* loaded = load_datafile(name.c_str());
   if (loaded != nullptr) {
      unload_datafile(loaded);
   }
   close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
   static const bool started = StartAllegro();
   (void)started;
   // A lower cap than the library's: a few bytes of packed data may claim
   // the most the cap allows, and a gigabyte per input would make the run
   // crawl.
   DatafileLimits limits;
   limits.max_bytes = std::uint64_t{1} << 24;
   std::string plain;
   std::string reason;
   if (ReadDatafile(data, size, limits, plain, reason)) {
      LoadPlain(data, size, limits, plain);
   }
   // Names the seeds hold: at the top, nested, and nested twice.
   for (const char* name : {"HELLO_BIN", "SUB_DAT/spr.bmp", "SUB2_DAT/NESTED-C0_DAT/SUB_DAT"}) {
      std::string object;
      FindDatafileObject(data, size, name, limits, object, reason);
   }
   return 0;
}
