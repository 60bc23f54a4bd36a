// One operation per iteration on 1024 prepared operand pairs: the
// calculator's decimal real (rounded to 12 digits, as the user sees it) side
// by side with GCC's decimal64 (which offers no square root) and Boost's
// cpp_dec_float<15>; then the 15-digit product and quotient workers against
// their digit-by-digit references. The .../wide runs cycle through 65536
// pairs: 1024 repeat often enough for the branch predictor to learn every
// data-dependent branch, which flatters branchy code; 65536 do not.
// GCC 12 reports a false -Wrestrict inside cpp_dec_float's string reader
// (std::string::insert inlined from a system header); it has to be silenced
// before the first standard header comes in.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_convert.h"

#include <benchmark/benchmark.h>
#include <boost/multiprecision/cpp_dec_float.hpp>

#if defined(__GNUC__) && !defined(__clang__)
#include <decimal/decimal>
// Set only where the decimal header was included, and tested again further down around all
// decimal64 benchmarks. Clang also defines __GNUC__, hence the separate test for it.
#define LINKDESK_HAVE_DECIMAL64 1
#endif

#include <random>
#include <vector>

namespace {

using Dec15 = boost::multiprecision::number<boost::multiprecision::cpp_dec_float<15>,
                                            boost::multiprecision::et_off>;
// Both counts must be powers of two, because the loops wrap their index with a mask of count - 1
// instead of a division.
constexpr std::size_t kCount = 1024;
constexpr std::size_t kWideCount = 65536;

// Holds 2 * kPairs values: the left operands in the first half, their right operands in the
// second, so pair i is (v[i], v[i + kPairs]). Each kPairs has its own list, built on first use
// from a fixed seed.
template <std::size_t kPairs>
const std::vector<double> &Operands()
{
    static const std::vector<double> values = [] {
        std::mt19937_64 rng(42);
        std::uniform_real_distribution<double> mantissa(1.0, 10.0);
        std::uniform_int_distribution<int> exponent(-20, 20);
        std::vector<double> v(2 * kPairs);
        for (double &d : v)
            d = mantissa(rng) * std::pow(10.0, exponent(rng));
        return v;
    }();
    return values;
}

// Converts the shared doubles in their order, so index i stands for the same source value in each
// number type and the timings compare like with like. T and kPairs are named by the caller;
// Convert is deduced.
template <typename T, std::size_t kPairs, typename Convert>
std::vector<T> Prepared(Convert convert)
{
    std::vector<T> v;
    for (double d : Operands<kPairs>())
        v.push_back(convert(d));
    return v;
}

template <std::size_t kPairs = kCount>
const std::vector<TBcdReal> &Reals()
{
    // DoubleToReal writes through a pointer, so the lambda wraps it to return a value. The static
    // list is filled once per kPairs, and the benchmarks fetch it before their timed loop.
    static const std::vector<TBcdReal> v = Prepared<TBcdReal, kPairs>([](double d) {
        TBcdReal r;
        DoubleToReal(d, &r);
        return r;
    });
    return v;
}

template <std::size_t kPairs = kCount>
const std::vector<Dec15> &Boosts()
{
    static const std::vector<Dec15> v = Prepared<Dec15, kPairs>([](double d) { return Dec15(d); });
    return v;
}

// The operation is a template argument, not a run-time pointer, so each registered function gets a
// loop of its own in which the compiler knows the callee.
template <TErrorCode (*Op)(const TBcdReal *, const TBcdReal *, TBcdReal *), std::size_t kPairs = kCount>
void BM_Real(benchmark::State &state)
{
    const std::vector<TBcdReal> &v = Reals<kPairs>();
    std::size_t i = 0;
    TBcdReal out;
    for (auto _ : state) {
        // With 1024 pairs the last step, i = 1023, reads elements 1023 and 2047, the end of the
        // list.
        Op(&v[i], &v[i + kPairs], &out);
        benchmark::DoNotOptimize(out);
        // Wraps without a branch or a division: 1023 + 1 = 1024, and 1024 & 1023 = 0.
        i = (i + 1) & (kPairs - 1);
    }
}

// The worker-then-round path that the fused product and quotient replace.
TErrorCode ComposedMul(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    // The worker runs first, as an argument of the call: it leaves its product in out and its
    // error code goes on to RoundReal12, which then rounds out in place.
    return RoundReal12(MulReal(x, y, out), out, false);
}

TErrorCode ComposedDiv(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    return RoundReal12(DivReal(x, y, out), out, false);
}

// A loop of its own, since SqrtRealRounded takes one operand and does not fit BM_Real's signature.
// It reads only the first half of the list.
void BM_RealSqrt(benchmark::State &state)
{
    const std::vector<TBcdReal> &v = Reals();
    std::size_t i = 0;
    TBcdReal out;
    for (auto _ : state) {
        SqrtRealRounded(&v[i], &out);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kCount - 1);
    }
}

template <typename T, typename Op>
void RunBinary(benchmark::State &state, const std::vector<T> &v, Op op)
{
    // The pair count comes from the list itself, so one function serves both sizes; the list must
    // hold twice a power of two elements for the mask below to work.
    const std::size_t pairs = v.size() / 2;
    std::size_t i = 0;
    for (auto _ : state) {
        T out = op(v[i], v[i + pairs]);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (pairs - 1);
    }
}

