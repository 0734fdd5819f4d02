// The PCX reader against Allegro's own load_pcx: every kind of file that
// loader reads comes out the same (picture and palette, at the file's own
// depth and through the colour conversion at every depth), the valid files
// it gets wrong come out right, and damaged files, built here byte by byte,
// are refused with their reason. Allegro's loader only ever sees the valid
// files: it reads damaged ones past their ends and leaves pixels as the
// memory held them.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <allegro.h>

#include "core/loading/ImageFile.h"
#include "core/pictures/PictureReader.h"
#include "support/HeadlessAllegro.h"
#include "support/PictureComparison.h"
#include "support/SavedBytes.h"

namespace {

// What a line's byte x of plane p holds in the test pictures: runs of three
// equal bytes, values of every range (0xC0 and up must be coded as runs).
unsigned char Sample(std::int64_t x, std::int64_t y, unsigned plane) {
   return static_cast<unsigned char>((x / 3) * 53 + y * 29 + plane * 71);
}

// A PCX file's parts, put together by Bytes(). The sides come from width
// and height (xmax = xmin + width - 1) unless xmax or ymax are set.
struct Pcx {
   unsigned manufacturer = 10;
   unsigned version = 5;
   unsigned encoding = 1;
   unsigned bits = 8;
   unsigned xmin = 0;
   unsigned ymin = 0;
   std::int64_t width = 1;
   std::int64_t height = 1;
   std::int64_t xmax = -1;
   std::int64_t ymax = -1;
   unsigned planes = 1;
   std::int64_t bytes_per_line = -1;  // the width when -1
   std::string header_colours;        // 48 bytes; a ramp when empty
   std::string pixels;                // the coded lines
   std::string tail;                  // what follows them: marker and palette

   std::int64_t BytesPerLine() const { return bytes_per_line >= 0 ? bytes_per_line : width; }

   std::string Header() const {
      std::string header;
      header += static_cast<char>(manufacturer);
      header += static_cast<char>(version);
      header += static_cast<char>(encoding);
      header += static_cast<char>(bits);
      AppendLe16(header, xmin);
      AppendLe16(header, ymin);
      AppendLe16(header, static_cast<unsigned>(xmax >= 0 ? xmax : xmin + width - 1));
      AppendLe16(header, static_cast<unsigned>(ymax >= 0 ? ymax : ymin + height - 1));
      AppendLe16(header, 72);
      AppendLe16(header, 72);
      if (header_colours.empty()) {
         for (int i = 0; i < 48; ++i) {
            header += static_cast<char>(i * 5 + 3);
         }
      } else {
         header += header_colours;
      }
      header += '\0';
      header += static_cast<char>(planes);
      AppendLe16(header, static_cast<unsigned>(BytesPerLine()));
      AppendLe16(header, 1);
      header += std::string(58, '\0');
      return header;
   }

