// libFuzzer target: the datafile reader, fed every input as a whole file.
// What it accepts is written plain to a file in memory and loaded by
// Allegro's load_datafile, which trusts the file: any gap between the
// reader's checks (the container's and those of each object's bytes) and
// what Allegro's readers follow shows up here as a crash, a hang, a read or
// write outside a buffer or memory kept. Objects are also looked up by
// name. Built and run by scripts/fuzz.sh.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <allegro.h>

#include "core/DatafileReader.h"
#include "core/ImageFile.h"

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

// Loads plain with Allegro's load_datafile through a file in memory, as the
// library hands it checked bytes.
void LoadPlain(const std::string& plain) {
   const int fd = memfd_create("datafile", MFD_CLOEXEC);
   if (fd < 0) {
      std::abort();
   }
   std::size_t done = 0;
   while (done < plain.size()) {
      const ssize_t n = write(fd, plain.data() + done, plain.size() - done);
      if (n <= 0) {
         std::abort();
      }
      done += static_cast<std::size_t>(n);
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
      LoadPlain(plain);
   }
   // Names the seeds hold: at the top, nested, and nested twice.
   for (const char* name : {"HELLO_BIN", "SUB_DAT/spr.bmp", "SUB2_DAT/NESTED-C0_DAT/SUB_DAT"}) {
      std::string object;
      FindDatafileObject(data, size, name, limits, object, reason);
   }
   return 0;
}
