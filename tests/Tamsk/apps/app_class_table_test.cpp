// The apps' classes as the shared class table installs them: the variable
// groups each app shows, in order and with the Modes group last, the one
// function group or none, and an install run again that leaves the class as
// it was. The table refuses what does not fit its storage.
#include "Tamsk/apps/app_class_table.h"
#include "Tamsk/apps/dezizezavure/streamer_app.h"
#include "Tamsk/apps/finance/finance_app.h"
#include "Tamsk/apps/function/function_app.h"
#include "Tamsk/apps/implicit/implicit_app.h"
#include "Tamsk/apps/inference/inference_app.h"
#include "Tamsk/apps/linsolve/linsolve_app.h"
#include "Tamsk/apps/parametric/parametric_app.h"
#include "Tamsk/apps/polar/polar_app.h"
#include "Tamsk/apps/sequence/sequence_app.h"
#include "Tamsk/apps/solve/solve_app.h"
#include "Tamsk/apps/trisolve/trisolve_app.h"
#include "Tamsk/system/apps/app_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// One app's expectations: the installer to run, the app's index in the table, the ids of its
// variable groups in display order, and how many function groups it has, which is a count and not
// an id.
struct TClassCase {
    const char *name;
    void (*install)();
    int app;
    std::vector<std::uint32_t> groups;
    std::uint32_t functionGroups;
};

// A new app needs a row here to be covered. The order of the ids matters, as the test compares
// whole vectors, and AppGroupModes closes each row.
const TClassCase kClassCases[] = {
    {"Function", InstallFunctionApp, AppFunction,
     {AppGroupResults, AppGroupSymbolic, AppGroupPlot, AppGroupNumeric, AppGroupModes}, 1},
    {"Implicit", InstallVezuzuzaVaruzedeApp, AppVezuzuzaVaruzede,
     {AppGroupSymbolic, AppGroupPlot, AppGroupNumeric, AppGroupModes}, 1},
    {"Solve", InstallSolveApp, AppSolve, {AppGroupSymbolic, AppGroupPlot, AppGroupModes}, 1},
    {"Sequence", InstallSequenceApp, AppSequence, {AppGroupSymbolic, AppGroupPlot, AppGroupNumeric, AppGroupModes}, 1},
    {"Parametric", InstallParametricApp, AppParametric,
     {AppGroupSymbolic, AppGroupPlot, AppGroupNumeric, AppGroupModes}, 1},
    {"Polar", InstallPolarApp, AppPolar, {AppGroupSymbolic, AppGroupPlot, AppGroupNumeric, AppGroupModes}, 1},
    {"Finance", InstallFinanceApp, AppFinance, {AppGroupNumeric, AppGroupModes}, 1},
    {"LinearSolver", InstallLinSolveApp, AppLinearSolver, {AppGroupNumeric, AppGroupModes}, 1},
    {"TriangleSolver", InstallTriSolveApp, AppTriangleSolver, {AppGroupNumeric, AppGroupModes}, 1},
    {"Inference", InstallInferenceApp, AppInference,
     {AppGroupResults, AppGroupSymbolic, AppGroupNumeric, AppGroupModes}, 1},
    {"DeziZezavure", InstallDeziZezavureApp, AppDeziZezavure, {AppGroupModes}, 0},
};

// Refers to the live class in the table, so a later install shows through it; Shot makes the copy
// that can be compared.
const TAppClass &ClassOf(int app) { return *AppTableEntry(app)->appClass; }

// What the system reads of a class, copied out of it.
struct TClassShot {
    // A shallow copy: its views and group pointers still lead to the live arrays. The vectors
    // below hold the elements themselves, so a change made in place by a second install is
    // noticed.
    TAppClass c;
    std::vector<TAppViewEntry> views;
    std::vector<TAppVarGroup> groups;
    std::vector<TAppVarGroup> functions;
    // Comes from the table entry and not from the class, and is compared by address only.
    const void *defaultState;
};

// The app must be installed before, since the entry's class is dereferenced and its arrays are
// read up to their counts.
TClassShot Shot(int app)
{
    const TAppClass &c = ClassOf(app);
    return {c, {c.views, c.views + c.viewCount}, {c.varGroups, c.varGroups + c.varGroupCount},
            {c.functionGroups, c.functionGroups + c.functionGroupCount}, AppTableEntry(app)->state};
}

// Function pointers are compared by address, so a second install must name the very same handlers
// and not just equivalent ones.
bool SameView(const TAppViewEntry &a, const TAppViewEntry &b)
{
    return a.enter == b.enter && a.leave == b.leave && a.getState == b.getState && a.setState == b.setState &&
           a.keyHook == b.keyHook && a.nameId == b.nameId && a.helpId == b.helpId && a.app == b.app &&
           a.view == b.view;
}

// The entries are compared by address: a group rebuilt over a new array with equal contents would
// count as changed.
bool SameGroup(const TAppVarGroup &a, const TAppVarGroup &b)
{
    return a.groupId == b.groupId && a.count == b.count && a.entries == b.entries && a.layout == b.layout;
}

