// The Function app's functions and variables from entered lines: CHECK,
// UNCHECK and ISCHECK on the checked word, the flag and checked real
// variables, F1 .. F0, and ROOT, EXTREMUM, ISECT, AREA and SLOPE.
#include "tests/Tamsk/apps/function/function_test_support.h"

#include <gtest/gtest.h>

namespace function_functions_test {

using namespace functionapp;

class FunctionFunctionsTest : public FunctionTest {};

TEST_F(FunctionFunctionsTest, CheckNamesTheRowsZeroToTenAndRefusesOthers)
{
    ASSERT_EQ(ErrorOf(u"F1:=\"SIN(X)\""), 0);
    ASSERT_EQ(ErrorOf(u"F0:=\"X^2\""), 0);
    ASSERT_EQ(ErrorOf(u"UNCHECK(1)"), 0);
    ASSERT_EQ(ErrorOf(u"UNCHECK(0)"), 0);
    EXPECT_EQ(Word(OffsetChecked) & CheckedRowsMask, 0u);
    struct Case {
        const char16_t *line;
        int error;
        std::uint32_t checked;   // the rows afterwards
    } cases[] = {
        {u"CHECK(0)", 0, 0x200},
        {u"CHECK(10)", 0, 0x200},
        {u"CHECK(1)", 0, 0x201},
        {u"CHECK(11)", ErrOutOfBounds, 0x201},
        {u"CHECK(-1)", ErrOutOfBounds, 0x201},
        {u"CHECK(1.5)", ErrOutOfBounds, 0x201},
        // An empty row cannot be checked.
        {u"CHECK(2)", ErrNoDefinition, 0x201},
        {u"UNCHECK(10)", 0, 0x001},
        {u"ISCHECK(11)", ErrOutOfBounds, 0x001},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ErrorOf(c.line), c.error) << app_test::Narrow(c.line);
        EXPECT_EQ(Word(OffsetChecked) & CheckedRowsMask, c.checked) << app_test::Narrow(c.line);
    }
    EXPECT_EQ(Eval(u"CHECK(10)"), 1.0);
    EXPECT_EQ(Eval(u"ISCHECK(0)"), 1.0);
    EXPECT_EQ(Eval(u"ISCHECK(2)"), 0.0);
}

TEST_F(FunctionFunctionsTest, FlagVariablesReadTheDifferenceFromTheDefaultImage)
{
    EXPECT_EQ(Word(OffsetFlags), DefaultFlags);
    EXPECT_EQ(Eval(u"Axes"), 0.0);
    ASSERT_EQ(ErrorOf(u"Axes:=1"), 0);
    EXPECT_EQ(Word(OffsetFlags) & 1u, 0u);
    EXPECT_EQ(Eval(u"Axes"), 1.0);
    ASSERT_EQ(ErrorOf(u"Labels:=1"), 0);
    EXPECT_EQ(Word(OffsetFlags) & 2u, 2u);
    ASSERT_EQ(ErrorOf(u"Method:=2"), 0);
    EXPECT_EQ((Word(OffsetFlags) >> 6) & 3u, 2u);
    EXPECT_EQ(ErrorOf(u"Cursor:=3"), ErrOutOfBounds);
}

TEST_F(FunctionFunctionsTest, CheckedRealsRefuseOutOfBoundsValuesAndKeepTheOldOne)
{
    struct Case {
        const char16_t *line;
        int error;
        std::uint32_t offset;
        double after;
    } cases[] = {
        {u"Xzoom:=1", ErrOutOfBounds, OffsetXzoom, 2},
        {u"Xzoom:=4", 0, OffsetXzoom, 4},
        {u"Yzoom:=0.5", ErrOutOfBounds, OffsetYzoom, 2},
        {u"Xtick:=0", ErrOutOfBounds, OffsetXtick, 1},
        {u"Ytick:=0.5", 0, OffsetYtick, 0.5},
        {u"NumStep:=-1", ErrOutOfBounds, OffsetNumStep, 0.1},
        {u"NumZoom:=1", ErrOutOfBounds, OffsetNumZoom, 4},
        {u"Xmin:=-100", 0, OffsetXmin, -100},
        {u"Root:=7", 0, OffsetRoot, 7},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ErrorOf(c.line), c.error) << app_test::Narrow(c.line);
        EXPECT_DOUBLE_EQ(Real(c.offset), c.after) << app_test::Narrow(c.line);
    }
    EXPECT_NE(ErrorOf(u"NumType:=2"), 0);
    EXPECT_EQ(Word(OffsetNumType), 0u);
    EXPECT_EQ(ErrorOf(u"NumType:=1"), 0);
    EXPECT_EQ(Word(OffsetNumType), 1u);
}

TEST_F(FunctionFunctionsTest, DefinitionsStoreCheckEvaluateAndClear)
{
    // A stored line is evaluated first: the text keeps the expression.
    ASSERT_EQ(ErrorOf(u"F2:=\"X^2+1\""), 0);
    EXPECT_EQ(CheckedRows(), 0x2u);
    EXPECT_DOUBLE_EQ(Eval(u"F2(3)"), 10.0);
    // A string is the definition's text; an empty one clears the row.
    ASSERT_EQ(ErrorOf(u"F3:=\"2*X\""), 0);
    EXPECT_EQ(CheckedRows(), 0x6u);
    EXPECT_DOUBLE_EQ(Eval(u"F3(4)"), 8.0);
    ASSERT_EQ(ErrorOf(u"F2:=\"\""), 0);
    EXPECT_EQ(CheckedRows(), 0x4u);
    EXPECT_FALSE(RowHasDefinition(1));
    // What no slot holds is refused and the row stays.
    EXPECT_NE(ErrorOf(u"F3:={1,2}"), 0);
    EXPECT_DOUBLE_EQ(Eval(u"F3(1)"), 2.0);
}

TEST_F(FunctionFunctionsTest, AnalysisFunctionsFromEnteredLines)
{
    struct Case {
        const char16_t *line;
        double value;
        int error;
    } cases[] = {
        {u"ROOT(X^2-4,1)", 2, 0},
        {u"ROOT(X^2-4,-1)", -2, 0},
        // Without a root near the guess the extremum is the answer...
        {u"ROOT(X^2+1,3)", 0, 0},
        // ...but not for ISECT, which accepts a root only.
        {u"ISECT(X^2+1,3)", 0, ErrNoSolutionFound},
        {u"ISECT(X,1)", 0, 0},
        {u"ISECT(X,2-X,5)", 1, 0},
        {u"EXTREMUM((X-3)^2,1)", 3, 0},
        {u"AREA(X,0,2)", 2, 0},
        {u"AREA(X,X,0,2)", 0, 0},
        {u"AREA(X^2,X,0,1)", -1.0 / 6, 0},
        {u"SLOPE(X^2,3)", 6, 0},
        {u"ROOT(X,\"a\")", 0, ErrBadArgumentType},
        {u"SLOPE(X,\"a\")", 0, ErrBadArgumentType},
        {u"AREA(X,0,\"a\")", 0, ErrBadArgumentType},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ErrorOf(c.line), c.error) << app_test::Narrow(c.line);
        if (!c.error) {
            EXPECT_NEAR(Eval(c.line), c.value, 1e-9) << app_test::Narrow(c.line);
        }
    }
}

} // namespace function_functions_test
