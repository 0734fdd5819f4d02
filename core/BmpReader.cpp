#include "core/BmpReader.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include <allegro/internal/aintern.h>

#include "core/ByteReader.h"

namespace {

constexpr std::uint16_t kSignature = 0x4D42;  // "BM"
constexpr std::uint32_t kOs2InfoSize = 12;
constexpr std::uint32_t kWindowsInfoSize = 40;

enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3 };

// The fields of the file and info headers the picture depends on. The OS/2
// form has 16-bit unsigned sides and no compression; the Windows form's
// sides are signed.
struct BmpHeader {
   std::uint32_t pixel_offset = 0;
   std::uint32_t info_size = 0;
   std::int64_t width = 0;
   std::int64_t height = 0;
   std::uint32_t bits = 0;
   std::uint32_t compression = kRgb;
   std::uint32_t colours_used = 0;
   std::uint32_t masks[3] = {0, 0, 0};  // red, green, blue
   // Where the colour table (or, with BI_BITFIELDS, the pixel data) may
   // start: past the headers and masks.
   std::uint64_t headers_end = 0;
};

// Row y of bmp from its bytes in the file, which hold every pixel of it.
using RowDecoder = void (*)(const unsigned char* row, BITMAP* bmp, int y);

template <int kBits>
void DecodeIndexedRow(const unsigned char* row, BITMAP* bmp, int y) {
   constexpr int kPerByte = 8 / kBits;
   constexpr unsigned kMask = (1u << kBits) - 1;
   unsigned char* out = bmp->line[y];
   for (int x = 0; x < bmp->w; ++x) {
      // The first pixel of a byte is in its high bits.
      const int shift = 8 - kBits * (x % kPerByte + 1);
      out[x] = static_cast<unsigned char>((row[x / kPerByte] >> shift) & kMask);
   }
}

void Store16(BITMAP* bmp, int x, int y, int colour) {
   const std::uint16_t value = static_cast<std::uint16_t>(colour);
   std::memcpy(bmp->line[y] + 2 * x, &value, sizeof value);
}

void Store32(BITMAP* bmp, int x, int y, int colour) {
   const std::uint32_t value = static_cast<std::uint32_t>(colour);
   std::memcpy(bmp->line[y] + 4 * x, &value, sizeof value);
}

unsigned Le16At(const unsigned char* bytes) {
   return static_cast<unsigned>(bytes[0] | bytes[1] << 8);
}

// Uncompressed 16-bit pixels are 5-5-5; Allegro scales each to 8 bits and
// packs it as 5-6-5 into a 16-bit picture.
void DecodeRgb555Row(const unsigned char* row, BITMAP* bmp, int y) {
   for (int x = 0; x < bmp->w; ++x) {
      const unsigned w = Le16At(row + 2 * x);
      Store16(bmp, x, y,
              makecol16(_rgb_scale_5[(w >> 10) & 0x1F], _rgb_scale_5[(w >> 5) & 0x1F], _rgb_scale_5[w & 0x1F]));
   }
}

void DecodeBgr24Row(const unsigned char* row, BITMAP* bmp, int y) {
   unsigned char* out = bmp->line[y];
   for (int x = 0; x < bmp->w; ++x) {
      const unsigned char* p = row + 3 * x;
      const unsigned colour = static_cast<unsigned>(makecol24(p[2], p[1], p[0]));
      out[3 * x] = static_cast<unsigned char>(colour & 0xFF);
      out[3 * x + 1] = static_cast<unsigned char>((colour >> 8) & 0xFF);
      out[3 * x + 2] = static_cast<unsigned char>((colour >> 16) & 0xFF);
   }
}

// The fourth byte is dropped: Allegro reads no alpha from a BMP file.
void DecodeBgrx32Row(const unsigned char* row, BITMAP* bmp, int y) {
   for (int x = 0; x < bmp->w; ++x) {
      const unsigned char* p = row + 4 * x;
      Store32(bmp, x, y, makecol32(p[2], p[1], p[0]));
   }
}

