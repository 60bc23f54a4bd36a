// EXP, LN and SIN per call: the calculator's decimal real (15-digit result,
// radians) side by side with Boost's cpp_dec_float<15> and binary double.
#include "Tamsk/numbers/functions/exp_binary.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/functions/real_trig_core.h"

#include <benchmark/benchmark.h>
#include <boost/multiprecision/cpp_dec_float.hpp>

#include <cmath>
#include <random>
#include <vector>

namespace {

using Dec15 = boost::multiprecision::number<boost::multiprecision::cpp_dec_float<15>,
                                            boost::multiprecision::et_off>;
// Also the wrap point of the index in both runners. Arguments() and Reals() hold exactly this many
// entries, so v[i] stays in range.
constexpr std::size_t kCount = 256;

// Arguments in 0.001 .. 100.
const std::vector<double> &Arguments()
{
    // The fixed seed gives every number type the same operands in the same order. The static is
    // filled on the first call, which the runners make before their timed loops.
    static const std::vector<double> v = [] {
        std::mt19937_64 rng(7);
        // Drawing the exponent rather than the value spreads the arguments evenly over five
        // decades: -3 gives 0.001, 0 gives 1, and about a fifth of the values land between 10 and
        // 100. A uniform draw of the value itself would leave hardly any below 1.
        std::uniform_real_distribution<double> exponent(-3.0, 2.0);
        std::vector<double> out(kCount);
        for (double &d : out)
            d = std::pow(10.0, exponent(rng));
        return out;
    }();
    return v;
}

const std::vector<TBcdReal> &Reals()
{
    // Converted once and kept in the order of Arguments(), so entry i here is the decimal form of
    // the double at entry i there.
    static const std::vector<TBcdReal> v = [] {
        std::vector<TBcdReal> out;
        for (double d : Arguments()) {
            TBcdReal r;
            DoubleToReal(d, &r);
            out.push_back(r);
        }
        return out;
    }();
    return v;
}

// Times a function that writes its result through a pointer. The lambdas passed in return nothing,
// so a status from the wrapped call is dropped.
template <typename Fn>
void RunReal(benchmark::State &state, Fn fn)
{
    const std::vector<TBcdReal> &v = Reals();
    std::size_t i = 0;
    TBcdReal out;
    for (auto _ : state) {
        fn(&v[i], &out);
        // Makes the result count as used; otherwise the compiler could drop a call whose output
        // nobody reads.
        benchmark::DoNotOptimize(out);
        // After 255 the index returns to 0. The step is timed, but RunValue makes the same one, so
        // it weighs equally on both sides.
        i = (i + 1) % kCount;
    }
}

// The counterpart of RunReal for types returned by value. The operands are converted to T before
// the loop, so only fn, the copy of its result and the index step are timed.
template <typename T, typename Fn>
void RunValue(benchmark::State &state, Fn fn)
{
    std::vector<T> v;
    for (double d : Arguments())
        v.push_back(T(d));
    std::size_t i = 0;
    for (auto _ : state) {
        T out = fn(v[i]);
        benchmark::DoNotOptimize(out);
        i = (i + 1) % kCount;
    }
}

void BM_ExpReal(benchmark::State &s) { RunReal(s, [](const TBcdReal *x, TBcdReal *o) { ExpReal(x, o, nullptr); }); }
// The digit-by-digit worker the binary exponential is checked against.
void BM_ExpRealDigitwise(benchmark::State &s)
{
    RunReal(s, [](const TBcdReal *x, TBcdReal *o) { ExpRealDigitwise(x, o, nullptr); });
}
void BM_LnReal(benchmark::State &s) { RunReal(s, [](const TBcdReal *x, TBcdReal *o) { LnReal(x, o); }); }
void BM_SinReal(benchmark::State &s) { RunReal(s, [](const TBcdReal *x, TBcdReal *o) { TrigReal(x, o, TrigSin, AngleRadians); }); }
// The unqualified exp is found through the argument's namespace, which selects Boost's overload;
// std::exp has none for this type.
void BM_ExpBoost(benchmark::State &s) { RunValue<Dec15>(s, [](const Dec15 &x) { return exp(x); }); }
void BM_LnBoost(benchmark::State &s) { RunValue<Dec15>(s, [](const Dec15 &x) { return log(x); }); }
void BM_SinBoost(benchmark::State &s) { RunValue<Dec15>(s, [](const Dec15 &x) { return sin(x); }); }
void BM_ExpDouble(benchmark::State &s) { RunValue<double>(s, [](double x) { return std::exp(x); }); }
void BM_LnDouble(benchmark::State &s) { RunValue<double>(s, [](double x) { return std::log(x); }); }
void BM_SinDouble(benchmark::State &s) { RunValue<double>(s, [](double x) { return std::sin(x); }); }

BENCHMARK(BM_ExpReal)->Name("Exp/TBcdReal");
BENCHMARK(BM_ExpRealDigitwise)->Name("Exp/TBcdReal/digitwise");
BENCHMARK(BM_ExpBoost)->Name("Exp/cpp_dec_float15");
BENCHMARK(BM_ExpDouble)->Name("Exp/double");
BENCHMARK(BM_LnReal)->Name("Ln/TBcdReal");
BENCHMARK(BM_LnBoost)->Name("Ln/cpp_dec_float15");
BENCHMARK(BM_LnDouble)->Name("Ln/double");
BENCHMARK(BM_SinReal)->Name("Sin/TBcdReal");
BENCHMARK(BM_SinBoost)->Name("Sin/cpp_dec_float15");
BENCHMARK(BM_SinDouble)->Name("Sin/double");

} // namespace

