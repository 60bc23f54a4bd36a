// Definitions that name themselves, directly or through another, in every
// app whose variables can name a function: storing them is accepted, and
// whatever evaluates them afterwards (an entered line, the Plot view traced,
// the Numeric view) answers an error or an undefined value and the process
// goes on.
#include "Tamsk/apps/function/function_app.h"
#include "Tamsk/apps/implicit/implicit_app.h"
#include "Tamsk/apps/parametric/parametric_app.h"
#include "Tamsk/apps/polar/polar_app.h"
#include "Tamsk/apps/sequence/sequence_app.h"
#include "Tamsk/apps/solve/solve_app.h"
#include "Tamsk/apps/stats/one_var/stat1_app.h"
#include "Tamsk/apps/stats/two_var/stat2_app.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/plot/curves/definition_value.h"
#include "Tamsk/system/core/system_variables.h"
#include "tests/Tamsk/apps/app_screen_test_support.h"
#include "tests/Tamsk/apps/app_test_common.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// An entered line and the error code of its answer (0: none).
struct TLine {
    const char16_t *text;
    int error;
};

struct TCycleCase {
    const char *name;
    void (*install)();
    int app;
    std::vector<TLine> definitions;   // stored first, in order
    std::vector<TLine> lines;         // then entered on Home
    std::vector<int> views;           // then shown, drawn and traced
};

void PrintTo(const TCycleCase &c, std::ostream *out) { *out << c.name; }

using app_test::kNumericView;
using app_test::kPlotView;
const std::vector<int> kBothViews = {kPlotView, kNumericView};

