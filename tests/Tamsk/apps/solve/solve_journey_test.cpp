// The Solve app reached by keys: the Plot view's caption shows the checked
// equation as "E1: " and its text; a search of the Numeric view stops when
// the break key goes down during it (not when it was already down as it
// started), with "Error: User abort" and the interpreter's abort flag.
#include "Tamsk/apps/solve/solve_form.h"
#include "Tamsk/apps/solve/solve_plot.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/plot/view/captions.h"
#include "Tamsk/ui/forms/input_form.h"
#include "tests/Tamsk/apps/app_journey_support.h"

#include <gtest/gtest.h>

namespace {

// The break key goes down after this many looks at it (-1: never).
int g_breakAfter = -1;
int g_looks = 0;
int g_abortFlags = 0;

} // namespace

class SolveJourney : public AppJourney {
protected:
    SolveJourney() : AppJourney("solve") {}

    void SetUp() override
    {
        AppJourney::SetUp();
        m_services = EvalServices();
        TEvalServices services = m_services;
        services.isKeyHeld = [](int) { return g_breakAfter >= 0 && ++g_looks > g_breakAfter; };
        services.setAbortFlag = [] { ++g_abortFlags; };
        SetEvalServices(services);
        g_breakAfter = -1;
        g_looks = g_abortFlags = 0;
    }
    void TearDown() override
    {
        SetEvalServices(m_services);
        AppJourney::TearDown();
    }
    std::u16string CaptionText()
    {
        Grapher *view = GetCurrentGrapher();
        auto *caption = view ? dynamic_cast<CRenderedCaption *>(view->caption) : nullptr;
        if (!caption)
            return u"(no rendered caption)";
        char16_t buffer[200] = {};
        TTextBuilder out(buffer, 199);
        caption->Render(&out);
        return buffer;
    }

private:
    TEvalServices m_services;
};

// "Defn" shows the equation after its row's name; without the trace the
// cursor's x is named by the Solve variable.
TEST_F(SolveJourney, TheCaptionShowsTheCheckedEquationAfterItsName)
{
    const struct {
        const char16_t *definition;
        const char16_t *traceInfo;
    } cases[] = {
        {u"X^2=4", u"E1: X^2=4"},
        {u"X^2-4", u"E1: X^2-4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(app_journey::Narrow(c.definition));
        OpenSymbolic(AppSolve);
        OnHome((u"E1:=\"" + std::u16string(c.definition) + u"\"").c_str());
        Press(app_journey::KeyPlot);
        auto *view = solveapp::CurrentSolvePlot();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(dynamic_cast<solveapp::CSolveCaption *>(view->caption), nullptr);
        ASSERT_GT(view->curves.loaded, 0);
        SoftKey(5);   // the app's menu
        if (view->Trace())
            SoftKey(1);
        const std::u16string cursor = CaptionText();
        EXPECT_EQ(app_journey::Narrow(cursor.substr(0, 3)), "X: ") << app_journey::Narrow(cursor);
        EXPECT_NE(cursor.find(u" Y: "), std::u16string::npos) << app_journey::Narrow(cursor);
        EXPECT_EQ(SoftLabel(4), u"Defn");
        SoftKey(4);
        EXPECT_EQ(app_journey::Narrow(CaptionText()), app_journey::Narrow(c.traceInfo));
        Save(view->curves.loaded == 2 ? "caption_equation.png" : "caption_expression.png");
        Press(app_journey::KeySymb);
    }
}

TEST_F(SolveJourney, TheBreakKeyStopsASearchOnlyWhenItGoesDownDuringIt)
{
    const struct {
        int breakAfter;
        const char16_t *message;
        double x;   // X afterwards
        int abortFlags;
    } cases[] = {
        {-1, u"", 2, 0},
        // Down before the search and held: not a new press.
        {0, u"", 2, 0},
        {5, u"Error: User abort", 100, 1},
    };
    Define(AppSolve, u"X^2=4");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.breakAfter);
        OnHome(u"X:=100");
        Press(app_journey::KeyNum);
        auto *form = dynamic_cast<Cdialog *>(g_desktop->Focus());
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form, solveapp::SolveForm());
        g_looks = 0;
        g_abortFlags = 0;
        g_breakAfter = c.breakAfter;
        EXPECT_EQ(SoftLabel(5), u"Solve");
        SoftKey(5);
        g_breakAfter = -1;
        EXPECT_EQ(app_journey::Narrow(MessageText()), app_journey::Narrow(c.message));
        if (c.message[0]) {
            Save("user_abort.png");
        }
        EXPECT_EQ(g_abortFlags, c.abortFlags);
        ASSERT_NE(solveapp::SolveFormInfo(), nullptr);
        EXPECT_EQ(solveapp::SolveFormInfo()->code, c.abortFlags ? 30 : 0);
        if (!MessageText().empty())
            MessageBoxOk();
        EXPECT_NEAR(Value(u"X"), c.x, 1e-9);
        Press(app_journey::KeySymb);
    }
}
