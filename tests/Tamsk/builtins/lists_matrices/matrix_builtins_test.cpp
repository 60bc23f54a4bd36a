// The matrix built-ins through the parser and the interpreter: the kernels
// (DET, TRACE, TRN, DOT, CROSS), IDENMAT, MAKEMAT and RANDMAT filled element
// by element, REPLACE and SUB on matrices, lists and strings, and ListToMat
// as matrix literals of a program use it.
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/parser/literals.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "tests/Tamsk/builtins/core/builtin_fixture.h"

#include <gtest/gtest.h>

namespace {

class MatrixBuiltins : public BuiltinFixture {};

TEST_F(MatrixBuiltins, Kernels)
{
    complexResults = true;
    // DET of the first matrix is 1*4 - 2*3 = -2. CROSS takes two-element vectors as having a third
    // element of 0, leaving 1*4 - 2*3 = -2 in the last place. A wrong shape answers error 57, a
    // wrong type error 47, and DET of a list works item by item.
    CheckTable({
        {u"DET([[1,2],[3,4]])", "−2"},
        {u"DET([[1,2,3],[4,5,6]])", "error 57"},
        {u"DET([1,2])", "error 57"},
        {u"DET(5)", "error 47"},
        {u"DET([[√(−1),0],[0,2]])", "2*\uE003"},
        {u"TRACE([[1,2],[3,4]])", "5"},
        {u"TRACE([[1,2,3],[4,5,6]])", "error 57"},
        {u"TRN([1,2,3])", "[[1],[2],[3]]"},
        {u"TRN([[1,2],[3,4]])", "[[1,3],[2,4]]"},
        {u"TRN(\"A\")", "error 47"},
        {u"DOT([1,2,3],[4,5,6])", "32"},
        {u"DOT([1,2],[1,2,3])", "error 57"},
        {u"DOT([1,2],5)", "error 47"},
        {u"CROSS([1,0,0],[0,1,0])", "[0,0,1]"},
        {u"CROSS([1,2],[3,4])", "[0,0,−2]"},
        {u"CROSS([1,2,3,4],[1,2,3,4])", "error 57"},
        {u"DET({[[1,2],[3,4]],[[2,0],[0,2]]})", "{−2,4}"},
    });
}

TEST_F(MatrixBuiltins, IdentityMatrix)
{
    // Sizes run from 1 to 32, with 33 and 0 refused just outside. A fraction counts as a wrong
    // type, error 47, not as a bad value.
    CheckTable({
        {u"IDENMAT(3)", "[[1,0,0],[0,1,0],[0,0,1]]"},
        {u"IDENMAT(1)", "[[1]]"},
        {u"SIZE(IDENMAT(32))", "{32,32}"},
        {u"IDENMAT(33)", "error 24"},
        {u"IDENMAT(0)", "error 24"},
        {u"IDENMAT(2.5)", "error 47"},
        {u"IDENMAT(\"A\")", "error 47"},
    });
}

TEST_F(MatrixBuiltins, MakeMatEvaluatesTheExpressionPerElement)
{
    complexResults = true;
    CheckTable({
        {u"MAKEMAT(I+J,2,3)", "[[2,3,4],[3,4,5]]"},
        {u"MAKEMAT(I+J,3)", "[2,3,4]"},
        {u"MAKEMAT(10*I+J,2,2)", "[[11,12],[21,22]]"},
        {u"MAKEMAT(7,1,2)", "[[7,7]]"},
        {u"MAKEMAT(I+J,0,3)", "error 57"},
        {u"MAKEMAT(I+J,−2,3)", "error 24"},
        {u"MAKEMAT(I+J,−2,−3)", "error 24"},
        {u"MAKEMAT(I+J,200,200)", "error 38"},
        {u"MAKEMAT(I+J,\"A\",2)", "error 47"},
        {u"MAKEMAT(J*√(−1)+I,1,2)", "[[1+\uE003,1+2*\uE003]]"},
        {u"MAKEMAT(\"x\",2,2)", "\"x\""},
        {u"MAKEMAT(1/(J−2),1,3)", "error 4"},
    });
}

TEST_F(MatrixBuiltins, MakeMatLeavesIAndJAlone)
{
    TVexaObj *value = EvalValue(u"MAKEMAT(I*J,2,2)");
    EXPECT_EQ(Shown(value), "[[1,2],[2,4]]");
    ReleaseObjectRef(value);
    EXPECT_EQ(Eval(u"I"), "0");
    EXPECT_EQ(Eval(u"J"), "0");
}

// Every element of the matrix of text lies in [low, high] and, when asked,
// is whole.
void ExpectElementsWithin(TVexaObj *value, int rows, int columns, double low, double high,
                          bool whole)
{
    // Checked first because MatrixOf needs a matrix. A failure here leaves only this helper, and
    // the caller goes on to release the value.
    ASSERT_TRUE(IsObjectOfType(value, ObjMatrix));
    const TVexaMatrice *m = MatrixOf(value);
    // A vector counts as one row, which is why RANDMAT(5) is expected as 1 by 5.
    EXPECT_EQ(m->rows, static_cast<std::uint32_t>(rows));
    EXPECT_EQ(m->columns, static_cast<std::uint32_t>(columns));
    // One flat index runs over the elements of all rows.
    for (std::uint32_t i = 0; i < MatrixItemCount(m); ++i) {
        TBcdReal x;
        GetRealMatrixItem(m, i, &x);
        const double d = RealToDouble(&x);
        EXPECT_GE(d, low);
        EXPECT_LE(d, high);
        if (whole) {
            EXPECT_TRUE(IsIntegerReal(&x)) << d;
        }
    }
}

TEST_F(MatrixBuiltins, RandMatShapesAndRules)
{
    const struct {
        const char16_t *text;
        int rows, columns;
        double low, high;
        bool whole;
    } cases[] = {
        {u"RANDMAT(2,2)", 2, 2, -99, 100, true},
        {u"RANDMAT(5)", 1, 5, -99, 100, true},
        {u"RANDMAT(2,3,10)", 2, 3, 0, 9, true},
        {u"RANDMAT(2,3,0,1)", 2, 3, 0, 0.999999999999, false},
        {u"RANDMAT(3,3,5,6)", 3, 3, 5, 6, false},
        {u"RANDMAT(2,2,QUOTE(3+4))", 2, 2, 7, 7, true},
    };
    for (const auto &c : cases) {
        TVexaObj *value = EvalValue(c.text);
        ExpectElementsWithin(value, c.rows, c.columns, c.low, c.high, c.whole);
        ReleaseObjectRef(value);
    }
    // A quoted expression that gives no number is refused with error 24, but an error raised
    // inside it, such as 1/0, comes through unchanged as error 4.
    CheckTable({
        {u"RANDMAT(200,200)", "error 38"},
        {u"RANDMAT(0,2)", "error 24"},
        {u"RANDMAT(2,2,1,\"A\")", "error 24"},
        {u"RANDMAT(2,2,QUOTE(\"A\"))", "error 24"},
        {u"RANDMAT(1,2,3,4,5)", "error 24"},
        {u"RANDMAT(2,2,QUOTE(1/0))", "error 4"},
        {u"SIZE(RANDMAT(2,3,10))", "{2,3}"},
    });
}

TEST_F(MatrixBuiltins, ReplaceInMatricesListsAndStrings)
{
    // Positions count from 1. Matrices and lists keep their size, so what does not fit is cut:
    // from {2,1} only 7 and 8 are used. Strings may grow, as "AB" does to "Axyz", and may start
    // one past the end but no further. Searching goes from the left without overlap, so "aaa" has
    // one "aa" and becomes "ba".
    CheckTable({
        {u"REPLACE([[1,2],[3,4]],{1,2},[[9]])", "[[1,9],[3,4]]"},
        {u"REPLACE([[1,2],[3,4]],{2,1},[[7,8,9],[5,5,5]])", "[[1,2],[7,8]]"},
        {u"REPLACE([[1,2],[3,4]],{3,1},[[9]])", "error 24"},
        {u"REPLACE([[1,2],[3,4]],2,[[9]])", "error 24"},
        {u"REPLACE([[1,2],[3,4]],{1,1},9)", "error 47"},
        {u"REPLACE([1,2,3],2,[8,9,7])", "[1,8,9]"},
        {u"REPLACE({1,2,3},2,{9})", "{1,9,3}"},
        {u"REPLACE({1,2},5,{9})", "{1,2}"},
        {u"REPLACE({1,2,3},2,{7,8,9})", "{1,7,8}"},
        {u"REPLACE({1,2},0,{9})", "error 24"},
        {u"REPLACE({1,2},1,9)", "error 24"},
        {u"REPLACE(\"ABCD\",2,\"xy\")", "\"AxyD\""},
        {u"REPLACE(\"AB\",2,\"xyz\")", "\"Axyz\""},
        {u"REPLACE(\"AB\",3,\"X\")", "\"ABX\""},
        {u"REPLACE(\"AB\",5,\"X\")", "error 24"},
        {u"REPLACE(\"abcabc\",\"bc\",\"X\")", "\"aXaX\""},
        {u"REPLACE(\"aaa\",\"aa\",\"b\")", "\"ba\""},
        {u"REPLACE(\"abc\",\"\",\"X\")", "error 24"},
        {u"REPLACE(\"abc\",1,5)", "error 24"},
        {u"REPLACE(5,1,{1})", "error 47"},
    });
}

TEST_F(MatrixBuiltins, SubOfListsVectorsAndMatrices)
{
    // An end past the last element is brought back to it: {9,9} becomes row 2, column 3, leaving
    // [[5,6]]. An end before the start gives {} for a list but error 24 for vectors and matrices,
    // which have no empty form to answer.
    CheckTable({
        {u"SUB({1,2,3,4},2,3)", "{2,3}"},
        {u"SUB({1,2,3,4},3,2)", "{}"},
        {u"SUB({1,2,3,4},3,9)", "{3,4}"},
        {u"SUB({},1,2)", "{}"},
        {u"SUB({1,2},0,1)", "error 24"},
        {u"SUB([1,2,3,4],2,3)", "[2,3]"},
        {u"SUB([1,2,3,4],3,2)", "error 24"},
        {u"SUB([[1,2,3],[4,5,6]],{1,2},{2,3})", "[[2,3],[5,6]]"},
        {u"SUB([[1,2,3],[4,5,6]],{2,2},{9,9})", "[[5,6]]"},
        {u"SUB([[1,2,3],[4,5,6]],{2,2},{1,1})", "error 24"},
        {u"SUB([[1,2,3],[4,5,6]],2,3)", "error 24"},
        {u"SUB(\"abc\",1,2)", "error 47"},
    });
}

TEST_F(MatrixBuiltins, ListToMatBuildsLiteralsAtRunTime)
{
    complexResults = true;
    const struct {
        const char16_t *list;
        const char *shown;
    } cases[] = {
        {u"{1,2,2,1,2,3,4}", "[[1,2],[3,4]]"},
        {u"{0,1,3,1,2,3}", "[1,2,3]"},
        {u"{1,1,2,1,√(−1)}", "[[1,\uE003]]"},
        {u"{1,2,2,1,2,3}", "error 24"},
        {u"{1,1,2,1,2,3}", "error 24"},
        {u"{1,2,2,1,2,3,\"A\"}", "error 24"},
        {u"{1,2}", "error 24"},
        {u"{1,0,0}", "error 24"},
        {u"{1,2.5,1,1,2}", "error 24"},
    };
    for (const auto &c : cases) {
        TVexaObj *list = EvalValue(c.list);
        EXPECT_EQ(Call(u"ListToMat", {list}), c.shown) << c.shown;
        ReleaseObjectRef(list);
    }
}

TEST_F(MatrixBuiltins, ProgramLiteralWithANameIsBuiltWhenItRuns)
{
    const char16_t *position = nullptr;
    // A+2 cannot be a matrix element until it has been evaluated, so the literal has to wait for
    // run time.
    TVexaObj *items[4] = {StaticReal(1), ParseText(u"A+2", &position), StaticReal(3), StaticReal(4)};
    TVexaObj *literal = NewMatrixFromItems(items, 4, 2, 2, false, true);
    // A call object, not a matrix, shows that the building was put off.
    ASSERT_TRUE(IsObjectOfType(literal, ObjCall));
    // Holds the literal through its own evaluation, until the release at the end.
    RetainObject(literal);
    TVexaObj *value = EvalObjectWith(literal, EvalFlagNoInteraction, 1000);
    RetainObject(value);
    // A has no value of its own here and reads as 0, so A+2 gives the 2 in the first row.
    EXPECT_EQ(Shown(value), "[[1,2],[3,4]]");
    ReleaseObjectRef(value);
    ReleaseObjectRef(literal);
}

} // namespace
