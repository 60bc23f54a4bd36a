/*
 * Runs the complex number routines over decimal operands and compares both the result, as text
 * rounded to 12 digits, and the returned code. The edge table sends each row through one
 * dispatcher that hides the routines' different signatures; argument, polar form and plain
 * arithmetic have their own tests. The code is checked apart from the value because a routine can
 * deliver a usable number along with ErrInexact or ErrDivideByZero. Angles go in and out in the
 * unit chosen by the mode.
 */
#include "Tamsk/numbers/complex_matrix/complex_ops.h"

#include "Tamsk/toolboxes/object_header.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "tests/Tamsk/numbers/complex_matrix/matrix_text.h"
#include "tests/Tamsk/numbers/real/real_text.h"

#include <gtest/gtest.h>

namespace {

// Both parts rounded to 12 digits, as the built-ins show them.
std::string Text12(const TBcdComplex &z) { return Text12(z.re) + " " + Text12(z.im); }

// One value for each routine the table can call. Tan and Cot are separate here although one
// routine serves both.
enum class ComplexOp {
    Div, Inv, Ln, Log, Sqrt, Pow, Atan, Acot, Asin, Acos, Tan, Cot, Exp, Sin, Cosh, Asinh, Acosh, Atanh
};

// One table row. The operand w is read by Div and Pow alone, and mode is ignored by Div, Inv, Sqrt
// and Pow. The texts re and im are the expected parts at 12 digits, and code must match even when
// the parts do.
struct TComplexCase {
    ComplexOp op;
    TBcdComplex z;
    TBcdComplex w;
    int mode;
    const char *re;
    const char *im;
    TErrorCode code;
};

// Returns the routine's own code and leaves its result in out, so the caller can check both after
// a failure as well.
TErrorCode ApplyComplexOp(const TComplexCase &c, TBcdComplex *out)
{
    switch (c.op) {
    case ComplexOp::Div: return DivComplex(&c.z, &c.w, out);
    case ComplexOp::Inv: return InvComplex(&c.z, out);
    case ComplexOp::Ln: return LnComplex(&c.z, out, TAngleMode(c.mode));
    case ComplexOp::Log: return LogComplex(&c.z, out, TAngleMode(c.mode));
    case ComplexOp::Sqrt: return SqrtComplex(&c.z, out);
    // No angle mode goes in, so a power cannot depend on the unit in use.
    case ComplexOp::Pow: return PowComplex(&c.z, &c.w, out);
    case ComplexOp::Atan: return AtanComplex(&c.z, out, TAngleMode(c.mode));
    case ComplexOp::Acot: return AcotComplex(&c.z, out, TAngleMode(c.mode));
    case ComplexOp::Asin: return AsinComplex(&c.z, out, TAngleMode(c.mode));
    // For one z, ASIN and ACOS must add up to a quarter turn: with 1+i the real parts
    // 0.666239432493 and 0.904556894302 make 1.570796326795, and the imaginary parts cancel.
    case ComplexOp::Acos: return AcosComplex(&c.z, out, TAngleMode(c.mode));
    case ComplexOp::Tan: return TanComplex(&c.z, out, TAngleMode(c.mode), true);
    // The last argument picks cotangent when false. At 90 degrees the tangent is inf with
    // ErrDivideByZero, while the cotangent is a plain 0.
    case ComplexOp::Cot: return TanComplex(&c.z, out, TAngleMode(c.mode), false);
    // The imaginary part is the angle. The row with 3.14159265358979 expects 8.80E-15 and not 0,
    // because those 15 digits fall short of pi by about 3.24E-15, which is then multiplied by e.
    case ComplexOp::Exp: return ExpComplex(&c.z, out, TAngleMode(c.mode));
    case ComplexOp::Sin: return SinComplex(&c.z, out, TAngleMode(c.mode));
    case ComplexOp::Cosh: return CoshComplex(&c.z, out, TAngleMode(c.mode));
    case ComplexOp::Asinh: return AsinhComplex(&c.z, out, TAngleMode(c.mode));
    // ACOSH of 1+i is i times its ACOS: 0.904556894302 - 1.06127506191i turns into 1.06127506191 +
    // 0.904556894302i.
    case ComplexOp::Acosh: return AcoshComplex(&c.z, out, TAngleMode(c.mode));
    case ComplexOp::Atanh: return AtanhComplex(&c.z, out, TAngleMode(c.mode));
    }
    // Reached only by a value outside the enumerators, since every case above returns.
    return ErrNone;
}

} // namespace

