// The PNG reader against loadpng and libpng: every valid variant reads as
// load_png reads it (depth, pixels, palette, alpha, byte order, gamma), and
// every file libpng fails on is refused with libpng's reason, by every route
// a picture takes into the library, keeping nothing (the sanitizer build
// sees a bitmap kept by a failed load). Which files libpng fails on is asked
// of libpng itself, here, since that changes between its versions.
#include "core/pictures/PngReader.h"

#include <csetjmp>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>
#include <loadpng.h>
#include <png.h>
#include <zlib.h>

#include "support/ResourceFiles.h"
#include "core/resources/BitmapHandler.h"
#include "core/BitmapUtility.h"
#include "core/loading/ImageFile.h"
#include "core/resources/Resource.h"
#include "support/FailingFolder.h"
#include "support/HeadlessAllegro.h"
#include "support/LogCapture.h"
#include "support/Noise.h"
#include "support/PictureComparison.h"
#include "support/TempFolder.h"

namespace {

// ---------------------------------------------------------------------------
// Files written by libpng.

struct PngVariant {
   int color_type;
   int bit_depth;
   bool interlaced;
   bool trns;
   double gamma;  // the gAMA chunk's value; 0 for none
   bool srgb;     // an sRGB chunk
   int width;
   int height;
};

std::string ColorTypeName(int color_type) {
   switch (color_type) {
      case PNG_COLOR_TYPE_GRAY: return "Grey";
      case PNG_COLOR_TYPE_RGB: return "Rgb";
      case PNG_COLOR_TYPE_PALETTE: return "Paletted";
      case PNG_COLOR_TYPE_GRAY_ALPHA: return "GreyAlpha";
      case PNG_COLOR_TYPE_RGB_ALPHA: return "RgbAlpha";
      default: return "Type" + std::to_string(color_type);
   }
}

std::string VariantName(const PngVariant& v) {
   std::string name = ColorTypeName(v.color_type) + std::to_string(v.bit_depth) + "bit" +
                      (v.interlaced ? "Interlaced" : "") + (v.trns ? "Trns" : "");
   if (v.gamma > 0) {
      name += "Gamma" + std::to_string(static_cast<int>(v.gamma * 100000 + 0.5));
   }
   if (v.srgb) {
      name += "Srgb";
   }
   return name + "_" + std::to_string(v.width) + "x" + std::to_string(v.height);
}

void PrintTo(const PngVariant& v, std::ostream* os) { *os << VariantName(v); }

std::string Chunk(const std::string& type, const std::string& data);

// libpng writes into a string.
void WriteToString(png_structp png, png_bytep data, png_size_t length) {
   static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp) {}

// The rows of a picture: each byte noise, paletted indices kept within the
// palette.
std::vector<std::vector<png_byte>> PatternRows(std::size_t row_bytes, int height, int bit_depth, int palette_size,
                                               bool palette) {
   std::vector<std::vector<png_byte>> rows(height, std::vector<png_byte>(row_bytes));
   Noise noise(2463534242u);
   for (auto& row : rows) {
      for (png_byte& byte : row) {
         byte = static_cast<png_byte>(noise.Next());
         if (palette && bit_depth == 8) {
            byte = static_cast<png_byte>(byte % palette_size);
         }
      }
   }
   return rows;
}

// The palette of a paletted variant: every index for 1 to 4 bits, 200 of
// 256 for 8 bits, so that the entries the file leaves out show.
int PaletteSize(int bit_depth) {
   return bit_depth == 8 ? 200 : 1 << bit_depth;
}

// A whole PNG file of the variant, written by libpng; rows give its pixels
// (PatternRows when empty). Empty on failure.
std::string WritePng(const PngVariant& v, std::vector<std::vector<png_byte>> rows = {}) {
   std::string out;
   png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
   png_infop info = png_create_info_struct(png);
   std::vector<png_color> palette;
   std::vector<png_byte> alphas;
   std::vector<png_bytep> row_pointers;
   if (setjmp(png_jmpbuf(png))) {
      png_destroy_write_struct(&png, &info);
      ADD_FAILURE() << "libpng could not write " << VariantName(v);
      return std::string();
   }
   png_set_write_fn(png, &out, WriteToString, NoFlush);
   png_set_IHDR(png, info, v.width, v.height, v.bit_depth, v.color_type,
                v.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                PNG_FILTER_TYPE_DEFAULT);
   const int palette_size = PaletteSize(v.bit_depth);
   if (v.color_type == PNG_COLOR_TYPE_PALETTE) {
      for (int i = 0; i < palette_size; ++i) {
         palette.push_back({static_cast<png_byte>(i * 37 + 11), static_cast<png_byte>(255 - i * 5),
                            static_cast<png_byte>(i * 97)});
      }
      png_set_PLTE(png, info, palette.data(), palette_size);
   }
   if (v.trns) {
      // A see-through colour that the pattern holds: index 1, grey level 1
      // (in the file's bit depth), or the first pixel's colour.
      png_color_16 colour{};
      colour.gray = 1;
      if (v.color_type == PNG_COLOR_TYPE_RGB) {
         if (rows.empty()) {
            rows = PatternRows(static_cast<std::size_t>(v.width) * 3 * v.bit_depth / 8, v.height, v.bit_depth, 0,
                               false);
         }
         const int bytes = v.bit_depth / 8;
         const auto sample = [&](int i) {
            return static_cast<png_uint_16>(bytes == 1 ? rows[0][i] : rows[0][2 * i] << 8 | rows[0][2 * i + 1]);
         };
         colour.red = sample(0);
         colour.green = sample(1);
         colour.blue = sample(2);
      }
      if (v.color_type == PNG_COLOR_TYPE_PALETTE) {
         alphas = {255, 0, 128, 7};
         alphas.resize(std::min<std::size_t>(alphas.size(), palette_size));
      }
      png_set_tRNS(png, info, alphas.empty() ? nullptr : alphas.data(), static_cast<int>(alphas.size()), &colour);
   }
   if (v.gamma > 0) {
      png_set_gAMA(png, info, v.gamma);
   }
   png_write_info(png, info);
   if (rows.empty()) {
      rows = PatternRows(png_get_rowbytes(png, info), v.height, v.bit_depth, palette_size,
                         v.color_type == PNG_COLOR_TYPE_PALETTE);
   }
   for (auto& row : rows) {
      row_pointers.push_back(row.data());
   }
   png_write_image(png, row_pointers.data());
   png_write_end(png, info);
   png_destroy_write_struct(&png, &info);
   if (v.srgb) {
      // Beside a gAMA chunk of another value, which libpng would not write.
      const std::string::size_type header_end = 8 + 25;
      out.insert(header_end, Chunk("sRGB", std::string(1, '\0')));
   }
   return out;
}

// ---------------------------------------------------------------------------
// libpng's own verdict on a file: read whole, or failed with its message.

const char kFileEnds[] = "the file ends";

struct LibpngVerdict {
   bool whole;
   std::string message;
};

struct VerdictInput {
   const std::string* bytes;
   std::size_t position;
   char message[200];
};

void VerdictRead(png_structp png, png_bytep out, png_size_t length) {
   auto* input = static_cast<VerdictInput*>(png_get_io_ptr(png));
   if (length > input->bytes->size() - input->position) {
      png_error(png, kFileEnds);
   }
   std::memcpy(out, input->bytes->data() + input->position, length);
   input->position += length;
}

void VerdictFail(png_structp png, png_const_charp message) {
   auto* input = static_cast<VerdictInput*>(png_get_error_ptr(png));
   std::snprintf(input->message, sizeof input->message, "%s", message);
   png_longjmp(png, 1);
}

void VerdictWarn(png_structp, png_const_charp) {}

// Reads every row (into nowhere) and the chunks after them, with libpng's
// defaults. Nothing here needs destroying when libpng jumps out.
bool ReadWithLibpng(png_structp png, png_infop info) {
   if (setjmp(png_jmpbuf(png))) {
      return false;
   }
   png_read_info(png, info);
   const int passes = png_set_interlace_handling(png);
   png_read_update_info(png, info);
   for (int pass = 0; pass < passes; ++pass) {
      for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y) {
         png_read_row(png, nullptr, nullptr);
      }
   }
   png_read_end(png, info);
   return true;
}