class AppClassTableTest : public ::testing::TestWithParam<TClassCase> {};

TEST_P(AppClassTableTest, GroupsEndWithModesAndAnInstallAgainChangesNothing)
{
    const TClassCase &k = GetParam();
    k.install();
    // Taken after the first install, whatever the table held before, so the second install is
    // measured against a known state.
    const TClassShot first = Shot(k.app);
    std::vector<std::uint32_t> ids;
    for (const TAppVarGroup &g : first.groups) {
        ids.push_back(g.groupId);
        EXPECT_GT(g.count, 0u) << g.groupId;
        EXPECT_NE(g.entries, nullptr) << g.groupId;
    }
    EXPECT_EQ(ids, k.groups);
    // Modes is shared by the apps: the last group must point at the same entries as AppModesGroup,
    // not at a copy of them.
    EXPECT_EQ(first.groups.back().entries, AppModesGroup().entries);
    // Fatal on a mismatch, because functions[0] is read next and would not exist in an empty
    // vector.
    ASSERT_EQ(first.c.functionGroupCount, k.functionGroups);
    if (k.functionGroups) {
        EXPECT_EQ(first.functions[0].groupId, AppGroupFunctions);
    }

    k.install();
    const TClassShot again = Shot(k.app);
    EXPECT_EQ(again.c.start, first.c.start);
    EXPECT_EQ(again.c.exit, first.c.exit);
    EXPECT_EQ(again.c.readChunk, first.c.readChunk);
    EXPECT_EQ(again.c.writeChunk, first.c.writeChunk);
    EXPECT_EQ(again.c.releaseState, first.c.releaseState);
    EXPECT_EQ(again.c.stateRecordSize, first.c.stateRecordSize);
    EXPECT_EQ(again.defaultState, first.defaultState);
    // The sizes are asserted before each loop, which indexes both vectors by the length of the
    // first.
    ASSERT_EQ(again.views.size(), first.views.size());
    for (std::size_t v = 0; v < first.views.size(); ++v)
        EXPECT_TRUE(SameView(again.views[v], first.views[v])) << "view " << v;
    ASSERT_EQ(again.groups.size(), first.groups.size());
    for (std::size_t g = 0; g < first.groups.size(); ++g)
        EXPECT_TRUE(SameGroup(again.groups[g], first.groups[g])) << "group " << g;
    ASSERT_EQ(again.functions.size(), first.functions.size());
    for (std::size_t g = 0; g < first.functions.size(); ++g)
        EXPECT_TRUE(SameGroup(again.functions[g], first.functions[g]));
}

// The name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores and wants no duplicates; hence LinearSolver in one word.
INSTANTIATE_TEST_SUITE_P(Apps, AppClassTableTest, ::testing::ValuesIn(kClassCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A table that names no app, more views than a class keeps or more groups
// than it has room for is refused, and the class stays as it was.
TEST(AppClassTable, RefusesWhatDoesNotFitAndLeavesTheClass)
{
    // Gives Finance a complete class first, so that there is something a refused table could
    // damage.
    InstallFinanceApp();
    const TClassShot before = Shot(AppFinance);
    // A minimal entry, so that each group below has a count of 1 and a real pointer, and a refusal
    // is not owed to an empty group.
    const TBuiltinDesc entry = {u"X", nullptr, nullptr, 0, 0, 0, 0, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0};
    const TAppVarGroup group = {AppGroupNumeric, 1, &entry, 0};
    const TAppVarGroup six[] = {group, group, group, group, group, group};
    struct TRefusal {
        int app;
        std::uint32_t views;
        std::span<const TAppVarGroup> groups;
    };
    // Each row breaks one limit. The first two lie just outside the valid indexes, -1 and
    // AppCount, with one group from the array; the last two name Finance, once with 13 views and
    // once with all six groups.
    const TRefusal refusals[] = {
        {-1, 6, {six, 1}},
        {AppCount, 6, {six, 1}},
        {AppFinance, 13, {six, 1}},
        {AppFinance, 6, six},
    };
    for (const TRefusal &r : refusals) {
        const appframe::TAppClassTable table = {
            r.app, {r.views, nullptr, nullptr, nullptr, 0}, {nullptr, nullptr, nullptr, nullptr, nullptr},
            r.groups, {}, 0};
        EXPECT_FALSE(appframe::InstallClassTable(table, nullptr)) << r.app << " " << r.views;
    }
    // Two of the refused tables named Finance itself, so its start handler, view array and groups
    // must be those from before the loop.
    const TClassShot after = Shot(AppFinance);
    EXPECT_EQ(after.c.start, before.c.start);
    EXPECT_EQ(after.c.views, before.c.views);
    ASSERT_EQ(after.groups.size(), before.groups.size());
    for (std::size_t g = 0; g < before.groups.size(); ++g)
        EXPECT_TRUE(SameGroup(after.groups[g], before.groups[g]));
}

} // namespace
