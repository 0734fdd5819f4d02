// The BMP reader against Allegro's own load_bmp: every kind of file that
// loader reads comes out the same (picture and palette, at the file's own
// depth and through the colour conversion at every depth), a few valid
// files it gets wrong come out right, and damaged files, built here byte by
// byte, are refused with their reason. Allegro's loader only ever sees the
// valid files: damaged ones hang it or corrupt its heap.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <allegro.h>

#include "core/BitmapUtility.h"
#include "core/ImageFile.h"
#include "core/PictureReader.h"
#include "support/HeadlessAllegro.h"
#include "support/Noise.h"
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
      for (int channel = 0; channel < 3; ++channel) {
         bytes += static_cast<char>(noise.Next());
      }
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
      for (std::size_t i = 0; i < RowPixelBytes(width, bits); ++i) {
         bytes += static_cast<char>(noise.Next());
      }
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
      {"InfoHeaderOf16Bytes", With(rgb8, [](Bmp& b) { b.info_size = 16; }).Bytes(), "info header of 16 bytes"},
      {"InfoHeaderOf52Bytes", With(rgb8, [](Bmp& b) { b.info_size = 52; }).Bytes(), "info header of 52 bytes"},
      {"InfoHeaderOf108Bytes", With(rgb8, [](Bmp& b) { b.info_size = 108; }).Bytes(), "info header of 108 bytes"},
      {"InfoHeaderOf124Bytes", With(rgb8, [](Bmp& b) { b.info_size = 124; }).Bytes(), "info header of 124 bytes"},
      {"InfoHeaderHuge", With(rgb8, [](Bmp& b) { b.info_size = 0xFFFFFFFF; }).Bytes(),
       "info header of 4294967295 bytes"},
      // Allegro makes a blank 8-bit picture of these.
      {"Bits0", Paletted(3, 2, 0, 2, 51).Bytes(), "0 bits a pixel is not read"},
      {"Bits2", Paletted(3, 2, 2, 4, 52).Bytes(), "2 bits a pixel is not read"},
      {"Bits7", Paletted(3, 2, 7, 4, 53).Bytes(), "7 bits a pixel is not read"},
      {"Bits64", TrueColour(3, 2, 64, 54).Bytes(), "64 bits a pixel is not read"},
      {"Os2Bits2", Os2(Paletted(3, 2, 2, 0, 55), 4).Bytes(), "2 bits a pixel is not read"},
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
      {"MasksOfTwoKinds", Bitfields(3, 2, 16, {0xF800, 0x03E0, 0x001F}, 58).Bytes(), "the bit masks"},
      // Allegro takes the pixel size from the masks alone.
      {"Masks565At32Bits", Bitfields(3, 2, 32, kMasks565, 59).Bytes(),
       "32 bits a pixel is not read with BI_BITFIELDS"},
      {"Masks888At24Bits", Bitfields(3, 2, 24, kMasks888, 60).Bytes(),
       "24 bits a pixel is not read with BI_BITFIELDS"},
      {"Masks888At16Bits", Bitfields(3, 2, 16, kMasks888, 61).Bytes(),
       "16 bits a pixel is not read with BI_BITFIELDS"},
      {"TopDown", Paletted(3, -2, 8, 4, 62).Bytes(), "top-down (negative height -2)"},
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
   // Every length of an 8-bit RLE file cut short inside its data (which
   // Allegro reads on from the end of the file, writing past the bitmap).
   const std::string rle_bytes = rle8.Bytes();
   for (std::size_t size = rle8.PixelOffset(); size < rle_bytes.size(); ++size) {
      cases.push_back({"Rle8CutAt" + std::to_string(size), Cut(rle_bytes, size), ends_rle});
   }
   const std::string rle4_bytes = rle4.Bytes();
   for (std::size_t size = rle4.PixelOffset(); size < rle4_bytes.size(); ++size) {
      cases.push_back({"Rle4CutAt" + std::to_string(size), Cut(rle4_bytes, size), ends_rle});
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
   for (std::size_t size = 0; size < bmp.PixelOffset() + pixels_needed; ++size) {
      SCOPED_TRACE("cut at " + std::to_string(size) + " bytes");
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
      ExpectRefused(Cut(bytes, size), "bmp", reason);
   }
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

}  // namespace
