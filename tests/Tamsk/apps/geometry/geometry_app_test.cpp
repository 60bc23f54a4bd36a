// The app's variables, Vars menu groups and the names of its objects as the
// calculator language and the CAS reach them.
#include "Tamsk/builtins/cas/callbacks/cas_calc_names.h"
#include "Tamsk/builtins/cas/geometry/geo_cas_values.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "tests/Tamsk/apps/geometry/geometry_test_support.h"

#include <vector>

namespace geometry_app_test {

using namespace geometry;

namespace {

// Checks how the app's values are reached from outside its views: plot variables through
// descriptors, menus through numbered queries, and objects by name from the language and the CAS.
// Set and Get call a descriptor's store and handler directly and pass the result to Stored, which
// turns it into text and releases it, so the tests can compare plain strings. The answers are also
// checked against the fixture's data, which the calls read and change.
const TBuiltinDesc &PlotVariable(int index)
{
    return AppTableEntry(AppGeometry)->appClass->varGroups[0].entries[index];
}

// The stored value as text: the real's digits, or "E<code>".
std::string Stored(TVexaObj *result)
{
    std::string out;
    if (IsErrorObject(result)) {
        out = "E" + std::to_string(static_cast<int>(ErrorObjectCode(result)));
    } else {
        TBcdReal r{};
        EXPECT_TRUE(GetRealValue(result, &r));
        char buffer[32];
        // Ten significant digits hide the rounding of the conversion to double, so 0.1 prints as
        // "0.1".
        std::snprintf(buffer, sizeof buffer, "%.10g", RealToDouble(&r));
        out = buffer;
    }
    // Both branches end here, so the caller's pointer must not be used after the call.
    ReleaseObject(result);
    return out;
}

// Answers what store returns, which may differ from what is kept: storing 2 in variable 8 answers
// "2", while Get then reads "1".
std::string Set(int index, double value)
{
    const TBcdReal r = app_test::Real(value);
    TVexaObj *given = NewRealObject(&r, 0, false);
    const TBuiltinDesc &d = PlotVariable(index);
    std::string out = Stored(d.store(&d, given, nullptr, 0));
    // The argument still belongs to this function after store and is released separately from the
    // result.
    ReleaseObject(given);
    return out;
}

std::string Get(int index)
{
    const TBuiltinDesc &d = PlotVariable(index);
    return Stored(d.handler(&d, nullptr, 0));
}

} // namespace

TEST_F(GeometryTest, PlotVariablesClampAndRefuseAsTheirRulesSay)
{
    struct TCase {
        int variable;
        double value;
        const char *answer;
        const char *after;
    };
    // The cases run in order on one app, so each starts from what the earlier ones left. A refused
    // value changes nothing: 0.001 for variable 2 answers E24 and leaves 0.1, then 0.5 is
    // accepted. An out-of-range value can also be clamped, as 20000 becomes 10000 for variable 0.
    const TCase cases[] = {
        {0, 20000, "10000", "10000"}, {0, 0.0004, "0", "0"},      {1, -3.5, "-3.5", "-3.5"},
        {2, 0.001, "E24", "0.1"},     {2, 0.5, "0.5", "0.5"},      {3, 0, "E24", "1"},
        {4, 2, "2", "2"},             {8, 2, "2", "1"},            {8, 0, "0", "0"},
        {5, 0, "0", "0"},             {9, 1, "1", "1"},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(Set(c.variable, c.value), c.answer) << c.variable << " " << c.value;
        EXPECT_EQ(Get(c.variable), c.after) << c.variable << " " << c.value;
    }
    // The pixel size holds through the Plot view's next refresh.
    EXPECT_EQ(data->unitsPerPixel, 0.5);
    // The reciprocal of the pixel size: 1 / 0.5 = 2.
    EXPECT_EQ(data->pixelsPerUnit, 2);
    EXPECT_EQ(data->plotFlags, GeoFlagGridDots | GeoFlagScrollText);
}

TEST_F(GeometryTest, PlotVariablesRefuseWhatIsNotReal)
{
    // A string that reads like a number; it is refused by its type, not converted.
    TVexaObj *text = NewStringFromText(u"1", 1, false);
    const TBuiltinDesc &d = PlotVariable(0);
    EXPECT_EQ(Stored(d.store(&d, text, nullptr, 0)), "E24");
    ReleaseObject(text);
    // The value from before the attempt, so the refused store left it alone.
    EXPECT_EQ(Get(0), "-16");
}

TEST_F(GeometryTest, TheVarsMenuOffersTheKindsPresentThenPlotAndModes)
{
    Add("point(0)");
    Add("point(1)");
    Add("segment(GA,GB)");
    const TAppVarGroup *groups = nullptr;
    ASSERT_EQ(GeoMenuQuery(app, 1, &groups), 5);
    std::vector<std::uint32_t> ids;
    for (int g = 0; g < 5; ++g)
        ids.push_back(groups[g].groupId);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{1886, 1885, 1884, 764, 1136}));
    // Of the three objects just one is a segment, GC, and it has the first group to itself.
    EXPECT_EQ(groups[0].count, 1u);
    EXPECT_EQ(app_test::Narrow(groups[0].entries[0].name), "GC");
    EXPECT_EQ(groups[1].count, 2u);
    EXPECT_EQ(groups[2].count, 3u);
    EXPECT_EQ(groups[3].count, 10u);
    // An item reads its object's value.
    TVexaObj *value = groups[1].entries[1].handler(&groups[1].entries[1], nullptr, 0);
    EXPECT_FALSE(IsErrorObject(value));
    ReleaseObject(value);
    // Query 2 drops the table, so the entries and their handlers are used before it.
    EXPECT_EQ(GeoMenuQuery(app, 2, nullptr), 1);
    EXPECT_EQ(data->groups, nullptr);
    EXPECT_EQ(GeoMenuQuery(app, 4, nullptr), -1);
}

