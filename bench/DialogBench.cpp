// Dialogs against their sizes: a dialog of N members, labels and buttons
// taking turns in a grid, drawn into its memory buffer. A frame at rest
// (Update and CheckInputs, no drawing), one label changed and all labels
// changed (each a frame and a drawing), N more members added after a
// drawing and then drawn, N removed one by one and N removed at a drawing,
// a tab switch (half the members hidden, the other half shown, then drawn),
// every member of a crowd moved by a pixel (each a frame and a drawing,
// beside the same frames repainted whole); H dialogs made and destroyed,
// and N widgets deleted while H dialogs live.
// Every figure should grow with what the dialog holds and what changed,
// N log N at most; the table after the runs gives each figure against the
// one of the same kind before it.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <allegro.h>
#include <benchmark/benchmark.h>

#include "core/input/InputState.h"
#include "widgets/Button.h"
#include "widgets/TextWidget.h"
#include "widgets/WidgetHandler.h"

namespace {

bool StartAllegro() {
   static bool started = install_allegro(SYSTEM_NONE, &errno, atexit) == 0;
   set_color_depth(32);
   return started;
}

const double FRAME = 1.0 / 60.0;
const int CELL_W = 48;
const int CELL_H = 14;

// Grid cells leave a gap of 4 pixels to the right of each member: the
// pointer rests there, over no member, so that the hover search walks them
// all.
Rectangle Cell(int index, int columns) {
   return Rectangle((index % columns) * CELL_W, (index / columns) * CELL_H, CELL_W - 4, CELL_H - 2);
}

// A dialog laid out for a grid of `capacity` cells, holding its first
// `count` members: even cells are labels, odd cells buttons. A button in
// the middle has the focus, so that removals in add order meet it halfway.
class GridDialog {
public:
   GridDialog(int count, int capacity)
      : columns(std::max(10, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(capacity)))))),
        rows((capacity + columns - 1) / columns),
        target(create_bitmap_ex(32, columns * CELL_W, rows * CELL_H)),
        gui("dialog", target, Rectangle(0, 0, columns * CELL_W, rows * CELL_H), DEFAULT_WIDGET_FLAGS) {
      gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID);
      for (int i = 0; i < count; ++i) {
         AddMember();
      }
      if (count > 1) {
         gui.GiveWidgetFocus(members[(count / 2) | 1], true);
      }
   }
   // The handler deletes its members; the target is only drawn on.
   ~GridDialog() { destroy_bitmap(target); }
   GridDialog(const GridDialog&) = delete;
   GridDialog& operator=(const GridDialog&) = delete;

   void AddMember() {
      const int i = static_cast<int>(members.size());
      const Rectangle r = Cell(i, columns);
      WidgetBase* w = nullptr;
      if (i % 2 == 0) {
         TextWidget* label = new TextWidget("label " + std::to_string(i), "L" + std::to_string(i), font,
                                            ALIGN_LEFT, ALIGN_TOP, r.x, r.y, DEFAULT_WIDGET_FLAGS);
         labels.push_back(label);
         w = label;
      } else {
         w = new Button("button " + std::to_string(i), RECTANGLE_BTN, SPRING_BTN, font, "B", InputGroup(), r,
                        DEFAULT_WIDGET_FLAGS);
      }
      members.push_back(w);
      gui.AddWidget(w, true);
   }

   void Frame() {
      benchmark::DoNotOptimize(gui.Update(FRAME));
      benchmark::DoNotOptimize(gui.CheckInputs(CELL_W - 2, 2));
   }

   void Draw() {
      gui.DisplayOn(target, 0, 0);
      benchmark::ClobberMemory();
   }

   const int columns;
   const int rows;
   BITMAP* target;
   WidgetHandler gui;
   std::vector<WidgetBase*> members;
   std::vector<TextWidget*> labels;
};

// No key down, no button, the pointer still.
void QuietInput() {
   ResetInputState();
   UpdateInputState(0.0);
}

#define START_OR_SKIP(state)                              \
   if (!StartAllegro()) {                                 \
      (state).SkipWithError("Allegro did not start");     \
      return;                                             \
   }                                                      \
   QuietInput()

