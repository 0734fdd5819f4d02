#include "core/pictures/LbmReader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include <allegro/internal/aintern.h>

#include "core/pictures/ByteReader.h"

namespace {

constexpr std::uint32_t ChunkId(const char (&name)[5]) {
   return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) << 24 |
          static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 16 |
          static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 8 |
          static_cast<std::uint32_t>(static_cast<unsigned char>(name[3]));
}

constexpr std::uint32_t kForm = ChunkId("FORM");
constexpr std::uint32_t kIlbm = ChunkId("ILBM");
constexpr std::uint32_t kPbm = ChunkId("PBM ");
constexpr std::uint32_t kBmhd = ChunkId("BMHD");
constexpr std::uint32_t kCmap = ChunkId("CMAP");
constexpr std::uint32_t kCamg = ChunkId("CAMG");
constexpr std::uint32_t kBody = ChunkId("BODY");

constexpr std::uint64_t kChunkHeaderSize = 8;
constexpr std::uint64_t kFormHeaderSize = 12;  // "FORM", its length, its type
constexpr std::uint32_t kBmhdSize = 20;
constexpr unsigned kMostPlanes = 8;
constexpr unsigned kMaskPlane = 1;  // masking 1: a mask plane follows each row's planes
constexpr unsigned kByteRun1 = 1;

// The Amiga display modes (CAMG) that change what the indices mean.
constexpr std::uint32_t kHoldAndModify = 0x800;
constexpr std::uint32_t kExtraHalfBrite = 0x80;
constexpr unsigned kHalfBritePlanes = 6;
constexpr unsigned kFewestHamPlanes = 5;

// ByteRun1: a code byte n of 0 to 127 copies the next n + 1 bytes; 129 to
// 255 repeats the next byte 257 - n times; 128 does nothing.
constexpr unsigned kLongestRun = 128;
constexpr unsigned char kNoOperation = 128;

// What the chunks of the FORM say, pointing into the file's bytes.
struct LbmFile {
   bool chunky = false;  // PBM: one byte a pixel
   bool has_header = false;
   std::int64_t width = 0;
   std::int64_t height = 0;
   unsigned planes = 0;
   unsigned masking = 0;
   unsigned compression = 0;
   const unsigned char* colours = nullptr;  // r g b each, 8 bits a channel; null without a CMAP
   unsigned colour_count = 0;
   std::uint32_t display_mode = 0;
   const unsigned char* body = nullptr;  // null without a BODY
   std::uint32_t body_size = 0;

   bool HoldAndModify() const { return !chunky && (display_mode & kHoldAndModify) != 0; }
   bool ExtraHalfBrite() const {
      return !chunky && !HoldAndModify() && (display_mode & kExtraHalfBrite) != 0 && planes == kHalfBritePlanes;
   }
};

// "BODY", or the bytes in hexadecimal where they are not all printable.
std::string ChunkName(std::uint32_t id) {
   std::string name;
   for (int shift = 24; shift >= 0; shift -= 8) {
      const unsigned char c = static_cast<unsigned char>(id >> shift);
      if (c < 0x20 || c > 0x7E) {
         char hex[16];
         std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(id));
         return hex;
      }
      name += static_cast<char>(c);
   }
   return name;
}

bool ReadBitmapHeader(const unsigned char* bytes, std::uint32_t size, LbmFile& file, std::string& reason) {
   if (size < kBmhdSize) {
      reason = "the BMHD chunk holds " + std::to_string(size) + " bytes, fewer than the " + std::to_string(kBmhdSize) +
               " of a bitmap header";
      return false;
   }
   ByteReader in(bytes, size);
   file.width = in.Be16();
   file.height = in.Be16();
   in.Skip(4);  // position
   file.planes = in.U8();
   file.masking = in.U8();
   file.compression = in.U8();
   // The rest (transparent colour, aspect, page size) does not change the
   // picture; a longer header may hold more.
   file.has_header = true;
   return true;
}

