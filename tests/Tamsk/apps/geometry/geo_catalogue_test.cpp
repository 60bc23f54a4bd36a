// The tool table: every row reached by name, key and letter, and the
// command each tool builds from the picks a user makes.
#include "tests/Tamsk/apps/geometry/geo_tool_support.h"

#include <sstream>

namespace geo_catalogue_test {

using namespace geometry;

// Runs the tool table against a parallel list of expected rows: each tool is started by name, fed
// scripted picks, and the object or measure it adds is compared as text. The other tests start
// tools by key code and letter, and cover rows that act at once or take a typed expression. They
// share the fixture's view, which holds the current tool, and its data, whose counts show whether
// something was added. A tool may stay active after it has built its result, so the tests clear it
// with SetTool(nullptr) where the next case needs a clean start.
class GeoCatalogueTest : public GeoToolFixture {};

namespace {

// Each row: its name, then the picks (object names, or "=" and a typed
// value) and the definition the tool adds ("" for rows that add no
// object or measure this way).
struct TRowCase {
    const char *name;
    // Split at white space and handled from left to right: "GA =2 =1 GG" picks GA, types 2, types
    // 1 and then picks GG.
    const char *picks;
    // The whole definition text is compared, so the order of the arguments counts as well as the
    // names.
    const char *result;
};

// Entry i is checked against row i of the tool table, so the order must match. Surplus entries do
// not compile, but missing ones would be left with null pointers that the loop reads. The
// arguments need not follow the pick order: parallel picks GE then GB and builds [GB,GE]. For
// polygon, is_collinear and perimeter, picking the last point again ends the list and adds no
// argument.
const TRowCase kRows[GeoToolRowCount] = {
    {"point", "", ""},
    {"element", "GG", "element(vect1[GG,-2.35619449019d])"},
    {"midpoint", "GA GB", "midpoint(vect1[GA,GB])"},
    {"center", "GG", "center(GG)"},
    {"single_inter", "GE GG GA", "single_inter(vect1[GE,GG,GA])"},
    {"inter", "GE GG", "inter(vect1[GE,GG])"},
    {"random", "", ""},
    {"segment", "GA GB", "segment(vect1[GA,GB])"},
    {"half_line", "GA GB", "half_line(vect1[GA,GB])"},
    {"line", "GA GB", "line(vect1[GA,GB])"},
    {"parallel", "GE GB", "parallel(vect1[GB,GE])"},
    {"perpendicular", "GB GE", "perpendicular(vect1[GB,GE])"},
    {"tangent", "GG GB", "tangent(vect1[GG,GB])"},
    {"median_line", "GA GB GC", "median_line(vect1[GA,GB,GC])"},
    {"altitude", "GC GD", "altitude(vect1[GC,GA,GB])"},
    {"bisector", "GA GB GC", "bisector(vect1[GA,GB,GC])"},
    {"triangle", "GA GB GC", "triangle(vect1[GA,GB,GC])"},
    {"isosceles_triangle", "GA GB =1", "isosceles_triangle(vect1[GA,GB,1])"},
    {"right_triangle", "GA GB =2", "right_triangle(vect1[GA,GB,2])"},
    {"quadrilateral", "GA GB GI GC", "quadrilateral(vect1[GA,GB,GI,GC])"},
    {"square", "GA GB", "square(vect1[GA,GB])"},
    {"parallelogram", "GA GB GC", "parallelogram(vect1[GA,GB,GC])"},
    {"rhombus", "GA GB =1", "rhombus(vect1[GA,GB,1])"},
    {"rectangle", "GA GB GC", "rectangle(vect1[GA,GB,GC])"},
    {"polygon", "GA GB GC GC", "polygon(vect1[GA,GB,GC])"},
    {"isopolygon", "GA GB =6", "isopolygon(vect1[GA,GB,6])"},
    {"circle", "GA GB", "circle(vect1[GA,+(vect1[GB,-(GA)])])"},
    {"circumcircle", "GH", "circumcircle(GH)"},
    {"excircle", "GA GB GC", "excircle(vect1[GA,GB,GC])"},
    {"incircle", "GA GB GC", "incircle(vect1[GA,GB,GC])"},
    {"ellipse", "GA GB GC", "ellipse(vect1[GA,GB,GC])"},
    {"hyperbola", "GA GB =3", "hyperbola(vect1[GA,GB,3])"},
    {"parabola", "GB GE", "parabola(vect1[GB,GE])"},
    {"conic", "", ""},
    {"locus", "GA GI", "locus(vect1[GA,GI])"},
    {"plotfunc", "", ""},
    {"plotparam", "", ""},
    {"plotpolar", "", ""},
    {"plotseq", "", ""},
    {"plotimplicit", "", ""},
    {"plotinequation", "", ""},
    {"plotfield", "", ""},
    {"plotlist", "", ""},
    {"plotode", "", ""},
    {"Slider", "", ""},
    {"translation", "GG GA GB", "translation(vect1[+(vect1[GB,-(GA)]),GG])"},
    {"reflection", "GE GG", "reflection(vect1[GE,GG])"},
    {"rotation", "GA =1 GG", "rotation(vect1[GA,1,GG])"},
    {"homothety", "GA =2 GG", "homothety(vect1[GA,2,GG])"},
    {"similarity", "GA =2 =1 GG", "similarity(vect1[GA,2,1,GG])"},
    {"projection", "GE GB", "projection(vect1[GE,GB])"},
    {"inversion", "GA =2 GB", "inversion(vect1[GA,2,GB])"},
    {"reciprocation", "GG GB", "reciprocation(vect1[GG,GB])"},
    {"zoomin", "", ""},
    {"zoomout", "", ""},
    {"zoomauto", "", ""},
    {"zoominteger", "", ""},
    {"zoomdecimal", "", ""},
    {"zoomundo", "", ""},
    {"zoombox", "", ""},
    {"is_collinear", "GA GB GC GC", "is_collinear(vect1[GA,GB,GC])"},
    {"is_concyclic", "GA GB GC GI", "is_concyclic(vect1[GA,GB,GC,GI])"},
    {"is_conjugate", "GG GA GB", "is_conjugate(vect1[GG,GA,GB])"},
    {"is_element", "GI GG", "is_element(vect1[GI,GG])"},
    {"is_equilateral", "GH", "is_equilateral(GH)"},
    {"is_isosceles", "GA GB GC", "is_isosceles(vect1[GA,GB,GC])"},
    {"is_parallel", "GE GD", "is_parallel(vect1[GE,GD])"},
    {"is_parallelogram", "GA GB GI GC", "is_parallelogram(vect1[GA,GB,GI,GC])"},
    {"is_perpendicular", "GE GD", "is_perpendicular(vect1[GE,GD])"},
    {"angle", "GA GB GC", "angle(vect1[GA,GB,GC])"},
    {"arcLen", "GG =0 =1", "arcLen(vect1[GG,0,1])"},
    {"area", "GG", "area(GG)"},
    {"distance", "GA GE", "distance(vect1[GA,GE])"},
    {"perimeter", "GA GB GC GC", "perimeter(polygon(vect1[GA,GB,GC]))"},
    {"radius", "GG", "radius(GG)"},
    {"slope", "GE GA", "slope(vect1[GE,GA])"},
    {"abscissa", "GB", "abscissa(GB)"},
    {"affix", "GB", "affix(GB)"},
    {"coordinates", "GB", "coordinates(GB)"},
    {"equation", "GE", "equation(GE)"},
    {"ordinate", "GB", "ordinate(GB)"},
    {"parameq", "GG", "parameq(GG)"},
    {"polar_coordinates", "GB", "polar_coordinates(GB)"},
    {"____", "", ""},
    {"____", "", ""},
};

} // namespace

TEST_F(GeoCatalogueTest, EveryRowBuildsItsCommandFromScriptedPicks)
{
    const TGeoToolRecord *table = GeoToolCatalogue();
    // The table has one entry past its last row, with an empty name to mark the end, which makes
    // this index valid to read.
    EXPECT_EQ(table[GeoToolRowCount].name[0], u'\0');
    // Supplies the named objects that the picks refer to. It is added once, so later rows run in a
    // figure that already holds what earlier rows built.
    AddFigure();
    for (int row = 0; row < GeoToolRowCount; ++row) {
        const TRowCase &c = kRows[row];
        // The names are plain ASCII, so widening each character by itself gives the same UTF-16
        // text.
        const std::u16string name(c.name, c.name + std::char_traits<char>::length(c.name));
        EXPECT_EQ(std::u16string(table[row].name), name) << row;
        // Skipped only after the name check, so rows without a scripted result still have their
        // name and position verified.
        if (!c.result[0])
            continue;
        // Counted afresh for each row, because the figure grows as the loop goes on.
        const int objects = data->ObjectCount(), measures = data->MeasureCount();
        ASSERT_TRUE(view->StartToolByName(name.c_str())) << c.name;
        ASSERT_NE(StageTool(), nullptr) << c.name;
        std::istringstream picks(c.picks);
        // A pick that starts with "=" is typed without that sign; any other is looked up by name
        // and picked in the view.
        for (std::string p; picks >> p;) {
            if (p[0] == '=')
                Type(p.c_str() + 1);
            else
                PickName(p.c_str());
        }
        // The descriptor's flag tells where the result lands: in the list of measures, or as the
        // newest object.
        const bool isMeasure = GeoToolDescriptors()[row].measure;
        const std::string made = isMeasure ? LastMeasure() : Definition(data->ObjectCount() - 1);
        EXPECT_EQ(made, c.result) << c.name;
        // Every tool starts again for a new first pick, but area and
        // perimeter of points end.
        const bool ends = std::string(c.name) == "perimeter";
        // Only perimeter ends in this table, because the area row picks the single object GG and
        // not a run of points.
        EXPECT_EQ(view->tool == nullptr, ends) << c.name;
        if (!ends && StageTool()) {
            EXPECT_EQ(StageTool()->stage, 0) << c.name;
        }
        // Exactly one of the two counts may rise, and by one. A tool that also left a helper
        // object behind would fail here.
        EXPECT_EQ(data->ObjectCount(), objects + (isMeasure ? 0 : 1)) << c.name;
        EXPECT_EQ(data->MeasureCount(), measures + (isMeasure ? 1 : 0)) << c.name;
        // Most tools are waiting for a new first pick at this point, so the tool is cleared before
        // the next row starts.
        view->SetTool(nullptr);
    }
}

TEST_F(GeoCatalogueTest, ShortcutsReachTheirRowsByKeyAndLetter)
{
    const struct {
        int key;
        char16_t letter;
        const char *command;
    } cases[] = {
        {31, u'p', "point"}, {23, u'I', "inter"}, {34, u's', "segment"},
        {26, u'L', "line"},  {35, u't', "triangle"}, {16, u'C', "circle"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(view->StartToolByKeyCode(c.key)) << c.command;
        ASSERT_NE(StageTool(), nullptr);
        EXPECT_STREQ(StageTool()->command, c.command);
        // Cleared between the two starts, so the second check cannot pass on the tool that the key
        // left behind.
        view->SetTool(nullptr);
        ASSERT_TRUE(view->StartToolByChar(c.letter)) << c.command;
        EXPECT_STREQ(StageTool()->command, c.command);
        view->SetTool(nullptr);
    }
    // Codes from 128 on never match (a key code is compared as a signed byte).
    EXPECT_FALSE(view->StartToolByKeyCode(31 + 256 - 128 + 128 - 256 + 128 + 31));
    // As a signed byte 255 is -1, and the sum in the line above comes to 190, which is -66.
    // Neither can equal a positive key code.
    EXPECT_FALSE(view->StartToolByKeyCode(255));
    // The two hidden rows act at once: the axes, the traces.
    const std::uint32_t flags = data->plotFlags;
    EXPECT_TRUE(view->StartToolByChar(u'a'));
    // Compared with the saved flags by exclusive or, so the check holds whether the axes were on
    // or off at the start.
    EXPECT_EQ(data->plotFlags, flags ^ GeoFlagAxes);
    EXPECT_TRUE(view->StartToolByKeyCode(18));
    EXPECT_TRUE(view->StartToolByChar(u'E'));
    // Both hidden rows report success without leaving a tool, so a true result does not by itself
    // mean that view->tool is set.
    EXPECT_EQ(view->tool, nullptr);
    // The zoom keys.
    const double u = data->unitsPerPixel;
    EXPECT_TRUE(view->StartToolByKeyCode(50));
    // Key 50 halves the units per pixel and key 45 doubles them again. Halving and doubling are
    // exact in binary, so the old value returns in full.
    EXPECT_DOUBLE_EQ(data->unitsPerPixel, u / 2);
    EXPECT_TRUE(view->StartToolByKeyCode(45));
    EXPECT_DOUBLE_EQ(data->unitsPerPixel, u);
}

TEST_F(GeoCatalogueTest, RowsThatAddAtOnceOrTakeAnExpression)
{
    // A free point at each pick; the tool stays.
    ASSERT_TRUE(view->StartToolByName(u"point"));
    // The cursor is placed through the view's own mapping, so that the pick gives the world point
    // (2, 3) and the definition prints round numbers.
    CursorAt(view->MapX(2), view->MapY(3));
    Key(kKeyEnter);
    ASSERT_EQ(data->ObjectCount(), 1);
    EXPECT_EQ(Definition(0), "point(vect1[2.0d,3.0d])");
    EXPECT_NE(view->tool, nullptr);
    // A random point at the pixel the view's generator gives.
    ASSERT_TRUE(view->StartToolByName(u"random"));
    // Seeded after the tool has started and just before Enter, so that the test's own generator,
    // also begun at 7, runs through the same steps. The order matters: the first step gives x and
    // the second y.
    view->randomState = 7;
    std::uint32_t state = 7;
    const int px = static_cast<int>(GeoRandomStep(state) % static_cast<std::uint32_t>(view->width));
    const int py = static_cast<int>(GeoRandomStep(state) % static_cast<std::uint32_t>(view->height));
    Key(kKeyEnter);
    ASSERT_EQ(data->ObjectCount(), 2);
    EXPECT_NEAR(data->Object(1)->displayList.at(0).worldX, px * data->unitsPerPixel + data->xMin, 1e-9);
    // Pixel rows count downwards while world y grows upwards, hence height - py.
    EXPECT_NEAR(data->Object(1)->displayList.at(0).worldY, (view->height - py) * data->unitsPerPixel + data->yMin,
                1e-9);
    // The slider row adds element(0.0, 1.0, 0.5) and no tool.
    ASSERT_TRUE(view->StartToolByName(u"Slider"));
    // The object is added inside the start call itself: no key is pressed before the count is
    // checked.
    EXPECT_EQ(view->tool, nullptr);
    ASSERT_EQ(data->ObjectCount(), 3);
    EXPECT_EQ(Definition(2), "element(vect1[0.0d,1.0d,0.5d])");
    // Each function plot opens the entry line on its prefix; Enter adds what
    // was typed, exactly, and ends the tool.
    for (const char *row : {"conic", "plotfunc", "plotparam", "plotpolar", "plotseq", "plotimplicit",
                            "plotinequation", "plotfield", "plotlist", "plotode"}) {
        const std::u16string name(row, row + std::char_traits<char>::length(row));
        ASSERT_TRUE(view->StartToolByName(name.c_str())) << row;
        ASSERT_NE(Tool(), nullptr);
        EXPECT_TRUE(Tool()->Editing());
        EXPECT_TRUE(Tool()->entryOpen);
        // The line starts as the row's name and an opening bracket, such as "plotfunc(". Clearing
        // the tool then adds nothing, which the count of 4 further down confirms.
        EXPECT_EQ(std::u16string(SystemCommandLine()->Text()), name + u"(") << row;
        view->SetTool(nullptr);
    }
    ASSERT_TRUE(view->StartToolByName(u"plotfunc"));
    EXPECT_EQ(Prompt(), "Enter expression in x");
    // Only the rest is typed, since the prefix is already there; the closing bracket has to come
    // from the user.
    SystemCommandLine()->InsertText(false, u"x^2)", 0);
    Key(kKeyEnter);
    EXPECT_EQ(view->tool, nullptr);
    ASSERT_EQ(data->ObjectCount(), 4);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the printed form of the expression open.
    EXPECT_EQ(Definition(3).rfind("plotfunc(", 0), 0u) << Definition(3);
    // The zoom box is a tool of its own.
    ASSERT_TRUE(view->StartToolByName(u"zoombox"));
    EXPECT_NE(dynamic_cast<CZoomBoxActionSequence *>(view->tool), nullptr);
}

} // namespace geo_catalogue_test
