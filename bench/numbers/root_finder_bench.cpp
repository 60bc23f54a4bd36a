// SolveRoot and IntegrateReal on the cases their tests use: time per call and,
// as counters, the evaluations of the caller's function each one needs.
#include "Tamsk/numbers/solvers/numeric_integration.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/numbers/solvers/root_finder.h"

#include <benchmark/benchmark.h>

namespace {

using TFormula = void (*)(const TBcdReal &x, TBcdReal *out);

using realv::Div;
using realv::Mul;
using realv::Sub;

// The table is offset by ten so that negative integers fit: -1 reads slot 9 and 7 reads slot 17.
// An n below -10 would index before its start.
TBcdReal Real(int n) { return *SmallIntegerReals[n + 10]; }

void SquareMinusTwo(const TBcdReal &x, TBcdReal *out) { *out = Sub(Mul(x, x), Real(2)); }
// At 2 this gives -1 and at 3 it gives 16, so the two guesses of its case enclose a sign change.
void CubicMinusLinear(const TBcdReal &x, TBcdReal *out) { *out = Sub(Sub(Mul(Mul(x, x), x), Mul(Real(2), x)), Real(5)); }
void CosMinusX(const TBcdReal &x, TBcdReal *out)
{
    TBcdReal c = RealZero;
    TrigReal(&x, &c, TrigCos, AngleRadians);
    *out = Sub(c, x);
}
// Between 1 and 2 the sign changes at the pole near 1.57, not at a root.
void Tangent(const TBcdReal &x, TBcdReal *out) { TrigReal(&x, out, TrigTan, AngleRadians); }
void Reciprocal(const TBcdReal &x, TBcdReal *out) { *out = Div(RealOne, x); }
// The sum is written back over its own first operand. The value is never below 1, so there is no
// root to find.
void SquarePlusOne(const TBcdReal &x, TBcdReal *out) { *out = Mul(x, x); AddReal(out, &RealOne, out, false); }
void Constant(const TBcdReal &, TBcdReal *out) { *out = Real(7); }
void Sin(const TBcdReal &x, TBcdReal *out) { TrigReal(&x, out, TrigSin, AngleRadians); }
void Ln(const TBcdReal &x, TBcdReal *out) { LnReal(&x, out); }
void Exp(const TBcdReal &x, TBcdReal *out) { ExpReal(&x, out, nullptr); }
void InverseSqrt(const TBcdReal &x, TBcdReal *out)
{
    TBcdReal r = RealZero;
    SqrtReal(&x, &r);
    *out = Div(RealOne, r);
}
// The integral of 4/(1+x^2) over 0..1 is pi; the integrand falls from 4 at 0 to 2 at 1.
void ArcTanSlope(const TBcdReal &x, TBcdReal *out)
{
    TBcdReal d = Mul(x, x);
    AddReal(&d, &RealOne, &d, false);
    *out = Div(Real(4), d);
}

// Travels through the solver as userData. The count keeps growing over all timed calls and is
// divided by their number at the end.
struct TCounted {
    TFormula formula;
    long evaluations;
};

// userData must point to a TCounted. The formulas return no status, so 0 is reported for each
// evaluation.
int Evaluate(const TBcdReal *x, void *userData, TBcdReal *value)
{
    auto *counted = static_cast<TCounted *>(userData);
    ++counted->evaluations;
    counted->formula(*x, value);
    return 0;
}

// Equal guesses stand for a single starting point, as the "from 1" labels show.
struct TRootCase {
    const char *name;
    TFormula formula;
    int guess1, guess2;
};
const TRootCase kRootCases[] = {
    {"x^2-2 from 1", SquareMinusTwo, 1, 1},    {"x^3-2x-5 from 2, 3", CubicMinusLinear, 2, 3},
    {"cos x - x from 0", CosMinusX, 0, 0},     {"pole of tan, 1..2", Tangent, 1, 2},
    {"1/x across 0 (gap)", Reciprocal, -1, 1}, {"1/x from 1 (no root)", Reciprocal, 1, 1},
    {"x^2+1 (extremum)", SquarePlusOne, 1, 1}, {"constant", Constant, 1, 2},
};

void BM_SolveRoot(benchmark::State &state)
{
    const TRootCase &c = kRootCases[state.range(0)];
    const TBcdReal g1 = Real(c.guess1), g2 = Real(c.guess2);
    TCounted counted{c.formula, 0};
    long calls = 0;
    for (auto _ : state) {
        // Both outputs are reset on each pass, so no solve starts with the answer of the one
        // before.
        TBcdReal x = RealZero, other = RealZero;
        benchmark::DoNotOptimize(SolveRoot(&g1, &g2, Evaluate, nullptr, &counted, &x, &other));
        ++calls;
    }
    state.SetLabel(c.name);
    state.counters["evaluations"] = static_cast<double>(counted.evaluations) / static_cast<double>(calls);
}
// DenseRange includes both ends, hence the -1: eight rows give the arguments 0 to 7.
BENCHMARK(BM_SolveRoot)->DenseRange(0, sizeof kRootCases / sizeof kRootCases[0] - 1);

struct TIntegralCase {
    const char *name;
    TFormula formula;
    TBcdReal lower, upper;
};

void BM_IntegrateReal(benchmark::State &state)
{
    // The limits are copied when the benchmark runs, after static initialisation, so the library
    // constants already hold their values.
    const TIntegralCase cases[] = {
        {"sin on 0..pi", Sin, RealZero, RealPi12},
        {"4/(1+x^2) on 0..1", ArcTanSlope, RealZero, RealOne},
        {"1/sqrt x on 0..1", InverseSqrt, RealZero, RealOne},
        {"ln x on 0..1", Ln, RealZero, RealOne},
        {"e^x on 0..1", Exp, RealZero, RealOne},
    };
    const TIntegralCase &c = cases[state.range(0)];
    TBcdReal tolerance = RealOne;
    // Keeps the digits of RealOne and changes only the power of ten, which gives a tolerance of
    // 1e-10.
    tolerance.exponent = -10;
    TCounted counted{c.formula, 0};
    long calls = 0;
    for (auto _ : state) {
        TBcdReal integral = RealZero;
        benchmark::DoNotOptimize(IntegrateReal(Evaluate, &counted, &tolerance, &c.lower, &c.upper, &integral, nullptr));
        ++calls;
    }
    state.SetLabel(c.name);
    state.counters["evaluations"] = static_cast<double>(counted.evaluations) / static_cast<double>(calls);
}
// The upper end 4 is written by hand for the five rows of the local table and has to change along
// with them.
BENCHMARK(BM_IntegrateReal)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace
