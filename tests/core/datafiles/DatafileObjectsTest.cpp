// CheckDatafileObject against Allegro's own object readers: every object
// dat makes passes and load_datafile reads it as its source; damaged
// objects, built here byte by byte, are refused with their reason and never
// reach Allegro, whose readers (and the drawing code after them) crash on
// them; odd objects Allegro reads safely pass and load as they are.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <allegro.h>
#include <allegro/internal/aintern.h>

#include "core/pictures/ByteReader.h"
#include "core/loading/DatafileLoader.h"
#include "core/datafiles/DatafileObjects.h"
#include "support/Command.h"
#include "support/EveryCut.h"
#include "support/FailingFolder.h"
#include "support/FreshProcess.h"
#include "support/HeadlessAllegro.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

// ---- Bytes

std::string Be16(std::int64_t value) {
   // Keeps the low 16 bits, high byte first, so negative values wrap: Be16(-24) writes the bytes
   // of 65512, which the checker reads back as a depth of -24.
   const auto v = static_cast<std::uint16_t>(value);
   return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
}

// Two halves, high half first. Be32(-16) writes the bytes of 4294967280, the figure the damaged
// sprite's reason shows.
std::string Be32(std::int64_t value) {
   const auto v = static_cast<std::uint32_t>(value);
   return Be16(v >> 16) + Be16(v & 0xFFFF);
}

