// The function benchmarks' loops through giac's own evaluator, for a side-
// by-side ratio. giac's headers need C++17 (CMake compiles this file so).
#include "bench/builtins/function_bench_loads.h"
#include "bench/support/thread_cpu_clock.h"

#include <benchmark/benchmark.h>
#include <giac/config.h>
#include <giac/giac.h>

#include <algorithm>
#include <string>

namespace {

// The function that calls the function kFunctionCalls times on 0.7.
giac::gen DefineCallLoop(char function, giac::context &context)
{
    // Any character other than 's' or 'l' selects the power, so '^' needs no test of its own.
    const std::string call = function == 's' ? "sin(A)" : function == 'l' ? "ln(A)" : "A^1.0000001";
    // Each result goes to B while A stays 0.7, so all the calls do the same work and no result
    // feeds the next.
    const std::string body = std::string("g():={local A,B,I; A:=0.7; for I from 1 to ") +
                             std::to_string(kFunctionCalls) + " do B:=" + call + "; od; return B;}";
    // Evaluating the text defines g inside this context, so the g() returned below must be
    // evaluated with the same context.
    giac::eval(giac::gen(body, &context), 1, &context);
    return giac::gen("g()", &context);
}

void GiacFunction(benchmark::State &state, char function)
{
    giac::context context;
    giac::gen loop = DefineCallLoop(function, context);
    for (auto _ : state)
        benchmark::DoNotOptimize(giac::eval(loop, 1, &context));
    state.SetItemsProcessed(state.iterations() * kFunctionCalls);
}
BENCHMARK_CAPTURE(GiacFunction, sin, 's')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GiacFunction, ln, 'l')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GiacFunction, power, '^')->Unit(benchmark::kMillisecond);

} // namespace

double GiacFunctionSeconds(char function)
{
    giac::context context;
    giac::gen loop = DefineCallLoop(function, context);
    double best = 1e30, total = 0;
    // At least three runs are made, and more until they add up to half a second: runs of 0.2 s
    // stop after three, runs of 0.04 s after thirteen. The fastest is returned.
    for (int i = 0; i < 3 || total < 0.5; ++i) {
        const auto start = ThreadCpuSeconds();
        giac::eval(loop, 1, &context);
        const double seconds = (ThreadCpuSeconds() - start);
        best = std::min(best, seconds);
        total += seconds;
    }
    return best;
}
