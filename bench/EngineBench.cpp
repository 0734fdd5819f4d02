#include <benchmark/benchmark.h>

#include <sstream>

#include "core/Log.h"
#include "engine/CustomFunction.h"
#include "engine/Function.h"

// A typical console line: parsed into a tree and evaluated once, as the
// console does for every expression it reads.
static void ParseAndEvaluateConsoleLine(benchmark::State& state) {
   valuemap values = {{"x", 1.25}};
   for (auto _ : state) {
      Function f("sin(x)^2 + cos(x)^2 * 3 - x/7");
      double result = 0.0;
      benchmark::DoNotOptimize(f.Evaluate(values, &result));
      benchmark::DoNotOptimize(result);
   }
}
BENCHMARK(ParseAndEvaluateConsoleLine);

// What the plot window does per frame: one value per pixel column of an
// 800-pixel window, from a registered user function.
static void EvaluateUserFunctionAt800Points(benchmark::State& state) {
   CustomFunction* f = new CustomFunction("f(x) = sin(x)^2 + cos(x)^2 * 3 - x/7");
   valuemap values;
   for (auto _ : state) {
      double sum = 0.0;
      for (int column = 0; column < 800; ++column) {
         values["x"] = -10.0 + 20.0 * column / 799.0;
         double result = 0.0;
         if (f->Evaluate(values, &result) == EVAL_SUCCESS) {
            sum += result;
         }
      }
      benchmark::DoNotOptimize(sum);
   }
   ClearUserFunctions();
}
BENCHMARK(EvaluateUserFunctionAt800Points);

BENCHMARK_MAIN();
