// The apps that build their views in steps, each step on a view table of its
// own: once installed, every view the app opens has its hooks (none lost by a
// later step), every entry keeps its app and view number, and an install run
// again leaves the views as they were. The class, its default state and the
// evaluator's services are put back after each case.
#include "Tamsk/apps/geometry/geo_app.h"
#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/system/apps/app_table.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct TStepsCase {
    const char *name;
    void (*install)();
    int app;
    std::uint32_t viewCount;
    std::vector<std::uint32_t> opened;   // the views with an enter hook
};

const TStepsCase kStepsCases[] = {
    // The grid and the Symbolic Setup; the Plot and Plot Setup views have none.
    {"Spreadsheet", InstallSpreadsheetApp, AppSpreadsheet, 6, {2, 3}},
    {"Geometry", InstallGeometryApp, AppGeometry, 5, {0, 1, 2, 3, 4}},
};

void PrintTo(const TStepsCase &c, std::ostream *out) { *out << c.name; }

std::vector<TAppViewEntry> ViewsOf(int app)
{
    const TAppClass &c = *AppTableEntry(app)->appClass;
    return {c.views, c.views + c.viewCount};
}

class OwnViewTables : public ::testing::TestWithParam<TStepsCase> {
protected:
    void SetUp() override
    {
        const TAppDescriptor *entry = AppTableEntry(GetParam().app);
        m_class = *entry->appClass;
        m_state = entry->state;
        m_eval = EvalServices();
    }
    void TearDown() override
    {
        InstallAppClass(GetParam().app, m_class, m_state);
        SetEvalServices(m_eval);
    }

private:
    TAppClass m_class;
    void *m_state = nullptr;
    TEvalServices m_eval;
};

TEST_P(OwnViewTables, EveryStepKeepsTheHooksOfTheOthers)
{
    const TStepsCase &k = GetParam();
    k.install();
    const std::vector<TAppViewEntry> first = ViewsOf(k.app);
    ASSERT_EQ(first.size(), k.viewCount);
    std::vector<std::uint32_t> opened;
    for (std::uint32_t v = 0; v < first.size(); ++v) {
        EXPECT_EQ(first[v].app, k.app) << "view " << v;
        EXPECT_EQ(first[v].view, static_cast<std::int32_t>(v));
        if (first[v].enter) {
            opened.push_back(v);
            EXPECT_NE(first[v].leave, nullptr) << "view " << v;
        }
    }
    EXPECT_EQ(opened, k.opened);

    k.install();
    const std::vector<TAppViewEntry> again = ViewsOf(k.app);
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t v = 0; v < first.size(); ++v) {
        EXPECT_EQ(again[v].enter, first[v].enter) << "view " << v;
        EXPECT_EQ(again[v].leave, first[v].leave) << "view " << v;
        EXPECT_EQ(again[v].keyHook, first[v].keyHook) << "view " << v;
        EXPECT_EQ(again[v].helpId, first[v].helpId) << "view " << v;
    }
}

INSTANTIATE_TEST_SUITE_P(Apps, OwnViewTables, ::testing::ValuesIn(kStepsCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