void BM_DialogFrameAtRest(benchmark::State& state) {
   START_OR_SKIP(state);
   const int n = static_cast<int>(state.range(0));
   GridDialog dialog(n, n);
   dialog.Draw();
   for (auto _ : state) {
      dialog.Frame();
   }
}

void BM_DialogOneLabelChanged(benchmark::State& state) {
   START_OR_SKIP(state);
   const int n = static_cast<int>(state.range(0));
   GridDialog dialog(n, n);
   dialog.Draw();
   TextWidget* label = dialog.labels[dialog.labels.size() / 2];
   int turn = 0;
   for (auto _ : state) {
      label->SetText(++turn % 2 ? "x" : "y");
      dialog.Frame();
      dialog.Draw();
   }
}

void BM_DialogAllLabelsChanged(benchmark::State& state) {
   START_OR_SKIP(state);
   const int n = static_cast<int>(state.range(0));
   GridDialog dialog(n, n);
   dialog.Draw();
   int turn = 0;
   for (auto _ : state) {
      const char* text = ++turn % 2 ? "x" : "y";
      for (TextWidget* label : dialog.labels) {
         label->SetText(text);
      }
      dialog.Frame();
      dialog.Draw();
   }
}

// Milliseconds since start, added to a counter that the benchmark reports
// per iteration: the part of a figure that the container's bookkeeping
// takes, apart from the drawing that follows it.
class PartTimer {
public:
   PartTimer() : start(std::chrono::steady_clock::now()) {}
   void AddTo(double& total_ms) const {
      total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
   }

private:
   std::chrono::steady_clock::time_point start;
};

