#include "core/pictures/BmpReader.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include <allegro/internal/aintern.h>

#include "core/pictures/ByteReader.h"

namespace {

constexpr std::uint16_t kSignature = 0x4D42;  // "BM"
constexpr std::uint32_t kOs2InfoSize = 12;
constexpr std::uint32_t kWindowsInfoSize = 40;
// The longest info header read (V5); the fields of a shorter one past its
// end read as 0.
constexpr std::uint32_t kLongestInfoSize = 124;
// OS/2 2.x info headers may stop after any field from the bit count on.
constexpr std::uint32_t kOs2v2SmallestInfoSize = 16;
constexpr std::uint32_t kOs2v2LongestInfoSize = 64;

enum Compression : std::uint32_t {
   kRgb = 0,
   kRle8 = 1,
   kRle4 = 2,
   kBitfields = 3,
   kJpeg = 4,
   kPng = 5,
   kAlphaBitfields = 6,
   // OS/2 2.x files give 3 and 4 other meanings.
   kOs2Huffman = 3,
   kOs2Rle24 = 4,
};

enum class InfoForm { kOs2, kOs2v2, kWindows };

enum Channel { kRed, kGreen, kBlue, kAlpha, kChannels };

// The fields of the file and info headers the picture depends on. The OS/2
// 1.x form has 16-bit unsigned sides and no compression; the others'
// sides are signed, a negative height meaning rows stored from the top.
struct BmpHeader {
   std::uint32_t pixel_offset = 0;
   std::uint32_t info_size = 0;
   InfoForm form = InfoForm::kWindows;
   std::int64_t width = 0;
   std::int64_t height = 0;
   bool top_down = false;
   std::uint32_t bits = 0;
   std::uint32_t compression = kRgb;
   std::uint32_t colours_used = 0;
   // Red, green, blue and alpha, for bit-field files only: in the info
   // header from 52 bytes on, after a 40-byte one.
   std::uint32_t masks[kChannels] = {0, 0, 0, 0};
   // Where the colour table (or, with bit fields, the pixel data) may
   // start: past the headers and masks.
   std::uint64_t headers_end = 0;
};

// Where a channel lies in a pixel: its lowest bit and how many bits.
struct ChannelBits {
   unsigned shift = 0;
   unsigned width = 0;
};

// What a row decoder needs of the file besides the row: the channels of
// bit-field pixels, each with its values scaled to 8 bits.
struct PixelFormat {
   ChannelBits channels[kChannels];
   // Channel values of up to 8 bits to 8 bits, by index of value.
   unsigned char scaled[kChannels][256];
};

// Row y of bmp from its bytes in the file, which hold every pixel of it.
// A decoder is chosen once a file; its loop runs over pixels whose bytes
// were checked, row and all, before the bitmap was made.
using RowDecoder = void (*)(const unsigned char* row, BITMAP* bmp, int y, const PixelFormat& format);

template <int kBits>
void DecodeIndexedRow(const unsigned char* row, BITMAP* bmp, int y, const PixelFormat&) {
   constexpr int kPerByte = 8 / kBits;
   constexpr unsigned kMask = (1u << kBits) - 1;
   unsigned char* out = bmp->line[y];
   for (int x = 0; x < bmp->w; ++x) {
      // The first pixel of a byte is in its high bits.
      const int shift = 8 - kBits * (x % kPerByte + 1);
      out[x] = static_cast<unsigned char>((row[x / kPerByte] >> shift) & kMask);
   }
}

template <>
void DecodeIndexedRow<8>(const unsigned char* row, BITMAP* bmp, int y, const PixelFormat&) {
   std::memcpy(bmp->line[y], row, static_cast<std::size_t>(bmp->w));
}

unsigned Le16At(const unsigned char* bytes) {
   return static_cast<unsigned>(bytes[0] | bytes[1] << 8);
}

std::uint32_t Le32At(const unsigned char* bytes) {
   return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
          static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void Store16(unsigned char* out, int x, int colour) {
   const std::uint16_t value = static_cast<std::uint16_t>(colour);
   std::memcpy(out + 2 * x, &value, sizeof value);
}

void Store32(unsigned char* out, int x, std::uint32_t colour) {
   std::memcpy(out + 4 * x, &colour, sizeof colour);
}

// Whether Allegro packs 24- and 32-bit pixels as blue, green, red (and
// alpha) from the low byte up, as a BMP file stores them: then rows are
// copied or masked whole instead of packed pixel by pixel. The shifts may
// change at run time (a new graphics mode sets them), so they are looked
// at for each file.
bool Packs24AsFile() {
   return _rgb_r_shift_24 == 16 && _rgb_g_shift_24 == 8 && _rgb_b_shift_24 == 0;
}

bool Packs32AsFile() {
   return _rgb_r_shift_32 == 16 && _rgb_g_shift_32 == 8 && _rgb_b_shift_32 == 0 && _rgb_a_shift_32 == 24;
}

// Uncompressed 16-bit pixels are 5-5-5; Allegro scales each to 8 bits and
// packs it as 5-6-5 into a 16-bit picture.
void DecodeRgb555Row(const unsigned char* row, BITMAP* bmp, int y, const PixelFormat&) {
   unsigned char* out = bmp->line[y];
   for (int x = 0; x < bmp->w; ++x) {
      const unsigned w = Le16At(row + 2 * x);
      Store16(out, x, makecol16(_rgb_scale_5[(w >> 10) & 0x1F], _rgb_scale_5[(w >> 5) & 0x1F], _rgb_scale_5[w & 0x1F]));
   }
}

// Blue, green and red from the file moved to bytes kBlueByte, kGreenByte
// and kRedByte of each picture pixel: fixed places, which the compiler can
// shuffle many pixels at a time.
template <int kRedByte, int kGreenByte, int kBlueByte>
void MoveBgr24(const unsigned char* row, unsigned char* out, int w) {
   for (int x = 0; x < w; ++x) {
      const unsigned char* p = row + 3 * x;
      unsigned char* o = out + 3 * x;
      o[kRedByte] = p[2];
      o[kGreenByte] = p[1];
      o[kBlueByte] = p[0];
   }
}

void DecodeBgr24Row(const unsigned char* row, BITMAP* bmp, int y, const PixelFormat&) {
   unsigned char* out = bmp->line[y];
   const int w = bmp->w;
   if (Packs24AsFile()) {
      std::memcpy(out, row, 3 * static_cast<std::size_t>(w));
      return;
   }
   // Red first in memory, as Allegro has it without a graphics mode.
   if (_rgb_r_shift_24 == 0 && _rgb_g_shift_24 == 8 && _rgb_b_shift_24 == 16) {
      MoveBgr24<0, 1, 2>(row, out, w);
      return;
   }
   for (int x = 0; x < w; ++x) {
      const unsigned char* p = row + 3 * x;
      const unsigned colour = static_cast<unsigned>(makecol24(p[2], p[1], p[0]));
      out[3 * x] = static_cast<unsigned char>(colour & 0xFF);
      out[3 * x + 1] = static_cast<unsigned char>((colour >> 8) & 0xFF);
      out[3 * x + 2] = static_cast<unsigned char>((colour >> 16) & 0xFF);
   }
}

// The fourth byte is dropped: a BMP file's 32-bit pixels carry no alpha
// unless a bit field says so.
void DecodeBgrx32Row(const unsigned char* row, BITMAP* bmp, int y, const PixelFormat&) {
   unsigned char* out = bmp->line[y];
   if (Packs32AsFile()) {
      for (int x = 0; x < bmp->w; ++x) {
         Store32(out, x, Le32At(row + 4 * x) & 0x00FFFFFF);
      }
      return;
   }
   for (int x = 0; x < bmp->w; ++x) {
      const unsigned char* p = row + 4 * x;
      Store32(out, x, static_cast<std::uint32_t>(makecol32(p[2], p[1], p[0])));
   }
}

// 8-8-8-8 bit fields with alpha in the top byte.
void DecodeBgra32Row(const unsigned char* row, BITMAP* bmp, int y, const PixelFormat&) {
   unsigned char* out = bmp->line[y];
   if (Packs32AsFile()) {
      std::memcpy(out, row, 4 * static_cast<std::size_t>(bmp->w));
      return;
   }
   for (int x = 0; x < bmp->w; ++x) {
      const unsigned char* p = row + 4 * x;
      Store32(out, x, static_cast<std::uint32_t>(makeacol32(p[2], p[1], p[0], p[3])));
   }
}

// Bit-field pixels of 5-5-5 and 5-6-5 keep their 5- or 6-bit channels,
// placed where the picture's depth (15 bits for 5-5-5, 16 for 5-6-5) keeps
// them, unscaled.
template <int kGreenBits>
void DecodeBitfields16Row(const unsigned char* row, BITMAP* bmp, int y, const PixelFormat&) {
   constexpr bool k555 = kGreenBits == 5;
   const int r_shift = k555 ? _rgb_r_shift_15 : _rgb_r_shift_16;
   const int g_shift = k555 ? _rgb_g_shift_15 : _rgb_g_shift_16;
   const int b_shift = k555 ? _rgb_b_shift_15 : _rgb_b_shift_16;
   unsigned char* out = bmp->line[y];
   for (int x = 0; x < bmp->w; ++x) {
      const unsigned w = Le16At(row + 2 * x);
      Store16(out, x,
              static_cast<int>(((w >> (5 + kGreenBits)) & 0x1F) << r_shift |
                               ((w >> 5) & ((1u << kGreenBits) - 1)) << g_shift | (w & 0x1F) << b_shift));
   }
}

// Channel c of pixel value, scaled to 8 bits: a channel of 8 bits or fewer
// through its table, a wider one by its top 8 bits.
unsigned Scaled(const PixelFormat& format, int c, std::uint32_t value) {
   const ChannelBits& channel = format.channels[c];
   if (channel.width <= 8) {
      return format.scaled[c][(value >> channel.shift) & ((1u << channel.width) - 1)];
   }
   return (value >> (channel.shift + channel.width - 8)) & 0xFF;
}

// Any other bit fields, into a 32-bit picture, with alpha when the file
// has an alpha mask.
template <int kBytes, bool kWithAlpha>
void DecodeBitfieldsRow(const unsigned char* row, BITMAP* bmp, int y, const PixelFormat& format) {
   unsigned char* out = bmp->line[y];
   for (int x = 0; x < bmp->w; ++x) {
      const std::uint32_t value = kBytes == 2 ? Le16At(row + 2 * x) : Le32At(row + 4 * x);
      const int r = static_cast<int>(Scaled(format, kRed, value));
      const int g = static_cast<int>(Scaled(format, kGreen, value));
      const int b = static_cast<int>(Scaled(format, kBlue, value));
      const int colour =
         kWithAlpha ? makeacol32(r, g, b, static_cast<int>(Scaled(format, kAlpha, value))) : makecol32(r, g, b);
      Store32(out, x, static_cast<std::uint32_t>(colour));
   }
}

// A channel of width bits scaled to 8 bits as Allegro scales 5- and 6-bit
// ones (_rgb_scale_5 and _rgb_scale_6): its bits repeated from the top
// down, so that 0 stays 0 and all ones become 255.
unsigned char ScaleTo8(unsigned value, unsigned width) {
   unsigned repeated = 0;
   unsigned bits = 0;
   while (bits < 8) {
      repeated = repeated << width | value;
      bits += width;
   }
   return static_cast<unsigned char>((repeated >> (bits - 8)) & 0xFF);
}

// Every pixel layout the library reads, each with the depth of the picture
// it makes and whether it has alpha. A layout is compression, bits a pixel
// and, for bit fields, the red, green, blue and alpha masks. RLE layouts
// have no row decoder.
struct PixelLayout {
   std::uint32_t compression;
   std::uint32_t bits;
   std::uint32_t masks[kChannels];
   int depth;
   bool has_alpha;
   RowDecoder decode_row;
};

// The bit-field rows stand for BI_ALPHABITFIELDS too: a file's masks, not
// its compression code, choose among them.
const PixelLayout kLayouts[] = {
   {kRgb, 1, {0, 0, 0, 0}, 8, false, DecodeIndexedRow<1>},
   {kRgb, 2, {0, 0, 0, 0}, 8, false, DecodeIndexedRow<2>},
   {kRgb, 4, {0, 0, 0, 0}, 8, false, DecodeIndexedRow<4>},
   {kRgb, 8, {0, 0, 0, 0}, 8, false, DecodeIndexedRow<8>},
   {kRgb, 16, {0, 0, 0, 0}, 16, false, DecodeRgb555Row},
   {kRgb, 24, {0, 0, 0, 0}, 24, false, DecodeBgr24Row},
   {kRgb, 32, {0, 0, 0, 0}, 32, false, DecodeBgrx32Row},
   {kRle8, 8, {0, 0, 0, 0}, 8, false, nullptr},
   {kRle4, 4, {0, 0, 0, 0}, 8, false, nullptr},
   {kBitfields, 16, {0x7C00, 0x03E0, 0x001F, 0}, 15, false, DecodeBitfields16Row<5>},
   {kBitfields, 16, {0xF800, 0x07E0, 0x001F, 0}, 16, false, DecodeBitfields16Row<6>},
   {kBitfields, 32, {0xFF0000, 0x00FF00, 0x0000FF, 0}, 32, false, DecodeBgrx32Row},
   {kBitfields, 32, {0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000}, 32, true, DecodeBgra32Row},
};

// Any other valid masks (ReadMasks), by bits a pixel and whether an alpha
// mask is given.
const PixelLayout kAnyBitfields[] = {
   {kBitfields, 16, {0, 0, 0, 0}, 32, false, DecodeBitfieldsRow<2, false>},
   {kBitfields, 16, {0, 0, 0, 0}, 32, true, DecodeBitfieldsRow<2, true>},
   {kBitfields, 32, {0, 0, 0, 0}, 32, false, DecodeBitfieldsRow<4, false>},
   {kBitfields, 32, {0, 0, 0, 0}, 32, true, DecodeBitfieldsRow<4, true>},
};

bool IsBitfields(const BmpHeader& header) {
   return header.form == InfoForm::kWindows &&
          (header.compression == kBitfields || header.compression == kAlphaBitfields);
}

std::string Hex(std::uint32_t value) {
   static const char kDigits[] = "0123456789ABCDEF";
   std::string text;
   do {
      text.insert(text.begin(), kDigits[value % 16]);
      value /= 16;
   } while (value != 0);
   return "0x" + text;
}

std::string MaskList(const BmpHeader& header) {
   std::string list = Hex(header.masks[kRed]) + ", " + Hex(header.masks[kGreen]) + ", " + Hex(header.masks[kBlue]);
   if (header.masks[kAlpha] != 0) {
      list += ", " + Hex(header.masks[kAlpha]);
   }
   return list;
}

// The compression code's name for a reason, and whether it is one read.
// JPEG and PNG pictures inside a BMP file, and OS/2's own Huffman and
// 24-bit RLE codes, are named so that a refusal says what the file holds.
bool KnownCompression(const BmpHeader& header, std::string& reason) {
   const std::string code = "compression type " + std::to_string(header.compression);
   if (header.form == InfoForm::kOs2v2) {
      if (header.compression == kOs2Huffman) {
         reason = code + " (OS/2 Huffman 1D) is not read";
         return false;
      }
      if (header.compression == kOs2Rle24) {
         reason = code + " (OS/2 RLE24) is not read";
         return false;
      }
      if (header.compression > kRle4) {
         reason = code + " is not read";
         return false;
      }
      return true;
   }
   switch (header.compression) {
      case kRgb:
      case kRle8:
      case kRle4:
      case kBitfields:
      case kAlphaBitfields:
         return true;
      case kJpeg:
         reason = code + " (a JPEG picture inside the BMP file) is not read";
         return false;
      case kPng:
         reason = code + " (a PNG picture inside the BMP file) is not read";
         return false;
      default:
         reason = code + " is not read";
         return false;
   }
}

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

// Where mask's bits lie; false for a mask whose bits are not one run.
bool ChannelOf(std::uint32_t mask, ChannelBits& channel) {
   if (mask == 0) {
      channel = ChannelBits();
      return true;
   }
   unsigned shift = 0;
   while ((mask >> shift & 1u) == 0) {
      ++shift;
   }
   const std::uint64_t run = static_cast<std::uint64_t>(mask) >> shift;
   if ((run & (run + 1)) != 0) {
      return false;
   }
   unsigned width = 0;
   while (run >> width != 0) {
      ++width;
   }
   channel.shift = shift;
   channel.width = width;
   return true;
}

// Checks the masks of a bit-field file and fills format from them: red,
// green and blue each one run of bits, within the pixel and apart from one
// another and from alpha's (which may be 0: no alpha).
bool ReadMasks(const BmpHeader& header, PixelFormat& format, std::string& reason) {
   const std::string masks = "the bit masks " + MaskList(header);
   if (header.masks[kRed] == 0 || header.masks[kGreen] == 0 || header.masks[kBlue] == 0) {
      reason = masks + " leave a colour without bits";
      return false;
   }
   std::uint32_t seen = 0;
   for (int c = 0; c < kChannels; ++c) {
      const std::uint32_t mask = header.masks[c];
      if (!ChannelOf(mask, format.channels[c])) {
         reason = masks + " are not each one run of bits";
         return false;
      }
      if ((seen & mask) != 0) {
         reason = masks + " overlap";
         return false;
      }
      seen |= mask;
   }
   if (header.bits < 32 && (seen >> header.bits) != 0) {
      reason = "a BMP file of " + std::to_string(header.bits) + " bits a pixel is not read with BI_BITFIELDS masks (" +
               MaskList(header) + ") past those bits";
      return false;
   }
   for (int c = 0; c < kChannels; ++c) {
      const unsigned width = format.channels[c].width;
      if (width == 0 || width > 8) {
         continue;
      }
      for (unsigned value = 0; value < (1u << width); ++value) {
         format.scaled[c][value] = ScaleTo8(value, width);
      }
   }
   return true;
}

bool SameMasks(const PixelLayout& layout, const BmpHeader& header) {
   for (int c = 0; c < kChannels; ++c) {
      if (layout.masks[c] != header.masks[c]) {
         return false;
      }
   }
   return true;
}

// The layout of header's pixels (with format filled for bit fields), or
// null with reason.
const PixelLayout* FindLayout(const BmpHeader& header, PixelFormat& format, std::string& reason) {
   if (!KnownCompression(header, reason)) {
      return nullptr;
   }
   if (header.bits == 64) {
      reason = "a BMP file of 64 bits a pixel is not read";
      return nullptr;
   }
   if (IsBitfields(header)) {
      if (header.bits != 16 && header.bits != 32) {
         reason = "a BMP file of " + std::to_string(header.bits) + " bits a pixel is not read with " +
                  CompressionName(kBitfields) + " compression";
         return nullptr;
      }
      if (!ReadMasks(header, format, reason)) {
         return nullptr;
      }
      for (const PixelLayout& layout : kLayouts) {
         if (layout.compression == kBitfields && layout.bits == header.bits && SameMasks(layout, header)) {
            return &layout;
         }
      }
      for (const PixelLayout& layout : kAnyBitfields) {
         if (layout.bits == header.bits && layout.has_alpha == (header.masks[kAlpha] != 0)) {
            return &layout;
         }
      }
   }
   for (const PixelLayout& layout : kLayouts) {
      if (layout.compression == header.compression && layout.bits == header.bits) {
         return &layout;
      }
   }
   reason = "a BMP file of " + std::to_string(header.bits) + " bits a pixel is not read with " +
            CompressionName(header.compression) + " compression";
   return nullptr;
}

InfoForm FormOf(std::uint32_t info_size, bool& known) {
   known = true;
   switch (info_size) {
      case kOs2InfoSize:
         return InfoForm::kOs2;
      case kWindowsInfoSize:
      case 52:  // with the red, green and blue masks
      case 56:  // and the alpha mask
      case 108:  // V4: and colour space
      case kLongestInfoSize:  // V5: and rendering intent and profile
         return InfoForm::kWindows;
      default:
         known = info_size >= kOs2v2SmallestInfoSize && info_size <= kOs2v2LongestInfoSize;
         return InfoForm::kOs2v2;
   }
}

// Reads the file header, the info header and any masks after it.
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
   if (in.Failed()) {
      reason = "the file ends inside the info header";
      return false;
   }
   bool known = false;
   header.form = FormOf(header.info_size, known);
   if (!known) {
      reason = "a BMP info header of " + std::to_string(header.info_size) +
               " bytes is not read (only 12, 16 to 64, 108 or 124)";
      return false;
   }
   // The rest of the info header, read into room for the longest: the
   // fields a shorter one leaves out read as 0.
   const unsigned char* info_bytes = in.Take(header.info_size - 4);
   if (info_bytes == nullptr) {
      reason = "the file ends inside the info header";
      return false;
   }
   unsigned char info[kLongestInfoSize - 4] = {};
   std::memcpy(info, info_bytes, header.info_size - 4);
   ByteReader fields(info, sizeof info);
   if (header.form == InfoForm::kOs2) {
      header.width = fields.Le16();
      header.height = fields.Le16();
      fields.Skip(2);  // planes
      header.bits = fields.Le16();
   } else {
      header.width = static_cast<std::int32_t>(fields.Le32());
      header.height = static_cast<std::int32_t>(fields.Le32());
      fields.Skip(2);  // planes
      header.bits = fields.Le16();
      header.compression = fields.Le32();
      fields.Skip(12);  // image size and resolution
      // The colour table's size is taken from the pixel data's offset, as
      // Allegro takes it; this count is only checked.
      header.colours_used = fields.Le32();
      fields.Skip(4);  // important colours
      for (std::uint32_t& mask : header.masks) {
         mask = fields.Le32();
      }
   }
   if (header.height < 0) {
      header.top_down = true;
      header.height = -header.height;
   }
   if (IsBitfields(header)) {
      if (header.info_size == kWindowsInfoSize) {
         const int count = header.compression == kAlphaBitfields ? 4 : 3;
         for (int c = 0; c < count; ++c) {
            header.masks[c] = in.Le32();
         }
         if (in.Failed()) {
            reason = "the file ends inside the bit masks";
            return false;
         }
      }
      // A 52-byte header has no room for the alpha mask.
      if (header.info_size == 52) {
         header.masks[kAlpha] = 0;
      }
   } else {
      // Masks of a file without bit fields are not its pixels'.
      for (std::uint32_t& mask : header.masks) {
         mask = 0;
      }
   }
   header.headers_end = in.Position();
   return true;
}

// The colour table between the headers and the pixel data, as Allegro
// reads it: an entry while three bytes of one remain (blue, green, red,
// and in all but the OS/2 1.x form a fourth byte, skipped), at most 256.
// The palette's other entries are left alone.
void ReadColourTable(const unsigned char* table, std::uint64_t bytes, std::uint64_t entry_size, RGB* colours) {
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

void DecodeRows(const unsigned char* pixels, const PixelLayout& layout, const PixelFormat& format, bool top_down,
                BITMAP* bmp) {
   const std::uint64_t stride = RowStride(bmp->w, layout.bits);
   // The file's first row is the picture's last, but in a top-down file.
   for (int row = 0; row < bmp->h; ++row) {
      const int y = top_down ? row : bmp->h - 1 - row;
      layout.decode_row(pixels + stride * static_cast<std::uint64_t>(row), bmp, y, format);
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
   PixelFormat format;
   const PixelLayout* layout = FindLayout(header, format, reason);
   if (layout == nullptr) {
      return false;
   }
   // RLE codes move up from the bottom row: their rows have no top-down
   // order, and such a file is not a valid one.
   if (header.top_down && layout->decode_row == nullptr) {
      reason = "RLE data stored top-down (negative height -" + std::to_string(header.height) + ") is not read";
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
   // The colour table lies between the headers and the pixel data. A
   // paletted file may give it more entries than a palette holds, of which
   // the first 256 are read, but only when they are there: a count past
   // the table is a damaged header. A true-colour file may count here the
   // colours its picture uses, any number.
   const std::uint64_t entry_size = header.form == InfoForm::kOs2 ? 3 : 4;
   const std::uint64_t table_bytes = header.pixel_offset - header.headers_end;
   if (layout->depth == 8 && header.colours_used > PAL_SIZE &&
       header.colours_used > table_bytes / entry_size) {
      reason = "the header counts " + std::to_string(header.colours_used) +
               " colours, past the 256 of a palette and past its colour table of " +
               std::to_string(table_bytes / entry_size) + " entries";
      return false;
   }
   // A file too short for its pixels is refused before a bitmap is made for
   // it, so that a few bytes cannot claim a gigabyte.
   const std::int64_t w = header.width;
   const std::int64_t h = header.height;
   if (!CheckPictureSize(w, h, limits, reason)) {
      if (header.top_down) {
         reason += ", stored top-down (negative height -" + std::to_string(h) + ")";
      }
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
      DecodeRows(data + header.pixel_offset, *layout, format, header.top_down, bmp.get());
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
      if (!IsBitfields(header)) {
         ReadColourTable(data + header.headers_end, table_bytes, entry_size, palette);
      }
      if (layout->depth != 8 && _color_load_depth(layout->depth, layout->has_alpha) != 8) {
         generate_332_palette(palette);
      }
   }
   picture.bmp = std::move(bmp);
   picture.has_alpha = layout->has_alpha;
   return true;
}
