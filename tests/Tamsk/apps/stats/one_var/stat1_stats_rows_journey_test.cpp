// The Statistics 1Var Stats view on a calculator started as the desktop
// starts one, reached by keys from the Numeric view: each of its twelve
// rows is headed by its short label and, selected, describes itself, as the
// Statistics 2Var Stats view does. The screen goes to the test output.
#include "Tamsk/apps/stats/one_var/stat1_views.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/tables/num_view.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/png_writer.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The Numeric view's statistics key.
constexpr int kSoftKeyStats = 5;

class Stat1StatsRowsJourney : public KeyedStartedCalculator {
protected:
    void TearDown() override
    {
        for (int i = 0; i < 4 && dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus()); ++i)
            MessageBoxOk();
        m_context->System()->GoHome();
        KeyedStartedCalculator::TearDown();
    }
    void Save(const std::string &name)
    {
        Paint();
        const CDesktop *desktop = m_context->Desktop();
        ASSERT_TRUE(test_support::WriteRgb555Png(
            test_support::OutputPath(std::string(LINKDESK_TEST_OUTPUT_DIR) + "/stat1_stats_rows_journey", name),
            desktop->pixels, desktop->width, desktop->height, desktop->stride));
    }
};

TEST_F(Stat1StatsRowsJourney, EachRowDescribesItself)
{
    CApp *app = m_context->findApp(u"Statistics 1Var");
    ASSERT_NE(app, nullptr);
    m_context->System()->StartApp(app, true);
    TVexaObj *stored = m_context->evaluate(u"D1:={1,2,2,3,5,8}", true, false);
    const bool failed = IsErrorObject(stored);
    DropObjectRef(stored);
    ASSERT_FALSE(failed);
    Press(KeyNum);
    SoftKey(kSoftKeyStats);
    stat1::CStat1VarStatsView *view = stat1::CurrentStatsView();
    ASSERT_NE(view, nullptr);
    Save("stat1_stats.png");
    const struct {
        int row;
        const char *label, *description;
    } cases[] = {
        {0, "n", "Number of items"},
        {1, "Min", "Minimum value"},
        {2, "Q1", "Lower quartile"},
        {3, "Med", "Median"},
        {4, "Q3", "Upper quartile"},
        {5, "Max", "Maximum value"},
        {6, "ΣX", "Sum of X"},
        {7, "ΣX²", "Sum of X²"},
        {8, "\uE000", "Mean of X"},
        {9, "sX", "Sample standard deviation of X"},
        {10, "σX", "Population standard deviation of X"},
        {11, "serrX", "Standard error of sample X"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        TNumCell header;
        header.column = 0;
        header.state = TNumCell::kXColumn;
        IntToReal(c.row, &header.value);
        EXPECT_EQ(Narrow(view->GetCellText(header)), c.label);
        EXPECT_EQ(Narrow(view->GetSelectedCellText(header)), c.description);
    }
}

} // namespace
