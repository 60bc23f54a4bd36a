// The frame the graphing apps' view tables are filled from: the views a
// table names get its hooks, the others keep their own; a row's check
// toggles only towards a row that may be checked; a row's colour becomes
// the RGB555 pixel its Symbolic cells are drawn in.
#include "Tamsk/apps/graphing/graphing_app_views.h"
#include "Tamsk/apps/graphing/graphing_head_rows.h"
#include "Tamsk/home/settings/form_view.h"
#include "Tamsk/system/apps/app_table.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

void Kept(const TAppViewEntry *) {}
void Symbolic(const TAppViewEntry *) {}
void LeaveSymbolic(const TAppViewEntry *) {}
void Full(const TAppViewEntry *) {}
void Detail(const TAppViewEntry *) {}
void Table(const TAppViewEntry *) {}
void LeavePlot(const TAppViewEntry *) {}
void Numeric(const TAppViewEntry *) {}
void LeaveNumeric(const TAppViewEntry *) {}
void PlotSetup(const TAppViewEntry *) {}
void NumSetup(const TAppViewEntry *) {}
void PresetA(const TAppViewEntry *) {}
void PresetB(const TAppViewEntry *) {}

using THook = graphing::TViewHook;

struct TInstallCase {
    const char *name;
    bool withTable, withNumSetup;
    int presetView, viewCount;
    // Views 5, 7 and 8 afterwards.
    THook enter5, leave5, enter7, leave7, enter8;
};

const TInstallCase kInstallCases[] = {
    // Plot Table at 7, presets from 8 (Function, Sequence).
    {"WithPlotTable", true, true, 8, 10, NumSetup, LeaveFormView, Table, LeavePlot, PresetA},
    // No Plot Table: view 7 is a preset and keeps its leave; no Num Setup
    // clears view 5 (Solve).
    {"WithoutPlotTable", false, false, 7, 9, nullptr, nullptr, PresetA, Kept, PresetB},
};

class GraphingViewTable : public testing::TestWithParam<TInstallCase> {};

TEST_P(GraphingViewTable, NamedViewsGetTheHooksOthersKeepTheirs)
{
    const TInstallCase &c = GetParam();
    std::vector<TAppViewEntry> views(12);
    for (TAppViewEntry &v : views)
        v.enter = v.leave = Kept;
    graphing::TGraphingViews table = {.viewCount = c.viewCount,
                                      .enterSymbolic = Symbolic,
                                      .leaveSymbolic = LeaveSymbolic,
                                      .plots = {Full, Detail, c.withTable ? Table : nullptr},
                                      .leavePlot = LeavePlot,
                                      .enterNumeric = Numeric,
                                      .leaveNumeric = LeaveNumeric,
                                      .enterPlotSetup = PlotSetup,
                                      .enterNumSetup = c.withNumSetup ? NumSetup : nullptr,
                                      .presetView = c.presetView,
                                      .presets = {PresetA, PresetB}};
    graphing::InstallGraphingViews(views.data(), table);

    EXPECT_EQ(views[0].enter, Symbolic);
    EXPECT_EQ(views[0].leave, LeaveSymbolic);
    EXPECT_NE(views[0].getState, nullptr);
    EXPECT_EQ(views[1].enter, Full);
    EXPECT_EQ(views[6].enter, Detail);
    EXPECT_EQ(views[1].leave, LeavePlot);
    EXPECT_EQ(views[6].leave, LeavePlot);
    EXPECT_EQ(views[2].enter, Numeric);
    EXPECT_EQ(views[2].leave, LeaveNumeric);
    EXPECT_EQ(views[4].enter, PlotSetup);
    EXPECT_EQ(views[5].enter, c.enter5);
    EXPECT_EQ(views[4].leave, LeaveFormView);
    EXPECT_EQ(views[5].leave, c.leave5);
    EXPECT_EQ(views[7].enter, c.enter7);
    EXPECT_EQ(views[7].leave, c.leave7);
    EXPECT_EQ(views[8].enter, c.enter8);
    // Past the presets nothing is touched.
    EXPECT_EQ(views[c.presetView + 2].enter, Kept);
    EXPECT_EQ(views[11].leave, Kept);
    EXPECT_EQ(views[11].getState, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Tables, GraphingViewTable, testing::ValuesIn(kInstallCases),
                         [](const testing::TestParamInfo<TInstallCase> &info) { return info.param.name; });

// ---- the check toggle ---------------------------------------------------------------------

std::vector<std::pair<int, bool>> g_sets;
void RecordSet(int row, bool on) { g_sets.push_back({row, on}); }
bool Allowed(int) { return true; }
bool Refused(int) { return false; }

struct TToggleCase {
    std::uint32_t checked;
    int row;
    bool (*mayCheck)(int);
    int sets;   // -1 none, else the state set
};

TEST(GraphingRowCheck, TogglesOffAlwaysAndOnOnlyWhenAllowed)
{
    const TToggleCase cases[] = {
        {0b0100, 2, Refused, 0},   // checked: cleared even when it could not be set
        {0b0100, 1, Allowed, 1},   // unchecked and allowed: set
        {0b0100, 1, Refused, -1},  // unchecked and refused: untouched
        {0x200, 9, Allowed, 0},    // the last row
    };
    for (const TToggleCase &c : cases) {
        g_sets.clear();
        graphing::ToggleChecked(c.row, c.checked, RecordSet, c.mayCheck);
        if (c.sets < 0) {
            EXPECT_TRUE(g_sets.empty()) << c.row;
        } else {
            ASSERT_EQ(g_sets.size(), 1u) << c.row;
            EXPECT_EQ(g_sets[0], std::make_pair(c.row, c.sets == 1)) << c.row;
        }
    }
}

TEST(GraphingRowColour, PixelIsRgb555FromTheRedFirstColour)
{
    const std::pair<std::uint32_t, std::uint16_t> cases[] = {
        {0x0000FF, 0x7C00}, {0x00FF00, 0x03E0}, {0xFF0000, 0x001F}, {0x080808, 0x0421}, {0x070707, 0x0000},
    };
    for (const auto &[colour, pixel] : cases)
        EXPECT_EQ(graphing::RowColourPixel(colour), pixel) << std::hex << colour;
}

} // namespace
