/*
 * Checks the real transcendental functions against quoted results, at ordinary arguments and at
 * infinities, zeros, poles and domain edges. A table row names its function by an F value; Call
 * turns that into the real function call, the result is rounded to 12 digits, and its text and
 * error code are compared with the row. FunctionName serves only the failure messages. A second
 * test skips the rounding and compares all 15 digits within a small tolerance, and a third calls
 * the wrappers that round by themselves.
 */
#include "Tamsk/numbers/functions/real_functions.h"

#include "tests/Tamsk/numbers/real/real_text.h"

#include <gtest/gtest.h>

namespace {

// The values index the name table in FunctionName, so a new enumerator needs its name at the same
// position there and a case in Call.
enum class F { Sin, Cos, Tan, Cot, Asin, Acos, Atan, Acot, Sinh, Cosh, Tanh, Asinh, Acosh, Atanh,
               // Pow1 and Pow3 are the same power function under different flags, kept apart so
               // that a row can choose the rule for 0^0.
               Exp, Expm1, Ln, Lnp1, Log, Pow1, Pow3, Root };

// Looks the name up by the enumerator's position: Pow3 is 20, counting from Sin as 0, and
// names[20] is "POW(flags 3)".
const char *FunctionName(F f)
{
    static const char *const names[] = {"SIN", "COS", "TAN", "COT", "ASIN", "ACOS", "ATAN", "ACOT",
                                        "SINH", "COSH", "TANH", "ASINH", "ACOSH", "ATANH", "EXP",
                                        "EXPM1", "LN", "LNP1", "LOG", "POW", "POW(flags 3)", "NTHROOT"};
    return names[static_cast<int>(f)];
}

// Gives functions of different signatures one shape, so a table can drive them. The mode is passed
// only to the eight circular and inverse circular functions, and y only to powers and roots;
// elsewhere both are ignored.
TErrorCode Call(F f, const TBcdReal *x, const TBcdReal *y, int mode, TBcdReal *out)
{
    // Without a default label, compilers that check enum switches can warn when a new F value has
    // no case.
    switch (f) {
    case F::Sin: return TrigReal(x, out, TrigSin, TAngleMode(mode));
    case F::Cos: return TrigReal(x, out, TrigCos, TAngleMode(mode));
    case F::Tan: return TrigReal(x, out, TrigTan, TAngleMode(mode));
    case F::Cot: return TrigReal(x, out, TrigCot, TAngleMode(mode));
    case F::Asin: return InvTrigReal(x, out, TrigSin, TAngleMode(mode));
    case F::Acos: return InvTrigReal(x, out, TrigCos, TAngleMode(mode));
    case F::Atan: return InvTrigReal(x, out, TrigTan, TAngleMode(mode));
    case F::Acot: return InvTrigReal(x, out, TrigCot, TAngleMode(mode));
    // Sinh and cosh share one worker with an output pointer each; null leaves out the one not
    // under test. Exp and Expm1 use ExpReal in the same way.
    case F::Sinh: return SinhCoshReal(x, out, nullptr);
    case F::Cosh: return SinhCoshReal(x, nullptr, out);
    case F::Tanh: return TanhReal(x, out);
    case F::Asinh: return AsinhReal(x, out);
    case F::Acosh: return AcoshReal(x, out);
    case F::Atanh: return AtanhReal(x, out);
    case F::Exp: return ExpReal(x, out, nullptr);
    case F::Expm1: return ExpReal(x, nullptr, out);
    case F::Ln: return LnReal(x, out);
    case F::Lnp1: return Lnp1Real(x, out);
    case F::Log: return Log10Real(x, out);
    case F::Pow1: return PowReal(x, y, out, PowInfiniteRules);
    // The extra flag changes 0^0: in the table Pow1 gives 1 with no error, while Pow3 gives undef
    // with ErrUndefinedResult.
    case F::Pow3: return PowReal(x, y, out, PowInfiniteRules | PowZeroToZeroIsError);
    // The radicand is x and the degree y: 8 and 3 give the cube root 2.
    case F::Root: return NthRootReal(x, y, out);
    }
    // Reached only by a value outside the enumerators; out is then left as it was.
    return ErrNone;
}

// One row of the main table: a function, its arguments as text, and both outcomes to check, the
// value and the code.
struct TRealFunctionCase {
    F f;
    // 0 is radians, 1 degrees, 2 grads and 3 degrees with minutes and seconds in the decimals: the
    // sine is 1/2 for 30 in mode 1, and 1 for 100 in mode 2. Functions without an angle carry 0.
    int mode;
    const char *x;
    // One-argument functions put "0" here, because the loop converts both strings for every row.
    const char *y;
    // Compared as a string, so it must have the exact layout of Text: 15 digits, the last three
    // zero after rounding, then the exponent without padding, as in "5.00000000000000E-1".
    const char *result;  // after rounding to 12 digits
    // The code the function itself returns, before rounding.
    TErrorCode code;
};

// Short names to keep the table's code column narrow. Inexact marks a good result that was
// rounded: asin 0.5 is Ok in degrees, where it is exactly 30, but Inexact in radians.
constexpr TErrorCode Ok = ErrNone, Inexact = ErrInexact;

} // namespace

