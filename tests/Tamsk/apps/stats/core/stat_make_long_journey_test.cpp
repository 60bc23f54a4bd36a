// Statistics 2Var's Numeric view on a calculator started as the desktop
// starts one, driven by keys: Make fills a column from an expression whose
// values take more than a million calls and statements in all, as on a
// calculator; an expression that never ends is stopped at the system's time
// limit and the form says "Program interrupted", not "Invalid input".
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/tables/column_editor.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "tests/Tamsk/home/long_work_calculator.h"
#include "tests/Tamsk/home/process_hooks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class StatMakeLongJourney : public LongWorkCalculator {
protected:
    void SetUp() override
    {
        TProcessHooks::Firmware().Restore();
        LongWorkCalculator::SetUp();
    }
    void TearDown() override
    {
        // The form stays open after its message: Cancel closes it.
        TakeMessage();
        if (auto *form = dynamic_cast<Cdialog *>(m_context->Desktop()->Focus()))
            form->Close(false);
        LongWorkCalculator::TearDown();
        m_hooks.Restore();
    }
    // Statistics 2Var's Numeric view, its Make form filled with the
    // expression of X from 1 to stop, and OK: the column editor.
    CStatEditor *Make(const char16_t *expression, int stop)
    {
        SelectInLibrary(AppStatistics2Var);
        Press(kKeyEnter);
        Press(KeyNum);
        auto *editor = dynamic_cast<CStatEditor *>(m_context->Desktop()->Focus());
        if (!editor)
            return nullptr;
        SoftKey(4);
        auto *form = dynamic_cast<Cdialog *>(m_context->Desktop()->Focus());
        if (!form)
            return nullptr;
        form->SetFieldText(0, expression);
        form->SetFieldValue(3, realv::Int(stop));
        if (SoftLabel(5) != u"OK")
            return nullptr;
        SoftKey(5);
        return editor;
    }

    const TProcessHooks m_hooks = TProcessHooks::Capture();
};

TEST_F(StatMakeLongJourney, LongWorkFillsTheColumn)
{
    CStatEditor *editor = Make(u"\u03A3(1/K^2,K,1,3*X)", 900);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(TakeMessage(), "");
    EXPECT_EQ(editor->ColumnCountOf(editor->record->currentColumn), 900);
}

TEST_F(StatMakeLongJourney, WorkThatNeverEndsIsToldStopped)
{
    ASSERT_TRUE(AddProgram(u"NEVER", u"EXPORT NEVER(X)\nBEGIN\n WHILE 1 DO END;\nEND;"));
    ShortLimit();
    CStatEditor *editor = Make(u"NEVER(X)", 10);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(TakeMessage(), "Program interrupted");
    EXPECT_EQ(editor->ColumnCountOf(editor->record->currentColumn), 0);
}

} // namespace
