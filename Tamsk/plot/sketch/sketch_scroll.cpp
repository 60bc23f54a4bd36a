/*
 * Carries out one scroll, from a pixel delta to a redrawn sketch. The constructor classifies each
 * axis as shifted or jumped and sets ScrollValid once the jumped ranges pass their checks; Perform
 * then tries the shifted window, moves the pixels, commits the axes and plots what is missing. The
 * flags byte carries these decisions from stage to stage. The order matters, because plotting
 * reads the axes and must therefore follow UpdateAxes.
 */
#include "Tamsk/plot/sketch/sketch_scroll.h"

#include "Tamsk/numbers/real/real_parts.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/plot/view/plot_stop_report.h"
#include "Tamsk/plot/view/plot_view_data.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The sum is formed in 64 bits and held at the 32-bit limits, so endless panning stops at the
// limit instead of wrapping to the opposite side.
std::int32_t AddOffset(std::int32_t offset, int delta)
{
    const std::int64_t v = std::int64_t(offset) + delta;
    return std::int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

} // namespace

TRealRange ShiftRangeToPixel(const TRealRange &range, int count, const TBcdReal &value, int target)
{
    using namespace realv;
    if (count <= 0 || !IsDefined(value))
        return range;
    // With range 0 to 10, count 100 and value 12.34, a step w is 0.1 and t is 123.4, rounded to
    // 123. For target 99 the shift is 24 steps, giving 2.4 to 12.4. Rounding t keeps the move to
    // whole steps, so the value may lie up to half a step off the pixel's exact position.
    const TBcdReal w = Div(Sub(range.max, range.min), Int(count));
    TBcdReal t = Div(Sub(value, range.min), w);
    RoundRealTo(&t, 0, &t, false);
    const TBcdReal shift = Mul(w, Sub(t, Int(target)));
    return {Round12(Add(range.min, shift)), Round12(Add(range.max, shift))};
}

Grapher::CSketch::ABCScroll::ABCScroll(CSketch *sketch, TPoint delta, TPoint target)
    : delta(delta), sketch(sketch), target(target)
{
    if (std::abs(delta.x) >= sketch->width)
        flags |= ScrollJumpX;
    if (std::abs(delta.y) >= sketch->height)
        flags |= ScrollJumpY;
    if (flags & (ScrollJumpX | ScrollJumpY))
        flags |= ScrollFullRedraw;
    if (sketch->IsXFunctionSketch())
        flags |= ScrollByColumns;

    Grapher *view = sketch->View();
    const bool split = view->IsSplit();
    const TPlotAxes &axes = sketch->axes;
    if (flags & ScrollJumpX) {
        // With the wide margin the range begins two pixels left of column 0, so the target is
        // counted from there.
        const int column = target.x + ((sketch->flags & SketchWideMargin) ? 2 : 0);
        const TRealRange e = ShiftRangeToPixel(axes.x.GetRange(), axes.x.PixelCount(), view->cursorX, column);
        const TRealRange ey = axes.y.GetRange();
        const TPlotWindow w = WindowFromEffective({e.min, e.max, ey.min, ey.max}, split);
        newX = {w.xMin, w.xMax};
        // Returning here leaves ScrollValid clear, which makes Perform refuse the scroll before it
        // touches the sketch.
        if (!realv::IsFinite(w.xMin) || !realv::IsFinite(w.xMax) || CheckXRange(newX, split) != 0)
            return;
    }
    if (flags & ScrollJumpY) {
        // Rows count down from the top; the range's minimum is at the bottom.
        const int row = sketch->height - 1 - target.y;
        const TRealRange e = ShiftRangeToPixel(axes.y.GetRange(), axes.y.PixelCount(), view->cursorY, row);
        const TRealRange ex = axes.x.GetRange();
        const TPlotWindow w = WindowFromEffective({ex.min, ex.max, e.min, e.max}, split);
        newY = {w.yMin, w.yMax};
        if (!realv::IsFinite(w.yMin) || !realv::IsFinite(w.yMax) || CheckYRange(newY, split) != 0)
            return;
    }
    flags |= ScrollValid;
    decoratorStyle = view->GetDecoratorStyle();
}

void Grapher::CSketch::ABCScroll::UpdateAxes()
{
    TPlotAxes &axes = sketch->axes;
    if (flags & (ScrollJumpX | ScrollJumpY)) {
        const TPlotWindow shown = axes.Window();
        TPlotWindow w = shown;
        if (flags & ScrollJumpX) {
            w.xMin = newX.min;
            w.xMax = newX.max;
        }
        if (flags & ScrollJumpY) {
            w.yMin = newY.min;
            w.yMax = newY.max;
        }
        // The fresh axes are set up from the whole window, but just the jumped axis is taken from
        // them. The other one keeps its own base range and accumulated pixelOffset, to which its
        // delta is added below.
        TPlotAxes fresh;
        fresh.SetUp(w, sketch->width, sketch->height, (sketch->flags & SketchHalfWidth) != 0,
                    (sketch->flags & SketchWideMargin) != 0);
        if (flags & ScrollJumpX)
            axes.x = fresh.x;
        if (flags & ScrollJumpY)
            axes.y = fresh.y;
    }
    if (!(flags & ScrollJumpX))
        axes.x.pixelOffset = AddOffset(axes.x.pixelOffset, delta.x);
    if (!(flags & ScrollJumpY))
        axes.y.pixelOffset = AddOffset(axes.y.pixelOffset, delta.y);
    // The application's window settings follow the primary sketch; scrolling another sketch leaves
    // them alone.
    if (sketch->IsPrimary())
        WritePlotAppWindow(axes.Window());
}