// Walks the chunks of the FORM and notes those the picture needs. Only the
// bounds are checked here, before anything is made. As for Allegro, the
// first BMHD and BODY count, and the last CMAP before the BODY, or, when
// none precedes it, the first after it.
bool ReadChunks(const unsigned char* data, std::size_t size, LbmFile& file, std::string& reason) {
   ByteReader in(data, size);
   const std::uint32_t container = in.Be32();
   const std::uint64_t form_size = in.Be32();
   const std::uint32_t type = in.Be32();
   if (size >= 4 && container != kForm) {
      reason = "the file is not an IFF FORM";
      return false;
   }
   if (in.Failed()) {
      reason = "the file ends inside the FORM header";
      return false;
   }
   if (type != kIlbm && type != kPbm) {
      reason = "the FORM holds " + ChunkName(type) + ", not an ILBM or PBM picture";
      return false;
   }
   if (form_size < 4) {
      reason = "the FORM's length " + std::to_string(form_size) + " cannot hold its type";
      return false;
   }
   file.chunky = type == kPbm;
   const std::uint64_t form_end = 8 + form_size;
   const std::uint64_t end = std::min<std::uint64_t>(form_end, size);
   std::uint64_t position = kFormHeaderSize;
   while (position + kChunkHeaderSize <= end) {
      in.Seek(position);
      const std::uint32_t id = in.Be32();
      const std::uint32_t length = in.Be32();
      const std::uint64_t start = position + kChunkHeaderSize;
      if (length > size - start) {
         reason = "the " + ChunkName(id) + " chunk passes the end of the file";
         return false;
      }
      if (length > form_end - start) {
         reason = "the " + ChunkName(id) + " chunk passes the end of its FORM";
         return false;
      }
      const unsigned char* bytes = data + start;
      if (id == kBmhd && !file.has_header) {
         if (!ReadBitmapHeader(bytes, length, file, reason)) {
            return false;
         }
      } else if (id == kCmap && !(file.body && file.colours)) {
         file.colour_count = length / 3;
         if (file.colour_count > PAL_SIZE) {
            reason = "the CMAP chunk holds " + std::to_string(file.colour_count) + " colours, more than " +
                     std::to_string(PAL_SIZE);
            return false;
         }
         file.colours = bytes;
      } else if (id == kCamg && length >= 4) {
         file.display_mode = ByteReader(bytes, length).Be32();
      } else if (id == kBody && !file.body) {
         if (!file.has_header) {
            reason = "the BODY chunk comes before the BMHD chunk";
            return false;
         }
         file.body = bytes;
         file.body_size = length;
      }
      // An odd chunk is followed by a pad byte, which the last chunk of a
      // file may lack.
      position = start + length + (length & 1);
   }
   // One byte short is the last chunk's pad byte, counted but not written.
   if (form_end > size + 1) {
      reason = "the FORM passes the end of the file";
      return false;
   }
   return true;
}

// What Allegro fails, and what cannot be read.
bool CheckFile(const LbmFile& file, std::string& reason) {
   if (!file.has_header) {
      reason = "the file has no BMHD chunk (bitmap header)";
   } else if (!file.body) {
      reason = "the file has no BODY chunk (pixel data)";
   } else if (!file.colours) {
      reason = "the file has no CMAP chunk (colour map)";
   } else if (!file.chunky && file.planes == 0) {
      // Allegro reads it as a picture of colour 0, of any size: a file of
      // a few bytes would have the largest bitmap made for it.
      reason = "the picture has no planes";
   } else if (file.planes > kMostPlanes) {
      reason = "pictures of " + std::to_string(file.planes) + " planes are not read (at most " +
               std::to_string(kMostPlanes) + ")";
   } else if (file.compression > kByteRun1) {
      reason = "compression " + std::to_string(file.compression) + " is not read (only none and ByteRun1)";
   } else if (file.HoldAndModify() && file.planes < kFewestHamPlanes) {
      reason = "a hold-and-modify picture of " + std::to_string(file.planes) + " planes (it needs " +
               std::to_string(kFewestHamPlanes) + " to " + std::to_string(kMostPlanes) + ")";
   } else {
      return true;
   }
   return false;
}

// The bytes of one row of one plane (of a PBM picture: of the row).
std::uint64_t RowBytes(const LbmFile& file) {
   const std::uint64_t width = static_cast<std::uint64_t>(file.width);
   return file.chunky ? (width + 1) / 2 * 2 : (width + 15) / 16 * 2;
}