   std::string Bytes() const { return Header() + pixels + tail; }
};

// One line coded as Allegro's saver and most programs code it: runs of up
// to 63 equal bytes, and a single byte as itself unless it looks like a
// run code.
std::string Rle(const std::string& line) {
   std::string coded;
   for (std::size_t x = 0; x < line.size();) {
      std::size_t n = 1;
      while (x + n < line.size() && line[x + n] == line[x] && n < 63) {
         ++n;
      }
      const unsigned char value = static_cast<unsigned char>(line[x]);
      if (n > 1 || value >= 0xC0) {
         coded += static_cast<char>(0xC0 | n);
      }
      coded += static_cast<char>(value);
      x += n;
   }
   return coded;
}

// A line of every plane: the picture's bytes, then padding (pad gives
// its value) up to bytes-per-line.
std::string Line(const Pcx& pcx, std::int64_t y, unsigned char pad) {
   std::string line;
   for (unsigned plane = 0; plane < pcx.planes; ++plane) {
      for (std::int64_t x = 0; x < pcx.BytesPerLine(); ++x) {
         line += static_cast<char>(x < pcx.width ? Sample(x, y, plane) : pad);
      }
   }
   return line;
}

// Pixel data for every line of pcx, each coded on its own (or stored as it
// is when the encoding byte is 0).
std::string Lines(const Pcx& pcx, unsigned char pad = 0) {
   std::string pixels;
   for (std::int64_t y = 0; y < pcx.height; ++y) {
      const std::string line = Line(pcx, y, pad);
      pixels += pcx.encoding == 0 ? line : Rle(line);
   }
   return pixels;
}

// The 256-colour palette after its marker.
std::string EndPalette() {
   std::string tail(1, '\x0C');
   for (int i = 0; i < 3 * PAL_SIZE; ++i) {
      tail += static_cast<char>(i * 7 + 1);
   }
   return tail;
}

Pcx Paletted(std::int64_t width, std::int64_t height, std::int64_t bytes_per_line = -1) {
   Pcx pcx;
   pcx.width = width;
   pcx.height = height;
   pcx.bytes_per_line = bytes_per_line;
   pcx.pixels = Lines(pcx);
   pcx.tail = EndPalette();
   return pcx;
}

Pcx TrueColour(std::int64_t width, std::int64_t height, std::int64_t bytes_per_line = -1) {
   Pcx pcx;
   pcx.planes = 3;
   pcx.width = width;
   pcx.height = height;
   pcx.bytes_per_line = bytes_per_line;
   pcx.pixels = Lines(pcx);
   return pcx;
}

template <typename Change>
Pcx With(Pcx pcx, Change change) {
   change(pcx);
   return pcx;
}

struct Case {
   std::string name;
   std::string bytes;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
   return info.param.name;
}

void PrintTo(const Case& c, std::ostream* os) {
   *os << c.name;
}

// What Allegro's own saver writes for a picture of depth (a pattern with
// runs, at an odd width), read back as bytes.
std::string SavedByAllegro(int depth) {
   BITMAP* bmp = create_bitmap_ex(depth, 13, 5);
   for (int y = 0; y < bmp->h; ++y) {
      for (int x = 0; x < bmp->w; ++x) {
         putpixel(
            bmp, x, y,
            depth == 8 ? Sample(x, y, 0) : makecol_depth(depth, Sample(x, y, 0), Sample(x, y, 1), Sample(x, y, 2)));
      }
   }
   PALETTE palette;
   for (int i = 0; i < PAL_SIZE; ++i) {
      palette[i] = RGB{static_cast<unsigned char>(i / 4), static_cast<unsigned char>(63 - i / 4),
                       static_cast<unsigned char>(i % 64), 0};
   }
   const std::string bytes = BytesSavedBy(save_pcx, bmp, palette, "pcx");
   destroy_bitmap(bmp);
   return bytes;
}

// Every kind of file Allegro's loader reads, each as it reads it.
std::vector<Case> ValidCases() {
   return {
      {"EightBitsEvenWidth", Paletted(8, 3).Bytes()},
      // Odd bytes a line, as some programs write them.
      {"EightBitsOddWidthOddLines", Paletted(7, 4).Bytes()},
      {"EightBitsOddWidthEvenLines", Paletted(7, 4, 8).Bytes()},
      {"EightBitsWidePadding", Paletted(5, 3, 12).Bytes()},
      {"EightBitsPaddingNotZero", With(Paletted(5, 3, 8), [](Pcx& p) { p.pixels = Lines(p, 0xEE); }).Bytes()},
      {"EightBitsOnePixel", Paletted(1, 1).Bytes()},
      {"EightBitsLongRuns",
       With(Paletted(200, 2), [](Pcx& p) { p.pixels = Rle(std::string(200, '\x11')) + Rle(std::string(200, '\xC5')); })
          .Bytes()},
      // Every byte a run of one, and runs of none, which yield nothing.
      {"EightBitsAllRuns",
       With(Paletted(3, 1), [](Pcx& p) { p.pixels = std::string("\xC1\x01\xC0\x33\xC1\x02\xC0\xFF\xC1\xC7", 10); })
          .Bytes()},
      {"EightBitsCornerNotAtZero", With(Paletted(6, 4),
                                        [](Pcx& p) {
                                           p.xmin = 300;
                                           p.ymin = 17;
                                        })
                                      .Bytes()},
      // Neither the maker's byte, the version nor an encoding byte other
      // than 0 changes what is read.
      {"EightBitsOtherHeaderBytes", With(Paletted(6, 2),
                                         [](Pcx& p) {
                                            p.manufacturer = 0;
                                            p.version = 2;
                                            p.encoding = 7;
                                         })
                                       .Bytes()},
      // The palette follows the first marker byte after the pixel data.
      {"EightBitsBytesBeforeTheMarker",
       With(Paletted(4, 2), [](Pcx& p) { p.tail = "\x01\x02\x03" + EndPalette(); }).Bytes()},
      {"EightBitsBytesAfterThePalette", With(Paletted(4, 2), [](Pcx& p) { p.tail += "more"; }).Bytes()},
      // Without a marker, the header's 16 colours.
      {"EightBitsWithoutEndPalette", With(Paletted(4, 2), [](Pcx& p) { p.tail.clear(); }).Bytes()},
      {"TrueColourOddWidth", TrueColour(5, 3).Bytes()},
      {"TrueColourEvenLines", TrueColour(5, 3, 6).Bytes()},
      {"TrueColourWidePadding", TrueColour(3, 2, 9).Bytes()},
      // One run through the three planes of each line.
      {"TrueColourRunsAcrossPlanes",
       With(TrueColour(4, 2), [](Pcx& p) { p.pixels = std::string("\xCC\x55\xC1\x10\xCB\xC8", 6); }).Bytes()},
      // A true-colour file's palette marker is not looked for.
      {"TrueColourWithEndPalette", With(TrueColour(4, 3), [](Pcx& p) { p.tail = EndPalette(); }).Bytes()},
   };
}

class PcxReaderTest : public ::testing::Test {
protected:
   void SetUp() override { StartHeadlessAllegro(); }
};

class PcxReaderValid : public PcxReaderTest, public ::testing::WithParamInterface<Case> {};

TEST_P(PcxReaderValid, ReadsAsAllegroReads) {
   ExpectReadAsAllegroReads(GetParam().bytes, "pcx", load_pcx);
}

// Through LoadImageFile at every depth, with Allegro's usual conversion.
TEST_P(PcxReaderValid, LoadsAsAllegroLoadsAtEveryDepth) {
   ExpectLoadedAsAllegroLoadsAtEveryDepth(GetParam().bytes, "pcx", load_pcx);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PcxReaderValid, ::testing::ValuesIn(ValidCases()), CaseName);

// Allegro's own saver needs Allegro started, which the table is made before.
TEST_F(PcxReaderTest, WhatAllegroSavesIsReadAsAllegroReads) {
   for (int depth : {8, 24}) {
      SCOPED_TRACE("depth " + std::to_string(depth));
      const std::string bytes = SavedByAllegro(depth);
      ExpectReadAsAllegroReads(bytes, "pcx", load_pcx);
      ExpectLoadedAsAllegroLoadsAtEveryDepth(bytes, "pcx", load_pcx);
   }
}

// A file whose encoding byte is 0 holds its lines as they are: a byte of
// 0xC0 and up is a pixel, not a run (Allegro reads it as a run, and the
// rest of the picture out of step).
TEST_F(PcxReaderTest, StoredLinesAreReadAsTheyAre) {
   Pcx pcx;
   pcx.encoding = 0;
   pcx.width = 7;
   pcx.height = 3;
   pcx.bytes_per_line = 8;
   pcx.pixels = Lines(pcx, 0xC3);
   pcx.tail = EndPalette();
   PALETTE palette;
   const BitmapPtr bmp = DecodeOpaque(pcx.Bytes(), "pcx", palette);
   ASSERT_NE(bmp, nullptr);
   ASSERT_EQ(bitmap_color_depth(bmp.get()), 8);
   for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 7; ++x) {
         EXPECT_EQ(getpixel(bmp.get(), x, y), Sample(x, y, 0)) << x << ", " << y;
      }
   }
   EXPECT_EQ(palette[255].r, static_cast<unsigned char>((765 * 7 + 1) & 0xFF) / 4);

   Pcx colour = TrueColour(4, 2);
   colour.encoding = 0;
   colour.pixels = Lines(colour);
   const BitmapPtr rgb = DecodeOpaque(colour.Bytes(), "pcx", palette);
   ASSERT_NE(rgb, nullptr);
   ASSERT_EQ(bitmap_color_depth(rgb.get()), 24);
   for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) {
         EXPECT_EQ(getpixel(rgb.get(), x, y), makecol24(Sample(x, y, 0), Sample(x, y, 1), Sample(x, y, 2)))
            << x << ", " << y;
      }
   }
}

