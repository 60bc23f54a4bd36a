// Statistics 2Var on a calculator started as the desktop starts one, driven
// by keys: the app opened from the App Library, its data typed on Home, a
// fit computed by reading its results, then the fit type written on Home or
// by a program. What Home then shows of the results and of PredY is the new
// fit's, never the old fit's coefficients read as the new model's. The
// screen goes to the test output.
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/apps/stats/core/stat_home_journey.h"
#include "tests/Tamsk/home/home_journey_calculator.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/Tamsk/home/process_hooks.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Stat2FitTypeJourney : public StatHomeJourney {
protected:
    void Save(const std::string &name) { SaveScreenPng("stat2_fit_type_journey", name); }
    void OpenStatistics2Var() { Open(AppStatistics2Var); }
};

TEST_F(Stat2FitTypeJourney, ResultsReadAfterAFitTypeWriteAreTheNewFits)
{
    OpenStatistics2Var();
    // Compiled with the app current, whose variables its names then reach.
    ASSERT_TRUE(AddProgram(u"FITAS", u"EXPORT FITAS(t)\nBEGIN\n S1Type:=t;\nEND;"));
    // y = x² on five points.
    OnHome(u"C1:={1,2,3,4,5}");
    OnHome(u"C2:={1,4,9,16,25}");
    // The default linear fit, computed by the first read: 6*X-7.
    ASSERT_EQ(OnHome(u"CoefDet"), "0.962566844921");
    ASSERT_EQ(OnHome(u"PredY(6)"), "29");
    // Each write follows a computed fit of another type, whose coefficients
    // read as the new model's would give other values.
    const struct {
        const char *name;
        const char16_t *write;       // entered on Home
        const char *type;            // S1Type then
        const char *coefDet, *predY; // CoefDet and PredY(6) then
    } cases[] = {
        {"quadratic_on_home", u"S1Type:=8", "8", "1", "36"},
        {"power_by_program", u"FITAS(4)", "4", "1", "36"},
        {"exponential_on_home", u"S1Type:=3", "3", "0.947324563565", "70.9666820764"},
        {"linear_by_program", u"FITAS(1)", "1", "0.962566844921", "29"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OnHome(c.write);
        ASSERT_EQ(dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus()), nullptr);
        EXPECT_EQ(OnHome(u"S1Type"), c.type);
        EXPECT_EQ(OnHome(u"CoefDet"), c.coefDet);
        EXPECT_EQ(OnHome(u"PredY(6)"), c.predY);
        Save(std::string(c.name) + ".png");
    }
}

} // namespace
