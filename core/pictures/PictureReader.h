#ifndef CORE_PICTUREREADER_H
#define CORE_PICTUREREADER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <allegro.h>

// What every picture file reader (BmpReader, PcxReader, TgaReader,
// LbmReader, PngReader) shares: the size cap, the bitmap it reads into and
// the form of its entry point.

struct BitmapDestroyer {
   void operator()(BITMAP* bmp) const { destroy_bitmap(bmp); }
};
using BitmapPtr = std::unique_ptr<BITMAP, BitmapDestroyer>;

// The largest picture a file may hold. Allegro sizes a bitmap's pixels as
// width x height x bytes per pixel in an int: past INT_MAX the product
// wraps, the buffer comes out short and the rows are written past it. The
// cap keeps a picture at the deepest depth (4 bytes a pixel) within a
// quarter of that, and a side within what its row pointers need.
struct PictureLimits {
   std::int64_t max_side = 65535;
   std::int64_t max_pixels = std::int64_t{1} << 28;  // 16384 x 16384
   // A file is read whole into memory first: the largest uncompressed
   // picture within the cap, with room for its headers and metadata.
   std::uint64_t max_file_bytes = (std::uint64_t{1} << 30) + (std::uint64_t{64} << 20);
};

// A file's picture as Allegro's own loaders make it before any colour
// conversion: at the file's own depth (8 bits for a paletted file, with
// the file's indices), and has_alpha when its 32-bit pixels carry alpha.
struct DecodedPicture {
   BitmapPtr bmp;
   bool has_alpha = false;
};

// A reader takes the whole file, the cap and a 256-entry palette to fill
// (as Allegro's loader for the format fills it). True with picture made,
// or false with nothing kept and reason saying what is wrong with the file
// ("the file ends inside the pixel data").
using PictureReader = bool (*)(const unsigned char* data, std::size_t size, const PictureLimits& limits,
                               RGB* palette, DecodedPicture& picture, std::string& reason);

// A file's 8-bit colour as a palette entry: Allegro keeps 6 bits of each
// component.
inline RGB PaletteColour(unsigned r, unsigned g, unsigned b) {
   return RGB{static_cast<unsigned char>(r >> 2), static_cast<unsigned char>(g >> 2),
              static_cast<unsigned char>(b >> 2), 0};
}

// Whether a file's header gives a size a picture can have: false, with the
// reason, for a side of 0 or less or a size past limits. A reader checks it
// before it measures the file against the size (so that a few bytes cannot
// claim a gigabyte, and a size that is none gets its own reason).
bool CheckPictureSize(std::int64_t w, std::int64_t h, const PictureLimits& limits, std::string& reason);

// A memory bitmap of depth and the size a file's header gives, every pixel
// 0, for a reader to fill. Refuses (null, with reason) a size that
// CheckPictureSize refuses and a bitmap Allegro cannot make; nothing is
// allocated for a size it refuses.
BitmapPtr CreatePictureBitmap(int depth, std::int64_t w, std::int64_t h, const PictureLimits& limits,
                              std::string& reason);

// CreatePictureBitmap without the pass that sets every pixel to 0, for a
// reader that writes every pixel of every row before it hands the picture
// on (and drops it otherwise): until then the pixels hold whatever the
// memory held.
BitmapPtr CreateUnclearedPictureBitmap(int depth, std::int64_t w, std::int64_t h, const PictureLimits& limits,
                                       std::string& reason);

#endif
