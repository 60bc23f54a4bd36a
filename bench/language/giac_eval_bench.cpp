// The evaluator benchmarks' loads run through giac's own evaluator, for a
// side-by-side ratio. giac's headers need C++17 (CMake compiles this file so).
#include "bench/language/eval_bench_sizes.h"
#include "bench/support/thread_cpu_clock.h"

#include <benchmark/benchmark.h>
#include <giac/config.h>
#include <giac/giac.h>

#include <algorithm>

namespace {

constexpr int kTimedRuns = 3;
constexpr double kTimedSeconds = 0.5;

// The shortest of at least a few runs of evaluate filling half a second, in
// seconds: short loads are timed warm, as the benchmark loop times them.
template <typename F>
double BestSeconds(F evaluate)
{
    double best = 1e30;
    double total = 0;
    for (int i = 0; i < kTimedRuns || total < kTimedSeconds; ++i) {
        const auto start = ThreadCpuSeconds();
        evaluate();
        const double seconds = (ThreadCpuSeconds() - start);
        best = std::min(best, seconds);
        total += seconds;
    }
    return best;
}

// Defines the counting loop as a function in context; answers its call.
giac::gen DefineForLoop(giac::context &context)
{
    giac::gen body("f():={local A,I; A:=0; for I from 1 to 1000000 do A:=A+I; od; return A;}", &context);
    giac::eval(body, 1, &context);
    return giac::gen("f()", &context);
}

// Stores the list (i + 1) / 1000 as L in context; answers sin(L).
giac::gen DefineSinOverList(giac::context &context)
{
    giac::vecteur items;
    for (int i = 0; i < kListSize; ++i)
        items.push_back(giac::gen((i + 1) / 1000.0));
    giac::sto(giac::gen(items, 0), giac::gen("L", &context), &context);
    return giac::gen("sin(L)", &context);
}

void GiacForLoop(benchmark::State &state)
{
    giac::context context;
    giac::gen function = DefineForLoop(context);
    for (auto _ : state) {
        giac::gen value = giac::eval(function, 1, &context);
        if (value.type != giac::_INT_ && value.type != giac::_ZINT)
            state.SkipWithError("giac: no integer sum");
        else if (value != giac::gen(kLoopCount * (kLoopCount + 1) / 2))
            state.SkipWithError("giac: wrong sum");
    }
    state.SetItemsProcessed(state.iterations() * kLoopCount);
}
BENCHMARK(GiacForLoop)->Unit(benchmark::kMillisecond);

void GiacSinOverList(benchmark::State &state)
{
    giac::context context;
    giac::gen expression = DefineSinOverList(context);
    for (auto _ : state) {
        giac::gen value = giac::eval(expression, 1, &context);
        if (value.type != giac::_VECT || value._VECTptr->size() != kListSize)
            state.SkipWithError("giac: no list of results");
    }
    state.SetItemsProcessed(state.iterations() * kListSize);
}
BENCHMARK(GiacSinOverList)->Unit(benchmark::kMillisecond);

} // namespace

double GiacForLoopSeconds()
{
    static double best = 1e30;
    giac::context context;
    giac::gen function = DefineForLoop(context);
    best = std::min(best, BestSeconds([&] { giac::eval(function, 1, &context); }));
    return best;
}

double GiacSinOverListSeconds()
{
    static double best = 1e30;
    giac::context context;
    giac::gen expression = DefineSinOverList(context);
    best = std::min(best, BestSeconds([&] { giac::eval(expression, 1, &context); }));
    return best;
}
