/*
 * Runs the real arithmetic functions on operands given as text and compares both the printed
 * result and the returned error code. Rows of the two big tables go through CheckArithCase, which
 * calls ApplyArithOp once with a separate output and once with the output laid over the first
 * operand. One table concerns infinities, undef and zero divisors, the other what happens to
 * digits and exponents that do not fit. The last two tests call the sign functions and the
 * twelve-digit wrappers directly.
 */
#include "Tamsk/numbers/real/real_arithmetic.h"

#include "tests/Tamsk/numbers/real/real_text.h"

#include <gtest/gtest.h>

namespace {

enum class ArithOp { Add, Sub, Mul, Div, Sqrt, Halve, Twice, AddTrunc };

const char *ArithOpName(ArithOp op)
{
    // Indexed by the enumerator's value, so the order must follow ArithOp. An operation added
    // there without a name here would read past the end of the array.
    static const char *const names[] = {"+", "-", "*", "/", "sqrt", "halve", "twice", "+trunc"};
    return names[static_cast<int>(op)];
}

// Subtraction is AddReal with its last argument true. Sqrt, Halve and Twice ignore y, and their
// table rows carry "0" there because CheckArithCase still parses it.
TErrorCode ApplyArithOp(ArithOp op, const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    switch (op) {
    case ArithOp::Add: return AddReal(x, y, out, false);
    case ArithOp::Sub: return AddReal(x, y, out, true);
    case ArithOp::Mul: return MulReal(x, y, out);
    case ArithOp::Div: return DivReal(x, y, out);
    case ArithOp::Sqrt: return SqrtReal(x, out);
    case ArithOp::Halve: return HalveReal(x, out);
    case ArithOp::Twice: return TwiceReal(x, out);
    case ArithOp::AddTrunc: return AddRealTrunc(x, y, out);
    }
    return ErrNone;
}

struct TArithCase {
    ArithOp op;
    const char *x;
    const char *y;
    const char *result;
    TErrorCode code;
};

void CheckArithCase(const TArithCase &c)
{
    const TBcdReal x = R(c.x), y = R(c.y);
    // Starts at 7, a value no row expects, so an operation that returns without writing its output
    // fails the text comparison.
    TBcdReal out = R("7");
    const TErrorCode code = ApplyArithOp(c.op, &x, &y, &out);
    EXPECT_EQ(Text(out), c.result) << c.x << " " << ArithOpName(c.op) << " " << c.y;
    EXPECT_EQ(code, c.code) << c.x << " " << ArithOpName(c.op) << " " << c.y;
    // The out-parameter may be an input.
    TBcdReal inPlace = x;
    // A function that stored part of the result before it had finished reading x would pass the
    // first call and fail here. Only the first operand is aliased; y stays separate.
    EXPECT_EQ(ApplyArithOp(c.op, &inPlace, &y, &inPlace), c.code);
    EXPECT_EQ(Text(inPlace), c.result) << "in place, " << c.x << " " << ArithOpName(c.op) << " " << c.y;
}

} // namespace

