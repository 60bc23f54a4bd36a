// A calculator destroyed while one of its apps' views is current releases
// everything that view holds: every graphing and statistics app, each of
// its main views opened by its key on a calculator started as the desktop
// starts one, then the calculator destroyed with the view still current.
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/views_keys/key_handling.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A shifted key's code is the key's own plus the shift.
constexpr int kKeySymb = 1, kKeyHome = 5, kKeyPlot = 6, kKeyNum = 11, kShifted = 51;

struct TViewKey {
    const char *name;
    int key;
    int view;  // the app's view the key opens
    // Soft key pressed on the view then (0-5), -1: none.
    int softKey = -1;
};

const TViewKey kViewKeys[] = {
    {"Symbolic", kKeySymb, 0},
    {"Plot", kKeyPlot, 1},
    {"Numeric", kKeyNum, 2},
    {"SymbolicSetup", kKeySymb + kShifted, 3},
    {"PlotSetup", kKeyPlot + kShifted, 4},
    {"NumericSetup", kKeyNum + kShifted, 5},
};

// The setup views an app goes without, one bit per view number.
constexpr unsigned kNoPlotSetup = 1u << 4, kNoNumSetup = 1u << 5;

struct TAppCase {
    const char16_t *name;
    // Stored in the app before its view opens (null: nothing), so that
    // the views have something to show.
    const char16_t *data;
    unsigned without = 0;
};

const TAppCase kApps[] = {
    {u"Function", u"F1:='X^2-1'"},
    {u"Parametric", u"{X1:='COS(T)',Y1:='SIN(T)'}"},
    {u"Polar", u"R1:='2*SIN(θ)'"},
    {u"Sequence", u"U1:='N^2'"},
    {u"Solve", u"E1:='X^2-4'", kNoNumSetup},
    {u"Vezuzuza Varuzede", u"V1:='X^2+Y'"},
    {u"Statistics 1Var", u"D1:={1,2,2,3,5}", kNoNumSetup},
    {u"Statistics 2Var", u"{C1:={1,2,3,4},C2:={3,5,7,9}}", kNoNumSetup},
    {u"Inference", nullptr, kNoPlotSetup | kNoNumSetup},
};

struct TCase {
    TAppCase app;
    TViewKey view;
};

void PrintTo(const TCase &c, std::ostream *out) { *out << Narrow(c.app.name) << " " << c.view.name; }

std::vector<TCase> AllCases()
{
    std::vector<TCase> cases;
    for (const TAppCase &app : kApps)
        for (const TViewKey &view : kViewKeys)
            if (!(app.without & (1u << view.view)))
                cases.push_back({app, view});
    // The statistics apps' Numeric view with its Stats view open over it.
    for (const TAppCase &app : kApps)
        if (std::u16string_view(app.name).starts_with(u"Statistics"))
            cases.push_back({app, {"NumericStats", kKeyNum, 2, 5}});
    return cases;
}

std::string CaseName(const testing::TestParamInfo<TCase> &info)
{
    std::string name;
    for (char c : Narrow(info.param.app.name))
        if (std::isalnum(static_cast<unsigned char>(c)))
            name.push_back(c);
    return name + "_" + info.param.view.name;
}

class DestroyedCalculator : public KeyedStartedCalculator, public testing::WithParamInterface<TCase> {};

TEST_P(DestroyedCalculator, LeavesNoObjectOfTheCurrentViewBehind)
{
    const TCase &c = GetParam();
    CApp *app = m_context->findApp(c.app.name);
    ASSERT_NE(app, nullptr) << Narrow(c.app.name);
    m_context->System()->StartApp(app, true);
    if (c.app.data) {
        TVexaObj *stored = m_context->evaluate(c.app.data, true, false);
        const bool failed = IsErrorObject(stored);
        DropObjectRef(stored);
        ASSERT_FALSE(failed) << Narrow(c.app.data);
    }
    // From Home, so that the view opens anew with the data in.
    Press(kKeyHome);
    Press(c.view.key);
    if (c.view.softKey >= 0) {
        m_context->Desktop()->PaintTree();
        Cmenu *menu = SystemMenu();
        ASSERT_NE(menu, nullptr);
        const TMenuKey *key = menu->current.keys[c.view.softKey];
        ASSERT_NE(key, nullptr);
        const Cwindow *before = m_context->Desktop()->Focus();
        key->Press(c.view.softKey);
        Drain();
        EXPECT_NE(m_context->Desktop()->Focus(), before) << "the soft key opened nothing";
    }
    const TAppViewEntry *shown = m_context->System()->currentView;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->app, app->Number()) << "the view opened is not the app's own";
    EXPECT_EQ(shown->view, c.view.view) << "the key opened another view";
    // The calculator goes while the view is current; the guard counts what
    // it left behind.
    m_context.reset();
}

INSTANTIATE_TEST_SUITE_P(EveryGraphingAndStatisticsView, DestroyedCalculator, testing::ValuesIn(AllCases()), CaseName);

} // namespace
