// Display lists of the construction and how the Plot view paints them.
#include "tests/Tamsk/apps/geometry/geometry_plot_support.h"

#include "Tamsk/ui/drawing/clip_segment.h"
#include "Tamsk/ui/drawing/colour.h"

namespace geometry_plot_draw_test {

using namespace geometry;

// Definitions are turned into display lists of pixel primitives, which the tests inspect directly
// or through the pixels the view paints. AddShown adds an object and gives its index, and Prim
// reads the primitive made for it. At the starting scale of 0.1 units a pixel, the world origin
// lies in column 160 of 320. Changes made straight to a definition need a Recompute, and measures
// an EvaluateMeasures, before their result can be seen. The clipping and font size helpers are
// checked on plain numbers without painting.
TEST_F(GeometryPlotTest, ValuesBecomePrimitivesOfTheirKind)
{
    // A point inside lists nested ninety deep, nearly as deep as text may
    // nest: drawn like any value the binding walks.
    const std::string deepList = std::string(90, '[') + "point(1,2)" + std::string(90, ']');
    const struct {
        const char *definition;
        int kind;
        // Straight and arc are bits added to the kind, which Kind() leaves out. A quarter circle
        // carries the arc bit, while one from 0 to 2*pi counts as a whole circle and does not.
        std::uint8_t extraBits;
        std::size_t count;
    } cases[] = {
        {"point(1,2)", GeoPrimitivePoint, 0, 1},
        {"segment(point(0,0),point(3,4))", GeoPrimitiveSegment, 0, 1},
        {"line(point(0,0),point(1,1))", GeoPrimitiveSegment, GeoPrimitiveStraight, 1},
        {"half_line(point(0,0),point(1,1))", GeoPrimitiveSegment, GeoPrimitiveStraight, 1},
        {"circle(point(0,0),2)", GeoPrimitiveCircle, 0, 1},
        {"circle(point(0,0),1,0,pi/2)", GeoPrimitiveCircle, GeoPrimitiveArc, 1},
        {"circle(point(0,0),1,0,2*pi)", GeoPrimitiveCircle, 0, 1},
        {"triangle(point(0,0),point(4,0),point(0,3))", GeoPrimitivePolyline, 0, 1},
        {"point(undef,1)", 0, 0, 0},
        {deepList.c_str(), GeoPrimitivePoint, 0, 1},
    };
    for (const auto &c : cases) {
        const int i = AddShown(c.definition);
        const TGeoObject &o = *data->Object(i);
        // The count has to hold before Prim is read, and an undefined point leaves the list empty.
        ASSERT_EQ(o.displayList.size(), c.count) << c.definition << " " << Value(i);
        if (!c.count)
            continue;
        EXPECT_EQ(Prim(i).Kind(), c.kind) << c.definition;
        EXPECT_EQ(Prim(i).kind & (GeoPrimitiveStraight | GeoPrimitiveArc), c.extraBits) << c.definition;
    }
}

TEST_F(GeometryPlotTest, ArcAnglesAreMirroredIntoPixelSpace)
{
    const int arc = AddShown("circle(point(0,0),1,0,pi/2)");
    // A full turn is 4096 units and pixel rows grow downwards, so the world's quarter from 0 to
    // pi/2 lands in the last quarter of the turn, from about 3072 to 4096.
    EXPECT_EQ(Prim(arc).angleStart, 3073);
    EXPECT_EQ(Prim(arc).angleEnd, 4096);
    // For a circle x2 holds the radius in pixels: 1 unit at 0.1 units a pixel is 10.
    EXPECT_EQ(Prim(arc).x2, 10);
}

TEST_F(GeometryPlotTest, LinesReachTheBorder)
{
    const int line = AddShown("line(point(0,0),point(1,0))");
    const int half = AddShown("half_line(point(0,0),point(1,0))");
    EXPECT_EQ(Prim(line).x, 0);
    EXPECT_EQ(Prim(line).x2, 320);
    // The half line begins at its own first point, column 160, and only its far end is carried to
    // the border.
    EXPECT_EQ(Prim(half).x, 160);
    EXPECT_EQ(Prim(half).x2, 320);
    EXPECT_EQ(Prim(half).y, Prim(half).y2);
}

TEST_F(GeometryPlotTest, ClipSegmentToRectKeepsItsContract)
{
    const struct {
        std::int64_t x1, y1, x2, y2;
        // The result is 1 when some part lies in the rectangle and 0 when none does. A segment of
        // no length counts as a point: (50,50) is kept and (-1,0) is refused.
        int result;
        std::int64_t ox1, oy1, ox2, oy2;
    } cases[] = {
        {-10, 5, 10, 5, 1, 0, 5, 10, 5},
        {-1, 0, -1, 0, 0, -1, 0, -1, 0},
        {50, 50, 50, 50, 1, 50, 50, 50, 50},
        {-10, -10, -5, -5, 0, -10, -10, -5, -5},
    };
    for (const auto &c : cases) {
        // The clip writes its answer over the coordinates it is given, so it works on copies and
        // the table stays as it was.
        std::int64_t x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        EXPECT_EQ(ClipSegmentToRect(0, 0, 100, 100, x1, y1, x2, y2), c.result) << c.x1 << "," << c.y1;
        if (c.result) {
            EXPECT_EQ(x1, c.ox1);
            EXPECT_EQ(y1, c.oy1);
            EXPECT_EQ(x2, c.ox2);
            EXPECT_EQ(y2, c.oy2);
        }
    }
}

TEST_F(GeometryPlotTest, AFilledTriangleIsBlendedAtHalfAlpha)
{
    // With the plot flags cleared no axes run through the pixels read below.
    data->plotFlags = 0;
    const int t = AddShown("triangle(point(-5,-5),point(5,-5),point(0,5))");
    data->Object(t)->colour = 0x7C00;
    data->Object(t)->displayFlags |= 0x02;
    data->Object(t)->stateFlags = 0;
    Paint();
    const std::uint16_t back = ThemeColour(2);
    // (0,-2) is well inside the triangle, so it shows the fill: the colour mixed into the
    // background at 128, not the full colour of the outline.
    EXPECT_EQ(view->GetPixel(view->MapX(0), view->MapY(-2)), AlphaBlendRGB555(back, 0x7C00, 128));
    EXPECT_EQ(view->GetPixel(view->MapX(-5), view->MapY(-5)), 0x7C00);   // outlined
    EXPECT_EQ(view->GetPixel(view->MapX(-5) - 3, view->MapY(-2)), back);
}

TEST_F(GeometryPlotTest, HugeValuesDrawCleanly)
{
    const int big = AddShown("circle(point(0,0),1E12)");
    // A radius of 1E12 units would be 1E13 pixels; the display list holds it at 10000.
    EXPECT_EQ(Prim(big).x2, 10000);
    AddShown("segment(point(-1E300,0),point(1E300,1))");
    AddShown("circle(point(1E200,0),1,-1E300,-1E300+1)");
    data->xTick = 1e100;
    // Ticks this close together could never be stepped through one by one across the view.
    data->yTick = 1e-300;
    data->plotFlags |= GeoFlagLabels;
    Paint();
    // Getting here is the whole check: huge numbers must neither hang nor crash the painting, and
    // no pixel is compared.
    SUCCEED();
}

TEST_F(GeometryPlotTest, TracedPointKeepsEachPlaceOnce)
{
    const int p = AddShown("point(1,1)");
    data->Object(p)->displayFlags |= 0x20;
    const char *moves[] = {"point(2,1)", "point(1,1)", "point(2,1)", "point(3,1)"};
    for (const char *m : moves) {
        // The new definition alone changes nothing on the plot; the Recompute after it makes the
        // new value and extends the trace.
        data->Object(p)->definition.Reset(CasHandleFromText(m, false));
        data->Recompute(p, true);
    }
    // The moves go to (2,1), (1,1), (2,1) again and (3,1): three different places, so a return
    // adds nothing.
    EXPECT_EQ(data->Object(p)->trace.size(), 3u);
}

TEST_F(GeometryPlotTest, EveryPrimitiveKindIsDrawn)
{
    data->plotFlags |= GeoFlagLabels;
    AddShown("point(-12,6)");
    AddShown("segment(point(-12,-6),point(-6,-2))");
    AddShown("line(point(-14,-9),point(14,-7))");
    AddShown("half_line(point(4,8),point(6,6))");
    const int c = AddShown("circle(point(-4,3),3)");
    data->Object(c)->colour = 0x001F;
    const int arc = AddShown("circle(point(8,3),3,0,3*pi/2)");
    data->Object(arc)->colour = 0x7C00;
    const int filled = AddShown("triangle(point(2,-6),point(10,-6),point(6,-1))");
    data->Object(filled)->displayFlags |= 0x02;
    data->Object(filled)->colour = 0x03E0;
    AddShown("ellipse(point(-8,-3),point(-2,-3),4)");
    const int traced = AddShown("point(12,-2)");
    data->Object(traced)->displayFlags |= 0x20;
    for (double y : {-2.5, -3.0, -3.5, -4.0}) {
        data->Object(traced)->definition.Reset(CasHandleFromText(("point(12," + std::to_string(y) + ")").c_str(), false));
        data->Recompute(traced, true);
    }
    const int hovered = AddShown("point(0,-9)");
    data->Object(hovered)->stateFlags |= GeoStateSelected;
    // An object with an empty display list would simply be absent from the picture, so each one is
    // checked before it is saved.
    for (int i = 0; i < data->ObjectCount(); ++i)
        EXPECT_FALSE(data->Object(i)->displayList.empty()) << Name(i);
    // The rubber band is switched on by hand, with its two corners in pixels, so the picture shows
    // it without any gesture.
    view->boxActive = true;
    view->box[0] = 200;
    view->box[1] = 150;
    view->box[2] = 260;
    view->box[3] = 200;
    SavePlotPng("geometry_primitives.png");
}

TEST_F(GeometryPlotTest, PlacedTextsFollowTheZoom)
{
    const struct {
        int base;
        // Both are units per pixel, so a smaller value now means zoomed in. A ratio of four is
        // worth three sizes either way: 2 goes to 5, and 5 goes to 2.
        double placed, now;
        int size;
    } cases[] = {
        {2, 1, 0.25, 5},   // zoomed in four times: three steps up
        {6, 1, 0.25, 7},   // stops at the largest size
        {3, 1, 1, 3},
        {5, 0.25, 1, 2},   // zoomed out: steps down
        {1, 0.01, 1, 0},   // stops at the smallest size
        {4, 0, 1, 4},      // never placed
    };
    for (const auto &c : cases)
        EXPECT_EQ(GeoAdjustedFontSize(c.base, c.placed, c.now), c.size) << c.base << " " << c.placed;
}

TEST_F(GeometryPlotTest, StripClipsReportWhichEndWasCut)
{
    const struct {
        TGeoPixel a, b;
        // Code 0 means nothing lies in the strip and 4 means nothing was cut. For a segment
        // running left to right, 1 is a cut first end, 2 a cut second end and 3 both. The last row
        // runs right to left and expects 3, with its ends still in the order given.
        int code;
        TGeoPixel outA, outB;
    } cases[] = {
        {{0, 0}, {5, 5}, 0, {0, 0}, {5, 5}},
        {{12, 0}, {18, 6}, 4, {12, 0}, {18, 6}},
        {{0, 0}, {20, 20}, 1, {10, 10}, {20, 20}},
        {{15, 0}, {35, 20}, 2, {15, 0}, {30, 15}},
        {{0, 0}, {40, 40}, 3, {10, 10}, {30, 30}},
        {{35, 20}, {15, 0}, 3, {30, 15}, {15, 0}},
    };
    for (const auto &c : cases) {
        TGeoPixel a, b;
        // Only x is bounded, from 10 to 30, and y follows along the segment: (15,0) to (35,20) is
        // cut at x 30, where y is 15.
        EXPECT_EQ(ClipSegmentToStrip(c.a, c.b, 10, 30, &a, &b), c.code) << c.a.x << "," << c.b.x;
        if (c.code) {
            EXPECT_EQ(a.x, c.outA.x);
            EXPECT_EQ(a.y, c.outA.y);
            EXPECT_EQ(b.x, c.outB.x);
            EXPECT_EQ(b.y, c.outB.y);
        }
    }
}

TEST_F(GeometryPlotTest, AreaMeasuresShadeTheirRegion)
{
    data->plotFlags = 0;
    // The order matters: the circle becomes GA and the curve GB, the names the area texts use.
    AddShown("circle(point(-8,0),2)");
    AddShown("plotfunc(x^2/4,x)");
    for (const char *area : {"area(GA)", "area(GB,1,3)"}) {
        geometry::TCasRef e(CasHandleFromText(area, false));
        TGeoMeasure *m = data->AddMeasure(e.Get(), GeoAppend);
        ASSERT_NE(m, nullptr);
        m->measureFlags |= 1;
        m->colour = 0x001F;
    }
    // The measures are evaluated before painting, since the shading needs their regions.
    data->EvaluateMeasures(false);
    Paint();
    const std::uint16_t shade = AlphaBlendRGB555(ThemeColour(2), 0x001F, 96);
    EXPECT_EQ(view->GetPixel(view->MapX(-8), view->MapY(0.5)), shade);     // inside the circle
    // At x 2 the curve is 4/4 = 1 high, so 0.3 is below it and 1.5 above.
    EXPECT_EQ(view->GetPixel(view->MapX(2), view->MapY(0.3)), shade);      // under the curve
    EXPECT_NE(view->GetPixel(view->MapX(2), view->MapY(1.5)), shade);      // above it
    // At x 4 the curve is 4 high, so 0.3 is under it, but the area ends at x 3.
    EXPECT_NE(view->GetPixel(view->MapX(4), view->MapY(0.3)), shade);      // beyond b
    SavePlotPng("geometry_area_shading.png");
}

} // namespace geometry_plot_draw_test