LibpngVerdict AskLibpng(const std::string& bytes) {
   VerdictInput input{&bytes, 0, {}};
   png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &input, VerdictFail, VerdictWarn);
   png_infop info = png_create_info_struct(png);
   png_set_read_fn(png, &input, VerdictRead);
   const bool whole = ReadWithLibpng(png, info);
   png_destroy_read_struct(&png, &info, nullptr);
   return {whole, whole ? std::string() : std::string(input.message)};
}

// The reason the reader gives for a file libpng fails on: libpng's message,
// except where libpng met the end of the file, where it is the reader's own
// ("the file ends early", or "the file ends inside chunk IDAT" when a
// chunk's length already says so).
std::string ExpectedReason(const LibpngVerdict& verdict) {
   return verdict.message == kFileEnds ? std::string(kFileEnds) : verdict.message;
}

// ---------------------------------------------------------------------------
// Chunks.

void PutBigEndian(std::string& bytes, std::string::size_type at, std::uint32_t value) {
   for (int i = 3; i >= 0; --i) {
      bytes[at + i] = static_cast<char>(value & 0xFF);
      value >>= 8;
   }
}

std::uint32_t GetBigEndian(const std::string& bytes, std::string::size_type at) {
   std::uint32_t value = 0;
   for (int i = 0; i < 4; ++i) {
      value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
   }
   return value;
}

struct ChunkPlace {
   std::string type;
   std::string::size_type offset;  // of its length field
   std::uint32_t length;
   std::string::size_type End() const { return offset + 12 + length; }
   std::string::size_type Data() const { return offset + 8; }
};

std::vector<ChunkPlace> ChunksOf(const std::string& png) {
   std::vector<ChunkPlace> chunks;
   for (std::string::size_type at = 8; at + 12 <= png.size();) {
      const std::uint32_t length = GetBigEndian(png, at);
      chunks.push_back({png.substr(at + 4, 4), at, length});
      at += 12 + static_cast<std::string::size_type>(length);
   }
   return chunks;
}

// A chunk with its length and a matching CRC.
std::string Chunk(const std::string& type, const std::string& data) {
   std::string chunk(4, '\0');
   PutBigEndian(chunk, 0, static_cast<std::uint32_t>(data.size()));
   chunk += type + data;
   const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(chunk.data() + 4), static_cast<uInt>(4 + data.size()));
   std::string stored(4, '\0');
   PutBigEndian(stored, 0, static_cast<std::uint32_t>(crc));
   return chunk + stored;
}

std::string WithBadCrc(std::string chunk) {
   chunk.back() = static_cast<char>(chunk.back() ^ 0x01);
   return chunk;
}

// By value: the chunks are often a temporary list.
ChunkPlace Find(const std::vector<ChunkPlace>& chunks, const std::string& type, bool last) {
   for (std::size_t i = 0; i < chunks.size(); ++i) {
      const ChunkPlace& chunk = chunks[last ? chunks.size() - 1 - i : i];
      if (chunk.type == type) {
         return chunk;
      }
   }
   ADD_FAILURE() << "no chunk " << type;
   return ChunkPlace{type, 8, 0};
}

ChunkPlace First(const std::vector<ChunkPlace>& chunks, const std::string& type) {
   return Find(chunks, type, false);
}

ChunkPlace Last(const std::vector<ChunkPlace>& chunks, const std::string& type) {
   return Find(chunks, type, true);
}

// The zlib stream of all IDAT chunks.
std::string ImageData(const std::string& png) {
   std::string data;
   for (const ChunkPlace& chunk : ChunksOf(png)) {
      if (chunk.type == "IDAT") {
         data += png.substr(chunk.Data(), chunk.length);
      }
   }
   return data;
}

// The image data inflated: each row's filter byte and bytes.
std::string ImageRows(const std::string& png) {
   const std::string deflated = ImageData(png);
   std::string rows(1 << 22, '\0');
   uLongf size = rows.size();
   EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(&rows[0]), &size, reinterpret_cast<const Bytef*>(deflated.data()),
                        deflated.size()),
             Z_OK);
   rows.resize(size);
   return rows;
}

std::string Deflated(const std::string& bytes) {
   std::string out(compressBound(bytes.size()), '\0');
   uLongf size = out.size();
   EXPECT_EQ(compress(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                      bytes.size()),
             Z_OK);
   out.resize(size);
   return out;
}

// The file with its IDAT chunks replaced by the given ones (whole chunks).
std::string WithImageDataChunks(const std::string& png, const std::string& chunks_in_place) {
   const std::vector<ChunkPlace> chunks = ChunksOf(png);
   return png.substr(0, First(chunks, "IDAT").offset) + chunks_in_place + png.substr(Last(chunks, "IDAT").End());
}

std::string WithImageData(const std::string& png, const std::string& deflated) {
   return WithImageDataChunks(png, Chunk("IDAT", deflated));
}

// The file with extra inserted before the chunk at place.
std::string InsertedBefore(const std::string& png, const ChunkPlace& place, const std::string& extra) {
   return png.substr(0, place.offset) + extra + png.substr(place.offset);
}

std::string Text(const std::string& words) {
   return Chunk("tEXt", std::string("Comment") + '\0' + words);
}

// ---------------------------------------------------------------------------
// Pictures that the file changes below start from.

enum class Base { Noise, Paletted, RepeatedRows };

// 160 x 120 pixels of noise: libpng writes its image data in several IDAT
// chunks, and a bitmap kept by a failed load is plain in a leak report.
std::string NoisePng() {
   return WritePng({PNG_COLOR_TYPE_RGB, 8, false, false, 0.0, false, 160, 120});
}

std::string PalettedPng() {
   return WritePng({PNG_COLOR_TYPE_PALETTE, 8, false, false, 0.0, false, 97, 61});
}

// Rows all alike, each 301 bytes with its filter byte: the deflated data
// reaches back 301 bytes, past the smallest window a zlib header may
// claim (256 bytes).
std::string RepeatedRowsPng() {
   const PngVariant v{PNG_COLOR_TYPE_RGB, 8, false, false, 0.0, false, 100, 80};
   std::vector<std::vector<png_byte>> rows = PatternRows(300, 1, 8, 0, false);
   rows.resize(80, rows[0]);
   return WritePng(v, rows);
}

