// The calculator's ways into the CAS: the derivative of the curve tools,
// the CAS built-in, CAS-qualified names, names read as calls, and CAS
// messages on the terminal of the calculator that evaluates.
#include "tests/Tamsk/builtins/cas/core/cas_fixture.h"

#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/builtins/cas/calls/cas_calls.h"
#include "Tamsk/builtins/programs/recall_name.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/interpreter/eval_context.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/plot/curves/curve_vars.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "tests/support/host_root.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using CasCalls = CasFixture;

// A handle's printed text ("null" for none); the handle is released.
std::string TextOfHandle(void *handle)
{
    if (!handle)
        return "null";
    char16_t *text = CasServices().casValueToText(handle);
    CasHooks().release(handle);
    const std::string shown = text ? Narrow(text) : "null";
    std::free(text);
    return shown;
}

// The parsed tree of text (not evaluated), held by the caller.
TVexaObj *Tree(const char16_t *text)
{
    TVexaObj *tree = ParseAndEvalIfCall(text, nullptr, nullptr, nullptr, nullptr, false);
    RetainObject(tree);
    return tree;
}

TEST_F(CasCalls, DerivativeIsTheCasDerivative)
{
    const struct {
        const char16_t *expression;
        const char *giac;
    } cases[] = {
        {u"SIN(X)^2", "diff(sin(X)^2,X)"},
        {u"X^3-2*X", "diff(X^3-2*X,X)"},
        {u"LN(X)*X", "diff(ln(X)*X,X)"},
        {u"7", "0"},
    };
    TVexaObj *x = Tree(u"X");
    for (const auto &c : cases) {
        TVexaObj *expression = Tree(c.expression);
        TVexaObj *derivative = CasDerivative(expression, x);
        RetainObject(derivative);
        EXPECT_EQ(Shown(derivative), FromCas(c.giac)) << Narrow(c.expression);
        // Also as the curve sets take it.
        SetCurveDerivativeHook(CasDerivative);
        TObjRef hooked = DifferentiateByCas(expression, x);
        EXPECT_EQ(Shown(hooked.Get()), Shown(derivative)) << Narrow(c.expression);
        hooked = TObjRef();
        SetCurveDerivativeHook(nullptr);
        ReleaseObjectRef(derivative);
        ReleaseObjectRef(expression);
    }
    EXPECT_EQ(Shown(CasDerivative(x, nullptr)), "error 45");
    EXPECT_EQ(Shown(CasDerivative(nullptr, x)), "error 45");
    ReleaseObjectRef(x);
}

TEST_F(CasCalls, CasBuiltinEvaluatesItsArgumentUnevaluated)
{
    CheckTable({
        {u"CAS(\"factor(x^2-1)\")", FromCas("factor(x^2-1)").c_str()},
        {u"CAS(\"1+\")", "error 24"},
        // X holds 5 for the calculator; the CAS reads Home's X itself.
        {u"X:=5;CAS(X+X)", "10"},
        // The calculator's locals reach the CAS as their values.
        {u"LOCAL a:=3;CAS(a*X)", "15"},
        {u"LOCAL L:={4,5};CAS(L(2)*X)", "25"},
        // EVALLIST arguments are evaluated by the calculator first.
        {u"X:=5;CAS(EVALLIST({X,2}))", "{5,2}"},
        {u"X:=5;CAS.max(EVALLIST({X,2}),EVALLIST({3,X+2}))", "{5,7}"},
    });
}

TEST_F(CasCalls, CasQualifiedNames)
{
    CheckTable({
        {u"CAS.factor(60)", FromCas("factor(60)").c_str()},
        {u"CAS.max(3,9,4)", "9"},
        {u"CAS.h12v:=7", "7"},
        {u"CAS.h12v", "7"},
        {u"CAS(\"h12v+1\")", "8"},
        // A CAS variable with a value is found without the qualifier.
        {u"h12v*2", "14"},
        {u"CAS.h12f:=[10,20,30]", "[10,20,30]"},
        {u"CAS.h12f(2)", "20"},
        // A variable stored through a name read back by a passing name.
        {u"CAS(\"h12w:=6\");CAS.h12w*CAS(\"h12w\")", "36"},
    });
    // Sixteen arguments at most, refused when parsed.
    const char16_t *position = nullptr;
    TVexaObj *tree = ParseText(u"CAS.max(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17)", &position);
    EXPECT_TRUE(IsErrorObject(tree));
    ReleaseObject(tree);
    EXPECT_EQ(Eval(u"CAS.max(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16)"), "16");
    // Exam mode without the CAS: the name is not resolved.
    disabledFeatures = {ExamFeatureCas};
    EXPECT_NE(Eval(u"CAS.max(3,9)"), "9");
}

