// The App Vars menu on a calculator started as the desktop starts one and
// driven by keys: the Geometry app's objects appear in groups by kind as
// soon as they are made and go in by name (with the app's name in front
// from another app); the "Menu Display" setting of Home Settings chooses
// whether the entries show their descriptive names or the names they
// insert; and a Geometry object read on Home or returned by a program shows
// as the point, segment, line, circle or polygon it is. Screens go to the
// test output.
#include "Tamsk/apps/geometry/geo_app.h"
#include "Tamsk/apps/geometry/geo_data.h"
#include "Tamsk/home/menus/toolbox_tree.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/content/calc_settings.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/home/geometry_construction.h"
#include "tests/Tamsk/home/home_keys.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kKeyVars = 14;
// The Vars menu's "App" soft key.
constexpr int kSoftKeyApp = 2;

class VarsAppJourney : public GeometryHomeCalculator {
protected:
    void TearDown() override
    {
        toolmenu::CloseMenu();
        GeometryHomeCalculator::TearDown();
    }
    void Save(const std::string &name) { SaveScreenPng("vars_app_journey", name); }
    CChoose2 *Menu() { return dynamic_cast<CChoose2 *>(m_context->Desktop()->Focus()); }
    // The rows of the open list, separated by ",".
    std::string Rows()
    {
        std::string out;
        CChoose2 *box = Menu();
        for (int i = 0; box && i < box->Count(); ++i)
            out += (i ? "," : "") + Narrow(box->GetEntryText(i));
        return out;
    }
    // The arrows onto the row of the open list that reads text, then Enter.
    bool Choose(const std::u16string &text)
    {
        CChoose2 *box = Menu();
        int row = -1;
        for (int i = 0; box && i < box->Count(); ++i)
            if (text == box->GetEntryText(i))
                row = i;
        if (row < 0)
            return false;
        for (int i = 0; i < 64 && Menu() == box && box->Selection() != row; ++i)
            Press(box->Selection() < row ? kKeyDown : kKeyUp);
        if (Menu() != box || box->Selection() != row)
            return false;
        Press(kKeyEnter);
        return true;
    }
    // Esc until no list of the menu is open.
    void CloseMenus()
    {
        for (int i = 0; i < 8 && Menu(); ++i)
            Press(kKeyEsc);
    }
    // Home, the Vars key, "App", then the app's list.
    void OpenAppVars(const char16_t *app)
    {
        Press(kKeyHome);
        Press(kKeyVars);
        SoftKey(kSoftKeyApp);
        ASSERT_NE(Menu(), nullptr);
        ASSERT_TRUE(Choose(app)) << Rows();
    }
    void StartApp(const char16_t *name)
    {
        CApp *app = m_context->findApp(name);
        ASSERT_NE(app, nullptr) << Narrow(name);
        System().StartApp(app, true);
    }
    geometry::TGeoAppData *Geometry() { return geometry::GeoDataOf(m_context->findApp(u"Geometry")); }
    // The entry line's text.
    std::string Line() { return Narrow(System().commandLine.Text()); }
};