std::string BasePng(Base base) {
   switch (base) {
      case Base::Paletted: return PalettedPng();
      case Base::RepeatedRows: return RepeatedRowsPng();
      case Base::Noise: break;
   }
   return NoisePng();
}

// A zlib stream of rows whose header claims the smallest window (256
// bytes), its check bits made right again.
std::string WithSmallestWindow(std::string deflated) {
   const unsigned cmf = 0x08;  // deflate, 256-byte window
   unsigned flg = static_cast<unsigned char>(deflated[1]) & 0xE0;
   flg += 31 - (cmf * 256 + flg) % 31;
   deflated[0] = static_cast<char>(cmf);
   deflated[1] = static_cast<char>(flg);
   return deflated;
}

// The rows deflated into a block that does not end the stream, in an IDAT
// chunk, then an IDAT chunk of bytes that are no deflate data: the rows are
// whole, the stream is broken after them. (zlib goes on reading block
// headers while it has input, so in one chunk the broken bytes would be
// met while the last row is read.)
std::string RowsThenBrokenStream(const std::string& rows) {
   z_stream stream{};
   EXPECT_EQ(deflateInit(&stream, Z_BEST_COMPRESSION), Z_OK);
   std::string out(compressBound(rows.size()) + 64, '\0');
   stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(rows.data()));
   stream.avail_in = static_cast<uInt>(rows.size());
   stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
   stream.avail_out = static_cast<uInt>(out.size());
   EXPECT_EQ(deflate(&stream, Z_SYNC_FLUSH), Z_OK);
   out.resize(out.size() - stream.avail_out);
   deflateEnd(&stream);
   // A block of the reserved type 3, repeated.
   return Chunk("IDAT", out) + Chunk("IDAT", std::string(8, '\xFF'));
}

// ---------------------------------------------------------------------------
// Changes made to whole files: damage, and what editors and other programs
// leave in files that are still pictures.

struct FileChange {
   const char* name;
   Base base;
   std::string (*make)(const std::string& png);
};

void PrintTo(const FileChange& change, std::ostream* os) { *os << change.name; }

const FileChange kFileChanges[] = {
   // What other programs leave.
   {"TextWithWrongCrcBeforeTheImageData", Base::Noise,
    [](const std::string& png) { return InsertedBefore(png, First(ChunksOf(png), "IDAT"), WithBadCrc(Text("a"))); }},
   {"TextWithWrongCrcAfterTheImageData", Base::Noise,
    [](const std::string& png) { return InsertedBefore(png, Last(ChunksOf(png), "IEND"), WithBadCrc(Text("b"))); }},
   {"WrongAdlerInALastImageDataChunkOfItsOwn", Base::Noise,
    [](const std::string& png) {
       std::string data = ImageData(png);
       const std::string adler = data.substr(data.size() - 4);
       data.resize(data.size() - 4);
       std::string wrong = adler;
       wrong[3] = static_cast<char>(wrong[3] ^ 0x5A);
       return WithImageDataChunks(png, Chunk("IDAT", data) + Chunk("IDAT", wrong));
    }},
   {"BadDeflateDataAfterTheLastRow", Base::Noise,
    [](const std::string& png) { return WithImageDataChunks(png, RowsThenBrokenStream(ImageRows(png))); }},
   {"EndChunkWithData", Base::Noise,
    [](const std::string& png) {
       return png.substr(0, Last(ChunksOf(png), "IEND").offset) + Chunk("IEND", "tail");
    }},
   {"EmptyImageDataChunkAfterText", Base::Noise,
    [](const std::string& png) {
       return InsertedBefore(png, Last(ChunksOf(png), "IEND"), Text("c") + Chunk("IDAT", ""));
    }},
   {"ImageDataSplitByAnotherChunk", Base::Noise,
    [](const std::string& png) {
       const std::vector<ChunkPlace> chunks = ChunksOf(png);
       return InsertedBefore(png, Last(chunks, "IDAT"), Text("inside"));
    }},
   {"SecondPaletteAfterTheImageData", Base::Paletted,
    [](const std::string& png) {
       const ChunkPlace palette = First(ChunksOf(png), "PLTE");
       const std::string again = png.substr(palette.offset, palette.End() - palette.offset);
       return InsertedBefore(png, Last(ChunksOf(png), "IEND"), again);
    }},
   {"UnknownCriticalChunkAfterTheImageData", Base::Noise,
    [](const std::string& png) { return InsertedBefore(png, Last(ChunksOf(png), "IEND"), Chunk("ABCD", "xyz")); }},
   {"ZlibHeaderClaimsASmallerWindowThanTheDataUses", Base::RepeatedRows,
    [](const std::string& png) { return WithImageData(png, WithSmallestWindow(Deflated(ImageRows(png)))); }},
   // Damage.
   {"CutInsideTheSignature", Base::Noise, [](const std::string& png) { return png.substr(0, 5); }},
   {"CutInsideTheHeader", Base::Noise, [](const std::string& png) { return png.substr(0, 20); }},
   {"CutInsideTheFirstImageData", Base::Noise,
    [](const std::string& png) {
       const ChunkPlace first = First(ChunksOf(png), "IDAT");
       return png.substr(0, first.Data() + first.length / 2);
    }},
   {"CutHalfway", Base::Noise, [](const std::string& png) { return png.substr(0, png.size() / 2); }},
   {"CutBetweenChunks", Base::Noise,
    [](const std::string& png) { return png.substr(0, Last(ChunksOf(png), "IDAT").offset); }},
   {"CutBeforeTheEnd", Base::Noise,
    [](const std::string& png) { return png.substr(0, Last(ChunksOf(png), "IEND").offset); }},
   {"CutInsideTheEndsCrc", Base::Noise, [](const std::string& png) { return png.substr(0, png.size() - 2); }},
   {"ImageDataFailsItsCrc", Base::Noise,
    [](const std::string& png) {
       const ChunkPlace data = Last(ChunksOf(png), "IDAT");
       std::string damaged = png;
       damaged[data.Data() + data.length / 2] ^= 0x10;
       return damaged;
    }},
   {"HeaderFailsItsCrc", Base::Noise,
    [](const std::string& png) {
       std::string damaged = png;
       damaged[8 + 8 + 3] ^= 0x01;  // the width's lowest byte
       return damaged;
    }},
   {"EndFailsItsCrc", Base::Noise,
    [](const std::string& png) {
       std::string damaged = png;
       damaged.back() ^= 0x01;
       return damaged;
    }},
   {"AnotherChunkInPlaceOfTheEnd", Base::Noise,
    [](const std::string& png) { return png.substr(0, Last(ChunksOf(png), "IEND").offset) + Text("cut"); }},
   {"ImageDataLongerThanTheFile", Base::Noise,
    [](const std::string& png) {
       std::string damaged = png;
       const ChunkPlace data = Last(ChunksOf(png), "IDAT");
       PutBigEndian(damaged, data.offset, data.length + 100000);
       return damaged;
    }},
   {"ImageDataLengthOneTooMany", Base::Noise,
    [](const std::string& png) {
       std::string damaged = png;
       const ChunkPlace data = Last(ChunksOf(png), "IDAT");
       PutBigEndian(damaged, data.offset, data.length + 1);
       return damaged;
    }},
   {"ImageDataLengthOverTheFormatsLimit", Base::Noise,
    [](const std::string& png) {
       std::string damaged = png;
       PutBigEndian(damaged, Last(ChunksOf(png), "IDAT").offset, 0x80000000u);
       return damaged;
    }},
   {"HeaderNotFirst", Base::Noise,
    [](const std::string& png) { return png.substr(0, 8) + Text("first") + png.substr(8); }},
   {"ImageDataEndsBeforeTheLastRowUnderMatchingCrcs", Base::Noise,
    [](const std::string& png) {
       const std::string rows = ImageRows(png);
       return WithImageData(png, Deflated(rows.substr(0, rows.size() / 2)));
    }},
   {"UnknownFilterTypeUnderMatchingCrcs", Base::Noise,
    [](const std::string& png) {
       std::string rows = ImageRows(png);
       rows.at((1 + 160 * 3) * 10) = 5;
       return WithImageData(png, Deflated(rows));
    }},
   {"ImageDataNotZlibUnderMatchingCrcs", Base::Noise,
    [](const std::string& png) { return WithImageData(png, std::string(600, 'x')); }},
   {"ZlibStreamCutAfterTheLastRowUnderMatchingCrcs", Base::Noise,
    [](const std::string& png) {
       const std::string deflated = Deflated(ImageRows(png));
       return WithImageData(png, deflated.substr(0, deflated.size() - 4));
    }},
   {"AncillaryChunkLongerThanTheFile", Base::Noise,
    [](const std::string& png) {
       std::string text = Text("claims more");
       PutBigEndian(text, 0, 5000000u);
       return InsertedBefore(png, First(ChunksOf(png), "IDAT"), text);
    }},
};