// Without the 256-colour palette the header's 16 colours come first and
// the others are black, whatever the palette held before (Allegro leaves
// them as they were).
TEST_F(PcxReaderTest, WithoutEndPaletteTheHeaderColoursAndBlack) {
   Pcx pcx = Paletted(4, 2);
   pcx.tail.clear();
   PALETTE palette;
   for (int i = 0; i < PAL_SIZE; ++i) {
      palette[i] = RGB{9, 10, 11, 0};
   }
   ASSERT_NE(DecodeOpaque(pcx.Bytes(), "pcx", palette), nullptr);
   for (int i = 0; i < PAL_SIZE; ++i) {
      SCOPED_TRACE("entry " + std::to_string(i));
      if (i < 16) {
         EXPECT_EQ(palette[i].r, (i * 15 + 3) / 4);
         EXPECT_EQ(palette[i].g, (i * 15 + 8) / 4);
         EXPECT_EQ(palette[i].b, (i * 15 + 13) / 4);
      } else {
         EXPECT_EQ(palette[i].r, 0);
         EXPECT_EQ(palette[i].g, 0);
         EXPECT_EQ(palette[i].b, 0);
      }
   }
}

struct DamagedCase {
   std::string name;
   std::string bytes;
   std::string reason;
};

std::string DamagedName(const ::testing::TestParamInfo<DamagedCase>& info) {
   return info.param.name;
}

