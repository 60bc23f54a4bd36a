// The interval engine's cost: nanoseconds per operation (add, multiply,
// divide, square root, sine, power) beside Boost.Interval's equivalents on
// the same operands, and whole program runs per second of two relations
// over a grid of boxes.
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/plot/implicit/interval_ops.h"
#include "Tamsk/plot/implicit/interval_program.h"
#include "Tamsk/plot/implicit/interval_rounding.h"

#include <benchmark/benchmark.h>
#include <boost/numeric/interval.hpp>

#include <vector>

namespace {

using TBoostInterval = boost::numeric::interval<
    double, boost::numeric::interval_lib::policies<
                boost::numeric::interval_lib::save_state<boost::numeric::interval_lib::rounded_transc_std<double>>,
                boost::numeric::interval_lib::checking_base<double>>>;

// Must remain a power of two, because the loops wrap with i & (kOperands - 1): 300 & 255 is 44.
constexpr int kOperands = 256;

struct TOperands {
    std::vector<TIntervalEntry> ours;
    std::vector<TBoostInterval> boost;
    TOperands()
    {
        for (int i = 0; i < kOperands; i++) {
            // Each lower bound is at least 0.25, so no divisor contains zero and roots and
            // logarithms are defined throughout. i = 8 gives lo = 3.21 and hi = 3.81.
            const double lo = 0.25 + i * 0.37, hi = lo + 0.5 + (i % 7) * 0.1;
            ours.push_back({lo, hi, 0, 0, 0});
            boost.emplace_back(lo, hi);
        }
    }
};

const TOperands &Operands()
{
    static const TOperands operands;
    return operands;
}

// The operation is a template argument, so the compiler knows the callee and can call it directly
// or inline it. Each function passed must match this signature exactly.
template <void (*Op)(const TIntervalEntry &, const TIntervalEntry &, TIntervalResults &)>
void Ours2(benchmark::State &state)
{
    const auto &v = Operands().ours;
    // One saver spans the whole loop, so its cost is not paid per operation. Boost's save_state
    // policy saves and restores the rounding mode around each operation, and that is part of the
    // Boost figures.
    TRoundingSaver saver;
    int i = 0;
    for (auto _ : state) {
        TIntervalResults out;
        // Pairs each operand with its successor, and entry 255 with entry 0.
        Op(v[i & (kOperands - 1)], v[(i + 1) & (kOperands - 1)], out);
        benchmark::DoNotOptimize(out.entries[0].hi);
        i++;
    }
}

template <void (*Op)(const TIntervalEntry &, TIntervalResults &)>
void Ours1(benchmark::State &state)
{
    const auto &v = Operands().ours;
    TRoundingSaver saver;
    int i = 0;
    for (auto _ : state) {
        TIntervalResults out;
        Op(v[i & (kOperands - 1)], out);
        benchmark::DoNotOptimize(out.entries[0].hi);
        i++;
    }
}

// Fixes the extra argument of IntervalDiv so that the call fits the three-parameter shape Ours2
// expects.
void DivideNoBranch(const TIntervalEntry &a, const TIntervalEntry &b, TIntervalResults &out)
{
    IntervalDiv(a, b, out, NoBranchBit);
}

void PowerGeneral(const TIntervalEntry &a, const TIntervalEntry &b, TIntervalResults &out)
{
    // The leading :: is needed: inside this namespace the plain name would mean this wrapper, not
    // the global PowerGeneral.
    IntervalPower(a, b, out, ::PowerGeneral);
}

// Always passes two operands; the lambdas for unary functions leave the second unnamed. It uses
// the same neighbour pairing as Ours2, so both sides work on the same bounds.
template <typename F>
void Boost(benchmark::State &state, F f)
{
    const auto &v = Operands().boost;
    int i = 0;
    for (auto _ : state) {
        const TBoostInterval r = f(v[i & (kOperands - 1)], v[(i + 1) & (kOperands - 1)]);
        benchmark::DoNotOptimize(r.upper());
        i++;
    }
}

void BM_AddOurs(benchmark::State &s) { Ours2<IntervalAdd>(s); }
void BM_AddBoost(benchmark::State &s) { Boost(s, [](auto a, auto b) { return a + b; }); }
void BM_MulOurs(benchmark::State &s) { Ours2<IntervalMul>(s); }
void BM_MulBoost(benchmark::State &s) { Boost(s, [](auto a, auto b) { return a * b; }); }
void BM_DivOurs(benchmark::State &s) { Ours2<DivideNoBranch>(s); }
void BM_DivBoost(benchmark::State &s) { Boost(s, [](auto a, auto b) { return a / b; }); }
void BM_SqrtOurs(benchmark::State &s) { Ours1<IntervalSqrt>(s); }
void BM_SqrtBoost(benchmark::State &s) { Boost(s, [](auto a, auto) { return boost::numeric::sqrt(a); }); }
void BM_SinOurs(benchmark::State &s) { Ours1<IntervalSin>(s); }
void BM_SinBoost(benchmark::State &s) { Boost(s, [](auto a, auto) { return boost::numeric::sin(a); }); }
void BM_ExpOurs(benchmark::State &s) { Ours1<IntervalExp>(s); }
void BM_ExpBoost(benchmark::State &s) { Boost(s, [](auto a, auto) { return boost::numeric::exp(a); }); }
void BM_PowOurs(benchmark::State &s) { Ours2<PowerGeneral>(s); }
void BM_PowBoost(benchmark::State &s)
{
    // Writes a^b as exp(b * log a), which needs a positive base; the operand table provides one.
    Boost(s, [](auto a, auto b) { return boost::numeric::exp(b * boost::numeric::log(a)); });
}

BENCHMARK(BM_AddOurs);
BENCHMARK(BM_AddBoost);
BENCHMARK(BM_MulOurs);
BENCHMARK(BM_MulBoost);
BENCHMARK(BM_DivOurs);
BENCHMARK(BM_DivBoost);
BENCHMARK(BM_SqrtOurs);
BENCHMARK(BM_SqrtBoost);
BENCHMARK(BM_SinOurs);
BENCHMARK(BM_SinBoost);
BENCHMARK(BM_ExpOurs);
BENCHMARK(BM_ExpBoost);
BENCHMARK(BM_PowOurs);
BENCHMARK(BM_PowBoost);

// Runs of a compiled relation over a 64 x 64 grid of boxes on [-4, 4]^2;
// items per second are runs per second.
void RunRelation(benchmark::State &state, const char16_t *text)
{
    const char16_t *error = nullptr;
    TVexaObj *relation = ParseText(text, &error, nullptr, nullptr, nullptr, false, true);
    TIntervalProgram program;
    // The error test comes first, so an error object is never compiled. Both ways out release the
    // relation exactly once.
    if (IsErrorObject(relation) || !program.Compile(relation, false)) {
        ReleaseObject(relation);
        state.SkipWithError("the relation did not compile");
        return;
    }
    ReleaseObject(relation);
    int i = 0;
    for (auto _ : state) {
        // The low six bits of i are the column and the next six the row: i = 130 gives gx = 2 and
        // gy = 2, the box from -3.75 to -3.625 on both axes. The grid repeats after 4096 runs.
        const int gx = i & 63, gy = (i >> 6) & 63;
        // The step 8/64 = 0.125 is exact in binary, so neighbouring boxes share their edges
        // without gap or overlap.
        program.SetXInterval(-4 + gx * 0.125, -4 + (gx + 1) * 0.125);
        program.SetYInterval(-4 + gy * 0.125, -4 + (gy + 1) * 0.125);
        benchmark::DoNotOptimize(program.Run());
        i++;
    }
    state.SetItemsProcessed(state.iterations());
}

// The grid holds boxes wholly inside the circle of radius 2, wholly outside it and across its
// edge, so the time is an average over all three.
void BM_RunCircle(benchmark::State &s) { RunRelation(s, u"X^2+Y^2<4"); }
void BM_RunSinCos(benchmark::State &s) { RunRelation(s, u"SIN(X)=COS(Y)"); }
BENCHMARK(BM_RunCircle);
BENCHMARK(BM_RunSinCos);

} // namespace
