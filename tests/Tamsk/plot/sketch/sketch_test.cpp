// The sketch: cursor placement, key repeat on the virtual clock, drag
// locks, pan keys, edge sprites and the crosshair hatch.
#include "Tamsk/native/host_clock.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/plot/view/plot_view_fixture.h"
#include "tests/Tamsk/ui/fake_host.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Added to a key's index to get the code of the shifted key: the digit 7 has index 32, so Shift
// and 7 give 83.
constexpr int kShift = 51;
constexpr int kShiftDigit7 = kShift + 32;
// One bit per key, by the unshifted index. The 1 is widened before the shift, because indices from
// 32 up do not fit in 32 bits.
constexpr std::uint64_t Held(int index) { return std::uint64_t(1) << index; }

} // namespace

// The sketch is 320 by 219. The middle of 320 columns falls between 159 and 160, so the cursor
// takes 160 and its x lies half a pixel right of the centre; row 109 is the true middle of 0 to
// 218.
TEST_F(PlotViewTest, ANewSketchCursorSitsAtTheCentre)
{
    SetCurves({u"X"});
    TestGrapher &v = OpenView();
    v.StartPlot(PlotLayoutFull);
    EXPECT_EQ(v.primarySketch->CursorPixel().x, 160);
    EXPECT_EQ(v.primarySketch->CursorPixel().y, 109);
    // The values under it are the window's centre.
    EXPECT_NEAR(Double(v.cursorX), 20.0 / 318 * 0.5, 0.04);
    EXPECT_NEAR(Double(v.cursorY), 0, 0.03);
}

TEST_F(PlotViewTest, HoldingRightAcceleratesOnTheVirtualClock)
{
    SetCurves({u"X"});
    TestGrapher &v = OpenView();
    v.StartPlot(PlotLayoutFull);
    Grapher::CSketch *sketch = v.primarySketch;
    const int start = sketch->CursorPixel().x;
    // The key is marked as down before its event is sent, because the repeat goes on just as long
    // as the key is held.
    SetKeysDown(Held(kKeyRight));
    const std::uint64_t t0 = TFakeTime::ticks;
    Key(sketch, kKeyRight);
    // (time since the press, pixels moved by that tick)
    std::vector<std::pair<int, int>> moves;
    int x = start;
    // The press itself already moves the cursor, before the clock advances, so that move is
    // recorded at time 0.
    if (sketch->CursorPixel().x != x) {
        moves.push_back({0, sketch->CursorPixel().x - x});
        x = sketch->CursorPixel().x;
    }
    // The clock runs in steps of 1 ms so that two ticks cannot fall into one step and be recorded
    // as a single larger move. The end at 1730 lies past the tick at 1716, the twentieth or later
    // that the checks below need.
    for (int ms = 0; ms < 1730; ++ms) {
        RunFor(1);
        if (sketch->CursorPixel().x != x) {
            moves.push_back({int(TFakeTime::ticks - t0), sketch->CursorPixel().x - x});
            x = sketch->CursorPixel().x;
        }
    }
    ASSERT_GE(moves.size(), 20u);
    EXPECT_EQ(moves[0], std::make_pair(0, 1));
    // The first repeat waits 400 ms; those after it come every 80 ms. For k = 2 the formula gives
    // 400 + 80 = 480, and for k = 16 it gives 1600.
    EXPECT_EQ(moves[1], std::make_pair(400, 1));
    for (std::size_t k = 2; k < 17; ++k)
        EXPECT_EQ(moves[k], std::make_pair(400 + 80 * int(k - 1), 1)) << "tick " << k + 1;
    // The 18th tick moves two pixels, and the ticks come every 12 ms.
    EXPECT_EQ(moves[17], std::make_pair(400 + 80 * 16, 2));
    EXPECT_EQ(moves[18], std::make_pair(400 + 80 * 16 + 12, 2));
    EXPECT_EQ(moves[19].first - moves[18].first, 12);

    SetKeysDown(0);
    // Gives a tick that was already due the time to find the key released; the position is noted
    // after that.
    RunFor(50);
    const int stopped = sketch->CursorPixel().x;
    RunFor(500);
    EXPECT_EQ(sketch->CursorPixel().x, stopped) << "released: no more moves";
}

// The cursor is not put back between the cases, so each corner depends on the one before. An arrow
// changes one coordinate and leaves the other, and the four keys together lead round the sketch
// from the right edge to the bottom left.
TEST_F(PlotViewTest, ShiftArrowsJumpToTheEdges)
{
    SetCurves({u""});
    TestGrapher &v = OpenView();
    v.StartPlot(PlotLayoutFull | PlotSkipCurveCheck);
    Grapher::CSketch *sketch = v.primarySketch;
    struct TCase {
        int code;
        TPoint want;
    };
    for (const TCase &c : {TCase{kShift + kKeyRight, {319, 109}}, TCase{kShift + kKeyUp, {319, 0}},
                           TCase{kShift + kKeyLeft, {0, 0}}, TCase{kShift + kKeyDown, {0, 218}}}) {
        Key(sketch, c.code);
        EXPECT_EQ(sketch->CursorPixel().x, c.want.x) << c.code;
        EXPECT_EQ(sketch->CursorPixel().y, c.want.y) << c.code;
    }
}

