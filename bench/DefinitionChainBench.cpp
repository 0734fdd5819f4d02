// Cost of chained definitions: f1(x) = x, then fN(x) = f<N-1>(x) + 1, each
// line copying the bodies of every definition below it. The chain is timed
// whole, alone and with 500 unrelated definitions registered first (every
// parse sees every registered name), and the memory the finished chain holds
// is reported beside the time.
#include <malloc.h>

#include <string>

#include <benchmark/benchmark.h>

#include "engine/CustomFunction.h"

namespace {

double MegabytesInUse() {
   return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

void DefineUnrelated(int count) {
   for (int i = 0; i < count; ++i) {
      new CustomFunction("u" + std::to_string(i) + "(x) = x*" + std::to_string(i));
   }
}

void DefineChain(int links) {
   new CustomFunction("f1(x) = x");
   for (int n = 2; n <= links; ++n) {
      new CustomFunction("f" + std::to_string(n) + "(x) = f" + std::to_string(n - 1) + "(x) + 1");
   }
}

void RunChain(benchmark::State& state, int unrelated) {
   const int links = static_cast<int>(state.range(0));
   double megabytes = 0.0;
   for (auto _ : state) {
      state.PauseTiming();
      ClearUserFunctions();
      DefineUnrelated(unrelated);
      double before = MegabytesInUse();
      state.ResumeTiming();
      DefineChain(links);
      state.PauseTiming();
      megabytes = MegabytesInUse() - before;
      ClearUserFunctions();
      state.ResumeTiming();
   }
   state.counters["MB_held"] = megabytes;
}

void BM_DefinitionChain(benchmark::State& state) {
   RunChain(state, 0);
}
BENCHMARK(BM_DefinitionChain)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_DefinitionChainAfter500Others(benchmark::State& state) {
   RunChain(state, 500);
}
BENCHMARK(BM_DefinitionChainAfter500Others)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