void PrintTo(const DamagedCase& c, std::ostream* os) {
   *os << c.name;
}

std::string Cut(const std::string& bytes, std::size_t size) {
   return bytes.substr(0, size);
}

std::vector<DamagedCase> DamagedCases() {
   const std::string paletted = Paletted(6, 3).Bytes();
   const std::size_t pixels_end = 128 + Paletted(6, 3).pixels.size();
   const std::string ends_in_line = "the file ends inside the pixel data of line ";
   return {
      {"Empty", "", "the file ends inside the PCX header"},
      {"HeaderCutShort", Cut(paletted, 127), "the file ends inside the PCX header"},
      {"HeaderCutAtItsColours", Cut(paletted, 40), "the file ends inside the PCX header"},
      // What Allegro's loader does not read either.
      {"OneBit", With(Paletted(16, 2), [](Pcx& p) { p.bits = 1; }).Bytes(),
       "the file has 1 bit a pixel in each plane; only 8 are read"},
      {"FourBits", With(Paletted(4, 2), [](Pcx& p) { p.bits = 4; }).Bytes(),
       "the file has 4 bits a pixel in each plane; only 8 are read"},
      {"SixteenColourPlanes",
       With(Paletted(8, 2),
            [](Pcx& p) {
               p.bits = 1;
               p.planes = 4;
            })
          .Bytes(),
       "the file has 1 bit a pixel in each plane; only 8 are read"},
      {"NoPlanes", With(Paletted(4, 2), [](Pcx& p) { p.planes = 0; }).Bytes(),
       "the file has 0 planes; only 1 or 3 are read"},
      {"TwoPlanes", With(Paletted(4, 2), [](Pcx& p) { p.planes = 2; }).Bytes(),
       "the file has 2 planes; only 1 or 3 are read"},
      {"FourPlanes", With(Paletted(4, 2), [](Pcx& p) { p.planes = 4; }).Bytes(),
       "the file has 4 planes; only 1 or 3 are read"},
      // Sides that are no size, or too large.
      {"RightEdgeLeftOfTheLeft",
       With(Paletted(4, 2),
            [](Pcx& p) {
               p.xmin = 10;
               p.xmax = 8;
            })
          .Bytes(),
       "the picture's size -1 x 2 is not a size"},
      {"BottomAboveTheTop",
       With(Paletted(4, 2),
            [](Pcx& p) {
               p.ymin = 65535;
               p.ymax = 0;
            })
          .Bytes(),
       "the picture's size 4 x -65534 is not a size"},
      {"TallerThanAnySide", With(Paletted(4, 2), [](Pcx& p) { p.ymax = 65535; }).Bytes(),
       "the picture's size 4 x 65536 is past the largest"},
      {"MorePixelsThanTheCap",
       With(Paletted(4, 2),
            [](Pcx& p) {
               p.xmax = 40000;
               p.ymax = 40000;
               p.bytes_per_line = 40001;
            })
          .Bytes(),
       "the picture's size 40001 x 40001 is past the largest"},
      // Lines too short for the width: Allegro leaves the rest of each line
      // as the memory held it.
      {"LinesShorterThanTheWidth", With(Paletted(6, 3), [](Pcx& p) { p.bytes_per_line = 5; }).Bytes(),
       "a line holds 5 bytes a plane, fewer than the width 6"},
      {"NoBytesALine", With(Paletted(6, 3), [](Pcx& p) { p.bytes_per_line = 0; }).Bytes(),
       "a line holds 0 bytes a plane, fewer than the width 6"},
      // Pixel data cut short: at its start, inside a line, between a run's
      // code and its value.
      {"NoPixelData", Cut(paletted, 128), "the file ends before the pixel data of a 6 x 3 picture"},
      {"CutInsideALine", Cut(paletted, pixels_end - 2), ends_in_line + "2"},
      {"CutInsideARun", Paletted(6, 3).Header() + Rle(Line(Paletted(6, 3), 0, 0)) + "\xC3\x07\xC3", ends_in_line + "1"},
      {"StoredLinesCutShort",
       With(Paletted(6, 3),
            [](Pcx& p) {
               p.encoding = 0;
               p.pixels = Lines(p).substr(0, 15);
               p.tail.clear();
            })
          .Bytes(),
       "the file ends before the pixel data of a 6 x 3 picture"},
      // A picture that claims far more than its file holds is refused
      // before anything is made for it.
      {"HugePictureInASmallFile",
       With(Paletted(4, 2),
            [](Pcx& p) {
               p.xmax = 16383;
               p.ymax = 16383;
               p.bytes_per_line = 16384;
            })
          .Bytes(),
       "the file ends before the pixel data of a 16384 x 16384 picture"},
      // Runs past the end of their line (into the next), past the last
      // plane of a true-colour line, and past the picture.
      {"RunPastTheLine",
       With(Paletted(4, 2), [](Pcx& p) { p.pixels = "\xC6\x01\x02\x03" + Rle("\x01\x02\x03\x04"); }).Bytes(),
       "an RLE run passes the end of line 0"},
      {"RunPastTheLastPlane",
       With(TrueColour(4, 2), [](Pcx& p) { p.pixels = std::string("\xCB\x01\xC2\x02") + std::string(12, '\x03'); })
          .Bytes(),
       "an RLE run passes the end of line 0"},
      {"RunPastThePicture",
       With(Paletted(4, 2), [](Pcx& p) { p.pixels = Rle("\x01\x02\x03\x04") + "\x05\xC4\x06"; }).Bytes(),
       "an RLE run passes the end of line 1"},
      // A marker whose palette is cut short.
      {"PaletteCutShort", Cut(paletted, paletted.size() - 1), "the file ends inside the 256-colour palette"},
      {"MarkerAlone", Cut(paletted, pixels_end + 1), "the file ends inside the 256-colour palette"},
   };
}

