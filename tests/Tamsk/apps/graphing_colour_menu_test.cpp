// The graphing apps' Symbolic lists through keys: on a colour cell, and
// while its drop-down grid is open, the list's menu shows "Choose" and no
// "Show" or "Eval"; back on the definition they return.
#include "Tamsk/apps/function/function_app.h"
#include "Tamsk/apps/parametric/parametric_app.h"
#include "Tamsk/apps/polar/polar_app.h"
#include "Tamsk/apps/sequence/sequence_app.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/apps/app_screen_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TColourMenuCase {
    const char *name;
    void (*install)();
    int number;
};

const TColourMenuCase kColourMenuApps[] = {
    {"Function", InstallFunctionApp, AppFunction},
    {"Parametric", InstallParametricApp, AppParametric},
    {"Polar", InstallPolarApp, AppPolar},
    {"Sequence", InstallSequenceApp, AppSequence},
};

class GraphingColourMenu : public AppScreenTest, public testing::WithParamInterface<TColourMenuCase> {
protected:
    void SetUp() override { StartWith(GetParam().install, GetParam().number); }
    CEQList *List() { return dynamic_cast<CEQList *>(g_desktop->Focus()); }
    // A key through the system's dispatcher, which sends Esc to the focused window.
    void Press(int code)
    {
        queue.Post(nullptr, kEventKey, code);
        for (int round = 0; round < 16 && queue.Count() > 0; ++round)
            queue.DispatchPending(SystemKeyDispatcher);
    }
    // Right until the current cell is of the kind; false when the row has none.
    bool MoveTo(CEQList *list, int kind)
    {
        for (int i = 0; i < 16 && list->CellOf(list->cell)->kind != kind; ++i)
            Key(kKeyRight);
        return list->CellOf(list->cell)->kind == kind;
    }
    std::string Keys()
    {
        std::string out;
        for (int k = 0; k < 6; ++k)
            out += app_test::Narrow(SoftLabel(k)) + "|";
        return out;
    }
};

TEST_P(GraphingColourMenu, TheColourCellAndItsDropDownOfferNoShowOrEval)
{
    system->ShowAppView(0, nullptr);
    CEQList *list = List();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(MoveTo(list, kCellExpression));
    EXPECT_EQ(app_test::Narrow(SoftLabel(4)), "Show");
    EXPECT_EQ(app_test::Narrow(SoftLabel(5)), "Eval");

    ASSERT_TRUE(MoveTo(list, kCellChoice));
    const std::string onCell = Keys();
    EXPECT_EQ(app_test::Narrow(SoftLabel(0)), "Choose");
    EXPECT_EQ(SoftLabel(4), u"");
    EXPECT_EQ(SoftLabel(5), u"");

    // The drop-down keeps the list's menu as it was on the cell.
    SoftKey(0);
    ASSERT_NE(dynamic_cast<CChoose2 *>(g_desktop->Focus()), nullptr);
    EXPECT_EQ(Keys(), onCell);
    SavePng((std::string(GetParam().name) + "_colour_dropdown_menu.png").c_str());
    Press(kKeyEsc);
    ASSERT_EQ(List(), list);

    ASSERT_TRUE(MoveTo(list, kCellExpression));
    EXPECT_EQ(app_test::Narrow(SoftLabel(4)), "Show");
    EXPECT_EQ(app_test::Narrow(SoftLabel(5)), "Eval");
}

INSTANTIATE_TEST_SUITE_P(Apps, GraphingColourMenu, testing::ValuesIn(kColourMenuApps),
                         [](const testing::TestParamInfo<TColourMenuCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