// Bit-field pixels keep their 5- or 6-bit channels, placed where the
// picture's depth (15 bits for 5-5-5, 16 for 5-6-5) keeps them, unscaled.
template <int kGreenBits>
void DecodeBitfields16Row(const unsigned char* row, BITMAP* bmp, int y) {
   constexpr bool k555 = kGreenBits == 5;
   const int r_shift = k555 ? _rgb_r_shift_15 : _rgb_r_shift_16;
   const int g_shift = k555 ? _rgb_g_shift_15 : _rgb_g_shift_16;
   const int b_shift = k555 ? _rgb_b_shift_15 : _rgb_b_shift_16;
   for (int x = 0; x < bmp->w; ++x) {
      const unsigned w = Le16At(row + 2 * x);
      Store16(bmp, x, y,
              static_cast<int>(((w >> (5 + kGreenBits)) & 0x1F) << r_shift |
                               ((w >> 5) & ((1u << kGreenBits) - 1)) << g_shift | (w & 0x1F) << b_shift));
   }
}

// Every pixel layout the library reads, each with the depth of the picture
// it makes. A layout is compression, bits a pixel and, for BI_BITFIELDS,
// the red, green and blue masks. RLE layouts have no row decoder.
struct PixelLayout {
   std::uint32_t compression;
   std::uint32_t bits;
   std::uint32_t red, green, blue;
   int depth;
   RowDecoder decode_row;
};

const PixelLayout kLayouts[] = {
   {kRgb, 1, 0, 0, 0, 8, DecodeIndexedRow<1>},
   {kRgb, 4, 0, 0, 0, 8, DecodeIndexedRow<4>},
   {kRgb, 8, 0, 0, 0, 8, DecodeIndexedRow<8>},
   {kRgb, 16, 0, 0, 0, 16, DecodeRgb555Row},
   {kRgb, 24, 0, 0, 0, 24, DecodeBgr24Row},
   {kRgb, 32, 0, 0, 0, 32, DecodeBgrx32Row},
   {kRle8, 8, 0, 0, 0, 8, nullptr},
   {kRle4, 4, 0, 0, 0, 8, nullptr},
   {kBitfields, 16, 0x7C00, 0x03E0, 0x001F, 15, DecodeBitfields16Row<5>},
   {kBitfields, 16, 0xF800, 0x07E0, 0x001F, 16, DecodeBitfields16Row<6>},
   {kBitfields, 32, 0xFF0000, 0x00FF00, 0x0000FF, 32, DecodeBgrx32Row},
};

const char* CompressionName(std::uint32_t compression) {
   switch (compression) {
      case kRgb:
         return "no";
      case kRle8:
         return "RLE8";
      case kRle4:
         return "RLE4";
      default:
         return "BI_BITFIELDS";
   }
}

bool SameMasks(const PixelLayout& layout, const BmpHeader& header) {
   return header.compression != kBitfields ||
          (layout.red == header.masks[0] && layout.green == header.masks[1] && layout.blue == header.masks[2]);
}

// The layout of header's pixels, or null with reason.
const PixelLayout* FindLayout(const BmpHeader& header, std::string& reason) {
   bool compression_known = false;
   bool masks_known = false;
   for (const PixelLayout& layout : kLayouts) {
      if (layout.compression != header.compression) {
         continue;
      }
      compression_known = true;
      if (!SameMasks(layout, header)) {
         continue;
      }
      masks_known = true;
      if (layout.bits == header.bits) {
         return &layout;
      }
   }
   if (!compression_known) {
      reason = "compression type " + std::to_string(header.compression) + " is not read";
   } else if (!masks_known) {
      reason = "the bit masks " + std::to_string(header.masks[0]) + ", " + std::to_string(header.masks[1]) + ", " +
               std::to_string(header.masks[2]) + " are not 5-5-5, 5-6-5 or 8-8-8";
   } else {
      reason = "a BMP file of " + std::to_string(header.bits) + " bits a pixel is not read with " +
               CompressionName(header.compression) + " compression";
   }
   return nullptr;
}

// Reads the file header, the info header and, with BI_BITFIELDS, the masks.
bool ReadHeaders(ByteReader& in, BmpHeader& header, std::string& reason) {
   const std::uint16_t signature = in.Le16();
   in.Skip(8);  // the file's size and two reserved fields: unused, as Allegro leaves them
   header.pixel_offset = in.Le32();
   if (in.Failed()) {
      reason = "the file ends inside the file header";
      return false;
   }
   if (signature != kSignature) {
      reason = "the file does not start with \"BM\", as a BMP file does";
      return false;
   }
   header.info_size = in.Le32();
   if (header.info_size == kOs2InfoSize) {
      header.width = in.Le16();
      header.height = in.Le16();
      in.Skip(2);  // planes
      header.bits = in.Le16();
   } else if (header.info_size == kWindowsInfoSize) {
      header.width = static_cast<std::int32_t>(in.Le32());
      header.height = static_cast<std::int32_t>(in.Le32());
      in.Skip(2);  // planes
      header.bits = in.Le16();
      header.compression = in.Le32();
      in.Skip(12);  // image size and resolution
      // The colour table's size is taken from the pixel data's offset, as
      // Allegro takes it; this count is only checked.
      header.colours_used = in.Le32();
      in.Skip(4);  // important colours
   } else if (!in.Failed()) {
      reason = "a BMP info header of " + std::to_string(header.info_size) + " bytes is not read (only 12 or 40)";
      return false;
   }
   if (in.Failed()) {
      reason = "the file ends inside the info header";
      return false;
   }
   if (header.compression == kBitfields) {
      for (std::uint32_t& mask : header.masks) {
         mask = in.Le32();
      }
      if (in.Failed()) {
         reason = "the file ends inside the bit masks";
         return false;
      }
   }
   header.headers_end = in.Position();
   return true;
}

