// Loading large BMP, TGA and PCX files through the library (LoadImageFile:
// the file read whole, checked and decoded by the library's reader of its
// format, converted to the current depth) against Allegro's load_bitmap of
// the same file, both at 32 bits, as a true-colour window has it.
//
// The two take turns on each file, a round at a time (the order swapped
// every round), so that a busy machine slows both alike; each one's median
// over the rounds and the ratio of the medians are printed, for the time
// on the clock and for the thread's processor time. Both pictures are
// compared once before timing, so that the two are doing the same work.
// The last column is the library's reader alone (DecodeImage on the file's
// bytes already in memory, at the file's own depth, on the clock): what
// LoadImageFile takes beyond it goes to reading the file and converting
// the picture.
//
// The files are written when the benchmark starts, into a private
// temporary folder, by Allegro's savers (and, for the run-length TGA, which
// Allegro does not write, by a packer here): a photograph-like 3000 x 2000
// picture whose bands of noise leave runs of one colour between them.
//   build/normal/bench/ReaderLoadBench [ROUNDS] [NAME...]
// ROUNDS defaults to 15; a NAME (bmp8, bmp24, tga24, tga24rle, pcx8,
// pcx24) runs that file alone.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <allegro.h>

#include "BenchFolder.h"
#include "core/loading/ImageFile.h"

namespace {

const int kWidth = 3000;
const int kHeight = 2000;

bool StartAllegro() {
   if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
      return false;
   }
   set_color_depth(32);
   set_color_conversion(COLORCONV_TOTAL);
   return true;
}

// The colour of pixel x, y: gradients, with noise in every other band of
// 96 columns; the gradients alone change every dozen pixels or so, which
// leaves runs for the run-length formats to pack.
void PatternColour(int x, int y, std::uint32_t& state, int& r, int& g, int& b) {
   int noise = 0;
   if ((x / 96) % 2 == 1) {
      state = state * 1103515245u + 12345u;
      noise = static_cast<int>(state >> 28);
   }
   r = (x * 255 / kWidth + noise) & 0xFF;
   g = (y * 255 / kHeight + noise) & 0xFF;
   b = ((x + y) * 255 / (kWidth + kHeight) + noise) & 0xFF;
}

BITMAP* TrueColourPicture() {
   BITMAP* picture = create_bitmap_ex(24, kWidth, kHeight);
   if (picture == nullptr) {
      return nullptr;
   }
   std::uint32_t state = 12345;
   for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
         int r, g, b;
         PatternColour(x, y, state, r, g, b);
         putpixel(picture, x, y, makecol24(r, g, b));
      }
   }
   return picture;
}

// The same picture in the 3-3-2 palette's indices.
BITMAP* PalettedPicture(PALETTE palette) {
   BITMAP* picture = create_bitmap_ex(8, kWidth, kHeight);
   if (picture == nullptr) {
      return nullptr;
   }
   generate_332_palette(palette);
   std::uint32_t state = 12345;
   for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
         int r, g, b;
         PatternColour(x, y, state, r, g, b);
         picture->line[y][x] = static_cast<unsigned char>((r >> 5) << 5 | (g >> 5) << 2 | (b >> 6));
      }
   }
   return picture;
}

// A run-length true-colour TGA (image type 10) of a 24-bit picture, bottom
// row first: runs of 2 or more equal pixels as run packets, the rest as raw
// packets, none passing its row.
bool SaveRunLengthTga(const std::string& file, BITMAP* picture) {
   std::vector<unsigned char> bytes = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       static_cast<unsigned char>(picture->w & 0xFF),
                                       static_cast<unsigned char>(picture->w >> 8),
                                       static_cast<unsigned char>(picture->h & 0xFF),
                                       static_cast<unsigned char>(picture->h >> 8), 24, 0};
   std::vector<std::uint32_t> row(static_cast<std::size_t>(picture->w));
   const auto put = [&bytes](std::uint32_t c) {
      bytes.push_back(static_cast<unsigned char>(getb24(static_cast<int>(c))));
      bytes.push_back(static_cast<unsigned char>(getg24(static_cast<int>(c))));
      bytes.push_back(static_cast<unsigned char>(getr24(static_cast<int>(c))));
   };
   for (int y = picture->h - 1; y >= 0; --y) {
      for (int x = 0; x < picture->w; ++x) {
         row[static_cast<std::size_t>(x)] = static_cast<std::uint32_t>(getpixel(picture, x, y));
      }
      for (std::size_t x = 0; x < row.size();) {
         std::size_t run = 1;
         while (x + run < row.size() && run < 128 && row[x + run] == row[x]) {
            ++run;
         }
         if (run >= 2) {
            bytes.push_back(static_cast<unsigned char>(0x80 | (run - 1)));
            put(row[x]);
            x += run;
            continue;
         }
         std::size_t raw = 1;
         while (x + raw < row.size() && raw < 128 &&
                (x + raw + 1 >= row.size() || row[x + raw + 1] != row[x + raw])) {
            ++raw;
         }
         bytes.push_back(static_cast<unsigned char>(raw - 1));
         for (std::size_t i = 0; i < raw; ++i) {
            put(row[x + i]);
         }
         x += raw;
      }
   }
   FILE* out = std::fopen(file.c_str(), "wb");
   if (out == nullptr) {
      return false;
   }
   const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
   return std::fclose(out) == 0 && written;
}