void ReportPart(benchmark::State& state, const char* name, double total_ms) {
   state.counters[name] = total_ms / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

// A dialog of N members, drawn; N more added, then drawn. The counter
// add_ms is the additions alone.
void BM_DialogAddAfterDrawing(benchmark::State& state) {
   START_OR_SKIP(state);
   const int n = static_cast<int>(state.range(0));
   double add_ms = 0.0;
   for (auto _ : state) {
      state.PauseTiming();
      auto dialog = std::make_unique<GridDialog>(n, 2 * n);
      dialog->Draw();
      state.ResumeTiming();
      const PartTimer adding;
      for (int i = 0; i < n; ++i) {
         dialog->AddMember();
      }
      adding.AddTo(add_ms);
      dialog->Draw();
      state.PauseTiming();
      dialog.reset();
      state.ResumeTiming();
   }
   ReportPart(state, "add_ms", add_ms);
}

// Every member removed with RemoveWidget, in the order they were added.
void BM_DialogRemoveOneByOne(benchmark::State& state) {
   START_OR_SKIP(state);
   const int n = static_cast<int>(state.range(0));
   for (auto _ : state) {
      state.PauseTiming();
      auto dialog = std::make_unique<GridDialog>(n, n);
      dialog->Draw();
      state.ResumeTiming();
      for (WidgetBase* w : dialog->members) {
         dialog->gui.RemoveWidget(w);
      }
      state.PauseTiming();
      dialog.reset();
      state.ResumeTiming();
   }
}

// Every member queued for removal, one by one, and removed at the next
// drawing. The counter remove_ms is the queueing and the removals alone.
void BM_DialogRemoveQueued(benchmark::State& state) {
   START_OR_SKIP(state);
   const int n = static_cast<int>(state.range(0));
   double remove_ms = 0.0;
   for (auto _ : state) {
      state.PauseTiming();
      auto dialog = std::make_unique<GridDialog>(n, n);
      dialog->Draw();
      state.ResumeTiming();
      const PartTimer removing;
      for (WidgetBase* w : dialog->members) {
         dialog->gui.QueueRemoval(w);
      }
      dialog->gui.RemoveQueuedWidgets();
      removing.AddTo(remove_ms);
      dialog->Draw();
      state.PauseTiming();
      dialog.reset();
      state.ResumeTiming();
   }
   ReportPart(state, "remove_ms", remove_ms);
}

// Two tab pages of N/2 members each, the first shown: each switch hides the
// page shown and shows the other, then draws. The counter switch_ms is the
// hiding and showing and the frame, without the drawing.
void BM_DialogTabSwitch(benchmark::State& state) {
   START_OR_SKIP(state);
   const int n = static_cast<int>(state.range(0));
   GridDialog dialog(n, n);
   const size_t half = dialog.members.size() / 2;
   for (size_t i = half; i < dialog.members.size(); ++i) {
      dialog.members[i]->HideWidget();
   }
   dialog.Draw();
   bool first_shown = true;
   double switch_ms = 0.0;
   for (auto _ : state) {
      const PartTimer switching;
      for (size_t i = 0; i < dialog.members.size(); ++i) {
         const bool in_first = i < half;
         if (in_first == first_shown) {
            dialog.members[i]->HideWidget();
         } else {
            dialog.members[i]->ShowWidget();
         }
      }
      first_shown = !first_shown;
      dialog.Frame();
      switching.AddTo(switch_ms);
      dialog.Draw();
   }
   ReportPart(state, "switch_ms", switch_ms);
}

// N buttons of 30 x 14 strewn over 640 x 340, overlapping more the more
// there are, as a window of moving pieces has them: each frame every one
// moves by a pixel, right then back left, and the dialog is drawn.
class MovingCrowd {
public:
   static const int WIDTH = 640;
   static const int HEIGHT = 340;

   explicit MovingCrowd(int count)
      : target(create_bitmap_ex(32, WIDTH, HEIGHT)),
        gui("crowd", target, Rectangle(0, 0, WIDTH, HEIGHT), DEFAULT_WIDGET_FLAGS) {
      gui.SetupBitmapHandlers(BG_COLOR, MEMORY, SOLID);
      // A fixed seed: every run and every size lays the same crowd out.
      std::mt19937 random(7);
      std::uniform_int_distribution<int> x(0, WIDTH - 31), y(0, HEIGHT - 14);
      for (int i = 0; i < count; ++i) {
         Button* b = new Button("button " + std::to_string(i), RECTANGLE_BTN, SPRING_BTN, font, "B", InputGroup(),
                                Rectangle(x(random), y(random), 30, 14), DEFAULT_WIDGET_FLAGS);
         members.push_back(b);
         gui.AddWidget(b, true);
      }
   }
   ~MovingCrowd() { destroy_bitmap(target); }
   MovingCrowd(const MovingCrowd&) = delete;
   MovingCrowd& operator=(const MovingCrowd&) = delete;

   void MoveEveryMember() {
      step = -step;
      for (WidgetBase* w : members) {
         w->SetDrawPos(w->area.x + step, w->area.y);
      }
   }

   void Frame() {
      benchmark::DoNotOptimize(gui.Update(FRAME));
      benchmark::DoNotOptimize(gui.CheckInputs(-1, -1));
   }

   void Draw() {
      gui.DisplayOn(target, 0, 0);
      benchmark::ClobberMemory();
   }

   BITMAP* target;
   WidgetHandler gui;
   std::vector<WidgetBase*> members;

private:
   int step = -1;
};

// Every member moved, then a frame and a drawing: the container repaints
// the places left and taken, or, asked to, the whole dialog, which is what
// the former should cost at most, give or take.
void RunEveryMemberMoves(benchmark::State& state, bool repaint_whole) {
   START_OR_SKIP(state);
   MovingCrowd crowd(static_cast<int>(state.range(0)));
   crowd.Draw();
   for (auto _ : state) {
      crowd.MoveEveryMember();
      crowd.Frame();
      if (repaint_whole) {
         crowd.gui.SetRedrawAllFlag();
      }
      crowd.Draw();
   }
}

void BM_DialogEveryMemberMoves(benchmark::State& state) {
   RunEveryMemberMoves(state, false);
}

void BM_DialogEveryMemberMovesFullRepaint(benchmark::State& state) {
   RunEveryMemberMoves(state, true);
}

WidgetHandler* NewTitledDialog(int i) {
   return new WidgetHandler("dialog " + std::to_string(i), font, "Title", false, true, nullptr,
                            Rectangle(0, 0, 120, 80), DEFAULT_WIDGET_FLAGS);
}

// H dialogs with title bars made, then destroyed, first made first: the
// figure covers both, the counter destroy_ms the destruction alone.
void BM_DialogsMadeThenDestroyed(benchmark::State& state) {
   START_OR_SKIP(state);
   const int h = static_cast<int>(state.range(0));
   double destroy_ms = 0.0;
   for (auto _ : state) {
      std::vector<WidgetHandler*> dialogs;
      dialogs.reserve(h);
      for (int i = 0; i < h; ++i) {
         dialogs.push_back(NewTitledDialog(i));
      }
      const PartTimer destroying;
      for (WidgetHandler* d : dialogs) {
         delete d;
      }
      destroying.AddTo(destroy_ms);
   }
   ReportPart(state, "destroy_ms", destroy_ms);
}

// N labels deleted, outside any dialog, while H titled dialogs live.
void BM_WidgetsDeletedWhileDialogsLive(benchmark::State& state) {
   START_OR_SKIP(state);
   const int n = static_cast<int>(state.range(0));
   const int h = static_cast<int>(state.range(1));
   std::vector<std::unique_ptr<WidgetHandler>> live;
   for (int i = 0; i < h; ++i) {
      live.emplace_back(NewTitledDialog(i));
   }
   for (auto _ : state) {
      state.PauseTiming();
      std::vector<TextWidget*> labels;
      labels.reserve(n);
      for (int i = 0; i < n; ++i) {
         labels.push_back(new TextWidget("label", "L", font, ALIGN_LEFT, ALIGN_TOP, 0, 0, DEFAULT_WIDGET_FLAGS));
      }
      state.ResumeTiming();
      for (TextWidget* label : labels) {
         delete label;
      }
   }
}

#define DIALOG_SIZES(bench) BENCHMARK(bench)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)

DIALOG_SIZES(BM_DialogFrameAtRest);
DIALOG_SIZES(BM_DialogOneLabelChanged);
DIALOG_SIZES(BM_DialogAllLabelsChanged);
DIALOG_SIZES(BM_DialogAddAfterDrawing);
DIALOG_SIZES(BM_DialogRemoveOneByOne);
DIALOG_SIZES(BM_DialogRemoveQueued);
DIALOG_SIZES(BM_DialogTabSwitch);
DIALOG_SIZES(BM_DialogEveryMemberMoves);
DIALOG_SIZES(BM_DialogEveryMemberMovesFullRepaint);
BENCHMARK(BM_DialogsMadeThenDestroyed)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidgetsDeletedWhileDialogsLive)
   ->Args({10000, 0})
   ->Args({10000, 5000})
   ->Unit(benchmark::kMillisecond);