TEST_F(CasCalls, NamesReadAsCalls)
{
    const struct {
        const char16_t *text;
        bool stack;
        const char *shown;   // "error" for a syntax error
    } cases[] = {
        {u"XY", false, "X*Y"},
        {u"XYZ", false, "X*Y*Z"},
        {u"MOD(3)", false, "error"},
        {u"AND(1,2)", false, "error"},
        {u"SIN[0]", false, "SIN(0)"},
        {u"SIN()", false, "error"},
        {u"CAS.max(16)", true, "error"},
        {u"CAS.max(17)", true, "error"},
    };
    for (const auto &c : cases) {
        const char16_t *position = nullptr;
        TVexaObj *tree = ParseText(c.text, &position, nullptr, nullptr, nullptr, c.stack);
        RetainObject(tree);
        EXPECT_EQ(IsErrorObject(tree) ? "error" : Shown(tree), c.shown) << Narrow(c.text);
        ReleaseObjectRef(tree);
    }
    const char16_t *position = nullptr;
    TVexaObj *reference = ParseText(u"CAS.max(12)", &position, nullptr, nullptr, nullptr, true);
    ASSERT_FALSE(IsErrorObject(reference));
    EXPECT_EQ(CallArgCount(reference), 12);
    ReleaseObject(reference);
}

TEST_F(CasCalls, NamesRecalledFromText)
{
    EXPECT_EQ(Eval(u"A:=3"), "3");
    EXPECT_EQ(Eval(u"CAS.h12r:=[4,5]"), "[4,5]");
    const struct {
        const char16_t *name;
        const char *shown;
    } cases[] = {
        {u"A", "3"},
        {u"h12r", "[4,5]"},
        {u"h12nothing", "error 0"},
        {u"", "error 0"},
    };
    for (const auto &c : cases) {
        TVexaObj *value = EvaluateNameText(nullptr, false, c.name);
        RetainObject(value);
        EXPECT_EQ(Shown(value), c.shown) << Narrow(c.name);
        ReleaseObjectRef(value);
    }
}

// Two calculators of the process, each with its terminal.
class CasTerminal : public ObjectLeakGuard {
protected:
    void SetUp() override
    {
        ObjectLeakGuard::SetUp();
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = TestHostRoot() + "/cas_terminal/" + info->name();
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        SetHostFileRoot(m_root);
        // Other fixtures of this binary clear the evaluation services that
        // the binding fills at load.
        InstallCasBinding();
    }
    void TearDown() override
    {
        contexts.clear();
        SetHostFileRoot(TestHostRoot());
        ObjectLeakGuard::TearDown();
    }
    CFirmwareContext &NewCalculator(const char *folder)
    {
        contexts.push_back(std::make_unique<CFirmwareContext>());
        CFirmwareContext &context = *contexts.back();
        context.select();
        std::snprintf(context.System()->folderName, sizeof context.System()->folderName, "%s", folder);
        context.System()->Start(false);
        return context;
    }
    // giac's text evaluated through the terminal; the result's text.
    static std::string Run(const char *text)
    {
        void *value = CasHandleFromText(text, false);
        if (!value)
            return "null";
        void *result = CasEvalToTerminal(value);
        CasHooks().release(value);
        return TextOfHandle(result);
    }
    static std::u16string TerminalText(CFirmwareContext &context)
    {
        return std::u16string(context.System()->terminal.Text());
    }

    std::vector<std::unique_ptr<CFirmwareContext>> contexts;

private:
    std::string m_root;
};

TEST_F(CasTerminal, OutputGoesToTheCurrentCalculatorsTerminal)
{
    NewCalculator("A");
    CFirmwareContext &b = NewCalculator("B");
    contexts.front()->select();
    Run("print(\"first\")");
    EXPECT_NE(TerminalText(*contexts.front()).find(u"first"), std::u16string::npos);
    contexts.erase(contexts.begin());
    b.select();
    Run("print(\"second é 𝔸\")");
    EXPECT_NE(TerminalText(b).find(u"second é 𝔸"), std::u16string::npos);
    EXPECT_EQ(TerminalText(b).find(u"first"), std::u16string::npos);
    // Nothing reaches a terminal once the evaluation is over.
    const std::u16string before = TerminalText(b);
    void *late = CasHandleFromText("print(\"late\")", true);
    CasHooks().release(late);
    EXPECT_EQ(TerminalText(b), before);
}