// ---------------------------------------------------------------------------
// Settings a test changes and puts back.

// _png_screen_gamma and SCREEN_GAMMA as they were when the object dies.
class GammaKept {
public:
   GammaKept() : gamma(_png_screen_gamma) {
      const char* text = std::getenv("SCREEN_GAMMA");
      had_variable = text != nullptr;
      if (had_variable) {
         variable = text;
      }
   }
   ~GammaKept() {
      _png_screen_gamma = gamma;
      if (had_variable) {
         setenv("SCREEN_GAMMA", variable.c_str(), 1);
      } else {
         unsetenv("SCREEN_GAMMA");
      }
   }
   GammaKept(const GammaKept&) = delete;
   GammaKept& operator=(const GammaKept&) = delete;

private:
   double gamma;
   bool had_variable = false;
   std::string variable;
};

// The 24 and 32-bit pixel formats, with the colour depth, conversion and
// current palette, as they were when the object dies.
class PixelFormatKept {
public:
   PixelFormatKept()
      : shifts{_rgb_r_shift_24, _rgb_g_shift_24, _rgb_b_shift_24, _rgb_r_shift_32, _rgb_g_shift_32,
               _rgb_b_shift_32, _rgb_a_shift_32} {}
   ~PixelFormatKept() {
      _rgb_r_shift_24 = shifts[0];
      _rgb_g_shift_24 = shifts[1];
      _rgb_b_shift_24 = shifts[2];
      _rgb_r_shift_32 = shifts[3];
      _rgb_g_shift_32 = shifts[4];
      _rgb_b_shift_32 = shifts[5];
      _rgb_a_shift_32 = shifts[6];
   }
   PixelFormatKept(const PixelFormatKept&) = delete;
   PixelFormatKept& operator=(const PixelFormatKept&) = delete;

private:
   // Put back after the shifts, so that the palette's packed colours are
   // worked out in the format put back.
   ColourSettingsKept settings;
   int shifts[7];
};

// A palette of 256 distinct colours for 8-bit loads to convert through.
const RGB* ConversionPalette() {
   static PALETTE palette;
   for (int i = 0; i < PAL_SIZE; ++i) {
      palette[i].r = static_cast<unsigned char>((i >> 5) * 9);
      palette[i].g = static_cast<unsigned char>(((i >> 2) & 7) * 9);
      palette[i].b = static_cast<unsigned char>((i & 3) * 21);
      palette[i].filler = 0;
   }
   return palette;
}

std::string WriteFileNamed(const TempFolder& folder, const std::string& name, const std::string& bytes) {
   const std::string path = folder.File(name);
   std::ofstream(path, std::ios::binary) << bytes;
   return path;
}

struct Destroy {
   void operator()(BITMAP* bmp) const {
      if (bmp) {
         destroy_bitmap(bmp);
      }
   }
};
using Bitmap = std::unique_ptr<BITMAP, Destroy>;

// The palette load_png fills and the one the reader fills, from the same
// starting entries, are the same in all 256 entries, whatever the depth.
void ExpectSamePaletteAsLoadpng(const std::string& bytes) {
   const TempFolder folder;
   const std::string path = WriteFileNamed(folder, "palette.png", bytes);
   PALETTE theirs;
   PALETTE ours;
   for (int i = 0; i < PAL_SIZE; ++i) {
      theirs[i] = ours[i] = RGB{static_cast<unsigned char>(i % 64), 5, 7, 0};
   }
   Bitmap loaded;
   {
      const ColourSettingsKept kept;
      set_color_conversion(COLORCONV_NONE);
      loaded.reset(load_png(path.c_str(), theirs));
   }
   ASSERT_NE(loaded, nullptr);
   DecodedPicture picture;
   std::string reason;
   ASSERT_TRUE(ReadPng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), PictureLimits(), ours,
                       picture, reason))
      << reason;
   for (int i = 0; i < PAL_SIZE; ++i) {
      EXPECT_TRUE(ours[i].r == theirs[i].r && ours[i].g == theirs[i].g && ours[i].b == theirs[i].b)
         << "palette entry " << i;
   }
}

// At the file's own depth, and through LoadImageFile at every depth with
// Allegro's colour conversion as it stands (its default).
void ExpectReadAsLoadpngReads(const std::string& bytes) {
   ExpectReadAsAllegroReads(bytes, "png", load_png);
   ExpectSamePaletteAsLoadpng(bytes);
   ExpectLoadedAsAllegroLoadsAtEveryDepth(bytes, "png", load_png, {get_color_conversion()}, ConversionPalette());
}

class PngReaderTest : public ::testing::Test {
protected:
   void SetUp() override {
      StartHeadlessAllegro();
      register_png_file_type();
      // A program may register loadpng under any extension.
      register_bitmap_file_type("pic", load_png, save_png);
   }
};

// ---------------------------------------------------------------------------
// Valid files of every variant.

