// The control-flow built-ins through the parser and the interpreter: the
// values of finished statements, BREAK and CONTINUE across loops and IFERR,
// CASE and PIECEWISE choosing a clause, EVAL, and a loop that never ends by
// itself stopped by the step budget.
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "tests/Tamsk/builtins/core/builtin_fixture.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ControlFlow = BuiltinFixture;

// The answers pin down what each statement leaves behind: IF with a false test gives 0, WHILE
// gives 0 whatever its body computed, REPEAT gives the value of the test that ended it, and FOR
// gives its last body value or 0 when it never ran.
TEST_F(ControlFlow, FinishedStatementsAnswerTheirValues)
{
    CheckTable({
        {u"IF 0 THEN 5 END", "0"},
        {u"IF \"a\" THEN 5 END", "error 47"},
        {u"IF {1} THEN 5 END", "error 47"},
        {u"A:=0;WHILE A<3 DO A:=A+1;A*10 END", "0"},
        {u"WHILE 0 DO 1/0 END", "0"},
        {u"WHILE \"a\" DO 1 END", "error 47"},
        {u"REPEAT 5 UNTIL 7", "7"},
        {u"A:=0;REPEAT A:=A+1 UNTIL A-2==0;A", "2"},
        {u"A:=0;REPEAT A:=A+1 UNTIL A*2", "2"},
        {u"REPEAT 5 UNTIL \"a\"", "error 47"},
        {u"FOR I FROM 1 TO 3 DO I*10 END", "30"},
        {u"FOR I FROM 1 TO 3 DO I END;I", "4"},
        {u"FOR I FROM 1 TO 0 DO 5 END", "0"},
        {u"I", "1"},
        {u"FOR I FROM 3 DOWNTO 1 DO I END;I", "0"},
        {u"EVAL(5)", "5"},
        {u"EVAL(QUOTE(2+3))", "5"},
    });
}

TEST_F(ControlFlow, ForChecksBoundsAndCounterBeforeStoring)
{
    CheckTable({
        {u"I:=7", "7"},
        {u"FOR I FROM \"a\" TO 3 DO 1 END", "error 47"},
        {u"FOR I FROM 1 TO {3} DO 1 END", "error 47"},
        {u"FOR I FROM 1 TO 3 STEP \"s\" DO 1 END", "error 47"},
        {u"I", "7"},
    });
}

// Loops whose counters and variables end up holding new objects: the values
// only (the home variables keep those objects). A condition computed afresh
// each time is released, and a body that moves the counter moves the loop.
TEST_F(ControlFlow, LoopsOverVariables)
{
    const TEvalCase cases[] = {
        {u"A:=0;FOR I FROM 3 DOWNTO 1 DO A:=A*2+I END;A-17", "0"},
        {u"A:=3;WHILE A-1 DO A:=A-1 END;A", "1"},
        {u"A:=0;FOR I FROM 1 TO 2 STEP 0.5 DO A:=A+1 END;A", "3"},
        {u"FOR I FROM 1 TO 3 DO IF I==3 THEN CONTINUE; END;I END", "0"},
        {u"A:=0;FOR I FROM 1 TO 10 DO I:=I+4;A:=A+1 END;A+I-13", "0"},
        {u"A:=0;B:=0;WHILE A<5 DO A:=A+1;IF A==2 THEN CONTINUE; END;B:=B+A END;B-13", "0"},
        {u"A:=0;REPEAT A:=A+1;IF A<3 THEN CONTINUE; END;B:=A UNTIL A>=4;B", "4"},
    };
    for (const TEvalCase &c : cases)
        EXPECT_EQ(Eval(c.text), c.shown) << Narrow(c.text);
}

// A count after BREAK or CONTINUE says how many loops it reaches. BREAK leaves only the J loop, so
// A is raised three times; BREAK 2 leaves both, so A stays 0. Counts of 0, 64 or 1.5 are argument
// errors (24), while a count larger than the loops around it, or no loop at all, is error 66.
TEST_F(ControlFlow, BreakAndContinueLeaveTheLoopsTheyName)
{
    CheckTable({
        {u"A:=0;FOR I FROM 1 TO 3 DO FOR J FROM 1 TO 3 DO BREAK; END;A:=A+1 END;A", "3"},
        {u"A:=0;FOR I FROM 1 TO 3 DO FOR J FROM 1 TO 3 DO BREAK 2; END;A:=A+1 END;A", "0"},
        {u"A:=0;REPEAT A:=A+1;IF A==2 THEN BREAK; END UNTIL 0;A", "2"},
        {u"WHILE 1 DO BREAK(64); END", "error 24"},
        {u"WHILE 1 DO BREAK 0; END", "error 24"},
        {u"WHILE 1 DO CONTINUE 1.5; END", "error 24"},
        {u"BREAK", "error 66"},
        {u"FOR I FROM 1 TO 3 DO CONTINUE 2; END", "error 66"},
        // IFERR catches a BREAK of its trapped clause: the loop goes on.
        {u"A:=0;FOR I FROM 1 TO 3 DO IFERR BREAK; THEN A:=A+1 END END;A", "3"},
        {u"A:=0;WHILE A<3 DO A:=A+1;IFERR 1 THEN 2 ELSE BREAK; END END;A", "1"},
        {u"IFERR 1/0 THEN 7 END", "7"},
        {u"IFERR 1 THEN 7 ELSE 8 END", "8"},
        {u"IFERR 1 THEN 7 END", "0"},
    });
}

