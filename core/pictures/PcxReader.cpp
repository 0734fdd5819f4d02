#include "core/pictures/PcxReader.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include <allegro/internal/aintern.h>

#include "core/pictures/ByteReader.h"

namespace {

constexpr std::uint64_t kHeaderSize = 128;
constexpr int kHeaderColours = 16;
constexpr unsigned char kPaletteMarker = 0x0C;
constexpr std::uint64_t kPaletteBytes = 3 * PAL_SIZE;
// An RLE code byte: the two high bits set, the count in the other six.
constexpr unsigned char kRunFlags = 0xC0;
constexpr unsigned kLongestRun = 0x3F;

// The fields of the 128-byte header the picture depends on.
struct PcxHeader {
   unsigned encoding = 0;
   unsigned bits = 0;
   std::int64_t width = 0;
   std::int64_t height = 0;
   const unsigned char* colours = nullptr;  // the 16 colours, r g b each
   unsigned planes = 0;
   std::uint64_t bytes_per_line = 0;
};

bool ReadHeader(ByteReader& in, PcxHeader& header, std::string& reason) {
   if (in.Size() < kHeaderSize) {
      reason = "the file ends inside the PCX header";
      return false;
   }
   in.Skip(2);  // manufacturer, version
   header.encoding = in.U8();
   header.bits = in.U8();
   const std::int64_t xmin = in.Le16();
   const std::int64_t ymin = in.Le16();
   const std::int64_t xmax = in.Le16();
   const std::int64_t ymax = in.Le16();
   header.width = xmax - xmin + 1;
   header.height = ymax - ymin + 1;
   in.Skip(4);  // resolution
   header.colours = in.Take(3 * kHeaderColours);
   in.Skip(1);  // reserved
   header.planes = in.U8();
   header.bytes_per_line = in.Le16();
   in.Seek(kHeaderSize);
   // Allegro reads 8 bits a plane, in one plane or three, and fails the rest.
   if (header.bits != 8) {
      reason = "the file has " + std::to_string(header.bits) + (header.bits == 1 ? " bit" : " bits") +
               " a pixel in each plane; only 8 are read";
      return false;
   }
   if (header.planes != 1 && header.planes != 3) {
      reason = "the file has " + std::to_string(header.planes) + " planes; only 1 or 3 are read";
      return false;
   }
   if (header.width > 0 && header.bytes_per_line < static_cast<std::uint64_t>(header.width)) {
      // Allegro would leave the pixels past the line's bytes as the memory held them.
      reason = "a line holds " + std::to_string(header.bytes_per_line) + " bytes a plane, fewer than the width " +
               std::to_string(header.width);
      return false;
   }
   return true;
}

// Fills line with the next line's bytes, all planes of it. Each line is
// coded on its own: a run that passes its end is damage, which Allegro
// would cut off there and read the next line out of step. The codes are
// walked in place, each byte checked against the end of the file, and the
// reader moved past them once.
bool DecodeLine(ByteReader& in, bool encoded, std::vector<unsigned char>& line, std::int64_t y, std::string& reason) {
   const auto ends = [&reason, y] {
      reason = "the file ends inside the pixel data of line " + std::to_string(y);
      return false;
   };
   if (!encoded) {
      const unsigned char* bytes = in.Take(line.size());
      if (bytes == nullptr) {
         return ends();
      }
      std::memcpy(line.data(), bytes, line.size());
      return true;
   }
   const unsigned char* const start = in.Rest();
   const unsigned char* const end = start + in.Remaining();
   const unsigned char* code = start;
   unsigned char* out = line.data();
   const std::size_t size = line.size();
   std::size_t x = 0;
   while (x < size) {
      if (code == end) {
         return ends();
      }
      const unsigned char byte = *code++;
      if ((byte & kRunFlags) != kRunFlags) {
         out[x++] = byte;
         continue;
      }
      if (code == end) {
         return ends();
      }
      const std::size_t count = byte & kLongestRun;
      const unsigned char value = *code++;
      if (count > size - x) {
         reason = "an RLE run passes the end of line " + std::to_string(y);
         return false;
      }
      std::memset(out + x, value, count);
      x += count;
   }
   in.Skip(static_cast<std::uint64_t>(code - start));
   return true;
}

// The fewest bytes that can hold height lines of line_bytes each: each
// code yields at most 63 bytes. Checked before the bitmap is made, so that
// a small file cannot have a huge one made for it.
std::uint64_t FewestDataBytes(bool encoded, std::uint64_t line_bytes, std::int64_t height) {
   const std::uint64_t per_line = encoded ? (line_bytes + kLongestRun - 1) / kLongestRun : line_bytes;
   return per_line * static_cast<std::uint64_t>(height);
}

// Puts a decoded line into row y of bmp.
void StoreLine(const std::vector<unsigned char>& line, const PcxHeader& header, BITMAP* bmp, int y) {
   unsigned char* out = bmp->line[y];
   const std::size_t w = static_cast<std::size_t>(bmp->w);
   if (header.planes == 1) {
      std::memcpy(out, line.data(), w);
      return;
   }
   // Each plane's byte goes where the 24-bit pixel keeps that colour, as
   // the shifts stand now (they change with the graphics mode).
   const std::size_t plane = static_cast<std::size_t>(header.bytes_per_line);
   const unsigned char* red = line.data();
   const unsigned char* green = red + plane;
   const unsigned char* blue = green + plane;
   const int r = _rgb_r_shift_24 / 8;
   const int g = _rgb_g_shift_24 / 8;
   const int b = _rgb_b_shift_24 / 8;
   for (std::size_t x = 0; x < w; ++x) {
      unsigned char* pixel = out + 3 * x;
      pixel[r] = red[x];
      pixel[g] = green[x];
      pixel[b] = blue[x];
   }
}

// The 256 colours that follow the first marker byte after the pixel data,
// or null (and no reason) when there is no marker.
bool FindEndPalette(ByteReader& in, const unsigned char*& colours, std::string& reason) {
   colours = nullptr;
   const std::size_t remaining = in.Remaining();
   const void* marker = remaining > 0 ? std::memchr(in.Rest(), kPaletteMarker, remaining) : nullptr;
   if (marker == nullptr) {
      return true;
   }
   in.Skip(static_cast<std::uint64_t>(static_cast<const unsigned char*>(marker) - in.Rest()) + 1);
   colours = in.Take(kPaletteBytes);
   if (colours == nullptr) {
      reason = "the file ends inside the 256-colour palette";
      return false;
   }
   return true;
}

void SetColours(RGB* palette, const unsigned char* colours, int count) {
   for (int i = 0; i < count; ++i) {
      palette[i] = PaletteColour(colours[3 * i], colours[3 * i + 1], colours[3 * i + 2]);
   }
}

// The palette Allegro's loader leaves. An 8-bit picture's: the 256 colours
// after the marker, or the header's 16 and black after them (Allegro
// leaves those as they were). A true-colour picture's: Allegro's 3-3-2
// palette, except where the picture is to be converted to 8 bits; there
// the conversion builds its palette on the header's 16 colours and the
// caller's others, setting only the entries of the colours it finds, and
// matches the pixels to the whole of it.
void FillPalette(const PcxHeader& header, const unsigned char* end_colours, RGB* palette) {
   if (header.planes == 1 && end_colours != nullptr) {
      SetColours(palette, end_colours, PAL_SIZE);
      return;
   }
   if (header.planes == 1) {
      for (int i = kHeaderColours; i < PAL_SIZE; ++i) {
         palette[i] = RGB{0, 0, 0, 0};
      }
   }
   SetColours(palette, header.colours, kHeaderColours);
   if (header.planes == 3 && _color_load_depth(24, false) != 8) {
      generate_332_palette(palette);
   }
}

}  // namespace