// Dec15 has expression templates switched off, so a + b yields a finished number and the work is
// done inside the timed loop.
void BM_Boost_Add(benchmark::State &s) { RunBinary(s, Boosts(), [](const Dec15 &a, const Dec15 &b) { return a + b; }); }
void BM_Boost_Mul(benchmark::State &s) { RunBinary(s, Boosts(), [](const Dec15 &a, const Dec15 &b) { return a * b; }); }
void BM_Boost_Div(benchmark::State &s) { RunBinary(s, Boosts(), [](const Dec15 &a, const Dec15 &b) { return a / b; }); }
// The second operand is fetched but ignored, which lets the square root share RunBinary.
void BM_Boost_Sqrt(benchmark::State &s) { RunBinary(s, Boosts(), [](const Dec15 &a, const Dec15 &) { return sqrt(a); }); }
void BM_Boost_MulWide(benchmark::State &s) { RunBinary(s, Boosts<kWideCount>(), [](const Dec15 &a, const Dec15 &b) { return a * b; }); }
void BM_Boost_DivWide(benchmark::State &s) { RunBinary(s, Boosts<kWideCount>(), [](const Dec15 &a, const Dec15 &b) { return a / b; }); }

// Names start with the operation and then give the type, so a filter such as ^Mul/ picks the
// products of all types for a side-by-side run.
BENCHMARK(BM_Real<AddRealRounded>)->Name("Add/TBcdReal");
BENCHMARK(BM_Boost_Add)->Name("Add/cpp_dec_float15");
BENCHMARK(BM_Real<MulRealRounded>)->Name("Mul/TBcdReal");
BENCHMARK(BM_Boost_Mul)->Name("Mul/cpp_dec_float15");
BENCHMARK(BM_Real<DivRealRounded>)->Name("Div/TBcdReal");
BENCHMARK(BM_Boost_Div)->Name("Div/cpp_dec_float15");
BENCHMARK(BM_RealSqrt)->Name("Sqrt/TBcdReal");
// The 15-digit workers alone: the binary engines and the digit-by-digit ones
// they replace.
BENCHMARK(BM_Real<MulReal15>)->Name("Mul15/binary");
BENCHMARK(BM_Real<MulReal15Digitwise>)->Name("Mul15/digitwise");
BENCHMARK(BM_Real<DivReal15>)->Name("Div15/binary");
BENCHMARK(BM_Real<DivReal15Digitwise>)->Name("Div15/digitwise");
BENCHMARK(BM_Boost_Sqrt)->Name("Sqrt/cpp_dec_float15");
// To be read against Mul/TBcdReal: the same operands, with the product and the rounding as two
// calls.
BENCHMARK(BM_Real<ComposedMul>)->Name("Mul/TBcdReal/composed");
BENCHMARK(BM_Real<ComposedDiv>)->Name("Div/TBcdReal/composed");
// The comma in the template arguments splits them into two macro arguments, so this form relies on
// BENCHMARK being variadic.
BENCHMARK(BM_Real<MulRealRounded, kWideCount>)->Name("Mul/TBcdReal/wide");
BENCHMARK(BM_Real<ComposedMul, kWideCount>)->Name("Mul/TBcdReal/composed/wide");
BENCHMARK(BM_Boost_MulWide)->Name("Mul/cpp_dec_float15/wide");
BENCHMARK(BM_Real<DivRealRounded, kWideCount>)->Name("Div/TBcdReal/wide");
BENCHMARK(BM_Real<ComposedDiv, kWideCount>)->Name("Div/TBcdReal/composed/wide");
BENCHMARK(BM_Boost_DivWide)->Name("Div/cpp_dec_float15/wide");

#ifdef LINKDESK_HAVE_DECIMAL64
using std::decimal::decimal64;

// The same doubles as for the other types, converted to decimal64 before any timing.
template <std::size_t kPairs = kCount>
const std::vector<decimal64> &Decimals()
{
    static const std::vector<decimal64> v =
        Prepared<decimal64, kPairs>([](double d) { return decimal64(d); });
    return v;
}

void BM_D64_Add(benchmark::State &s) { RunBinary(s, Decimals(), [](decimal64 a, decimal64 b) { return a + b; }); }
void BM_D64_Mul(benchmark::State &s) { RunBinary(s, Decimals(), [](decimal64 a, decimal64 b) { return a * b; }); }
void BM_D64_Div(benchmark::State &s) { RunBinary(s, Decimals(), [](decimal64 a, decimal64 b) { return a / b; }); }

// The wide runs use 65536 pairs, as their TBcdReal and Boost counterparts do.
void BM_D64_MulWide(benchmark::State &s) { RunBinary(s, Decimals<kWideCount>(), [](decimal64 a, decimal64 b) { return a * b; }); }
void BM_D64_DivWide(benchmark::State &s) { RunBinary(s, Decimals<kWideCount>(), [](decimal64 a, decimal64 b) { return a / b; }); }

BENCHMARK(BM_D64_Add)->Name("Add/decimal64");
BENCHMARK(BM_D64_Mul)->Name("Mul/decimal64");
BENCHMARK(BM_D64_Div)->Name("Div/decimal64");
BENCHMARK(BM_D64_MulWide)->Name("Mul/decimal64/wide");
BENCHMARK(BM_D64_DivWide)->Name("Div/decimal64/wide");
#endif

} // namespace
