// The operator benchmarks' loads through giac's own evaluator, for a side-by-
// side ratio. giac's headers need C++17 (CMake compiles this file so).
#include "bench/builtins/operator_bench_loads.h"

#include <benchmark/benchmark.h>
#include <giac/config.h>
#include <giac/giac.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

// evaluate is called three times or more, so it must do the same work on each call. Runs of 0.3 s
// pass the half second after two, yet the third is still made; the lowest wall-clock time is
// returned.
template <typename F>
double BestSeconds(F evaluate)
{
    double best = 1e30;
    double total = 0;
    for (int i = 0; i < 3 || total < 0.5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        evaluate();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, seconds);
        total += seconds;
    }
    return best;
}

// The function that applies op a million times to a running value.
giac::gen DefineScalarLoop(char op, giac::context &context)
{
    // Operands this close to 1 keep the running value small through a million steps: from 1.5,
    // multiplying ends near 2.02, dividing near 1.11 and the power near 1.57. Adding climbs to
    // about 1,000,001.8.
    const std::string operand = op == '^' ? "1.0000001" : "1.0000003";
    // A starts again from 1.5 inside f, so each call repeats the same steps whatever ran before.
    const std::string body = std::string("f():={local A,I; A:=1.5; for I from 1 to ") +
                             std::to_string(kScalarSteps) + " do A:=A" + op + operand + "; od; return A;}";
    giac::eval(giac::gen(body, &context), 1, &context);
    return giac::gen("f()", &context);
}

// The list holds 0.001 to 10 in steps of 0.001 and is stored as L in the context. The returned L+L
// only names it, so it must be evaluated with that context.
giac::gen DefineListSum(giac::context &context)
{
    giac::vecteur items;
    for (int i = 0; i < kListItems; ++i)
        items.push_back(giac::gen((i + 1) / 1000.0));
    giac::sto(giac::gen(items, 0), giac::gen("L", &context), &context);
    return giac::gen("L+L", &context);
}

// Elements count up row by row in thousandths: row 0 ends at 0.141, row 1 starts at 0.142 and the
// last is 19.881. hadamard multiplies element by element, unlike the usual matrix product.
giac::gen DefineMatrixProduct(giac::context &context)
{
    giac::matrice rows;
    for (int r = 0; r < kMatrixSide; ++r) {
        giac::vecteur row;
        for (int c = 0; c < kMatrixSide; ++c)
            row.push_back(giac::gen((r * kMatrixSide + c + 1) / 1000.0));
        rows.push_back(giac::gen(row, 0));
    }
    giac::sto(giac::gen(rows, giac::_MATRIX__VECT), giac::gen("M", &context), &context);
    return giac::gen("hadamard(M,M)", &context);
}

void GiacScalar(benchmark::State &state, char op)
{
    giac::context context;
    giac::gen function = DefineScalarLoop(op, context);
    for (auto _ : state)
        benchmark::DoNotOptimize(giac::eval(function, 1, &context));
    state.SetItemsProcessed(state.iterations() * kScalarSteps);
}
BENCHMARK_CAPTURE(GiacScalar, add, '+')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GiacScalar, multiply, '*')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GiacScalar, divide, '/')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GiacScalar, power, '^')->Unit(benchmark::kMillisecond);

void GiacListSum(benchmark::State &state)
{
    giac::context context;
    giac::gen expression = DefineListSum(context);
    for (auto _ : state)
        benchmark::DoNotOptimize(giac::eval(expression, 1, &context));
    state.SetItemsProcessed(state.iterations() * kListItems);
}
BENCHMARK(GiacListSum)->Unit(benchmark::kMillisecond);

void GiacMatrixProduct(benchmark::State &state)
{
    giac::context context;
    giac::gen expression = DefineMatrixProduct(context);
    for (auto _ : state)
        benchmark::DoNotOptimize(giac::eval(expression, 1, &context));
    state.SetItemsProcessed(state.iterations() * kMatrixSide * kMatrixSide);
}
BENCHMARK(GiacMatrixProduct)->Unit(benchmark::kMillisecond);

} // namespace

double GiacScalarSeconds(char op)
{
    // The static array keeps the lowest time of each operator for the whole process, so a repeated
    // call can only lower the answer. Slot 3 takes '^'.
    static double best[4] = {1e30, 1e30, 1e30, 1e30};
    double &slot = best[op == '+' ? 0 : op == '*' ? 1 : op == '/' ? 2 : 3];
    giac::context context;
    giac::gen function = DefineScalarLoop(op, context);
    slot = std::min(slot, BestSeconds([&] { giac::eval(function, 1, &context); }));
    return slot;
}

double GiacListSumSeconds()
{
    static double best = 1e30;
    giac::context context;
    giac::gen expression = DefineListSum(context);
    best = std::min(best, BestSeconds([&] { giac::eval(expression, 1, &context); }));
    return best;
}

// The context and matrix are rebuilt on each call, outside the timed part, while the minimum
// carries over between calls.
double GiacMatrixProductSeconds()
{
    static double best = 1e30;
    giac::context context;
    giac::gen expression = DefineMatrixProduct(context);
    best = std::min(best, BestSeconds([&] { giac::eval(expression, 1, &context); }));
    return best;
}