bool ReadPcx(const unsigned char* data, std::size_t size, const PictureLimits& limits, RGB* palette,
             DecodedPicture& picture, std::string& reason) {
   ByteReader in(data, size);
   PcxHeader header;
   if (!ReadHeader(in, header, reason)) {
      return false;
   }
   const bool encoded = header.encoding != 0;
   const std::uint64_t line_bytes = header.bytes_per_line * header.planes;
   if (!CheckPictureSize(header.width, header.height, limits, reason)) {
      return false;
   }
   if (FewestDataBytes(encoded, line_bytes, header.height) > in.Remaining()) {
      reason = "the file ends before the pixel data of a " + std::to_string(header.width) + " x " +
               std::to_string(header.height) + " picture";
      return false;
   }
   // Every row is written whole below before the picture is handed on.
   BitmapPtr bmp =
      CreateUnclearedPictureBitmap(header.planes == 1 ? 8 : 24, header.width, header.height, limits, reason);
   if (!bmp) {
      return false;
   }
   std::vector<unsigned char> line(static_cast<std::size_t>(line_bytes));
   for (int y = 0; y < bmp->h; ++y) {
      if (!DecodeLine(in, encoded, line, y, reason)) {
         return false;
      }
      StoreLine(line, header, bmp.get(), y);
   }
   // A true-colour file's marker is not looked for.
   const unsigned char* end_colours = nullptr;
   if (header.planes == 1 && !FindEndPalette(in, end_colours, reason)) {
      return false;
   }
   // The caller's palette is changed only once the whole file is read.
   if (palette != nullptr) {
      FillPalette(header, end_colours, palette);
   }
   picture.bmp = std::move(bmp);
   picture.has_alpha = false;
   return true;
}
