/*
 * Evaluates short texts against fake programs, apps and user variables to fix the order in which a
 * name is looked up, then checks indexing of matrices, vectors and lists. The lookup tests fill
 * the fixture's lists first and compare the shown result or error number of Eval. The indexing
 * tests call SubscriptObject directly for reads and go through assignments in evaluated text for
 * stores. Variables set by one Eval stay for the next in the same test, so the order of the checks
 * matters there.
 */
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/interpreter/name_resolution.h"
#include "Tamsk/language/objects/objects.h"
#include "tests/Tamsk/language/interpreter/eval_fixture.h"
#include "tests/support/tree_text.h"

#include <string>

namespace {

// The value travels in the descriptor's parameter, so evaluating the name shows which app's entry
// was found.
TBuiltinDesc AppDesc(const char16_t *name, int value, bool appFunction)
{
    TBuiltinDesc d{};
    d.name = name;
    d.handler = AppConstant;
    d.parameter = value;
    d.flags = appFunction ? BuiltinAppFunction : 0;
    return d;
}

// Variables, markers and values are parallel lists: entry i of each describes the same variable. A
// marker of '1' exports the variable and '0' keeps it private to qualified access.
TFakeProgram Program(const char16_t *name, std::vector<TVexaObj *> functions, std::vector<std::u16string> vars,
                     std::vector<char16_t> markers, std::vector<int> values)
{
    TFakeProgram p{name, std::move(functions), std::move(vars), std::move(markers), {}};
    for (int v : values) {
        // The program record holds one counted reference to each value and, below, to each
        // function.
        TVexaObj *real = NewRealFromInt(v, false);
        RetainObject(real);
        p.values.push_back(real);
    }
    for (TVexaObj *f : p.functions)
        RetainObject(f);
    return p;
}

class NameResolution : public EvalFixture {};

TEST_F(NameResolution, ProgramsExportInListOrder)
{
    programs.push_back(Program(u"P1", {NewFunction(u"k", nullptr, u"10", false)}, {u"k", u"v", u"w"},
                               {u'1', u'1', u'0'}, {1, 2, 3}));
    programs.push_back(Program(u"P2", {NewFunction(u"f", u"x", u"x*100", true)}, {u"k", u"v", u"w"},
                               {u'1', u'1', u'1'}, {4, 5, 6}));
    const struct {
        const char16_t *text;
        const char *expected;
    } cases[] = {
        {u"v", "2"},        // both export v: the first program wins
        {u"k", "4"},        // P1's k is a function it does not export: passed over
        {u"w", "6"},        // P1 keeps w private
        {u"f(3)", "300"},   // an exported function
        {u"P1.w", "3"},     // a qualified name sees everything of its program
        {u"P1.k()", "10"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Eval(c.text), c.expected) << Narrow(c.text);
    // The unqualified store lands in P1's exported v, which held 2 until now, and makes no
    // separate user variable.
    EXPECT_EQ(Eval(u"v:=7;P1.v"), "7");
    // With feature 9 disabled the plain name v no longer reaches the programs, though both still
    // export it.
    disabledFeatures = {9};
    EXPECT_EQ(Eval(u"v"), "error 51");
}

TEST_F(NameResolution, AppsShowOnlyTheirAppFunctionsUnqualified)
{
    apps.push_back({u"Function", true, 0, {AppDesc(u"q", 1, false), AppDesc(u"u", 2, true)}});
    apps.push_back({u"Copy", false, 0, {AppDesc(u"z", 3, true)}});
    EXPECT_EQ(Eval(u"Function.q"), "1");
    EXPECT_EQ(Eval(u"q"), "error 51");
    EXPECT_EQ(Eval(u"u"), "2");
    EXPECT_EQ(Eval(u"z"), "error 51");   // user copies of apps are passed over
    // The index selects the first entry of apps, so q, which is no app function, is now found
    // without its qualifier.
    currentApp = 0;
    EXPECT_EQ(Eval(u"q"), "1");          // the current app shows everything it has
    SetUserVar(u"u", StaticReal(7));
    EXPECT_EQ(Eval(u"u"), "2");          // app functions come before user variables
    // A local comes before even the app function u, which gives 2 without the declaration.
    EXPECT_EQ(Eval(u"LOCAL u:=5;u"), "5");
}

TEST_F(NameResolution, UnqualifiedNamesWithoutSystemResolveToNothing)
{
    SetEvalServices(TEvalServices{});
    // A pointer that is neither null nor usable shows that a failed lookup resets the output to
    // null rather than leaving it as it was.
    const TBuiltinDesc *desc = reinterpret_cast<const TBuiltinDesc *>(1);
    TVexaObj *id = NewIdentifier(u"abc", 3, u'.');
    EXPECT_FALSE(ResolveName(nullptr, id, &desc, false, false));
    EXPECT_EQ(desc, nullptr);
    ReleaseObject(id);
}

// A 4 x 5 matrix whose element (r, c) is 10 r + c, and a vector of 3.
class Subscript : public EvalFixture {
protected:
    void SetUp() override
    {
        EvalFixture::SetUp();
        TVexaMatrice *m = NewMatrixChecked(4, 5, 2, MatrixFillZero, false);
        for (std::uint32_t r = 0; r < 4; ++r)
            for (std::uint32_t c = 0; c < 5; ++c) {
                TBcdReal x;
                // r and c count from 0 here but subscripts count from 1: r = 1, c = 2 stores 23,
                // which the subscript {2,3} reads back.
                TVexaObj *value = NewRealFromInt(static_cast<std::int32_t>(10 * (r + 1) + c + 1), false);
                RealObjectValue(value, &x);
                ReleaseObject(value);
                SetRealMatrixElement(m, r, c, &x);
            }
        matrix = AdoptMatrix(m);
        // The fixture keeps its own reference, so the matrix outlives a variable that is set to
        // it.
        RetainObject(matrix);
        vector = EvalArgs(u"[7,8,9]");
    }
    void TearDown() override
    {
        ReleaseObjectRef(matrix);
        ReleaseObjectRef(vector);
        EvalFixture::TearDown();
    }
    // Returns the value with one reference that the caller must release. The value is retained
    // before the tree is let go, so it survives even if evaluation returned a node of that tree.
    TVexaObj *EvalArgs(const char16_t *text)
    {
        TVexaObj *tree = Parse(text);
        RetainObject(tree);
        TVexaObj *value = EvalObject(tree);
        RetainObject(value);
        ReleaseObjectRef(tree);
        return value;
    }
    // The items of the outer list are the subscripts: {2,3} passes two indices, while {{2,3}}
    // passes a single one that is itself a list, a range. The text is taken before the result and
    // the arguments are released.
    std::string Sub(TVexaObj *m, const char16_t *argsText)
    {
        TVexaObj *args = EvalArgs(argsText);
        TVexaObj *result = SubscriptObject(m, ListItems(args), ListCount(args));
        RetainObject(result);
        const std::string shown = TreeText(result);
        ReleaseObjectRef(result);
        ReleaseObjectRef(args);
        return shown;
    }
    TVexaObj *matrix = nullptr;
    TVexaObj *vector = nullptr;
};

TEST_F(Subscript, ElementsRowsColumnsAndRangesWithinBounds)
{
    // A positive single index picks a row and a negative one a column, so 5 fails on four rows and
    // -6 on five columns. A range end is cut to the bounds: corners {1,2} and {9,9} give columns 2
    // to 5 of all four rows. A range start outside the matrix, or a start after the end, is an
    // error.
    const struct {
        const char16_t *args;
        const char *expected;
    } cases[] = {
        {u"{2,3}", "23"},
        {u"{{2,3}}", "[[21,22,23,24,25],[31,32,33,34,35]]"},
        {u"{{{1,2},{9,9}}}", "[[12,13,14,15],[22,23,24,25],[32,33,34,35],[42,43,44,45]]"},
        {u"{-2}", "[12,22,32,42]"},
        {u"{3}", "[31,32,33,34,35]"},
        {u"{0}", "error 24"},
        {u"{1.5}", "error 47"},
        {u"{5}", "error 24"},
        {u"{-6}", "error 24"},
        {u"{4,6}", "error 24"},
        {u"{-1,2}", "error 24"},
        {u"{2,3,1}", "error 45"},
        {u"{{{5,1},{6,1}}}", "error 24"},
        {u"{{3,2}}", "error 24"},
        {u"{{1,\"x\"}}", "error 24"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Sub(matrix, c.args), c.expected) << Narrow(c.args);
    EXPECT_EQ(Sub(vector, u"{2}"), "8");
    EXPECT_EQ(Sub(vector, u"{{2,9}}"), "[8,9]");
    EXPECT_EQ(Sub(vector, u"{1,1}"), "error 45");
    EXPECT_EQ(Sub(vector, u"{4}"), "error 24");
}

TEST_F(Subscript, VariablesRecallAndStoreThroughIndices)
{
    SetUserVar(u"m", matrix);
    SetUserVar(u"l", vector);
    EXPECT_EQ(Eval(u"m(4,5)"), "45");
    EXPECT_EQ(Eval(u"m(2,2):=0;m(2)"), "[21,0,23,24,25]");
    // A store past the end grows the variable's own copy.
    EXPECT_EQ(Eval(u"m(9,9):=1;SIZE(m)"), "{9,9}");
    // The sum is 1 just stored, 21 from the old matrix and 0 from a cell that growing filled in.
    EXPECT_EQ(Eval(u"m(9,9)+m(2,1)+m(5,5)"), "22");
    EXPECT_EQ(Eval(u"m(0,1):=1"), "error 24");
    // Element (2,2) is still 22 here although m(2,2) was set to 0, so the stores never reached the
    // fixture's matrix.
    EXPECT_EQ(TreeText(matrix), "[[11,12,13,14,15],[21,22,23,24,25],[31,32,33,34,35],[41,42,43,44,45]]");
    // A list grows too: a store one past the end appends, one further on fills the gap with 0, and
    // index 10001 is refused.
    EXPECT_EQ(Eval(u"LOCAL s:={1,2};s(3):=5;s(2):=9;s"), "{1,9,5}");
    EXPECT_EQ(Eval(u"LOCAL s:={1,2};s(4):=5;s"), "{1,2,0,5}");
    EXPECT_EQ(Eval(u"LOCAL s:={1,2};s(10001):=5"), "error 38");
}

} // namespace