std::vector<PngVariant> Variants() {
   struct Format {
      int color_type;
      int bit_depth;
   };
   const Format formats[] = {
      {PNG_COLOR_TYPE_GRAY, 1},       {PNG_COLOR_TYPE_GRAY, 2},       {PNG_COLOR_TYPE_GRAY, 4},
      {PNG_COLOR_TYPE_GRAY, 8},       {PNG_COLOR_TYPE_GRAY, 16},      {PNG_COLOR_TYPE_RGB, 8},
      {PNG_COLOR_TYPE_RGB, 16},       {PNG_COLOR_TYPE_PALETTE, 1},    {PNG_COLOR_TYPE_PALETTE, 2},
      {PNG_COLOR_TYPE_PALETTE, 4},    {PNG_COLOR_TYPE_PALETTE, 8},    {PNG_COLOR_TYPE_GRAY_ALPHA, 8},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {PNG_COLOR_TYPE_RGB_ALPHA, 8}, {PNG_COLOR_TYPE_RGB_ALPHA, 16},
   };
   // Sizes that leave some interlace passes empty, and odd row lengths.
   const int sizes[][2] = {{13, 11}, {1, 1}, {3, 5}, {9, 2}, {17, 1}};
   std::vector<PngVariant> variants;
   int n = 0;
   for (const Format& f : formats) {
      const bool can_have_trns = (f.color_type & PNG_COLOR_MASK_ALPHA) == 0;
      for (bool interlaced : {false, true}) {
         for (bool trns : {false, true}) {
            if (trns && !can_have_trns) {
               continue;
            }
            for (double gamma : {0.0, 0.45455, 1.0}) {
               const int* size = sizes[n++ % 5];
               variants.push_back({f.color_type, f.bit_depth, interlaced, trns, gamma, false, size[0], size[1]});
            }
         }
      }
   }
   // An sRGB chunk beside a gAMA chunk of another value: libpng keeps the
   // sRGB one (and warns), and loadpng corrects for it.
   for (const Format& f : {formats[4], formats[5], formats[10], formats[14]}) {
      variants.push_back({f.color_type, f.bit_depth, false, false, 0.7, true, 13, 11});
   }
   return variants;
}

class PngVariantRead : public PngReaderTest, public ::testing::WithParamInterface<PngVariant> {};

}  // namespace

TEST_P(PngVariantRead, ReadsAsLoadpngReads) {
   const std::string bytes = WritePng(GetParam());
   ASSERT_FALSE(bytes.empty());
   ExpectReadAsLoadpngReads(bytes);
}

// With a conversion that keeps pictures with alpha at 32 bits, which tells
// whether the reader said the picture has alpha as loadpng does.
TEST_P(PngVariantRead, LoadsAsLoadpngLoadsKeepingAlpha) {
   const std::string bytes = WritePng(GetParam());
   ASSERT_FALSE(bytes.empty());
   ExpectLoadedAsAllegroLoadsAtEveryDepth(bytes, "png", load_png, {COLORCONV_KEEP_ALPHA}, ConversionPalette());
}

INSTANTIATE_TEST_SUITE_P(Variants, PngVariantRead, ::testing::ValuesIn(Variants()),
                         [](const ::testing::TestParamInfo<PngVariant>& info) { return VariantName(info.param); });

// ---------------------------------------------------------------------------
// The screen gamma and the pixel format.

namespace {

struct GammaSetting {
   const char* name;
   double screen_gamma;
   const char* variable;  // SCREEN_GAMMA; null when unset
};

const GammaSetting kGammaSettings[] = {
   {"NoCorrection", 0.0, nullptr},     {"DefaultWithoutVariable", -1.0, nullptr},
   {"DefaultFromVariable", -1.0, "1.8"}, {"Linear", 1.0, nullptr},
   {"Pc", 2.2, nullptr},               {"Low", 0.5, nullptr},
};

struct GammaCase {
   GammaSetting setting;
   PngVariant variant;
};

std::string GammaCaseName(const GammaCase& c) {
   return std::string(c.setting.name) + "_" + VariantName(c.variant);
}

void PrintTo(const GammaCase& c, std::ostream* os) { *os << GammaCaseName(c); }

std::vector<GammaCase> GammaCases() {
   std::vector<GammaCase> cases;
   const PngVariant formats[] = {
      {PNG_COLOR_TYPE_RGB, 8, false, false, 0.0, false, 13, 11},
      {PNG_COLOR_TYPE_PALETTE, 4, false, false, 0.0, false, 13, 11},
      {PNG_COLOR_TYPE_GRAY, 2, true, true, 0.0, false, 13, 11},
      {PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, 0.0, false, 13, 11},
   };
   for (const GammaSetting& setting : kGammaSettings) {
      for (PngVariant variant : formats) {
         for (int file_gamma = 0; file_gamma < 4; ++file_gamma) {
            // None, the usual 1/2.2, linear, and an sRGB chunk against a
            // gAMA of another value.
            variant.gamma = file_gamma == 0 ? 0.0 : file_gamma == 1 ? 0.45455 : file_gamma == 2 ? 1.0 : 0.7;
            variant.srgb = file_gamma == 3;
            cases.push_back({setting, variant});
         }
      }
   }
   return cases;
}

class PngGammaRead : public PngReaderTest, public ::testing::WithParamInterface<GammaCase> {};

}  // namespace

TEST_P(PngGammaRead, CorrectsAsLoadpngCorrects) {
   const GammaCase& c = GetParam();
   const std::string bytes = WritePng(c.variant);
   ASSERT_FALSE(bytes.empty());
   const GammaKept kept;
   _png_screen_gamma = c.setting.screen_gamma;
   if (c.setting.variable != nullptr) {
      setenv("SCREEN_GAMMA", c.setting.variable, 1);
   } else {
      unsetenv("SCREEN_GAMMA");
   }
   ExpectReadAsLoadpngReads(bytes);
}

INSTANTIATE_TEST_SUITE_P(Settings, PngGammaRead, ::testing::ValuesIn(GammaCases()),
                         [](const ::testing::TestParamInfo<GammaCase>& info) { return GammaCaseName(info.param); });

// Red and blue lie where the current pixel format packs them: the format of
// Allegro without a mode (red lowest) and of an X11 mode (blue lowest), at
// 24 and 32 bits, with and without alpha.
TEST_F(PngReaderTest, BytesComeInTheOrderOfTheCurrentPixelFormat) {
   const PngVariant variants[] = {
      {PNG_COLOR_TYPE_RGB, 8, false, false, 0.0, false, 13, 11},
      {PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 0.0, false, 13, 11},
      {PNG_COLOR_TYPE_GRAY, 8, false, true, 0.0, false, 13, 11},
      {PNG_COLOR_TYPE_PALETTE, 8, true, true, 0.0, false, 13, 11},
   };
   for (bool blue_lowest : {false, true}) {
      const PixelFormatKept kept;
      _rgb_r_shift_24 = _rgb_r_shift_32 = blue_lowest ? 16 : 0;
      _rgb_g_shift_24 = _rgb_g_shift_32 = 8;
      _rgb_b_shift_24 = _rgb_b_shift_32 = blue_lowest ? 0 : 16;
      _rgb_a_shift_32 = 24;
      for (const PngVariant& v : variants) {
         SCOPED_TRACE(VariantName(v) + (blue_lowest ? " blue lowest" : " red lowest"));
         ExpectReadAsLoadpngReads(WritePng(v));
      }
   }
}

// ---------------------------------------------------------------------------
// Changed and damaged files, as libpng decides.