// SIN, COS and TAN per call on the binary worker beside the digit-by-digit
// one it replaced (".../digitwise"), in radians and degrees.
namespace {

// Selector and mode are template parameters, so each instantiation has the plain signature
// BENCHMARK registers and the lambda needs no capture. RunReal is visible because both unnamed
// namespaces in one source file are the same namespace.
template <int kSelector, TAngleMode kMode>
void BM_TrigReal(benchmark::State &s)
{
    RunReal(s, [](const TBcdReal *x, TBcdReal *o) { TrigReal(x, o, kSelector, kMode); });
}
template <int kSelector, TAngleMode kMode>
void BM_TrigRealDigitwise(benchmark::State &s)
{
    RunReal(s, [](const TBcdReal *x, TBcdReal *o) { TrigRealDigitwise(x, o, kSelector, kMode); });
}
void BM_CosBoost(benchmark::State &s) { RunValue<Dec15>(s, [](const Dec15 &x) { return cos(x); }); }
void BM_TanBoost(benchmark::State &s) { RunValue<Dec15>(s, [](const Dec15 &x) { return tan(x); }); }
void BM_CosDouble(benchmark::State &s) { RunValue<double>(s, [](double x) { return std::cos(x); }); }
void BM_TanDouble(benchmark::State &s) { RunValue<double>(s, [](double x) { return std::tan(x); }); }

// The radian sine gets only its digitwise variant here, since BM_SinReal already times the same
// TrigReal call as "Sin/TBcdReal".
BENCHMARK(BM_TrigRealDigitwise<TrigSin, AngleRadians>)->Name("Sin/TBcdReal/digitwise");
BENCHMARK(BM_TrigReal<TrigSin, AngleDegrees>)->Name("Sin/TBcdReal/degrees");
BENCHMARK(BM_TrigRealDigitwise<TrigSin, AngleDegrees>)->Name("Sin/TBcdReal/degrees/digitwise");
BENCHMARK(BM_TrigReal<TrigCos, AngleRadians>)->Name("Cos/TBcdReal");
BENCHMARK(BM_TrigRealDigitwise<TrigCos, AngleRadians>)->Name("Cos/TBcdReal/digitwise");
BENCHMARK(BM_CosBoost)->Name("Cos/cpp_dec_float15");
BENCHMARK(BM_CosDouble)->Name("Cos/double");
BENCHMARK(BM_TrigReal<TrigTan, AngleRadians>)->Name("Tan/TBcdReal");
BENCHMARK(BM_TrigRealDigitwise<TrigTan, AngleRadians>)->Name("Tan/TBcdReal/digitwise");
BENCHMARK(BM_TanBoost)->Name("Tan/cpp_dec_float15");
BENCHMARK(BM_TanDouble)->Name("Tan/double");

} // namespace
