/*
 * Runs small programs through the evaluator and compares the value's text, or its error number,
 * with the expected one. Several tests hand a table of cases to Check; others first set up
 * functions, limits, budgets or disabled features. The last test leaves out the parser and drives
 * TEvalContext's frames directly. Home variables keep their values between the cases of one test,
 * so programs that use A set it first.
 */
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "tests/Tamsk/language/interpreter/eval_fixture.h"
#include "tests/support/tree_text.h"

#include <string>

namespace {

struct TEvalCase {
    const char16_t *text;
    const char *expected;
};

class Interpreter : public EvalFixture {
protected:
    void Check(const TEvalCase *cases, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_EQ(Eval(cases[i].text), cases[i].expected) << Narrow(cases[i].text);
    }
};

TEST_F(Interpreter, ValuesAndListMapping)
{
    // Lists of equal length pair up, and unequal ones give error 45. MAX reduces a single list but
    // works element by element on two; an error in one element replaces the whole list.
    const TEvalCase cases[] = {
        {u"1+2*3", "7"},
        {u"SIN({0,0,0})", "{0,0,0}"},
        {u"{1,2}+{10,20}", "{11,22}"},
        {u"{1,2}+{1,2,3}", "error 45"},
        {u"{{1,2},{3}}+1", "{{2,3},{4}}"},
        {u"MAX({1,5,3})", "5"},
        {u"MAX({1,5},{4,2})", "{4,5}"},
        {u"SIN({0,1/0})", "error 4"},
        {u"3<4", "1"},
        {u"4<=3", "0"},
    };
    Check(cases, std::size(cases));
}

TEST_F(Interpreter, LoopsBreakContinueAndReturn)
{
    // DOWNTO 1 STEP 3 adds 10, 7, 4 and 1, hence 22. BREAK 2 leaves both loops, so A:=99 is
    // skipped. CONTINUE 2 starts the next outer pass at J=2, so A gains 1 in each of three passes.
    const TEvalCase cases[] = {
        {u"A:=0;FOR I FROM 1 TO 10 DO A:=A+I END;A", "55"},
        {u"A:=0;FOR I FROM 10 DOWNTO 1 STEP 3 DO A:=A+I END;A", "22"},
        {u"A:=0;FOR I FROM 1 TO 0 DO A:=9 END;A", "0"},
        {u"A:=0;FOR I FROM 1 TO 5 DO IF I==3 THEN CONTINUE; END;A:=A+I END;A", "12"},
        {u"A:=0;WHILE A<5 DO A:=A+1 END;A", "5"},
        {u"A:=0;REPEAT A:=A+2 UNTIL A>=6;A", "6"},
        {u"A:=0;WHILE 1 DO WHILE 1 DO BREAK 2; END;A:=99 END;A", "0"},
        {u"A:=0;FOR I FROM 1 TO 3 DO FOR J FROM 1 TO 3 DO IF J==2 THEN CONTINUE 2; END;A:=A+1 END END;A", "3"},
        {u"WHILE 1 DO BREAK; END", "0"},
        {u"BREAK", "error 66"},
        {u"BREAK 64", "error 24"},
        {u"KILL", "error 66"},
        {u"IF 0 THEN 5 END", "0"},
        {u"IF 1 THEN 5 ELSE 6 END", "5"},
    };
    Check(cases, std::size(cases));
}

TEST_F(Interpreter, IferrCatchesOnlyItsTestedBlock)
{
    // An error in the THEN block is not caught by its own IFERR, only by one around it. A BREAK in
    // the tested block runs THEN instead of leaving the loop, so A reaches 3.
    const TEvalCase cases[] = {
        {u"IFERR 1/0 THEN 7 END", "7"},
        {u"IFERR 1 THEN 7 END", "0"},
        {u"IFERR 1 THEN 7 ELSE 8 END", "8"},
        {u"IFERR 1/0 THEN 1/0 END", "error 4"},
        {u"IFERR IFERR 1/0 THEN 1/0 END THEN 5 END", "5"},
        {u"A:=0;FOR I FROM 1 TO 3 DO IFERR BREAK; THEN A:=A+1 END END;A", "3"},
        {u"IFERR y+1 THEN 2 END", "2"},
    };
    Check(cases, std::size(cases));
}

TEST_F(Interpreter, UserFunctionsReturnThroughLoopsAndHideCallerLocals)
{
    SetUserVar(u"f", NewFunction(u"f", u"n", u"WHILE 1 DO FOR I FROM 1 TO 3 DO RETURN n+I; END END;99", false));
    // g reads b without declaring it; the caller's LOCAL b must stay hidden, so the call gives
    // error 51.
    SetUserVar(u"g", NewFunction(u"g", nullptr, u"b", false));
    SetUserVar(u"a", StaticReal(9));
    const TEvalCase cases[] = {
        {u"f(4)*2", "10"},
        {u"f(f(1))", "3"},
        {u"LOCAL b:=1;g()", "error 51"},
        {u"LOCAL a:=2;a*3", "6"},
        {u"a", "9"},
        {u"LOCAL c:=1;IF 1 THEN LOCAL c:=5;c END", "5"},
        {u"f(1,2)", "error 24"},
    };
    Check(cases, std::size(cases));
}

TEST_F(Interpreter, UnresolvedNamesAndSymbolicResults)
{
    EXPECT_EQ(Eval(u"y+1"), "error 51");
    // A name marked symbolic stays a name, and the call around it too.
    TVexaObj *id = NewIdentifier(u"x", 1, u'.');
    id->type |= IdentifierSymbolicFlag;
    TVexaObj *x = NewFunctionNode(id, nullptr, 0);
    TVexaObj *sin = NewCallNode(FindBuiltinByName(u"SIN", 0), &x, 1);
    RetainObject(sin);
    TVexaObj *value = EvalObject(sin);
    RetainObject(value);
    EXPECT_EQ(TreeText(value), TreeText(sin));
    // The text matches but the object differs: evaluation builds a new call around the name
    // instead of handing back its input.
    EXPECT_NE(value, sin);
    ReleaseObjectRef(value);
    ReleaseObjectRef(sin);
}

TEST_F(Interpreter, ProgramsAndPlainValues)
{
    TVexaObj *empty = NewProgramFromItems(nullptr, 0);
    RetainObject(empty);
    EXPECT_EQ(EvalObject(empty), empty);
    ReleaseObjectRef(empty);
    TVexaObj *real = StaticReal(3);
    EXPECT_EQ(EvalObject(real), real);
    EXPECT_TRUE(IsErrorObject(EvalObject(nullptr)));
    EXPECT_EQ(Eval(u"1;2;3"), "3");
}

TEST_F(Interpreter, ExamModeDisablesBuiltinsAndValues)
{
    disabledFeatures = {1077};
    EXPECT_EQ(Eval(u"SIN(0)"), "error 67");
    EXPECT_EQ(Eval(u"IFERR SIN(0) THEN 3 END"), "3");
    disabledFeatures = {4};
    EXPECT_EQ(Eval(u"1;2_m"), "error 67");
    disabledFeatures = {};
    EXPECT_EQ(Eval(u"1;2_m"), "2_m");
}

TEST_F(Interpreter, DeepNestingGrowsTheFrameStack)
{
    std::u16string text;
    for (int i = 0; i < 200; ++i)
        text += u"1+(";
    text += u"0";
    text += std::u16string(200, u')');
    EXPECT_EQ(Eval(text.c_str()), "200");
    SetUserVar(u"r", NewFunction(u"r", u"n", u"IF n==0 THEN 0 ELSE 1+r(n-1) END", false));
    EXPECT_EQ(Eval(u"r(300)"), "300");
}

TEST_F(Interpreter, UnboundedRecursionEndsInInsufficientMemory)
{
    SetUserVar(u"r", NewFunction(u"r", u"n", u"1+r(n+1)", false));
    const std::uint32_t limit = EvalStackLimit();
    SetEvalStackLimit(8192);
    EXPECT_EQ(Eval(u"r(0)"), "error 38");
    // Running into the stack limit ends the run even inside IFERR, unlike the recursion depth
    // limit, whose error 38 can be caught.
    EXPECT_EQ(Eval(u"IFERR r(0) THEN 5 END"), "error 38");
    // The limit is not part of the fixture, so without this it would stay in force for later
    // tests.
    SetEvalStackLimit(limit);
}

// Each call of a function holds the function's body and the nodes under
// way: recursion stops at its depth limit with error 38, which IFERR may
// catch, long before any count could stick at its ceiling; the fixture's
// leak guard finds everything freed.
TEST_F(Interpreter, RecursionStopsAtItsDepthLimitAndFreesWhatItHeld)
{
    SetUserVar(u"r", NewFunction(u"r", u"n", u"IF n==0 THEN 0 ELSE 1+r(n-1) END", false));
    SetUserVar(u"s", NewFunction(u"s", u"n", u"s(n+1)", false));
    // r(9999) nests 10,000 calls, from n=9999 down to 0, and still fits; r(10000) needs one more.
    // The final r(3) shows that evaluation works again after the errors.
    const TEvalCase cases[] = {
        {u"r(9999)", "9999"},
        {u"r(10000)", "error 38"},
        {u"s(0)", "error 38"},
        {u"IFERR s(0) THEN 5 END", "5"},
        {u"r(3)", "3"},
    };
    for (const TEvalCase &c : cases)
        EXPECT_EQ(Eval(c.text), c.expected) << Narrow(c.text);
}

TEST_F(Interpreter, DesktopRunsEndWithinTheirBudget)
{
    // Error 66 from a spent budget passes through IFERR, or the third program would never end. In
    // the fourth, IFERR catches 1/0 on each pass and only the budget stops the loop.
    const TEvalCase cases[] = {
        {u"WHILE 1 DO END", "error 66"},
        {u"A:=0;WHILE 1 DO A:=A+1 END", "error 66"},
        {u"WHILE 1 DO IFERR WHILE 1 DO END THEN 0 END END", "error 66"},
        {u"REPEAT IFERR 1/0 THEN 0 END UNTIL 0", "error 66"},
    };
    for (const TEvalCase &c : cases)
        EXPECT_EQ(Eval(c.text, EvalFlagNoInteraction, 20000), c.expected) << Narrow(c.text);
    EXPECT_EQ(Eval(u"A:=0;FOR I FROM 1 TO 10 DO A:=A+I END;A", EvalFlagNoInteraction, 20000), "55");
}

TEST_F(Interpreter, FramesReleaseWhatTheyHoldAndKeepTheValue)
{
    TEvalContext context;
    TVexaObj *value = NewRealFromInt(12345, true);
    TVexaObj *items[1] = {value};
    TVexaObj *list = NewListFromItems(items, 1);
    RetainObject(list);
    // Read after the list was made, so the later comparison sees only what the frames took and
    // gave back.
    const int before = value->refCount;
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(context.PushFrame(list, 1, items));
    EXPECT_GT(context.capacity, 512u);
    // Frames are linked by index, and a negative parent ends the chain; the depth check stops the
    // walk if a link goes wrong.
    for (int frame = context.top, depth = 0; frame >= 0; frame = context.FrameParent(frame), ++depth) {
        ASSERT_LT(depth, 200);
        EXPECT_EQ(context.FrameObj(frame), list);
    }
    // Pops until no frame is left, naming value each time as the object that must outlive its
    // frame.
    while (context.PopFrame(value)) {
    }
    EXPECT_EQ(value->refCount, before);
    ReleaseObjectRef(list);
}

} // namespace