TEST(RealArithmetic, KindTable)
{
    // Undefined sums such as inf - inf give undef with ErrNone, while 0 * inf, inf / inf and 0 / 0
    // give undef with a code of their own. An undef operand wins over those checks: undef / 0
    // stays undef with ErrNone. Dividing by zero reports ErrDivideByZero for -3 but not for -inf,
    // though both results are -inf.
    const TArithCase cases[] = {
        {ArithOp::Add, "inf", "5", "inf", ErrNone},
        {ArithOp::Sub, "inf", "5", "inf", ErrNone},
        {ArithOp::Sub, "5", "inf", "-inf", ErrNone},
        {ArithOp::Add, "5", "-inf", "-inf", ErrNone},
        {ArithOp::Sub, "inf", "inf", "undef", ErrNone},
        {ArithOp::Add, "inf", "-inf", "undef", ErrNone},
        {ArithOp::Sub, "inf", "-inf", "inf", ErrNone},
        {ArithOp::Add, "-inf", "-inf", "-inf", ErrNone},
        {ArithOp::Add, "undef", "inf", "undef", ErrNone},
        {ArithOp::Sub, "1", "undef", "undef", ErrNone},
        {ArithOp::Mul, "0", "-inf", "undef", ErrInfinityTimesZero},
        {ArithOp::Mul, "inf", "0", "undef", ErrInfinityTimesZero},
        {ArithOp::Mul, "-2", "-inf", "inf", ErrNone},
        {ArithOp::Mul, "-inf", "3", "-inf", ErrNone},
        {ArithOp::Mul, "-inf", "inf", "-inf", ErrNone},
        {ArithOp::Mul, "undef", "0", "undef", ErrNone},
        {ArithOp::Div, "-inf", "2", "-inf", ErrNone},
        {ArithOp::Div, "-inf", "-2", "inf", ErrNone},
        {ArithOp::Div, "-inf", "0", "-inf", ErrNone},
        {ArithOp::Div, "-3", "inf", "0.00000000000000E0", ErrNone},
        {ArithOp::Div, "inf", "-inf", "undef", ErrInfinityOverInfinity},
        {ArithOp::Div, "0", "0", "undef", ErrZeroOverZero},
        {ArithOp::Div, "-3", "0", "-inf", ErrDivideByZero},
        {ArithOp::Div, "3", "0", "inf", ErrDivideByZero},
        {ArithOp::Div, "undef", "0", "undef", ErrNone},
        {ArithOp::Sqrt, "-4", "0", "undef", ErrSqrtNegative},
        {ArithOp::Sqrt, "-inf", "0", "undef", ErrSqrtNegative},
        {ArithOp::Sqrt, "inf", "0", "inf", ErrNone},
        {ArithOp::Sqrt, "undef", "0", "undef", ErrNone},
        {ArithOp::Sqrt, "0", "0", "0.00000000000000E0", ErrNone},
        {ArithOp::Halve, "undef", "0", "undef", ErrNone},
        {ArithOp::Twice, "-inf", "0", "-inf", ErrNone},
    };
    for (const TArithCase &c : cases)
        CheckArithCase(c);
}

TEST(RealArithmetic, FifteenDigitWorkers)
{
    // Add keeps a sixteenth digit: 1 + 5E-15 rounds up to 1.00000000000001, and 1 + 1E-15 loses
    // its last digit yet returns ErrNone, whereas 1E-16 falls beyond that digit and gives
    // ErrInexact. When a carry shifts the sum, the last digit is cut: 19.99999999999998 becomes
    // 1.99999999999999E1. AddTrunc never rounds up, so 1 + 1.9E-14 ends in 1, not 2. Results below
    // the exponent range become zero with ErrNone.
    const TArithCase cases[] = {
        {ArithOp::Add, "1", "1E-15", "1.00000000000000E0", ErrNone},
        {ArithOp::Add, "1", "1E-16", "1.00000000000000E0", ErrInexact},
        {ArithOp::Add, "1", "5E-15", "1.00000000000001E0", ErrNone},
        {ArithOp::Sub, "1", "9.99999999999999E-1", "1.00000000000000E-15", ErrNone},
        {ArithOp::Sub, "1", "1", "0.00000000000000E0", ErrNone},
        {ArithOp::Add, "-2", "0", "-2.00000000000000E0", ErrNone},
        {ArithOp::Sub, "0", "2", "-2.00000000000000E0", ErrNone},
        {ArithOp::Add, "9.99999999999999", "9.99999999999999", "1.99999999999999E1", ErrInexact},
        {ArithOp::Add, "-3", "1", "-2.00000000000000E0", ErrNone},
        {ArithOp::Sub, "1", "3", "-2.00000000000000E0", ErrNone},
        {ArithOp::Add, "9.99999999999999E49999", "9.99999999999999E49999", "inf", ErrInexact},
        {ArithOp::Mul, "1.5", "-2", "-3.00000000000000E0", ErrNone},
        {ArithOp::Mul, "9.99999999999999", "9.99999999999999", "9.99999999999998E1", ErrInexact},
        {ArithOp::Mul, "1E30000", "1E30000", "inf", ErrNone},
        {ArithOp::Mul, "1E-30000", "-1E-30000", "0.00000000000000E0", ErrNone},
        {ArithOp::Div, "1", "3", "3.33333333333333E-1", ErrInexact},
        {ArithOp::Div, "1", "4", "2.50000000000000E-1", ErrNone},
        {ArithOp::Div, "-2", "8", "-2.50000000000000E-1", ErrNone},
        {ArithOp::Div, "0", "-5", "0.00000000000000E0", ErrNone},
        {ArithOp::Div, "1E30000", "1E-30000", "inf", ErrNone},
        {ArithOp::Sqrt, "2", "0", "1.41421356237309E0", ErrInexact},
        {ArithOp::Sqrt, "4", "0", "2.00000000000000E0", ErrNone},
        {ArithOp::Sqrt, "1E-3", "0", "3.16227766016837E-2", ErrInexact},
        {ArithOp::Sqrt, "1.44E-2", "0", "1.20000000000000E-1", ErrNone},
        {ArithOp::Sqrt, "9.99999999999E499", "0", "9.99999999999499E249", ErrInexact},
        {ArithOp::Twice, "-9.99999999999999E49999", "0", "-inf", ErrInexact},
        {ArithOp::Twice, "5", "0", "1.00000000000000E1", ErrNone},
        {ArithOp::Halve, "1E-49999", "0", "0.00000000000000E0", ErrNone},
        {ArithOp::Halve, "3", "0", "1.50000000000000E0", ErrNone},
        {ArithOp::Halve, "-1.00000000000001", "0", "-5.00000000000005E-1", ErrNone},
        {ArithOp::Halve, "3.00000000000001", "0", "1.50000000000000E0", ErrInexact},
        {ArithOp::AddTrunc, "1", "-1E-20", "1.00000000000000E0", ErrInexact},
        {ArithOp::AddTrunc, "1", "-1E-15", "9.99999999999999E-1", ErrNone},
        {ArithOp::AddTrunc, "1", "1.9E-14", "1.00000000000001E0", ErrNone},
        {ArithOp::AddTrunc, "-5", "5", "0.00000000000000E0", ErrNone},
        {ArithOp::AddTrunc, "inf", "5", "inf", ErrNone},
    };
    for (const TArithCase &c : cases)
        CheckArithCase(c);
}

