// The interpreter's shortcuts (calls answered without a frame, arguments
// settled in place, one-statement blocks, list mapping without a frame per
// element, a real moved on in place) must give what the full way
// through frames gives: the same
// values, the same errors noted at the same place, exam restrictions, the
// step budget, the break key and the debugger.
#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "tests/Tamsk/language/interpreter/eval_fixture.h"
#include "tests/support/tree_text.h"
#include "tests/support/utf16_text.h"

#include <cstdlib>
#include <string>

namespace {

std::u16string g_lastError;
int g_debuggerCalls = 0;

class InterpreterShortcuts : public EvalFixture {
protected:
    void SetUp() override
    {
        EvalFixture::SetUp();
        g_lastError.clear();
        g_keyPolls = 0;
        g_keyHeldAfter = -1;
        g_debuggerCalls = 0;
        TEvalServices services = EvalServices();
        services.objectToText = [](const TVexaObj *obj) { return ObjectToNewTextStd(obj); };
        services.setLastErrorText = [](char16_t *text) {
            g_lastError = text ? text : u"";
            std::free(text);
        };
        services.isKeyHeld = [](int) { return g_keyHeldAfter >= 0 && ++g_keyPolls > g_keyHeldAfter; };
        services.runDebugger = [](TEvalContext *, TVexaObj *) {
            ++g_debuggerCalls;
            return false;
        };
        SetEvalServices(services);
    }
};

TEST_F(InterpreterShortcuts, ValuesAndErrorsAreThoseOfTheFullWay)
{
    const struct {
        const char16_t *text;
        const char *value;
        const char *homeA;
    } cases[] = {
        {u"A:=2;B:=A*A+1;B", "5", "2"},
        {u"A:=2;A:=-(A-5)*2;A", "6", "6"},
        {u"A:=3;{1,2}+A", "{4,5}", "3"},
        {u"A:=3;SIN({0,A-3,0})", "{0,0,0}", "3"},
        {u"A:=3;{A,A-1}", "{3,2}", "3"},
        {u"A:=5;A:=1/0", "error 4", "5"},
        {u"A:=5;A:={1}", "error 47", "5"},
        {u"A:=5;IFERR A:=A/0 THEN A+1 END", "6", "5"},
        {u"A:=1;WHILE A<100 DO A:=A*3 END", "0", "243"},
        {u"A:=0;FOR I FROM 1 TO 4 DO A:=A+I*I END;A", "30", "30"},
        // A counter, or a variable stored from its own arithmetic, moves on in
        // place only while no one else holds its value.
        {u"A:=20;B:=A;A:=A+1;B*100+A", "2021", "21"},
        {u"A:=20;A:=A-A/4;A", "15", "15"},
        {u"A:=12;A:=A*10/4;A", "30", "30"},
        {u"A:=0;FOR I FROM 8 TO 12 DO IF I==11 THEN A:=I END END;A*100+I", "1113", "11"},
        {u"A:=0;FOR I FROM 30 DOWNTO 20 STEP 5 DO A:=A+I END;A+I", "90", "75"},
        {u"A:=0;FOR I FROM 1.5 TO 4 STEP 0.25 DO A:=I END;A", "4", "4"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Eval(c.text), c.value) << Narrow(c.text);
        EXPECT_EQ(Home('A'), c.homeA) << Narrow(c.text);
    }
}

TEST_F(InterpreterShortcuts, AnErrorIsNotedAtTheCallThatRaisedIt)
{
    // A handler's error pops its own frame first: the frame that meets it is
    // the caller's.
    const struct {
        const char16_t *text;
        const char *location;
    } cases[] = {
        {u"A:=1;B:=A/0", "B:=A/0: A:=1; B:=A/0"},
        {u"A:=1;B:=2+A/0", "2+A/0: A:=1; B:=2+A/0"},
        {u"A:=1;FOR I FROM 1 TO 3 DO A:=A/(I-2) END", "A:=A/(I-2): A:=A/(I-2)"},
    };
    for (const auto &c : cases) {
        g_lastError.clear();
        EXPECT_EQ(Eval(c.text), "error 4") << Narrow(c.text);
        EXPECT_EQ(Narrow(g_lastError.c_str()), c.location) << Narrow(c.text);
    }
}

TEST_F(InterpreterShortcuts, ExamRestrictionsStopShortcutCalls)
{
    const struct {
        int feature;
        const char16_t *text;
    } cases[] = {
        {1007, u"A:=1+2"},     // +
        {1013, u"A:=7"},       // :=
        {1077, u"A:=SIN(0)"},  // SIN
        {1077, u"SIN({0,0})"},
    };
    for (const auto &c : cases) {
        disabledFeatures = {c.feature};
        EXPECT_EQ(Eval(c.text), "error 67") << Narrow(c.text);
        EXPECT_EQ(Home('A'), "unset") << Narrow(c.text);
    }
}

TEST_F(InterpreterShortcuts, EveryPassOfALoopTakesAStepOfTheBudget)
{
    const char16_t *loops[] = {
        u"A:=0;FOR I FROM 1 TO 100000 DO A:=A+I END;A",
        u"WHILE 1 DO 1 END",
        u"A:=0;WHILE 1 DO A:=A+1 END",
    };
    for (const char16_t *text : loops)
        EXPECT_EQ(Eval(text, EvalFlagNoInteraction, 1000), "error 66") << Narrow(text);
    EXPECT_EQ(Eval(u"A:=0;FOR I FROM 1 TO 100 DO A:=A+I END;A", EvalFlagNoInteraction, 1000), "5050");
}

TEST_F(InterpreterShortcuts, TheBreakKeyStopsALoopOfShortcutCalls)
{
    g_keyHeldAfter = 40;
    EXPECT_EQ(Eval(u"A:=0;WHILE 1 DO A:=A+1 END"), "error 66");
    EXPECT_GT(g_keyPolls, 40);
}

TEST_F(InterpreterShortcuts, TheDebuggerSeesEveryStatementOfOneStatementBlocks)
{
    TVexaObj *program = Parse(u"A:=0;FOR I FROM 1 TO 3 DO A:=A+I END;A");
    RetainObject(program);
    TEvalContext context;
    context.stepFlag = true;
    TVexaObj *value = RunInterpreter(program, &context);
    RetainObject(value);
    EXPECT_EQ(TreeText(value), "6");
    EXPECT_EQ(g_debuggerCalls, 6);   // three statements, and the body three times
    ReleaseObjectRef(value);
    ReleaseObjectRef(program);
}

} // namespace
