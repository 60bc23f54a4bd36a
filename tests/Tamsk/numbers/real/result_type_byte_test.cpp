// The type byte of computed results (exponentials, logarithms, hyperbolic
// functions, powers, complex operations, inverse circular functions in
// D.MMSS, sexagesimal conversions): a new real is 0x10, a real result leaves
// the spare bytes of the out record alone, and the records do not depend on
// what the stack held before the call. The product, quotient and square root
// keep the object type bits of the record they write into, so a worker that
// hands them an uninitialised local leaks stack bytes into its result; the
// stack is painted before each call to show it.
#include "Tamsk/numbers/functions/calendar.h"
#include "Tamsk/numbers/complex_matrix/complex_ops.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "tests/Tamsk/numbers/functions/random_real_digits.h"
#include "tests/Tamsk/numbers/real/real_records.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Fills the stack below the caller with value, as a previous call might have.
[[gnu::noinline]] void PaintStack(std::uint8_t value)
{
    volatile std::uint8_t area[1 << 16];
    for (std::size_t i = 0; i < sizeof area; ++i)
        area[i] = value;
}

std::string RecordText(const TBcdReal &r)
{
    char text[80];
    std::snprintf(text, sizeof text, "spare %04x type %02x kind %d e%d %015llx", r.spare, r.type, r.kind, r.exponent,
                  static_cast<unsigned long long>(r.mantissa));
    return text;
}

TBcdReal Magnitude(const TBcdReal *x)
{
    TBcdReal m = *x;
    m.kind = KindPositive;
    return m;
}

using TUnaryCall = TErrorCode (*)(const TBcdReal *x, TBcdReal *out);

const TBcdReal kHalf = RealFromDigits(500000000000000ull, -1, false);
const TBcdReal kThree = RealFromDigits(300000000000000ull, 0, false);

// The functions under test as one-argument calls; the logarithms and roots
// take |x|, acosh 1 + |x| and atanh the digits of x below 1.
TErrorCode ExpCall(const TBcdReal *x, TBcdReal *out) { return ExpReal(x, out, nullptr); }
TErrorCode Expm1Call(const TBcdReal *x, TBcdReal *out) { return ExpReal(x, nullptr, out); }
TErrorCode LnCall(const TBcdReal *x, TBcdReal *out)
{
    const TBcdReal m = Magnitude(x);
    return LnReal(&m, out);
}
TErrorCode Log10Call(const TBcdReal *x, TBcdReal *out)
{
    const TBcdReal m = Magnitude(x);
    return Log10Real(&m, out);
}
TErrorCode Lnp1Call(const TBcdReal *x, TBcdReal *out)
{
    const TBcdReal m = Magnitude(x);
    return Lnp1Real(&m, out);
}
TErrorCode SinhCall(const TBcdReal *x, TBcdReal *out) { return SinhCoshReal(x, out, nullptr); }
TErrorCode CoshCall(const TBcdReal *x, TBcdReal *out) { return SinhCoshReal(x, nullptr, out); }
TErrorCode AcoshCall(const TBcdReal *x, TBcdReal *out)
{
    const TBcdReal m = Magnitude(x);
    TBcdReal above{};
    AddReal(&RealOne, &m, &above, false);
    return AcoshReal(&above, out);
}
TErrorCode AtanhCall(const TBcdReal *x, TBcdReal *out)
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
TErrorCode AsinDms(const TBcdReal *x, TBcdReal *out)
{
    TBcdReal below = *x;
    below.exponent = -1;
    return InvTrigReal(&below, out, TrigSin, AngleDms);
}
TErrorCode FromHmsCall(const TBcdReal *x, TBcdReal *out) { return HMSToDegrees(out, x); }
TErrorCode ToHmsCall(const TBcdReal *x, TBcdReal *out) { return HoursToHMS(out, x); }
TErrorCode ModulusOfZ(const TBcdReal *x, TBcdReal *out)
{
    const TBcdComplex z{*x, kHalf};
    return AbsComplex(&z, out);
}
TErrorCode ArgumentOfZ(const TBcdReal *x, TBcdReal *out)
{
    const TBcdComplex z{*x, kHalf};
    return ArgComplex(&z, out, AngleDms);
}

// A call on x whose result is a real (in out->re, out->im left alone) or a
// complex.
using TResultCall = TErrorCode (*)(const TBcdReal *x, TBcdComplex *out);

template <TUnaryCall F>
TErrorCode RealResult(const TBcdReal *x, TBcdComplex *out)
{
    return F(x, &out->re);
}

// The complex arguments are x + 0.75i; the second operand of the binary
// operations is 0.75 - x i.
const TBcdReal kThreeQuarters = RealFromDigits(750000000000000ull, -1, false);
TBcdComplex ZOf(const TBcdReal *x) { return {*x, kThreeQuarters}; }
TBcdComplex WOf(const TBcdReal *x)
{
    TBcdComplex w{kThreeQuarters, *x};
    NegateRealInPlace(&w.im);
    return w;
}