// The colour table between the headers and the pixel data, as Allegro
// reads it: an entry while three bytes of one remain (blue, green, red,
// and in the Windows form a fourth byte, skipped), at most 256. The palette's other entries are left alone.
void ReadColourTable(const unsigned char* table, std::uint64_t bytes, bool windows, RGB* colours) {
   const std::uint64_t entry_size = windows ? 4 : 3;
   int count = 0;
   for (std::uint64_t i = 0; i + 3 <= bytes && count < PAL_SIZE; i += entry_size, ++count) {
      colours[count] = PaletteColour(table[i + 2], table[i + 1], table[i]);
   }
}

std::uint64_t RowStride(std::int64_t width, std::uint32_t bits) {
   return (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
}

std::uint64_t RowPixelBytes(std::int64_t width, std::uint32_t bits) {
   return (static_cast<std::uint64_t>(width) * bits + 7) / 8;
}

// Whether the uncompressed pixel data from offset holds every row: each
// padded to four bytes, but the last one needs only its pixels, since some
// writers leave its padding out (Allegro reads those files whole).
bool HoldsEveryRow(std::size_t size, std::uint64_t offset, std::int64_t width, std::int64_t height,
                   std::uint32_t bits) {
   const std::uint64_t available = size - offset;
   const std::uint64_t last_row = RowPixelBytes(width, bits);
   if (last_row > available) {
      return false;
   }
   // Divided, not multiplied: height and stride come from the file.
   return static_cast<std::uint64_t>(height - 1) <= (available - last_row) / RowStride(width, bits);
}

void DecodeRows(const unsigned char* pixels, const PixelLayout& layout, BITMAP* bmp) {
   const std::uint64_t stride = RowStride(bmp->w, layout.bits);
   // The file's first row is the picture's last.
   for (int y = bmp->h - 1, row = 0; y >= 0; --y, ++row) {
      layout.decode_row(pixels + stride * static_cast<std::uint64_t>(row), bmp, y);
   }
}

// Pixel i of an RLE4 byte pair or run: the first in the high half.
unsigned char Nibble(unsigned char pair, int i) {
   return static_cast<unsigned char>(i % 2 == 0 ? pair >> 4 : pair & 0x0F);
}

// RLE8 and RLE4 data, which starts at the last row. Each code is two
// bytes: a count above 0 repeats the second byte (RLE4: its two pixels in
// turn) count times; a count of 0 is an escape: 0 ends the row, 1 the
// picture, 2 moves right and up by the next two bytes, and 3 or more
// copies that many pixels (RLE4: packed two a byte) from the bytes that
// follow, padded to two bytes. The data may end the picture early (the
// rest stays 0) but must end it: with the end-of-picture code, or with the
// end of the top row.
//
// A row ends where an uncompressed one would, at four bytes: some writers
// run their rows' last pixels on into that padding, and those pixels,
// outside the picture, are dropped (Allegro writes them over the next
// row's first pixels, and past the bitmap from the last row, then skips a
// row). A run, copy or move past that end or above the top row is refused;
// Allegro writes it past the row, and reads on from the end of the file for
// ever when the data ends early.
bool DecodeRle(ByteReader& in, bool rle4, BITMAP* bmp, std::string& reason) {
   const int width = bmp->w;
   const int row_end = rle4 ? (width + 7) / 8 * 8 : (width + 3) / 4 * 4;
   const std::string ended = "the file ends inside the RLE data, before the end of the picture";
   int line = bmp->h - 1;
   int x = 0;
   for (;;) {
      const unsigned char count = in.U8();
      const unsigned char code = in.U8();
      if (in.Failed()) {
         reason = ended;
         return false;
      }
      unsigned char* out = bmp->line[line];
      if (count > 0) {
         if (count > row_end - x) {
            reason = "an RLE run passes the end of its row";
            return false;
         }
         for (int i = 0; i < count; ++i, ++x) {
            if (x < width) {
               out[x] = rle4 ? Nibble(code, i) : code;
            }
         }
         continue;
      }
      switch (code) {
         case 0:  // end of row
            x = 0;
            if (--line < 0) {
               return true;
            }
            break;
         case 1:  // end of picture
            return true;
         case 2: {  // move
            const unsigned char right = in.U8();
            const unsigned char up = in.U8();
            if (in.Failed()) {
               reason = ended;
               return false;
            }
            if (right > row_end - x || up > line) {
               reason = "an RLE move leaves the picture";
               return false;
            }
            x += right;
            line -= up;
            break;
         }
         default: {  // copy
            if (code > row_end - x) {
               reason = "an RLE copy passes the end of its row";
               return false;
            }
            const std::uint64_t bytes = rle4 ? (code + 3) / 4 * 2 : (code + 1) / 2 * 2;
            const unsigned char* copied = in.Take(bytes);
            if (copied == nullptr) {
               reason = ended;
               return false;
            }
            for (int i = 0; i < code; ++i, ++x) {
               if (x < width) {
                  out[x] = rle4 ? Nibble(copied[i / 2], i) : copied[i];
               }
            }
            break;
         }
      }
   }
}

}  // namespace