TEST(ComplexOps, EdgeVectors)
{
    // Fills the w column of the one-operand rows, where it is never read.
    const TBcdComplex none = C("0", "0");
    // Modes 0 to 3 are radians, degrees, grads and D.MMSS. A quotient by hand: (1+2i)/(3-4i) =
    // (1+2i)(3+4i)/25 = (-5+10i)/25 = -0.2+0.4i. The two ACOS rows for -0.9+0.1i give one angle in
    // two units: 168.572593303 grads times 0.9 is 151.71533 degrees, or 151 degrees 42 minutes
    // 55.2 seconds, written 151.42552.
    const TComplexCase cases[] = {
        {ComplexOp::Div, C("1", "2"), C("0", "0"), 0, "undef", "undef", ErrZeroOverZero},
        {ComplexOp::Div, C("1", "2"), C("3", "-4"), 0, "-2.00000000000000E-1", "4.00000000000000E-1", ErrNone},
        {ComplexOp::Inv, C("0", "0"), none, 0, "undef", "undef", ErrZeroOverZero},
        {ComplexOp::Ln, C("0", "0"), none, 0, "-inf", "0.00000000000000E0", ErrLnZero},
        {ComplexOp::Ln, C("-1", "0"), none, 0, "0.00000000000000E0", "3.14159265359000E0", ErrNone},
        {ComplexOp::Ln, C("0", "1"), none, 1, "0.00000000000000E0", "9.00000000000000E1", ErrNone},
        {ComplexOp::Ln, C("3", "4"), none, 0, "1.60943791243000E0", "9.27295218002000E-1", ErrNone},
        {ComplexOp::Log, C("-100", "0"), none, 0, "2.00000000000000E0", "1.36437635384000E0", ErrInexact},
        {ComplexOp::Sqrt, C("-4", "0"), none, 0, "0.00000000000000E0", "2.00000000000000E0", ErrNone},
        {ComplexOp::Sqrt, C("3", "4"), none, 0, "2.00000000000000E0", "1.00000000000000E0", ErrNone},
        {ComplexOp::Sqrt, C("-4", "-0.0001"), none, 0, "2.49999999980000E-5", "-2.00000000016000E0", ErrNone},
        {ComplexOp::Sqrt, C("0", "0"), none, 0, "0.00000000000000E0", "0.00000000000000E0", ErrNone},
        {ComplexOp::Pow, C("1", "1"), C("2", "0"), 0, "0.00000000000000E0", "2.00000000000000E0", ErrNone},
        {ComplexOp::Pow, C("0", "2"), C("-1", "0"), 0, "0.00000000000000E0", "-5.00000000000000E-1", ErrNone},
        {ComplexOp::Pow, C("-8", "0"), C("0.5", "0"), 0, "0.00000000000000E0", "2.82842712475000E0", ErrInexact},
        {ComplexOp::Pow, C("-8", "0"), C("3", "0"), 0, "-5.12000000000000E2", "0.00000000000000E0", ErrInexact},
        {ComplexOp::Pow, C("0", "0"), C("-2", "0"), 0, "9.99999999999000E499", "0.00000000000000E0", ErrDivideByZero},
        {ComplexOp::Pow, C("0", "0"), C("-1", "0"), 0, "undef", "undef", ErrZeroOverZero},
        {ComplexOp::Pow, C("0", "0"), C("0", "0"), 0, "undef", "undef", ErrUndefinedResult},
        {ComplexOp::Pow, C("0", "0"), C("2", "5"), 0, "0.00000000000000E0", "0.00000000000000E0", ErrNone},
        {ComplexOp::Pow, C("0", "1"), C("0", "1"), 0, "2.07879576351000E-1", "0.00000000000000E0", ErrNone},
        {ComplexOp::Pow, C("1", "1"), C("0.5", "0"), 0, "1.09868411347000E0", "4.55089860562000E-1", ErrInexact},
        {ComplexOp::Atan, C("0", "1"), none, 0, "0.00000000000000E0", "9.99999999999000E499", ErrDivideByZero},
        {ComplexOp::Atan, C("0", "-1"), none, 0, "0.00000000000000E0", "-9.99999999999000E499", ErrDivideByZero},
        {ComplexOp::Atan, C("1", "1"), none, 0, "1.01722196790000E0", "4.02359478109000E-1", ErrNone},
        {ComplexOp::Atan, C("0", "2"), none, 0, "1.57079632679000E0", "5.49306144334000E-1", ErrNone},
        {ComplexOp::Acot, C("0", "0"), none, 1, "9.00000000000000E1", "0.00000000000000E0", ErrNone},
        {ComplexOp::Acot, C("0", "0"), none, 0, "1.57079632679000E0", "0.00000000000000E0", ErrNone},
        {ComplexOp::Asin, C("2", "0"), none, 0, "1.57079632679000E0", "-1.31695789692000E0", ErrNone},
        {ComplexOp::Acos, C("2", "0"), none, 0, "0.00000000000000E0", "1.31695789692000E0", ErrNone},
        {ComplexOp::Asin, C("-2", "0"), none, 0, "-1.57079632679000E0", "1.31695789692000E0", ErrNone},
        {ComplexOp::Asin, C("0.5", "0"), none, 1, "3.00000000000000E1", "0.00000000000000E0", ErrNone},
        {ComplexOp::Asin, C("1", "1"), none, 0, "6.66239432493000E-1", "1.06127506191000E0", ErrNone},
        {ComplexOp::Acos, C("1", "1"), none, 0, "9.04556894302000E-1", "-1.06127506191000E0", ErrNone},
        {ComplexOp::Tan, C("90", "0"), none, 1, "inf", "0.00000000000000E0", ErrDivideByZero},
        {ComplexOp::Cot, C("90", "0"), none, 1, "0.00000000000000E0", "0.00000000000000E0", ErrNone},
        {ComplexOp::Tan, C("1", "1"), none, 0, "2.71752585320000E-1", "1.08392332734000E0", ErrInexact},
        {ComplexOp::Exp, C("1", "3.14159265358979"), none, 0, "-2.71828182846000E0", "8.80305415565000E-15", ErrNone},
        {ComplexOp::Sin, C("1", "1"), none, 0, "1.29845758142000E0", "6.34963914785000E-1", ErrNone},
        {ComplexOp::Cosh, C("1", "1"), none, 0, "8.33730025131000E-1", "9.88897705763000E-1", ErrNone},
        {ComplexOp::Asinh, C("1", "1"), none, 0, "1.06127506191000E0", "6.66239432493000E-1", ErrNone},
        {ComplexOp::Acosh, C("1", "1"), none, 0, "1.06127506191000E0", "9.04556894302000E-1", ErrNone},
        {ComplexOp::Atanh, C("0.5", "0"), none, 0, "5.49306144334000E-1", "0.00000000000000E0", ErrNone},
        // Angles past the quarter turn in grads and D.MMSS: the half turn is
        // 200 grads, and D.MMSS angles are added and halved as degrees.
        {ComplexOp::Atan, C("2", "0"), none, 2, "7.04832764699000E1", "0.00000000000000E0", ErrNone},
        {ComplexOp::Atan, C("-1.5", "0.5"), none, 3, "-5.81657092119000E1", "1.46946666226000E-1", ErrNone},
        {ComplexOp::Atan, C("-1.5", "0.5"), none, 2, "-6.47583617650000E1", "1.46946666226000E-1", ErrNone},
        {ComplexOp::Acot, C("0.5", "-0.25"), none, 2, "6.91714016598000E1", "2.00586618131000E-1", ErrNone},
        {ComplexOp::Acot, C("0.5", "-0.25"), none, 3, "6.21515341378000E1", "2.00586618131000E-1", ErrNone},
        {ComplexOp::Acot, C("0", "0"), none, 2, "1.00000000000000E2", "0.00000000000000E0", ErrNone},
        {ComplexOp::Acot, C("0", "0"), none, 3, "9.00000000000000E1", "0.00000000000000E0", ErrNone},
        {ComplexOp::Atanh, C("0.25", "3"), none, 3, "2.48651983827000E-2", "7.14019004851000E1", ErrNone},
        {ComplexOp::Acos, C("-0.9", "0.1"), none, 2, "1.68572593303000E2", "-2.09500238674000E-1", ErrNone},
        {ComplexOp::Acos, C("-0.9", "0.1"), none, 3, "1.51425520230000E2", "-2.09500238674000E-1", ErrNone},
        {ComplexOp::Acos, C("-2", "0"), none, 2, "2.00000000000000E2", "-1.31695789692000E0", ErrNone},
        {ComplexOp::Acos, C("-2", "0"), none, 3, "1.80000000000000E2", "-1.31695789692000E0", ErrNone},
    };
    // Rows carry no name, so a failure is reported by its position in the table, counted from 0.
    int index = 0;
    for (const TComplexCase &c : cases) {
        TBcdComplex out;
        const TErrorCode code = ApplyComplexOp(c, &out);
        // Compared even when the row expects an error, because the value left behind, such as
        // undef or 9.99999999999E499, is part of the result.
        EXPECT_EQ(Text12(out), std::string(c.re) + " " + c.im) << "case " << index;
        EXPECT_EQ(int(code), int(c.code)) << "case " << index;
        ++index;
    }
}

