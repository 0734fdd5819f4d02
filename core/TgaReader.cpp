#include "core/TgaReader.h"

#include <cstdint>
#include <cstring>

#include <allegro/internal/aintern.h>

#include "core/ByteReader.h"

namespace {

// The image types by their code's low three bits; bit 3 marks run-length
// encoding. Allegro's loader looks at those four bits alone and reads codes
// such as 33 (Huffman-compressed, which it cannot decode) as type 1: only
// the six codes below are taken here.
enum TgaImageType { kColourMapped = 1, kTrueColour = 2, kGrey = 3 };
const int kRunLengthBit = 8;

// The pictures Allegro's loader reads: image type, whether a colour map
// comes with it, the file's bits a pixel and the bitmap's depth. Every other
// combination fails there, and is refused here.
struct TgaKind {
   int image_type;
   bool colour_mapped;
   int bits;
   int depth;
};

const TgaKind kKinds[] = {
   {kColourMapped, true, 8, 8},
   // The top bit of a 16-bit pixel (alpha or overlay) is dropped.
   {kTrueColour, false, 15, 15},
   {kTrueColour, false, 16, 15},
   {kTrueColour, false, 24, 24},
   {kTrueColour, false, 32, 32},
   {kGrey, false, 8, 8},
};

const char* TypeName(int image_type) {
   switch (image_type) {
      case kColourMapped:
         return "colour-mapped";
      case kTrueColour:
         return "true-colour";
      default:
         return "grey";
   }
}

const std::size_t kHeaderBytes = 18;
const unsigned kTopToBottom = 0x20;
const unsigned kRightToLeft = 0x10;
// A run-length packet holds 1 to 128 pixels.
const int kLongestPacket = 128;

struct TgaHeader {
   unsigned id_length;
   unsigned colour_map_type;
   unsigned image_type;
   unsigned map_first;
   unsigned map_length;
   unsigned map_entry_bits;
   int width;
   int height;
   unsigned bits;
   unsigned descriptor;
};

bool ReadHeader(ByteReader& in, TgaHeader& header, std::string& reason) {
   header.id_length = in.U8();
   header.colour_map_type = in.U8();
   header.image_type = in.U8();
   header.map_first = in.Le16();
   header.map_length = in.Le16();
   header.map_entry_bits = in.U8();
   in.Le16();  // x origin
   in.Le16();  // y origin
   header.width = in.Le16();
   header.height = in.Le16();
   header.bits = in.U8();
   header.descriptor = in.U8();
   if (in.Failed()) {
      reason = "the file ends inside the " + std::to_string(kHeaderBytes) + "-byte TGA header";
      return false;
   }
   return true;
}

// The kind of picture the header describes, or null with reason.
const TgaKind* KindOf(const TgaHeader& header, std::string& reason) {
   const unsigned type = header.image_type & ~static_cast<unsigned>(kRunLengthBit);
   if (type < kColourMapped || type > kGrey) {
      reason = "the image type " + std::to_string(header.image_type) +
               " is not one this library reads (1, 2, 3, 9, 10 or 11)";
      return nullptr;
   }
   if (header.colour_map_type > 1) {
      reason = "the colour map type " + std::to_string(header.colour_map_type) + " is neither 0 nor 1";
      return nullptr;
   }
   const bool mapped = header.colour_map_type == 1;
   std::string depths;
   for (const TgaKind& kind : kKinds) {
      if (kind.image_type != static_cast<int>(type) || kind.colour_mapped != mapped) {
         continue;
      }
      if (kind.bits == static_cast<int>(header.bits)) {
         return &kind;
      }
      depths += (depths.empty() ? "" : ", ") + std::to_string(kind.bits);
   }
   const std::string name = std::string("a ") + TypeName(static_cast<int>(type)) + " picture";
   if (depths.empty()) {
      reason = name + (mapped ? " with a colour map is not read" : " without a colour map is not read");
   } else {
      reason = name + " of " + std::to_string(header.bits) + " bits a pixel is not read (only " + depths + ")";
   }
   return nullptr;
}

// Puts the colour map's entries at their indices in colours. An 8-bit index
// reaches entries 0 to 255 only, and Allegro's loader reads the map into a
// table of 256: a longer map is refused before anything is read.
bool ReadColourMap(ByteReader& in, const TgaHeader& header, RGB* colours, std::string& reason) {
   const unsigned bits = header.map_entry_bits;
   if (bits != 15 && bits != 16 && bits != 24 && bits != 32) {
      reason = "the colour map's entries of " + std::to_string(bits) + " bits are not 15, 16, 24 or 32 bits";
      return false;
   }
   if (header.map_length == 0) {
      reason = "the colour map is empty";
      return false;
   }
   const unsigned end = header.map_first + header.map_length;
   if (end > PAL_SIZE) {
      reason = "the colour map's entries " + std::to_string(header.map_first) + " to " + std::to_string(end - 1) +
               " pass entry " + std::to_string(PAL_SIZE - 1);
      return false;
   }
   const unsigned entry_bytes = (bits + 7) / 8;
   const unsigned char* entries = in.Take(std::uint64_t{header.map_length} * entry_bytes);
   if (entries == nullptr) {
      reason = "the file ends inside the colour map";
      return false;
   }
   for (unsigned i = 0; i < header.map_length; ++i) {
      const unsigned char* entry = entries + i * entry_bytes;
      if (entry_bytes == 2) {
         const unsigned c = entry[0] | entry[1] << 8;
         colours[header.map_first + i] =
            PaletteColour(((c >> 10) & 0x1F) << 3, ((c >> 5) & 0x1F) << 3, (c & 0x1F) << 3);
      } else {
         colours[header.map_first + i] = PaletteColour(entry[2], entry[1], entry[0]);
      }
   }
   return true;
}

// Where the pixels of one row go: x counts file pixels from the row's start,
// which is the bitmap row's right end for a right-to-left file.
struct RowTarget {
   unsigned char* line;
   int width;
   bool right_to_left;
};

// Stores count file pixels at x of row, in the bitmap's own pixel format as
// Allegro's makecol routines pack them now: from src, bytes_per_pixel each,
// or one pixel count times when step is 0.
void StorePixels(const RowTarget& row, int bits, int x, int count, const unsigned char* src, std::size_t step) {
   const int direction = row.right_to_left ? -1 : 1;
   int at = row.right_to_left ? row.width - 1 - x : x;
   for (int i = 0; i < count; ++i, at += direction, src += step) {
      switch (bits) {
         case 8:
            row.line[at] = src[0];
            break;
         case 15:
         case 16: {
            const unsigned c = src[0] | src[1] << 8;
            reinterpret_cast<std::uint16_t*>(row.line)[at] =
               static_cast<std::uint16_t>(((c >> 10) & 0x1F) << _rgb_r_shift_15 |
                                          ((c >> 5) & 0x1F) << _rgb_g_shift_15 | (c & 0x1F) << _rgb_b_shift_15);
            break;
         }
         case 24: {
            const std::uint32_t c = static_cast<std::uint32_t>(src[2]) << _rgb_r_shift_24 |
                                    static_cast<std::uint32_t>(src[1]) << _rgb_g_shift_24 |
                                    static_cast<std::uint32_t>(src[0]) << _rgb_b_shift_24;
            unsigned char* p = row.line + at * 3;
            p[0] = static_cast<unsigned char>(c);
            p[1] = static_cast<unsigned char>(c >> 8);
            p[2] = static_cast<unsigned char>(c >> 16);
            break;
         }
         default:
            reinterpret_cast<std::uint32_t*>(row.line)[at] = static_cast<std::uint32_t>(src[2]) << _rgb_r_shift_32 |
                                                             static_cast<std::uint32_t>(src[1]) << _rgb_g_shift_32 |
                                                             static_cast<std::uint32_t>(src[0]) << _rgb_b_shift_32 |
                                                             static_cast<std::uint32_t>(src[3]) << _rgb_a_shift_32;
            break;
      }
   }
}

const char kPixelDataEnds[] = "the file ends inside the pixel data";

// One row of run-length packets. A packet must end within its row: Allegro's
// loader writes a longer one past the row (and past the bitmap's last row),
// then reads the rest of the file out of step.
bool ReadPacketRow(ByteReader& in, const RowTarget& row, int bits, bool last_row, std::string& reason) {
   const std::size_t pixel_bytes = (bits + 7) / 8;
   for (int x = 0; x < row.width;) {
      const unsigned packet = in.U8();
      const int count = static_cast<int>(packet & 0x7F) + 1;
      const bool run = (packet & 0x80) != 0;
      const unsigned char* pixels = in.Take(run ? pixel_bytes : pixel_bytes * count);
      if (pixels == nullptr) {
         reason = kPixelDataEnds;
         return false;
      }
      if (count > row.width - x) {
         reason = std::string("a run-length packet passes the end of ") + (last_row ? "the picture" : "its row");
         return false;
      }
      StorePixels(row, bits, x, count, pixels, run ? 0 : pixel_bytes);
      x += count;
   }
   return true;
}

// The fewest bytes the pixel data of header's picture can take: every pixel
// raw, or, run-length encoded, a packet of one pixel for every 128.
std::uint64_t LeastPixelBytes(const TgaHeader& header, std::size_t pixel_bytes) {
   const std::uint64_t rows = static_cast<std::uint64_t>(header.height);
   if ((header.image_type & kRunLengthBit) == 0) {
      return rows * static_cast<std::uint64_t>(header.width) * pixel_bytes;
   }
   const std::uint64_t packets = (static_cast<std::uint64_t>(header.width) + kLongestPacket - 1) / kLongestPacket;
   return rows * packets * (1 + pixel_bytes);
}

bool ReadPixels(ByteReader& in, const TgaHeader& header, const TgaKind& kind, BITMAP* bmp, std::string& reason) {
   const std::size_t pixel_bytes = (kind.bits + 7) / 8;
   const bool run_length = (header.image_type & kRunLengthBit) != 0;
   const int w = header.width;
   const int h = header.height;
   for (int y = 0; y < h; ++y) {
      const int line = (header.descriptor & kTopToBottom) != 0 ? y : h - 1 - y;
      const RowTarget row{bmp->line[line], w, (header.descriptor & kRightToLeft) != 0};
      if (run_length) {
         if (!ReadPacketRow(in, row, kind.bits, y == h - 1, reason)) {
            return false;
         }
         continue;
      }
      const unsigned char* pixels = in.Take(static_cast<std::uint64_t>(w) * pixel_bytes);
      if (pixels == nullptr) {
         reason = kPixelDataEnds;
         return false;
      }
      StorePixels(row, kind.bits, 0, w, pixels, pixel_bytes);
   }
   return true;
}

// An index outside the colour map would take whatever the caller's palette
// held there (memory never set, when the caller gave none).
bool IndicesInMap(const TgaHeader& header, BITMAP* bmp, std::string& reason) {
   const unsigned end = header.map_first + header.map_length;
   if (header.map_first == 0 && end == PAL_SIZE) {
      return true;  // every 8-bit index has its entry
   }
   for (int y = 0; y < bmp->h; ++y) {
      const unsigned char* line = bmp->line[y];
      for (int x = 0; x < bmp->w; ++x) {
         if (line[x] < header.map_first || line[x] >= end) {
            reason = "a pixel's colour index " + std::to_string(line[x]) + " lies outside the colour map (entries " +
                     std::to_string(header.map_first) + " to " + std::to_string(end - 1) + ")";
            return false;
         }
      }
   }
   return true;
}

// The palette Allegro's loader leaves for each kind: the map's entries, a
// ramp of greys, or the 3-3-2 palette it makes for a true-colour picture.
// It makes that one only when the picture does not go to 8 bits: there the
// conversion builds the palette on the one the caller passed, whose entries
// it leaves as they were beyond the colours it finds, and matches the
// pixels to the whole of it.
void FillPalette(const TgaKind& kind, RGB* colours) {
   if (kind.image_type == kGrey) {
      for (int i = 0; i < PAL_SIZE; ++i) {
         colours[i] = PaletteColour(i, i, i);
      }
   } else if (kind.image_type == kTrueColour && _color_load_depth(kind.depth, kind.bits == 32) != 8) {
      generate_332_palette(colours);
   }
}

}  // namespace