bool Grapher::CSketch::ABCScroll::Perform()
{
    if (!(flags & ScrollValid))
        return false;
    // The window shown after the shift must pass the checks too.
    const TPlotAxes before = sketch->axes;
    // A trial run: the offsets are applied to the live axes, the resulting window is checked, and
    // the saved copy is put back whatever the outcome. Jumped axes are left out because the
    // constructor has already checked their new ranges.
    TPlotAxes &axes = sketch->axes;
    if (!(flags & ScrollJumpX))
        axes.x.pixelOffset = AddOffset(axes.x.pixelOffset, delta.x);
    if (!(flags & ScrollJumpY))
        axes.y.pixelOffset = AddOffset(axes.y.pixelOffset, delta.y);
    const bool shownValid = IsValidPlotWindow(axes.Window(), sketch->View()->IsSplit());
    axes = before;
    if (!shownValid) {
        flags &= ~ScrollValid;
        return false;
    }
    // The hook runs after the last check that can refuse the scroll, while both axes and pixels
    // still show the old position.
    if (const TPlotMode *mode = sketch->View()->Mode())
        if (mode->hooks && mode->hooks->scrolled)
            mode->hooks->scrolled(sketch, delta);
    if (!(flags & ScrollFullRedraw))
        BeforeShift();
    UpdateAxes();
    PlotUncovered();
    AfterShift();
    Finish();
    flags |= ScrollDone;
    return true;
}

Grapher::ABCFramebufferSketch::CScroll::CScroll(ABCFramebufferSketch *sketch, TPoint delta, TPoint target)
    : ABCScroll(sketch, delta, target)
{
    // Labels move with the picture but belong to the axes: a scroll that
    // would carry them along replots the whole picture instead.
    if ((flags & ScrollValid) && (decoratorStyle & DecoratorLabelBits))
        flags |= ScrollFullRedraw;
}

void Grapher::ABCFramebufferSketch::CScroll::BeforeShift() { sketch->ScrollContents(delta.x, delta.y); }

void Grapher::ABCFramebufferSketch::CScroll::PlotUncovered()
{
    ABCFramebufferSketch *s = Sketch();
    const int w = s->width;
    const bool byColumns = (flags & ScrollByColumns) != 0;
    // A band is plotted for purely horizontal shifts alone. With a vertical part, the whole
    // picture is marked for repainting and flushed at once, and the column pair is left empty (1 >
    // 0).
    if ((flags & ScrollFullRedraw) || delta.y != 0 || delta.x == 0) {
        firstColumn = 1;
        lastColumn = 0;
        s->flags |= SketchRepaintPending;
        s->FlushPending();
        return;
    }
    if (delta.x < 0) {
        // With width 100 and delta.x -5, columns 95-99 are uncovered; by columns the band starts
        // at 94, one column inside the picture already drawn. For delta.x 5 the bands are 0-4 and
        // 0-5.
        firstColumn = std::max(0, w - 1 + delta.x + (byColumns ? 0 : 1));
        lastColumn = w - 1;
    } else {
        firstColumn = 0;
        lastColumn = std::min(w - 1, delta.x - (byColumns ? 0 : 1));
    }
    // The pixels outside the band stay as the shift left them: everything
    // drawn for the band is clipped to it by putting them back afterwards.
    // They are kept straight from the screen rows the sketch lies on (those
    // rows that exist); what covers the sketch comes back unchanged too.
    int ox = 0, oy = 0;
    Cbitmap *root = s->ScreenOrigin(ox, oy);
    const int x0 = std::max(0, -ox), x1 = root ? std::min(s->width, root->width - ox) : 0;
    const int y0 = std::max(0, -oy), y1 = root ? std::min(s->height, root->height - oy) : 0;
    const bool direct = root && root->pixels && x0 < x1 && y0 < y1;
    std::vector<std::uint16_t> kept;
    if (direct) {
        kept.resize(std::size_t(x1 - x0) * std::size_t(y1 - y0));
        for (int y = y0; y < y1; ++y)
            std::copy_n(root->Row(oy + y) + ox + x0, x1 - x0, kept.begin() + std::ptrdiff_t(y - y0) * (x1 - x0));
    }
    CIncrementalPlotter plotter(s, firstColumn, lastColumn);
    s->DecorateBefore(plotter);
    s->PlotAllCurves(plotter);
    if (direct) {
        for (int y = y0; y < y1; ++y) {
            std::uint16_t *row = root->Row(oy + y) + ox;
            // The kept rows begin at sketch column x0, so the pointer is moved back by x0 and both
            // rows can be indexed with the same x.
            const std::uint16_t *from = kept.data() + std::ptrdiff_t(y - y0) * (x1 - x0) - x0;
            for (int x = x0; x < x1; ++x)
                if (x < firstColumn || x > lastColumn)
                    row[x] = from[x];
        }
    }
    if (plotter.evaluationStopped)
        ReportPlotStopped();
    if (plotter.BreakSeen() || plotter.evaluationStopped)
        s->flags |= SketchInterrupted;
}

bool Grapher::ABCFramebufferSketch::Scroll(TPoint delta, TPoint &target)
{
    CScroll scroll(this, delta, target);
    const bool done = scroll.Perform();
    target = scroll.target;
    return done;
}