// Low byte first, for the BMP, TGA and WAV sources and the row data inside run-length sprites.
std::string Le16(std::int64_t value) {
   const auto v = static_cast<std::uint16_t>(value);
   return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

std::string Le32(std::int64_t value) {
   const auto v = static_cast<std::uint32_t>(value);
   return Le16(v & 0xFFFF) + Le16(v >> 16);
}

std::string Repeat(const std::string& bytes, std::size_t times) {
   std::string out;
   out.reserve(bytes.size() * times);
   for (std::size_t i = 0; i < times; ++i) {
      out += bytes;
   }
   return out;
}

std::string Filled(std::size_t count, int value) {
   return std::string(count, static_cast<char>(value));
}

// The checker takes unsigned bytes; this is a view of the string's own storage, valid while the
// string lives.
const unsigned char* Data(const std::string& bytes) {
   return reinterpret_cast<const unsigned char*>(bytes.data());
}

// The reason is cleared first, so a reason left over from an earlier row cannot pass for this
// row's.
bool Check(std::uint32_t type, const std::string& bytes, std::string& reason) {
   reason.clear();
   return CheckDatafileObject(type, Data(bytes), bytes.size(), reason);
}

// The four characters of a type, high byte first, for messages such as a failed type match.
std::string TypeName(std::uint32_t type) {
   return {static_cast<char>(type >> 24), static_cast<char>(type >> 16 & 0xFF), static_cast<char>(type >> 8 & 0xFF),
           static_cast<char>(type & 0xFF)};
}

// Narrowed to unsigned 32 bits so it compares equal with types ObjectsOf reads big-endian.
constexpr std::uint32_t Id(char a, char b, char c, char d) {
   return static_cast<std::uint32_t>(DAT_ID(a, b, c, d));
}

constexpr std::uint32_t kBitmap = Id('B', 'M', 'P', ' ');
constexpr std::uint32_t kRle = Id('R', 'L', 'E', ' ');
constexpr std::uint32_t kCompiled = Id('C', 'M', 'P', ' ');
constexpr std::uint32_t kPlanar = Id('X', 'C', 'M', 'P');
constexpr std::uint32_t kFont = Id('F', 'O', 'N', 'T');
constexpr std::uint32_t kSample = Id('S', 'A', 'M', 'P');
constexpr std::uint32_t kMidi = Id('M', 'I', 'D', 'I');
constexpr std::uint32_t kPalette = Id('P', 'A', 'L', ' ');
constexpr std::uint32_t kData = Id('D', 'A', 'T', 'A');

// ---- Plain datafiles

struct Object {
   std::uint32_t type;
   std::string bytes;
};

// The magic, the object count, then for each object its type, its size twice and its bytes. The
// two sizes are the stored and the full size, equal because nothing is packed. No properties are
// written.
std::string PlainDatafile(const std::vector<Object>& objects) {
   std::string file = "slh.ALL." + Be32(static_cast<std::int64_t>(objects.size()));
   for (const Object& object : objects) {
      file += TypeName(object.type) + Be32(static_cast<std::int64_t>(object.bytes.size())) +
              Be32(static_cast<std::int64_t>(object.bytes.size())) + object.bytes;
   }
   return file;
}

// The objects of a plain datafile as dat -c0 writes it, their properties
// skipped; empty when it is not one.
std::vector<Object> ObjectsOf(const std::string& file) {
   // A short read makes Take return null and sets the reader's failed state, which ends the loop
   // and the function with an empty result.
   ByteReader in(Data(file), file.size());
   const unsigned char* magic = in.Take(8);
   if (magic == nullptr || std::string(reinterpret_cast<const char*>(magic), 8) != "slh.ALL.") {
      return {};
   }
   std::vector<Object> objects;
   const std::uint32_t count = in.Be32();
   for (std::uint32_t i = 0; i < count && !in.Failed(); ++i) {
      std::uint32_t type = in.Be32();
      // Each property is a four-byte id and a length-prefixed body, both skipped, until the next
      // word is an object type.
      while (type == Id('p', 'r', 'o', 'p') && !in.Failed()) {
         in.Skip(4);
         in.Skip(in.Be32());
         type = in.Be32();
      }
      const std::uint32_t stored = in.Be32();
      const std::uint32_t size = in.Be32();
      const unsigned char* bytes = in.Take(size);
      // A stored size that differs from the full size means a packed object, which this reader
      // does not unpack, so the file counts as not plain.
      if (bytes == nullptr || stored != size) {
         return {};
      }
      objects.push_back({type, std::string(reinterpret_cast<const char*>(bytes), size)});
   }
   return in.Failed() ? std::vector<Object>() : objects;
}

std::string ReadFile(const std::string& path) {
   std::ifstream in(path, std::ios::binary);
   // Reads the whole file as bytes; a missing file gives an empty string, which ObjectsOf turns
   // into no objects.
   return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct DatafileUnloader {
   void operator()(DATAFILE* objects) const { unload_datafile(objects); }
};
using Datafile = std::unique_ptr<DATAFILE, DatafileUnloader>;

// Objects keep the depth they were stored at, so that they compare with
// their bytes.
class NoColourConversion {
public:
   // Saves the conversion mode, turns conversion off, and puts the saved mode back when the scope
   // ends.
   NoColourConversion() : saved(get_color_conversion()) { set_color_conversion(COLORCONV_NONE); }
   ~NoColourConversion() { set_color_conversion(saved); }

private:
   int saved;
};

// ---- Pixels

// A bitmap of depth filled with a colour no test object holds.
struct BitmapDestroyer {
   void operator()(BITMAP* bmp) const { destroy_bitmap(bmp); }
};
using Bitmap = std::unique_ptr<BITMAP, BitmapDestroyer>;

// Every pixel a sprite or glyph leaves alone keeps this value, which the expectations check for.
constexpr int kUntouched = 0x5A;

// Null when Allegro cannot make the bitmap; callers assert on it before drawing.
Bitmap MarkedBitmap(int depth, int w, int h) {
   Bitmap bmp(create_bitmap_ex(depth, w, h));
   if (bmp) {
      clear_to_color(bmp.get(), kUntouched);
   }
   return bmp;
}

// ---- Sources dat grabs from, written here

struct Rgb {
   int r, g, b;
};

// Colours exact at 15 and 16 bits (multiples of 8), and magenta, which a
// sprite above 8 bits takes as see-through.
const Rgb kColours[] = {{0xF8, 0, 0}, {0, 0x80, 0}, {0, 0, 0xF8}, {0xF8, 0xF8, 0}, {0xFF, 0, 0xFF}};
const Rgb kPalette8[] = {{0, 0, 0}, {0xF8, 0, 0}, {0, 0x80, 0}, {0, 0, 0xF8}};

constexpr int kPictureW = 5;
constexpr int kPictureH = 3;

// Example: (3,1) gives 5 % 4 = 1. Index 0, which sprites leave see-through, falls at (0,0), (4,0),
// (2,1) and (0,2).
int Index8(int x, int y) {
   return (x + 2 * y) % 4;
}

// The five colours repeat along diagonals, so magenta falls where x + y = 4: at (4,0), (3,1) and
// (2,2).
const Rgb& Colour24(int x, int y) {
   return kColours[(x + y) % 5];
}

// A Windows BMP file of 8 bits (with palette, indices by index) or 24 bits
// (colours by colour), rows from the bottom, each padded to 4 bytes.
std::string BmpFile(int w, int h, int bits, const std::vector<Rgb>& palette,
                    const std::function<int(int, int)>& index, const std::function<Rgb(int, int)>& colour) {
   // The row's bytes rounded up to a multiple of 4: 5 pixels at 24 bits take 15 bytes and become
   // 16; at 8 bits they take 5 and become 8.
   const int stride = (w * bits / 8 + 3) / 4 * 4;
   std::string pixels;
   // BMP stores the bottom row first, so y counts down while the file grows.
   for (int y = h - 1; y >= 0; --y) {
      std::string row;
      for (int x = 0; x < w; ++x) {
         if (bits == 8) {
            row += static_cast<char>(index(x, y));
         } else {
            const Rgb c = colour(x, y);
            // Each pixel is written in blue, green, red order.
            row += {static_cast<char>(c.b), static_cast<char>(c.g), static_cast<char>(c.r)};
         }
      }
      pixels += row + std::string(static_cast<std::size_t>(stride) - row.size(), '\0');
   }
   std::string table;
   for (const Rgb& c : palette) {
      // Each palette entry takes four bytes, blue, green, red and a zero, so 256 colours take 1024
      // bytes.
      table += {static_cast<char>(c.b), static_cast<char>(c.g), static_cast<char>(c.r), '\0'};
   }
   // The pixels start after the 14-byte file header, the 40-byte info header and the palette: 1078
   // bytes in for a 256-colour palette, 54 for none.
   const std::int64_t offset = 14 + 40 + static_cast<std::int64_t>(table.size());
   // File size, reserved, pixel offset, info size, width, height, one plane, bits, no compression,
   // pixel bytes, two resolution fields and the count of palette entries, in that order.
   return "BM" + Le32(offset + static_cast<std::int64_t>(pixels.size())) + Le32(0) + Le32(offset) + Le32(40) +
          Le32(w) + Le32(h) + Le16(1) + Le16(bits) + Le32(0) + Le32(static_cast<std::int64_t>(pixels.size())) +
          Le32(2835) + Le32(2835) + Le32(static_cast<std::int64_t>(palette.size())) + Le32(0) + table + pixels;
}

std::string Picture8() {
   return BmpFile(kPictureW, kPictureH, 8, {std::begin(kPalette8), std::end(kPalette8)}, Index8, nullptr);
}

std::string Picture24() {
   return BmpFile(kPictureW, kPictureH, 24, {}, nullptr, Colour24);
}

// A 3 x 2 picture with alpha, as a 32-bit TGA file (rows from the top).
struct Rgba {
   int r, g, b, a;
};

const Rgba kAlphaPixels[2][3] = {{{0xF8, 0, 0, 0x80}, {0, 0x80, 0, 0xFF}, {0, 0, 0xF8, 0x10}},
                                 {{0xF8, 0xF8, 0, 0x40}, {0x10, 0x20, 0x30, 0xC0}, {0xF8, 0, 0, 0xFF}}};

std::string AlphaTga() {
   // Id length 0, no colour map, image type 2: uncompressed true colour.
   std::string file = {0, 0, 2};
   // No colour-map fields, origin 0,0, a width of 3 and a height of 2, 32 bits a pixel, and a
   // descriptor of 8 alpha bits with rows from the top.
   file += Filled(5, 0) + Le16(0) + Le16(0) + Le16(3) + Le16(2) + std::string{32, 0x28};
   for (const auto& row : kAlphaPixels) {
      for (const Rgba& p : row) {
         file += {static_cast<char>(p.b), static_cast<char>(p.g), static_cast<char>(p.r), static_cast<char>(p.a)};
      }
   }
   return file;
}

// A picture of glyphs as dat reads one: glyph boxes of 6 x 6 pixels on a
// grid of colour 255 (yellow), the first for character 32.
constexpr int kGlyphSide = 6;
constexpr int kGlyphBorder = 255;

// Example with mono colours {1, 0, 0}: glyph 1 at (0,0) gives colours[1] = 0, and at (1,1) gives
// colours[0] = 1.
int GlyphIndex(int glyph, int x, int y, const std::vector<int>& colours) {
   return colours[static_cast<std::size_t>(x + y + glyph) % colours.size()];
}

// Each cell is 7 pixels wide, a border column and 6 glyph pixels. Rows 0 and 7 are border, so 4
// glyphs make a picture 29 wide and 8 high.
std::string GlyphPicture(int glyphs, const std::vector<int>& colours, int bits) {
   std::vector<Rgb> palette(256, Rgb{0, 0, 0});
   palette[1] = {0xFF, 0xFF, 0xFF};
   palette[2] = {0xF8, 0, 0};
   palette[3] = {0, 0, 0xF8};
   palette[kGlyphBorder] = {0xFF, 0xFF, 0};
   const auto index = [glyphs, colours](int x, int y) {
      const int cell = kGlyphSide + 1;
      if (x % cell == 0 || y % cell == 0 || y > kGlyphSide || x / cell >= glyphs) {
         return kGlyphBorder;
      }
      // Picture pixel (8,1) is glyph 1 at its own (0,0), since 8 / 7 = 1 and 8 % 7 - 1 = 0.
      return GlyphIndex(x / cell, x % cell - 1, y - 1, colours);
   };
   const int w = 1 + glyphs * (kGlyphSide + 1);
   const int h = kGlyphSide + 2;
   // At 24 bits each pixel takes the palette colour its index names, so the same grid appears in
   // colours.
   return BmpFile(w, h, bits, palette, index, [palette, index](int x, int y) { return palette[index(x, y)]; });
}

// A BIOS font: 256 glyphs of 8 pixels a row, a byte a row.
std::string BiosFont(int height) {
   std::string bytes;
   for (int i = 0; i < 256 * height; ++i) {
      // The byte for each row follows (i × 37 + 11) mod 256, so characters differ from one
      // another. ExpectBiosFont recomputes the same bytes to compare with.
      bytes += static_cast<char>((i * 37 + 11) & 0xFF);
   }
   return bytes;
}

// A PCM WAV file; its values are the wave's bytes 0, 7, 14...
std::string Wav(int bits, int channels, int rate, int frames) {
   std::string data;
   // frames × channels × bytes a value: Wav(16, 2, 22050, 3) writes 12 bytes of data.
   for (int i = 0; i < frames * channels * bits / 8; ++i) {
      data += static_cast<char>((i * 7) & 0xFF);
   }
   // Format 1 is PCM. The byte rate is rate × channels × bytes a value, and the block is one
   // frame's bytes.
   const std::string format = Le16(1) + Le16(channels) + Le32(rate) + Le32(rate * channels * bits / 8) +
                              Le16(channels * bits / 8) + Le16(bits);
   const std::string body = "WAVEfmt " + Le32(16) + format + "data" + Le32(static_cast<std::int64_t>(data.size())) + data;
   return "RIFF" + Le32(static_cast<std::int64_t>(body.size())) + body;
}

const std::string kEndOfTrack("\x00\xFF\x2F\x00", 4);
const std::string kNotes("\x00\x90\x3C\x40\x60\x80\x3C\x40", 8);
const std::string kTempo("\x00\xFF\x51\x03\x07\xA1\x20", 7);

std::string MidiFile(int division, const std::vector<std::string>& tracks) {
   // A 6-byte header of format 1, the track count and the division, then one MTrk chunk of each
   // track's length and bytes.
   std::string file = "MThd" + Be32(6) + Be16(1) + Be16(static_cast<std::int64_t>(tracks.size())) + Be16(division);
   for (const std::string& track : tracks) {
      file += "MTrk" + Be32(static_cast<std::int64_t>(track.size())) + track;
   }
   return file;
}

// ---- dat

std::string FindOnPath(const std::string& name) {
   const char* path = std::getenv("PATH");
   std::stringstream folders(path != nullptr ? path : "");
   std::string folder;
   while (std::getline(folders, folder, ':')) {
      // An empty folder in PATH stands for the current directory. The first executable match wins,
      // and "" comes back when there is none, which makes the callers skip.
      const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
      if (access(candidate.c_str(), X_OK) == 0) {
         return candidate;
      }
   }
   return "";
}

class DatafileObjectsTest : public ::testing::Test {
protected:
   // Each test starts a headless Allegro before it loads or draws anything.
   void SetUp() override { StartHeadlessAllegro(); }

   // load_datafile of bytes, through a file of this test's own.
   Datafile Load(const std::string& bytes) {
      // A new numbered file for each load, so no load overwrites the file of an earlier one within
      // the test.
      const std::string path = folder.File("load-" + std::to_string(loads++) + ".dat");
      std::ofstream(path, std::ios::binary) << bytes;
      // Owns the result and unloads it when dropped; holds null when load_datafile fails, which
      // callers assert against.
      return Datafile(load_datafile(path.c_str()));
   }

   // The objects dat makes of source (written as name), grabbed as type
   // with options before; empty when dat fails.
   std::vector<Object> Grab(const std::string& dat, const std::string& name, const std::string& source,
                            const std::string& type, const std::vector<std::string>& options, std::string& file) {
      // -c0 asks for no packing, so ObjectsOf can read the output; a packed file would come back
      // as no objects.
      folder.WriteFile(name, source);
      const std::string output = folder.File("grab-" + std::to_string(grabs++) + ".dat");
      std::vector<std::string> argv = {dat, "-c0", "-s2"};
      argv.insert(argv.end(), options.begin(), options.end());
      argv.insert(argv.end(), {"-a", "-t", type, output, folder.File(name)});
      // A non-zero exit of dat gives no objects, and the caller's size assertion reports it.
      if (RunCommand(argv, true) != 0) {
         return {};
      }
      file = ReadFile(output);
      return ObjectsOf(file);
   }

   // Numbered names are taken from loads and grabs, so files within one test never collide.
   TempFolder folder;
   int loads = 0;
   int grabs = 0;
};

// ---- Objects built by hand

std::string BitmapObject(int depth, int w, int h, const std::string& pixels) {
   // Depth, width and height as 16-bit big-endian values, then the pixels. A negative depth such
   // as -32, used for a bitmap with alpha, wraps to its 16-bit form.
   return Be16(depth) + Be16(w) + Be16(h) + pixels;
}

std::string RleObject(int depth, int w, int h, std::int64_t size, const std::string& rows) {
   // As a bitmap header, followed by the 32-bit size the sprite gives its row data, then the rows.
   return Be16(depth) + Be16(w) + Be16(h) + Be32(size) + rows;
}

std::string MonoGlyph(int w, int h, int fill = 0xA5) {
   // Each row takes (w + 7) / 8 bytes, one bit a pixel: a 9 × 8 glyph takes 2 × 8 = 16 bytes, as a
   // damaged row expects.
   return Be16(w) + Be16(h) + Filled(static_cast<std::size_t>((w + 7) / 8 * h), fill);
}

std::string ColourGlyph(int w, int h, int pixel_bytes, int fill = 0x11) {
   // width × height × bytes a pixel; a 2 × 2 glyph of 2-byte pixels takes 8 bytes.
   return Be16(w) + Be16(h) + Filled(static_cast<std::size_t>(w * h * pixel_bytes), fill);
}

std::string Range(int kind, std::int64_t first, std::int64_t last, const std::string& glyphs) {
   // A kind byte, the first and last characters as 32-bit values, then the range's glyphs.
   return std::string(1, static_cast<char>(kind)) + Be32(first) + Be32(last) + glyphs;
}

std::string FontObject(const std::vector<std::string>& ranges, std::int64_t count = -1) {
   // A 16-bit zero, then the range count. Passing count lets the two disagree, as with 2 for one
   // range or 0x8000, which the checker reads as -32768.
   std::string font = Be16(0) + Be16(count >= 0 ? count : static_cast<std::int64_t>(ranges.size()));
   for (const std::string& range : ranges) {
      font += range;
   }
   return font;
}

std::string SampleObject(int bits, int frequency, std::int64_t frames, const std::string& values) {
   // Bits a value (negative for stereo in these objects), frequency and frame count, then the
   // values.
   return Be16(bits) + Be16(frequency) + Be32(frames) + values;
}

// A tune of the given tracks, the rest of the 32 empty; tracks past count
// left out.
std::string MidiObject(int division, const std::vector<std::string>& tracks, int count = 32) {
   // The division, then count tracks each with a 32-bit length; with count 31, the header of track
   // 31 is missing from the end.
   std::string tune = Be16(division);
   for (int t = 0; t < count; ++t) {
      const std::string track = t < static_cast<int>(tracks.size()) ? tracks[static_cast<std::size_t>(t)] : "";
      tune += Be32(static_cast<std::int64_t>(track.size())) + track;
   }
   return tune;
}

// A whole track: a tempo, a note and the end-of-track event.
const std::string kTrack = kTempo + kNotes + kEndOfTrack;

// ---- Every object dat makes

// What a loaded object must be: its type and a look at it.
struct Grabbed {
   // Each row gives a source file and its dat type and options, the object type dat must make, and
   // a check run on the loaded object.
   const char* what;
   std::string name;
   std::function<std::string()> source;
   std::string type;
   std::vector<std::string> options;
   std::uint32_t object_type;
   std::function<void(void* object)> expect;
};

void ExpectPicture8(BITMAP* bmp) {
   ASSERT_EQ(bitmap_color_depth(bmp), 8);
   ASSERT_EQ(bmp->w, kPictureW);
   ASSERT_EQ(bmp->h, kPictureH);
   for (int y = 0; y < kPictureH; ++y) {
      for (int x = 0; x < kPictureW; ++x) {
         // At 8 bits the pixel is the palette index, so it compares directly with Index8.
         EXPECT_EQ(getpixel(bmp, x, y), Index8(x, y)) << x << ", " << y;
      }
   }
}

void ExpectPicture24(BITMAP* bmp, int depth) {
   ASSERT_EQ(bitmap_color_depth(bmp), depth);
   ASSERT_EQ(bmp->w, kPictureW);
   ASSERT_EQ(bmp->h, kPictureH);
   for (int y = 0; y < kPictureH; ++y) {
      for (int x = 0; x < kPictureW; ++x) {
         const Rgb& c = Colour24(x, y);
         // The colours are multiples of 8, so they survive 15 and 16 bits exactly and compare with
         // makecol_depth at every depth.
         EXPECT_EQ(getpixel(bmp, x, y), makecol_depth(depth, c.r, c.g, c.b)) << x << ", " << y;
      }
   }
}

// A sprite drawn over marks: its see-through pixels (index 0, or magenta
// above 8 bits) keep the mark.
void ExpectSprite(RLE_SPRITE* sprite, int depth, const std::function<int(int, int)>& colour) {
   ASSERT_EQ(sprite->color_depth, depth);
   ASSERT_EQ(sprite->w, kPictureW);
   ASSERT_EQ(sprite->h, kPictureH);
   // The target is filled with kUntouched first, so a see-through pixel shows as that mark after
   // the draw.
   Bitmap target = MarkedBitmap(depth, kPictureW, kPictureH);
   ASSERT_TRUE(target);
   draw_rle_sprite(target.get(), sprite, 0, 0);
   for (int y = 0; y < kPictureH; ++y) {
      for (int x = 0; x < kPictureW; ++x) {
         EXPECT_EQ(getpixel(target.get(), x, y), colour(x, y)) << x << ", " << y;
      }
   }
}

int SpriteColour24(int depth, int x, int y) {
   const Rgb& c = Colour24(x, y);
   // Magenta is see-through above 8 bits, so the target keeps its mark there; every other pixel
   // takes its own colour.
   return c.r == 0xFF && c.b == 0xFF ? kUntouched : makecol_depth(depth, c.r, c.g, c.b);
}

// Character c of font drawn at depth over marks: the pixels it sets, as
// colour (one-colour glyphs drawn in colour 1) or kUntouched.
Bitmap DrawCharacter(FONT* font, int c, int depth, int w, int h) {
   Bitmap target = MarkedBitmap(depth, w, h);
   char text[8];
   // usetc writes c in the current text encoding and returns its length; the terminator goes
   // straight after it. The buffer has room for characters such as 0xE9, which take more than one
   // byte.
   usetc(text + usetc(text, c), 0);
   // A colour font is drawn in its own colours (colour -1); a one-colour font is drawn in colour
   // 1. The background -1 leaves unset pixels alone.
   textout_ex(target.get(), font, text, 0, 0, is_color_font(font) ? -1 : 1, -1);
   return target;
}

void ExpectGlyphs(FONT* font, int first, int glyphs, int depth, const std::function<int(int, int, int)>& colour) {
   // A grab from a glyph picture must make one range, from first to first + glyphs - 1.
   ASSERT_EQ(get_font_ranges(font), 1);
   EXPECT_EQ(get_font_range_begin(font, 0), first);
   EXPECT_EQ(get_font_range_end(font, 0), first + glyphs - 1);
   for (int g = 0; g < glyphs; ++g) {
      Bitmap drawn = DrawCharacter(font, first + g, depth, kGlyphSide, kGlyphSide);
      ASSERT_TRUE(drawn);
      for (int y = 0; y < kGlyphSide; ++y) {
         for (int x = 0; x < kGlyphSide; ++x) {
            EXPECT_EQ(getpixel(drawn.get(), x, y), colour(g, x, y)) << "glyph " << g << " at " << x << ", " << y;
         }
      }
   }
}

void ExpectBiosFont(FONT* font, int height) {
   ASSERT_FALSE(is_color_font(font));
   ASSERT_EQ(get_font_ranges(font), 1);
   EXPECT_EQ(get_font_range_begin(font, 0), 0);
   EXPECT_EQ(get_font_range_end(font, 0), 255);
   EXPECT_EQ(text_height(font), height);
   const std::string bytes = BiosFont(height);
   // Three characters, one of them above 127, so the range must cover all 256.
   for (int c : {0x41, 0x7A, 0xE9}) {
      Bitmap drawn = DrawCharacter(font, c, 8, 8, height);
      ASSERT_TRUE(drawn);
      for (int y = 0; y < height; ++y) {
         // Character c's rows start at c × height in the BIOS bytes, and bit 7 of each row is the
         // leftmost pixel.
         const unsigned row = static_cast<unsigned char>(bytes[static_cast<std::size_t>(c * height + y)]);
         for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(getpixel(drawn.get(), x, y), (row >> (7 - x) & 1) != 0 ? 1 : kUntouched)
               << "character " << c << " at " << x << ", " << y;
         }
      }
   }
}

void ExpectSample(SAMPLE* sample, int bits, bool stereo, int frequency, int frames) {
   EXPECT_EQ(sample->bits, bits);
   EXPECT_EQ(sample->stereo != 0, stereo);
   EXPECT_EQ(sample->freq, frequency);
   // len counts frames, so a stereo sample holds twice as many values.
   ASSERT_EQ(sample->len, static_cast<unsigned long>(frames));
   const int values = frames * (stereo ? 2 : 1);
   for (int i = 0; i < values; ++i) {
      if (bits == 8) {
         EXPECT_EQ(static_cast<unsigned char*>(sample->data)[i], (i * 7) & 0xFF);
      } else {
         // Signed in the WAV file, unsigned in the sample.
         const int low = (2 * i * 7) & 0xFF;
         const int high = ((2 * i + 1) * 7) & 0xFF;
         // Example: value 0 is bytes 0 and 7, read as 0x0700, then flipped in its sign bit to
         // 0x8700.
         EXPECT_EQ(static_cast<unsigned short*>(sample->data)[i], (high << 8 | low) ^ 0x8000);
      }
   }
}

std::vector<Grabbed> GrabbedObjects() {
   // In a sprite index 0 is see-through and keeps the mark; every other index is its own colour.
   const auto index8 = [](int x, int y) { return Index8(x, y) == 0 ? kUntouched : Index8(x, y); };
   // With {1, 0, 0} one pixel in three is set; with {1, 2, 3, 0} a colour font gets three colours
   // and a see-through pixel.
   const std::vector<int> mono_colours = {1, 0, 0};
   const std::vector<int> colour_colours = {1, 2, 3, 0};
   std::vector<Grabbed> rows = {
      {"8-bit bitmap", "picture8.bmp", Picture8, "BMP", {}, kBitmap,
       [](void* o) { ExpectPicture8(static_cast<BITMAP*>(o)); }},
      {"8-bit RLE sprite", "picture8.bmp", Picture8, "RLE", {}, kRle,
       [index8](void* o) { ExpectSprite(static_cast<RLE_SPRITE*>(o), 8, index8); }},
      // Compiled sprites are drawn by run-length code here.
      {"compiled sprite", "picture8.bmp", Picture8, "CMP", {}, kCompiled,
       [index8](void* o) {
          Bitmap target = MarkedBitmap(8, kPictureW, kPictureH);
          draw_compiled_sprite(target.get(), static_cast<COMPILED_SPRITE*>(o), 0, 0);
          for (int y = 0; y < kPictureH; ++y) {
             for (int x = 0; x < kPictureW; ++x) {
                EXPECT_EQ(getpixel(target.get(), x, y), index8(x, y)) << x << ", " << y;
             }
          }
       }},
      {"planar compiled sprite", "picture8.bmp", Picture8, "XCMP", {}, kPlanar, [](void* o) { EXPECT_NE(o, nullptr); }},
      {"32-bit bitmap with alpha", "alpha.tga", AlphaTga, "BMP", {"-bpp", "32"}, kBitmap,
       [](void* o) {
          BITMAP* bmp = static_cast<BITMAP*>(o);
          ASSERT_EQ(bitmap_color_depth(bmp), 32);
          ASSERT_EQ(bmp->w, 3);
          ASSERT_EQ(bmp->h, 2);
          for (int y = 0; y < 2; ++y) {
             for (int x = 0; x < 3; ++x) {
                const Rgba& p = kAlphaPixels[y][x];
                // At 32 bits the alpha byte of each TGA pixel is kept as well.
                EXPECT_EQ(getpixel(bmp, x, y), makeacol32(p.r, p.g, p.b, p.a)) << x << ", " << y;
             }
          }
       }},
      {"32-bit RLE sprite with alpha", "alpha.tga", AlphaTga, "RLE", {"-bpp", "32"}, kRle,
       [](void* o) {
          RLE_SPRITE* sprite = static_cast<RLE_SPRITE*>(o);
          ASSERT_EQ(sprite->w, 3);
          ASSERT_EQ(sprite->h, 2);
          Bitmap target = MarkedBitmap(32, 3, 2);
          draw_rle_sprite(target.get(), sprite, 0, 0);
          for (int y = 0; y < 2; ++y) {
             for (int x = 0; x < 3; ++x) {
                const Rgba& p = kAlphaPixels[y][x];
                EXPECT_EQ(getpixel(target.get(), x, y), makeacol32(p.r, p.g, p.b, p.a)) << x << ", " << y;
             }
          }
       }},
      {"BIOS font 8 x 8", "bios8.fnt", [] { return BiosFont(8); }, "FONT", {}, kFont,
       [](void* o) { ExpectBiosFont(static_cast<FONT*>(o), 8); }},
      {"BIOS font 8 x 16", "bios16.fnt", [] { return BiosFont(16); }, "FONT", {}, kFont,
       [](void* o) { ExpectBiosFont(static_cast<FONT*>(o), 16); }},
      {"one-colour font from a picture", "mono.bmp", [mono_colours] { return GlyphPicture(4, mono_colours, 8); },
       "FONT", {}, kFont,
       [mono_colours](void* o) {
          FONT* font = static_cast<FONT*>(o);
          ASSERT_FALSE(is_color_font(font));
          ExpectGlyphs(font, 32, 4, 8, [mono_colours](int g, int x, int y) {
             // One-colour glyphs are drawn in colour 1, and their unset pixels keep the mark.
             return GlyphIndex(g, x, y, mono_colours) != 0 ? 1 : kUntouched;
          });
       }},
      {"8-bit colour font from a picture", "colour.bmp",
       [colour_colours] { return GlyphPicture(3, colour_colours, 8); }, "FONT", {}, kFont,
       [colour_colours](void* o) {
          FONT* font = static_cast<FONT*>(o);
          ASSERT_TRUE(is_color_font(font));
          ExpectGlyphs(font, 32, 3, 8, [colour_colours](int g, int x, int y) {
             const int index = GlyphIndex(g, x, y, colour_colours);
             return index != 0 ? index : kUntouched;
          });
       }},
      {"24-bit colour font from a picture", "colour24.bmp",
       [colour_colours] { return GlyphPicture(3, colour_colours, 24); }, "FONT", {}, kFont,
       [colour_colours](void* o) {
          FONT* font = static_cast<FONT*>(o);
          ASSERT_TRUE(is_color_font(font));
          // The palette's first four entries. At 24 bits index 0 is black and is drawn rather than
          // left, since only magenta is see-through there.
          const Rgb colours[] = {{0, 0, 0}, {0xFF, 0xFF, 0xFF}, {0xF8, 0, 0}, {0, 0, 0xF8}};
          ExpectGlyphs(font, 32, 3, 24, [colour_colours, colours](int g, int x, int y) {
             const Rgb& c = colours[GlyphIndex(g, x, y, colour_colours)];
             return makecol24(c.r, c.g, c.b);
          });
       }},
      {"8-bit mono sample", "s8.wav", [] { return Wav(8, 1, 11025, 5); }, "SAMP", {}, kSample,
       [](void* o) { ExpectSample(static_cast<SAMPLE*>(o), 8, false, 11025, 5); }},
      {"16-bit stereo sample", "s16.wav", [] { return Wav(16, 2, 22050, 3); }, "SAMP", {}, kSample,
       [](void* o) { ExpectSample(static_cast<SAMPLE*>(o), 16, true, 22050, 3); }},
      {"MIDI tune", "tune.mid", [] { return MidiFile(96, {kTempo + kEndOfTrack, kNotes + kEndOfTrack}); }, "MIDI", {},
       kMidi,
       [](void* o) {
          MIDI* tune = static_cast<MIDI*>(o);
          EXPECT_EQ(tune->divisions, 96);
          const std::string tracks[] = {kTempo + kEndOfTrack, kNotes + kEndOfTrack};
          for (int t = 0; t < MIDI_TRACKS; ++t) {
             const std::string expected = t < 2 ? tracks[t] : "";
             ASSERT_EQ(tune->track[t].len, static_cast<int>(expected.size())) << "track " << t;
             if (!expected.empty()) {
                EXPECT_EQ(std::string(reinterpret_cast<char*>(tune->track[t].data), expected.size()), expected);
             }
          }
       }},
      {"palette", "picture8.bmp", Picture8, "PAL", {}, kPalette,
       [](void* o) {
          const RGB* palette = static_cast<RGB*>(o);
          for (int i = 0; i < 4; ++i) {
             // Palette entries hold 6 bits a colour, so each 8-bit value is divided by 4: 0xF8
             // becomes 62.
             EXPECT_EQ(palette[i].r, kPalette8[i].r / 4);
             EXPECT_EQ(palette[i].g, kPalette8[i].g / 4);
             EXPECT_EQ(palette[i].b, kPalette8[i].b / 4);
          }
       }},
      {"raw data", "tune.mid", [] { return MidiFile(96, {kNotes + kEndOfTrack}); }, "DATA", {}, kData,
       [](void* o) {
          const std::string file = MidiFile(96, {kNotes + kEndOfTrack});
          EXPECT_EQ(std::string(static_cast<char*>(o), file.size()), file);
       }},
   };
   // The 24-bit source grabbed at four depths adds eight rows, a bitmap and a sprite at each
   // depth.
   for (int depth : {15, 16, 24, 32}) {
      rows.push_back({"bitmap from 24 bits", "picture24.bmp", Picture24, "BMP", {"-bpp", std::to_string(depth)},
                      kBitmap, [depth](void* o) { ExpectPicture24(static_cast<BITMAP*>(o), depth); }});
      rows.push_back({"RLE sprite from 24 bits", "picture24.bmp", Picture24, "RLE", {"-bpp", std::to_string(depth)},
                      kRle, [depth](void* o) {
                         ExpectSprite(static_cast<RLE_SPRITE*>(o), depth,
                                      [depth](int x, int y) { return SpriteColour24(depth, x, y); });
                      }});
   }
   return rows;
}

TEST_F(DatafileObjectsTest, EveryObjectDatMakesIsAcceptedAndLoadsAsItsSource) {
   const std::string dat = FindOnPath("dat");
   if (dat.empty()) {
      GTEST_SKIP() << "Allegro's dat (liballegro4-dev) is not on the PATH";
   }
   // For each row: dat makes one object, the checker passes it with no reason, it loads as stored,
   // and then it loads again with conversion.
   for (const Grabbed& row : GrabbedObjects()) {
      SCOPED_TRACE(std::string(row.what) + (row.options.empty() ? "" : " at " + row.options.back()));
      std::string file;
      const std::vector<Object> objects = Grab(dat, row.name, row.source(), row.type, row.options, file);
      ASSERT_EQ(objects.size(), 1u) << "dat made no plain datafile of one object";
      ASSERT_EQ(objects[0].type, row.object_type) << TypeName(objects[0].type);
      std::string reason;
      EXPECT_TRUE(Check(objects[0].type, objects[0].bytes, reason)) << reason;
      EXPECT_TRUE(reason.empty());
      {
         // The scope ends the no-conversion setting before the second load, which uses the default
         // conversion.
         NoColourConversion stored_depth;
         Datafile loaded = Load(file);
         ASSERT_TRUE(loaded);
         ASSERT_EQ(static_cast<std::uint32_t>(loaded.get()[0].type), row.object_type);
         row.expect(loaded.get()[0].dat);
      }
      // At the program's depth, converted as Allegro converts by default.
      Datafile converted = Load(file);
      ASSERT_TRUE(converted);
      EXPECT_NE(converted.get()[0].dat, nullptr);
   }
}

// Every count and size in these objects is used up exactly: any cut short
// lacks bytes the reader reads.
TEST_F(DatafileObjectsTest, EveryCutOfADatMadeObjectIsRefused) {
   const std::string dat = FindOnPath("dat");
   if (dat.empty()) {
      GTEST_SKIP() << "Allegro's dat (liballegro4-dev) is not on the PATH";
   }
   for (const Grabbed& row : GrabbedObjects()) {
      // Palettes and raw data pass whatever they hold, as TypesWithoutAReaderPassAsTheyAre shows,
      // so no cut of them can be refused.
      if (row.object_type == kPalette || row.object_type == kData) {
         continue;
      }
      SCOPED_TRACE(std::string(row.what) + (row.options.empty() ? "" : " at " + row.options.back()));
      std::string file;
      const std::vector<Object> objects = Grab(dat, row.name, row.source(), row.type, row.options, file);
      ASSERT_EQ(objects.size(), 1u);
      const std::uint32_t type = objects[0].type;
      // The type is fixed and only the bytes vary, so each refusal comes from the cut alone.
      ExpectEveryCutRefused(objects[0].bytes,
                            [type](const std::string& cut, std::string& reason) { return Check(type, cut, reason); });
   }
}

// ---- Damaged objects

struct Damaged {
   const char* what;
   std::uint32_t type;
   std::string bytes;
   const char* reason;
};

std::vector<Damaged> DamagedObjects() {
   // A run of two pixels and the row's end mark, 4 bytes; two such rows fill the 8 bytes the
   // sprite's size gives.
   const std::string rle8_row = std::string("\x02\x01\x02\x00", 4);
   // 8 bytes a row, two rows 16 bytes, which the 16-bit size errors quote as the rows' size in
   // memory.
   const std::string rle16_row = Le16(2) + Le16(0x1234) + Le16(0x5678) + Le16(0xF81F);
   // Each pixel takes 3 bytes in the object, so a row is 14 bytes there, but 16 in memory at 4
   // bytes a pixel. Two rows take 32, the figure the 32-bit size errors give.
   const std::string rle32_row = Le32(2) + "\x01\x02\x03\x04\x05\x06" + Le32(0x00FF00FF);
   // A 15-bit row whose first run is as long as the memory end mark.
   const int wide = 0x7C1F + 1;
   // One run of 0x7C1F pixels, a skip of one pixel (the -1), and the end mark, so the row covers
   // wide = 31776 pixels.
   const std::string rle15_wide_row = Le16(0x7C1F) + Repeat(Le16(0x1234), 0x7C1F) + Le16(-1) + Le16(0xF81F);
   // Each row names an object, the type it is checked as, its bytes, and a piece of the reason the
   // checker must give. The test looks for that piece inside the reason, so a row may hold only
   // its start or end. The size cap is 16384 × 16384 pixels: 16384 × 16385 is past it. 8192 × 8192
   // at 8 bits is within it, yet claims 67108864 pixel bytes against 100.
   return {
      // Bitmaps, and compiled sprites stored as bitmaps.
      {"bitmap header cut", kBitmap, Be16(8) + Be16(2), "the bitmap ends inside its header"},
      {"bitmap of depth 0", kBitmap, BitmapObject(0, 2, 2, Filled(16, 1)), "the bitmap's depth 0 is not one"},
      {"bitmap of depth 7", kBitmap, BitmapObject(7, 2, 2, Filled(16, 1)), "the bitmap's depth 7 is not one"},
      {"bitmap of depth -24", kBitmap, BitmapObject(-24, 2, 2, Filled(16, 1)), "the bitmap's depth -24 is not one"},
      {"bitmap of depth 64", kBitmap, BitmapObject(64, 2, 2, Filled(32, 1)), "the bitmap's depth 64 is not one"},
      {"bitmap of no width", kBitmap, BitmapObject(8, 0, 2, ""), "the picture's size 0 x 2 is not a size"},
      {"bitmap of no height", kBitmap, BitmapObject(8, 2, 0, ""), "the picture's size 2 x 0 is not a size"},
      {"bitmap 32768 x 32768 at 32 bits", kBitmap, BitmapObject(32, 32768, 32768, Filled(100, 1)),
       "the picture's size 32768 x 32768 is past the largest"},
      {"bitmap 65535 x 65535 at 8 bits", kBitmap, BitmapObject(8, 65535, 65535, ""),
       "the picture's size 65535 x 65535 is past the largest"},
      {"bitmap one row past the pixel cap", kBitmap, BitmapObject(8, 16384, 16385, ""),
       "the picture's size 16384 x 16385 is past the largest"},
      {"8-bit bitmap one byte short", kBitmap, BitmapObject(8, 3, 2, Filled(5, 1)),
       "the bitmap's pixels take 6 bytes and only 5 are there"},
      {"15-bit bitmap one byte short", kBitmap, BitmapObject(15, 3, 2, Filled(11, 1)),
       "the bitmap's pixels take 12 bytes and only 11"},
      {"24-bit bitmap one byte short", kBitmap, BitmapObject(24, 3, 2, Filled(17, 1)),
       "the bitmap's pixels take 18 bytes and only 17"},
      {"32-bit bitmap read as 3 bytes a pixel", kBitmap, BitmapObject(32, 3, 2, Filled(17, 1)),
       "the bitmap's pixels take 18 bytes and only 17"},
      {"alpha bitmap one byte short", kBitmap, BitmapObject(-32, 3, 2, Filled(23, 1)),
       "the bitmap's pixels take 24 bytes and only 23"},
      {"bitmap claiming 64 MB in 106 bytes", kBitmap, BitmapObject(8, 8192, 8192, Filled(100, 1)),
       "the bitmap's pixels take 67108864 bytes and only 100"},
      {"compiled sprite of depth 7", kCompiled, BitmapObject(7, 2, 2, Filled(4, 1)), "the bitmap's depth 7"},
      {"compiled sprite short", kCompiled, BitmapObject(8, 3, 2, Filled(2, 1)), "the bitmap's pixels take 6 bytes"},
      {"planar compiled sprite of depth 0", kPlanar, BitmapObject(0, 2, 2, Filled(4, 1)), "the bitmap's depth 0"},

      // Run-length sprites.
      {"sprite header cut", kRle, Be16(8) + Be16(2) + Be16(2) + Be16(0), "the sprite ends inside its header"},
      {"sprite of depth 0", kRle, RleObject(0, 2, 2, 8, Repeat(rle8_row, 2)), "the sprite's depth 0 is not one"},
      {"sprite of depth -24", kRle, RleObject(-24, 2, 2, 24, Repeat(rle32_row, 2)),
       "the sprite's depth -24 is not one"},
      {"sprite of depth -8", kRle, RleObject(-8, 2, 2, 8, Repeat(rle8_row, 2)), "the sprite's depth -8 is not one"},
      {"sprite of no width", kRle, RleObject(8, 0, 1, 1, std::string(1, '\0')), "the picture's size 0 x 1 is not"},
      {"sprite 65535 x 65535", kRle, RleObject(32, 65535, 65535, 8, Le32(-65535) + Le32(0x00FF00FF)),
       "the picture's size 65535 x 65535 is past the largest"},
      {"8-bit sprite claiming 2 GB", kRle, RleObject(8, 2, 2, 0x7FFFFFF0, Repeat(rle8_row, 2)),
       "the sprite's data take 2147483632 bytes and only 8 are there"},
      {"8-bit sprite of negative size", kRle, RleObject(8, 2, 2, -16, Repeat(rle8_row, 2)),
       "the sprite's data take 4294967280 bytes"},
      {"8-bit sprite whose size ends inside its rows", kRle, RleObject(8, 2, 2, 7, Repeat(rle8_row, 2)),
       "row 1 of the sprite ends before its end-of-row mark"},
      {"8-bit run past the width", kRle, RleObject(8, 2, 2, 8, std::string("\x64\x01\x02\x00", 4) + rle8_row),
       "row 0 of the sprite runs past its width of 2"},
      {"8-bit skip past the width", kRle, RleObject(8, 2, 2, 8, std::string("\x01\x01\xFD\x00", 4) + rle8_row),
       "row 0 of the sprite runs past its width of 2"},
      {"8-bit row short of the width", kRle, RleObject(8, 2, 2, 7, std::string("\x01\x01\x00", 3) + rle8_row),
       "row 0 of the sprite covers 1 of its 2 pixels"},
      {"8-bit rows without end marks", kRle, RleObject(8, 2, 2, 6, std::string("\x02\x01\x02\xFE\xFE\xFE", 6)),
       "row 0 of the sprite runs past its width of 2"},
      {"8-bit run cut short", kRle, RleObject(8, 4, 1, 3, std::string("\x04\x01\x02", 3)),
       "row 0 of the sprite ends inside a run of pixels"},
      {"16-bit size short of the rows", kRle, RleObject(16, 2, 2, 4, Repeat(rle16_row, 2)),
       "the sprite's rows take 16 bytes in memory and its size says 4"},
      {"16-bit size past the rows", kRle, RleObject(16, 2, 2, 0x7FFFFFFF, Repeat(rle16_row, 2)),
       "the sprite's rows take 16 bytes in memory and its size says 2147483647"},
      {"16-bit size of 0", kRle, RleObject(16, 2, 2, 0, Repeat(rle16_row, 2)),
       "the sprite's rows take 16 bytes in memory and its size says 0"},
      {"16-bit row without its end mark", kRle, RleObject(16, 2, 1, 6, Le16(2) + Le16(1) + Le16(2)),
       "row 0 of the sprite ends before its end-of-row mark"},
      {"16-bit run past the width", kRle, RleObject(16, 2, 1, 12, Le16(100) + Filled(200, 1)),
       "row 0 of the sprite runs past its width of 2"},
      {"15-bit run read as the end of its row", kRle,
       RleObject(15, wide, 1, static_cast<std::int64_t>(rle15_wide_row.size()), rle15_wide_row),
       "row 0 of the sprite holds a run of 31775 pixels, which Allegro takes for its end"},
      {"32-bit size short of the rows", kRle, RleObject(32, 2, 2, 4, Repeat(rle32_row, 2)),
       "the sprite's rows take 32 bytes in memory and its size says 4"},
      {"32-bit row without its end mark", kRle, RleObject(32, 2, 1, 12, Le32(2) + "\x01\x02\x03\x04\x05\x06"),
       "row 0 of the sprite ends before its end-of-row mark"},
      {"32-bit run cut short", kRle, RleObject(32, 1000, 1, 4008, Le32(1000) + Filled(30, 1)),
       "row 0 of the sprite ends inside a run of pixels"},
      {"24-bit skip past the width", kRle, RleObject(24, 2, 1, 8, Le32(-3) + Le32(0x00FF00FF)),
       "row 0 of the sprite runs past its width of 2"},
      {"alpha sprite with 3-byte pixels", kRle, RleObject(-32, 2, 1, 16, Le32(2) + Filled(6, 1) + Le32(0x00FF00FF)),
       "row 0 of the sprite ends before its end-of-row mark"},

      // Fonts.
      {"font header cut", kFont, std::string(1, '\0'), "the font ends inside its header"},
      {"font of no range", kFont, FontObject({}), "the font's count of ranges, 0, is not one Allegro reads"},
      {"font of a negative range count", kFont, FontObject({Range(1, 65, 65, MonoGlyph(8, 8))}, 0x8000),
       "the font's count of ranges, -32768"},
      {"font with a range missing", kFont, FontObject({Range(1, 65, 65, MonoGlyph(8, 8))}, 2),
       "the font ends inside the header of range 1 of the font"},
      {"font range of glyph kind 2", kFont, FontObject({Range(2, 65, 65, MonoGlyph(8, 8))}),
       "range 0 of the font holds glyphs of kind 2, which Allegro does not read"},
      {"font range of glyph kind 224", kFont, FontObject({Range(224, 65, 65, ColourGlyph(2, 2, 4))}),
       "holds glyphs of kind 224"},
      {"font of one-colour and colour ranges", kFont,
       FontObject({Range(1, 65, 66, Repeat(MonoGlyph(8, 8), 2)), Range(0, 97, 98, Repeat(ColourGlyph(2, 3, 1), 2))}),
       "the font mixes one-colour and colour ranges"},
      {"font of colour and one-colour ranges", kFont,
       FontObject({Range(8, 97, 97, ColourGlyph(2, 3, 1)), Range(255, 65, 65, MonoGlyph(8, 8))}),
       "the font mixes one-colour and colour ranges"},
      {"empty range of an unread kind after one-colour glyphs", kFont,
       FontObject({Range(1, 65, 65, MonoGlyph(8, 8)), Range(240, 32, 31, "")}),
       "the font mixes one-colour and colour ranges"},
      {"font range of glyph kind 240 holding a glyph", kFont, FontObject({Range(240, 65, 65, ColourGlyph(2, 2, 1))}),
       "range 0 of the font holds glyphs of kind 240, which Allegro does not read"},
      {"font range ending two before its start", kFont, FontObject({Range(1, 67, 65, "")}),
       "range 0 of the font runs from character 67 to 65"},
      {"font range below character 0", kFont, FontObject({Range(1, -16, -15, Repeat(MonoGlyph(8, 8), 2))}),
       "runs from character -16 to -15"},
      {"font range to the largest int", kFont, FontObject({Range(1, 0x7FFFFFFF, 0x7FFFFFFF, MonoGlyph(8, 8))}),
       "runs from character 2147483647 to 2147483647"},
      {"font range past Unicode", kFont, FontObject({Range(1, 0x110000, 0x110000, MonoGlyph(8, 8))}),
       "runs from character 1114112"},
      {"font range of more glyphs than held", kFont, FontObject({Range(1, 0, 0xFFFF, Repeat(MonoGlyph(8, 8), 3))}),
       "the font ends inside the glyph of character 3"},
      {"one-colour glyph 40000 wide", kFont, FontObject({Range(1, 65, 65, MonoGlyph(40000, 1))}),
       "the glyph of character 65 is 40000 x 1, past the longest side of a one-colour glyph"},
      {"one-colour glyph 32768 wide", kFont, FontObject({Range(1, 65, 65, MonoGlyph(32768, 1))}),
       "the glyph of character 65 is 32768 x 1, past the longest side of a one-colour glyph"},
      {"one-colour glyph 40000 high", kFont, FontObject({Range(1, 65, 65, MonoGlyph(1, 40000))}),
       "is 1 x 40000, past the longest side"},
      {"one-colour glyph of rows but no width", kFont, FontObject({Range(1, 65, 65, MonoGlyph(0, 5))}),
       "the glyph of character 65 has rows but no width"},
      {"one-colour glyph short of its rows", kFont,
       FontObject({Range(1, 65, 65, Be16(9) + Be16(8) + Filled(15, 1))}),
       "the glyph of character 65's rows take 16 bytes and only 15 are there"},
      {"colour glyph 32768 x 32768 at 32 bits", kFont, FontObject({Range(32, 65, 65, Be16(32768) + Be16(32768))}),
       "the glyph of character 65: the picture's size 32768 x 32768 is past the largest"},
      {"colour glyph short of its pixels", kFont, FontObject({Range(16, 65, 65, Be16(2) + Be16(2) + Filled(7, 1))}),
       "the glyph of character 65's pixels take 8 bytes and only 7"},
      {"colour glyph of 32 bits read as 3 bytes a pixel", kFont,
       FontObject({Range(32, 65, 65, Be16(2) + Be16(2) + Filled(11, 1))}), "pixels take 12 bytes and only 11"},
      {"old fixed font short", kFont, Be16(8) + Filled(224 * 8 - 1, 0x55),
       "the font's glyphs take 1792 bytes and only 1791 are there"},
      {"old proportional font of 223 glyphs", kFont, Be16(-1) + Repeat(ColourGlyph(2, 3, 1), 223),
       "the font ends inside the glyph of character 255"},
      {"old proportional glyph past the cap", kFont, Be16(-1) + Be16(65535) + Be16(65535),
       "the glyph of character 32: the picture's size 65535 x 65535 is past the largest"},

      // Samples.
      {"sample header cut", kSample, Be16(8) + Be16(11025) + Be16(0), "the sample ends inside its header"},
      {"sample of 0 bits", kSample, SampleObject(0, 11025, 3, Filled(6, 1)), "the sample's 0 bits a value"},
      {"sample of 24 bits", kSample, SampleObject(24, 11025, 3, Filled(9, 1)), "the sample's 24 bits a value"},
      {"stereo sample of 24 bits", kSample, SampleObject(-24, 11025, 3, Filled(18, 1)), "the sample's -24 bits"},
      {"sample of 12 bits", kSample, SampleObject(12, 11025, 3, Filled(6, 1)), "the sample's 12 bits"},
      {"sample claiming 2 G frames", kSample, SampleObject(16, 11025, 0x7FFFFFFF, Filled(24, 1)),
       "the sample's values take 4294967294 bytes and only 24 are there"},
      {"sample of a negative length", kSample, SampleObject(8, 11025, -16, Filled(24, 1)),
       "the sample's values take 4294967280 bytes"},
      {"8-bit sample one value short", kSample, SampleObject(8, 100, 30, Filled(29, 1)),
       "the sample's values take 30 bytes and only 29"},
      {"16-bit stereo sample one byte short", kSample, SampleObject(-16, 100, 3, Filled(11, 1)),
       "the sample's values take 12 bytes and only 11"},

      // MIDI tunes.
      {"tune header cut", kMidi, std::string(1, '\0'), "the tune ends inside its header"},
      {"tune of division 0", kMidi, MidiObject(0, {kTrack}), "the tune's division is 0 ticks a beat"},
      {"tune of 31 tracks", kMidi, MidiObject(96, {kTrack}, 31),
       "the tune ends inside the header of track 31 of the tune"},
      {"track of a negative length", kMidi, Be16(96) + Be32(-16) + kTrack,
       "track 0 of the tune has a length of -16"},
      {"track claiming 2 GB", kMidi, Be16(96) + Be32(0x7FFFFFFF) + kTrack,
       "track 0 of the tune's events take 2147483647 bytes and only"},
      {"track past the object", kMidi, Be16(96) + Be32(100) + kTrack, "take 100 bytes and only 19 are there"},
      {"track without its end", kMidi, MidiObject(96, {kNotes}), "track 0 of the tune has no end-of-track event"},
      {"second track without its end", kMidi, MidiObject(96, {kTrack, kTempo}),
       "track 1 of the tune has no end-of-track event"},
      {"end of track without its length", kMidi, MidiObject(96, {kNotes + std::string("\x00\xFF\x2F", 3)}),
       "track 0 of the tune ends inside an event"},
      {"text event past the track", kMidi, MidiObject(96, {std::string("\x00\xFF\x01\x7F\x41", 5)}),
       "track 0 of the tune ends inside an event"},
      {"system exclusive past the track", kMidi, MidiObject(96, {std::string("\x00\xF0\x8F\xFF\xFF\x7F", 6)}),
       "track 0 of the tune ends inside an event"},
      {"note cut short", kMidi, MidiObject(96, {std::string("\x00\x90\x3C", 3)}),
       "track 0 of the tune ends inside an event"},
      {"time of five bytes", kMidi, MidiObject(96, {std::string("\xFF\xFF\xFF\xFF\x7F", 5) + kTrack}),
       "holds a time longer than four bytes"},
      {"data byte before any status", kMidi, MidiObject(96, {std::string("\x00\x3C\x40", 3) + kTrack}),
       "track 0 of the tune holds a data byte before any status"},
      {"status byte 0xF1", kMidi, MidiObject(96, {std::string("\x00\xF1\x00", 3) + kTrack}),
       "holds the status byte 241, which no MIDI file holds"},
      {"data byte with its top bit set", kMidi, MidiObject(96, {std::string("\x00\x90\x80\x80", 4) + kTrack}),
       "track 0 of the tune holds a data byte with its top bit set"},
   };
}

TEST_F(DatafileObjectsTest, DamagedObjectsAreRefusedWithTheirReason) {
   for (const Damaged& row : DamagedObjects()) {
      SCOPED_TRACE(row.what);
      std::string reason;
      // Only the checker sees these bytes; none of them goes to load_datafile.
      EXPECT_FALSE(Check(row.type, row.bytes, reason));
      EXPECT_NE(reason.find(row.reason), std::string::npos) << reason;
   }
}

// A range for every character, each glyph of no size: the most glyphs a
// font may hold, and one more.
TEST_F(DatafileObjectsTest, AFontHoldsAtMostOneGlyphACharacter) {
   // Every character from 0 to 0x10FFFF once, 1114112 glyphs of four bytes each. A second range,
   // even of one glyph, goes past that count.
   const std::string all = Range(1, 0, 0x10FFFF, Repeat(MonoGlyph(0, 0), 0x110000));
   std::string reason;
   EXPECT_TRUE(Check(kFont, FontObject({all}), reason)) << reason;
   EXPECT_FALSE(Check(kFont, FontObject({all, Range(1, 65, 65, MonoGlyph(8, 8))}), reason));
   EXPECT_EQ(reason, "the font holds more than 1114112 glyphs");
}

// ---- Odd objects Allegro reads safely

struct Accepted {
   const char* what;
   std::uint32_t type;
   std::string bytes;
   std::function<void(void* object)> expect;
};

void ExpectFontRanges(FONT* font, bool colour, const std::vector<std::pair<int, int>>& ranges) {
   EXPECT_EQ(is_color_font(font) != 0, colour);
   // The range count is asserted before the loop reads the ranges by index.
   ASSERT_EQ(get_font_ranges(font), static_cast<int>(ranges.size()));
   for (std::size_t r = 0; r < ranges.size(); ++r) {
      EXPECT_EQ(get_font_range_begin(font, static_cast<int>(r)), ranges[r].first);
      EXPECT_EQ(get_font_range_end(font, static_cast<int>(r)), ranges[r].second);
   }
}

// Running status, system exclusive, program change, channel pressure, a
// text event, a two-byte time and pitch bend, then bytes after the end.
const std::string kOddTrack = std::string("\x00\x90\x3C\x40", 4) + std::string("\x10\x3C\x00", 3) +
                              std::string("\x00\xF0\x02\x01\xF7", 5) + std::string("\x00\xC0\x05", 3) +
                              std::string("\x00\xD0\x10", 3) + std::string("\x00\xFF\x03\x02", 4) + "hi" +
                              std::string("\x81\x00\xE0\x00\x40", 5) + kEndOfTrack + "after the end";

// Objects the checker lets through; each check shows what Allegro made of them, so trailing bytes,
// empty runs and empty ranges are seen to load whole.
std::vector<Accepted> AcceptedObjects() {
   return {
      {"bitmap with bytes after its pixels", kBitmap, BitmapObject(8, 2, 1, "\x07\x09 and more"),
       [](void* o) {
          BITMAP* bmp = static_cast<BITMAP*>(o);
          // The two pixels are read and the trailing text is ignored.
          ASSERT_EQ(bmp->w, 2);
          EXPECT_EQ(getpixel(bmp, 0, 0), 7);
          EXPECT_EQ(getpixel(bmp, 1, 0), 9);
       }},
      {"bitmap at the pixel cap", kBitmap, BitmapObject(8, 16384, 1, Filled(16384, 3)),
       [](void* o) { EXPECT_EQ(getpixel(static_cast<BITMAP*>(o), 16383, 0), 3); }},
      {"8-bit sprite with bytes after its rows", kRle, RleObject(8, 2, 1, 6, std::string("\x02\x05\x06\x00xy", 6)),
       [](void* o) {
          RLE_SPRITE* sprite = static_cast<RLE_SPRITE*>(o);
          // The size the object gave is kept, 6, which counts the two bytes after the row's end
          // mark.
          EXPECT_EQ(sprite->size, 6);
          Bitmap target = MarkedBitmap(8, 2, 1);
          draw_rle_sprite(target.get(), sprite, 0, 0);
          EXPECT_EQ(getpixel(target.get(), 0, 0), 5);
          EXPECT_EQ(getpixel(target.get(), 1, 0), 6);
       }},
      {"32-bit sprite with an empty run", kRle,
       RleObject(32, 2, 1, 20, Le32(0) + Le32(-1) + Le32(1) + "\x10\x20\x30" + Le32(0x00FF00FF)),
       [](void* o) {
          // An empty run, a skip of one pixel, then one pixel: pixel 0 keeps its mark and pixel 1
          // takes the colour. In memory that is five 4-byte words, the size of 20.
          Bitmap target = MarkedBitmap(32, 2, 1);
          draw_rle_sprite(target.get(), static_cast<RLE_SPRITE*>(o), 0, 0);
          EXPECT_EQ(getpixel(target.get(), 0, 0), kUntouched);
          EXPECT_EQ(getpixel(target.get(), 1, 0), makecol32(0x10, 0x20, 0x30));
       }},
      {"colour font of every depth", kFont,
       FontObject({Range(8, 65, 65, ColourGlyph(2, 3, 1)), Range(15, 66, 66, ColourGlyph(2, 3, 2)),
                   Range(16, 67, 67, ColourGlyph(2, 3, 2)), Range(24, 68, 68, ColourGlyph(2, 3, 3)),
                   Range(32, 69, 69, ColourGlyph(2, 3, 3))}),
       [](void* o) {
          // One range at each depth, stored at 1, 2, 2, 3 and 3 bytes a pixel; 32-bit pixels take
          // 3 bytes in the object, as they do for bitmaps.
          ExpectFontRanges(static_cast<FONT*>(o), true, {{65, 65}, {66, 66}, {67, 67}, {68, 68}, {69, 69}});
       }},
      {"one-colour ranges of kinds 1 and 255", kFont,
       FontObject({Range(1, 97, 98, Repeat(MonoGlyph(2, 3), 2)), Range(255, 65, 65, MonoGlyph(9, 2))}),
       [](void* o) {
          FONT* font = static_cast<FONT*>(o);
          // Kinds 1 and 255 are both one-colour; "aA" is 2 + 9 = 11 pixels wide.
          ExpectFontRanges(font, false, {{97, 98}, {65, 65}});
          EXPECT_EQ(text_length(font, "aA"), 11);
       }},
      {"font of an empty range", kFont, FontObject({Range(16, 32, 31, "")}),
       [](void* o) {
          FONT* font = static_cast<FONT*>(o);
          EXPECT_EQ(get_font_ranges(font), 1);
          // The range 32 to 31 holds no glyph, so text of characters it lacks measures 0.
          EXPECT_EQ(text_length(font, "abc"), 0);
       }},
      // dat leaves the kind byte of the range unset when it finds no glyph.
      {"font of an empty range of kind 240", kFont, FontObject({Range(240, 32, 31, "")}),
       [](void* o) {
          FONT* font = static_cast<FONT*>(o);
          // Empty, kind 240 loads as a colour font, though the same kind with a glyph is refused.
          ExpectFontRanges(font, true, {{32, 31}});
          EXPECT_EQ(text_length(font, "abc"), 0);
       }},
      {"font of empty ranges of kinds 192 and 0", kFont, FontObject({Range(192, 32, 31, ""), Range(0, 65, 64, "")}),
       [](void* o) { ExpectFontRanges(static_cast<FONT*>(o), true, {{32, 31}, {65, 64}}); }},
      {"glyphs of no size", kFont,
       FontObject({Range(1, 65, 67, MonoGlyph(0, 0) + MonoGlyph(5, 0) + MonoGlyph(3, 1))}),
       [](void* o) { EXPECT_EQ(text_length(static_cast<FONT*>(o), "ABC"), 8); }},
      {"colour glyphs of no width", kFont, FontObject({Range(0, 65, 66, ColourGlyph(0, 5, 1) + ColourGlyph(3, 0, 1))}),
       [](void* o) { EXPECT_EQ(text_length(static_cast<FONT*>(o), "AB"), 3); }},
      {"old fixed font", kFont, Be16(6) + Filled(224 * 6, 0x81),
       [](void* o) {
          FONT* font = static_cast<FONT*>(o);
          // A 16-bit height, then 224 glyphs for characters 32 to 255, one byte a row of 8 pixels:
          // 224 × 6 bytes here, and "ab" measures 16.
          ExpectFontRanges(font, false, {{32, 255}});
          EXPECT_EQ(text_height(font), 6);
          EXPECT_EQ(text_length(font, "ab"), 16);
       }},
      {"old proportional font", kFont, Be16(-1) + Repeat(ColourGlyph(3, 4, 1, 2), 224) + "extra",
       [](void* o) {
          FONT* font = static_cast<FONT*>(o);
          // A -1 header, then 224 colour glyphs of 3 × 4 at a byte a pixel; the trailing "extra"
          // is ignored, and "ab" measures 6.
          ExpectFontRanges(font, true, {{32, 255}});
          EXPECT_EQ(text_height(font), 4);
          EXPECT_EQ(text_length(font, "ab"), 6);
       }},
      {"sample of no frames", kSample, SampleObject(16, 11025, 0, ""),
       [](void* o) { EXPECT_EQ(static_cast<SAMPLE*>(o)->len, 0u); }},
      {"sample with bytes after its values", kSample, SampleObject(-8, 8000, 2, "\x01\x02\x03\x04\x05"),
       [](void* o) {
          SAMPLE* sample = static_cast<SAMPLE*>(o);
          // -8 bits means stereo: 2 frames hold 4 values, and the fifth byte is left out.
          EXPECT_TRUE(sample->stereo);
          EXPECT_EQ(sample->len, 2u);
          EXPECT_EQ(static_cast<unsigned char*>(sample->data)[3], 4);
       }},
      {"tune of running status, meta and system exclusive events", kMidi, MidiObject(0x8000 | 25 << 8 | 40, {kOddTrack, "", kTrack}),
       [](void* o) {
          MIDI* tune = static_cast<MIDI*>(o);
          // A division with its top bit set is kept as it was stored, 0x8000 | 25 << 8 | 40 =
          // 39208. The odd track, bytes after its end included, is kept byte for byte.
          EXPECT_EQ(tune->divisions, 0x8000 | 25 << 8 | 40);
          ASSERT_EQ(tune->track[0].len, static_cast<int>(kOddTrack.size()));
          EXPECT_EQ(std::string(reinterpret_cast<char*>(tune->track[0].data), kOddTrack.size()), kOddTrack);
          EXPECT_EQ(tune->track[1].len, 0);
          EXPECT_EQ(tune->track[2].len, static_cast<int>(kTrack.size()));
       }},
      {"tune of no track", kMidi, MidiObject(1, {}),
       [](void* o) { EXPECT_EQ(static_cast<MIDI*>(o)->track[0].len, 0); }},
   };
}

TEST_F(DatafileObjectsTest, OddObjectsAllegroReadsSafelyAreAcceptedAndLoadAsTheyAre) {
   // Conversion stays off for the whole loop, so every object keeps the depth it was stored at.
   NoColourConversion stored_depth;
   for (const Accepted& row : AcceptedObjects()) {
      SCOPED_TRACE(row.what);
      std::string reason;
      ASSERT_TRUE(Check(row.type, row.bytes, reason)) << reason;
      // Each object goes to Allegro inside a plain datafile of its own.
      Datafile loaded = Load(PlainDatafile({{row.type, row.bytes}}));
      ASSERT_TRUE(loaded);
      ASSERT_EQ(static_cast<std::uint32_t>(loaded.get()[0].type), row.type);
      row.expect(loaded.get()[0].dat);
   }
}

// A picture that holds no glyph grid: dat grabs from it a colour font of
// one empty range, whose kind byte it leaves as its memory held it. Set to
// kinds no glyph is read in, the font loads through the library's loader
// as load_datafile loads it, and so does the object after it.
TEST_F(DatafileObjectsTest, AFontDatGrabsWithNoGlyphLoadsWhateverItsKindByte) {
   const std::string dat = FindOnPath("dat");
   if (dat.empty()) {
      GTEST_SKIP() << "Allegro's dat (liballegro4-dev) is not on the PATH";
   }
   std::vector<Rgb> palette(256, Rgb{0, 0, 0});
   palette[1] = {0xFF, 0xFF, 0xFF};
   palette[2] = {0xF8, 0, 0};
   const std::string gridless =
      BmpFile(16, 8, 8, palette, [](int x, int y) { return (x + y) % 3; }, nullptr);
   std::string file;
   const std::vector<Object> objects = Grab(dat, "gridless.bmp", gridless, "FONT", {}, file);
   ASSERT_EQ(objects.size(), 1u) << "dat made no plain datafile of one object";
   // A copy, so its kind byte can be changed below while objects stays as dat made it.
   std::string font = objects[0].bytes;
   // The current form, one range, its kind byte, no character.
   ASSERT_EQ(font.size(), 13u);
   ASSERT_EQ(font.substr(0, 4), Be16(0) + Be16(1));
   ASSERT_EQ(font.substr(5), Be32(32) + Be32(31));
   const std::string data = "after the font";
   // Byte 4, right after the zero and the range count, is the kind: first what dat left there,
   // then 240 and 192.
   for (int kind : {static_cast<int>(static_cast<unsigned char>(font[4])), 240, 192}) {
      SCOPED_TRACE("kind " + std::to_string(kind));
      font[4] = static_cast<char>(kind);
      const std::string path = folder.File("empty font " + std::to_string(kind) + ".dat");
      // A DATA object follows the font, so a loader that misread the empty range would lose or
      // garble it.
      std::ofstream(path, std::ios::binary) << PlainDatafile({{kFont, font}, {kData, data}});
      // The library's loader and Allegro's own must both give the font, the data object and the
      // end mark.
      const Datafile loaded(LoadDatafileFile(path.c_str(), "DatafileObjectsTest"));
      ASSERT_TRUE(loaded);
      const Datafile expected(load_datafile(path.c_str()));
      ASSERT_TRUE(expected);
      for (const DATAFILE* objects_loaded : {loaded.get(), expected.get()}) {
         ASSERT_EQ(objects_loaded[0].type, DAT_FONT);
         ExpectFontRanges(static_cast<FONT*>(objects_loaded[0].dat), true, {{32, 31}});
         ASSERT_EQ(objects_loaded[1].type, DAT_DATA);
         ASSERT_EQ(objects_loaded[1].size, static_cast<long>(data.size()));
         EXPECT_EQ(std::string(static_cast<char*>(objects_loaded[1].dat), data.size()), data);
         EXPECT_EQ(objects_loaded[2].type, DAT_END);
      }
   }
}

// The checked datafile is written into a file in memory for Allegro to
// read, which counts against the process's file size limit as a file on
// disk does. Past it, with SIGXFSZ at its default action as `ulimit -f`
// leaves it, the load is refused with the reason and the program goes on;
// after it, the same file loads.
TEST(DatafileLoadUnderAFileSizeLimit, IsRefusedAndTheProgramGoesOn) {
   ExpectInFreshProcess([] {
      StartHeadlessAllegro();
      FailingFolder folder(WriteFailure::kFileSizeLimitWithSignal);
      ASSERT_TRUE(folder.Ready());
      // 100000 bytes, so writing the checked copy goes past the limit set while the folder fails.
      const std::string data(100000, 'd');
      folder.Write("big.dat", PlainDatafile({{kData, data}}));
      const std::string path = folder.File("big.dat");
      {
         const LogCapture log;
         folder.Fail();
         // The load returns null rather than ending the process, and logs the caller's name, the
         // path and strerror(EFBIG).
         EXPECT_EQ(LoadDatafileFile(path.c_str(), "DatafileObjectsTest"), nullptr);
         folder.Recover();
         EXPECT_TRUE(log.HasLine("DatafileObjectsTest - refused '" + path +
                                 "' : the plain datafile cannot be written: " + std::strerror(EFBIG)))
            << log.Text();
      }
      // Once the folder recovers, the same path loads and its object holds all 100000 bytes.
      const Datafile loaded(LoadDatafileFile(path.c_str(), "DatafileObjectsTest"));
      ASSERT_TRUE(loaded);
      ASSERT_EQ(loaded.get()[0].size, static_cast<long>(data.size()));
      EXPECT_EQ(std::string(static_cast<char*>(loaded.get()[0].dat), data.size()), data);
   });
}

// Sets aside, while it lives, a reader registered for PNG objects (loading
// a datafile through the library registers its own for the rest of the
// program), so that they load as their bytes whatever ran before.
class NoPngObjectReader {
public:
   NoPngObjectReader() {
      // Every slot is searched; a matching slot is copied and marked free, and the destructor puts
      // the copy back.
      for (int i = 0; i < MAX_DATAFILE_TYPES; ++i) {
         if (static_cast<std::uint32_t>(_datafile_type[i].type) == Id('P', 'N', 'G', ' ')) {
            slot = i;
            saved = _datafile_type[i];
            // A free slot, as Allegro marks one.
            _datafile_type[i].type = DAT_END;
         }
      }
   }
   ~NoPngObjectReader() {
      if (slot >= 0) {
         _datafile_type[slot] = saved;
      }
   }
   NoPngObjectReader(const NoPngObjectReader&) = delete;
   NoPngObjectReader& operator=(const NoPngObjectReader&) = delete;

private:
   int slot = -1;
   DATAFILE_TYPE saved{};
};

// Types Allegro keeps as their bytes, and the library's own PNG reader's,
// pass whatever they hold.
TEST_F(DatafileObjectsTest, TypesWithoutAReaderPassAsTheyAre) {
   const NoPngObjectReader png_as_bytes;
   const std::uint32_t types[] = {kData, kPalette, Id('P', 'A', 'T', ' '), Id('F', 'L', 'I', 'C'),
                                  Id('P', 'N', 'G', ' '), Id('A', 'B', 'C', 'D'), Id('i', 'n', 'f', 'o')};
   // Empty, one byte, and six bytes that would not pass as a bitmap, all of which must pass for
   // these types.
   const std::string contents[] = {"", "\x01", std::string("\x00\x08\xFF\xFF\xFF\xFF", 6)};
   for (std::uint32_t type : types) {
      for (const std::string& bytes : contents) {
         SCOPED_TRACE(TypeName(type) + " of " + std::to_string(bytes.size()) + " bytes");
         std::string reason;
         EXPECT_TRUE(Check(type, bytes, reason)) << reason;
         EXPECT_TRUE(reason.empty());
         Datafile loaded = Load(PlainDatafile({{type, bytes}}));
         ASSERT_TRUE(loaded);
         ASSERT_EQ(loaded.get()[0].size, static_cast<long>(bytes.size()));
         // An empty object is checked only by its size, since it has no data to compare.
         if (!bytes.empty()) {
            EXPECT_EQ(std::string(static_cast<char*>(loaded.get()[0].dat), bytes.size()), bytes);
         }
      }
   }
   std::string reason;
   // A null pointer with no bytes passes as DATA; as a bitmap, it is refused for lacking its
   // header.
   EXPECT_TRUE(CheckDatafileObject(kData, nullptr, 0, reason));
   EXPECT_FALSE(CheckDatafileObject(kBitmap, nullptr, 0, reason));
   EXPECT_EQ(reason, "the bitmap ends inside its header");
}

}  // namespace
