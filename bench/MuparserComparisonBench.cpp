// This engine beside muparser, in one run: the four typical bodies sampled
// as the plot window samples a registered user function (800 samples a
// frame, the time shown per sample), and the same texts parsed and
// evaluated once, as the console does for a line. After the usual table a
// second one gives, per body, the fastest time of each side and their ratio
// (this engine / muparser, so below 1 means this engine is faster).
//
// muparser turns small whole powers into products, while '^' here stays a
// call of pow, so the two compute different values where '^' appears; the
// sums are printed only to keep both sides honest about doing the work.
//
// On a loaded machine run it with
//   --benchmark_repetitions=N --benchmark_enable_random_interleaving=true
// so that the repetitions of both sides are spread over the same stretch of
// time; the ratio table takes the fastest repetition of each side.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <muParser.h>

#include "engine/CustomFunction.h"
#include "engine/Function.h"

namespace {

const char* const sample_bodies[] = {
   "sin(x)^2 + cos(x)^2 * 3 - x/7",
   "sqrt(x*x + 1) / (1 + fabs(x))",
   "x^3 - 2*x^2 + x - 5",
   "sin(x) * cos(x) * 3 - x/7",
};
const int body_count = sizeof(sample_bodies) / sizeof(sample_bodies[0]);
const int samples_per_frame = 800;

double SampleAt(int column) {
   return -10.0 + 20.0 * column / (samples_per_frame - 1.0);
}

double Fabs(double v) {
   return std::fabs(v);
}

// muparser has abs but no fabs: the one name the bodies need is added.
void PrepareMuparser(mu::Parser& parser, double* x) {
   parser.DefineVar("x", x);
   parser.DefineFun("fabs", Fabs);
}

void SetPerSample(benchmark::State& state) {
   state.counters["per_sample"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * samples_per_frame,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void EngineSample(benchmark::State& state, int body) {
   CustomFunction* f = new CustomFunction(std::string("f(x) = ") + sample_bodies[body]);
   valuemap values;
   const std::string variable = "x";
   for (auto _ : state) {
      double sum = 0.0;
      for (int column = 0; column < samples_per_frame; ++column) {
         values[variable] = SampleAt(column);
         double result = 0.0;
         if (f->Evaluate(values, &result) == EVAL_SUCCESS) {
            sum += result;
         }
      }
      benchmark::DoNotOptimize(sum);
   }
   SetPerSample(state);
   ClearUserFunctions();
}

void MuparserSample(benchmark::State& state, int body) {
   double x = 0.0;
   mu::Parser parser;
   PrepareMuparser(parser, &x);
   parser.SetExpr(sample_bodies[body]);
   for (auto _ : state) {
      double sum = 0.0;
      for (int column = 0; column < samples_per_frame; ++column) {
         x = SampleAt(column);
         double result = parser.Eval();
         if (!std::isnan(result)) {
            sum += result;
         }
      }
      benchmark::DoNotOptimize(sum);
   }
   SetPerSample(state);
}

void EngineOnce(benchmark::State& state, int body) {
   valuemap values = {{"x", 1.25}};
   for (auto _ : state) {
      Function f(sample_bodies[body]);
      double result = 0.0;
      benchmark::DoNotOptimize(f.Evaluate(values, &result));
      benchmark::DoNotOptimize(result);
   }
}

// The console would keep one parser and give it each new line: only the
// text is set per line, the parser and its names are made once.
void MuparserOnce(benchmark::State& state, int body) {
   double x = 1.25;
   mu::Parser parser;
   PrepareMuparser(parser, &x);
   const std::string text = sample_bodies[body];
   for (auto _ : state) {
      parser.SetExpr(text);
      benchmark::DoNotOptimize(parser.Eval());
   }
}

// Keeps the fastest time per iteration of every run by name, beside the
// usual console output.
class KeepingReporter : public benchmark::ConsoleReporter {
public:
   void ReportRuns(const std::vector<Run>& runs) override {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& run : runs) {
         if (run.run_type != Run::RT_Iteration || run.error_occurred) {
            continue;
         }
         double nanoseconds = run.GetAdjustedRealTime() * ToNanoseconds(run.time_unit);
         std::string name = run.run_name.function_name;
         auto it = fastest.find(name);
         if (it == fastest.end() || nanoseconds < it->second) {
            fastest[name] = nanoseconds;
         }
      }
   }

   double Fastest(const std::string& name) const {
      auto it = fastest.find(name);
      return it == fastest.end() ? NAN : it->second;
   }

private:
   static double ToNanoseconds(benchmark::TimeUnit unit) {
      switch (unit) {
         case benchmark::kSecond:
            return 1e9;
         case benchmark::kMillisecond:
            return 1e6;
         case benchmark::kMicrosecond:
            return 1e3;
         default:
            return 1.0;
      }
   }

   std::map<std::string, double> fastest;
};

std::string Name(const char* what, const char* side, int body) {
   return std::string(what) + "/" + side + "/" + std::to_string(body);
}

void PrintRatios(const KeepingReporter& reporter) {
   std::printf("\n%-32s %12s %12s %7s   %12s %12s %7s\n", "body", "sample: this", "muparser", "ratio", "once: this",
               "muparser", "ratio");
   for (int body = 0; body < body_count; ++body) {
      double engine_sample = reporter.Fastest(Name("Sample", "engine", body)) / samples_per_frame;
      double muparser_sample = reporter.Fastest(Name("Sample", "muparser", body)) / samples_per_frame;
      double engine_once = reporter.Fastest(Name("ParseAndEvaluateOnce", "engine", body));
      double muparser_once = reporter.Fastest(Name("ParseAndEvaluateOnce", "muparser", body));
      std::printf("%-32s %9.1f ns %9.1f ns %7.2f   %9.0f ns %9.0f ns %7.2f\n", sample_bodies[body], engine_sample,
                  muparser_sample, engine_sample / muparser_sample, engine_once, muparser_once,
                  engine_once / muparser_once);
   }
   std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
   // The two sides of each body run next to each other, so a change in the
   // machine's load falls on both alike.
   for (int body = 0; body < body_count; ++body) {
      benchmark::RegisterBenchmark(Name("Sample", "engine", body).c_str(), EngineSample, body)
         ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(Name("Sample", "muparser", body).c_str(), MuparserSample, body)
         ->Unit(benchmark::kMicrosecond);
   }
   for (int body = 0; body < body_count; ++body) {
      benchmark::RegisterBenchmark(Name("ParseAndEvaluateOnce", "engine", body).c_str(), EngineOnce, body);
      benchmark::RegisterBenchmark(Name("ParseAndEvaluateOnce", "muparser", body).c_str(), MuparserOnce, body);
   }
   benchmark::Initialize(&argc, argv);
   if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
      return 1;
   }
   KeepingReporter reporter;
   benchmark::RunSpecifiedBenchmarks(&reporter);
   PrintRatios(reporter);
   benchmark::Shutdown();
   return 0;
}