TEST(ComplexOps, ArgumentAndPolarForm)
{
    // Hides the file's own TComplexCase inside this test; these rows need one operand and a single
    // expected angle. Quadrants are resolved by the signs of both parts: -3-4i lies at -126.8699
    // degrees, which divided by 0.9 is -140.96655 grads.
    struct TComplexCase {
        TBcdComplex z;
        int mode;
        const char *arg;
        TErrorCode code;
    } cases[] = {
        {C("-1", "0"), 0, "3.14159265359000E0", ErrNone},  // the code of ATAN 0
        {C("-1", "0"), 1, "1.80000000000000E2", ErrNone},
        {C("0", "-2"), 0, "-1.57079632679000E0", ErrInexact},
        {C("0", "0"), 0, "0.00000000000000E0", ErrZeroOverZero},
        {C("1", "1"), 1, "4.50000000000000E1", ErrNone},
        {C("-1", "-1"), 1, "-1.35000000000000E2", ErrNone},
        {C("undef", "1"), 0, "undef", ErrNone},
        // The half turn of each unit.
        {C("-1", "1"), 2, "1.50000000000000E2", ErrNone},
        {C("-1", "0"), 2, "2.00000000000000E2", ErrNone},
        {C("-3", "-4"), 2, "-1.40966552940000E2", ErrInexact},
        {C("-1", "1"), 3, "1.35000000000000E2", ErrNone},
        {C("-1", "0"), 3, "1.80000000000000E2", ErrNone},
        {C("-1", "2"), 3, "1.16335418424000E2", ErrInexact},  // 116 deg 33 min 54.18 s
        {C("1E-30", "-1"), 3, "-9.00000000000000E1", ErrInexact},  // 59 min 60 s carry
    };
    for (const auto &c : cases) {
        TBcdReal arg;
        // The call fills arg, so it has to come before the comparison of the text below.
        EXPECT_EQ(int(ArgComplex(&c.z, &arg, TAngleMode(c.mode))), int(c.code)) << Text12(c.z);
        EXPECT_EQ(Text12(arg), c.arg) << Text12(c.z) << " mode " << c.mode;
    }
    TBcdComplex polar, back;
    const TBcdComplex z = C("3", "-4");
    // 3-4i has modulus 5 and an angle of -53.13 degrees; the way back must use the same unit to
    // land on 3-4i again.
    ComplexToPolar(&z, &polar, AngleDegrees);
    EXPECT_EQ(Text12(polar), "5.00000000000000E0 -5.31301023542000E1");
    PolarToComplex(&polar.re, &polar.im, &back, AngleDegrees);
    EXPECT_EQ(Text12(back), "3.00000000000000E0 -4.00000000000000E0");
    TBcdReal degreesAngle = R("90");
    degreesAngle.type = ObjHeapBit | RealSexagesimalFlag;  // tagged as degrees: the radian mode does not apply
    const TBcdReal two = R("2");
    // The result is 2i, a quarter turn. Read as 90 radians the angle would give a real part near
    // -0.9 instead.
    PolarToComplex(&two, &degreesAngle, &back, AngleRadians);
    EXPECT_EQ(Text12(back), "0.00000000000000E0 2.00000000000000E0");
    const TBcdComplex zero = C("0", "0");
    // ArgComplex reports ErrZeroOverZero for zero, yet the polar form must still be filled with
    // modulus 0 and angle 0.
    ComplexToPolar(&zero, &polar, AngleRadians);
    EXPECT_EQ(Text12(polar), "0.00000000000000E0 0.00000000000000E0");
}