TEST_F(PlotViewTest, PastTheEdgeTheCursorScrollsOrShowsTheEdgeArrow)
{
    SetCurves({u"X"});
    TestGrapher &v = OpenView();
    v.StartPlot(PlotLayoutFull);
    auto *sketch = v.Primary();
    sketch->ScrollToCursor({319, 100}, true);
    // Moving to the last column may have scrolled as well, so the list is cleared to leave just
    // the scroll under test.
    sketch->scrolls.clear();
    sketch->ScrollToCursor({322, 100}, true);
    ASSERT_EQ(sketch->scrolls.size(), 1u);
    // The target lies 3 columns past 319, so the picture goes 3 to the left and the cursor stays
    // on the last column.
    EXPECT_EQ(sketch->scrolls[0].x, -3) << "the picture moves left";
    EXPECT_EQ(sketch->CursorPixel().x, 319);
    EXPECT_EQ(sketch->Sprite(), &CursorSprite(CursorSpriteCross));

    // Makes the test sketch turn down the scroll. The cursor is then held at the edge, and an
    // arrow in place of the cross shows that its value lies further out.
    sketch->refuseScroll = true;
    sketch->ScrollToCursor({325, 100}, true);
    EXPECT_EQ(sketch->CursorPixel().x, 319);
    // The sprite index is 3 * row + column: the middle row, 1, and the right column, 2, give 5.
    EXPECT_EQ(sketch->Sprite(), &CursorSprite(5)) << "inside row, beyond the last column";
    EXPECT_FALSE(sketch->flags & SketchVerticalLine);
    PaintScreen();
    SavePng("plot_edge.png");
}

TEST_F(PlotViewTest, AnUndefinedValueGivesTheXShapeWithoutHorizontalLine)
{
    SetCurves({u"LN(X)"});
    TestGrapher &v = OpenView();
    v.StartPlot(PlotLayoutFull);
    // Set before tracing starts, so that the trace begins at -3, where the logarithm has no real
    // value. The x is still known, so the vertical line stays and just the horizontal one goes.
    v.PlotState().cursorX = Real(-3);
    v.SetTraceMode(true, false);
    auto *sketch = v.Primary();
    EXPECT_EQ(v.cursorY.kind, KindUndefined);
    EXPECT_EQ(sketch->Sprite(), &CursorSprite(CursorSpriteX));
    EXPECT_FALSE(sketch->flags & SketchHorizontalLine);
    EXPECT_TRUE(sketch->flags & SketchVerticalLine);
}

// In the base sketch y follows the finger at once and x is held until 12 pixels. In the function
// sketch nothing moves before 12, then x alone, and y joins at 23. A direction that is set free
// catches up in full: at d = 12 the x goes from 0 to 12 in one go.
TEST_F(PlotViewTest, DiagonalDragsFollowTheLocks)
{
    // Each row: total displacement d (equal x and y) -> picture moved so far.
    struct TRow {
        int d;
        TPoint base, function;
    };
    const TRow rows[] = {
        {5, {0, 5}, {0, 0}},    {11, {0, 11}, {0, 0}},   {12, {12, 12}, {12, 0}},
        {22, {22, 22}, {22, 0}}, {23, {23, 23}, {23, 23}}, {30, {30, 30}, {30, 30}},
    };
    for (const bool function : {false, true}) {
        SCOPED_TRACE(function ? "function sketch" : "base sketch");
        SetCurves({u"X"});
        TestGrapher &v = OpenView(function);
        v.StartPlot(PlotLayoutFull);
        auto *sketch = v.Primary();
        sketch->scrolls.clear();
        Pointer(sketch, kEventFingerDown, 100, 100, 0, 0);
        TPoint moved{0, 0};
        int d = 0;
        for (const TRow &row : rows) {
            // The finger goes one pixel at a time, as the locks depend on the path. The last two
            // arguments carry the total displacement since the finger went down.
            while (d < row.d) {
                ++d;
                Pointer(sketch, kEventDrag, 1, 1, d, d);
            }
            moved = {0, 0};
            // The scrolls are increments, so their sum is how far the picture has moved from the
            // start of the drag.
            for (const TPoint &s : sketch->scrolls)
                moved = {moved.x + s.x, moved.y + s.y};
            const TPoint want = function ? row.function : row.base;
            EXPECT_EQ(moved.x, want.x) << "d = " << d;
            EXPECT_EQ(moved.y, want.y) << "d = " << d;
        }
    }
}

