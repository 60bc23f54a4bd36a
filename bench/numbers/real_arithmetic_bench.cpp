// One operation per iteration on 1024 prepared operand pairs: the
// calculator's decimal real (rounded to 12 digits, as the user sees it) side
// by side with GCC's decimal64 (which offers no square root) and Boost's
// cpp_dec_float<15>; then the 15-digit product and quotient workers against
// their digit-by-digit references.
#include "Tamsk/numbers/real_arithmetic.h"
#include "Tamsk/numbers/real_convert.h"

#include <benchmark/benchmark.h>
#include <boost/multiprecision/cpp_dec_float.hpp>

#if defined(__GNUC__) && !defined(__clang__)
#include <decimal/decimal>
#define LINKDESK_HAVE_DECIMAL64 1
#endif

#include <random>
#include <vector>

namespace {

using Dec15 = boost::multiprecision::number<boost::multiprecision::cpp_dec_float<15>,
                                            boost::multiprecision::et_off>;
constexpr std::size_t kCount = 1024;

const std::vector<double> &Operands()
{
    static const std::vector<double> values = [] {
        std::mt19937_64 rng(42);
        std::uniform_real_distribution<double> mantissa(1.0, 10.0);
        std::uniform_int_distribution<int> exponent(-20, 20);
        std::vector<double> v(2 * kCount);
        for (double &d : v)
            d = mantissa(rng) * std::pow(10.0, exponent(rng));
        return v;
    }();
    return values;
}

template <typename T, typename Convert>
std::vector<T> Prepared(Convert convert)
{
    std::vector<T> v;
    for (double d : Operands())
        v.push_back(convert(d));
    return v;
}

const std::vector<TBcdReal> &Reals()
{
    static const std::vector<TBcdReal> v = Prepared<TBcdReal>([](double d) {
        TBcdReal r;
        DoubleToReal(d, &r);
        return r;
    });
    return v;
}

const std::vector<Dec15> &Boosts()
{
    static const std::vector<Dec15> v = Prepared<Dec15>([](double d) { return Dec15(d); });
    return v;
}

template <TErrorCode (*Op)(const TBcdReal *, const TBcdReal *, TBcdReal *)>
void BM_Real(benchmark::State &state)
{
    const std::vector<TBcdReal> &v = Reals();
    std::size_t i = 0;
    TBcdReal out;
    for (auto _ : state) {
        Op(&v[i], &v[i + kCount], &out);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kCount - 1);
    }
}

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
    std::size_t i = 0;
    for (auto _ : state) {
        T out = op(v[i], v[i + kCount]);
        benchmark::DoNotOptimize(out);
        i = (i + 1) & (kCount - 1);
    }
}

void BM_Boost_Add(benchmark::State &s) { RunBinary(s, Boosts(), [](const Dec15 &a, const Dec15 &b) { return a + b; }); }
void BM_Boost_Mul(benchmark::State &s) { RunBinary(s, Boosts(), [](const Dec15 &a, const Dec15 &b) { return a * b; }); }
void BM_Boost_Div(benchmark::State &s) { RunBinary(s, Boosts(), [](const Dec15 &a, const Dec15 &b) { return a / b; }); }
void BM_Boost_Sqrt(benchmark::State &s) { RunBinary(s, Boosts(), [](const Dec15 &a, const Dec15 &) { return sqrt(a); }); }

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

#ifdef LINKDESK_HAVE_DECIMAL64
using std::decimal::decimal64;

const std::vector<decimal64> &Decimals()
{
    static const std::vector<decimal64> v =
        Prepared<decimal64>([](double d) { return decimal64(d); });
    return v;
}

void BM_D64_Add(benchmark::State &s) { RunBinary(s, Decimals(), [](decimal64 a, decimal64 b) { return a + b; }); }
void BM_D64_Mul(benchmark::State &s) { RunBinary(s, Decimals(), [](decimal64 a, decimal64 b) { return a * b; }); }
void BM_D64_Div(benchmark::State &s) { RunBinary(s, Decimals(), [](decimal64 a, decimal64 b) { return a / b; }); }

BENCHMARK(BM_D64_Add)->Name("Add/decimal64");
BENCHMARK(BM_D64_Mul)->Name("Mul/decimal64");
BENCHMARK(BM_D64_Div)->Name("Div/decimal64");
#endif

} // namespace
