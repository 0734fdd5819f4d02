// Lists against their sizes: filling a list box one row at a time, drawing a
// whole box (only the rows in view should cost), a focused box at rest and a
// key pressed in it, and a file selector opening a folder of many files. Rows
// are "row N" in Allegro's 8x8 font. Fills and folder openings should grow
// linearly with the rows; a box of 100 000 rows should draw, rest and take a
// key about as fast as one of 1 000.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <string>

#include <unistd.h>

#include <allegro.h>
#include <benchmark/benchmark.h>

#include "core/files/DriveMap.h"
#include "core/files/FileListEntry.h"
#include "core/input/InputState.h"
#include "dialogs/FileSelector.h"
#include "views/ListBox.h"

namespace {

bool StartAllegro() {
   static bool started = install_allegro(SYSTEM_NONE, &errno, atexit) == 0;
   set_color_depth(32);
   return started;
}

const Rectangle BOX_AREA(0, 0, 400, 300);

std::string RowText(int n) {
   return "row " + std::to_string(n);
}

void BM_ListBoxFillOneByOne(benchmark::State& state) {
   if (!StartAllegro()) {
      state.SkipWithError("Allegro did not start");
      return;
   }
   const int rows = static_cast<int>(state.range(0));
   for (auto _ : state) {
      ListBox box("box", font, true, BOX_AREA, DEFAULT_WIDGET_FLAGS);
      for (int n = 0; n < rows; ++n) {
         box.AddListItem(RowText(n), false);
      }
      benchmark::DoNotOptimize(box.items.data());
   }
   state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ListBoxFillOneByOne)
   ->Arg(2500)
   ->Arg(5000)
   ->Arg(10000)
   ->Arg(20000)
   ->Arg(50000)
   ->Arg(100000)
   ->Unit(benchmark::kMillisecond);

// A whole box redrawn with a few rows selected, scrolled to the middle.
void BM_ListBoxDisplayOn(benchmark::State& state) {
   if (!StartAllegro()) {
      state.SkipWithError("Allegro did not start");
      return;
   }
   const int rows = static_cast<int>(state.range(0));
   std::list<std::string> texts;
   for (int n = 0; n < rows; ++n) {
      texts.push_back(RowText(n));
   }
   ListBox box("box", font, true, BOX_AREA, DEFAULT_WIDGET_FLAGS);
   box.SetList(texts);
   box.SelectRange(rows / 2, rows / 2 + 3, true);
   box.SetSelectedIndex(rows / 2);
   BITMAP* target = create_bitmap_ex(32, 640, 480);
   for (auto _ : state) {
      box.DisplayOn(target, 0, 0);
      benchmark::ClobberMemory();
   }
   destroy_bitmap(target);
}
BENCHMARK(BM_ListBoxDisplayOn)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A focused box of rows, the input state as after a frame with no key down:
// the start of the frames below. Where says which row is chosen: none, or
// one near the end chosen by the program (as a search does), which leaves
// the box no anchor.
enum Chosen { CHOSEN_NONE = 0, CHOSEN_BY_PROGRAM = 1 };

void FillFocusedBox(ListBox& box, int rows, int chosen) {
   std::list<std::string> texts;
   for (int n = 0; n < rows; ++n) {
      texts.push_back(RowText(n));
   }
   box.SetList(texts);
   if (chosen == CHOSEN_BY_PROGRAM) {
      box.SetSelectedIndex(rows - 10);
   }
   box.SetFocusState(true);
   ResetInputState();
   UpdateInputState(0.0);
}

// One frame of a focused box with no key down and the mouse elsewhere: what
// its container asks of it on every frame.
void BM_ListBoxFocusedAtRest(benchmark::State& state) {
   if (!StartAllegro()) {
      state.SkipWithError("Allegro did not start");
      return;
   }
   ListBox box("box", font, false, BOX_AREA, DEFAULT_WIDGET_FLAGS);
   FillFocusedBox(box, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
   for (auto _ : state) {
      benchmark::DoNotOptimize(box.Update(1.0 / 60.0));
      benchmark::DoNotOptimize(box.CheckInputs(BOX_AREA.brx + 50, BOX_AREA.bry + 50));
   }
}
BENCHMARK(BM_ListBoxFocusedAtRest)
   ->Args({1000, CHOSEN_NONE})
   ->Args({100000, CHOSEN_NONE})
   ->Args({1000, CHOSEN_BY_PROGRAM})
   ->Args({100000, CHOSEN_BY_PROGRAM})
   ->Unit(benchmark::kMicrosecond);

// A frame in which Down, or Up, is pressed in a focused box: one row on.
// The keys take turns so that the choice stays where it began.
void BM_ListBoxKeyPress(benchmark::State& state) {
   if (!StartAllegro()) {
      state.SkipWithError("Allegro did not start");
      return;
   }
   ListBox box("box", font, false, BOX_AREA, DEFAULT_WIDGET_FLAGS);
   FillFocusedBox(box, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
   bool down = true;
   for (auto _ : state) {
      const int code = down ? KEY_DOWN : KEY_UP;
      key_states[code] = PRESS_FLAG;
      benchmark::DoNotOptimize(box.CheckInputs(BOX_AREA.brx + 50, BOX_AREA.bry + 50));
      key_states[code] = OPEN_FLAG;
      down = !down;
   }
}
BENCHMARK(BM_ListBoxKeyPress)
   ->Args({1000, CHOSEN_NONE})
   ->Args({100000, CHOSEN_NONE})
   ->Args({1000, CHOSEN_BY_PROGRAM})
   ->Args({100000, CHOSEN_BY_PROGRAM})
   ->Unit(benchmark::kMicrosecond);

// A folder of empty files "file N.txt" on drive T:, mapped to a fresh
// temporary folder; removed with everything in it when the object dies.
class BigFolder {
public:
   explicit BigFolder(int files) {
      root = std::filesystem::temp_directory_path() /
             ("list-bench-" + std::to_string(getpid()) + "-" + std::to_string(files));
      std::filesystem::create_directories(root / "big");
      for (int n = 0; n < files; ++n) {
         std::ofstream(root / "big" / ("file " + std::to_string(n) + ".txt"));
      }
      drive_map.UnmapAll();
      drive_map.MapDrive('T', root.string());
   }
   ~BigFolder() {
      drive_map.Reset();
      ClearFileList();
      std::error_code ignored;
      std::filesystem::remove_all(root, ignored);
   }
   BigFolder(const BigFolder&) = delete;
   BigFolder& operator=(const BigFolder&) = delete;

private:
   std::filesystem::path root;
};

// Building the selector on the folder: the tree finds and opens it, the
// folder is listed and filtered, and the list box is filled from the list.
void BM_FileSelectorOpenFolder(benchmark::State& state) {
   if (!StartAllegro()) {
      state.SkipWithError("Allegro did not start");
      return;
   }
   const int files = static_cast<int>(state.range(0));
   BigFolder folder(files);
   for (auto _ : state) {
      FileSelector selector("fs", font, true, false, "Open", "T:\\big", "", "*", Rectangle(0, 0, 400, 300),
                            DEFAULT_WIDGET_FLAGS);
      if (selector.file_listbox.items.size() != static_cast<size_t>(files)) {
         state.SkipWithError("the selector did not list the folder");
         break;
      }
   }
}
BENCHMARK(BM_FileSelectorOpenFolder)
   ->Arg(2000)
   ->Arg(5000)
   ->Arg(10000)
   ->Arg(20000)
   ->Arg(50000)
   ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
