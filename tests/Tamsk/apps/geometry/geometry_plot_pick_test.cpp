// Hover, selection, dragging the construction and the pointer gestures of
// the Plot view.
#include "tests/Tamsk/apps/geometry/geometry_plot_support.h"

#include "Tamsk/apps/geometry/geo_pick.h"
#include "Tamsk/ui/windows/touch_input.h"

#include <cmath>

namespace geometry_plot_pick_test {

using namespace geometry;

namespace {

// The tests find what lies under a pixel, select it, drag it and play whole pointer gestures into
// the view. Pointer fills in one event together with the shared tracker, and Gesture and Release
// build a finger's path from it. What is under the finger when it goes down decides whether a drag
// moves an object or scrolls the window. X and Y read the first primitive's world place, so they
// need an object that has been drawn. One pixel is 0.1 units throughout, until a test zooms.
double X(const TGeoObject &o) { return o.displayList.at(0).worldX; }
double Y(const TGeoObject &o) { return o.displayList.at(0).worldY; }

} // namespace

class GeometryPickTest : public GeometryPlotTest {
protected:
    // For a drag, x and y carry the last step and a and b the whole way from the start; for the
    // other events x and y are the place itself. The view also reads the tracker, so it must be
    // brought up to date before the call.
    void Pointer(int type, int x, int y, int a = 0, int b = 0)
    {
        TEvent e;
        e.type = type;
        e.x = static_cast<std::int16_t>(x);
        e.y = static_cast<std::int16_t>(y);
        e.a = static_cast<std::int16_t>(a);
        e.b = static_cast<std::int16_t>(b);
        e.tracker = &tracker;
        view->OnPointer(&e, false);
    }
    // A finger going down at (x, y) and moving by (dx, dy) in steps.
    void Gesture(int x, int y, int dx, int dy, int steps)
    {
        // Start and last are both set to the place of touch, so that the first drag does not seem
        // to come from the previous gesture.
        tracker.startX = tracker.lastX = x;
        tracker.startY = tracker.lastY = y;
        Pointer(kEventFingerDown, x, y);
        for (int s = 0; s < steps; ++s) {
            tracker.lastX += dx;
            tracker.lastY += dy;
            Pointer(kEventDrag, dx, dy, tracker.lastX - x, tracker.lastY - y);
        }
    }
    // The finger is lifted where the tracker last saw it, so this belongs after a gesture or a
    // tracker set by hand.
    void Release() { Pointer(kEventFingerUp, tracker.lastX, tracker.lastY); }
    void CursorAt(double x, double y) { view->SetCursorPixel(view->MapX(x), view->MapY(y)); }
    TTouchTracker tracker;
};

TEST_F(GeometryPickTest, HitTestsFollowTheShapes)
{
    TGeoPrimitive segment;
    // These primitives are built by hand in pixels, so the hit test is checked apart from any view
    // or scale.
    segment.kind = GeoPrimitiveSegment;
    segment.x = 0;
    segment.y = 0;
    segment.x2 = 100;
    segment.y2 = 0;
    TGeoPrimitive arc;
    arc.kind = GeoPrimitiveCircle | GeoPrimitiveArc;
    arc.x = 100;
    arc.y = 100;
    arc.x2 = 50;
    arc.angleStart = 3073;   // the world's first quarter
    arc.angleEnd = 4096;
    TGeoPrimitive value;
    value.kind = GeoPrimitiveValue;
    const struct {
        const TGeoPrimitive *p;
        int px, py;
        bool hit;
    } cases[] = {
        {&segment, 50, 10, true},    {&segment, 50, 11, false}, {&segment, 110, 0, true},
        {&segment, 111, 0, false},   {&arc, 150, 100, true},    {&arc, 135, 65, true},
        {&arc, 50, 100, false},      {&arc, 100, 150, false},   {&arc, 100, 100, false},
        {&value, 0, 0, false},
    };
    // With a reach of 10 pixels, 10 beside the segment hits and 11 misses, and the same holds
    // beyond its end. (50,100) lies exactly on the full circle but outside the arc's quarter, so
    // it misses, as does the centre.
    for (const auto &c : cases)
        EXPECT_EQ(HitPrimitive(*c.p, c.px, c.py, 10), c.hit) << c.px << "," << c.py;
}

TEST_F(GeometryPickTest, TwoPointsCloseTogetherAreBothHoveredAndNeitherSelected)
{
    const int a = AddShown("point(0,0)");
    // Half a unit is 5 pixels, close enough for one cursor place to reach both points.
    const int b = AddShown("point(0.5,0)");
    auto *tool = new TFakeTool(view);
    view->SetTool(tool);
    CursorAt(0.2, 0);
    EXPECT_TRUE(data->Object(a)->stateFlags & GeoStateHighlighted);
    EXPECT_TRUE(data->Object(b)->stateFlags & GeoStateHighlighted);
    ASSERT_FALSE(tool->picked.empty());
    EXPECT_EQ(tool->picked.back(), data->Object(a));
    // The pick takes the point's own x, 0, not the cursor's 0.2, so a tool builds on the exact
    // point.
    EXPECT_DOUBLE_EQ(tool->picks.back().x, 0);
    // With two points in reach the choice is unclear, so nothing is selected at all.
    EXPECT_FALSE(view->SelectAt(view->MapX(0.2), view->MapY(0)));
    EXPECT_FALSE(view->AnySelected());
}

TEST_F(GeometryPickTest, AToolCandidateThatIsNoPointIsPickedAtTheCursor)
{
    AddShown("segment(point(-5,0),point(5,0))");
    auto *tool = new TFakeTool(view);
    view->SetTool(tool);
    CursorAt(1.3, 0.2);
    ASSERT_FALSE(tool->picks.empty());
    // The place is compared with the stored cursor and not with 1.3, since the cursor is set in
    // whole pixels.
    EXPECT_NEAR(tool->picks.back().x, data->cursorX, 1e-12);
    EXPECT_NEAR(tool->picks.back().y, data->cursorY, 1e-12);
    EXPECT_NE(tool->picked.back(), nullptr);
}

TEST_F(GeometryPickTest, APointOnASegmentWinsTheSelection)
{
    const int s = AddShown("segment(point(-5,0),point(5,0))");
    const int p = AddShown("point(1,0)");
    EXPECT_TRUE(view->SelectAt(view->MapX(1), view->MapY(0)));
    EXPECT_TRUE(data->Object(p)->stateFlags & GeoStateSelected);
    // The segment is also under that pixel, but the point lying on it is taken alone; otherwise
    // points on lines could hardly be selected.
    EXPECT_FALSE(data->Object(s)->stateFlags & GeoStateSelected);
}

TEST_F(GeometryPickTest, DraggingMovesTheFreePointsOneConstructorAway)
{
    const int a = AddShown("point(0,0)");
    const int b = AddShown("point(4,0)");
    const int ab = AddShown("segment(GA,GB)");
    const int m = AddShown("midpoint(GA,GB)");
    const int d = AddShown("point(0,5)");
    // Names follow the order of adding, with the segment ab taking GC, so GD is the midpoint and
    // GE the free point.
    const int md = AddShown("segment(GD,GE)");   // from the midpoint to the free point
    ASSERT_EQ(Name(m), "GD");
    const struct {
        int grabbed;
        // The expected places build on one another, since the cases share the same objects: GA's x
        // goes from 0 to 1 to 2 and then stays.
        double ax, bx, dy;
    } cases[] = {
        {ab, 1, 5, 5},    // both ends
        {m, 2, 6, 5},     // the midpoint's two points
        {md, 2, 6, 6},    // only the free end; the midpoint stays
    };
    for (const auto &c : cases) {
        view->ClearSelection();
        data->Object(c.grabbed)->stateFlags |= GeoStateSelected;
        // Ten pixels right (and up, for the last).
        view->MoveSelectionPixels(10, c.grabbed == md ? 10 : 0);
        // A drag works out once which points it moves; clearing this makes the next case do so for
        // its own selection.
        view->dragState.prepared = false;
        EXPECT_NEAR(X(*data->Object(a)), c.ax, 1e-9) << Name(c.grabbed);
        EXPECT_NEAR(X(*data->Object(b)), c.bx, 1e-9) << Name(c.grabbed);
        EXPECT_NEAR(Y(*data->Object(d)), c.dy, 1e-9) << Name(c.grabbed);
    }
    // The midpoint was not moved by the last drag: it is still halfway between 2 and 6.
    EXPECT_NEAR(X(*data->Object(m)), 4, 1e-9);
}

TEST_F(GeometryPickTest, APointOnACircleStaysOnIt)
{
    AddShown("circle(point(0,0),5)");
    const int p = AddShown("element(GA,0)");
    // If the element had no single point as its value, the drag below would have nothing to move.
    ASSERT_TRUE(data->Object(p)->IsSinglePoint()) << Value(p);
    data->Object(p)->stateFlags |= GeoStateSelected;
    // From (5, 0) towards (3, 3): the nearest circle point is at 45 degrees.
    view->MoveSelectionPixels(-20, 30);
    const double x = X(*data->Object(p)), y = Y(*data->Object(p));
    // The drag aims at (3,3), which is inside the circle, so the point has to be brought back to
    // radius 5 in the same direction, about (3.54,3.54).
    EXPECT_NEAR(std::hypot(x, y), 5, 1e-6);
    EXPECT_NEAR(std::atan2(y, x), std::atan2(3.0, 3.0), 1e-6);
}

TEST_F(GeometryPickTest, TheRubberBandSelectsWhatItMeets)
{
    const int inside = AddShown("point(-10,5)");
    const int outside = AddShown("point(10,5)");
    const int circle = AddShown("circle(point(-2,-2),3)");   // its square reaches (-5, 1)
    // Both ends lie outside the band, so this segment is selected only because it passes through.
    const int crossing = AddShown("segment(point(-15,0),point(15,0))");
    const int x0 = view->MapX(-12), y0 = view->MapY(7);
    tracker.startX = tracker.lastX = x0;
    tracker.startY = tracker.lastY = y0;
    Pointer(kEventFingerDown, x0, y0);
    // The hold comes before any movement; it is what makes the drag that follows stretch a band
    // instead of scrolling.
    Pointer(kEventLongPress, x0, y0);
    EXPECT_TRUE(view->boxActive);
    // The band ends at (-4.5,-0.5), so it spans x from -12 to -4.5 and y from -0.5 to 7: past the
    // circle's left edge at -5, but far from the point at 10.
    const int dx = view->MapX(-4.5) - x0, dy = view->MapY(-0.5) - y0;
    tracker.lastX += dx;
    tracker.lastY += dy;
    Pointer(kEventDrag, dx, dy, dx, dy);
    SavePlotPng("geometry_rubber_band.png");
    Release();
    EXPECT_FALSE(view->boxActive);
    EXPECT_TRUE(data->Object(inside)->stateFlags & GeoStateSelected);
    EXPECT_FALSE(data->Object(outside)->stateFlags & GeoStateSelected);
    EXPECT_TRUE(data->Object(circle)->stateFlags & GeoStateSelected);
    EXPECT_TRUE(data->Object(crossing)->stateFlags & GeoStateSelected);
}

TEST_F(GeometryPickTest, ADragFromEmptySpaceScrollsEvenOverObjects)
{
    const int p = AddShown("point(2,0)");
    const double x0 = data->xMin;
    // From (0, 0) rightwards over the point, 5 pixels a step.
    Gesture(view->MapX(0), view->MapY(0), 5, 0, 6);
    Release();
    // Six steps of 5 pixels are 3 units, and the window moves against the finger. The path crosses
    // the point at 20 pixels, which must not catch it.
    EXPECT_NEAR(data->xMin, x0 - 3, 1e-9);
    EXPECT_NEAR(X(*data->Object(p)), 2, 1e-12);
    EXPECT_FALSE(view->AnySelected());
}

TEST_F(GeometryPickTest, ADragThatStartsOnAPointMovesItAndLetsGo)
{
    const int p = AddShown("point(2,0)");
    Gesture(view->MapX(2), view->MapY(0), 0, -5, 4);
    // Four steps of 5 pixels up are 2 units; pixel rows grow downwards, so the negative step
    // raises y.
    EXPECT_NEAR(Y(*data->Object(p)), 2, 1e-9);
    Release();
    // The drag selected the point for itself, and that selection ends with the gesture.
    EXPECT_FALSE(view->AnySelected());
}

TEST_F(GeometryPickTest, PressAndHoldOnAParameterTextStartsNoBand)
{
    const int a = AddShown("element(-5,5,1)");
    ASSERT_NE(data->Object(a)->ParameterMode(), 0) << Value(a);
    Paint();
    // The text's box is read after painting, when it has its place on the screen, and the press
    // lands 2 pixels inside it.
    const auto &box = data->Object(a)->labelBox;
    Pointer(kEventLongPress, box[0] + 2, box[1] + 2);
    EXPECT_FALSE(view->boxActive);
    EXPECT_EQ(view->draggedLabel, a);
    Release();
    // -1 stands for no label being dragged, since 0 is a valid object index.
    EXPECT_EQ(view->draggedLabel, -1);
}

TEST_F(GeometryPickTest, ToggleUnderCursorSelectsTheSinglePoint)
{
    AddShown("segment(point(-5,0),point(5,0))");
    const int p = AddShown("point(1,0)");
    CursorAt(1, 0);
    view->ToggleUnderCursor();
    EXPECT_TRUE(data->Object(p)->stateFlags & GeoStateSelected);
    // The second call at the same place takes the selection back, and the segment underneath is
    // not picked up instead.
    view->ToggleUnderCursor();
    EXPECT_FALSE(view->AnySelected());
}

TEST_F(GeometryPickTest, APinchZoomsAboutTheFingersMidpoint)
{
    // Two fingers 100 pixels apart that spread to 200: the pixel size
    // halves and the world point under the first midpoint follows.
    TTouchTracker &a = TouchTracker(0), &b = TouchTracker(1);
    // The fingers start around (160,100). They end 200 pixels apart around (160,110), so the scale
    // goes from 0.1 to 0.1 * 100 / 200 = 0.05.
    a.startX = 110, a.startY = 100, b.startX = 210, b.startY = 100;
    const double worldX = data->xMin + 160 * data->unitsPerPixel;
    // World y grows upwards and pixel rows downwards, so the row is counted from the bottom of the
    // view.
    const double worldY = data->yMin + (view->height - 100) * data->unitsPerPixel;
    a.lastX = 60, a.lastY = 110, b.lastX = 260, b.lastY = 110;
    Pointer(kEventPinch, 0, 0);
    EXPECT_TRUE(view->pinchActive);
    EXPECT_DOUBLE_EQ(data->unitsPerPixel, 0.05);
    // The tolerance is one pixel at the new scale, as the window may settle on whole pixels.
    EXPECT_NEAR(data->xMin + 160 * data->unitsPerPixel, worldX, 0.05);
    EXPECT_NEAR(data->yMin + (view->height - 110) * data->unitsPerPixel, worldY, 0.05);
    Release();
    EXPECT_FALSE(view->pinchActive);
    // The two finger trackers are shared by the whole program, so they are reset for the tests
    // that follow.
    ResetTouchInput();
}

TEST_F(GeometryPickTest, LeavingTheViewDeletesItsToolFirst)
{
    int deleted = 0;
    auto *tool = new TFakeTool(view);
    tool->deleted = &deleted;
    view->SetTool(tool);
    system->ShowAppView(4, nullptr);
    // Showing another view destroys the plot view, and its tool goes with it, once only.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(CurrentPlotView(), nullptr);
    // The data outlives the view, so its pointer must be cleared or it would point at a deleted
    // view.
    EXPECT_EQ(data->plotView, nullptr);
}

} // namespace geometry_plot_pick_test