const TCycleCase kCycleCases[] = {
    // ROOT meets only undefined values.
    {"FunctionSelf", InstallFunctionApp, AppFunction, {{u"F1:=\"F1(X)\"", 0}},
     {{u"F1(2)", ErrCircularReference}, {u"ROOT(F1(X),1)", ErrNoSolutionFound}}, kBothViews},
    {"FunctionMutual", InstallFunctionApp, AppFunction, {{u"F1:=\"F2(X)\"", 0}, {u"F2:=\"F1(X)\"", 0}},
     {{u"F1(2)", ErrCircularReference}, {u"F2(3)", ErrCircularReference}}, kBothViews},
    // Reached again with another argument is reached again all the same.
    {"FunctionShifted", InstallFunctionApp, AppFunction, {{u"F1:=\"F1(X-1)+1\"", 0}},
     {{u"F1(2)", ErrCircularReference}}, kBothViews},
    // A function that names another twice, without a cycle, has its value.
    {"FunctionChain", InstallFunctionApp, AppFunction, {{u"F1:=\"X^2\"", 0}, {u"F2:=\"F1(X)+F1(X+1)\"", 0}},
     {{u"F2(2)", 0}, {u"F2", 0}}, kBothViews},
    {"SolveSelf", InstallSolveApp, AppSolve, {{u"E1:=\"E1(X)\"", 0}}, {{u"E1(2)", ErrCircularReference}},
     kBothViews},
    {"ParametricSelf", InstallParametricApp, AppParametric, {{u"X1:=\"X1(T)\"", 0}, {u"Y1:=\"T\"", 0}},
     {{u"X1(2)", ErrCircularReference}, {u"Y1(2)", 0}}, kBothViews},
    {"ParametricThroughY", InstallParametricApp, AppParametric, {{u"X1:=\"Y1(T)\"", 0}, {u"Y1:=\"X1(T)\"", 0}},
     {{u"X1(2)", ErrCircularReference}, {u"Y1(2)", ErrCircularReference}}, kBothViews},
    {"PolarSelf", InstallPolarApp, AppPolar, {{u"R1:=\"R1(\u03B8)\"", 0}}, {{u"R1(2)", ErrCircularReference}},
     kBothViews},
    {"PolarMutual", InstallPolarApp, AppPolar, {{u"R1:=\"R2(\u03B8)\"", 0}, {u"R2:=\"R1(\u03B8)\"", 0}},
     {{u"R2(1)", ErrCircularReference}}, kBothViews},
    // Across apps: the Function app's F1 through the Polar app's R1.
    {"FunctionThroughPolar", InstallFunctionApp, AppFunction,
     {{u"F1:=\"Polar.R1(X)\"", 0}, {u"Polar.R1:=\"Function.F1(\u03B8)\"", 0}},
     {{u"F1(2)", ErrCircularReference}}, kBothViews},
    // The sequences find a term that needs itself on the interpreter's
    // frames.
    {"SequenceSelf", InstallSequenceApp, AppSequence, {{u"U1:=\"U1(N)\"", 0}}, {{u"U1(5)", ErrInvalidInput}},
     kBothViews},
    {"SequenceMutual", InstallSequenceApp, AppSequence, {{u"U1:=\"U2(N)\"", 0}, {u"U2:=\"U1(N)\"", 0}},
     {{u"U1(4)", ErrInvalidInput}}, kBothViews},
    // The plot puts the relations a relation names in a bounded number of
    // times.
    {"RelationSelf", InstallVezuzuzaVaruzedeApp, AppVezuzuzaVaruzede, {{u"V1:=\"V1\"", 0}}, {{u"V1", 0}},
     kBothViews},
    {"RelationMutual", InstallVezuzuzaVaruzedeApp, AppVezuzuzaVaruzede, {{u"V1:=\"V2\"", 0}, {u"V2:=\"V1\"", 0}},
     {{u"V1", 0}, {u"V2", 0}}, kBothViews},
    // A data set's expression and a fit are evaluated once, when the
    // analysis is.
    {"Stat1Self", InstallStatistics1VarApp, AppStatistics1Var, {{u"H1:=\"H1\"", 0}}, {{u"H1", 0}}, kBothViews},
    {"Stat2Self", InstallStatistics2VarApp, AppStatistics2Var, {{u"S1:=\"S1\"", 0}}, {{u"S1", 0}}, kBothViews},
    {"Stat1Do", InstallStatistics1VarApp, AppStatistics1Var, {{u"H1:=\"Do1VStats(1)\"", 0}},
     {{u"Do1VStats(1)", ErrCircularReference}}, kBothViews},
    {"Stat2Fit", InstallStatistics2VarApp, AppStatistics2Var, {{u"S1:=\"PredY(X)\"", 0}},
     {{u"PredY(2)", ErrCircularReference}}, kBothViews},
};

class DefinitionCyclesTest : public AppScreenTest, public ::testing::WithParamInterface<TCycleCase> {
protected:
    void SetUp() override { StartWith(GetParam().install, GetParam().app); }
};

} // namespace

TEST_P(DefinitionCyclesTest, EvaluationsAnswerAndTheViewsDrawWithoutEndlessNesting)
{
    const TCycleCase &c = GetParam();
    for (const TLine &line : c.definitions)
        ASSERT_EQ(ErrorOf(line.text), line.error) << app_test::Narrow(line.text);
    for (const TLine &line : c.lines) {
        EXPECT_EQ(ErrorOf(line.text), line.error) << app_test::Narrow(line.text);
        EXPECT_EQ(DefinitionsBeingEvaluated(), 0);
    }
    for (int view : c.views) {
        system->ShowAppView(view, nullptr);
        Paint();
        for (int i = 0; i < 3; ++i)
            Key(kKeyRight);
        Paint();
        EXPECT_EQ(DefinitionsBeingEvaluated(), 0) << view;
    }
    // The Symbolic view takes over from a start curtain's message, which
    // would only come back on closing.
    system->ShowAppView(0, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Apps, DefinitionCyclesTest, ::testing::ValuesIn(kCycleCases),
                         [](const ::testing::TestParamInfo<TCycleCase> &info) { return info.param.name; });
