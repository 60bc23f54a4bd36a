// An analysis of the statistics apps written on Home as a list, on a
// calculator started as the desktop starts one and driven by keys: an empty
// last item (no fit in Statistics 2Var, no frequency in Statistics 1Var,
// what the analysis reads when it has none) leaves that slot empty and the
// analysis checked, as the app's own editor does; an empty item for a side
// the analysis needs unchecks it.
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

struct TListWriteCase {
    const char *name;
    int app;
    const char16_t *before;  // entered on Home first (may be empty)
    const char16_t *write;   // the list written
    const char *checked;     // ISCHECK(1) then
    const char *reads;       // the analysis read back
    const char16_t *result;  // a result read then
    const char *answer;
};

void PrintTo(const TListWriteCase &c, std::ostream *out) { *out << c.name; }

// C1 = 1..5, C2 = {2,4,5,4,5}: linear fit 0.6*X+2.2, R² 0.6; D1 = {1,2,3,4},
// D2 = {2,1,1,1}.
const TListWriteCase kListWriteCases[] = {
    {"EmptyFitKeepsTheCheck", AppStatistics2Var, u"", u"S1:={\"C1\",\"C2\",\"\"}", "1", "{C1, C2, 0.6*X+2.2}",
     u"CoefDet", "0.599999999999"},
    {"EmptyFitEndsAUserFit", AppStatistics2Var, u"S1:={\"C1\",\"C2\",\"2*X\"}", u"S1:={\"C1\",\"C2\",\"\"}", "1",
     "{C1, C2, \"\"}", u"MeanY", "4"},
    {"WhatS1ReadsWrittenBack", AppStatistics2Var, u"S1Type:=2", u"S1:=S1", "1",
     "{C1, C2, 1.67630372165*LN(X)+2.39494195484}", u"CoefDet", "0.756585771756"},
    {"EmptyDependentUnchecks", AppStatistics2Var, u"", u"S1:={\"C1\",\"\",\"\"}", "0", "{C1, \"\", \"\"}",
     u"S1Type", "1"},
    {"EmptyFrequencyKeepsTheCheck", AppStatistics1Var, u"H1:={\"D1\",\"D2\"}", u"H1:={\"D1\",\"\"}", "1",
     "{D1, \"\"}", u"NbItem", "4"},
    {"EmptyDataUnchecks", AppStatistics1Var, u"", u"H1:={\"\",\"D2\"}", "0", "{\"\", \"\"}", u"H1Type", "1"},
};

std::string ListWriteCaseName(const testing::TestParamInfo<TListWriteCase> &info) { return info.param.name; }

class StatDefinitionListJourney : public StatHomeJourney, public testing::WithParamInterface<TListWriteCase> {};

TEST_P(StatDefinitionListJourney, AnEmptyOptionalItemLeavesTheAnalysisChecked)
{
    const TListWriteCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(SelectInLibrary(c.app));
    Press(kKeyEnter);
    ASSERT_NE(System().currentApp, nullptr);
    ASSERT_EQ(System().currentApp->Number(), c.app);
    if (c.app == AppStatistics2Var) {
        OnHome(u"C1:={1,2,3,4,5}");
        OnHome(u"C2:={2,4,5,4,5}");
    } else {
        OnHome(u"D1:={1,2,3,4}");
        OnHome(u"D2:={2,1,1,1}");
    }
    if (*c.before)
        OnHome(c.before);
    OnHome(c.write);
    ASSERT_EQ(dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus()), nullptr);
    EXPECT_EQ(OnHome(u"ISCHECK(1)"), c.checked);
    EXPECT_EQ(OnHome(c.result), c.answer);
    EXPECT_EQ(OnHome(c.app == AppStatistics2Var ? u"S1" : u"H1"), c.reads);
    SaveScreenPng("stat_definition_list_journey", std::string(c.name) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Stat, StatDefinitionListJourney, testing::ValuesIn(kListWriteCases), ListWriteCaseName);

} // namespace