TEST(RealFunctions, QuotedValuesAndEdgeCases)
{
    // Some rows look odd but follow from the input. The sine of 3.14159265359 is -2.067E-13
    // because that argument lies 2.067E-13 above pi. In mode 3 a small angle of d degrees is 3600
    // d seconds, written four decimals down, hence 0.36 d. The acos of 0.999999999999999 is about
    // the square root of 2E-15, or 4.47E-8.
    const TRealFunctionCase cases[] = {
        // Trigonometry, with the reduction of huge arguments.
        {F::Sin, 0, "0.5", "0", "4.79425538604000E-1", Inexact},
        {F::Cos, 0, "1", "0", "5.40302305868000E-1", Inexact},
        {F::Sin, 1, "30", "0", "5.00000000000000E-1", Inexact},
        {F::Sin, 2, "100", "0", "1.00000000000000E0", Inexact},
        {F::Sin, 0, "3.14159265359", "0", "-2.06761537357000E-13", Inexact},
        {F::Sin, 0, "1E14", "0", "-2.09408307496000E-1", Inexact},
        {F::Sin, 1, "1E20", "0", "-9.84807753012000E-1", Inexact},
        {F::Sin, 0, "inf", "0", "undef", Ok},
        {F::Sin, 0, "0", "0", "0.00000000000000E0", Ok},
        {F::Cos, 0, "0", "0", "1.00000000000000E0", Ok},
        {F::Tan, 0, "0", "0", "0.00000000000000E0", Ok},
        {F::Tan, 1, "90", "0", "inf", ErrInfiniteResult},
        {F::Tan, 1, "-90", "0", "-inf", ErrInfiniteResult},
        {F::Cot, 0, "0", "0", "-inf", ErrInfiniteResult},
        {F::Cot, 1, "180", "0", "-inf", ErrInfiniteResult},
        {F::Cot, 1, "-180", "0", "inf", ErrInfiniteResult},
        {F::Cos, 1, "90", "0", "0.00000000000000E0", Inexact},
        {F::Sin, 1, "180", "0", "0.00000000000000E0", Inexact},
        {F::Cos, 1, "180", "0", "-1.00000000000000E0", Inexact},
        {F::Sin, 1, "-30", "0", "-5.00000000000000E-1", Inexact},
        {F::Cos, 1, "-60", "0", "5.00000000000000E-1", Inexact},
        {F::Sin, 3, "30.3", "0", "5.07538362961000E-1", Inexact},  // 30 deg 30 min
        {F::Tan, 2, "50", "0", "1.00000000000000E0", Inexact},
        // Tiny angles keep every digit in each unit (no fixed-point reduction).
        {F::Sin, 0, "1E-300", "0", "1.00000000000000E-300", Inexact},
        {F::Sin, 1, "1E-18", "0", "1.74532925199000E-20", Inexact},
        {F::Tan, 2, "-3.3E-40", "0", "-5.18362787842000E-42", Inexact},
        {F::Sin, 3, "1.23456789012E-20", "0", "5.98535403389000E-22", Inexact},
        {F::Cos, 0, "1E-300", "0", "1.00000000000000E0", Inexact},
        {F::Cot, 0, "1E-300", "0", "1.00000000000000E300", Inexact},
        {F::Cot, 1, "-1E-300", "0", "-5.72957795131000E301", Inexact},
        // Inverse trigonometry.
        {F::Atan, 0, "1.23456789012E-24", "0", "1.23456789012000E-24", Inexact},
        {F::Atan, 2, "4.5E-24", "0", "2.86478897565000E-22", Inexact},
        {F::Atan, 3, "4.5E-24", "0", "9.28191628112000E-23", Inexact},  // 0.36 x degrees
        {F::Atan, 3, "-7.25E-30", "0", "-1.49541984529000E-28", Inexact},
        {F::Asin, 1, "-2.5E-100", "0", "-1.43239448783000E-98", Inexact},
        {F::Acot, 1, "-4E30", "0", "-1.43239448783000E-29", Inexact},
        {F::Acos, 0, "0.999999999999999", "0", "4.47213595500000E-8", Inexact},
        {F::Acos, 0, "-0.999999999999999", "0", "3.14159260887000E0", Inexact},
        {F::Asin, 0, "0.5", "0", "5.23598775598000E-1", Inexact},
        {F::Acos, 0, "-1", "0", "3.14159265359000E0", Inexact},
        {F::Atan, 0, "2", "0", "1.10714871779000E0", Inexact},
        {F::Acot, 0, "2", "0", "4.63647609001000E-1", Inexact},
        {F::Asin, 1, "0.5", "0", "3.00000000000000E1", Ok},
        {F::Acos, 1, "-0.5", "0", "1.20000000000000E2", Ok},
        {F::Asin, 1, "-0.5", "0", "-3.00000000000000E1", Ok},
        {F::Atan, 2, "1", "0", "5.00000000000000E1", Ok},
        {F::Atan, 1, "1E20", "0", "9.00000000000000E1", Inexact},
        {F::Acot, 1, "-1", "0", "-4.50000000000000E1", Ok},
        {F::Acot, 1, "0", "0", "9.00000000000000E1", Ok},
        {F::Acos, 0, "0", "0", "1.57079632679000E0", Inexact},
        {F::Atan, 0, "0", "0", "0.00000000000000E0", Ok},
        {F::Asin, 0, "2", "0", "undef", ErrInverseTrigDomain},
        {F::Acos, 0, "-inf", "0", "undef", ErrInverseTrigDomain},
        {F::Atan, 1, "-inf", "0", "-9.00000000000000E1", Ok},
        {F::Acot, 1, "inf", "0", "0.00000000000000E0", Ok},
        {F::Atan, 3, "1.5", "0", "5.61835756907000E1", Inexact},  // 56 deg 18 min 35.7569065 s
        // Exponentials and logarithms.
        {F::Exp, 0, "1", "0", "2.71828182846000E0", Inexact},
        {F::Exp, 0, "-1", "0", "3.67879441171000E-1", Inexact},
        {F::Expm1, 0, "1E-9", "0", "1.00000000050000E-9", Inexact},
        {F::Exp, 0, "1200", "0", "9.99999999999000E499", Inexact},
        {F::Exp, 0, "-1200", "0", "0.00000000000000E0", Inexact},
        {F::Exp, 0, "1E10", "0", "9.99999999999000E499", Ok},
        {F::Exp, 0, "-1E10", "0", "0.00000000000000E0", Ok},
        {F::Exp, 0, "0", "0", "1.00000000000000E0", Ok},
        {F::Expm1, 0, "0", "0", "0.00000000000000E0", Ok},
        {F::Exp, 0, "-inf", "0", "0.00000000000000E0", Ok},
        {F::Expm1, 0, "-inf", "0", "-1.00000000000000E0", Ok},
        {F::Ln, 0, "2", "0", "6.93147180560000E-1", Inexact},
        {F::Ln, 0, "10", "0", "2.30258509299000E0", Inexact},
        {F::Ln, 0, "1E-100", "0", "-2.30258509299000E2", Inexact},
        {F::Log, 0, "2", "0", "3.01029995664000E-1", Inexact},
        {F::Log, 0, "10", "0", "1.00000000000000E0", Ok},
        {F::Log, 0, "1E100", "0", "1.00000000000000E2", Ok},
        {F::Lnp1, 0, "1E-20", "0", "1.00000000000000E-20", Inexact},
        {F::Ln, 0, "0", "0", "-inf", ErrLnZero},
        {F::Ln, 0, "-1", "0", "undef", ErrLnNegative},
        {F::Lnp1, 0, "-1", "0", "-inf", ErrLnZero},
        {F::Lnp1, 0, "-2", "0", "undef", ErrLnNegative},
        {F::Ln, 0, "1", "0", "0.00000000000000E0", Ok},
        {F::Ln, 0, "inf", "0", "inf", Ok},
        {F::Ln, 0, "-inf", "0", "undef", ErrLnNegative},
        // Hyperbolic functions.
        {F::Atanh, 0, "0.5", "0", "5.49306144334000E-1", Inexact},
        {F::Acosh, 0, "0.5", "0", "undef", ErrOutOfBounds},
        {F::Atanh, 0, "1", "0", "inf", ErrInfiniteResult},
        {F::Atanh, 0, "2", "0", "undef", ErrOutOfBounds},
        {F::Acosh, 0, "1", "0", "0.00000000000000E0", Ok},
        {F::Sinh, 0, "0", "0", "0.00000000000000E0", Ok},
        {F::Cosh, 0, "0", "0", "1.00000000000000E0", Ok},
        {F::Cosh, 0, "-inf", "0", "inf", Ok},
        {F::Sinh, 0, "-inf", "0", "-inf", Ok},
        {F::Tanh, 0, "-inf", "0", "-1.00000000000000E0", Ok},
        {F::Asinh, 0, "-1E300", "0", "-6.91468675079000E2", Inexact},
        {F::Acosh, 0, "1E300", "0", "6.91468675079000E2", Inexact},
        // Powers and roots.
        {F::Pow1, 0, "0", "0", "1.00000000000000E0", Ok},
        {F::Pow3, 0, "0", "0", "undef", ErrUndefinedResult},
        {F::Pow1, 0, "1", "inf", "undef", ErrOneToInfinity},
        {F::Pow1, 0, "-2", "inf", "undef", ErrNegativeToInfinity},
        {F::Pow1, 0, "0.5", "inf", "0.00000000000000E0", Ok},
        {F::Pow1, 0, "0.5", "-inf", "inf", Ok},
        {F::Pow1, 0, "-inf", "-inf", "0.00000000000000E0", Ok},
        {F::Pow1, 0, "inf", "0.5", "undef", ErrInfinityToNonInteger},
        {F::Pow1, 0, "inf", "0", "undef", ErrInfinityToZero},
        {F::Pow1, 0, "-inf", "2", "inf", Ok},
        {F::Pow1, 0, "-inf", "3", "-inf", Ok},
        {F::Pow1, 0, "-inf", "-3", "0.00000000000000E0", Ok},
        {F::Pow1, 0, "-2", "0.5", "undef", ErrNegativeToNonInteger},
        {F::Pow1, 0, "10", "600", "9.99999999999000E499", Ok},
        {F::Pow1, 0, "-10", "3", "-1.00000000000000E3", Ok},
        {F::Pow1, 0, "1E-3", "-20000", "inf", Ok},
        {F::Pow1, 0, "2", "10", "1.02400000000000E3", Inexact},
        {F::Pow1, 0, "-2", "3", "-8.00000000000000E0", Inexact},
        {F::Pow1, 0, "0", "-2", "inf", ErrInfiniteResult},
        {F::Pow1, 0, "0", "-1", "inf", ErrDivideByZero},
        {F::Pow1, 0, "3", "2", "9.00000000000000E0", Ok},
        {F::Pow1, 0, "2", "1E6", "9.99999999999000E499", Inexact},
        {F::Pow1, 0, "2", "-1E6", "0.00000000000000E0", Inexact},
        {F::Pow1, 0, "undef", "0", "undef", Ok},
        {F::Root, 0, "8", "3", "2.00000000000000E0", Inexact},
        {F::Root, 0, "-8", "3", "-2.00000000000000E0", Inexact},
        {F::Root, 0, "16", "4", "2.00000000000000E0", Inexact},
        {F::Root, 0, "-16", "4", "undef", ErrNegativeToNonInteger},
        {F::Root, 0, "0", "-2", "inf", ErrInfiniteResult},
        {F::Root, 0, "5", "0", "inf", Ok},
        {F::Root, 0, "1", "0", "undef", Ok},
        {F::Root, 0, "0.5", "0", "0.00000000000000E0", Ok},
        {F::Root, 0, "1", "inf", "1.00000000000000E0", Ok},
        {F::Root, 0, "0", "-inf", "inf", Ok},
        {F::Root, 0, "2", "inf", "undef", ErrOutOfBounds},
        {F::Root, 0, "inf", "2", "undef", ErrOutOfBounds},
        {F::Root, 0, "-inf", "1", "-inf", Ok},
    };
    // The checks in the loop are non-fatal, so one wrong row doesn't hide the rows after it.
    for (const TRealFunctionCase &c : cases) {
        const TBcdReal x = R(c.x), y = R(c.y);
        TBcdReal out;
        // The code is kept from before the rounding, and what RoundReal12 returns is dropped, so
        // the code column describes the function alone.
        const TErrorCode code = Call(c.f, &x, &y, c.mode, &out);
        // Rounding also brings the result into the 12-digit range: exp 1200 is
        // 1.42356821912294E521 before it, as the next test shows, and 9.99999999999E499 after it.
        RoundReal12(code, &out, false);
        EXPECT_EQ(Text(out), c.result) << FunctionName(c.f) << "(" << c.x << ", " << c.y << ") mode " << c.mode;
        // Checked apart from the value because neither implies the other: the sine of inf is undef
        // with code Ok, while the tangent of 90 degrees is inf with ErrInfiniteResult.
        EXPECT_EQ(code, c.code) << FunctionName(c.f) << "(" << c.x << ", " << c.y << ") mode " << c.mode;
    }
}