bool ReadBmp(const unsigned char* data, std::size_t size, const PictureLimits& limits, RGB* palette,
             DecodedPicture& picture, std::string& reason) {
   ByteReader in(data, size);
   BmpHeader header;
   if (!ReadHeaders(in, header, reason)) {
      return false;
   }
   // Allegro makes no bitmap of a negative height, and so reads no
   // top-down file.
   if (header.height < 0) {
      reason = "the picture is stored top-down (negative height " + std::to_string(header.height) +
               "), which is not read";
      return false;
   }
   const PixelLayout* layout = FindLayout(header, reason);
   if (layout == nullptr) {
      return false;
   }
   // A paletted file's table holds at most 256 colours. A true-colour file
   // may count here the colours its picture uses, any number.
   if (layout->depth == 8 && header.colours_used > PAL_SIZE) {
      reason = "the header counts " + std::to_string(header.colours_used) + " colours, past the 256 of a palette";
      return false;
   }
   if (header.pixel_offset > size) {
      reason = "the pixel data starts past the end of the file";
      return false;
   }
   if (header.pixel_offset < header.headers_end) {
      reason = "the pixel data starts inside the headers";
      return false;
   }
   // A file too short for its pixels is refused before a bitmap is made for
   // it, so that a few bytes cannot claim a gigabyte.
   const std::int64_t w = header.width;
   const std::int64_t h = header.height;
   if (!CheckPictureSize(w, h, limits, reason)) {
      return false;
   }
   if (layout->decode_row != nullptr && !HoldsEveryRow(size, header.pixel_offset, w, h, layout->bits)) {
      reason = "the file ends inside the pixel data";
      return false;
   }
   BitmapPtr bmp = CreatePictureBitmap(layout->depth, w, h, limits, reason);
   if (!bmp) {
      return false;
   }
   if (layout->decode_row != nullptr) {
      DecodeRows(data + header.pixel_offset, *layout, bmp.get());
   } else {
      in.Seek(header.pixel_offset);
      if (!DecodeRle(in, layout->compression == kRle4, bmp.get(), reason)) {
         return false;
      }
   }
   // The palette is filled only for a picture read whole, so a refused file
   // leaves the caller's palette as it was. Allegro reads the colour table
   // of every file but a bit-field one, a true-colour file's too. It makes
   // its 3-3-2 palette for a true-colour picture only when the picture does
   // not go to 8 bits: there the conversion builds the palette on the one
   // it was given, whose entries it leaves as they were beyond the colours
   // it finds, and matches the pixels to the whole of it.
   if (palette != nullptr) {
      if (header.compression != kBitfields) {
         ReadColourTable(data + header.headers_end, header.pixel_offset - header.headers_end,
                         header.info_size == kWindowsInfoSize, palette);
      }
      if (layout->depth != 8 && _color_load_depth(layout->depth, false) != 8) {
         generate_332_palette(palette);
      }
   }
   picture.bmp = std::move(bmp);
   picture.has_alpha = false;
   return true;
}