// One file to load: its name, its extension and how it is written.
struct BenchFile {
   const char* name;
   const char* extension;
   std::function<bool(const std::string&)> write;
};

bool SaveTrueColour(const std::string& file, int (*save)(const char*, BITMAP*, const RGB*)) {
   BITMAP* picture = TrueColourPicture();
   const bool saved = picture != nullptr && save(file.c_str(), picture, nullptr) == 0;
   destroy_bitmap(picture);
   return saved;
}

bool SavePaletted(const std::string& file, int (*save)(const char*, BITMAP*, const RGB*)) {
   PALETTE palette;
   BITMAP* picture = PalettedPicture(palette);
   const bool saved = picture != nullptr && save(file.c_str(), picture, palette) == 0;
   destroy_bitmap(picture);
   return saved;
}

std::vector<BenchFile> Files() {
   return {
      {"bmp8", "bmp", [](const std::string& f) { return SavePaletted(f, save_bmp); }},
      {"bmp24", "bmp", [](const std::string& f) { return SaveTrueColour(f, save_bmp); }},
      {"tga24", "tga", [](const std::string& f) { return SaveTrueColour(f, save_tga); }},
      {"tga24rle", "tga",
       [](const std::string& f) {
          BITMAP* picture = TrueColourPicture();
          const bool saved = picture != nullptr && SaveRunLengthTga(f, picture);
          destroy_bitmap(picture);
          return saved;
       }},
      {"pcx8", "pcx", [](const std::string& f) { return SavePaletted(f, save_pcx); }},
      {"pcx24", "pcx", [](const std::string& f) { return SaveTrueColour(f, save_pcx); }},
   };
}

// The files, written into a private folder, removed with them at exit.
class PictureFolder {
public:
   // The written file, or empty on failure.
   std::string Write(const BenchFile& file) {
      const std::string name = folder.File(std::string(file.name) + "." + file.extension);
      return !name.empty() && file.write(name) ? name : std::string();
   }

private:
   BenchFolder folder{"reader-bench"};
};

bool SamePicture(BITMAP* a, BITMAP* b) {
   if (a->w != b->w || a->h != b->h || bitmap_color_depth(a) != bitmap_color_depth(b)) {
      return false;
   }
   const std::size_t row_bytes =
      static_cast<std::size_t>(a->w) * static_cast<std::size_t>((bitmap_color_depth(a) + 7) / 8);
   for (int y = 0; y < a->h; ++y) {
      if (std::memcmp(a->line[y], b->line[y], row_bytes) != 0) {
         return false;
      }
   }
   return true;
}

using Loader = std::function<BITMAP*(const char*)>;

// What one load and its bitmap's release took, in milliseconds: on the
// clock, and on this thread's processor time (the page faults of fresh
// memory included), which other programs on a busy machine disturb less.
struct LoadTime {
   double wall;
   double cpu;
};