namespace {

const char kPngSignature[] = "\x89PNG\r\n\x1a\n";

class PngFileChangeRead : public PngReaderTest, public ::testing::WithParamInterface<FileChange> {};

// Each picture name meets a loader that reads PNG files: loadpng's own
// registration covers ".png" in any case, and "pic" is registered for
// load_png as a program may register it under any extension.
const char* const kNames[] = {"picture.png", "PICTURE.PNG", "picture.pic"};

// A file that libpng reads whole loads by every route.
void ExpectLoadedByEveryRoute(const std::string& bytes, int w, int h) {
   const TempFolder folder;
   for (const char* name : kNames) {
      SCOPED_TRACE(name);
      const std::string path = WriteFileNamed(folder, name, bytes);
      LogCapture log;
      BitmapHandler handler;
      ASSERT_TRUE(handler.LoadImage(path.c_str(), nullptr, MEMORY, SOLID));
      EXPECT_EQ(handler.w, w);
      EXPECT_EQ(handler.h, h);
      Resource resource(path, RES_TYPE_BITMAP, true, nullptr);
      EXPECT_NE(resource.data, nullptr);
      EXPECT_EQ(log.Text(), "Acquiring resource : Src = FILE , Type = BITMAP : Loading " + path + " succeeded.\n");
   }
}

// A file that libpng fails on is refused by every route with reason, and
// nothing the caller had is touched.
void ExpectRefusedByEveryRoute(const std::string& bytes, const std::string& reason) {
   const TempFolder folder;
   const bool signature_whole = bytes.compare(0, 8, kPngSignature) == 0;
   for (const char* name : kNames) {
      SCOPED_TRACE(name);
      const std::string path = WriteFileNamed(folder, name, bytes);
      // A file that a PNG loader meets only by its extension: one that does
      // not even start like a PNG file goes to the extension's own loader.
      const bool refused_here = signature_whole || std::string(name).find(".pic") == std::string::npos;
      LogCapture log;
      BitmapHandler handler(32, 3, 2, Color(), MEMORY, SOLID, nullptr);
      BITMAP* before = handler.bmp;
      EXPECT_FALSE(handler.LoadImage(path.c_str(), nullptr, MEMORY, SOLID));
      EXPECT_EQ(handler.bmp, before);
      EXPECT_EQ(handler.w, 3);
      if (refused_here) {
         EXPECT_TRUE(log.HasLine("BitmapHandler::LoadImageAtDepth - refused '" + path + "' : " + reason))
            << log.Text();
      }
      log.Clear();
      Resource resource(path, RES_TYPE_BITMAP, true, nullptr);
      EXPECT_EQ(resource.data, nullptr);
      EXPECT_EQ(resource.palette, nullptr);
      EXPECT_TRUE(log.HasLine("Acquiring resource : Src = FILE , Type = BITMAP : Loading " + path + " failed."))
         << log.Text();
      if (refused_here) {
         EXPECT_TRUE(log.HasLine("Resource::AcquireFromFile - refused '" + path + "' : " + reason)) << log.Text();
      }
   }
}

// The reader's reason for bytes, which it must refuse.
std::string ReasonFor(const std::string& bytes) {
   DecodedPicture picture;
   std::string reason;
   PALETTE palette;
   EXPECT_FALSE(ReadPng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), PictureLimits(), palette,
                        picture, reason));
   return reason;
}

}  // namespace

TEST_P(PngFileChangeRead, ReadWholeOrRefusedAsLibpngDecides) {
   const FileChange& change = GetParam();
   const std::string png = BasePng(change.base);
   const std::string changed = change.make(png);
   ASSERT_NE(changed, png);
   const LibpngVerdict verdict = AskLibpng(changed);
   if (verdict.whole) {
      SCOPED_TRACE("libpng reads the file whole");
      ExpectReadAsLoadpngReads(changed);
      const std::vector<ChunkPlace> chunks = ChunksOf(changed);
      ExpectLoadedByEveryRoute(changed, static_cast<int>(GetBigEndian(changed, 16)),
                               static_cast<int>(GetBigEndian(changed, 20)));
   } else {
      SCOPED_TRACE("libpng fails: " + verdict.message);
      const std::string expected = ExpectedReason(verdict);
      ExpectRefused(changed, "png", expected);
      const std::string reason = ReasonFor(changed);
      EXPECT_EQ(reason.compare(0, expected.size(), expected), 0) << reason;
      ExpectRefusedByEveryRoute(changed, reason);
   }
}

INSTANTIATE_TEST_SUITE_P(Changes, PngFileChangeRead, ::testing::ValuesIn(kFileChanges),
                         [](const ::testing::TestParamInfo<FileChange>& info) { return info.param.name; });

// Over the whole table, the reader reads exactly the files libpng reads
// whole; and the table holds both kinds, as this libpng decides: damaged
// files it reads whole, and files it fails on only after the rows.
TEST_F(PngReaderTest, ReadsExactlyTheChangedFilesLibpngReadsWhole) {
   int whole = 0;
   int failed = 0;
   for (const FileChange& change : kFileChanges) {
      SCOPED_TRACE(change.name);
      const std::string changed = change.make(BasePng(change.base));
      const bool libpng_whole = AskLibpng(changed).whole;
      (libpng_whole ? whole : failed) += 1;
      DecodedPicture picture;
      std::string reason;
      PALETTE palette;
      EXPECT_EQ(DecodeImage(reinterpret_cast<const unsigned char*>(changed.data()), changed.size(), "png",
                            PictureLimits(), palette, picture, reason),
                libpng_whole)
         << reason;
   }
   EXPECT_GE(whole, 5);
   EXPECT_GE(failed, 10);
}

TEST_F(PngReaderTest, AWholeFileLoadsByEveryRoute) {
   const std::string png = NoisePng();
   ASSERT_TRUE(AskLibpng(png).whole);
   ExpectLoadedByEveryRoute(png, 160, 120);
}

// A file of several megabytes, which LoadImageFile holds in memory mapped
// apart from the heap, loads as load_png loads it.
TEST_F(PngReaderTest, ALargeFileLoadsAsLoadpngLoadsIt) {
   const std::string png = WritePng({PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 0.0, false, 900, 800});
   ASSERT_GT(png.size(), 2u << 20) << "noise barely compresses";
   ExpectLoadedAsAllegroLoads(png, "png", load_png);
}

// What libpng only warns of is not printed: the picture is whole.
TEST_F(PngReaderTest, WarningsPrintNothing) {
   const std::string png = NoisePng();
   const std::string changed = InsertedBefore(png, Last(ChunksOf(png), "IEND"), WithBadCrc(Text("warned")));
   const TempFolder folder;
   const std::string captured = folder.File("stderr.txt");
   std::fflush(stderr);
   const int saved = dup(2);
   ASSERT_GE(saved, 0);
   std::FILE* file = std::fopen(captured.c_str(), "w");
   ASSERT_NE(file, nullptr);
   dup2(fileno(file), 2);
   const std::string path = WriteFileNamed(folder, "warned.png", changed);
   const Bitmap loaded(LoadImageFile(path.c_str(), nullptr, "test"));
   std::fflush(stderr);
   dup2(saved, 2);
   close(saved);
   std::fclose(file);
   EXPECT_NE(loaded, nullptr);
   EXPECT_EQ(ReadBytes(captured), "");
}

// ---------------------------------------------------------------------------
// Sizes past the cap, and chunks that claim more than the file holds.