template <TErrorCode (*F)(const TBcdComplex *, TBcdComplex *, TAngleMode), TAngleMode kMode = AngleRadians>
TErrorCode ComplexResult(const TBcdReal *x, TBcdComplex *out)
{
    const TBcdComplex z = ZOf(x);
    return F(&z, out, kMode);
}

template <TErrorCode (*F)(const TBcdComplex *, const TBcdComplex *, TBcdComplex *)>
TErrorCode BinaryComplexResult(const TBcdReal *x, TBcdComplex *out)
{
    const TBcdComplex z = ZOf(x), w = WOf(x);
    return F(&z, &w, out);
}

TErrorCode InverseOfZ(const TBcdReal *x, TBcdComplex *out)
{
    const TBcdComplex z = ZOf(x);
    return InvComplex(&z, out);
}
TErrorCode SquareRootOfZ(const TBcdReal *x, TBcdComplex *out)
{
    const TBcdComplex z = ZOf(x);
    return SqrtComplex(&z, out);
}
TErrorCode TangentOfZ(const TBcdReal *x, TBcdComplex *out)
{
    const TBcdComplex z = ZOf(x);
    return TanComplex(&z, out, AngleRadians, true);
}

struct TFunctionCase {
    const char *name;
    TResultCall call;
    bool complex;
};

const TFunctionCase kFunctions[] = {
    {"exp", RealResult<ExpCall>, false},
    {"expm1", RealResult<Expm1Call>, false},
    {"exp rounded", RealResult<ExpRealRounded>, false},
    {"ln", RealResult<LnCall>, false},
    {"log10", RealResult<Log10Call>, false},
    {"lnp1", RealResult<Lnp1Call>, false},
    {"sinh", RealResult<SinhCall>, false},
    {"cosh", RealResult<CoshCall>, false},
    {"tanh", RealResult<TanhReal>, false},
    {"asinh", RealResult<AsinhReal>, false},
    {"acosh", RealResult<AcoshCall>, false},
    {"atanh", RealResult<AtanhCall>, false},
    {"0.5^x", RealResult<HalfToThe>, false},
    {"|x|^0.5", RealResult<SquareRootByPower>, false},
    {"cube root", RealResult<CubeRoot>, false},
    {"asin in D.MMSS", RealResult<AsinDms>, false},
    {"HMS->", RealResult<FromHmsCall>, false},
    {"->HMS", RealResult<ToHmsCall>, false},
    {"|z|", RealResult<ModulusOfZ>, false},
    {"arg z in D.MMSS", RealResult<ArgumentOfZ>, false},
    {"z w", BinaryComplexResult<MulComplex>, true},
    {"z / w", BinaryComplexResult<DivComplex>, true},
    {"z^w", BinaryComplexResult<PowComplex>, true},
    {"1 / z", InverseOfZ, true},
    {"sqrt z", SquareRootOfZ, true},
    {"polar z", ComplexResult<ComplexToPolar, AngleDms>, true},
    {"e^z", ComplexResult<ExpComplex>, true},
    {"ln z", ComplexResult<LnComplex>, true},
    {"log z", ComplexResult<LogComplex>, true},
    {"sin z", ComplexResult<SinComplex>, true},
    {"tan z", TangentOfZ, true},
    {"tanh z", ComplexResult<TanhComplex>, true},
    {"asin z", ComplexResult<AsinComplex>, true},
    {"acos z", ComplexResult<AcosComplex, AngleDegrees>, true},
    {"atan z", ComplexResult<AtanComplex>, true},
    {"acot z", ComplexResult<AcotComplex>, true},
    {"atanh z", ComplexResult<AtanhComplex>, true},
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
            TBcdComplex clean{kPoison, kPoison}, dirty{kPoison, kPoison};
            PaintStack(0x00);
            const TErrorCode cleanCode = f.call(&x, &clean);
            PaintStack(0xFF);
            const TErrorCode dirtyCode = f.call(&x, &dirty);
            EXPECT_EQ(cleanCode, dirtyCode) << f.name << " of " << RecordText(x);
            EXPECT_TRUE(SameRecord(clean.re, dirty.re) && SameRecord(clean.im, dirty.im))
                << f.name << " of " << RecordText(x) << ": " << RecordText(clean.re) << ", " << RecordText(clean.im)
                << " / " << RecordText(dirty.re) << ", " << RecordText(dirty.im);
            EXPECT_EQ(dirty.re.type, 0x10) << f.name << " of " << RecordText(x) << ": " << RecordText(dirty.re);
            if (f.complex) {
                EXPECT_EQ(dirty.im.type, 0x10) << f.name << " of " << RecordText(x) << ": " << RecordText(dirty.im);
            } else {
                EXPECT_EQ(dirty.re.spare, kPoison.spare) << f.name << " of " << RecordText(x);
                EXPECT_TRUE(SameRecord(dirty.im, kPoison)) << f.name << " of " << RecordText(x);
            }
        }
    }
}