TEST(RealFunctions, FifteenDigitResultsBeforeRounding)
{
    // Values the calculator quotes to 15 digits; ours may differ by a unit
    // or two in the last digit.
    struct Quoted {
        F f;
        int mode;
        const char *x;
        const char *y;
        // All 15 digits, unlike the table above; the exponent may pass 499 because no rounding
        // follows, as for exp 1200.
        const char *value;
    } cases[] = {
        {F::Asin, 0, "0.5", "0", "5.23598775598299E-1"},
        {F::Exp, 0, "1", "0", "2.71828182845904E0"},
        {F::Exp, 0, "1200", "0", "1.42356821912294E521"},
        {F::Ln, 0, "2", "0", "6.93147180559945E-1"},
        {F::Root, 0, "8", "3", "1.99999999999998E0"},
    };
    for (const Quoted &q : cases) {
        const TBcdReal x = R(q.x), y = R(q.y), expected = R(q.value);
        TBcdReal out;
        // The code is ignored here; only the digits and the exponent are of interest.
        Call(q.f, &x, &y, q.mode, &out);
        // The mantissas can be subtracted only when both stand at the same power of ten, so
        // unequal exponents end the test. A new value should keep clear of a power of ten, where a
        // last-digit difference would change the exponent.
        ASSERT_EQ(out.exponent, expected.exponent) << FunctionName(q.f) << " " << q.x;
        // Packed decimal digits can't be subtracted as they are: 0x10 - 0x09 is 7, though 10 - 9
        // is 1. The signed type keeps a negative difference from wrapping, and 15 digits fit it
        // easily.
        const std::int64_t ours = static_cast<std::int64_t>(BcdToBin64(out.mantissa));
        const std::int64_t theirs = static_cast<std::int64_t>(BcdToBin64(expected.mantissa));
        // Up to three units of the 15th digit are accepted. For the cube root of 8, a result of
        // exactly 2 would be 2 units from the quoted 1.99999999999998 and pass.
        EXPECT_LE(std::llabs(ours - theirs), 3) << FunctionName(q.f) << " " << q.x << ": " << Text(out);
    }
}

