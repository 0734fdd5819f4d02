#include "core/pictures/PngReader.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <loadpng.h>
#include <png.h>

namespace {

// The most libpng may take for one ancillary chunk, and for what a
// compressed one (iCCP, zTXt, iTXt) inflates to: libpng's own default here,
// set again because a libpng built without one takes any size, and a few
// bytes of deflated text can claim gigabytes. The largest such chunks that
// programs write (colour profiles, XMP text) stay well below it; a larger
// one is dropped with a warning, as libpng drops any damaged ancillary
// chunk, and the picture still loads.
const png_alloc_size_t kLargestAncillaryChunk = 8000000;

// The file libpng reads and what it said when it failed. Plain data, so
// that nothing needs destroying when libpng jumps out past it.
struct PngInput {
   const unsigned char* data;
   std::size_t size;
   std::size_t position;
   char message[200];
};

// Keeps libpng's message and jumps back to the setjmp of the stage that
// called it. libpng's default handler would print it first.
void Fail(png_structp png, png_const_charp message) {
   PngInput* input = static_cast<PngInput*>(png_get_error_ptr(png));
   std::snprintf(input->message, sizeof input->message, "%s", message != nullptr ? message : "libpng failed");
   png_longjmp(png, 1);
}

// libpng warns of what it reads past (a damaged ancillary chunk, data
// after the last row): the picture is whole, and nothing is printed.
void IgnoreWarning(png_structp, png_const_charp) {}

std::uint32_t BigEndian32(const unsigned char* bytes) {
   return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
          static_cast<std::uint32_t>(bytes[2]) << 8 | static_cast<std::uint32_t>(bytes[3]);
}

// A chunk type as text for a message; bytes that are no letter show as '?'.
void ChunkName(const unsigned char* type, char name[5]) {
   for (int i = 0; i < 4; ++i) {
      const unsigned char c = type[i];
      name[i] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? static_cast<char>(c) : '?';
   }
   name[4] = '\0';
}

// libpng's reads, from memory. A chunk's length is checked against the
// rest of the file as soon as its header is read: libpng reads every chunk
// it meets whole (data and CRC) or fails, so one that passes the end fails
// in any case, and libpng would first make room for all of it (and clear
// it) for some ancillary chunks: a 200-byte file whose sCAL chunk claims
// 1.3 GB took seconds and all that memory before the read failed.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
   PngInput* input = static_cast<PngInput*>(png_get_io_ptr(png));
   if (length > input->size - input->position) {
      png_error(png, "the file ends early");
   }
   const unsigned char* bytes = input->data + input->position;
   std::memcpy(out, bytes, length);
   input->position += length;
   if (length == 8 && (png_get_io_state(png) & PNG_IO_CHUNK_HDR) != 0) {
      // The chunk's data and its 4-byte CRC. A length past 2^31 - 1 is
      // libpng's to refuse, in its own words.
      const std::uint32_t chunk_length = BigEndian32(bytes);
      const std::uint64_t needed = std::uint64_t{chunk_length} + 4;
      if (chunk_length <= PNG_UINT_31_MAX && needed > input->size - input->position) {
         char name[5];
         ChunkName(bytes + 4, name);
         char message[80];
         std::snprintf(message, sizeof message, "the file ends inside chunk %s", name);
         png_error(png, message);
      }
   }
}

// What reading the header leaves for reading the rows.
struct PngLayout {
   png_uint_32 width;
   png_uint_32 height;
   int depth;   // of the bitmap: 8, 24 or 32 bits
   int passes;  // 7 for an interlaced file, else 1
};

// The screen gamma loadpng corrects for at -1.0: SCREEN_GAMMA or 2.2, read
// with atof as loadpng reads it.
double ScreenGamma() {
   if (_png_screen_gamma == -1.0) {
      const char* text = std::getenv("SCREEN_GAMMA");
      return text != nullptr ? std::atof(text) : 2.2;
   }
   return _png_screen_gamma;
}

