// The text built-ins through the parser and the interpreter: cutting,
// searching and rotating strings, code units to and from strings, STRING's
// settings and EXPR's evaluation of a text, with their errors.
#include "Tamsk/language/objects/objects.h"
#include "tests/Tamsk/builtins/core/builtin_fixture.h"

#include <gtest/gtest.h>

namespace {

class StringBuiltins : public BuiltinFixture {};

TEST_F(StringBuiltins, CuttingAndRotating)
{
    // LEFT and RIGHT keep the whole text when the count is 0, negative or too large. MID takes its
    // start from the last character when it is 0 or past the end, and a count of 0, below 0 or too
    // long means the rest of the text. 2147483647 is the largest 32-bit integer, so one more is
    // refused. A positive ROTATE moves characters from the front to the end.
    CheckTable({
        {u"LEFT(\"ABC\",0)", "\"ABC\""},
        {u"LEFT(\"ABC\",5)", "\"ABC\""},
        {u"LEFT(\"ABC\",2)", "\"AB\""},
        {u"RIGHT(\"ABC\",2)", "\"BC\""},
        {u"RIGHT(\"ABC\",-1)", "\"ABC\""},
        {u"LEFT(5,2)", "error 47"},
        {u"LEFT(\"ABC\",1.5)", "error 47"},
        {u"MID(\"ABC\",5)", "\"C\""},
        {u"MID(\"ABC\",2,0)", "\"BC\""},
        {u"MID(\"ABC\",2,1)", "\"B\""},
        {u"MID(\"ABC\",0,2)", "\"C\""},
        {u"MID(\"\",3)", "\"\""},
        {u"MID(\"ABC\",2,2147483647)", "\"BC\""},
        {u"MID(\"ABC\",2,2147483648)", "error 47"},
        {u"MID(\"ABC\",1,-5)", "\"ABC\""},
        {u"MID(\"ABC\",\"B\")", "error 47"},
        {u"ROTATE(\"ABCDE\",2)", "\"CDEAB\""},
        {u"ROTATE(\"ABCDE\",-2)", "\"DEABC\""},
        {u"ROTATE(\"ABC\",3)", "\"ABC\""},
        {u"ROTATE(\"ABC\",-3)", "\"ABC\""},
        {u"ROTATE(\"ABC\",0)", "\"ABC\""},
        {u"ROTATE(\"ABC\",{1,2})", "{\"BCA\",\"CAB\"}"},
        {u"ROTATE(1,1)", "error 47"},
    });
}

TEST_F(StringBuiltins, SearchingAndCodeUnits)
{
    // Positions count from 1 and 0 means not found. The search ends at a zero unit, so the B after
    // it is not seen. A lone number keeps its low 16 bits (65601 is 65536+65, an A), but inside a
    // list 65536 is refused. List elements lose their fraction, and -2 gives one zero unit.
    CheckTable({
        {u"INSTRING(\"HELLO\",\"L\")", "3"},
        {u"INSTRING(\"HELLO\",\"\")", "1"},
        {u"INSTRING(\"HELLO\",\"LOL\")", "0"},
        {u"INSTRING(\"HELLO\",3)", "error 47"},
        {u"INSTRING(CHAR({65,0,66}),\"B\")", "0"},
        {u"ASC(\"AB\")", "{65,66}"},
        {u"ASC(\"\")", "error 24"},
        {u"ASC(7)", "error 47"},
        {u"CHAR(65)", "\"A\""},
        {u"CHAR({72,73})", "\"HI\""},
        {u"CHAR([72,73])", "\"HI\""},
        {u"CHAR([[72,73]])", "\"HI\""},
        {u"CHAR([[72],[73]])", "error 24"},
        {u"CHAR({72.9})", "\"H\""},
        {u"CHAR({-1.5})", "error 24"},
        {u"CHAR({65536})", "error 24"},
        {u"CHAR({\"A\"})", "error 24"},
        {u"SIZE(CHAR({-2}))", "1"},
        {u"ASC(CHAR({-2}))", "{0}"},
        {u"CHAR(65601)", "\"A\""},
        {u"CHAR(\"A\")", "error 47"},
        {u"STRINGFROMID(\"A\")", "error 24"},
        {u"SIZE(STRINGFROMID(99999999))", "0"},
    });
}

TEST_F(StringBuiltins, StringSettingsAndErrors)
{
    // A -1 for the digits or the grouping is accepted, while the same value for the mode is
    // refused. Quotes inside a shown string are doubled, so the quoted text that STRING(\"AB\")
    // returns shows three at each end.
    CheckTable({
        {u"STRING(12)", "\"12\""},
        {u"STRING(\"AB\")", "\"\"\"AB\"\"\""},
        {u"STRING(1234567,2,3,1)", "\"1'234'567.000\""},
        {u"STRING(1,22)", "error 24"},
        {u"STRING(1,-1)", "error 24"},
        {u"STRING(1,0,13)", "error 24"},
        {u"STRING(1,0,-1)", "\"1\""},
        {u"STRING(1,0,2,11)", "error 24"},
        {u"STRING(1,0,2,{})", "error 24"},
        {u"STRING(1,0,2,{1,5})", "error 24"},
        {u"STRING(1,0,2,-1,0)", "error 24"},
        {u"STRING(1,0,2,-1,{1,2,3})", "error 24"},
        {u"STRING(1,0,2,-1,{100,9,0,0,0})", "error 24"},
        {u"STRING(1,0,2,-1,{100,12,0,0,0})", "\"1\""},
    });
}

TEST_F(StringBuiltins, GroupingFromTheSeparatorTable)
{
    // Fixed with 0 digits, apostrophe grouping (entry 1).
    EXPECT_EQ(Eval(u"STRING(1234567,2,0,1)"), "\"1'234'567\"");
    // A list in place of the table entry brings its own separators: the underscores between the
    // sample's groups of three go into 1234567.
    EXPECT_EQ(Eval(u"STRING(1234567,2,0,{\"123_456_789_012\",\"*E-\"})"), "\"1_234_567\"");
}

TEST_F(StringBuiltins, FractionFormWithFormatKept)
{
    const std::string plain = Eval(u"STRING(1/3)");
    const std::string fraction = Eval(u"STRING(1/3,21)");
    EXPECT_EQ(plain, "\"0.333333333333\"");
    EXPECT_NE(fraction, plain);
    // Formats 21 and 14 must agree with each other; the fraction's exact text is not checked.
    EXPECT_EQ(fraction, Eval(u"STRING(1/3,14)"));
}

TEST_F(StringBuiltins, ExprParsesAndEvaluates)
{
    // The doubled quotes let the inner EXPR receive its own string, so 4*4 is evaluated two levels
    // down.
    CheckTable({
        {u"EXPR(\"2+3\")", "5"},
        {u"EXPR(\"1+\")", "error 22"},
        {u"EXPR(5)", "error 47"},
        {u"EXPR({\"1+1\",\"2*3\"})", "{2,6}"},
        {u"EXPR(\"EXPR(\"\"4*4\"\")\")", "16"},
    });
}

// The text sees the locals of the program EXPR runs in, subscripted ones too.
TEST_F(StringBuiltins, ExprReadsTheLocalsOfItsProgram)
{
    // Subscripts count from 1 and go inwards: l(2,1,2) takes {{5,6},{7,8}}, then {5,6}, then 6.
    CheckTable({
        {u"LOCAL s:=7;EXPR(\"s+1\")", "8"},
        {u"LOCAL l:={5,6,7};EXPR(\"l(2)*10\")", "60"},
        {u"LOCAL m:=[[1,2],[3,4]];EXPR(\"m(2,1)\")", "3"},
        {u"LOCAL l:={{{1,2},{3,4}},{{5,6},{7,8}}};EXPR(\"l(2,1,2)\")", "6"},
    });
}

} // namespace
