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

// One sample of a registered user function, as the plot window takes one per
// pixel column, for four typical bodies: a mix with '^', square roots and a
// quotient, a polynomial written with '^', and a product of calls. The time
// shown per sample is the time of the 800 samples divided by 800.
const char* const sample_bodies[] = {
   "sin(x)^2 + cos(x)^2 * 3 - x/7",
   "sqrt(x*x + 1) / (1 + fabs(x))",
   "x^3 - 2*x^2 + x - 5",
   "sin(x) * cos(x) * 3 - x/7",
};

static void Sample(benchmark::State& state, bool compiled) {
   const char* body = sample_bodies[state.range(0)];
   state.SetLabel(body);
   CustomFunction::use_compiled_bodies = compiled;
   CustomFunction* f = new CustomFunction(std::string("f(x) = ") + body);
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
   state.counters["per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * 800.0,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
   ClearUserFunctions();
   CustomFunction::use_compiled_bodies = true;
}

// As the plot window samples: the body flattened once, then run per sample.
static void SampleUserFunction(benchmark::State& state) {
   Sample(state, true);
}
BENCHMARK(SampleUserFunction)->DenseRange(0, 3);

// The same samples taken by walking the tree node by node, for comparison.
static void SampleUserFunctionByTreeWalk(benchmark::State& state) {
   Sample(state, false);
}
BENCHMARK(SampleUserFunctionByTreeWalk)->DenseRange(0, 3);

// The same bodies parsed and evaluated once, as the console does for a line.
static void ParseAndEvaluateOnce(benchmark::State& state) {
   const char* body = sample_bodies[state.range(0)];
   state.SetLabel(body);
   valuemap values = {{"x", 1.25}};
   for (auto _ : state) {
      Function f(body);
      double result = 0.0;
      benchmark::DoNotOptimize(f.Evaluate(values, &result));
      benchmark::DoNotOptimize(result);
   }
}
BENCHMARK(ParseAndEvaluateOnce)->DenseRange(0, 3);

BENCHMARK_MAIN();