// The steps in the table fit (zoom - 1) / 4 of the sketch's size, rounded down: 219 * 1 / 4 gives
// 54 rows and 320 * 2 / 4 gives 160 columns. A zoom of 1 or less gives no step in that direction.
TEST_F(PlotViewTest, ShiftSevenPansByTheZoomFactors)
{
    struct TCase {
        double xZoom, yZoom;
        TPoint firstTick;
        bool scrolls;
    };
    const TCase cases[] = {
        {1, 2, {0, 54}, true},     // only up: a quarter of 219 rows
        {1, 1, {0, 0}, false},     // both 1: nothing changes
        {3, 1, {160, 0}, true},    // only left: half of 320 columns
        {0.5, 2, {0, 54}, true},   // a factor below 1 gives no step
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.xZoom << ", " << c.yZoom);
        SetCurves({u"X"});
        SetZoom(c.xZoom, c.yZoom);
        TestGrapher &v = OpenView();
        v.StartPlot(PlotLayoutFull);
        auto *sketch = v.Primary();
        sketch->scrolls.clear();
        const TPlotWindow before = ReadPlotAppHead().window;
        // The mask takes the unshifted index, 32, while the event below carries the shifted code,
        // 83.
        SetKeysDown(Held(32));
        Key(sketch, kShiftDigit7);
        if (!c.scrolls) {
            EXPECT_TRUE(sketch->scrolls.empty());
        } else {
            ASSERT_EQ(sketch->scrolls.size(), 1u);
            EXPECT_EQ(sketch->scrolls[0].x, c.firstTick.x);
            EXPECT_EQ(sketch->scrolls[0].y, c.firstTick.y);
            // The view moved up (and left): the window shown went that way.
            const TPlotWindow now = sketch->axes.Window();
            // Compares two truths: yMin must have grown if the case has a vertical step, and must
            // not have if it has none. The next line does the same for xMin, which falls when the
            // view goes left.
            EXPECT_EQ(Double(now.yMin) > Double(before.yMin), c.firstTick.y != 0);
            EXPECT_EQ(Double(now.xMin) < Double(before.xMin), c.firstTick.x != 0);
        }
        // No acceleration: the next tick comes 400 ms later.
        RunFor(399);
        const std::size_t after = sketch->scrolls.size();
        RunFor(1);
        EXPECT_EQ(sketch->scrolls.size(), after + (c.scrolls ? 1 : 0));
        SetKeysDown(0);
        // With the key up, this lets the pending repeat run out, so that it cannot scroll the next
        // case's sketch.
        RunFor(400);
    }
}

TEST_F(PlotViewTest, ShiftEightInPlotPlotMovesOnlyTheSecondaryWindow)
{
    SetCurves({u"X"});
    TestGrapher &v = OpenView();
    v.StartPlot(PlotLayoutPlotPlot);
    const TPlotWindow primary = v.primarySketch->axes.Window();
    // The key is sent to the primary sketch, yet it is the secondary window that must move: up,
    // with its x range as before.
    Key(v.primarySketch, kShift + 33);
    const TPlotWindow secondary = v.secondarySketch->axes.Window();
    EXPECT_GT(Double(secondary.yMin), Double(primary.yMin));
    EXPECT_DOUBLE_EQ(Double(secondary.xMin), Double(primary.xMin));
    EXPECT_DOUBLE_EQ(Double(v.primarySketch->axes.Window().yMin), Double(primary.yMin));
    EXPECT_EQ(desktop->RepeatTimer(), 0) << "the key does not repeat";
}

TEST_F(PlotViewTest, TheCrosshairIsAnXorHatchThatTogglesBack)
{
    SetCurves({u"X"});
    TestGrapher &v = OpenView();
    v.StartPlot(PlotLayoutFull);
    PaintScreen();
    auto *sketch = v.Primary();
    sketch->ScrollToCursor({100, 60}, true);
    // The cursor is hidden before both copies, so they differ by the hatch and not by the sprite.
    sketch->HideCursor();
    // Copies the desktop as one block of 320 * 240, which relies on rows of 320 pixels with no
    // gap; the index y * 320 + 100 below does too.
    std::vector<std::uint16_t> before(desktop->pixels, desktop->pixels + 320 * 240);
    sketch->ShowCursor();
    v.ToggleCrosshair();
    sketch->HideCursor();
    const int mask = CrosshairMask(v.cursorPhase);
    // Rows are taken 7 apart because the pattern repeats every 6: 7 leaves the remainder 1, so
    // successive samples go through all six bits of the mask.
    for (int y = 0; y < 219; y += 7) {
        // The bit is chosen by (x + y) % 6, which makes the hatch run diagonally. At x = 100 and y
        // = 7 that is 107 % 6 = 5, so bit 5 decides.
        const bool set = (mask >> ((100 + y) % 6)) & 1;
        const std::uint16_t was = before[std::size_t(y * 320 + 100)];
        if (y == 60)
            EXPECT_EQ(desktop->Row(y)[100], was) << "the crossing pixel is left out";
        else
            EXPECT_EQ(desktop->Row(y)[100], set ? std::uint16_t((was ^ 0x7FF0) & 0x7FFF) : was) << y;
    }
    // The second toggle meets the same cursor position and phase. XOR with the same value undoes
    // itself, so the whole desktop must match the first copy.
    sketch->ShowCursor();
    v.ToggleCrosshair();
    sketch->HideCursor();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), desktop->pixels));
}