TEST(RealArithmetic, NegationAndAbsoluteValue)
{
    struct SignCase {
        const char *x;
        const char *neg;
        const char *abs;
    } cases[] = {
        {"3", "-3.00000000000000E0", "3.00000000000000E0"},
        {"-3", "3.00000000000000E0", "3.00000000000000E0"},
        {"0", "0.00000000000000E0", "0.00000000000000E0"},
        {"inf", "-inf", "inf"},
        {"-inf", "inf", "inf"},
        {"undef", "undef", "undef"},
    };
    for (const SignCase &c : cases) {
        TBcdReal out;
        const TBcdReal x = R(c.x);
        NegReal(&x, &out);
        EXPECT_EQ(Text(out), c.neg) << c.x;
        AbsReal(&x, &out);
        EXPECT_EQ(Text(out), c.abs) << c.x;
    }
    // The top nibble of the mantissa is zero and the first digit sits in the next one, so exponent
    // 1 makes this 12.252013. Negating a date yields a value that prints as an ordinary negative
    // number.
    TBcdReal date{0, 0, KindDate, 1, 0x0122520130000000ull};
    NegateRealInPlace(&date);
    EXPECT_EQ(Text(date), "-1.22520130000000E1");
}

TEST(RealArithmetic, RoundedWrappersFinishToTwelveDigits)
{
    const TBcdReal one = R("1"), three = R("3"), two = R("2");
    TBcdReal out;
    // The quotient is rounded to twelve digits and the last three places are filled with zeros. An
    // exact result, like 1 - 3 below, still returns ErrNone.
    EXPECT_EQ(DivRealRounded(&one, &three, &out), ErrInexact);
    EXPECT_EQ(Text(out), "3.33333333333000E-1");
    EXPECT_EQ(SqrtRealRounded(&two, &out), ErrInexact);
    EXPECT_EQ(Text(out), "1.41421356237000E0");
    EXPECT_EQ(SubRealRounded(&one, &three, &out), ErrNone);
    EXPECT_EQ(Text(out), "-2.00000000000000E0");
    const TBcdReal a = R("1.00000000000500"), b = R("1E-15");
    EXPECT_EQ(SubtractReal15(&a, &b, &out), ErrInexact) << "the guard digit 9 is shifted out";
    EXPECT_EQ(Text(out), "1.00000000000499E0") << "not rounded";
    // The exact difference is 1.000000000004999. Rounding its fifteen cut digits,
    // 1.00000000000499, to twelve gives 1. Had the sixteenth digit been rounded in first, the
    // value would be 1.00000000000500 and the second rounding would lift it to 1.00000000001.
    EXPECT_EQ(SubtractReal15Rounded(&a, &b, &out), ErrInexact);
    EXPECT_EQ(Text(out), "1.00000000000000E0");
}
