#include "core/pictures/TgaReader.h"

#include <cstdint>
#include <cstring>

#include <allegro/internal/aintern.h>

#include "core/pictures/ByteReader.h"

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

// The shifts Allegro's makecol routines pack a pixel with, as they stand
// when the file is read (a graphics mode changes them), taken once for the
// whole picture.
struct PixelShifts {
   int r;
   int g;
   int b;
   int a;
   // Whether the file's bytes of a pixel are the bitmap's bytes of it as
   // the shifts stand (blue, green, red, alpha from the lowest byte up), so
   // that a row of pixels is copied whole.
   bool same_bytes;
};

// Allegro keeps a 32-bit pixel as a native int; the file's byte order is
// its own only on a little-endian machine.
bool LittleEndian() {
   const std::uint32_t one = 1;
   unsigned char first;
   std::memcpy(&first, &one, 1);
   return first == 1;
}

// The shifts for the bitmap's depth, and whether a file pixel of bits is
// copied as it is.
PixelShifts ShiftsFor(int bits, int depth) {
   switch (depth) {
      case 15:
         // The top bit of a 16-bit pixel must be dropped: never copied whole.
         return {_rgb_r_shift_15, _rgb_g_shift_15, _rgb_b_shift_15, 0, false};
      case 24:
         return {_rgb_r_shift_24, _rgb_g_shift_24, _rgb_b_shift_24, 0,
                 _rgb_r_shift_24 == 16 && _rgb_g_shift_24 == 8 && _rgb_b_shift_24 == 0};
      case 32:
         return {_rgb_r_shift_32, _rgb_g_shift_32, _rgb_b_shift_32, _rgb_a_shift_32,
                 bits == 32 && _rgb_r_shift_32 == 16 && _rgb_g_shift_32 == 8 && _rgb_b_shift_32 == 0 &&
                    _rgb_a_shift_32 == 24 && LittleEndian()};
      default:
         return {0, 0, 0, 0, true};
   }
}

// The bytes of a file pixel of bits (15 and 16 both take 2), and of a
// bitmap pixel of that depth.
constexpr std::size_t PixelBytes(int bits) {
   return static_cast<std::size_t>((bits + 7) / 8);
}

// The bitmap's pixel for the file's pixel at src, packed with the bitmap's
// shifts. Bits is 8, 16 (for 15 and 16), 24 or 32.
template <int Bits>
std::uint32_t Pack(const unsigned char* src, PixelShifts s) {
   if constexpr (Bits == 8) {
      return src[0];
   } else if constexpr (Bits == 16) {
      const std::uint32_t c = src[0] | src[1] << 8;
      return ((c >> 10) & 0x1F) << s.r | ((c >> 5) & 0x1F) << s.g | (c & 0x1F) << s.b;
   } else if constexpr (Bits == 24) {
      return static_cast<std::uint32_t>(src[2]) << s.r | static_cast<std::uint32_t>(src[1]) << s.g |
             static_cast<std::uint32_t>(src[0]) << s.b;
   } else {
      return static_cast<std::uint32_t>(src[2]) << s.r | static_cast<std::uint32_t>(src[1]) << s.g |
             static_cast<std::uint32_t>(src[0]) << s.b | static_cast<std::uint32_t>(src[3]) << s.a;
   }
}

// Writes a pixel of a bitmap of Depth (8, 15, 24 or 32).
template <int Depth>
void Put(unsigned char* at, std::uint32_t c) {
   if constexpr (Depth == 8) {
      at[0] = static_cast<unsigned char>(c);
   } else if constexpr (Depth == 15) {
      const std::uint16_t pixel = static_cast<std::uint16_t>(c);
      std::memcpy(at, &pixel, sizeof pixel);
   } else if constexpr (Depth == 24) {
      at[0] = static_cast<unsigned char>(c);
      at[1] = static_cast<unsigned char>(c >> 8);
      at[2] = static_cast<unsigned char>(c >> 16);
   } else {
      std::memcpy(at, &c, sizeof c);
   }
}

// Where the pixels of one row go: x counts file pixels from the row's start,
// which is the bitmap row's right end for a right-to-left file.
struct RowTarget {
   unsigned char* line;
   int width;
   bool right_to_left;
};