// The rows of bytes the BODY holds for each row of the picture.
unsigned RowsPerLine(const LbmFile& file) {
   return file.chunky ? 1 : file.planes + (file.masking == kMaskPlane ? 1 : 0);
}

// The fewest bytes a BODY can hold the picture in: a ByteRun1 code yields
// at most 128 bytes, and takes two. Checked before the bitmap is made, so
// that a small file cannot have a huge one made for it.
std::uint64_t FewestBodyBytes(const LbmFile& file) {
   const std::uint64_t row = RowBytes(file);
   const std::uint64_t per_row = file.compression == kByteRun1 ? (row + kLongestRun - 1) / kLongestRun * 2 : row;
   return per_row * RowsPerLine(file) * static_cast<std::uint64_t>(file.height);
}

// Fills row with the BODY's next row. Each row of each plane is coded on
// its own: a ByteRun1 run that passes the row's end is damage.
bool ReadRow(ByteReader& body, bool compressed, std::vector<unsigned char>& row, std::int64_t y, std::string& reason) {
   const auto ends = [&reason, y] {
      reason = "the BODY ends inside row " + std::to_string(y);
      return false;
   };
   if (!compressed) {
      const unsigned char* bytes = body.Take(row.size());
      if (bytes == nullptr) {
         return ends();
      }
      std::copy(bytes, bytes + row.size(), row.begin());
      return true;
   }
   std::size_t x = 0;
   while (x < row.size()) {
      const unsigned char code = body.U8();
      if (body.Failed()) {
         return ends();
      }
      if (code == kNoOperation) {
         continue;
      }
      const std::size_t count = code < kNoOperation ? code + 1u : 257u - code;
      if (count > row.size() - x) {
         reason = "a ByteRun1 run passes the end of row " + std::to_string(y);
         return false;
      }
      if (code < kNoOperation) {
         const unsigned char* bytes = body.Take(count);
         if (bytes == nullptr) {
            return ends();
         }
         std::copy(bytes, bytes + count, row.begin() + static_cast<std::ptrdiff_t>(x));
      } else {
         const unsigned char value = body.U8();
         if (body.Failed()) {
            return ends();
         }
         std::fill_n(row.begin() + static_cast<std::ptrdiff_t>(x), count, value);
      }
      x += count;
   }
   return true;
}

// Row y's indices: each plane's row adds its bit of every pixel, the first
// plane the lowest, the first pixel in a byte's high bit. A mask plane is
// read past.
bool ReadIndices(ByteReader& body, const LbmFile& file, std::vector<unsigned char>& row,
                 std::vector<unsigned char>& indices, std::int64_t y, std::string& reason) {
   const bool compressed = file.compression == kByteRun1;
   if (file.chunky) {
      if (!ReadRow(body, compressed, row, y, reason)) {
         return false;
      }
      std::copy(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(indices.size()), indices.begin());
      return true;
   }
   std::fill(indices.begin(), indices.end(), 0);
   const unsigned rows = RowsPerLine(file);
   for (unsigned plane = 0; plane < rows; ++plane) {
      if (!ReadRow(body, compressed, row, y, reason)) {
         return false;
      }
      if (plane >= file.planes) {
         continue;
      }
      for (std::size_t x = 0; x < indices.size(); ++x) {
         const unsigned bit = (row[x / 8] >> (7 - x % 8)) & 1u;
         indices[x] = static_cast<unsigned char>(indices[x] | bit << plane);
      }
   }
   return true;
}

// A colour of the map in 8-bit channels; black past its end.
void MapColour(const LbmFile& file, unsigned index, unsigned char rgb[3]) {
   for (unsigned c = 0; c < 3; ++c) {
      rgb[c] = index < file.colour_count ? file.colours[3 * index + c] : 0;
   }
}

