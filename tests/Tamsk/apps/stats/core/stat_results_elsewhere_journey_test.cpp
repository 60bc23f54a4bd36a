// The statistics apps' results read where the app is not the current one,
// on a calculator started as the desktop starts one and driven by keys from
// a fresh start: the data typed on Home by the app's name while another app
// is current (or typed in the app, then another app opened from the App
// Library), the results read on Home by the app's name. They are the app's
// data's, and the app's own read agrees once it is opened.
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/apps/stats/core/stat_home_journey.h"
#include "tests/Tamsk/home/home_journey_calculator.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/Tamsk/home/process_hooks.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct TElsewhereCase {
    const char *name;
    int app;                  // the statistics app given the data
    bool typedInApp;          // the data typed with the app current
    const char16_t *data[3];  // entered on Home ("" for none)
    const char16_t *read;     // entered on Home, the Function app current
    const char *answer;
    const char16_t *ownRead;  // entered on Home once the app is opened
    const char *ownAnswer;
};

void PrintTo(const TElsewhereCase &c, std::ostream *out) { *out << c.name; }

// C1 = 1..5, C2 = {2,4,5,4,5}: fit 0.6*X+2.2, R² 0.6; C4 = C1²: fit 6*X-7;
// D1 = {1,2,3,4}.
const TElsewhereCase kElsewhereCases[] = {
    {"CoefDetOfDataTypedElsewhere",
     AppStatistics2Var,
     false,
     {u"Statistics_2Var.C1:={1,2,3,4,5}", u"Statistics_2Var.C2:={2,4,5,4,5}", u""},
     u"Statistics_2Var.CoefDet",
     "0.599999999999",
     u"CoefDet", "0.599999999999"},
    {"PredYOfDataTypedElsewhere",
     AppStatistics2Var,
     false,
     {u"Statistics_2Var.C1:={1,2,3,4,5}", u"Statistics_2Var.C2:={2,4,5,4,5}", u""},
     u"Statistics_2Var.PredY(6)",
     "5.8",
     u"PredY(6)", "5.8"},
    {"AnalysisWrittenElsewhere",
     AppStatistics2Var,
     false,
     {u"Statistics_2Var.C1:={1,2,3,4,5}", u"Statistics_2Var.C4:={1,4,9,16,25}",
      u"Statistics_2Var.S1:={\"C1\",\"C4\"}"},
     u"Statistics_2Var.CoefDet",
     "0.962566844921",
     u"S1", "{C1, C4, 6*X-7}"},
    {"MeanXOfDataTypedElsewhere",
     AppStatistics1Var,
     false,
     {u"Statistics_1Var.D1:={1,2,3,4}", u"", u""},
     u"Statistics_1Var.MeanX",
     "2.5",
     u"MeanX", "2.5"},
    {"CoefDetAfterAChangeElsewhere",
     AppStatistics2Var,
     true,
     {u"C1:={1,2,3,4,5}", u"C2:={2,4,5,4,5}", u"CoefDet"},
     u"Statistics_2Var.C2:={1,4,9,16,25}",
     nullptr,
     u"CoefDet", "0.962566844921"},
};

std::string ElsewhereCaseName(const testing::TestParamInfo<TElsewhereCase> &info) { return info.param.name; }

class StatResultsElsewhereJourney : public StatHomeJourney,
                                    public testing::WithParamInterface<TElsewhereCase> {
protected:
    bool NoMessage() { return dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus()) == nullptr; }
};

TEST_P(StatResultsElsewhereJourney, ResultsReadFromAnotherAppAreTheAppsData)
{
    const TElsewhereCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open(c.typedInApp ? c.app : AppFunction));
    for (const char16_t *line : c.data) {
        if (*line)
            OnHome(line);
    }
    ASSERT_TRUE(NoMessage());
    if (c.typedInApp) {
        ASSERT_NO_FATAL_FAILURE(Open(AppFunction));
    }
    if (c.answer) {
        EXPECT_EQ(OnHome(c.read), c.answer);
    } else {
        // A column written by the app's name: the results follow it.
        OnHome(c.read);
        ASSERT_TRUE(NoMessage());
        EXPECT_EQ(OnHome(u"Statistics_2Var.CoefDet"), "0.962566844921");
    }
    EXPECT_TRUE(NoMessage());
    SaveScreenPng("stat_results_elsewhere_journey", std::string(c.name) + ".png");
    ASSERT_NO_FATAL_FAILURE(Open(c.app));
    EXPECT_EQ(OnHome(c.ownRead), c.ownAnswer);
}

INSTANTIATE_TEST_SUITE_P(Stat, StatResultsElsewhereJourney, testing::ValuesIn(kElsewhereCases), ElsewhereCaseName);

} // namespace
