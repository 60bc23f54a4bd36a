// The arithmetic operators through the parser and the interpreter: the
// promotions between integers, reals, complexes, matrices and strings, the
// wrap-around of integer widths, and the failures each pair gives.
#include "tests/Tamsk/builtins/core/builtin_fixture.h"

#include "Tamsk/builtins/operators/arithmetic_operators.h"
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_arithmetic.h"

#include <gtest/gtest.h>

namespace {

using ArithmeticOperators = BuiltinFixture;

// Checks the arithmetic operators in three ways: source text run through parser and interpreter,
// handlers called directly with built objects, and call nodes evaluated by hand. Complex and Real
// build operands without text. Complex takes its parts from SmallIntegerReals, where entry n+10
// holds n, so −4 reads entry 6 and a part below −10 would fall before the table. Results are
// mostly compared as shown text, while some tests compare pointers to see whether an object was
// passed through or rebuilt. Objects kept across an evaluation are retained first and released at
// the end.
TVexaObj *Complex(int re, int im)
{
    TBcdComplex z;
    z.re = *SmallIntegerReals[re + 10];
    z.im = *SmallIntegerReals[im + 10];
    return NewComplexObject(&z, 0);
}

TVexaObj *Real(int n) { return NewRealFromInt(n, true); }

// Results are cut to the left operand's width: FFh+1 is 100h, which leaves 0 in 8 bits, and −5
// becomes 256−5=251, or FBh. Signed division drops the fraction, so −7/2 is −3. A negative
// exponent leaves the integers, and ABS keeps FBh because an unsigned value has no sign to drop.
TEST_F(ArithmeticOperators, IntegersKeepTheLeftWidthAndBase)
{
    CheckTable({
        {u"#FF:8h+#1:8h", "#0:8h"},
        {u"#0:8h-#1:8h", "#FF:8h"},
        {u"#10:8h*#10:8h", "#0:8h"},
        {u"#5h+#1:8d", "#6h"},
        {u"#7h/#2h", "#3h"},
        {u"#-7:-8d/#2:-8d", "#−3:-8d"},
        {u"#2h^#3h", "#8h"},
        {u"#5h^#0h", "#1h"},
        {u"#0h^#0h", "error 56"},
        {u"#0h^#5h", "#0h"},
        {u"#2:-8d^#-1:-8d", "0.5"},
        {u"-#5:8h", "#FB:8h"},
        {u"#3h+1.5", "4.5"},
        {u"ABS(#-5:-8d)", "#5:-8d"},
        {u"ABS(#FB:8h)", "#FB:8h"},
    });
}

// Only 0/0 gives error 5; another dividend over zero gives 4. MOD by zero is no failure and
// answers the left operand.
TEST_F(ArithmeticOperators, IntegerDivisionByZeroFailsAsRealDivisionDoes)
{
    CheckTable({
        {u"#7h/#0h", "error 4"},
        {u"#0h/#0h", "error 5"},
        {u"#7h MOD #0h", "#7h"},
        {u"1/0", "error 4"},
        {u"0/0", "error 5"},
    });
}

// A negative matrix power goes through the inverse, while a fractional one fails. With complex
// results on, (-8)^(1/3) gives the principal root, of size 2 at 60 degrees, whereas 3 NTHROOT -8
// stays at the real root −2.
TEST_F(ArithmeticOperators, PowersAndRoots)
{
    CheckTable({
        {u"2^-1", "0.5"},
        {u"0^0", "error 56"},
        {u"0.^0.", "error 56"},
        {u"5^0", "1"},
        {u"e^2", "7.38905609893"},
        {u"3 NTHROOT -8", "−2"},
        {u"√(-4)", "error 24"},
        {u"√16", "4"},
        {u"3²", "9"},
        {u"5!", "120"},
        {u"[[1,2],[3,4]]^2", "[[7,10],[15,22]]"},
        {u"[[1,2],[3,4]]^-1", "[[−2,1],[1.5,−0.5]]"},
        {u"[[1,2],[3,4]]^0.5", "error 24"},
        {u"[1,2]^2", "error 24"},
    });
    complexResults = true;
    CheckTable({
        {u"√(-4)", "2*\uE003"},
        {u"3 NTHROOT -8", "−2"},
        {u"(-8)^(1/3)", "1+1.73205080757*\uE003"},
        {u"2 NTHROOT -4", "2*\uE003"},
        {u"0^0", "error 56"},
    });
}

// Either side may be the string; the other is turned into its text. A list is joined element by
// element, and minus has no meaning for strings.
TEST_F(ArithmeticOperators, StringsJoinWithTheTextOfOtherValues)
{
    CheckTable({
        {u"\"ABC\"+1.5", "\"ABC1.5\""},
        {u"1.5+\"ABC\"", "\"1.5ABC\""},
        {u"\"X=\"+5", "\"X=5\""},
        {u"\"A\"+{1,2}", "{\"A1\",\"A2\"}"},
        {u"\"A\"+\"B\"", "\"AB\""},
        {u"\"A\"-\"B\"", "error 47"},
    });
}

// Dotted operators fill the smaller matrix with zeros: against [[5],[6]] the second column is
// multiplied by 0, giving 5,0 and 18,0. For the same reason ./ by [[1,2]] divides the second row
// by zero and fails with 4. The plain sum wants equal sizes instead. ABS of a matrix is one
// number, here √(9+16)=5.
TEST_F(ArithmeticOperators, MatricesAndElementWiseOperators)
{
    CheckTable({
        {u"[[1,2],[3,4]] .* [[5],[6]]", "[[5,0],[18,0]]"},
        {u"[[1,2],[3,4]]*[[5],[6]]", "[[17],[39]]"},
        {u"[[1,2],[3,4]]+[[1,1],[1,1]]", "[[2,3],[4,5]]"},
        {u"[[1,2],[3,4]]+[[1,1]]", "error 57"},
        {u"1/[[1,2],[3,4]]", "[[−2,1],[1.5,−0.5]]"},
        {u"[[1,2],[3,4]] .- 1", "[[0,1],[2,3]]"},
        {u"1 .- [[1,2],[3,4]]", "[[0,−1],[−2,−3]]"},
        {u"[[1,2],[3,4]] ./ 2", "[[0.5,1],[1.5,2]]"},
        {u"[[1,2],[3,4]] ./ [[1,2]]", "error 4"},
        {u"[[1,2],[3,4]] .^ 2", "[[1,4],[9,16]]"},
        {u"3 .- 1", "2"},
        {u"6 ./ 4", "1.5"},
        {u"ABS([[3,4]])", "5"},
        {u"-[[1,−2]]", "[[−1,2]]"},
    });
}

TEST_F(ArithmeticOperators, ElementWiseProductsRefuseLargeResultsBeforeComputing)
{
    // 150 x 150 elements from a 100x150 and a 150x100 matrix.
    TVexaMatrice *a = NewMatrix(2, 100, 150, MatrixFillZero, false);
    TVexaMatrice *b = NewMatrix(2, 150, 100, MatrixFillZero, false);
    // Each operand has 15000 elements and can be created, but the 22500 of the result are refused.
    EXPECT_EQ(Call(u".*", {AdoptMatrix(a), AdoptMatrix(b)}), "error 38");
}

// (1+2i)(3+4i) is 3−8 plus (4+6)i. A result whose imaginary part vanishes is shown as a plain
// real, as with the square of i.
TEST_F(ArithmeticOperators, ComplexNumbers)
{
    EXPECT_EQ(Call(u"*", {Complex(1, 2), Complex(3, 4)}), "−5+10*\uE003");
    EXPECT_EQ(Call(u"+", {Complex(1, 2), Real(1)}), "2+2*\uE003");
    EXPECT_EQ(Call(u"-", {Real(1), Complex(1, 2)}), "−2*\uE003");
    EXPECT_EQ(Call(u"/", {Complex(2, 4), Real(2)}), "1+2*\uE003");
    EXPECT_EQ(Call(u"ABS", {Complex(3, 4)}), "5");
    EXPECT_EQ(Call(u"NEG", {Complex(3, -4)}), "−3+4*\uE003");
    EXPECT_EQ(Call(u"²", {Complex(0, 1)}), "−1");
}

TEST_F(ArithmeticOperators, AbsReturnsItsOwnArgumentWhenNothingChanges)
{
    TVexaObj *five = Real(5);
    // Held by the test, because the handler may hand back the argument itself and the pointer is
    // still compared and used afterwards.
    RetainObject(five);
    const TBuiltinDesc *abs = RecordNamed(u"ABS");
    TVexaObj *args[2] = {five, nullptr};
    EXPECT_EQ(abs->handler(abs, args, 1), five);
    TVexaObj *integer = NewInteger(5, 8, 4);
    RetainObject(integer);
    args[0] = integer;
    EXPECT_EQ(abs->handler(abs, args, 1), integer);
    ReleaseObjectRef(integer);
    ReleaseObjectRef(five);
    TBcdReal undefined = RealUndefined;
    // Lives on the stack, so nothing here may retain or release it. An undefined operand must give
    // an error, not come back as its own absolute value.
    TRealObj raw{{0, ObjReal, KindUndefined}, undefined.exponent, undefined.mantissa};
    args[0] = Obj(&raw);
    EXPECT_EQ(Shown(abs->handler(abs, args, 1)), "error 56");
}

TEST_F(ArithmeticOperators, AbsThroughTheInterpreterHandsBackTheSameObject)
{
    TVexaObj *five = Real(5);
    TVexaObj *node = NewCallNode(RecordNamed(u"ABS"), &five, 1);
    RetainObject(node);
    TVexaObj *value = EvalObject(node);
    // Compared before the node is released, since the node owns five and may take it along.
    EXPECT_EQ(value, five);
    ReleaseObjectRef(node);
}

TEST_F(ArithmeticOperators, StoresAndRanges)
{
    CheckTable({
        {u"A:=5", "5"},
        {u"5▶B", "5"},
        {u"5▶MAXREAL", "error 47"},
        {u"IFTE(1,2,3)", "2"},
        {u"IFTE(0,2,3)", "3"},
    });
    // Never retained, which is why ReleaseObject ends it below and not ReleaseObjectRef.
    TVexaObj *range = NewCallNode2(RecordNamed(u" .. "), Real(3), Real(5));
    EXPECT_EQ(Shown(range), "3 .. 5");
    // Builds a range node, evaluates it and tells whether the node itself came back. The value
    // gets its own hold, so that releasing both is right even when they are one object.
    const auto evaluated = [&](TVexaObj *from, TVexaObj *to) {
        TVexaObj *node = NewCallNode2(RecordNamed(u" .. "), from, to);
        RetainObject(node);
        TVexaObj *value = EvalObject(node);
        RetainObject(value);
        const bool same = value == node;
        std::string shown = Shown(value);
        ReleaseObjectRef(value);
        ReleaseObjectRef(node);
        return same ? "unevaluated" : shown;
    };
    ReleaseObject(range);
    // The bounds may come in either order and the list still runs upwards. A range with 1002
    // elements or a bound of 1.5 stays as it is.
    EXPECT_EQ(evaluated(Real(5), Real(3)), "{3,4,5}");
    EXPECT_EQ(evaluated(Real(3), Real(3)), "{3}");
    EXPECT_EQ(evaluated(Real(1), Real(1002)), "unevaluated");
    EXPECT_EQ(evaluated(NewInteger(2, 8, 4), Real(4)), "{2,3,4}");
    EXPECT_EQ(evaluated(NewRealObject(&RealOneAndHalf, 0, false), Real(3)), "unevaluated");
}

TEST_F(ArithmeticOperators, ZeroOneAndDifferenceBuilders)
{
    TVexaObj *zero = NewInteger(0, 8, 4);
    EXPECT_TRUE(IsZeroObject(StaticZero()));
    EXPECT_TRUE(IsZeroObject(zero));
    EXPECT_FALSE(IsZeroObject(StaticReal(1)));
    EXPECT_TRUE(IsOneObject(StaticReal(1)));
    EXPECT_FALSE(IsOneObject(StaticReal(-1)));
    ReleaseObject(zero);
    TVexaObj *x = NewCallNode(RecordNamed(u"X"), nullptr, 0);
    // Takes over x, so releasing d is enough and x has to be built anew for the next check.
    TVexaObj *d = MakeDifference(StaticZero(), x);
    EXPECT_EQ(Shown(d), "-X");
    ReleaseObject(d);
    x = NewCallNode(RecordNamed(u"X"), nullptr, 0);
    // Subtracting zero answers x itself, so x is still usable as the left side of the next
    // difference.
    EXPECT_EQ(MakeDifference(x, StaticZero()), x);
    d = MakeDifference(x, Real(2));
    EXPECT_EQ(Shown(d), "X-2");
    ReleaseObject(d);
}

} // namespace
