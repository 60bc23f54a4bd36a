// The type byte of exponential, logarithm, hyperbolic and power results: a
// new real is 0x10 with the spare bytes of the out record left alone, and
// the record does not depend on what the stack held before the call. The
// product and quotient keep the object type bits of the record they write
// into, so a worker that hands them an uninitialised local leaks stack bytes
// into its result; the stack is painted before each call to show it.
#include "Tamsk/numbers/real_arithmetic.h"
#include "Tamsk/numbers/real_functions.h"
#include "tests/Tamsk/numbers/random_real_digits.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr TBcdReal kPoison{0xAAAA, 0, 0, 0, 0};

// Fills the stack below the caller with value, as a previous call might have.
[[gnu::noinline]] void PaintStack(std::uint8_t value)
{
    volatile std::uint8_t area[1 << 16];
    for (std::size_t i = 0; i < sizeof area; ++i)
        area[i] = value;
}

std::string Describe(const TBcdReal &r)
{
    char text[80];
    std::snprintf(text, sizeof text, "spare %04x type %02x kind %d e%d %015llx", r.spare, r.type, r.kind, r.exponent,
                  static_cast<unsigned long long>(r.mantissa));
    return text;
}

bool SameRecord(const TBcdReal &a, const TBcdReal &b)
{
    return a.spare == b.spare && a.type == b.type && a.kind == b.kind && a.exponent == b.exponent &&
           a.mantissa == b.mantissa;
}

TBcdReal Magnitude(const TBcdReal *x)
{
    TBcdReal m = *x;
    m.kind = KindPositive;
    return m;
}

using TUnary = TErrorCode (*)(const TBcdReal *x, TBcdReal *out);

struct TFunctionCase {
    const char *name;
    TUnary call;
};

const TBcdReal kHalf = RealFromDigits(500000000000000ull, -1, false);
const TBcdReal kThree = RealFromDigits(300000000000000ull, 0, false);

// The functions under test as one-argument calls; the logarithms and roots
// take |x|, acosh 1 + |x| and atanh the digits of x below 1.
TErrorCode Exp(const TBcdReal *x, TBcdReal *out) { return ExpReal(x, out, nullptr); }
TErrorCode Expm1(const TBcdReal *x, TBcdReal *out) { return ExpReal(x, nullptr, out); }
TErrorCode Ln(const TBcdReal *x, TBcdReal *out)
{
    const TBcdReal m = Magnitude(x);
    return LnReal(&m, out);
}
TErrorCode Log10(const TBcdReal *x, TBcdReal *out)
{
    const TBcdReal m = Magnitude(x);
    return Log10Real(&m, out);
}
TErrorCode Lnp1(const TBcdReal *x, TBcdReal *out)
{
    const TBcdReal m = Magnitude(x);
    return Lnp1Real(&m, out);
}
TErrorCode Sinh(const TBcdReal *x, TBcdReal *out) { return SinhCoshReal(x, out, nullptr); }
TErrorCode Cosh(const TBcdReal *x, TBcdReal *out) { return SinhCoshReal(x, nullptr, out); }
TErrorCode Acosh(const TBcdReal *x, TBcdReal *out)
{
    const TBcdReal m = Magnitude(x);
    TBcdReal above{};
    AddReal(&RealOne, &m, &above, false);
    return AcoshReal(&above, out);
}
TErrorCode Atanh(const TBcdReal *x, TBcdReal *out)
{
    TBcdReal below = *x;
    below.exponent = -1;
    return AtanhReal(&below, out);
}
TErrorCode HalfToThe(const TBcdReal *x, TBcdReal *out) { return PowReal(&kHalf, x, out, 0); }
TErrorCode SquareRootByPower(const TBcdReal *x, TBcdReal *out)
{
    const TBcdReal m = Magnitude(x);
    return PowReal(&m, &kHalf, out, 0);
}
TErrorCode CubeRoot(const TBcdReal *x, TBcdReal *out)
{
    const TBcdReal m = Magnitude(x);
    return NthRootReal(&m, &kThree, out);
}

const TFunctionCase kFunctions[] = {
    {"exp", Exp},
    {"expm1", Expm1},
    {"exp rounded", ExpRealRounded},
    {"ln", Ln},
    {"log10", Log10},
    {"lnp1", Lnp1},
    {"sinh", Sinh},
    {"cosh", Cosh},
    {"tanh", TanhReal},
    {"asinh", AsinhReal},
    {"acosh", Acosh},
    {"atanh", Atanh},
    {"0.5^x", HalfToThe},
    {"|x|^0.5", SquareRootByPower},
    {"cube root", CubeRoot},
};

// Negative arguments give e^-|x| through a quotient; small ones take the
// series and the near-one logarithms.
const TBcdReal kArguments[] = {
    RealFromDigits(100000000000000ull, 0, true),    // -1
    RealFromDigits(250000000000000ull, 0, true),    // -2.5
    RealFromDigits(750000000000000ull, -1, false),  // 0.75
    RealFromDigits(123456789012345ull, -5, true),   // -1.23456789012345E-5
    RealFromDigits(300000000000000ull, -9, true),   // -3E-9
    RealFromDigits(400000000000000ull, 1, false),   // 40
    RealFromDigits(314159265358979ull, 2, true),    // -314.159265358979
};

} // namespace

TEST(ResultTypeByte, NewValuesAreCleanRealsWhateverTheStackHeld)
{
    for (const TFunctionCase &f : kFunctions) {
        for (const TBcdReal &x : kArguments) {
            TBcdReal clean = kPoison, dirty = kPoison;
            PaintStack(0x00);
            const TErrorCode cleanCode = f.call(&x, &clean);
            PaintStack(0xFF);
            const TErrorCode dirtyCode = f.call(&x, &dirty);
            EXPECT_EQ(cleanCode, dirtyCode) << f.name << " of " << Describe(x);
            EXPECT_TRUE(SameRecord(clean, dirty))
                << f.name << " of " << Describe(x) << ": " << Describe(clean) << " / " << Describe(dirty);
            EXPECT_EQ(dirty.type, 0x10) << f.name << " of " << Describe(x) << ": " << Describe(dirty);
            EXPECT_EQ(dirty.spare, kPoison.spare) << f.name << " of " << Describe(x);
        }
    }
}