TEST_F(ControlFlow, CaseAndPiecewiseChooseTheFirstTrueClause)
{
    // Clauses after the chosen one are never evaluated: the 1/0 conditions behind a true clause
    // raise nothing. With no true clause CASE answers 0, but PIECEWISE reports error 24 unless an
    // odd number of arguments leaves a last one as the default.
    CheckTable({
        {u"CASE IF 0 THEN 1 END; IF 0 THEN 2 END DEFAULT 3 END", "3"},
        {u"CASE IF 0 THEN 1 END; IF 1 THEN 2 END DEFAULT 3 END", "2"},
        {u"CASE IF 1 THEN 1 END; IF 1/0 THEN 2 END END", "1"},
        {u"CASE IF 0 THEN 1 END; IF 0 THEN 2 END END", "0"},
        {u"CASE IF \"a\" THEN 1 END END", "error 47"},
        {u"CASE IF 0 THEN 1 END; IF 1 THEN 1/0 END END", "error 4"},
        {u"PIECEWISE(0,1,0,2)", "error 24"},
        {u"PIECEWISE(0,1,7)", "7"},
        {u"PIECEWISE(5)", "5"},
        {u"PIECEWISE(1,8,1/0,9)", "8"},
        {u"PIECEWISE(0,8,1,9,10)", "9"},
        {u"PIECEWISE({1},8)", "error 47"},
    });
}

// A CASE node over a block built directly: past what a phase byte counts.
std::string CaseOver(int items, int chosen)
{
    // Items alternate condition and value, A==0 with 0, A==2 with 2 and so on, so an even choice
    // answers itself and an odd one matches nothing. An odd item count adds a final -1 as the
    // default: 301 items are 150 pairs and that default.
    std::vector<TVexaObj *> block;
    for (int i = 0; i + 1 < items; i += 2) {
        const std::u16string condition = u"A==" + Latin1ToUtf16(std::to_string(i));
        block.push_back(ParseText(condition.c_str(), nullptr));
        block.push_back(NewRealFromInt(i, false));
    }
    if (items % 2)
        block.push_back(NewRealFromInt(-1, false));
    TVexaObj *program = NewProgramFromItems(block.data(), static_cast<int>(block.size()));
    TVexaObj *node = NewCallNode(BuiltinAt(RowCase), &program, 1);
    RetainObject(node);
    TVexaObj *a = NewRealFromInt(chosen, false);
    RetainObject(a);
    // The assignment node takes the variable first and the value second. It is evaluated before
    // the CASE node, whose conditions all read A.
    TVexaObj *store[2] = {ParseText(u"A", nullptr), a};
    TVexaObj *assign = NewCallNode(BuiltinAt(RowAssign), store, 2);
    RetainObject(assign);
    EvalObject(assign);
    ReleaseObjectRef(assign);
    ReleaseObjectRef(a);
    TVexaObj *value = EvalObjectWith(node, EvalFlagNoInteraction, 100000);
    RetainObject(value);
    std::int64_t n = -999;
    // An error, an integer and any other result give different texts, so a failed evaluation
    // cannot pass for a chosen value.
    const std::string shown = IsErrorObject(value) ? "error" : GetInt64Value(value, &n, false) ? std::to_string(n) : "?";
    ReleaseObjectRef(value);
    ReleaseObjectRef(node);
    return shown;
}

TEST_F(ControlFlow, CaseKeepsItsPlaceInLongClauseLists)
{
    // Choosing 274 or 508 needs positions above 255; kept in eight bits they would wrap to 18 and
    // 252. Choosing 3 matches no condition, giving 0 without a default and -1 with one.
    EXPECT_EQ(CaseOver(300, 274), "274");
    EXPECT_EQ(CaseOver(300, 2), "2");
    EXPECT_EQ(CaseOver(300, 3), "0");
    EXPECT_EQ(CaseOver(301, 3), "-1");
    EXPECT_EQ(CaseOver(511, 508), "508");
}

TEST_F(ControlFlow, EndlessLoopsStopWithinTheStepBudget)
{
    // None of these loops can end by itself: a step of 0 never moves the counter, and the other
    // two test a constant. The error must come from the evaluator, or the test would hang.
    CheckTable({
        {u"FOR I FROM 1 TO 2 STEP 0 DO 1 END", "error 66"},
        {u"WHILE 1 DO 1 END", "error 66"},
        {u"REPEAT 1 UNTIL 0", "error 66"},
    });
}

} // namespace