bool ReadTga(const unsigned char* data, std::size_t size, const PictureLimits& limits, RGB* palette,
             DecodedPicture& picture, std::string& reason) {
   ByteReader in(data, size);
   TgaHeader header{};
   if (!ReadHeader(in, header, reason)) {
      return false;
   }
   const TgaKind* kind = KindOf(header, reason);
   if (kind == nullptr) {
      return false;
   }
   if (!in.Skip(header.id_length)) {
      reason = "the file ends inside the image ID field";
      return false;
   }
   // The caller's palette is changed only once the whole file is read.
   PALETTE colours;
   if (palette != nullptr) {
      std::memcpy(colours, palette, sizeof colours);
   } else {
      std::memset(colours, 0, sizeof colours);
   }
   if (kind->colour_mapped && !ReadColourMap(in, header, colours, reason)) {
      return false;
   }
   // Checked before the bitmap is made, so that a short file claiming a
   // large picture costs no memory.
   if (LeastPixelBytes(header, (kind->bits + 7) / 8) > in.Remaining()) {
      reason = kPixelDataEnds;
      return false;
   }
   BitmapPtr bmp = CreatePictureBitmap(kind->depth, header.width, header.height, limits, reason);
   if (!bmp || !ReadPixels(in, header, *kind, bmp.get(), reason)) {
      return false;
   }
   if (kind->colour_mapped && !IndicesInMap(header, bmp.get(), reason)) {
      return false;
   }
   FillPalette(*kind, colours);
   if (palette != nullptr) {
      std::memcpy(palette, colours, sizeof colours);
   }
   picture.bmp = std::move(bmp);
   picture.has_alpha = kind->bits == 32;
   return true;
}