// The press steps at once, and the repeats then come at a steady 400 ms without speeding up. After
// the last of the three curves the step wraps to curve 0.
TEST_F(PlotViewTest, TraceKeysStepTheCurveEvery400Ms)
{
    SetCurves({u"X", u"2*X", u"3*X"});
    TestGrapher &v = OpenView();
    v.StartPlot(PlotLayoutFull);
    v.SetTraceMode(true, false);
    EXPECT_EQ(v.GetCurrentCurve(), 0);
    SetKeysDown(Held(kKeyDown));
    Key(v.primarySketch, kKeyDown);
    EXPECT_EQ(v.GetCurrentCurve(), 1);
    RunFor(399);
    EXPECT_EQ(v.GetCurrentCurve(), 1);
    RunFor(1);
    EXPECT_EQ(v.GetCurrentCurve(), 2);
    RunFor(400);
    EXPECT_EQ(v.GetCurrentCurve(), 0);
    SetKeysDown(0);
    // The traced point is on the current curve.
    EXPECT_NEAR(Double(v.cursorY), Double(v.cursorX), 1e-9);
}

// The halves share the cursor's values, not its pixel: the second sketch converts cursorX and
// cursorY with its own axes. Both show the same range, so the rows agree to within one pixel of
// rounding.
TEST_F(PlotViewTest, TheOtherHalfFollowsTheCursorValues)
{
    SetCurves({u"X"});
    TestGrapher &v = OpenView();
    v.StartPlot(PlotLayoutPlotPlot);
    for (const TPoint target : {TPoint{100, 80}, TPoint{30, 150}}) {
        v.primarySketch->ScrollToCursor(target, true);
        const TPoint other = v.secondarySketch->CursorPixel();
        EXPECT_EQ(other.x, v.secondarySketch->axes.x.ValueToPixel(v.cursorX));
        EXPECT_EQ(other.y, v.secondarySketch->axes.y.ValueToPixel(v.cursorY));
        EXPECT_NEAR(other.y, target.y, 1) << "same view, same row";
    }
}

TEST(CursorSprites, HotspotsSitOnTheClampedSideAndOnTheShape)
{
    // Reads one pixel of a sprite stored with 2 bits per pixel, four to a byte, the leftmost in
    // the lowest bits. A row of 9 pixels takes (9 + 3) >> 2 = 3 bytes, and x = 5 is in byte 1,
    // bits 2 and 3.
    auto index = [](const TCursorSprite &s, int x, int y) {
        const int rowBytes = (s.image.width + 3) >> 2;
        return (s.image.bytes[y * rowBytes + (x >> 2)] >> (2 * (x & 3))) & 3;
    };
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const TCursorSprite &s = CursorSprite(3 * row + column);
            SCOPED_TRACE(3 * row + column);
            EXPECT_EQ(s.image.width, 9);
            // The hotspot lies on the side where the cursor is held: pixel 0 at the left, 8 at the
            // right and 4 between. The 9-pixel image then extends inwards from the edge and is not
            // cut off.
            EXPECT_EQ(s.hotX, column == 0 ? 0 : column == 2 ? 8 : 4);
            EXPECT_EQ(s.hotY, row == 0 ? 0 : row == 2 ? 8 : 4);
            if (3 * row + column != CursorSpriteCross) {
                EXPECT_EQ(index(s, s.hotX, s.hotY), 1) << "an arrow's tip is its hotspot";
            }
        }
    const TCursorSprite &cross = CursorSprite(CursorSpriteCross);
    // The arms of the cross reach the middle of the top and left sides, while its corner stays
    // empty; the X below is set on its diagonal and clear straight above its centre.
    EXPECT_EQ(index(cross, 4, 0), 1);
    EXPECT_EQ(index(cross, 0, 4), 1);
    EXPECT_EQ(index(cross, 0, 0), 0);
    const TCursorSprite &x = CursorSprite(CursorSpriteX);
    EXPECT_EQ(index(x, 2, 2), 1);
    EXPECT_EQ(index(x, 4, 2), 0);
    EXPECT_EQ(&CursorSprite(42), &cross) << "an unknown index gives the cross";
}