TEST(ComplexOps, ArithmeticAndEquality)
{
    const TBcdComplex a = C("1.5", "-2"), b = C("-0.5", "4");
    TBcdComplex out = a;
    // The output is also the first operand, so both parts must survive until they have been read.
    AddComplex(&out, &b, &out);
    EXPECT_EQ(Text12(out), "1.00000000000000E0 2.00000000000000E0");
    SubComplex(&a, &b, &out);
    EXPECT_EQ(Text12(out), "2.00000000000000E0 -6.00000000000000E0");
    out = a;
    // Here the overlap matters more, as each part of a product needs both parts of the operand.
    // The real part is -0.75 + 8 = 7.25 and the imaginary part 6 + 1 = 7; storing 7.25 too early
    // would turn the latter into 29 + 1 = 30.
    MulComplex(&out, &b, &out);
    EXPECT_EQ(Text12(out), "7.25000000000000E0 7.00000000000000E0");
    const TBcdReal two = R("2");
    DivComplexByReal(&a, &two, &out);
    EXPECT_EQ(Text12(out), "7.50000000000000E-1 -1.00000000000000E0");
    // 2/(-0.5+4i) = 2(-0.5-4i)/16.25, with 16.25 the squared modulus 0.25 + 16.
    DivRealByComplex(&two, &b, &out);
    EXPECT_EQ(Text12(out), "-6.15384615385000E-2 -4.92307692308000E-1");
    TBcdReal modulus;
    const TBcdComplex z = C("-5", "12");
    AbsComplex(&z, &modulus);
    EXPECT_EQ(Text12(modulus), "1.30000000000000E1");
    EXPECT_TRUE(EqualComplex(&a, &a));
    EXPECT_FALSE(EqualComplex(&a, &b));
    const TBcdComplex undefinedPart = C("undef", "1");
    // An undef part makes a number unequal even to itself, much as NaN does.
    EXPECT_FALSE(EqualComplex(&undefinedPart, &undefinedPart));
}