class PcxReaderDamaged : public PcxReaderTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(PcxReaderDamaged, IsRefusedWithItsReason) {
   ExpectRefused(GetParam().bytes, "pcx", GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Faults, PcxReaderDamaged, ::testing::ValuesIn(DamagedCases()), DamagedName);

// A file cut anywhere is refused, except right after its pixel data, where
// it is a whole file without the 256-colour palette.
TEST_F(PcxReaderTest, EveryCutIsRefusedButAtTheEndOfThePixelData) {
   for (const Pcx& pcx : {Paletted(5, 3, 6), TrueColour(5, 3, 6)}) {
      const std::string bytes = pcx.Bytes();
      const std::size_t pixels_end = 128 + pcx.pixels.size();
      SCOPED_TRACE("planes " + std::to_string(pcx.planes));
      ExpectEveryCutRefusedBut(bytes, "pcx", [&](std::size_t size) { return size == pixels_end; });
   }
}

// The cap the caller gives is the one that counts.
TEST_F(PcxReaderTest, ThePictureIsHeldToTheCallersCap) {
   PictureLimits limits;
   limits.max_pixels = 17;
   ExpectRefused(Paletted(6, 3).Bytes(), "pcx", "the picture's size 6 x 3 is past the largest", limits);
   limits.max_pixels = 18;
   limits.max_side = 5;
   ExpectRefused(Paletted(6, 3).Bytes(), "pcx", "the picture's size 6 x 3 is past the largest", limits);
}

}  // namespace
