// The Statistics apps' Numeric view on a calculator started as the desktop
// starts one, driven by keys: values typed into a column that held nothing
// are kept, and once the calculator has shut down nothing of them is left
// behind (the fixture checks the object pool and registry at its end).
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/ui/tables/column_editor.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "tests/Tamsk/home/home_journey_calculator.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct TEmptyColumnCase {
    const char *name;
    const char16_t *app;
    std::vector<const char16_t *> typed; // each followed by Enter
};

void PrintTo(const TEmptyColumnCase &c, std::ostream *out) { *out << c.name; }

const TEmptyColumnCase kEmptyColumnCases[] = {
    {"TwoVarOneValue", u"Statistics 2Var", {u"100"}},
    {"TwoVarThreeValues", u"Statistics 2Var", {u"100", u"2.5", u"-7"}},
    {"OneVarOneValue", u"Statistics 1Var", {u"100"}},
};

std::string EmptyColumnCaseName(const testing::TestParamInfo<TEmptyColumnCase> &info) { return info.param.name; }

class StatEditorEmptyColumnJourney : public HomeJourneyCalculator,
                                     public testing::WithParamInterface<TEmptyColumnCase> {};

TEST_P(StatEditorEmptyColumnJourney, ValuesTypedIntoAnEmptyColumnLeaveNothingBehind)
{
    const TEmptyColumnCase &c = GetParam();
    CApp *app = m_context->findApp(c.app);
    ASSERT_NE(app, nullptr);
    System().StartApp(app, true);
    Press(KeyNum);
    auto *editor = dynamic_cast<CStatEditor *>(m_context->Desktop()->Focus());
    ASSERT_NE(editor, nullptr);
    // The first column that holds nothing.
    for (int i = 0; i < editor->columnCount && editor->ColumnCountOf(editor->record->currentColumn) > 0; ++i)
        Press(KeyRight);
    const int column = editor->record->currentColumn;
    ASSERT_EQ(editor->ColumnCountOf(column), 0);
    for (const char16_t *value : c.typed) {
        Type(value);
        Press(kKeyEnter);
        ASSERT_EQ(dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus()), nullptr);
    }
    EXPECT_EQ(editor->ColumnCountOf(column), static_cast<int>(c.typed.size()));
}

INSTANTIATE_TEST_SUITE_P(Stat, StatEditorEmptyColumnJourney, testing::ValuesIn(kEmptyColumnCases),
                         EmptyColumnCaseName);

} // namespace
