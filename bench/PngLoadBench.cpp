// Loading a large PNG file through the library (LoadImageFile: the file read
// whole, decoded once by libpng, converted to the current depth) against
// loadpng's load_png, which reads the same file through a packfile. Both
// at 32 bits, as a true-colour window has it. The pictures are written by
// save_png into a private temporary folder when the benchmark starts: a
// photograph-like pattern (smooth gradients with some noise) of
// 4000 x 3000 and 1920 x 1080 RGB pixels.
//   build/normal/bench/PngLoadBench
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <allegro.h>
#include <benchmark/benchmark.h>
#include <loadpng.h>

#include "BenchFolder.h"
#include "core/loading/ImageFile.h"

namespace {

bool StartAllegro() {
   static const bool started = install_allegro(SYSTEM_NONE, &errno, atexit) == 0;
   set_color_depth(32);
   return started;
}

// The pictures, written on first use into a private folder, removed with
// them at exit.
class PictureFolder {
public:
   // The picture of w x h pixels; empty on failure.
   std::string Picture(int w, int h) {
      const std::string name = "picture-" + std::to_string(w) + "x" + std::to_string(h) + ".png";
      std::string& file = pictures[name];
      if (file.empty()) {
         file = folder.File(name);
         if (file.empty() || !Write(file, w, h)) {
            file.clear();
         }
      }
      return file;
   }

private:
   BenchFolder folder{"png-bench"};
   std::map<std::string, std::string> pictures;

   bool Write(const std::string& file, int w, int h) {
      BITMAP* picture = create_bitmap_ex(24, w, h);
      if (picture == nullptr) {
         return false;
      }
      std::uint32_t state = 12345;
      for (int y = 0; y < h; ++y) {
         for (int x = 0; x < w; ++x) {
            state = state * 1103515245u + 12345u;
            const int noise = static_cast<int>(state >> 28);
            putpixel(picture, x, y,
                     makecol24((x * 255 / w + noise) & 0xFF, (y * 255 / h + noise) & 0xFF,
                               ((x + y) * 255 / (w + h) + noise) & 0xFF));
         }
      }
      const bool saved = save_png(file.c_str(), picture, nullptr) == 0;
      destroy_bitmap(picture);
      return saved;
   }
};

PictureFolder& Folder() {
   static PictureFolder folder;
   return folder;
}

// Runs load on the picture of the benchmark's size.
template <typename Load>
void LoadPicture(benchmark::State& state, Load load) {
   if (!StartAllegro()) {
      state.SkipWithError("Allegro did not start");
      return;
   }
   const int w = static_cast<int>(state.range(0));
   const int h = static_cast<int>(state.range(1));
   const std::string path = Folder().Picture(w, h);
   if (path.empty()) {
      state.SkipWithError("the picture could not be written");
      return;
   }
   for (auto _ : state) {
      BITMAP* loaded = load(path.c_str());
      if (loaded == nullptr) {
         state.SkipWithError("the picture did not load");
         return;
      }
      benchmark::DoNotOptimize(loaded->line[0]);
      destroy_bitmap(loaded);
   }
   state.SetItemsProcessed(state.iterations() * w * h);
}

void BM_LoadImageFile(benchmark::State& state) {
   LoadPicture(state, [](const char* path) { return LoadImageFile(path, nullptr, "PngLoadBench"); });
}

void BM_LoadPng(benchmark::State& state) {
   LoadPicture(state, [](const char* path) { return load_png(path, nullptr); });
}

BENCHMARK(BM_LoadImageFile)->Args({4000, 3000})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPng)->Args({4000, 3000})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