// The console report as usual, then each figure (and each part counted on
// its own) against the one of the same benchmark before it: the next size
// up over the last.
class RatioReporter : public benchmark::ConsoleReporter {
public:
   void ReportRuns(const std::vector<Run>& reports) override {
      ConsoleReporter::ReportRuns(reports);
      for (const Run& run : reports) {
         if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
            figures.push_back({run.run_name.function_name, run.run_name.args, run.GetAdjustedRealTime()});
            for (const auto& counter : run.counters) {
               figures.push_back({run.run_name.function_name + " " + counter.first, run.run_name.args,
                                  counter.second.value});
            }
         }
      }
   }

   void PrintRatios() const {
      std::printf("\n%-46s %-14s %12s %10s\n", "benchmark", "size", "ms", "ratio");
      std::map<std::string, double> last;
      for (const Figure& f : figures) {
         auto before = last.find(f.family);
         char ratio[32] = "";
         if (before != last.end() && before->second > 0.0) {
            std::snprintf(ratio, sizeof ratio, "%.1fx", f.ms / before->second);
         }
         std::printf("%-46s %-14s %12.3f %10s\n", f.family.c_str(), f.args.c_str(), f.ms, ratio);
         last[f.family] = f.ms;
      }
   }

private:
   struct Figure {
      std::string family;
      std::string args;
      double ms;
   };
   std::vector<Figure> figures;
};

}  // namespace

int main(int argc, char** argv) {
   benchmark::Initialize(&argc, argv);
   if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
      return 1;
   }
   RatioReporter reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
   reporter.PrintRatios();
   benchmark::Shutdown();
   return 0;
}
