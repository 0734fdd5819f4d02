// The BMP reader against Allegro's own load_bmp: every kind of file that
// loader reads comes out the same (picture and palette, at the file's own
// depth and through the colour conversion at every depth), a few valid
// files it gets wrong come out right, and damaged files, built here byte by
// byte, are refused with their reason. Allegro's loader only ever sees the
// valid files: damaged ones hang it or corrupt its heap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <allegro.h>
#include <allegro/internal/aintern.h>

#include "core/BitmapUtility.h"
#include "core/loading/ImageFile.h"
#include "core/pictures/PictureReader.h"
#include "support/Command.h"
#include "support/EveryCut.h"
#include "support/HeadlessAllegro.h"
#include "support/Noise.h"
#include "support/NoiseBytes.h"
#include "support/PictureComparison.h"
#include "support/SortedFiles.h"
#include "support/TempFolder.h"

namespace {

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitfields = 3;

const std::vector<std::uint32_t> kMasks555 = {0x7C00, 0x03E0, 0x001F};
const std::vector<std::uint32_t> kMasks565 = {0xF800, 0x07E0, 0x001F};
const std::vector<std::uint32_t> kMasks888 = {0xFF0000, 0x00FF00, 0x0000FF};

// A BMP file's parts, put together by Bytes(). The pixel offset points just
// past the colour table and gap unless pixel_offset says otherwise.
struct Bmp {
   std::uint32_t info_size = 40;
   std::int64_t width = 1;
   std::int64_t height = 1;
   unsigned bits = 8;
   std::uint32_t compression = kRgb;
   std::uint32_t colours_used = 0;
   std::vector<std::uint32_t> masks;
   std::string colour_table;
   std::string gap;
   std::string pixels;
   std::int64_t pixel_offset = -1;

