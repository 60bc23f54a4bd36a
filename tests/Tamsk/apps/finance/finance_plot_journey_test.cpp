// The Finance app reached by keys on a started calculator: the Plot key over
// a form whose values cannot be plotted shows the check's message over the
// TVM form and, once the message is closed, leaves the user on the form.
#include "Tamsk/apps/finance/finance_plot.h"
#include "Tamsk/apps/finance/finance_state.h"
#include "Tamsk/apps/finance/finance_views.h"
#include "Tamsk/system/core/firmware_hooks.h"
#include "Tamsk/ui/forms/input_form.h"
#include "tests/Tamsk/apps/app_journey_support.h"

#include <gtest/gtest.h>

class FinancePlotJourney : public AppJourney {
protected:
    FinancePlotJourney() : AppJourney("finance") {}

    // Every app as the firmware installs them, whatever an earlier test
    // left in the table.
    void SetUp() override
    {
        InstallFirmwareApps();
        AppJourney::SetUp();
    }

    // The App Library, the arrows to Finance, then Enter: its TVM form.
    void OpenFinance()
    {
        SelectInLibrary(AppFinance);
        if (HasFatalFailure())
            return;
        Press(kKeyEnter);
        ASSERT_NE(financeapp::CurrentForm(), nullptr);
        ASSERT_EQ(g_desktop->Focus(), financeapp::CurrentForm());
    }
    // Types a value into a field of the TVM form.
    void EnterField(int field, const char16_t *text)
    {
        financeapp::CurrentForm()->SetCurrentField(kDialogEdit, static_cast<std::uint32_t>(field));
        Enter(text);
    }
    // The pixels of the title band not in the colour of the screen's body:
    // none on an empty screen.
    int TitleBandPixels()
    {
        Paint();
        const auto at = [](int x, int y) { return g_desktop->pixels[y * g_desktop->stride / 2 + x]; };
        const std::uint16_t body = at(4, 120);
        int count = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < g_desktop->width; ++x)
                count += at(x, y) != body;
        return count;
    }
};

TEST_F(FinancePlotJourney, PlotWithValuesItCannotDrawShowsTheMessageOverTheFormAndStaysThere)
{
    const struct {
        const char *name;
        const char16_t *n;       // typed into N (null: the fresh form's 0)
        const char16_t *message;
    } cases[] = {
        {"empty", nullptr, u"Error: Invalid N"},
        {"negative", u"-5", u"Error: Invalid N"},
        {"fraction", u"12.5", u"Error: Invalid N"},
    };
    OpenFinance();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.n)
            EnterField(financeapp::FieldN, c.n);
        Press(app_journey::KeyPlot);
        Save(std::string("plot_") + c.name + "_message.png");
        // The message is up, over the form, not over an empty screen.
        EXPECT_EQ(app_journey::Narrow(MessageText()), app_journey::Narrow(c.message));
        EXPECT_EQ(financeapp::CurrentPlot(), nullptr);
        ASSERT_NE(financeapp::CurrentForm(), nullptr);
        EXPECT_EQ(financeapp::CurrentForm()->flags & kFlagHidden, 0u);
        EXPECT_GT(TitleBandPixels(), 1000);
        // OK: the form, with the keys of the form.
        Press(kKeyEnter);
        EXPECT_EQ(MessageText(), u"");
        ASSERT_NE(financeapp::CurrentForm(), nullptr);
        EXPECT_EQ(g_desktop->Focus(), financeapp::CurrentForm());
        EXPECT_EQ(SoftLabel(3), u"Amort");
        Save(std::string("plot_") + c.name + "_after.png");
    }
    // With a loan that can be drawn the same key shows the bars.
    EnterField(financeapp::FieldN, u"360");
    EnterField(financeapp::FieldIPYR, u"6");
    EnterField(financeapp::FieldPV, u"200000");
    EnterField(financeapp::FieldPMT, u"-1199.10");
    Press(app_journey::KeyPlot);
    EXPECT_EQ(MessageText(), u"");
    ASSERT_NE(financeapp::CurrentPlot(), nullptr);
    EXPECT_EQ(financeapp::CurrentPlot()->chart.bars.size(), 30u);
    Save("plot_bars.png");
}