TEST_F(GeometryTest, TheIndependentVariableIsUpperCaseOutsideTheApp)
{
    // The app starts on its Plot view: inside, lower case.
    EXPECT_EQ(app_test::Narrow(reinterpret_cast<const char16_t *>(GeoMenuQuery(app, 10, nullptr))), "x");
    // Leaving for Home is the one change between two identical queries. The answer is an integer
    // that holds a pointer to the text, hence the casts.
    system->GoHome();
    EXPECT_EQ(app_test::Narrow(reinterpret_cast<const char16_t *>(GeoMenuQuery(app, 10, nullptr))), "X");
}

TEST_F(GeometryTest, ObjectNamesResolveInTheLanguageAndThroughTheCas)
{
    Add("point(1+2*i)", true);
    const TBuiltinDesc *desc = nullptr;
    // The result is the length of the name matched at the start of the text: 2 for "GA" in "GA+1",
    // and 0 where no object matches.
    EXPECT_EQ(GeoFindAppVariable(u"GA+1", &desc, app), 2);
    ASSERT_NE(desc, nullptr);
    TVexaObj *value = desc->handler(desc, nullptr, 0);
    EXPECT_FALSE(IsErrorObject(value));
    ReleaseObject(value);
    // The descriptor found has to be freed by the caller, and only after the last call through it.
    FreeDescriptor(desc);
    EXPECT_EQ(GeoFindAppVariable(u"GB", nullptr, app), 0);
    // With a null descriptor pointer just the length is asked for, and there is nothing to free.
    EXPECT_EQ(GeoFindAppVariable(u"GA", nullptr, app), 2);

    // The CAS finds the object by the app's name from anywhere, and by the
    // name alone while the app is current.
    void *qualified = CalcGeoObjectValue(u"Geometry", "GA");
    // The lookup answers the very pointer the object holds, not a copy, so it is not released
    // here.
    EXPECT_EQ(qualified, data->Object(0)->value.Get());
    EXPECT_EQ(CalcGeoObjectValue(nullptr, "GA"), qualified);
    EXPECT_EQ(CalcGeoObjectValue(u"Geometry", "GZ"), nullptr);
    // A definition that names the object evaluates with its value.
    geometry::TCasRef name(CasHandleFromText("GA", false));
    geometry::TCasRef evaluated(geocas::Evaluate(name.Get(), false));
    EXPECT_NE(CasValueTree(evaluated.Get()).find("pnt"), std::string::npos) << CasValueTree(evaluated.Get());
}

} // namespace geometry_app_test