namespace {

// A valid grey picture of bit depth 1, all black, written by libpng with
// the fastest compression.
std::string BlackPng(int width, int height) {
   std::string out;
   png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
   png_infop info = png_create_info_struct(png);
   std::vector<png_byte> row((width + 7) / 8, 0);
   if (setjmp(png_jmpbuf(png))) {
      png_destroy_write_struct(&png, &info);
      ADD_FAILURE() << "libpng could not write the picture";
      return std::string();
   }
   png_set_write_fn(png, &out, WriteToString, NoFlush);
   png_set_compression_level(png, Z_BEST_SPEED);
   png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
   png_set_IHDR(png, info, width, height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                PNG_FILTER_TYPE_DEFAULT);
   png_write_info(png, info);
   for (int y = 0; y < height; ++y) {
      png_write_row(png, row.data());
   }
   png_write_end(png, info);
   png_destroy_write_struct(&png, &info);
   return out;
}

// A file whose header claims the size, with the image data of a 1 x 1
// picture: refused before any row is read.
std::string HeaderOnlyPng(std::uint32_t width, std::uint32_t height, int bit_depth, int color_type) {
   std::string header;
   AppendBe32(header, width);
   AppendBe32(header, height);
   header += static_cast<char>(bit_depth);
   header += static_cast<char>(color_type);
   header += std::string(3, '\0');
   const std::string one_row = Deflated(std::string(1 + 8, '\0'));
   return std::string(kPngSignature, 8) + Chunk("IHDR", header) + Chunk("IDAT", one_row) + Chunk("IEND", "");
}

}  // namespace

// Valid pictures whose bitmap Allegro would size in an int that wraps
// (40000 x 35792 x 3 bytes) or turns negative (30000 x 24000 x 3): refused
// by the cap before anything is allocated for them.
TEST_F(PngReaderTest, ValidPicturesPastTheCapAreRefusedBeforeAnyAllocation) {
   struct Size {
      int width;
      int height;
   };
   for (const Size& size : {Size{40000, 35792}, Size{30000, 24000}}) {
      SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
      const std::string png = BlackPng(size.width, size.height);
      ASSERT_FALSE(png.empty());
      ExpectRefused(png, "png", "is past the largest this library reads");
      ExpectRefusedByEveryRoute(png, ReasonFor(png));
   }
}

TEST_F(PngReaderTest, HeadersPastTheCapAreRefused) {
   struct Case {
      std::uint32_t width;
      std::uint32_t height;
      int bit_depth;
      int color_type;
      const char* reason;
   };
   const Case cases[] = {
      {16385, 16385, 8, PNG_COLOR_TYPE_RGB_ALPHA, "16385 x 16385 is past the largest this library reads"},
      {65535, 4097, 1, PNG_COLOR_TYPE_GRAY, "65535 x 4097 is past the largest this library reads"},
      // Past libpng's limits, which are set to the cap's sides.
      {65536, 1, 8, PNG_COLOR_TYPE_RGB, "Invalid IHDR data"},
      {1, 65536, 8, PNG_COLOR_TYPE_PALETTE, "Invalid IHDR data"},
      {0x7FFFFFFF, 0x7FFFFFFF, 16, PNG_COLOR_TYPE_RGB_ALPHA, "Invalid IHDR data"},
      {0x80000000u, 1, 8, PNG_COLOR_TYPE_GRAY, "PNG unsigned integer out of range"},
      {0, 1, 8, PNG_COLOR_TYPE_GRAY, "Invalid IHDR data"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
      ExpectRefused(HeaderOnlyPng(c.width, c.height, c.bit_depth, c.color_type), "png", c.reason);
   }
   // A smaller cap is kept as well, by libpng's limits and by the bitmap's.
   PictureLimits small;
   small.max_side = 100;
   small.max_pixels = 2000;
   ExpectRefused(HeaderOnlyPng(101, 1, 8, PNG_COLOR_TYPE_GRAY), "png", "Invalid IHDR data", small);
   ExpectRefused(HeaderOnlyPng(50, 41, 8, PNG_COLOR_TYPE_GRAY), "png", "50 x 41 is past the largest", small);
}

// A small file whose sCAL chunk claims 1.3 GB: refused as soon as the
// chunk's header is read, before libpng makes (and clears) room for it.
TEST_F(PngReaderTest, AChunkClaimingMoreThanTheFileIsRefusedAtItsHeader) {
   std::string header;
   AppendBe32(header, 4);
   AppendBe32(header, 4);
   header += std::string("\x08\x02\x00\x00\x00", 5);
   std::string scal = Chunk("sCAL", std::string("\x01" "1.0\0" "1.0", 8) + std::string(121, 'x'));
   PutBigEndian(scal, 0, 1300000000u);
   const std::string png = std::string(kPngSignature, 8) + Chunk("IHDR", header) + scal;
   EXPECT_EQ(png.size(), 174u);
   ExpectRefused(png, "png", "the file ends inside chunk sCAL");
}

// A picture with alpha (an alpha channel, or a tRNS chunk) loaded at 15, 16
// or 24 bits under COLORCONV_KEEP_ALPHA stays a 32-bit picture with each
// pixel's alpha; without it, it is made at the depth asked for.
TEST_F(PngReaderTest, APictureWithAlphaStaysAt32BitsUnderKeepAlpha) {
   struct Case {
      const char* name;
      PngVariant variant;
   };
   const Case cases[] = {
      {"RGBA", {PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 0.0, false, 13, 11}},
      {"RGBA, 16 bits, interlaced", {PNG_COLOR_TYPE_RGB_ALPHA, 16, true, false, 0.0, false, 13, 11}},
      {"grey and alpha", {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false, 0.0, false, 13, 11}},
      {"paletted with tRNS", {PNG_COLOR_TYPE_PALETTE, 8, false, true, 0.0, false, 13, 11}},
   };
   const TempFolder folder;
   const ColourSettingsKept kept;
   for (const Case& c : cases) {
      const std::string bytes = WritePng(c.variant);
      ASSERT_FALSE(bytes.empty()) << c.name;
      const std::string path = WriteFileNamed(folder, "alpha.png", bytes);
      // The picture at its own depth, with the file's alpha.
      set_color_conversion(COLORCONV_NONE);
      const Bitmap own(LoadImageFile(path.c_str(), nullptr, "test"));
      ASSERT_NE(own, nullptr) << c.name;
      ASSERT_EQ(bitmap_color_depth(own.get()), 32) << c.name;
      int translucent = 0;
      for (int y = 0; y < own->h; ++y) {
         for (int x = 0; x < own->w; ++x) {
            translucent += geta32(getpixel(own.get(), x, y)) != 255;
         }
      }
      ASSERT_GT(translucent, 0) << c.name << ": the picture shows no alpha";
      for (int depth : {15, 16, 24}) {
         SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(depth) + " bits");
         set_color_depth(depth);
         set_color_conversion(COLORCONV_KEEP_ALPHA);
         const Bitmap kept_alpha(LoadImageFile(path.c_str(), nullptr, "test"));
         ASSERT_NE(kept_alpha, nullptr);
         ASSERT_EQ(bitmap_color_depth(kept_alpha.get()), 32);
         for (int y = 0; y < own->h; ++y) {
            for (int x = 0; x < own->w; ++x) {
               ASSERT_EQ(getpixel(kept_alpha.get(), x, y), getpixel(own.get(), x, y)) << x << ", " << y;
            }
         }
         set_color_conversion(COLORCONV_TOTAL);
         const Bitmap converted(LoadImageFile(path.c_str(), nullptr, "test"));
         ASSERT_NE(converted, nullptr);
         EXPECT_EQ(bitmap_color_depth(converted.get()), depth);
      }
      set_color_depth(32);
   }
}