   std::string Headers() const {
      std::string info;
      AppendLe32(info, info_size);
      if (info_size == 12) {
         AppendLe16(info, static_cast<unsigned>(width));
         AppendLe16(info, static_cast<unsigned>(height));
         AppendLe16(info, 1);
         AppendLe16(info, bits);
      } else {
         AppendLe32(info, static_cast<unsigned long>(static_cast<std::uint32_t>(width)));
         AppendLe32(info, static_cast<unsigned long>(static_cast<std::uint32_t>(height)));
         AppendLe16(info, 1);
         AppendLe16(info, bits);
         AppendLe32(info, compression);
         AppendLe32(info, static_cast<unsigned long>(pixels.size()));
         AppendLe32(info, 2835);  // 72 dots an inch
         AppendLe32(info, 2835);
         AppendLe32(info, colours_used);
         AppendLe32(info, 0);
      }
      for (std::uint32_t mask : masks) {
         AppendLe32(info, mask);
      }
      // The other sizes read hold the masks inside the header, from byte
      // 40, and zeros up to its end; an OS/2 2.x header of fewer than 40
      // bytes stops where its size says. Sizes not read keep the 40 bytes.
      if (info_size >= 16 && info_size <= 124 && info_size != 40) {
         info.resize(info_size, '\0');
      }
      const std::size_t offset = 14 + info.size() + colour_table.size() + gap.size();
      std::string bytes = "BM";
      AppendLe32(bytes, static_cast<unsigned long>(offset + pixels.size()));
      AppendLe32(bytes, 0);
      const std::int64_t written_offset = pixel_offset >= 0 ? pixel_offset : static_cast<std::int64_t>(offset);
      AppendLe32(bytes, static_cast<unsigned long>(written_offset));
      return bytes + info;
   }
   std::string Bytes() const { return Headers() + colour_table + gap + pixels; }
   std::size_t PixelOffset() const { return Headers().size() + colour_table.size() + gap.size(); }
};

// entries colours of a colour table: blue, green, red and, in the Windows
// form, a fourth byte that readers skip.
std::string ColourTable(int entries, bool windows = true) {
   Noise noise(static_cast<std::uint32_t>(entries));
   std::string bytes;
   for (int i = 0; i < entries; ++i) {
      AppendNoise(bytes, noise, 3);
      if (windows) {
         bytes += static_cast<char>(0xA5);
      }
   }
   return bytes;
}

std::size_t RowPixelBytes(std::int64_t width, unsigned bits) {
   return static_cast<std::size_t>((width * bits + 7) / 8);
}

std::size_t RowStride(std::int64_t width, unsigned bits) {
   return static_cast<std::size_t>((width * bits + 31) / 32 * 4);
}

// Uncompressed rows of noise, each padded to four bytes with 0xEE (which a
// reader must skip), the last row's padding left out when asked.
std::string Rows(std::int64_t width, std::int64_t height, unsigned bits, std::uint32_t seed,
                 bool last_padding = true) {
   Noise noise(seed);
   std::string bytes;
   if (width <= 0) {
      return bytes;
   }
   for (std::int64_t y = 0; y < height; ++y) {
      AppendNoise(bytes, noise, RowPixelBytes(width, bits));
      if (y + 1 < height || last_padding) {
         bytes.append(RowStride(width, bits) - RowPixelBytes(width, bits), '\xEE');
      }
   }
   return bytes;
}

std::string Codes(std::initializer_list<int> codes) {
   std::string bytes;
   for (int code : codes) {
      bytes += static_cast<char>(code);
   }
   return bytes;
}

Bmp Paletted(std::int64_t width, std::int64_t height, unsigned bits, int entries, std::uint32_t seed) {
   Bmp bmp;
   bmp.width = width;
   bmp.height = height;
   bmp.bits = bits;
   bmp.colour_table = ColourTable(entries);
   bmp.pixels = Rows(width, height, bits, seed);
   return bmp;
}

Bmp TrueColour(std::int64_t width, std::int64_t height, unsigned bits, std::uint32_t seed) {
   Bmp bmp;
   bmp.width = width;
   bmp.height = height;
   bmp.bits = bits;
   bmp.pixels = Rows(width, height, bits, seed);
   return bmp;
}

Bmp Bitfields(std::int64_t width, std::int64_t height, unsigned bits, const std::vector<std::uint32_t>& masks,
              std::uint32_t seed) {
   Bmp bmp = TrueColour(width, height, bits, seed);
   bmp.compression = kBitfields;
   bmp.masks = masks;
   return bmp;
}

Bmp Os2(Bmp bmp, int entries) {
   bmp.info_size = 12;
   bmp.colour_table = ColourTable(entries, false);
   return bmp;
}

Bmp Rle(std::int64_t width, std::int64_t height, std::uint32_t compression, const std::string& codes) {
   Bmp bmp;
   bmp.width = width;
   bmp.height = height;
   bmp.bits = compression == kRle8 ? 8 : 4;
   bmp.compression = compression;
   bmp.colour_table = ColourTable(compression == kRle8 ? 20 : 16);
   bmp.pixels = codes;
   return bmp;
}

// A file with its colour table followed by count more bytes before the
// pixels, which Allegro takes for more entries of the table.
Bmp WithGap(Bmp bmp, std::size_t count) {
   bmp.gap = std::string(count, '\x5A');
   return bmp;
}

struct Case {
   std::string name;
   std::string bytes;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

// A failing case is named, not dumped byte by byte.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Every kind of file Allegro's loader reads whole: each layout, widths that
// need every amount of row padding, short and long colour tables, and RLE
// data with every code.
std::vector<Case> ValidCases() {
   Bmp fully_used = Paletted(4, 2, 8, 16, 9);
   fully_used.colours_used = 16;
   // A count of exactly a palette's 256 is no count past it: the table is
   // still the 4 entries before the pixels.
   Bmp counts_a_palette = Paletted(2, 2, 8, 4, 141);
   counts_a_palette.colours_used = 256;
   Bmp table_with_true_colour = TrueColour(3, 2, 24, 10);
   table_with_true_colour.colour_table = ColourTable(40);
   table_with_true_colour.colours_used = 40;
   return {
      {"Rgb1Width1", Paletted(1, 1, 1, 2, 1).Bytes()},
      {"Rgb1Width31", Paletted(31, 3, 1, 2, 2).Bytes()},
      {"Rgb1Width32", Paletted(32, 2, 1, 2, 3).Bytes()},
      {"Rgb1Width33", Paletted(33, 3, 1, 2, 4).Bytes()},
      {"Rgb1ShortTable", Paletted(9, 2, 1, 1, 5).Bytes()},
      {"Rgb1NoTable", Paletted(9, 2, 1, 0, 6).Bytes()},
      {"Rgb1AtTheWidestSide", Paletted(65535, 1, 1, 2, 7).Bytes()},
      {"Rgb4Width1", Paletted(1, 1, 4, 16, 8).Bytes()},
      {"Rgb4Width5", Paletted(5, 3, 4, 16, 9).Bytes()},
      {"Rgb4Width8", Paletted(8, 2, 4, 16, 10).Bytes()},
      {"Rgb4Width9", Paletted(9, 2, 4, 16, 11).Bytes()},
      {"Rgb4ShortTable", Paletted(5, 2, 4, 3, 12).Bytes()},
      {"Rgb8Width1", Paletted(1, 1, 8, 256, 13).Bytes()},
      {"Rgb8Width3", Paletted(3, 3, 8, 256, 14).Bytes()},
      {"Rgb8Width4", Paletted(4, 2, 8, 17, 15).Bytes()},
      {"Rgb8Width5", Paletted(5, 2, 8, 256, 16).Bytes()},
      {"Rgb8ColoursUsed", fully_used.Bytes()},
      {"Rgb8Counts256WithAShorterTable", counts_a_palette.Bytes()},
      {"Rgb8TableEndsInThreeBytes", WithGap(Paletted(3, 2, 8, 5, 17), 3).Bytes()},
      {"Rgb8TableWithGap", WithGap(Paletted(3, 2, 8, 4, 18), 6).Bytes()},
      {"Rgb8TablePast256", Paletted(3, 2, 8, 300, 19).Bytes()},
      {"Rgb8AtTheTallestSide", Paletted(1, 65535, 8, 256, 20).Bytes()},
      {"Rgb16Width1", TrueColour(1, 2, 16, 21).Bytes()},
      {"Rgb16Width3", TrueColour(3, 2, 16, 22).Bytes()},
      {"Rgb16Width4", TrueColour(4, 1, 16, 23).Bytes()},
      {"Rgb24Width1", TrueColour(1, 2, 24, 24).Bytes()},
      {"Rgb24Width2", TrueColour(2, 2, 24, 25).Bytes()},
      {"Rgb24Width3", TrueColour(3, 3, 24, 26).Bytes()},
      {"Rgb24Width4", TrueColour(4, 1, 24, 27).Bytes()},
      {"Rgb24Width5", TrueColour(5, 2, 24, 28).Bytes()},
      {"Rgb24WithColourTable", table_with_true_colour.Bytes()},
      {"Rgb32", TrueColour(3, 2, 32, 29).Bytes()},
      // Allegro skips a row's padding byte by byte, so these read whole.
      {"Rgb16LastPaddingLeftOut", [] {
          Bmp bmp = TrueColour(3, 2, 16, 30);
          bmp.pixels = Rows(3, 2, 16, 30, false);
          return bmp.Bytes();
       }()},
      {"Rgb24LastPaddingLeftOut", [] {
          Bmp bmp = TrueColour(3, 2, 24, 31);
          bmp.pixels = Rows(3, 2, 24, 31, false);
          return bmp.Bytes();
       }()},
      {"Bitfields555", Bitfields(3, 2, 16, kMasks555, 32).Bytes()},
      {"Bitfields565", Bitfields(3, 2, 16, kMasks565, 33).Bytes()},
      {"Bitfields565Width4", Bitfields(4, 3, 16, kMasks565, 34).Bytes()},
      {"Bitfields888", Bitfields(3, 2, 32, kMasks888, 35).Bytes()},
      {"Os2Rgb1", Os2(Paletted(9, 2, 1, 0, 36), 2).Bytes()},
      {"Os2Rgb4", Os2(Paletted(5, 2, 4, 0, 37), 16).Bytes()},
      {"Os2Rgb8", Os2(Paletted(3, 3, 8, 0, 38), 256).Bytes()},
      {"Os2Rgb8TableWithGap", WithGap(Os2(Paletted(3, 2, 8, 0, 39), 3), 2).Bytes()},
      {"Os2Rgb16", Os2(TrueColour(3, 2, 16, 40), 0).Bytes()},
      {"Os2Rgb24", Os2(TrueColour(3, 2, 24, 41), 0).Bytes()},
      {"Os2Rgb32", Os2(TrueColour(2, 2, 32, 42), 0).Bytes()},
      // Rows from the bottom: runs, each row ended, then the end of the
      // picture.
      {"Rle8Runs", Rle(5, 3, kRle8, Codes({5, 1, 0, 0, 2, 2, 3, 3, 0, 0, 1, 4, 4, 5, 0, 0, 0, 1})).Bytes()},
      // Copies of odd length (padded) and even length, beside runs.
      {"Rle8Copies", Rle(7, 3, kRle8,
                         Codes({0, 3, 7, 8, 9, 0, 4, 2, 0, 0, 0, 4, 10, 11, 12, 13, 3, 14, 0, 0, 0, 7, 1, 2, 3,
                                4, 5, 6, 7, 0, 0, 1}))
                        .Bytes()},
      // Moves right within a row, and up to a later row.
      {"Rle8Moves", Rle(6, 4, kRle8, Codes({1, 9, 0, 2, 2, 0, 2, 8, 0, 0, 0, 2, 1, 1, 3, 7, 0, 0, 6, 5, 0, 1}))
                        .Bytes()},
      // A move to just past the row's last pixel, then the row's end.
      {"Rle8MoveToTheRowsEnd", Rle(4, 2, kRle8, Codes({2, 3, 0, 2, 2, 0, 0, 0, 4, 6, 0, 1})).Bytes()},
      // The picture ends after its first row; the rest stays 0.
      {"Rle8EndsEarly", Rle(5, 3, kRle8, Codes({5, 1, 0, 1})).Bytes()},
      // The top row's end ends the picture without an end-of-picture code.
      {"Rle8EndsWithTheTopRow", Rle(3, 2, kRle8, Codes({3, 1, 0, 0, 3, 2, 0, 0})).Bytes()},
      // The end-of-picture code straight after the top row's pixels.
      {"Rle8EndOfPictureInTheTopRow", Rle(3, 2, kRle8, Codes({3, 1, 0, 0, 3, 2, 0, 1})).Bytes()},
      {"Rle8BytesAfterTheEnd", Rle(3, 1, kRle8, Codes({3, 1, 0, 1, 0xFF, 0xFF, 0xFF})).Bytes()},
      {"Rle8LongestRunAndCopy", [] {
          std::string codes = Codes({255, 7, 0, 0, 0, 255});
          for (int i = 0; i < 256; ++i) {
             codes += static_cast<char>(i % 251);  // 255 pixels and the padding byte
          }
          return Rle(255, 2, kRle8, codes + Codes({0, 1})).Bytes();
       }()},
      // Runs of odd length alternate the pair's two pixels.
      {"Rle4Runs", Rle(5, 2, kRle4, Codes({5, 0x12, 0, 0, 3, 0xAB, 2, 0xCD, 0, 1})).Bytes()},
      // Copies of 3 to 8 pixels: every amount of padding.
      {"Rle4Copies", Rle(8, 6, kRle4,
                         Codes({0, 3, 0x12, 0x30, 0, 0, 0, 4, 0x45, 0x67, 0, 0, 0, 5, 0x89, 0xAB, 0xC0, 0,
                                0, 0, 0, 6, 0xDE, 0xF1, 0x23, 0, 0, 0, 0, 7, 0x45, 0x67, 0x89, 0, 0, 0,
                                0, 8, 0xAB, 0xCD, 0xEF, 0x12, 0, 1}))
                        .Bytes()},
      {"Rle4Moves", Rle(6, 3, kRle4, Codes({2, 0x34, 0, 2, 3, 1, 1, 0x56, 0, 0, 6, 0x78, 0, 1})).Bytes()},
      {"Rle4EndsEarly", Rle(4, 3, kRle4, Codes({4, 0x9A, 0, 1})).Bytes()},
      {"Rle4EndsWithTheTopRow", Rle(3, 2, kRle4, Codes({3, 0x12, 0, 0, 3, 0x34, 0, 0})).Bytes()},
   };
}

class BmpReaderTest : public ::testing::Test {
protected:
   void SetUp() override { StartHeadlessAllegro(); }
};

class BmpReaderValid : public BmpReaderTest, public ::testing::WithParamInterface<Case> {};

TEST_P(BmpReaderValid, ReadsAsAllegroReads) {
   ExpectReadAsAllegroReads(GetParam().bytes, "bmp", load_bmp);
}

// Through LoadImageFile at every depth, with Allegro's usual conversion and
// with one that keeps pictures with alpha at 32 bits (which tells whether
// the reader said the picture has alpha as Allegro's loader does).
TEST_P(BmpReaderValid, LoadsAsAllegroLoadsAtEveryDepth) {
   ExpectLoadedAsAllegroLoadsAtEveryDepth(GetParam().bytes, "bmp", load_bmp, {COLORCONV_TOTAL, COLORCONV_KEEP_ALPHA});
}

INSTANTIATE_TEST_SUITE_P(Kinds, BmpReaderValid, ::testing::ValuesIn(ValidCases()), CaseName);

struct DamagedCase {
   std::string name;
   std::string bytes;
   std::string reason;
};

std::string DamagedName(const ::testing::TestParamInfo<DamagedCase>& info) { return info.param.name; }

void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

Bmp With(Bmp bmp, void (*change)(Bmp&)) {
   change(bmp);
   return bmp;
}

std::string Cut(const std::string& bytes, std::size_t size) { return bytes.substr(0, size); }

// Damaged and hostile files, each refused for what is wrong with it: the
// faults that hang Allegro's loader or corrupt its heap, every field it
// trusts, and what it would read as garbage.
std::vector<DamagedCase> DamagedCases() {
   const Bmp rgb8 = Paletted(3, 2, 8, 4, 50);
   const Bmp rle8 = Rle(5, 3, kRle8, Codes({5, 1, 0, 0, 5, 2, 0, 0, 5, 3, 0, 1}));
   const Bmp rle4 = Rle(5, 3, kRle4, Codes({5, 0x12, 0, 0, 5, 0x34, 0, 0, 5, 0x56, 0, 1}));
   const std::string ends_rle = "the file ends inside the RLE data";
   const std::string past_cap = "is past the largest this library reads";
   std::vector<DamagedCase> cases = {
      {"Empty", "", "the file ends inside the file header"},
      {"NotBm", "BA" + rgb8.Bytes().substr(2), "does not start with \"BM\""},
      {"InfoHeaderOf0Bytes", With(rgb8, [](Bmp& b) { b.info_size = 0; }).Bytes(), "info header of 0 bytes"},
      // Between and past the sizes read: 12, 16 to 64, 108 and 124.
      {"InfoHeaderOf15Bytes", With(rgb8, [](Bmp& b) { b.info_size = 15; }).Bytes(), "info header of 15 bytes"},
      {"InfoHeaderOf65Bytes", With(rgb8, [](Bmp& b) { b.info_size = 65; }).Bytes(), "info header of 65 bytes"},
      {"InfoHeaderOf107Bytes", With(rgb8, [](Bmp& b) { b.info_size = 107; }).Bytes(), "info header of 107 bytes"},
      {"InfoHeaderOf125Bytes", With(rgb8, [](Bmp& b) { b.info_size = 125; }).Bytes(), "info header of 125 bytes"},
      {"InfoHeaderHuge", With(rgb8, [](Bmp& b) { b.info_size = 0xFFFFFFFF; }).Bytes(),
       "info header of 4294967295 bytes"},
      // Allegro makes a blank 8-bit picture of these.
      {"Bits0", Paletted(3, 2, 0, 2, 51).Bytes(), "0 bits a pixel is not read"},
      {"Bits7", Paletted(3, 2, 7, 4, 53).Bytes(), "7 bits a pixel is not read"},
      {"Bits64", TrueColour(3, 2, 64, 54).Bytes(), "64 bits a pixel is not read"},
      {"CompressionJpeg", With(rgb8, [](Bmp& b) { b.compression = 4; }).Bytes(), "compression type 4"},
      {"CompressionPng", With(rgb8, [](Bmp& b) { b.compression = 5; }).Bytes(), "compression type 5"},
      {"CompressionHuge", With(rgb8, [](Bmp& b) { b.compression = 0xFFFFFFFF; }).Bytes(),
       "compression type 4294967295"},
      // Allegro decodes these RLE codes into pictures of the wrong depth.
      {"Rle8At4Bits", With(rle8, [](Bmp& b) { b.bits = 4; }).Bytes(), "4 bits a pixel is not read with RLE8"},
      {"Rle8At24Bits", With(rle8, [](Bmp& b) { b.bits = 24; }).Bytes(), "24 bits a pixel is not read with RLE8"},
      {"Rle4At8Bits", With(rle4, [](Bmp& b) { b.bits = 8; }).Bytes(), "8 bits a pixel is not read with RLE4"},
      {"MasksUnknown", Bitfields(3, 2, 16, {0xF800, 0x07E0, 0x003F}, 56).Bytes(), "the bit masks"},
      {"MasksNone", Bitfields(3, 2, 16, {0, 0, 0}, 57).Bytes(), "the bit masks"},
      {"Masks888At24Bits", Bitfields(3, 2, 24, kMasks888, 60).Bytes(),
       "24 bits a pixel is not read with BI_BITFIELDS"},
      {"Masks888At16Bits", Bitfields(3, 2, 16, kMasks888, 61).Bytes(),
       "16 bits a pixel is not read with BI_BITFIELDS"},
      // Aborts Allegro.
      {"TopDownHuge", TrueColour(3, -1673527248, 24, 63).Bytes(), "top-down (negative height -1673527248)"},
      {"WidthNone", Paletted(0, 2, 8, 4, 64).Bytes(), "the picture's size 0 x 2 is not a size"},
      {"HeightNone", Paletted(3, 0, 8, 4, 65).Bytes(), "the picture's size 3 x 0 is not a size"},
      {"WidthNegative", Paletted(-5, 2, 8, 4, 66).Bytes(), "the picture's size -5 x 2 is not a size"},
      {"Os2WidthNone", Os2(Paletted(0, 2, 8, 0, 67), 2).Bytes(), "the picture's size 0 x 2 is not a size"},
      // Hangs Allegro.
      {"Rgb1Width8388672", Paletted(8388672, 1, 1, 2, 68).Headers() + ColourTable(2) + std::string(64, '\0'),
       "8388672 x 1 " + past_cap},
      {"Width65536", With(rgb8, [](Bmp& b) { b.width = 65536; }).Bytes(), "65536 x 2 " + past_cap},
      {"PixelsPastTheCap", With(rle8, [](Bmp& b) { b.width = 16385, b.height = 16384; }).Bytes(),
       "16385 x 16384 " + past_cap},
      {"SidesHuge", With(rgb8, [](Bmp& b) { b.width = 0x7FFFFFFF, b.height = 0x7FFFFFFF; }).Bytes(),
       "2147483647 x 2147483647 " + past_cap},
      // Hangs Allegro, which skips to the offset byte by byte and reads
      // RLE codes from the end of the file for ever.
      {"Rle8PixelOffsetPastTheEnd", With(rle8, [](Bmp& b) { b.pixel_offset = b.PixelOffset() + 13; }).Bytes(),
       "the pixel data starts past the end of the file"},
      {"PixelOffsetHuge", With(rgb8, [](Bmp& b) { b.pixel_offset = 0xFFFFFFFF; }).Bytes(),
       "the pixel data starts past the end of the file"},
      {"PixelOffsetNone", With(rgb8, [](Bmp& b) { b.pixel_offset = 0; }).Bytes(),
       "the pixel data starts inside the headers"},
      {"PixelOffsetInTheInfoHeader", With(rgb8, [](Bmp& b) { b.pixel_offset = 53; }).Bytes(),
       "the pixel data starts inside the headers"},
      {"PixelOffsetInTheMasks", With(Bitfields(3, 2, 16, kMasks565, 69), [](Bmp& b) { b.pixel_offset = 65; })
                                     .Bytes(),
       "the pixel data starts inside the headers"},
      {"Os2PixelOffsetInTheInfoHeader", With(Os2(Paletted(3, 2, 8, 0, 70), 2), [](Bmp& b) { b.pixel_offset = 25; })
                                            .Bytes(),
       "the pixel data starts inside the headers"},
      {"ColoursUsed257", With(rgb8, [](Bmp& b) { b.colours_used = 257; }).Bytes(),
       "the header counts 257 colours, past the 256 of a palette"},
      {"ColoursUsedHuge", With(rgb8, [](Bmp& b) { b.colours_used = 0xFFFFFFFF; }).Bytes(),
       "the header counts 4294967295 colours, past the 256 of a palette"},
      {"Rgb24HeightPastItsRows", With(TrueColour(3, 2, 24, 71), [](Bmp& b) { b.height = 1000; }).Bytes(),
       "the file ends inside the pixel data"},
      {"Rgb8LastRowCut", Cut(rgb8.Bytes(), rgb8.Bytes().size() - 2), "the file ends inside the pixel data"},
      // RLE codes changed, as in files that hang Allegro's loader or
      // corrupt its heap: runs past the row (past the bitmap from the
      // bottom row), moves out of the picture, the data ending early. A row
      // 5 pixels wide ends at 8, with its padding.
      {"Rle8RunPastTheRow", Rle(5, 3, kRle8, Codes({9, 1, 0, 1})).Bytes(), "an RLE run passes the end of its row"},
      {"Rle8RunOnePastThePadding", Rle(5, 3, kRle8, Codes({8, 1, 1, 2, 0, 1})).Bytes(),
       "an RLE run passes the end of its row"},
      {"Rle8RunPastTheRowAfterARun", Rle(5, 3, kRle8, Codes({3, 1, 6, 2, 0, 1})).Bytes(),
       "an RLE run passes the end of its row"},
      {"Rle8RowNotEnded", Rle(5, 3, kRle8, Codes({5, 1, 5, 2, 0, 0, 5, 3, 0, 1})).Bytes(),
       "an RLE run passes the end of its row"},
      {"Rle8RunPastTheTopRow", Rle(5, 2, kRle8, Codes({0, 0, 5, 1, 255, 2, 0, 1})).Bytes(),
       "an RLE run passes the end of its row"},
      {"Rle8CopyPastTheRow", Rle(5, 3, kRle8, Codes({2, 1, 0, 7, 1, 2, 3, 4, 5, 6, 7, 0, 0, 1})).Bytes(),
       "an RLE copy passes the end of its row"},
      {"Rle8MovePastTheRow", Rle(5, 3, kRle8, Codes({0, 2, 9, 0, 0, 1})).Bytes(), "an RLE move leaves the picture"},
      {"Rle8MovePastTheTop", Rle(5, 3, kRle8, Codes({0, 2, 0, 3, 0, 1})).Bytes(), "an RLE move leaves the picture"},
      {"Rle8MovePastTheTopLater", Rle(5, 3, kRle8, Codes({0, 0, 0, 2, 1, 2, 1, 1, 0, 1})).Bytes(),
       "an RLE move leaves the picture"},
      {"Rle8RowsMissing", Rle(5, 3, kRle8, Codes({5, 1, 0, 0, 5, 2, 0, 0})).Bytes(), ends_rle},
      {"Rle8TopRowNotEnded", Rle(5, 3, kRle8, Codes({5, 1, 0, 0, 5, 2, 0, 0, 5, 3})).Bytes(), ends_rle},
      {"Rle8NoCodes", Rle(5, 3, kRle8, "").Bytes(), ends_rle},
      {"Rle4RunPastTheRow", Rle(5, 3, kRle4, Codes({9, 0x12, 0, 1})).Bytes(), "an RLE run passes the end of its row"},
      {"Rle4CopyPastTheRow", Rle(5, 3, kRle4, Codes({0, 9, 0x12, 0x34, 0x56, 0x78, 0x90, 0, 0, 1})).Bytes(),
       "an RLE copy passes the end of its row"},
      {"Rle4MovePastTheRow", Rle(5, 3, kRle4, Codes({1, 0x11, 0, 2, 8, 0, 0, 1})).Bytes(),
       "an RLE move leaves the picture"},
      {"Rle4MovePastTheTop", Rle(5, 3, kRle4, Codes({0, 2, 0, 255, 0, 1})).Bytes(), "an RLE move leaves the picture"},
      {"Rle4RowsMissing", Rle(5, 3, kRle4, Codes({5, 0x12, 0, 0})).Bytes(), ends_rle},
   };
   // Every length of an RLE file cut short inside its data (which Allegro
   // reads on from the end of the file, writing past the bitmap).
   for (const auto& file : {std::make_pair("Rle8", rle8), std::make_pair("Rle4", rle4)}) {
      const std::string bytes = file.second.Bytes();
      for (std::size_t size = file.second.PixelOffset(); size < bytes.size(); ++size) {
         cases.push_back({file.first + std::string("CutAt") + std::to_string(size), Cut(bytes, size), ends_rle});
      }
   }
   return cases;
}

class BmpReaderDamaged : public BmpReaderTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(BmpReaderDamaged, IsRefusedWithItsReason) {
   ExpectRefused(GetParam().bytes, "bmp", GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Files, BmpReaderDamaged, ::testing::ValuesIn(DamagedCases()), DamagedName);

// A file cut short at every length, and where each cut falls: in the file
// header, the info header, the bit masks, the colour table (so the pixel
// offset passes the end) or the pixels. Only the last row's padding may be
// missing.
struct CutCase {
   std::string name;
   Bmp bmp;
};

std::string CutName(const ::testing::TestParamInfo<CutCase>& info) { return info.param.name; }

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

class BmpReaderCut : public BmpReaderTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(BmpReaderCut, IsRefusedAtEveryLength) {
   const Bmp& bmp = GetParam().bmp;
   const std::string bytes = bmp.Bytes();
   const std::size_t info_end = 14 + bmp.info_size;
   const std::size_t headers_end = info_end + 4 * bmp.masks.size();
   const std::size_t pixels_needed =
      RowStride(bmp.width, bmp.bits) * static_cast<std::size_t>(bmp.height - 1) + RowPixelBytes(bmp.width, bmp.bits);
   ForEveryCut(bytes, 0, bmp.PixelOffset() + pixels_needed, [&](const std::string& cut) {
      const std::size_t size = cut.size();
      std::string reason = "the file ends inside the pixel data";
      if (size < 14) {
         reason = "the file ends inside the file header";
      } else if (size < info_end) {
         reason = "the file ends inside the info header";
      } else if (size < headers_end) {
         reason = "the file ends inside the bit masks";
      } else if (size < bmp.PixelOffset()) {
         reason = "the pixel data starts past the end of the file";
      }
      ExpectRefused(cut, "bmp", reason);
   });
}

INSTANTIATE_TEST_SUITE_P(Files, BmpReaderCut,
                         ::testing::Values(CutCase{"Rgb1", Paletted(9, 2, 1, 2, 80)},
                                           CutCase{"Rgb8", Paletted(3, 2, 8, 3, 81)},
                                           CutCase{"Rgb24", TrueColour(3, 2, 24, 82)},
                                           CutCase{"Rgb32", TrueColour(2, 2, 32, 83)},
                                           CutCase{"Bitfields565", Bitfields(3, 2, 16, kMasks565, 84)},
                                           CutCase{"Os2Rgb4", Os2(Paletted(5, 2, 4, 0, 85), 3)}),
                         CutName);

// The cap comes from the caller: a picture within the library's own but past
// a smaller one is refused before anything is made for it.
TEST_F(BmpReaderTest, PictureIsRefusedPastTheCallersCap) {
   PictureLimits limits;
   limits.max_side = 100;
   limits.max_pixels = 1000;
   ExpectRefused(Paletted(101, 1, 8, 2, 90).Bytes(), "bmp", "101 x 1 is past the largest", limits);
   ExpectRefused(Rle(40, 26, kRle8, Codes({0, 1})).Bytes(), "bmp", "40 x 26 is past the largest", limits);
}

// Reads bytes as the library does, at the file's own depth, into a palette
// first filled with sentinel.
struct Read {
   BitmapPtr bmp;
   PALETTE palette;
};

Read ReadOurs(const std::string& bytes, int sentinel = 0) {
   Read read;
   std::memset(read.palette, sentinel, sizeof read.palette);
   DecodedPicture picture;
   std::string reason;
   const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
   EXPECT_TRUE(DecodeImage(data, bytes.size(), "bmp", PictureLimits(), read.palette, picture, reason)) << reason;
   read.bmp = std::move(picture.bmp);
   return read;
}

// bytes read to the same pixels as the file expected, which the library
// and Allegro's loader read alike.
void ExpectReadAsTheFileAllegroReads(const std::string& bytes, const std::string& expected) {
   const Read ours = ReadOurs(bytes);
   const Read wanted = ReadOurs(expected);
   ASSERT_NE(ours.bmp, nullptr);
   ASSERT_NE(wanted.bmp, nullptr);
   EXPECT_TRUE(BitmapsEqual(ours.bmp.get(), wanted.bmp.get()));
   ExpectReadAsAllegroReads(expected, "bmp", load_bmp);
}

// Some writers leave out the last row's padding. Allegro reads such a file
// whole when it skips padding byte by byte (16 and 24 bits, above) but
// reads 1-, 4- and 8-bit rows four bytes at a time, and its last pixels
// come out 255 there. The library reads every layout whole.
TEST_F(BmpReaderTest, LastRowWithoutItsPaddingReadsAsTheWholeFile) {
   const Bmp whole[] = {Paletted(9, 2, 1, 2, 100), Paletted(5, 2, 4, 16, 101), Paletted(3, 2, 8, 16, 102),
                        Paletted(5, 3, 8, 16, 103), Bitfields(3, 2, 16, kMasks565, 104)};
   for (const Bmp& bmp : whole) {
      SCOPED_TRACE(std::to_string(bmp.bits) + " bits, " + std::to_string(bmp.width) + " wide");
      Bmp cut = bmp;
      cut.pixels = Rows(bmp.width, bmp.height, bmp.bits, 0, false);
      Bmp padded = bmp;
      padded.pixels = Rows(bmp.width, bmp.height, bmp.bits, 0, true);
      ASSERT_LT(cut.pixels.size(), padded.pixels.size());
      ExpectReadAsTheFileAllegroReads(cut.Bytes(), padded.Bytes());
   }
}

// Allegro reads bit-field pixels straight after the masks, whatever the
// file header's offset says: a file with bytes between the two (a colour
// table for 8-bit displays, say) comes out shifted. The library reads
// them from the offset.
TEST_F(BmpReaderTest, BitfieldPixelsAreReadFromTheirOffset) {
   for (const Bmp& plain : {Bitfields(3, 2, 16, kMasks565, 110), Bitfields(3, 2, 32, kMasks888, 111)}) {
      SCOPED_TRACE(std::to_string(plain.bits) + " bits");
      Bmp with_table = plain;
      with_table.colour_table = ColourTable(5);
      ExpectReadAsTheFileAllegroReads(with_table.Bytes(), plain.Bytes());
   }
}

// Some writers round every RLE row up to four bytes, as an uncompressed
// row is padded, and run its last pixels on into that padding. Those
// pixels lie outside the picture and are dropped: the file reads as the
// same one with its runs cut at the row's end, which Allegro reads. (Allegro
// misreads the first: it writes them over the next row and skips a row.)
TEST_F(BmpReaderTest, RunsIntoTheRowsPaddingAreDropped) {
   struct Pair {
      const char* name;
      Bmp padded;
      Bmp cut;
   };
   const Pair pairs[] = {
      {"RLE8 runs", Rle(5, 2, kRle8, Codes({5, 1, 3, 9, 0, 0, 6, 2, 2, 3, 0, 1})),
       Rle(5, 2, kRle8, Codes({5, 1, 0, 0, 5, 2, 0, 1}))},
      {"RLE8 copy and move",
       Rle(5, 2, kRle8, Codes({4, 1, 0, 2, 3, 0, 1, 9, 0, 0, 0, 7, 1, 2, 3, 4, 5, 6, 7, 0, 0, 1})),
       Rle(5, 2, kRle8, Codes({4, 1, 0, 0, 0, 5, 1, 2, 3, 4, 5, 0, 0, 1}))},
      {"RLE4 run and copy", Rle(5, 2, kRle4, Codes({8, 0x12, 0, 0, 0, 8, 0x34, 0x56, 0x78, 0x9A, 0, 1})),
       Rle(5, 2, kRle4, Codes({5, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 1}))},
   };
   for (const Pair& pair : pairs) {
      SCOPED_TRACE(pair.name);
      ExpectReadAsTheFileAllegroReads(pair.padded.Bytes(), pair.cut.Bytes());
   }
}

// A colour table shorter than the palette fills its first entries and
// leaves the others as the caller had them, as Allegro's loader does.
TEST_F(BmpReaderTest, ShortColourTableLeavesTheRestOfThePalette) {
   const std::string bytes = Paletted(3, 2, 8, 5, 120).Bytes();
   const TempFolder folder;
   const std::string path = folder.File("short table.bmp");
   std::ofstream(path, std::ios::binary) << bytes;
   PALETTE theirs;
   std::memset(theirs, 0x2A, sizeof theirs);
   {
      const ColourSettingsKept kept;
      set_color_conversion(COLORCONV_NONE);
      BITMAP* loaded = load_bmp(path.c_str(), theirs);
      ASSERT_NE(loaded, nullptr);
      destroy_bitmap(loaded);
   }
   const Read ours = ReadOurs(bytes, 0x2A);
   for (int i = 0; i < PAL_SIZE; ++i) {
      EXPECT_TRUE(ours.palette[i].r == theirs[i].r && ours.palette[i].g == theirs[i].g &&
                  ours.palette[i].b == theirs[i].b)
         << "palette entry " << i;
   }
   EXPECT_EQ(ours.palette[5].r, 0x2A);
}

// A refused file changes nothing of the caller's: no bitmap, and the
// palette as it was, though its colour table was read whole.
TEST_F(BmpReaderTest, RefusedFileLeavesThePaletteAsItWas) {
   const Bmp bmp = Rle(5, 3, kRle8, Codes({9, 1, 0, 1}));
   const std::string bytes = bmp.Bytes();
   PALETTE palette;
   std::memset(palette, 0x2A, sizeof palette);
   DecodedPicture picture;
   std::string reason;
   const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
   EXPECT_FALSE(DecodeImage(data, bytes.size(), "bmp", PictureLimits(), palette, picture, reason));
   for (int i = 0; i < PAL_SIZE; ++i) {
      EXPECT_TRUE(palette[i].r == 0x2A && palette[i].g == 0x2A && palette[i].b == 0x2A) << "palette entry " << i;
   }
}

namespace fs = std::filesystem;

const fs::path kFuzzFolder = fs::path(EVALUATOR_SOURCE_DIR) / "tests" / "fuzz";

// The fuzzer's seeds are valid files of every kind, some written by other
// programs: each is read, and as Allegro reads it, but for the one
// whose RLE runs go on into their rows' padding, which Allegro misreads
// (writing past its bitmap while at it).
TEST_F(BmpReaderTest, EverySeedReadsAsAllegroReads) {
   const std::vector<fs::path> seeds = SortedFilesIn(kFuzzFolder / "seeds" / "bmp");
   ASSERT_FALSE(seeds.empty()) << "no seed in tests/fuzz/seeds/bmp";
   for (const fs::path& seed : seeds) {
      SCOPED_TRACE(seed.filename().string());
      const std::string bytes = FileBytes(seed);
      ASSERT_NE(ReadOurs(bytes).bmp, nullptr);
      if (seed.filename() != "rle8-runs-into-row-padding.bmp") {
         ExpectReadAsAllegroReads(bytes, "bmp", load_bmp);
      }
   }
}


// Colour tables that claim more entries than a palette has, which
// Allegro's loader reads too: the first 256 are read.
std::vector<Case> MoreValidCases() {
   Bmp long_table = Paletted(3, 2, 8, 300, 130);
   long_table.colours_used = 300;
   Bmp long_table_4 = Paletted(5, 2, 4, 257, 131);
   long_table_4.colours_used = 257;
   return {
      {"Rgb8TableOf300Counted", long_table.Bytes()},
      {"Rgb4TableOf257Counted", long_table_4.Bytes()},
   };
}

INSTANTIATE_TEST_SUITE_P(MoreKinds, BmpReaderValid, ::testing::ValuesIn(MoreValidCases()), CaseName);

// A file of a form Allegro's loader does not read, and the same picture in
// a form it reads (a reference): the two must come out the same, read at
// the file's own depth and loaded at every depth. The reference is loaded
// by Allegro's loader of its type, in place of the file under test.
struct ReferenceCase {
   std::string name;
   std::string bytes;
   std::string reference;
   std::string extension;  // the reference's: "bmp" or "tga"
};

std::string ReferenceName(const ::testing::TestParamInfo<ReferenceCase>& info) { return info.param.name; }

void PrintTo(const ReferenceCase& c, std::ostream* out) { *out << c.name; }

struct ReferenceFile {
   std::string path;
   AllegroLoader loader;
};

const ReferenceFile* reference_file = nullptr;

// An AllegroLoader that reads the reference file whatever it is given.
BITMAP* LoadReference(const char*, RGB* palette) {
   return reference_file->loader(reference_file->path.c_str(), palette);
}

void ExpectReadAsReference(const std::string& bytes, const std::string& reference, const std::string& extension) {
   const TempFolder folder;
   const ReferenceFile file{folder.File("reference picture." + extension), extension == "tga" ? load_tga : load_bmp};
   std::ofstream(file.path, std::ios::binary) << reference;
   reference_file = &file;
   ExpectReadAsAllegroReads(bytes, "bmp", LoadReference);
   ExpectLoadedAsAllegroLoadsAtEveryDepth(bytes, "bmp", LoadReference, {COLORCONV_TOTAL, COLORCONV_KEEP_ALPHA});
   reference_file = nullptr;
}

class BmpReaderLikeReference : public BmpReaderTest, public ::testing::WithParamInterface<ReferenceCase> {};

TEST_P(BmpReaderLikeReference, ReadsAsTheSamePictureInAnotherForm) {
   ExpectReadAsReference(GetParam().bytes, GetParam().reference, GetParam().extension);
}

Bmp WithInfoSize(Bmp bmp, std::uint32_t info_size) {
   bmp.info_size = info_size;
   return bmp;
}

// bmp with its rows stored from the top: the height negative, the rows in
// the other order.
Bmp TopDown(Bmp bmp) {
   const std::size_t stride = RowStride(bmp.width, bmp.bits);
   std::string rows;
   for (std::int64_t y = bmp.height - 1; y >= 0; --y) {
      rows += bmp.pixels.substr(static_cast<std::size_t>(y) * stride, stride);
   }
   bmp.pixels = rows;
   bmp.height = -bmp.height;
   return bmp;
}

// The same picture in a form Allegro's loader reads right: a 40-byte (or
// OS/2 1.x) header, and 2-bit pixels, of which Allegro makes a blank
// picture, widened to 8 bits.
std::string ReferenceOf(Bmp bmp) {
   if (bmp.info_size != 12) {
      bmp.info_size = 40;
   }
   if (bmp.bits == 2) {
      const std::size_t stride = RowStride(bmp.width, 2);
      std::string rows;
      for (std::int64_t y = 0; y < bmp.height; ++y) {
         for (std::int64_t x = 0; x < bmp.width; ++x) {
            const auto packed = static_cast<unsigned char>(bmp.pixels[static_cast<std::size_t>(y) * stride +
                                                                      static_cast<std::size_t>(x / 4)]);
            rows += static_cast<char>(packed >> (6 - 2 * (x % 4)) & 3);
         }
         rows.append(RowStride(bmp.width, 8) - static_cast<std::size_t>(bmp.width), '\0');
      }
      bmp.pixels = rows;
      bmp.bits = 8;
   }
   return bmp.Bytes();
}

// 2-bit pixels, in rows that need every amount of padding, from a byte's
// high bits first.
std::vector<ReferenceCase> TwoBitCases() {
   const std::vector<std::pair<std::string, Bmp>> files = {
      {"Rgb2Width1", Paletted(1, 1, 2, 4, 190)},   {"Rgb2Width15", Paletted(15, 3, 2, 4, 191)},
      {"Rgb2Width16", Paletted(16, 2, 2, 4, 192)}, {"Rgb2Width17", Paletted(17, 3, 2, 3, 193)},
      {"Os2Rgb2", Os2(Paletted(7, 2, 2, 0, 194), 4)},
   };
   std::vector<ReferenceCase> cases;
   for (const auto& file : files) {
      cases.push_back({file.first, file.second.Bytes(), ReferenceOf(file.second), "bmp"});
   }
   return cases;
}

INSTANTIATE_TEST_SUITE_P(TwoBitPixels, BmpReaderLikeReference, ::testing::ValuesIn(TwoBitCases()), ReferenceName);

// Every layout in every longer info header: the Windows ones of 52, 56
// (masks inside), 108 and 124 bytes, and OS/2 2.x ones of 16 (no
// compression field), 20 (cut after it), 36 and 64 bytes (no bit fields:
// OS/2 gives code 3 another meaning), each against the 40-byte file. A
// 124-byte 32-bit file without bit fields keeps the alpha mask its header
// holds out of it: its pixels' fourth byte is no more alpha than in a
// 40-byte one.
std::vector<ReferenceCase> HeaderFormCases() {
   struct Layout {
      std::string name;
      Bmp bmp;
      bool os2;  // an OS/2 2.x file may hold it
   };
   const std::vector<Layout> layouts = {
      {"Rgb1", Paletted(9, 3, 1, 2, 200), true},
      {"Rgb2", Paletted(7, 3, 2, 4, 201), true},
      {"Rgb4", Paletted(5, 3, 4, 16, 202), true},
      {"Rgb8", Paletted(5, 3, 8, 256, 203), true},
      {"Rgb8ShortTable", Paletted(3, 2, 8, 7, 204), true},
      {"Rgb16", TrueColour(3, 2, 16, 205), true},
      {"Rgb24", TrueColour(5, 3, 24, 206), true},
      {"Rgb32", TrueColour(3, 2, 32, 207), true},
      {"Bitfields555", Bitfields(3, 2, 16, kMasks555, 208), false},
      {"Bitfields565", Bitfields(3, 2, 16, kMasks565, 209), false},
      {"Bitfields888", Bitfields(3, 2, 32, kMasks888, 210), false},
      {"Rle8", Rle(5, 3, kRle8, Codes({5, 1, 0, 0, 0, 3, 7, 8, 9, 0, 2, 2, 0, 0, 0, 1})), true},
      {"Rle4", Rle(5, 2, kRle4, Codes({5, 0x12, 0, 0, 3, 0xAB, 0, 1})), true},
   };
   std::vector<ReferenceCase> cases;
   for (const Layout& layout : layouts) {
      for (std::uint32_t size : {16u, 20u, 36u, 52u, 56u, 64u, 108u, 124u}) {
         const bool os2 = size != 52 && size != 56 && size < 108;
         if ((os2 && !layout.os2) || (size == 16 && layout.bmp.compression != kRgb)) {
            continue;
         }
         Bmp bmp = WithInfoSize(layout.bmp, size);
         if (layout.bmp.compression == kBitfields && size >= 56) {
            bmp.masks.push_back(0);  // no alpha
         }
         cases.push_back({"Header" + std::to_string(size) + layout.name, bmp.Bytes(), ReferenceOf(layout.bmp), "bmp"});
      }
   }
   Bmp alpha_mask_unused = WithInfoSize(TrueColour(3, 2, 32, 211), 124);
   alpha_mask_unused.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
   cases.push_back(
      {"Header124Rgb32AlphaMaskUnused", alpha_mask_unused.Bytes(), TrueColour(3, 2, 32, 211).Bytes(), "bmp"});
   Bmp bitfields_table = WithInfoSize(Bitfields(3, 2, 16, kMasks565, 212), 124);
   bitfields_table.masks.push_back(0);
   bitfields_table.colour_table = ColourTable(3);
   cases.push_back({"Header124BitfieldsWithATable", bitfields_table.Bytes(),
                    Bitfields(3, 2, 16, kMasks565, 212).Bytes(), "bmp"});
   return cases;
}

INSTANTIATE_TEST_SUITE_P(HeaderForms, BmpReaderLikeReference, ::testing::ValuesIn(HeaderFormCases()), ReferenceName);

// Rows stored from the top, in every uncompressed layout, against the same
// file stored from the bottom.
std::vector<ReferenceCase> TopDownCases() {
   const std::vector<std::pair<std::string, Bmp>> layouts = {
      {"Rgb1", Paletted(9, 3, 1, 2, 220)},
      {"Rgb2", Paletted(7, 3, 2, 4, 221)},
      {"Rgb4", Paletted(5, 3, 4, 16, 222)},
      {"Rgb8", Paletted(5, 4, 8, 256, 223)},
      {"Rgb8OneRow", Paletted(5, 1, 8, 256, 224)},
      {"Rgb16", TrueColour(3, 2, 16, 225)},
      {"Rgb24", TrueColour(5, 3, 24, 226)},
      {"Rgb32", TrueColour(3, 2, 32, 227)},
      {"Bitfields555", Bitfields(3, 2, 16, kMasks555, 228)},
      {"Bitfields565", Bitfields(3, 2, 16, kMasks565, 229)},
      {"Bitfields888", Bitfields(3, 2, 32, kMasks888, 230)},
      {"Os2Rgb8", Os2(Paletted(3, 3, 8, 0, 231), 9)},
      {"Header124Rgb24", WithInfoSize(TrueColour(5, 3, 24, 232), 124)},
   };
   std::vector<ReferenceCase> cases;
   for (const auto& layout : layouts) {
      // The OS/2 1.x header's sides are unsigned: it has no top-down form.
      Bmp top_down = TopDown(layout.second);
      if (layout.second.info_size == 12) {
         top_down.info_size = 64;
         top_down.colour_table = ColourTable(9);
         Bmp bottom_up = layout.second;
         bottom_up.info_size = 40;
         bottom_up.colour_table = ColourTable(9);
         cases.push_back({"TopDownOs2v2Rgb8", top_down.Bytes(), bottom_up.Bytes(), "bmp"});
         continue;
      }
      cases.push_back({"TopDown" + layout.first, top_down.Bytes(), ReferenceOf(layout.second), "bmp"});
   }
   return cases;
}

INSTANTIATE_TEST_SUITE_P(TopDownRows, BmpReaderLikeReference, ::testing::ValuesIn(TopDownCases()), ReferenceName);

// Channel mask of pixel value at 8 bits, worked out bit by bit: a channel
// of fewer than 8 bits has them repeated from the top down (1 bit: 0 or
// 255; 4 bits: 0x5 to 0x55), a wider one keeps its top 8.
unsigned ChannelAt8Bits(std::uint32_t value, std::uint32_t mask) {
   int low = 0;
   while ((mask >> low & 1u) == 0) {
      ++low;
   }
   int width = 0;
   while (low + width < 32 && (mask >> (low + width) & 1u) != 0) {
      ++width;
   }
   const std::uint32_t channel = (value & mask) >> low;
   if (width >= 8) {
      return channel >> (width - 8);
   }
   unsigned scaled = 0;
   for (int bit = 0; bit < 8; ++bit) {
      const int from = width - 1 - bit % width;
      scaled |= (channel >> from & 1u) << (7 - bit);
   }
   return scaled;
}

// That rule is Allegro's own for 5- and 6-bit channels.
TEST_F(BmpReaderTest, ChannelsAreScaledAsAllegroScales5And6Bits) {
   for (std::uint32_t v = 0; v < 32; ++v) {
      EXPECT_EQ(ChannelAt8Bits(v << 3, 0xF8), static_cast<unsigned>(_rgb_scale_5[v])) << v;
   }
   for (std::uint32_t v = 0; v < 64; ++v) {
      EXPECT_EQ(ChannelAt8Bits(v << 5, 0x7E0), static_cast<unsigned>(_rgb_scale_6[v])) << v;
   }
}

// A bit-field file with pixels of noise, and the reference: a 32-bit file
// with each channel at 8 bits, a TGA file when the masks give alpha (its
// 32-bit pixels carry alpha), a BMP file otherwise (its fourth byte is not
// alpha).
ReferenceCase BitfieldCase(const std::string& name, unsigned bits, std::uint32_t compression,
                           std::uint32_t info_size, std::vector<std::uint32_t> masks, std::uint32_t seed) {
   const int width = 3;
   const int height = 2;
   Bmp bmp = Bitfields(width, height, bits, masks, seed);
   bmp.compression = compression;
   bmp.info_size = info_size;
   if (info_size >= 56 && bmp.masks.size() < 4) {
      bmp.masks.push_back(0);
   }
   const bool alpha = masks.size() == 4 && masks[3] != 0;
   std::string reference_pixels;
   const std::size_t stride = RowStride(width, bits);
   for (int row = 0; row < height; ++row) {
      for (int x = 0; x < width; ++x) {
         const unsigned char* p = reinterpret_cast<const unsigned char*>(bmp.pixels.data()) + row * stride +
                                  static_cast<std::size_t>(x * static_cast<int>(bits) / 8);
         std::uint32_t value = p[0] | static_cast<std::uint32_t>(p[1]) << 8;
         if (bits == 32) {
            value |= static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
         }
         reference_pixels += static_cast<char>(ChannelAt8Bits(value, masks[2]));
         reference_pixels += static_cast<char>(ChannelAt8Bits(value, masks[1]));
         reference_pixels += static_cast<char>(ChannelAt8Bits(value, masks[0]));
         reference_pixels += static_cast<char>(alpha ? ChannelAt8Bits(value, masks[3]) : 0x77);
      }
   }
   if (!alpha) {
      Bmp reference = TrueColour(width, height, 32, seed);
      reference.pixels = reference_pixels;
      return {name, bmp.Bytes(), reference.Bytes(), "bmp"};
   }
   // An uncompressed true-colour TGA file stored from the bottom, with 8
   // bits of alpha.
   std::string tga(18, '\0');
   tga[2] = 2;
   tga[12] = static_cast<char>(width);
   tga[14] = static_cast<char>(height);
   tga[16] = 32;
   tga[17] = 8;
   return {name, bmp.Bytes(), tga + reference_pixels, "tga"};
}

// Masks of every width and order, with and without alpha, after a 40-byte
// header (3 of them, or 4 with BI_ALPHABITFIELDS) and inside longer ones.
std::vector<ReferenceCase> BitfieldCases() {
   const std::uint32_t kAlphaBitfields = 6;
   return {
      BitfieldCase("Bgr555", 16, kBitfields, 40, {0x001F, 0x03E0, 0x7C00}, 240),
      BitfieldCase("Rgb556", 16, kBitfields, 40, {0xF800, 0x07C0, 0x003F}, 241),
      BitfieldCase("Rgb5At11Green5At5", 16, kBitfields, 40, {0xF800, 0x03E0, 0x001F}, 242),
      BitfieldCase("Rgb444", 16, kBitfields, 40, {0x0F00, 0x00F0, 0x000F}, 243),
      BitfieldCase("Rgb332At16Bits", 16, kBitfields, 52, {0x00E0, 0x001C, 0x0003}, 244),
      BitfieldCase("Rgb111", 16, kBitfields, 40, {0x0004, 0x0002, 0x0001}, 245),
      BitfieldCase("Rgb565At32Bits", 32, kBitfields, 40, kMasks565, 246),
      BitfieldCase("Rgbx8888", 32, kBitfields, 124, {0xFF000000, 0x00FF0000, 0x0000FF00}, 247),
      BitfieldCase("Rgb101010", 32, kBitfields, 108, {0x3FF00000, 0x000FFC00, 0x000003FF}, 248),
      BitfieldCase("Argb4444", 16, kAlphaBitfields, 40, {0x0F00, 0x00F0, 0x000F, 0xF000}, 249),
      BitfieldCase("Argb1555", 16, kBitfields, 56, {0x7C00, 0x03E0, 0x001F, 0x8000}, 250),
      BitfieldCase("Argb8888", 32, kBitfields, 124, {0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000}, 251),
      BitfieldCase("Argb8888After40Bytes", 32, kAlphaBitfields, 40, {0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000}, 252),
      BitfieldCase("Abgr8888", 32, kBitfields, 108, {0x0000FF, 0x00FF00, 0xFF0000, 0xFF000000}, 253),
      BitfieldCase("Rgba8888", 32, kBitfields, 124, {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF}, 254),
      BitfieldCase("Argb2101010", 32, kBitfields, 56, {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}, 255),
      BitfieldCase("Xrgb8888NoAlpha", 32, kAlphaBitfields, 40, {0xFF0000, 0x00FF00, 0x0000FF, 0}, 256),
   };
}

INSTANTIATE_TEST_SUITE_P(Bitfields, BmpReaderLikeReference, ::testing::ValuesIn(BitfieldCases()), ReferenceName);

// Allegro's byte order for 24- and 32-bit pixels (the shifts of red, green,
// blue and, at 32 bits, alpha) set to others while the object lives.
class ByteOrder {
public:
   ByteOrder(const int (&shifts24)[3], const int (&shifts32)[4])
       : saved24{_rgb_r_shift_24, _rgb_g_shift_24, _rgb_b_shift_24},
         saved32{_rgb_r_shift_32, _rgb_g_shift_32, _rgb_b_shift_32, _rgb_a_shift_32} {
      Set(shifts24, shifts32);
   }
   ~ByteOrder() { Set(saved24, saved32); }
   ByteOrder(const ByteOrder&) = delete;
   ByteOrder& operator=(const ByteOrder&) = delete;

private:
   static void Set(const int (&shifts24)[3], const int (&shifts32)[4]) {
      _rgb_r_shift_24 = shifts24[0];
      _rgb_g_shift_24 = shifts24[1];
      _rgb_b_shift_24 = shifts24[2];
      _rgb_r_shift_32 = shifts32[0];
      _rgb_g_shift_32 = shifts32[1];
      _rgb_b_shift_32 = shifts32[2];
      _rgb_a_shift_32 = shifts32[3];
   }
   int saved24[3];
   int saved32[4];
};

// 24- and 32-bit rows are copied whole where Allegro's byte order is the
// file's (blue in the low byte, as an X11 window of those depths has it),
// and moved byte by byte or packed pixel by pixel in other orders (red in
// the low byte is Allegro's own without a graphics mode, which every other
// test here runs with): in each, they come out as Allegro packs them.
TEST_F(BmpReaderTest, TrueColourRowsReadInEveryByteOrder) {
   struct Order {
      const char* name;
      int shifts24[3];
      int shifts32[4];
   };
   const Order orders[] = {
      {"a window's", {16, 8, 0}, {16, 8, 0, 24}},
      {"green low", {8, 0, 16}, {8, 0, 16, 24}},
   };
   std::vector<ReferenceCase> references = BitfieldCases();
   for (const ReferenceCase& c : TopDownCases()) {
      references.push_back(c);
   }
   for (const Order& order : orders) {
      SCOPED_TRACE(std::string(order.name) + " byte order");
      const ByteOrder changed(order.shifts24, order.shifts32);
      for (const Case& c : ValidCases()) {
         SCOPED_TRACE(c.name);
         ExpectReadAsAllegroReads(c.bytes, "bmp", load_bmp);
      }
      for (const ReferenceCase& c : references) {
         SCOPED_TRACE(c.name);
         const TempFolder folder;
         const ReferenceFile file{folder.File("reference." + c.extension), c.extension == "tga" ? load_tga : load_bmp};
         std::ofstream(file.path, std::ios::binary) << c.reference;
         reference_file = &file;
         ExpectReadAsAllegroReads(c.bytes, "bmp", LoadReference);
         reference_file = nullptr;
      }
   }
}

// Damaged files of the longer forms, each refused for what is wrong with it.
std::vector<DamagedCase> LongerFormDamagedCases() {
   const std::uint32_t kAlphaBitfields = 6;
   const Bmp v5_rgb24 = WithInfoSize(TrueColour(3, 2, 24, 300), 124);
   const auto v5_fields = [](unsigned bits, std::vector<std::uint32_t> masks) {
      Bmp bmp = WithInfoSize(Bitfields(3, 2, bits, masks, 301), 124);
      if (bmp.masks.size() < 4) {
         bmp.masks.push_back(0);
      }
      return bmp;
   };
   Bmp os2v2_rgb8 = WithInfoSize(Paletted(3, 2, 8, 4, 302), 64);
   Bmp v5_rle8 = WithInfoSize(Rle(5, 3, kRle8, Codes({5, 1, 0, 0, 5, 2, 0, 0, 5, 3, 0, 1})), 124);
   Bmp long_table = Paletted(3, 2, 8, 300, 303);
   long_table.colours_used = 300;
   const std::string many = "the header counts 300 colours, past the 256 of a palette";
   const std::string not_run = "are not each one run of bits";
   return {
      {"Header124CutInTheColourSpace", Cut(v5_rgb24.Bytes(), 14 + 100), "the file ends inside the info header"},
      {"Header108CutAtItsLastByte", Cut(WithInfoSize(TrueColour(3, 2, 24, 304), 108).Bytes(), 14 + 107),
       "the file ends inside the info header"},
      {"Os2v2CutInTheHeader", Cut(os2v2_rgb8.Bytes(), 14 + 50), "the file ends inside the info header"},
      {"Header124PixelOffsetInTheHeader", With(v5_rgb24, [](Bmp& b) { b.pixel_offset = 14 + 123; }).Bytes(),
       "the pixel data starts inside the headers"},
      {"Os2v2PixelOffsetInTheHeader", With(os2v2_rgb8, [](Bmp& b) { b.pixel_offset = 14 + 40; }).Bytes(),
       "the pixel data starts inside the headers"},
      {"AlphaBitfieldsPixelOffsetInTheMasks",
       With(Bitfields(3, 2, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 305),
            [](Bmp& b) {
               b.compression = 6;
               b.pixel_offset = 14 + 40 + 12;
            })
          .Bytes(),
       "the pixel data starts inside the headers"},
      {"Header124RedMaskNotOneRun", v5_fields(16, {0xF400, 0x07E0, 0x001F}).Bytes(), not_run},
      {"Header124GreenMaskNotOneRun", v5_fields(32, {0xFF0000, 0x00FF01, 0x0000F0}).Bytes(), not_run},
      {"Header124AlphaMaskNotOneRun", v5_fields(32, {0xFF0000, 0xFF00, 0xFF, 0x81000000}).Bytes(), not_run},
      {"Header124MasksOverlap", v5_fields(16, {0xFC00, 0x07E0, 0x001F}).Bytes(), "overlap"},
      {"Header124AlphaOverlapsBlue", v5_fields(32, {0xFF0000, 0xFF00, 0xFF, 0xFF}).Bytes(), "overlap"},
      {"Header124SameMaskTwice", v5_fields(32, {0xFF, 0xFF00, 0xFF}).Bytes(), "overlap"},
      {"Header124BlueMaskNone", v5_fields(16, {0xF800, 0x07E0, 0}).Bytes(), "leave a colour without bits"},
      {"Header124AlphaOnly", v5_fields(32, {0, 0, 0, 0xFF000000}).Bytes(), "leave a colour without bits"},
      {"Header124MaskPastTheBits", v5_fields(16, {0x1F0000, 0x07E0, 0x001F}).Bytes(),
       "16 bits a pixel is not read with BI_BITFIELDS"},
      {"Header124AlphaPastTheBits", v5_fields(16, {0x7C00, 0x03E0, 0x001F, 0x10000}).Bytes(),
       "16 bits a pixel is not read with BI_BITFIELDS"},
      {"Header124BitfieldsAt24Bits", v5_fields(24, kMasks888).Bytes(), "24 bits a pixel is not read with BI_BITFIELDS"},
      {"Header124BitfieldsAt8Bits", v5_fields(8, {0xE0, 0x1C, 0x03}).Bytes(),
       "8 bits a pixel is not read with BI_BITFIELDS"},
      {"AlphaBitfieldsAt24Bits",
       With(Bitfields(3, 2, 24, {0xFF0000, 0xFF00, 0xFF, 0}, 306), [](Bmp& b) { b.compression = kAlphaBitfields; })
          .Bytes(),
       "24 bits a pixel is not read with BI_BITFIELDS"},
      {"Header124Jpeg", With(v5_rgb24, [](Bmp& b) { b.compression = 4; }).Bytes(),
       "compression type 4 (a JPEG picture inside the BMP file) is not read"},
      {"Header124Png", With(v5_rgb24, [](Bmp& b) { b.compression = 5; }).Bytes(),
       "compression type 5 (a PNG picture inside the BMP file) is not read"},
      {"Header124Cmyk", With(v5_rgb24, [](Bmp& b) { b.compression = 11; }).Bytes(), "compression type 11 is not read"},
      {"Os2v2Huffman", With(WithInfoSize(Paletted(8, 2, 1, 2, 307), 64), [](Bmp& b) { b.compression = 3; }).Bytes(),
       "compression type 3 (OS/2 Huffman 1D) is not read"},
      {"Os2v2Rle24", With(WithInfoSize(TrueColour(3, 2, 24, 308), 64), [](Bmp& b) { b.compression = 4; }).Bytes(),
       "compression type 4 (OS/2 RLE24) is not read"},
      {"Os2v2Compression6", With(os2v2_rgb8, [](Bmp& b) { b.compression = 6; }).Bytes(),
       "compression type 6 is not read"},
      {"Header124Bits64", WithInfoSize(TrueColour(3, 2, 64, 309), 124).Bytes(), "64 bits a pixel is not read"},
      {"Header124Bits48", WithInfoSize(TrueColour(3, 2, 48, 310), 124).Bytes(), "48 bits a pixel is not read"},
      // RLE codes run from the bottom row up: a top-down RLE file is none.
      {"TopDownRle8", With(Rle(5, 3, kRle8, Codes({5, 1, 0, 1})), [](Bmp& b) { b.height = -3; }).Bytes(),
       "RLE data stored top-down (negative height -3) is not read"},
      {"TopDownRle4", With(Rle(5, 3, kRle4, Codes({5, 0x12, 0, 1})), [](Bmp& b) { b.height = -3; }).Bytes(),
       "RLE data stored top-down (negative height -3) is not read"},
      {"Header124TopDownRle8", With(v5_rle8, [](Bmp& b) { b.height = -3; }).Bytes(), "RLE data stored top-down"},
      {"TopDownRowsMissing", Cut(TopDown(TrueColour(3, 4, 24, 311)).Bytes(), 54 + 12 * 3 + 5),
       "the file ends inside the pixel data"},
      {"TopDownHeightLowest", With(TrueColour(3, 1, 24, 312), [](Bmp& b) { b.height = -2147483648LL; }).Bytes(),
       "stored top-down (negative height -2147483648)"},
      {"TopDownWidthNone", TopDown(Paletted(0, 2, 8, 2, 313)).Bytes(), "the picture's size 0 x 2 is not a size"},
      // A count past the palette is believed only as far as the file
      // holds the table.
      {"TableOf300CountedButShorter", With(long_table, [](Bmp& b) { b.colour_table = ColourTable(299); }).Bytes(),
       many + " and past its colour table of 299 entries"},
      {"TableOf300CountedPastTheFile", Cut(long_table.Bytes(), 54 + 4 * 200),
       "the pixel data starts past the end of the file"},
      {"Header124TableCountedPastIt",
       With(WithInfoSize(Paletted(3, 2, 8, 16, 314), 124), [](Bmp& b) { b.colours_used = 300; }).Bytes(), many},
   };
}

INSTANTIATE_TEST_SUITE_P(LongerForms, BmpReaderDamaged, ::testing::ValuesIn(LongerFormDamagedCases()), DamagedName);

INSTANTIATE_TEST_SUITE_P(LongerForms, BmpReaderCut,
                         ::testing::Values(CutCase{"Header124Rgb24", WithInfoSize(TrueColour(3, 2, 24, 320), 124)},
                                           CutCase{"Header108Rgb8", WithInfoSize(Paletted(3, 2, 8, 5, 321), 108)},
                                           CutCase{"Header56Rgb2", WithInfoSize(Paletted(7, 2, 2, 4, 322), 56)},
                                           CutCase{"Os2v2Of16Rgb4", WithInfoSize(Paletted(5, 2, 4, 3, 323), 16)},
                                           CutCase{"Os2v2Of64Rgb1", WithInfoSize(Paletted(9, 2, 1, 2, 324), 64)},
                                           CutCase{"AlphaBitfields",
                                                   With(Bitfields(3, 2, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 326),
                                                        [](Bmp& b) { b.compression = 6; })}),
                         CutName);

// A bit-field file with its masks inside the header, cut at every length:
// read only once every pixel is there (the last row's padding may be
// missing).
TEST_F(BmpReaderTest, LongHeaderBitfieldFileCutShortIsRefused) {
   Bmp bmp = WithInfoSize(Bitfields(3, 2, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 330), 124);
   const std::string bytes = bmp.Bytes();
   ExpectEveryCutRefusedBut(bytes, "bmp", [](std::size_t) { return false; });
}

// The seeds of the forms Allegro's loader does not read, kept apart from
// those it reads: each is read, and so is the same file loaded whole.
TEST_F(BmpReaderTest, EverySeedOfTheNewerFormsIsRead) {
   const std::vector<fs::path> seeds = SortedFilesIn(kFuzzFolder / "seeds" / "bmp" / "newer-forms");
   ASSERT_FALSE(seeds.empty()) << "no seed in tests/fuzz/seeds/bmp/newer-forms";
   for (const fs::path& seed : seeds) {
      SCOPED_TRACE(seed.filename().string());
      EXPECT_NE(ReadOurs(FileBytes(seed)).bmp, nullptr);
   }
}

// A pixel's colour at 8 bits a channel, alpha 255 where the picture has
// none; a palette entry's 6 bits scaled as Allegro scales them.
struct Rgba {
   int r, g, b, a;
};

Rgba ColourAt(BITMAP* bmp, const RGB* palette, bool alpha, int x, int y) {
   const int c = getpixel(bmp, x, y);
   switch (bitmap_color_depth(bmp)) {
      case 8:
         return {_rgb_scale_6[palette[c].r], _rgb_scale_6[palette[c].g], _rgb_scale_6[palette[c].b], 255};
      case 15:
         return {getr15(c), getg15(c), getb15(c), 255};
      case 16:
         return {getr16(c), getg16(c), getb16(c), 255};
      case 24:
         return {getr24(c), getg24(c), getb24(c), 255};
      default:
         return {getr32(c), getg32(c), getb32(c), alpha ? geta32(c) : 255};
   }
}

// The BMP files ImageMagick writes by default (V5 headers; V4 for grey and
// monochrome), each read against ImageMagick's own reading of the same
// file, saved as 8-bit RGBA PNG: the same colours, within what a palette's
// 6 bits keep and what another rounding of 5 and 6 bits gives.
struct WriterCase {
   std::string name;
   std::vector<std::string> options;
   int tolerance;
};

TEST_F(BmpReaderTest, ImageMagicksBmpFilesReadAsImageMagickReadsThem) {
   if (RunCommand({"convert", "-version"}, true) != 0) {
      GTEST_SKIP() << "ImageMagick's convert is not installed (scripts/setup.sh installs it)";
   }
   const WriterCase cases[] = {
      {"true colour", {}, 0},
      {"palette", {"-type", "palette"}, 3},
      {"256 colours", {"-colors", "200", "-type", "palette"}, 3},
      {"grey", {"-type", "grayscale"}, 3},
      {"alpha", {"-alpha", "set", "-channel", "A", "-evaluate", "set", "40%", "+channel"}, 0},
      {"5-6-5", {"-define", "bmp:subtype=RGB565"}, 2},
      {"5-5-5", {"-define", "bmp:subtype=RGB555"}, 2},
      {"monochrome", {"-monochrome"}, 3},
      {"RLE", {"-type", "palette", "-compress", "RLE"}, 3},
   };
   const TempFolder folder;
   const std::string bmp_path = folder.File("written by convert.bmp");
   const std::string png_path = folder.File("read by convert.png");
   const std::string source = folder.File("source.png");
   ASSERT_EQ(RunCommand({"convert", "-seed", "3", "-size", "23x7", "plasma:", source}, true), 0);
   for (const WriterCase& c : cases) {
      SCOPED_TRACE(c.name);
      std::vector<std::string> write = {"convert", source};
      write.insert(write.end(), c.options.begin(), c.options.end());
      write.push_back(bmp_path);
      ASSERT_EQ(RunCommand(write, true), 0);
      // Reading a paletted file (RLE or not), ImageMagick leaves its pixels'
      // alpha unwritten, and an RGBA PNG written from that holds whatever
      // its memory held: mostly opaque, but other values for a few pixels
      // with other locales, environments or OpenMP thread counts. "-alpha
      // set" makes a picture without alpha opaque and leaves a real alpha
      // channel as it is, so the reference is ImageMagick's reading alone.
      ASSERT_EQ(RunCommand({"convert", bmp_path, "-alpha", "set", "PNG32:" + png_path}, true), 0);
      const std::string bytes = FileBytes(bmp_path);
      const std::string png = FileBytes(png_path);
      PALETTE palette;
      PALETTE png_palette;
      DecodedPicture ours;
      DecodedPicture theirs;
      std::string reason;
      ASSERT_TRUE(DecodeImage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "bmp",
                              PictureLimits(), palette, ours, reason))
         << reason;
      ASSERT_TRUE(DecodeImage(reinterpret_cast<const unsigned char*>(png.data()), png.size(), "png", PictureLimits(),
                              png_palette, theirs, reason))
         << reason;
      ASSERT_EQ(ours.bmp->w, 23);
      ASSERT_EQ(ours.bmp->h, 7);
      ASSERT_EQ(theirs.bmp->w, 23);
      ASSERT_EQ(theirs.bmp->h, 7);
      int worst = 0;
      for (int y = 0; y < 7; ++y) {
         for (int x = 0; x < 23; ++x) {
            const Rgba a = ColourAt(ours.bmp.get(), palette, ours.has_alpha, x, y);
            const Rgba b = ColourAt(theirs.bmp.get(), png_palette, theirs.has_alpha, x, y);
            for (int d : {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}) {
               worst = std::max(worst, std::abs(d));
            }
         }
      }
      EXPECT_LE(worst, c.tolerance);
   }
}

}  // namespace