// Reads the chunks before the image data and sets libpng's transformations
// as load_png sets them, in its order; fills palette. False when libpng
// failed. Holds nothing that needs destroying, since libpng jumps out of it.
bool ReadHeader(png_structp png, png_infop info, RGB* palette, PngLayout& layout) {
   if (setjmp(png_jmpbuf(png))) {
      return false;
   }
   png_read_info(png, info);
   int bit_depth = 0;
   int color_type = 0;
   png_get_IHDR(png, info, &layout.width, &layout.height, &bit_depth, &color_type, nullptr, nullptr, nullptr);
   // 1, 2 and 4-bit indices and grey levels, one byte each.
   png_set_packing(png);
   if (color_type == PNG_COLOR_TYPE_GRAY && bit_depth < 8) {
      png_set_expand(png);
   }
   // A tRNS chunk gives every picture an alpha channel, a paletted one too.
   if (png_get_valid(png, info, PNG_INFO_tRNS)) {
      png_set_tRNS_to_alpha(png);
   }
   if (bit_depth == 16) {
      png_set_strip_16(png);
   }
   if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA) {
      png_set_gray_to_rgb(png);
   }
   if (_png_screen_gamma != 0.0) {
      const double screen_gamma = ScreenGamma();
      int intent = 0;
      double file_gamma = 0.0;
      if (png_get_sRGB(png, info, &intent) || !png_get_gAMA(png, info, &file_gamma)) {
         file_gamma = 0.45455;
      }
      png_set_gamma(png, screen_gamma, file_gamma);
   }
   layout.passes = png_set_interlace_handling(png);
   png_read_update_info(png, info);

   png_colorp colors = nullptr;
   int count = 0;
   if ((color_type & PNG_COLOR_MASK_PALETTE) == 0) {
      generate_332_palette(palette);
   } else if (png_get_PLTE(png, info, &colors, &count)) {
      for (int i = 0; i < PAL_SIZE; ++i) {
         palette[i] = i < count ? PaletteColour(colors[i].red, colors[i].green, colors[i].blue) : RGB{0, 0, 0, 0};
      }
   }
   // Bits per pixel after the transformations: 8 for indices, 24 or 32.
   const std::uint64_t row_bits = std::uint64_t{png_get_rowbytes(png, info)} * 8;
   layout.depth = layout.width > 0 ? static_cast<int>(row_bits / layout.width) : 0;
   if (layout.depth < 8) {
      layout.depth = 8;
   }
   return true;
}

// Reads the rows into bmp, pass by pass as libpng hands them, and the
// chunks after the image data. False when libpng failed; bmp is then the
// caller's to destroy.
bool ReadRows(png_structp png, png_infop info, const PngLayout& layout, BITMAP* bmp) {
   if (setjmp(png_jmpbuf(png))) {
      return false;
   }
   // libpng writes red first; the current pixel format may want blue first.
   if (layout.depth == 24 || layout.depth == 32) {
      const int blue = makecol_depth(layout.depth, 0, 0, 255);
      unsigned char first_byte = 0;
      std::memcpy(&first_byte, &blue, 1);
      if (first_byte == 255) {
         png_set_bgr(png);
      }
#ifdef ALLEGRO_BIG_ENDIAN
      png_set_swap_alpha(png);
#endif
   }
   for (int pass = 0; pass < layout.passes; ++pass) {
      for (png_uint_32 y = 0; y < layout.height; ++y) {
         png_read_row(png, bmp->line[y], nullptr);
      }
   }
   png_read_end(png, info);
   return true;
}

// libpng's read and info structs, destroyed with the object.
class PngReadStruct {
public:
   explicit PngReadStruct(PngInput& input)
      : png(png_create_read_struct(PNG_LIBPNG_VER_STRING, &input, Fail, IgnoreWarning)),
        info(png != nullptr ? png_create_info_struct(png) : nullptr) {}
   ~PngReadStruct() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
   PngReadStruct(const PngReadStruct&) = delete;
   PngReadStruct& operator=(const PngReadStruct&) = delete;

   png_structp png;
   png_infop info;
};

png_uint_32 UserLimit(std::int64_t side) {
   return side > 0 && side < 0x7FFFFFFF ? static_cast<png_uint_32>(side) : 0x7FFFFFFF;
}

}  // namespace

bool ReadPng(const unsigned char* data, std::size_t size, const PictureLimits& limits, RGB* palette,
             DecodedPicture& picture, std::string& reason) {
   picture = DecodedPicture();
   PngInput input{data, size, 0, {}};
   PngReadStruct read(input);
   if (read.png == nullptr || read.info == nullptr) {
      reason = "not enough memory to read a PNG file";
      return false;
   }
   png_set_read_fn(read.png, &input, ReadFromMemory);
   png_set_user_limits(read.png, UserLimit(limits.max_side), UserLimit(limits.max_side));
   png_set_chunk_malloc_max(read.png, kLargestAncillaryChunk);
   PALETTE scratch_palette;
   RGB* file_palette = palette != nullptr ? palette : scratch_palette;
   PngLayout layout{};
   if (!ReadHeader(read.png, read.info, file_palette, layout)) {
      reason = input.message;
      return false;
   }
   // libpng writes whole rows of its own length: they fit the bitmap's rows
   // only at the depths load_png's transformations give.
   if (layout.depth != 8 && layout.depth != 24 && layout.depth != 32) {
      reason = "libpng gives pixels of " + std::to_string(layout.depth) + " bits";
      return false;
   }
   BitmapPtr bmp = CreatePictureBitmap(layout.depth, layout.width, layout.height, limits, reason);
   if (!bmp) {
      return false;
   }
   if (!ReadRows(read.png, read.info, layout, bmp.get())) {
      reason = input.message;
      return false;
   }
   picture.bmp = std::move(bmp);
   picture.has_alpha = layout.depth == 32;
   return true;
}
