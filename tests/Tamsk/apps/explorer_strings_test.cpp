// The explorers' level keys and test messages come from the UI string
// table by id: with a string source that answers every id with a mark of
// its own, they show the marks of their ids.
#include "Tamsk/apps/quadex/quadex_app.h"
#include "Tamsk/apps/quadex/quadex_window.h"
#include "Tamsk/apps/trigex/trigex_app.h"
#include "Tamsk/apps/trigex/trigex_window.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "tests/Tamsk/apps/app_screen_test_support.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

std::u16string Mark(std::uint32_t id)
{
    return u"#" + Latin1ToUtf16(std::to_string(id));
}

const char16_t *MarkedString(std::uint32_t idWord)
{
    static std::map<std::uint32_t, std::u16string> marks;
    const std::uint32_t id = idWord & 0xFFFFFF;
    if (id == 0)
        return u"";
    return marks.try_emplace(id, Mark(id)).first->second.c_str();
}

class ExplorerStrings : public AppScreenTest {
protected:
    // Each test starts its own app (StartWith starts the system).
    void SetUp() override {}
    void TearDown() override
    {
        SetUiStringSource(GetStringById);
        AppScreenTest::TearDown();
    }
};

TEST_F(ExplorerStrings, TheTrigLevelsAndTheWrongAnswerAreById)
{
    StartWith(InstallTrigExpApp, AppTrigExplorer);
    trigexapp::CTrigExp *window = trigexapp::CurrentExplorer();
    ASSERT_NE(window, nullptr);
    SetUiStringSource(MarkedString);
    SoftKey(4);   // Test
    // The level key steps through the five levels: "Lev 1" .. "Lev 4" are
    // strings 634-637, "Lev 5" is 633.
    const std::uint32_t levels[5] = {634, 635, 636, 637, 633};
    for (int step = 0; step < 5; ++step) {
        const int level = window->state.level;
        ASSERT_GE(level, 0);
        ASSERT_LT(level, 5);
        EXPECT_EQ(SoftLabel(2), Mark(levels[level])) << level;
        SoftKey(2);
    }
    window->state.target = {20, 10, 0, 0};
    SoftKey(3);   // Check
    EXPECT_EQ(CloseMessage(), Mark(603));
}

TEST_F(ExplorerStrings, TheQuadraticWellDoneIsById)
{
    StartWith(InstallQuadExpApp, AppQuadraticExplorer);
    quadexapp::CQuadExp *window = quadexapp::CurrentExplorer();
    ASSERT_NE(window, nullptr);
    SetUiStringSource(MarkedString);
    SoftKey(4);   // Test
    window->state.a = window->state.targetA;
    window->state.h = window->state.targetH;
    window->state.v = window->state.targetV;
    window->state.changed = 1;
    SoftKey(3);   // Check
    EXPECT_EQ(CloseMessage(), Mark(406) + u" 1\n" + Mark(405));
}

} // namespace
