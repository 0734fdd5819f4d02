// The plot window's two kinds of frame against the 16.7 ms budget of 60 Hz:
// a full redraw of the graph (one sample of a user function per column of
// an 800 x 600 area, axes and curve drawn into the buffer) and an idle frame
// (nothing changed: the container only shows its buffer again).
#include <cerrno>
#include <cstdlib>

#include <allegro.h>
#include <benchmark/benchmark.h>

#include "app/Plotter.h"
#include "core/resources/BitmapHandler.h"
#include "core/input/InputState.h"
#include "engine/CustomFunction.h"
#include "widgets/WidgetHandler.h"

namespace {

bool StartAllegro() {
   static bool started = install_allegro(SYSTEM_NONE, &errno, atexit) == 0;
   set_color_depth(32);
   return started;
}

CustomFunction* TypicalFunction() {
   new CustomFunction("bench_f(x) = sin(x) * x^2 / 4 + sqrt(fabs(x)) - 3");
   return user_function_set["bench_f"];
}

void BM_FullGraphRedraw(benchmark::State& state) {
   if (!StartAllegro()) {
      state.SkipWithError("Allegro did not start");
      return;
   }
   CustomFunction* f = TypicalFunction();
   valuemap at_one{{"x", 1.0}};
   double value = 0.0;
   if (f->Evaluate(at_one, &value) != EVAL_SUCCESS) {
      state.SkipWithError("the sample function does not evaluate");
      ClearUserFunctions();
      return;
   }
   BITMAP* buffer = create_bitmap_ex(32, 800, 600);
   Plotter plotter("plotter", Rectangle(0, 0, 800, 600));
   plotter.SetFunction(f);
   plotter.SetView(-10, 10, -10, 10);
   plotter.variable = "x";
   for (auto _ : state) {
      plotter.DrawGraph(buffer, 0, 0);
      benchmark::ClobberMemory();
   }
   ClearUserFunctions();
   destroy_bitmap(buffer);
}
BENCHMARK(BM_FullGraphRedraw)->Unit(benchmark::kMillisecond);

// One frame of the plot window in which nothing changed: the input update,
// the container's update and input pass, and its draw pass, which finds
// nothing flagged and copies the buffer to the target.
void BM_IdleFrame(benchmark::State& state) {
   if (!StartAllegro()) {
      state.SkipWithError("Allegro did not start");
      return;
   }
   BITMAP* target = create_bitmap_ex(32, 800, 600);
   CustomFunction* f = TypicalFunction();
   {
      WidgetHandler gui("gui", target, Rectangle(0, 0, 800, 600), 0x33);
      gui.SetupBitmapHandlers(0, MEMORY, SOLID);
      Plotter plotter("plotter", Rectangle(0, 0, 800, 600));
      plotter.SetFunction(f);
      plotter.SetView(-10, 10, -10, 10);
      plotter.variable = "x";
      gui << plotter;
      gui.DisplayOn(target, 0, 0);
      for (auto _ : state) {
         UpdateInputState(1.0 / 60.0);
         gui.Update(1.0 / 60.0);
         gui.CheckInputs(mouse_state_x, mouse_state_y);
         gui.DisplayOn(target, 0, 0);
         benchmark::ClobberMemory();
      }
   }
   ClearUserFunctions();
   destroy_bitmap(target);
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