// Hold-and-modify: the two high bits of an index say whether the rest
// picks a colour of the map (0) or changes the blue (1), red (2) or green
// (3) of the pixel before; each row starts from the map's first colour,
// the border's. The value replaces the channel's high bits (4 of them
// with six planes, 6 with eight) and its low bits are kept, as a display
// of 8-bit channels shows it (five and seven planes are shown as six and
// eight, the missing plane 0).
void StoreHoldAndModifyRow(const std::vector<unsigned char>& indices, const LbmFile& file, BITMAP* bmp, int y) {
   const unsigned value_bits = file.planes > 6 ? 6 : 4;
   const unsigned value_mask = (1u << value_bits) - 1;
   const unsigned low_bits = 8 - value_bits;
   const unsigned low_mask = (1u << low_bits) - 1;
   // Red, green, blue, at the places in the 24-bit pixel the shifts give
   // them now (they change with the graphics mode).
   const int place[3] = {_rgb_r_shift_24 / 8, _rgb_g_shift_24 / 8, _rgb_b_shift_24 / 8};
   static const int kModified[4] = {-1, 2, 0, 1};  // the channel each control modifies
   unsigned char colour[3];
   MapColour(file, 0, colour);
   unsigned char* out = bmp->line[y];
   for (int x = 0; x < bmp->w; ++x) {
      const unsigned index = indices[static_cast<std::size_t>(x)];
      const unsigned value = index & value_mask;
      const unsigned control = (index >> value_bits) & 3u;
      if (control == 0) {
         MapColour(file, value, colour);
      } else {
         unsigned char& channel = colour[kModified[control]];
         channel = static_cast<unsigned char>(value << low_bits | (channel & low_mask));
      }
      for (int c = 0; c < 3; ++c) {
         out[3 * x + place[c]] = colour[c];
      }
   }
}

// An 8-bit picture's palette: the map's colours and black after them
// (Allegro leaves the last 64 entries as they were). A hold-and-modify
// picture's, as for any true-colour picture: Allegro's 3-3-2 palette,
// except where it is to be converted to 8 bits; there the conversion
// builds its palette on the one passed, setting only the entries of the
// colours it finds, and this one is black.
void FillPalette(const LbmFile& file, RGB* palette) {
   if (file.HoldAndModify()) {
      if (_color_load_depth(24, false) != 8) {
         generate_332_palette(palette);
      } else {
         std::fill(palette, palette + PAL_SIZE, RGB{0, 0, 0, 0});
      }
      return;
   }
   for (unsigned i = 0; i < PAL_SIZE; ++i) {
      unsigned char rgb[3];
      MapColour(file, i, rgb);
      palette[i] = PaletteColour(rgb[0], rgb[1], rgb[2]);
   }
   if (!file.ExtraHalfBrite()) {
      return;
   }
   // The upper 32 indices show the lower 32 colours at half brightness,
   // whatever the map holds for them.
   for (unsigned i = 32; i < 64; ++i) {
      unsigned char rgb[3];
      MapColour(file, i - 32, rgb);
      palette[i] = PaletteColour(rgb[0] / 2, rgb[1] / 2, rgb[2] / 2);
   }
}

}  // namespace

bool ReadLbm(const unsigned char* data, std::size_t size, const PictureLimits& limits, RGB* palette,
             DecodedPicture& picture, std::string& reason) {
   LbmFile file;
   if (!ReadChunks(data, size, file, reason) || !CheckFile(file, reason)) {
      return false;
   }
   if (!CheckPictureSize(file.width, file.height, limits, reason)) {
      return false;
   }
   if (FewestBodyBytes(file) > file.body_size) {
      reason =
         "the BODY is too short for a " + std::to_string(file.width) + " x " + std::to_string(file.height) + " picture";
      return false;
   }
   const bool ham = file.HoldAndModify();
   BitmapPtr bmp = CreatePictureBitmap(ham ? 24 : 8, file.width, file.height, limits, reason);
   if (!bmp) {
      return false;
   }
   ByteReader body(file.body, file.body_size);
   std::vector<unsigned char> row(static_cast<std::size_t>(RowBytes(file)));
   std::vector<unsigned char> indices(static_cast<std::size_t>(bmp->w));
   for (int y = 0; y < bmp->h; ++y) {
      if (!ReadIndices(body, file, row, indices, y, reason)) {
         return false;
      }
      if (ham) {
         StoreHoldAndModifyRow(indices, file, bmp.get(), y);
      } else {
         std::copy(indices.begin(), indices.end(), bmp->line[y]);
      }
   }
   // The caller's palette is changed only once the whole file is read.
   if (palette != nullptr) {
      FillPalette(file, palette);
   }
   picture.bmp = std::move(bmp);
   picture.has_alpha = false;
   return true;
}