// A file cut inside a chunk whose length is less than the whole file but
// runs past its end is refused at that chunk's header, by the chunk's name,
// before or after the rows.
TEST_F(PngReaderTest, AFileCutInsideAChunkIsRefusedByThatChunksName) {
   const std::string png = NoisePng();
   const std::string comment = Text(std::string(60, 'c'));
   const std::string before_rows = InsertedBefore(png, First(ChunksOf(png), "IDAT"), comment);
   const std::string after_rows = InsertedBefore(png, Last(ChunksOf(png), "IEND"), comment);
   struct Case {
      const char* name;
      std::string whole;      // the file before the cut
      ChunkPlace chunk;       // the chunk the cut falls in
      std::size_t into_data;  // bytes of its data (and CRC) left
      const char* reason;
   };
   const Case cases[] = {
      {"first image data, near its end", png, First(ChunksOf(png), "IDAT"), First(ChunksOf(png), "IDAT").length - 10,
       "the file ends inside chunk IDAT"},
      {"last image data, halfway", png, Last(ChunksOf(png), "IDAT"), Last(ChunksOf(png), "IDAT").length / 2,
       "the file ends inside chunk IDAT"},
      {"last image data, inside its CRC", png, Last(ChunksOf(png), "IDAT"), Last(ChunksOf(png), "IDAT").length + 2,
       "the file ends inside chunk IDAT"},
      {"image data, right after its header", png, Last(ChunksOf(png), "IDAT"), 0,
       "the file ends inside chunk IDAT"},
      {"text before the rows", before_rows, First(ChunksOf(before_rows), "tEXt"), 40,
       "the file ends inside chunk tEXt"},
      {"text after the rows", after_rows, Last(ChunksOf(after_rows), "tEXt"), 40,
       "the file ends inside chunk tEXt"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const std::string cut = c.whole.substr(0, c.chunk.Data() + c.into_data);
      ASSERT_LT(c.chunk.length, cut.size()) << "the chunk's length alone does not pass the file's";
      ASSERT_GT(c.chunk.End(), cut.size());
      EXPECT_EQ(ReasonFor(cut), c.reason);
      ExpectRefused(cut, "png", c.reason);
   }
}

// ---------------------------------------------------------------------------
// PNG files under other names, and inside datafiles.

// A PNG file named with an extension that no loader reads is read by its
// signature, by the library's reader: whole, or refused.
TEST_F(PngReaderTest, APngUnderAnotherExtensionIsReadByItsSignature) {
   const std::string png = WritePng({PNG_COLOR_TYPE_PALETTE, 4, true, false, 0.0, false, 13, 11});
   const TempFolder folder;
   const std::string path = WriteFileNamed(folder, "picture.img", png);
   const std::string reference = WriteFileNamed(folder, "reference.png", png);
   PALETTE ours;
   PALETTE theirs;
   const Bitmap loaded(LoadImageFile(path.c_str(), ours, "test"));
   const Bitmap expected(load_png(reference.c_str(), theirs));
   ASSERT_NE(loaded, nullptr);
   ASSERT_NE(expected, nullptr);
   EXPECT_TRUE(BitmapsEqual(loaded.get(), expected.get()));
   BitmapHandler handler;
   ASSERT_TRUE(handler.LoadImage(path.c_str(), nullptr, MEMORY, SOLID));
   EXPECT_EQ(handler.w, 13);

   std::string damaged = png;
   damaged[8 + 8 + 13] ^= 0x01;  // the header's CRC
   const std::string damaged_path = WriteFileNamed(folder, "damaged.img", damaged);
   const LogCapture log;
   EXPECT_EQ(Bitmap(LoadImageFile(damaged_path.c_str(), ours, "test")), nullptr);
   EXPECT_TRUE(log.HasLine("test - refused '" + damaged_path + "' : IHDR: CRC error")) << log.Text();
   EXPECT_FALSE(handler.LoadImage(damaged_path.c_str(), nullptr, MEMORY, SOLID));
   EXPECT_TRUE(log.HasLine("BitmapHandler::LoadImageAtDepth - refused '" + damaged_path + "' : IHDR: CRC error"))
      << log.Text();
}

// An object of a datafile named as "file.dat#name.png" reaches the reader
// through Allegro's packfiles.
TEST_F(PngReaderTest, APngObjectOfADatafileIsReadByName) {
   const std::string png = WritePng({PNG_COLOR_TYPE_RGB, 16, false, true, 0.0, false, 13, 11});
   const std::string damaged = InsertedBefore(png, Last(ChunksOf(png), "IEND"), Chunk("ABCD", "xyz"));
   ASSERT_FALSE(AskLibpng(damaged).whole);
   const TempFolder folder;
   const std::string datafile = folder.File("pictures.dat");
   ASSERT_TRUE(WriteDatafileObjects(datafile, {{DAT_ID('P', 'N', 'G', ' '), "picture.png", png},
                                               {DAT_DATA, "damaged.png", damaged}}));
   const std::string reference = WriteFileNamed(folder, "reference.png", png);
   PALETTE palette;
   const Bitmap expected(load_png(reference.c_str(), palette));
   const Bitmap loaded(LoadImageFile((datafile + "#picture.png").c_str(), palette, "test"));
   ASSERT_NE(loaded, nullptr);
   ASSERT_NE(expected, nullptr);
   EXPECT_EQ(bitmap_color_depth(loaded.get()), bitmap_color_depth(expected.get()));
   EXPECT_TRUE(BitmapsEqual(loaded.get(), expected.get()));

   const LogCapture log;
   const std::string damaged_path = datafile + "#damaged.png";
   EXPECT_EQ(Bitmap(LoadImageFile(damaged_path.c_str(), palette, "test")), nullptr);
   EXPECT_TRUE(log.HasLine("test - refused '" + damaged_path + "' : " + ReasonFor(damaged))) << log.Text();
}

// A program's own load_datafile, after the library registered its reader,
// gets a damaged PNG object as an empty picture, logged and counted, where
// Allegro would otherwise free the datafile twice and end the program.
TEST_F(PngReaderTest, ADamagedPngObjectInAProgramsOwnDatafileLoadIsAnEmptyPicture) {
   const std::string png = WritePng({PNG_COLOR_TYPE_RGB, 8, false, false, 0.0, false, 13, 11});
   const std::string damaged = InsertedBefore(png, Last(ChunksOf(png), "IEND"), Chunk("ABCD", "xyz"));
   const TempFolder folder;
   const std::string path = folder.File("pictures.dat");
   ASSERT_TRUE(WriteDatafileObjects(path, {{DAT_ID('P', 'N', 'G', ' '), "", png},
                                           {DAT_ID('P', 'N', 'G', ' '), "", damaged}}));
   RegisterPngDatafileObject();
   const unsigned long refused = RefusedPngDatafileObjects();
   const LogCapture log;
   DATAFILE* loaded = load_datafile(path.c_str());
   ASSERT_NE(loaded, nullptr);
   EXPECT_EQ(RefusedPngDatafileObjects(), refused + 1);
   EXPECT_TRUE(log.HasLine("load_datafile - refused a PNG object : ABCD: unhandled critical chunk")) << log.Text();
   const BITMAP* whole = static_cast<BITMAP*>(loaded[0].dat);
   const BITMAP* empty = static_cast<BITMAP*>(loaded[1].dat);
   EXPECT_EQ(whole->w, 13);
   EXPECT_EQ(empty->w, 1);
   EXPECT_EQ(empty->h, 1);
   unload_datafile(loaded);
}
