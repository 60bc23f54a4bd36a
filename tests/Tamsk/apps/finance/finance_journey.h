// The Finance app on a calculator started as the desktop starts one, driven
// by keys: opened from the App Library onto its TVM form, values typed into
// the form's fields, pictures of the screen in the test output's "finance"
// folder.
#pragma once

#include "Tamsk/apps/finance/finance_state.h"
#include "Tamsk/apps/finance/finance_views.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/firmware_hooks.h"
#include "Tamsk/ui/forms/input_form.h"
#include "tests/Tamsk/home/home_journey_calculator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

class FinanceJourney : public HomeJourneyCalculator {
protected:
    void SetUp() override
    {
        InstallFirmwareApps();
        HomeJourneyCalculator::SetUp();
    }
    // The App Library, the arrows to Finance, then Enter: its TVM form.
    void OpenFinance()
    {
        ASSERT_NO_FATAL_FAILURE(SelectInLibrary(AppFinance));
        Press(kKeyEnter);
        ASSERT_NE(financeapp::CurrentForm(), nullptr);
        ASSERT_EQ(m_context->Desktop()->Focus(), financeapp::CurrentForm());
    }
    void EnterField(int field, const char16_t *text)
    {
        financeapp::CurrentForm()->SetCurrentField(kDialogEdit, static_cast<std::uint32_t>(field));
        Type(text);
        Press(kKeyEnter);
    }
    // A 30-year loan: 30 rows of 12 payments.
    void EnterLoan()
    {
        EnterField(financeapp::FieldN, u"360");
        EnterField(financeapp::FieldIPYR, u"6");
        EnterField(financeapp::FieldPV, u"200000");
        EnterField(financeapp::FieldPMT, u"-1199.10");
    }
    void SavePicture(const std::string &name) { SaveScreenPng("finance", name); }
};