TEST_F(VarsAppJourney, GeometryObjectsAppearByKindOnceMade)
{
    OpenAppVars(u"Geometry");
    // Nothing made yet: only the app's own variables.
    EXPECT_EQ(Rows(), "Plot,Modes");
    CloseMenus();
    Construct({u"point(1,2)", u"point(4,6)", u"segment(GA,GB)", u"circle(GA,3)", u"triangle(0,4,3*i)"});
    const struct {
        const char16_t *group;
        const char *entries;
    } cases[] = {
        {u"Curves", "GD"},
        {u"Polys", "GE"},
        {u"Lines", "GC"},
        {u"Points", "GA,GB"},
        {u"All", "GA,GB,GC,GD,GE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Narrow(c.group));
        OpenAppVars(u"Geometry");
        EXPECT_EQ(Rows(), "Curves,Polys,Lines,Points,All,Plot,Modes");
        if (c.group == cases[0].group)
            Save("geometry_groups.png");
        ASSERT_TRUE(Choose(c.group)) << Rows();
        EXPECT_EQ(Rows(), c.entries);
        Save("geometry_" + Narrow(c.group) + ".png");
        CloseMenus();
        // Closing the menu told the app, which let its groups go.
        EXPECT_EQ(Menu(), nullptr);
        ASSERT_NE(Geometry(), nullptr);
        EXPECT_EQ(Geometry()->groups, nullptr);
    }
}

TEST_F(VarsAppJourney, AGeometryObjectGoesInByNameAndShowsAsWhatItIs)
{
    Construct({u"point(1,2)", u"point(4,6)", u"segment(GA,GB)", u"circle(GA,3)", u"line(point(0,1),point(1,2))",
               u"triangle(0,4,3*i)"});
    const struct {
        const char16_t *group, *object;
        const char *shown;
    } cases[] = {
        {u"Points", u"GB", "point(4,6)"},
        {u"Lines", u"GC", "segment(point(1,2),point(4,6))"},
        {u"Curves", u"GD", "circle(point(1,2),3)"},
        {u"Lines", u"GE", "line(y=x+1)"},
        // No object is named GF: the sixth is GG.
        {u"Polys", u"GG", "polygon(point(0,0),point(4,0),point(0,3),point(0,0))"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Narrow(c.object));
        // From Geometry itself the name goes in alone.
        OpenAppVars(u"Geometry");
        ASSERT_TRUE(Choose(c.group)) << Rows();
        ASSERT_TRUE(Choose(c.object)) << Rows();
        EXPECT_EQ(Line(), Narrow(c.object));
        EXPECT_EQ(Answer(), c.shown);
        EXPECT_EQ(Geometry()->groups, nullptr);
    }
    Save("geometry_values_on_home.png");
    // A program reads the objects the same way.
    ASSERT_TRUE(AddProgram(u"GEO", u"EXPORT GEOD()\nBEGIN\n RETURN Geometry.GD;\nEND;"));
    EXPECT_EQ(OnHome(u"GEOD()"), "circle(point(1,2),3)");
    Save("geometry_value_from_program.png");
    // From another app the name goes in after the app's name.
    StartApp(u"Function");
    OpenAppVars(u"Geometry");
    ASSERT_TRUE(Choose(u"Points"));
    ASSERT_TRUE(Choose(u"GA"));
    EXPECT_EQ(Line(), "Geometry.GA");
    EXPECT_EQ(Answer(), "point(1,2)");
}

// A curve goes to Home as its parametric form, not as the points giac
// plots of it. (Its data is no list of points: the Vars menu lists it
// under "All" only.)
TEST_F(VarsAppJourney, AGeometryCurveShowsOnHomeAsItsParametricForm)
{
    Construct({u"parabola(0,1)", u"plotparam([cos(t),sin(t)],t=0..pi)"});
    const struct {
        const char16_t *object;
        const char *shown;
    } cases[] = {
        {u"GA", "plotparam(t+\uE003*t*t/4,t,−12,12)"},
        {u"GB", "plotparam(COS(t)+\uE003*SIN(t),t,0,3.14159265359)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Narrow(c.object));
        OpenAppVars(u"Geometry");
        ASSERT_TRUE(Choose(u"All")) << Rows();
        ASSERT_TRUE(Choose(c.object)) << Rows();
        EXPECT_EQ(Answer(), c.shown);
    }
    Save("geometry_curves_on_home.png");
}

TEST_F(VarsAppJourney, MenuDisplayChoosesDescriptiveNamesOrNames)
{
    // A fresh calculator shows the descriptive names.
    ASSERT_TRUE(System().settings.homeFlags & HomeFlagDescriptiveMenus);
    const struct {
        const char *name;
        bool descriptive;
        const char *results;
    } cases[] = {
        {"descriptive", true,
         "Number of items,Minimum value,Lower quartile,Median,Upper quartile,Maximum value,Sum of X,Sum of X²,"
         "Mean of X,Sample standard deviation of X,Population standard deviation of X,Standard error of sample X"},
        {"names", false, "NbItem,MinVal,Q₁,MedVal,Q₃,MaxVal,ΣX,ΣX2,MeanX,sX,σX,serrX"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Home Settings, page 2: "Menu Display" set as the case has it. The
        // form opens again where it was left: the second case finds it there.
        Press(kKeyHomeSettings);
        auto *form = dynamic_cast<Cdialog *>(m_context->Desktop()->Focus());
        ASSERT_NE(form, nullptr);
        const bool onMenuDisplay = form->PageIndex() == 1 && form->state->currentKind == kDialogCheck &&
                                   form->state->currentIndex == 2;
        if (!onMenuDisplay) {
            form->NextPage();
            // Down to "Textbook Display", then Right to "Menu Display" beside it.
            for (int i = 0; i < 16 && !(form->state->currentKind == kDialogCheck && form->state->currentIndex == 0);
                 ++i)
                Press(kKeyDown);
            Press(kKeyRight);
        }
        ASSERT_EQ(form->state->currentKind, kDialogCheck);
        ASSERT_EQ(form->state->currentIndex, 2u);
        if (((System().settings.homeFlags & HomeFlagDescriptiveMenus) != 0) != c.descriptive)
            Press(kKeyEnter);
        EXPECT_EQ((System().settings.homeFlags & HomeFlagDescriptiveMenus) != 0, c.descriptive);
        Save(std::string("home_settings_") + c.name + ".png");
        // The results of Statistics 1Var, from Geometry.
        StartApp(u"Geometry");
        OpenAppVars(u"Statistics 1Var");
        ASSERT_TRUE(Choose(u"Results")) << Rows();
        EXPECT_EQ(Rows(), c.results);
        Save(std::string("stat1_results_") + c.name + ".png");
        // Either way the entry inserts the variable's name.
        Press(kKeyEnter);
        EXPECT_EQ(Line(), "Statistics_1Var.NbItem");
        System().commandLine.SetTextPlainInput(u"");
    }
}

} // namespace
