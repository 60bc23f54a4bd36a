// A user fit of Statistics 2Var, on a calculator started as the desktop
// starts one and driven by keys from a fresh start: written on Home as the
// third item of S1's list (with the app current, or by the app's name from
// another app) or typed into the Fit row of the app's Symbolic view. Each
// way the analysis holds the same: the fit is the user's, S1Type reads 12,
// and the results read by the app's name from another app, and by the app
// itself, are those of a fit without coefficients: PredX and PredY answer
// "Invalid input", CoefDet and Corr the undefined result, Resid zeros; the
// data's own statistics stay.
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "tests/Tamsk/apps/stats/core/stat_home_journey.h"
#include "tests/Tamsk/home/home_journey_calculator.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/Tamsk/home/process_hooks.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct TUserFitCase {
    const char *name;
    int app;                 // current while the data and the fit are given
    const char16_t *data[2]; // entered on Home
    const char16_t *fit;     // entered on Home; null: typed in the Symbolic view
};

void PrintTo(const TUserFitCase &c, std::ostream *out) { *out << c.name; }

const TUserFitCase kUserFitCases[] = {
    {"ListInTheApp", AppStatistics2Var, {u"C1:={1,2,3,4,5}", u"C2:={2,4,5,4,5}"}, u"S1:={\"C1\",\"C2\",\"2*X+1\"}"},
    {"ListByTheAppsName",
     AppFunction,
     {u"Statistics_2Var.C1:={1,2,3,4,5}", u"Statistics_2Var.C2:={2,4,5,4,5}"},
     u"Statistics_2Var.S1:={\"C1\",\"C2\",\"2*X+1\"}"},
    {"SymbolicView", AppStatistics2Var, {u"C1:={1,2,3,4,5}", u"C2:={2,4,5,4,5}"}, nullptr},
};

// What the analysis answers, read by the app's name from the Function app
// (the first column) and by its own name with the app current.
const struct {
    const char16_t *elsewhere;
    const char16_t *own;
    const char *answer;
} kReads[] = {
    {u"Statistics_2Var.S1", u"S1", "{C1, C2, 2*X+1}"},
    {u"Statistics_2Var.S1Type", u"S1Type", "12"},
    {u"Statistics_2Var.PredY(2)", u"PredY(2)", "Error: Invalid input"},
    {u"Statistics_2Var.PredX(5)", u"PredX(5)", "Error: Invalid input"},
    {u"Statistics_2Var.CoefDet", u"CoefDet", "Error: Undefined result"},
    {u"Statistics_2Var.Corr", u"Corr", "Error: Undefined result"},
    {u"Statistics_2Var.Resid", u"Resid", "{0, 0, 0, 0, 0}"},
    {u"Statistics_2Var.MeanY", u"MeanY", "4"},
};

std::string UserFitCaseName(const testing::TestParamInfo<TUserFitCase> &info) { return info.param.name; }

class StatUserFitJourney : public StatHomeJourney, public testing::WithParamInterface<TUserFitCase> {
protected:
    // The Symbolic view, the arrows down to S1's Fit row, the fit typed and
    // entered.
    void TypeFitInSymbolicView(const char16_t *fit)
    {
        Press(KeySymb);
        ASSERT_NE(dynamic_cast<CEQList *>(m_context->Desktop()->Focus()), nullptr);
        Press(KeyDown);
        Press(KeyDown);
        Type(fit);
        Press(kKeyEnter);
    }
    bool NoMessage() { return dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus()) == nullptr; }

};

TEST_P(StatUserFitJourney, AUserFitReadsAlikeHoweverItWasGiven)
{
    const TUserFitCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open(c.app));
    for (const char16_t *line : c.data)
        OnHome(line);
    if (c.fit) {
        OnHome(c.fit);
    } else {
        ASSERT_NO_FATAL_FAILURE(TypeFitInSymbolicView(u"2*X+1"));
    }
    ASSERT_TRUE(NoMessage());

    if (c.app != AppFunction) {
        ASSERT_NO_FATAL_FAILURE(Open(AppFunction));
    }
    for (const auto &read : kReads) {
        EXPECT_EQ(OnHome(read.elsewhere), read.answer) << Narrow(read.elsewhere);
    }
    ASSERT_NO_FATAL_FAILURE(Open(AppStatistics2Var));
    for (const auto &read : kReads) {
        EXPECT_EQ(OnHome(read.own), read.answer) << Narrow(read.own);
    }
    EXPECT_TRUE(NoMessage());
    // The Symbolic view shows the fit type "User Defined" and the fit.
    Press(KeySymb);
    SaveScreenPng("stat_user_fit_journey", std::string(c.name) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Stat, StatUserFitJourney, testing::ValuesIn(kUserFitCases), UserFitCaseName);

} // namespace