TEST_F(CasTerminal, FormFeedClearsTheTerminal)
{
    CFirmwareContext &a = NewCalculator("A");
    a.select();
    Run("print(\"old\")");
    Run("print(char(12)+\"new\")");
    EXPECT_EQ(TerminalText(a).find(u"old"), std::u16string::npos);
    EXPECT_NE(TerminalText(a).find(u"new"), std::u16string::npos);
    EXPECT_TRUE(a.System()->terminal.atEnd);
}

TEST_F(CasTerminal, DefaultVariableFollowsTheAppWhileTheCasWorks)
{
    CFirmwareContext &a = NewCalculator("A");
    const struct {
        int app;
        const char16_t *text;
        const char16_t *shown;
    } cases[] = {
        {0, u"CAS(\"diff(X^2)\")", u"2*X"},
        {5, u"CAS(\"diff(T^2)\")", u"2*T"},
        {6, u"CAS(\"diff(θ^2)\")", u"2*θ"},
        {0, u"CAS.diff(X^3)", u"3*X^2"},
        // Any other app leaves the CAS's own default variable x.
        {1, u"CAS(\"diff(x^2)\")", u"2*x"},
    };
    for (const auto &c : cases) {
        a.select();
        CApp *app = a.findApp(AppEnglishName(c.app));
        ASSERT_NE(app, nullptr) << c.app;
        a.System()->StartApp(app, false);
        EXPECT_EQ(a.evaluateToText(c.text), c.shown) << c.app;
        // Put back afterwards, also after a string that does not read.
        EXPECT_EQ(a.evaluateToText(u"CAS(\"diff(1+\")"), u"") << c.app;
        EXPECT_EQ(Run("diff(x^2)"), "2*x") << c.app;
    }
}

} // namespace

// The CAS hands the calculator's integral back to the calculator, whose
// integral must not ask the CAS again.
TEST_F(CasCalls, AnIntegralTheCasCallsBackIsIntegratedOnce)
{
    EXPECT_EQ(Eval(u"∫(T,T,0,2)"), "2");
    EXPECT_EQ(Eval(u"∫(X^2,X,0,3)"), "9");
}

namespace {

// The CAS's char makes the calculator's characters, one UTF-16 unit per
// code as CHAR does, and the text crosses back whole: a lone surrogate is
// U+FFFD, U+0000 a character like any other.
TEST_F(CasCalls, CharactersMadeInTheCasComeBackWhole)
{
    CheckTable({
        {u"CAS(CHAR({49,55296,50}))", "\"1\uFFFD2\""},
        {u"CAS(CHAR(8364))", "\"€\""},
        {u"CAS(CHAR({49,233,50}))", "\"1é2\""},
        {u"SIZE(CAS(CHAR({49,0,50})))", "3"},
        {u"CAS(\"size(char([49,0,50]))\")", "3"},
        {u"CAS(\"char(8364)+\"\"x\"\"\")", "\"€x\""},
    });
}

// GETKEY in the CAS answers as the calculator's own: -1 at once unless a
// plain key waits and the evaluation may take it.
TEST_F(CasCalls, GetKeyAnswersAsTheCalculatorsOwn)
{
    TEventQueue queue;
    TEventQueue *previous = g_eventQueue;
    g_eventQueue = &queue;
    const struct {
        int key;  // queued first, 0 for none
        bool interactive;
        const char16_t *text;
        const char *shown;
        int left;  // events still queued
    } cases[] = {
        {0, false, u"CAS(\"GETKEY()\")", "\u22121", 0},
        {0, true, u"CAS(\"GETKEY()\")", "\u22121", 0},
        {30 + 51, true, u"CAS(\"GETKEY()\")", "\u22121", 1},
        {30, false, u"CAS(\"GETKEY()\")", "\u22121", 1},
        {30, true, u"CAS(\"GETKEY()\")", "30", 0},
        {12, true, u"CAS.GETKEY()", "12", 0},
        {12, true, u"GETKEY", "12", 0},
    };
    for (const auto &c : cases) {
        queue.Clear();
        if (c.key)
            queue.Post(nullptr, kEventKey, c.key);
        const char16_t *position = nullptr;
        TVexaObj *tree = ParseText(c.text, &position);
        RetainObject(tree);
        TVexaObj *value = EvalObjectWith(tree, c.interactive ? 0 : EvalFlagNoInteraction, 100000);
        RetainObject(value);
        EXPECT_EQ(Shown(value), c.shown) << Narrow(c.text) << " key " << c.key;
        EXPECT_EQ(queue.Count(), c.left) << Narrow(c.text) << " key " << c.key;
        ReleaseObjectRef(value);
        ReleaseObjectRef(tree);
    }
    g_eventQueue = previous;
}

} // namespace