// Stores count file pixels of Bits from src at x of row, one after another,
// into a bitmap of Depth.
template <int Bits, int Depth>
void StorePixels(const RowTarget& row, int x, int count, const unsigned char* src, PixelShifts s) {
   constexpr std::size_t in = PixelBytes(Bits);
   constexpr std::size_t out = PixelBytes(Depth);
   const std::size_t pixels = static_cast<std::size_t>(count);
   if (!row.right_to_left) {
      unsigned char* at = row.line + static_cast<std::size_t>(x) * out;
      if (in == out && s.same_bytes) {
         std::memcpy(at, src, pixels * in);
         return;
      }
      for (std::size_t i = 0; i < pixels; ++i) {
         Put<Depth>(at + i * out, Pack<Bits>(src + i * in, s));
      }
      return;
   }
   // The row's pixels from its right end leftwards.
   unsigned char* at = row.line + static_cast<std::size_t>(row.width - 1 - x) * out;
   for (std::size_t i = 0; i < pixels; ++i) {
      Put<Depth>(at - i * out, Pack<Bits>(src + i * in, s));
   }
}

// Stores the one file pixel at src count times from x of row.
template <int Bits, int Depth>
void StoreRun(const RowTarget& row, int x, int count, const unsigned char* src, PixelShifts s) {
   constexpr std::size_t out = PixelBytes(Depth);
   const std::uint32_t c = Pack<Bits>(src, s);
   // A run is the same either way along the row: only its leftmost pixel
   // in the bitmap depends on the direction.
   const int left = row.right_to_left ? row.width - x - count : x;
   unsigned char* at = row.line + static_cast<std::size_t>(left) * out;
   if constexpr (Depth == 8) {
      std::memset(at, static_cast<int>(c), static_cast<std::size_t>(count));
   } else {
      for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
         Put<Depth>(at + i * out, c);
      }
   }
}

const char kPixelDataEnds[] = "the file ends inside the pixel data";

// One row of run-length packets. A packet must end within its row: Allegro's
// loader writes a longer one past the row (and past the bitmap's last row),
// then reads the rest of the file out of step.
template <int Bits, int Depth>
bool ReadPacketRow(ByteReader& in, const RowTarget& row, PixelShifts s, bool last_row, std::string& reason) {
   constexpr std::size_t pixel_bytes = PixelBytes(Bits);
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
      if (run) {
         StoreRun<Bits, Depth>(row, x, count, pixels, s);
      } else {
         StorePixels<Bits, Depth>(row, x, count, pixels, s);
      }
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

// Every row of the picture, file pixels of Bits (8, 16, 24 or 32) into a
// bitmap of Depth; each row is written whole or the picture is refused.
template <int Bits, int Depth>
bool ReadRows(ByteReader& in, const TgaHeader& header, BITMAP* bmp, std::string& reason) {
   const PixelShifts shifts = ShiftsFor(Bits, Depth);
   const bool run_length = (header.image_type & kRunLengthBit) != 0;
   const int w = header.width;
   const int h = header.height;
   for (int y = 0; y < h; ++y) {
      const int line = (header.descriptor & kTopToBottom) != 0 ? y : h - 1 - y;
      const RowTarget row{bmp->line[line], w, (header.descriptor & kRightToLeft) != 0};
      if (run_length) {
         if (!ReadPacketRow<Bits, Depth>(in, row, shifts, y == h - 1, reason)) {
            return false;
         }
         continue;
      }
      const unsigned char* pixels = in.Take(static_cast<std::uint64_t>(w) * PixelBytes(Bits));
      if (pixels == nullptr) {
         reason = kPixelDataEnds;
         return false;
      }
      StorePixels<Bits, Depth>(row, 0, w, pixels, shifts);
   }
   return true;
}

// The rows, with the pixel format chosen once for the picture rather than
// for each pixel.
bool ReadPixels(ByteReader& in, const TgaHeader& header, const TgaKind& kind, BITMAP* bmp, std::string& reason) {
   switch (kind.bits) {
      case 8:
         return ReadRows<8, 8>(in, header, bmp, reason);
      case 15:
      case 16:
         return ReadRows<16, 15>(in, header, bmp, reason);
      case 24:
         return ReadRows<24, 24>(in, header, bmp, reason);
      default:
         return ReadRows<32, 32>(in, header, bmp, reason);
   }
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
   // Every row is written whole below before the picture is handed on.
   BitmapPtr bmp = CreateUnclearedPictureBitmap(kind->depth, header.width, header.height, limits, reason);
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
