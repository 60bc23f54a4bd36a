// FOR runs the passes of a body that needs no frame itself. Every pass must
// cost what a pass through the interpreter costs and end the same way: the
// step budget to the step, the break key, errors of a pass, BREAK and
// CONTINUE, and a counter that the body reads, holds or stores into.
#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "tests/Tamsk/language/interpreter/eval_fixture.h"
#include "tests/support/utf16_text.h"

#include <cstdint>
#include <string>

namespace {

class ForLoopPasses : public EvalFixture {
protected:
    void SetUp() override
    {
        EvalFixture::SetUp();
        g_keyPolls = 0;
        g_keyHeldAfter = -1;
        TEvalServices services = EvalServices();
        services.isKeyHeld = [](int) { return g_keyHeldAfter >= 0 && ++g_keyPolls > g_keyHeldAfter; };
        SetEvalServices(services);
    }
};

TEST_F(ForLoopPasses, TheBudgetRunsOutAtTheSameStepAsPassByPass)
{
    // The smallest budget that finishes each program, as the interpreter
    // counts it with a frame for every pass; one step less is error 66.
    const struct {
        const char16_t *text;
        std::uint64_t budget;
        const char *value;
    } cases[] = {
        {u"A:=0;FOR I FROM 1 TO 100 DO A:=A+I END;A", 104, "5050"},
        {u"A:=0;FOR I FROM 10 DOWNTO 1 STEP 3 DO A:=A*2+I END;A", 16, "117"},
        {u"A:=0;FOR I FROM 1 TO 5 DO A:=A+I;A:=A+1 END;A", 19, "20"},
        {u"A:=0;FOR I FROM 1 TO 3 DO FOR J FROM 1 TO 4 DO A:=A+J END END;A", 22, "30"},
        {u"A:=0;FOR I FROM 1 TO 20 DO IF I>10 THEN A:=A+1 END END;A", 114, "10"},
        // A pass that fails part way goes to the interpreter, which raises it.
        {u"A:=0;FOR I FROM 1 TO 10 DO A:=A+1/(I-5) END;A", 53, "error 4"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Eval(c.text, EvalFlagNoInteraction, c.budget), c.value) << Narrow(c.text);
        EXPECT_EQ(Eval(c.text, EvalFlagNoInteraction, c.budget - 1), "error 66") << Narrow(c.text);
    }
}

TEST_F(ForLoopPasses, TheBreakKeyStopsTheLoopBetweenPasses)
{
    g_keyHeldAfter = 25;
    EXPECT_EQ(Eval(u"A:=0;FOR I FROM 1 TO 1000000 DO A:=A+1 END"), "error 66");
    EXPECT_GT(g_keyPolls, 25);
    // The loop got somewhere, and stopped long before its end.
    EXPECT_NE(Home('A'), "0");
    EXPECT_NE(Home('A'), "1000000");
}

TEST_F(ForLoopPasses, TheCounterKeepsItsValueSemantics)
{
    const struct {
        const char16_t *text;
        const char *value;
    } cases[] = {
        // The body moves the counter on.
        {u"FOR I FROM 1 TO 10 DO I:=I+2 END;I", "13"},
        // The body's value is the counter's own object while the counter moves.
        {u"FOR I FROM 1 TO 3 DO I END;I", "4"},
        // B shares the counter's object: moving the counter must not move B.
        {u"B:=0;FOR I FROM 1 TO 4 DO B:=I END;B*10+I", "45"},
        {u"A:=0;FOR I FROM 1.5 TO 2.5 STEP 0.25 DO A:=A+I END;A*100+I", "1002.75"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Eval(c.text), c.value) << Narrow(c.text);
}

TEST_F(ForLoopPasses, StoresOfOneOperationAgreeWithTheSameLoopAsWhile)
{
    // Bodies X:=Y op Z of home variables and reals run from a plan made once
    // per loop; WHILE runs the same passes through the interpreter. Both
    // must leave the same variables, and FOR's value is its last pass's,
    // or the same error.
    const struct {
        const char16_t *init;
        const char16_t *body;
        const char16_t *range;
        const char16_t *whileForm;   // the same passes, the counter set first
        const char *value;           // FOR's value
    } cases[] = {
        {u"A:=1", u"A:=A*I", u"1 TO 25", u"I:=1;WHILE I<=25 DO A:=A*I;I:=I+1 END", "1.55112100434E25"},  // rounded on the way
        {u"A:=1", u"A:=A/I", u"1 TO 30", u"I:=1;WHILE I<=30 DO A:=A/I;I:=I+1 END", "3.76998762883E-33"},
        {u"A:=0", u"A:=A+0.1", u"1 TO 40", u"I:=1;WHILE I<=40 DO A:=A+0.1;I:=I+1 END", "4"},
        {u"A:=5", u"B:=I-A", u"2 TO 9", u"I:=2;WHILE I<=9 DO B:=I-A;I:=I+1 END", "4"},
        {u"A:=0", u"A:=A-I", u"10 DOWNTO 1 STEP 0.7", u"I:=10;WHILE I>=1 DO A:=A-I;I:=I-0.7 END", "-75.4"},
        {u"A:=1", u"A:=A/I", u"-2 TO 2", u"I:=-2;WHILE I<=2 DO A:=A/I;I:=I+1 END", "error 4"},
        {u"A:=1", u"I:=I+A", u"1 TO 100", u"I:=1;WHILE I<=100 DO I:=I+A;I:=I+1 END", "100"},
    };
    for (const auto &c : cases) {
        const std::u16string start = std::u16string(u"B:=0;I:=0;") + c.init + u";";
        const std::u16string forLoop = start + u"FOR I FROM " + c.range + u" DO " + c.body + u" END";
        const std::u16string whileLoop = start + c.whileForm;
        EXPECT_EQ(Eval(forLoop.c_str()), c.value) << Narrow(forLoop.c_str());
        const std::string variables[3] = {Home('A'), Home('B'), Home('I')};
        const std::string whileValue = Eval(whileLoop.c_str());
        if (std::string(c.value).starts_with("error")) {
            EXPECT_EQ(whileValue, c.value) << Narrow(whileLoop.c_str());
        }
        EXPECT_EQ(variables[0], Home('A')) << Narrow(forLoop.c_str());
        EXPECT_EQ(variables[1], Home('B')) << Narrow(forLoop.c_str());
        EXPECT_EQ(variables[2], Home('I')) << Narrow(forLoop.c_str());
    }
}

TEST_F(ForLoopPasses, BreakAndContinueStillLeaveAPass)
{
    const struct {
        const char16_t *text;
        const char *value;
    } cases[] = {
        {u"FOR I FROM 1 TO 10 DO BREAK; END;I", "1"},
        {u"A:=0;FOR I FROM 1 TO 10 DO IF I==5 THEN BREAK; END;A:=A+I END;A", "10"},
        {u"A:=0;FOR I FROM 1 TO 10 DO IF I MOD 2 THEN CONTINUE; END;A:=A+I END;A", "30"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Eval(c.text), c.value) << Narrow(c.text);
}

} // namespace