// The wrappers are compared without a call to RoundReal12, so the zeros in the last three digits
// show that they round by themselves. One out record serves every call, so each check must
// directly follow its call.
TEST(RealFunctions, RoundedWrappers)
{
    const TBcdReal thirty = R("30"), half = R("0.5"), two = R("2"), ten = R("10");
    TBcdReal out;
    SinRealRounded(&thirty, &out, AngleDegrees);
    EXPECT_EQ(Text(out), "5.00000000000000E-1");
    // 30 grads are 27 degrees, with cosine 0.891006524188; a wrapper that took the angle as
    // degrees would give 0.866025403784.
    CosRealRounded(&thirty, &out, AngleGrads);
    EXPECT_EQ(Text(out), "8.91006524188000E-1");
    AcosRealRounded(&half, &out, AngleDegrees);
    EXPECT_EQ(Text(out), "6.00000000000000E1");
    // Base first, exponent second: 2^10 is 1024, while swapped arguments would give 100.
    PowRealRounded(&two, &ten, &out);
    EXPECT_EQ(Text(out), "1.02400000000000E3");
    ExpRealRounded(&RealOne, &out);
    EXPECT_EQ(Text(out), "2.71828182846000E0");
    // Radicand first, degree second: the square root of 10 is 3.16227766017, while swapped
    // arguments would give the tenth root of 2, about 1.07.
    NthRootRealRounded(&ten, &two, &out);
    EXPECT_EQ(Text(out), "3.16227766017000E0");
}