double ThreadMilliseconds() {
   timespec now{};
   clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
   return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// False when the file did not load.
bool TimeLoad(const Loader& load, const std::string& path, LoadTime& time) {
   const double cpu_start = ThreadMilliseconds();
   const auto start = std::chrono::steady_clock::now();
   BITMAP* loaded = load(path.c_str());
   if (loaded == nullptr) {
      return false;
   }
   destroy_bitmap(loaded);
   const auto end = std::chrono::steady_clock::now();
   time.cpu = ThreadMilliseconds() - cpu_start;
   time.wall = std::chrono::duration<double, std::milli>(end - start).count();
   return true;
}

// The file's bytes, read whole; empty when it cannot be read.
std::vector<unsigned char> FileBytes(const std::string& path) {
   std::vector<unsigned char> bytes;
   FILE* in = std::fopen(path.c_str(), "rb");
   if (in == nullptr) {
      return bytes;
   }
   unsigned char block[1 << 16];
   std::size_t n;
   while ((n = std::fread(block, 1, sizeof block, in)) > 0) {
      bytes.insert(bytes.end(), block, block + n);
   }
   std::fclose(in);
   return bytes;
}

// The reader alone: bytes already in memory decoded at the file's own
// depth, the picture dropped. Negative when the reader refuses them.
double TimeReader(const std::vector<unsigned char>& bytes, const char* extension) {
   const auto start = std::chrono::steady_clock::now();
   PALETTE palette;
   DecodedPicture picture;
   std::string reason;
   if (!DecodeImage(bytes.data(), bytes.size(), extension, PictureLimits(), palette, picture, reason)) {
      return -1;
   }
   picture.bmp.reset();
   const auto end = std::chrono::steady_clock::now();
   return std::chrono::duration<double, std::milli>(end - start).count();
}

double Median(std::vector<double> times) {
   std::sort(times.begin(), times.end());
   const std::size_t n = times.size();
   return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

// Times the two loaders on path for rounds rounds; false when either fails.
bool Compare(const char* name, const char* extension, const std::string& path, int rounds) {
   const Loader ours = [](const char* p) { return LoadImageFile(p, nullptr, "ReaderLoadBench"); };
   const Loader allegro = [](const char* p) { return load_bitmap(p, nullptr); };
   BITMAP* a = ours(path.c_str());
   BITMAP* b = allegro(path.c_str());
   const bool loaded = a != nullptr && b != nullptr;
   const bool same = loaded && SamePicture(a, b);
   std::printf("%-9s", name);
   if (!loaded) {
      std::printf(" did not load (LoadImageFile %s, load_bitmap %s)\n", a ? "yes" : "no", b ? "yes" : "no");
   }
   if (a != nullptr) {
      destroy_bitmap(a);
   }
   if (b != nullptr) {
      destroy_bitmap(b);
   }
   if (!loaded) {
      return false;
   }
   const std::vector<unsigned char> bytes = FileBytes(path);
   std::vector<double> wall[2];
   std::vector<double> cpu[2];
   std::vector<double> reader;
   for (int round = 0; round < rounds; ++round) {
      reader.push_back(TimeReader(bytes, extension));
      if (reader.back() < 0) {
         std::printf(" refused by the library's reader\n");
         return false;
      }
      for (int turn = 0; turn < 2; ++turn) {
         // The library first in even rounds, Allegro first in odd ones.
         const int which = (round + turn) % 2;
         LoadTime time{};
         if (!TimeLoad(which == 0 ? ours : allegro, path, time)) {
            std::printf(" stopped loading in round %d\n", round);
            return false;
         }
         wall[which].push_back(time.wall);
         cpu[which].push_back(time.cpu);
      }
   }
   const double wall_ours = Median(wall[0]);
   const double wall_allegro = Median(wall[1]);
   const double cpu_ours = Median(cpu[0]);
   const double cpu_allegro = Median(cpu[1]);
   std::printf(" %8.2f %8.2f %6.3f   %8.2f %8.2f %6.3f   %8.2f%s\n", wall_ours, wall_allegro,
               wall_ours / wall_allegro, cpu_ours, cpu_allegro, cpu_ours / cpu_allegro, Median(reader),
               same ? "" : "  (the pictures differ)");
   std::fflush(stdout);
   return true;
}

}  // namespace

int main(int argc, char** argv) {
   int rounds = 15;
   std::vector<std::string> names;
   for (int i = 1; i < argc; ++i) {
      char* end = nullptr;
      const long n = std::strtol(argv[i], &end, 10);
      if (end != argv[i] && *end == '\0') {
         if (n < 1) {
            std::fprintf(stderr, "usage: %s [ROUNDS] [NAME...]\n", argv[0]);
            return 2;
         }
         rounds = static_cast<int>(n);
      } else {
         names.emplace_back(argv[i]);
      }
   }
   if (!StartAllegro()) {
      std::fprintf(stderr, "Allegro did not start\n");
      return 1;
   }
   PictureFolder folder;
   std::printf("%d x %d at 32 bits, median of %d rounds, in ms: library, Allegro and library / Allegro\n",
               kWidth, kHeight, rounds);
   std::printf("%-9s %24s   %24s   %8s\n", "file", "on the clock", "processor time", "reader");
   bool all = true;
   for (const BenchFile& file : Files()) {
      if (!names.empty() && std::find(names.begin(), names.end(), file.name) == names.end()) {
         continue;
      }
      const std::string path = folder.Write(file);
      if (path.empty()) {
         std::printf("%-9s could not be written\n", file.name);
         all = false;
         continue;
      }
      all = Compare(file.name, file.extension, path, rounds) && all;
   }
   return all ? 0 : 1;
}
