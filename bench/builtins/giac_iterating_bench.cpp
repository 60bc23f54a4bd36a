// The iterating benchmarks' loads through giac's seq and sum, for a side-by-
// side ratio. giac's headers need C++17 (CMake compiles this file so).
#include "bench/builtins/iterating_bench_loads.h"
#include "bench/support/thread_cpu_clock.h"

#include <benchmark/benchmark.h>
#include <giac/config.h>
#include <giac/giac.h>

#include <algorithm>
#include <string>

namespace {

// Any character but 'l' gives the sum. Its 1.0 is a decimal number, so giac adds approximate terms
// instead of exact fractions.
giac::gen Load(char load, giac::context &context)
{
    const std::string n = std::to_string(kIteratingTerms);
    return giac::gen(load == 'l' ? "seq(x^2,x,1," + n + ")" : "sum(1/(x^2+1.0),x,1," + n + ")", &context);
}

void GiacIterating(benchmark::State &state, char load)
{
    giac::context context;
    // Built once, outside the timing, so the loop measures evaluation and not the parsing of the
    // text.
    giac::gen expression = Load(load, context);
    for (auto _ : state)
        benchmark::DoNotOptimize(giac::eval(expression, 1, &context));
    state.SetItemsProcessed(state.iterations() * kIteratingTerms);
}
BENCHMARK_CAPTURE(GiacIterating, seq, 'l')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GiacIterating, sum, 's')->Unit(benchmark::kMillisecond);

} // namespace

double GiacIteratingSeconds(char load)
{
    giac::context context;
    giac::gen expression = Load(load, context);
    double best = 1e30, total = 0;
    // Short runs are repeated until they total half a second, at least three in any case: runs of
    // 3 ms take 167 passes. Taking the minimum drops runs slowed by other work.
    for (int i = 0; i < 3 || total < 0.5; ++i) {
        const auto start = ThreadCpuSeconds();
        giac::eval(expression, 1, &context);
        const double seconds = (ThreadCpuSeconds() - start);
        best = std::min(best, seconds);
        total += seconds;
    }
    return best;
}
