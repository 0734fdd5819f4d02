// libFuzzer target: one picture file reader, chosen when it is built
// (PICTURE_FORMAT, the extension the file would have), fed every input as
// a whole file. It must refuse or read each without a crash, a hang, a read
// or write outside a buffer, or memory kept. Built and run by
// scripts/fuzz.sh.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <allegro.h>

#include "core/loading/ImageFile.h"
#include "core/pictures/PictureReader.h"

#ifndef PICTURE_FORMAT
#error "PICTURE_FORMAT names the reader to fuzz"
#endif

namespace {

bool StartAllegro() {
   // Memory bitmaps only; no driver, no thread, no signal handler in the
   // fuzzer's way. 32 bits, as a true-colour window would have it.
   if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
      std::abort();
   }
   set_color_depth(32);
   return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
   static const bool started = StartAllegro();
   (void)started;
   // A lower cap than the library's: a header may claim the largest picture
   // the cap allows, and a gigabyte per input would make the run crawl.
   PictureLimits limits;
   limits.max_pixels = std::int64_t{1} << 22;
   limits.max_side = std::int64_t{1} << 14;
   PALETTE palette;
   DecodedPicture picture;
   std::string reason;
   DecodeImage(data, size, PICTURE_FORMAT, limits, palette, picture, reason);
   return 0;
}
