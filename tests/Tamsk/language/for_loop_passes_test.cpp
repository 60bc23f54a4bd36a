// FOR runs the passes of a body that needs no frame itself. Every pass must
// cost what a pass through the interpreter costs and end the same way: the
// step budget to the step, the break key, errors of a pass, BREAK and
// CONTINUE, and a counter that the body reads, holds or stores into.
#include "Tamsk/language/eval_context.h"
#include "Tamsk/language/eval_services.h"
#include "tests/Tamsk/language/eval_fixture.h"
#include "tests/support/utf16_text.h"

#include <cstdint>

namespace {

int g_keyPolls = 0;
int g_keyHeldAfter = -1;   // polls before the break key goes down; -1: never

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
