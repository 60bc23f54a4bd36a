/*
 * Draws the Statistics 1Var plots and moves the trace cursor over their items. Drawing starts in
 * PlotAllCurves, which picks a picture routine by plot type; the routines take values from the
 * view's model and the app data and turn them into pixels through XPixel and YPixel. Tracing
 * changes the model first. CommitTrace then copies the model's trace word and x into the plot
 * state, places the cursor and marks the caption. The model and the plot state thus hold the same
 * trace in two forms, and ClampTraceState brings them together again.
 */
#include "Tamsk/apps/stats/one_var/stat1_plot_sketches.h"

#include "Tamsk/apps/stats/one_var/stat1_plot_ui.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/plot/drawing/plotter.h"

#include <algorithm>

namespace stat1 {

namespace {

// Pixels further than this outside the bitmap are drawn at this distance.
constexpr int kPixelReach = 9999;
// Pixels hold three 5-bit components, so 0x7FFF is all three at 31.
constexpr std::uint16_t kBlack = 0x0000, kWhite = 0x7FFF;

TBcdReal SketchUnpacked(TCompactReal value)
{
    TBcdReal r{};
    UnpackCompactReal(value, &r);
    return r;
}

TBcdReal Int(std::int64_t n) { return realv::Int(n); }

// Gives k + 0.5, the middle of the unit interval that starts at k: 3 gives 3.5.
TBcdReal Half(std::uint64_t k) { return realv::Add(Int(static_cast<std::int64_t>(k)), realv::Half(Int(1))); }

} // namespace

// The cast gives null when the view is not a Statistics 1Var plot, which is why callers test the
// result before they reach for data or model.
CStat1VarPlotUI *CStat1VarSketch::Plot() const { return dynamic_cast<CStat1VarPlotUI *>(m_view); }

int CStat1VarSketch::XPixel(const TBcdReal &x) const
{
    // The clamp runs on the 64-bit pixel number, before it narrows to int. With a width of 320 the
    // result lies between -9999 and 10318, so a far value still lands off the bitmap on its own
    // side and a line towards it keeps its rough direction.
    return std::clamp<std::int64_t>(axes.x.ValueToPixel(x), -kPixelReach, width - 1 + kPixelReach);
}

int CStat1VarSketch::YPixel(const TBcdReal &y) const
{
    return std::clamp<std::int64_t>(axes.y.ValueToPixel(y), -kPixelReach, height - 1 + kPixelReach);
}

// Needs x0 not greater than x1, as only the y pixels are sorted. That sorting lets a bar run from
// zero to a negative value. Both edge pixels belong to the bar: edges at 10 and 14 give a width of
// 5, and equal edges still give 1.
void CStat1VarSketch::DrawBar(Cbitmap &bitmap, const TBcdReal &x0, const TBcdReal &x1, const TBcdReal &y0,
                              const TBcdReal &y1, std::uint16_t fill) const
{
    const int left = XPixel(x0), right = XPixel(x1);
    const int top = std::min(YPixel(y0), YPixel(y1)), bottom = std::max(YPixel(y0), YPixel(y1));
    bitmap.Rect(left, top, right - left + 1, bottom - top + 1, kBlack, fill);
}

void CStat1VarSketch::DrawPoint(Cbitmap &bitmap, int x, int y, bool opaque)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const bool centre = row == 1 && column == 1;
            if (!centre)
                bitmap.SetPixel(x - 1 + column, y - 1 + row, kBlack);
            else if (opaque)
                bitmap.SetPixel(x, y, kWhite);
        }
}

// ---- the trace ------------------------------------------------------------------------------

void CStat1VarSketch::ClampTraceState()
{
    // Without data or a computed plot there is nothing to trace, so the state is reset instead.
    // Otherwise the result of RestoreTrace can be ignored: a word that does not fit leaves the
    // model's trace unchanged, and writing the model's word back replaces the unfit one.
    CStat1VarPlotUI *plot = Plot();
    TStat1VarAppData *data = plot ? plot->Data() : nullptr;
    TPlotState &state = m_view->PlotState();
    if (!data || plot->model.analysis < 0) {
        state.ResetForStatistics(false);
        m_view->CommitPlotState();
        return;
    }
    plot->model.RestoreTrace(*data, state.currentCurve);
    TBcdReal x{}, y{};
    plot->model.Cursor(*data, &x, &y);
    state.currentCurve = static_cast<std::int32_t>(plot->model.TraceWord());
    state.cursorX = x;
    m_view->CommitPlotState();
}

TPoint CStat1VarSketch::ClampCursor(TPoint point)
{
    // The inner max keeps the upper bound from falling below zero when the bitmap has no width or
    // height, since std::clamp needs ordered bounds.
    return {std::clamp(point.x, 0, std::max(width - 1, 0)), std::clamp(point.y, 0, std::max(height - 1, 0))};
}

void CStat1VarSketch::UpdateTrace()
{
    CStat1VarPlotUI *plot = Plot();
    TStat1VarAppData *data = plot ? plot->Data() : nullptr;
    if (!data || plot->model.analysis < 0)
        return;
    TBcdReal x{}, y{};
    plot->model.Cursor(*data, &x, &y);
    m_view->SetCursor(x, y, this, false);
    // An undefined coordinate has no pixel, so the cursor keeps its present one on that axis. The
    // move gets both the true position and the one held within the bitmap.
    const TPoint p{realv::IsDefined(x) ? XPixel(x) : CursorPixel().x,
                   realv::IsDefined(y) ? YPixel(y) : CursorPixel().y};
    MoveCursorTo(p, ClampCursor(p), true);
}

// Called after each change of the model's trace. The state is committed before the cursor and the
// caption are brought up to date, so they follow the new item.
void CStat1VarSketch::CommitTrace()
{
    CStat1VarPlotUI *plot = Plot();
    TStat1VarAppData *data = plot ? plot->Data() : nullptr;
    if (!data)
        return;
    TPlotState &state = m_view->PlotState();
    TBcdReal x{}, y{};
    plot->model.Cursor(*data, &x, &y);
    state.currentCurve = static_cast<std::int32_t>(plot->model.TraceWord());
    state.cursorX = x;
    m_view->CommitPlotState();
    UpdateTrace();
    m_view->MarkCaption();
}

void CStat1VarSketch::SetCursorFrom(int)
{
    CStat1VarPlotUI *plot = Plot();
    TStat1VarAppData *data = plot ? plot->Data() : nullptr;
    if (!data || plot->model.analysis < 0)
        return;
    TraceNearest(axes.PixelToPoint(TapPixel().x, TapPixel().y));
}

void CStat1VarSketch::TraceNearest(const TPlotPoint &target)
{
    CStat1VarPlotUI *plot = Plot();
    TStat1VarAppData *data = plot ? plot->Data() : nullptr;
    if (!data || plot->model.analysis < 0)
        return;
    // The y matters only to the normal probability plot, whose points are compared in both
    // directions; other types choose by x.
    plot->model.JumpTo(*data, target.x, &target.y);
    CommitTrace();
}

bool CStat1VarSketch::MoveCursor(int step)
{
    CStat1VarPlotUI *plot = Plot();
    TStat1VarAppData *data = plot ? plot->Data() : nullptr;
    // A move past an end returns false but may still have brought the trace to that end, so the
    // commit below runs in both cases.
    const bool moved = data && plot->model.Move(*data, step);
    if (!moved)
        FlashForbiddenHere();
    CommitTrace();
    return moved;
}

bool CStat1VarSketch::StepCurve(int step)
{
    CStat1VarPlotUI *plot = Plot();
    TStat1VarAppData *data = plot ? plot->Data() : nullptr;
    // A step of 0 has no direction and counts as a failed step, with a flash.
    const bool stepped = data && step != 0 && plot->model.StepCurve(*data, step);
    if (!stepped)
        FlashForbiddenHere();
    CommitTrace();
    return stepped;
}

bool CStat1VarSketch::JumpToRangeStart()
{
    CStat1VarPlotUI *plot = Plot();
    TStat1VarAppData *data = plot ? plot->Data() : nullptr;
    // Going through RestoreTrace applies the same check of analysis and item as a stored word
    // gets. The jump reports true even when there are no items.
    if (data && plot->model.ItemCount(*data) != 0)
        plot->model.RestoreTrace(*data, TStat1TraceWord{plot->model.analysis, 0}.Word());
    CommitTrace();
    return true;
}

bool CStat1VarSketch::JumpToRangeEnd()
{
    CStat1VarPlotUI *plot = Plot();
    TStat1VarAppData *data = plot ? plot->Data() : nullptr;
    // The count is unsigned, so it must be nonzero before 1 is taken off. The last index is also
    // capped at the largest item that fits the word's 28 bits.
    if (data && plot->model.ItemCount(*data) != 0) {
        const auto last = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(plot->model.ItemCount(*data) - 1, Stat1TraceItemLimit));
        plot->model.RestoreTrace(*data, TStat1TraceWord{plot->model.analysis, last}.Word());
    }
    CommitTrace();
    return true;
}

// ---- the pictures ---------------------------------------------------------------------------

void CStat1VarSketch::PlotAllCurves(CPlotter &plotter)
{
    using TPicture = void (CStat1VarSketch::*)(CPlotter &, CStat1VarPlotUI &, const TStat1VarAppData &);
    // By plot type; the normal probability plot draws the model's pairs alone.
    static constexpr TPicture kPictures[PlotTypeCount] = {
        &CStat1VarSketch::DrawHistogram, &CStat1VarSketch::DrawBoxes, nullptr,
        &CStat1VarSketch::DrawLines,     &CStat1VarSketch::DrawBars,  &CStat1VarSketch::DrawPareto,
    };
    CStat1VarPlotUI *plot = Plot();
    if (!plot || plot->model.analysis < 0 || plot->PlotType() < 0 || plot->PlotType() >= PlotTypeCount)
        return;
    // This type must leave before the table is used, because its entry there is null. It also
    // needs no app data.
    if (plot->PlotType() == PlotNormalProbability) {
        DrawNormalProbability(plotter, *plot);
        return;
    }
    if (const TStat1VarAppData *data = plot->Data())
        (this->*kPictures[plot->PlotType()])(plotter, *plot, *data);
}

void CStat1VarSketch::DrawHistogram(CPlotter &plotter, CStat1VarPlotUI &plot, const TStat1VarAppData &data)
{
    const THistogram &h = plot.model.histogram;
    // Shades advance once per bin in bin order, so neighbours differ and the fifth bin has the
    // plain colour again.
    TFillShades shades(data.Pixel(plot.model.analysis));
    for (const THistogramBin &bin : h.bins) {
        if (plotter.interrupt.Stopped())
            return;
        // A bin stores only its upper edge; the lower one is a bin width below. An upper edge of 5
        // with Hwidth 2 gives a bar from 3 to 5.
        DrawBar(*plotter.bitmap, realv::Sub(bin.upper, h.hwidth), bin.upper, Int(0), bin.frequency, shades.Next());
    }
}

void CStat1VarSketch::DrawBoxes(CPlotter &plotter, CStat1VarPlotUI &plot, const TStat1VarAppData &data)
{
    Cbitmap &bitmap = *plotter.bitmap;
    for (int i : plot.model.Analyses(data)) {
        const TBcdReal *v = plot.model.boxes[i];
        // Each box has a band one unit high, set by the analysis number and not by its place among
        // the drawn ones. Analysis 1 takes 3 to 4 with its whiskers at 3.5, and the unit from 2 to
        // 3 stays free below it.
        const TBcdReal low = Int(2 * i + 1), high = Int(2 * i + 2);
        const int top = YPixel(high), bottom = YPixel(low), middle = YPixel(Half(2 * static_cast<std::uint64_t>(i) + 1));
        const int x[5] = {XPixel(v[0]), XPixel(v[1]), XPixel(v[2]), XPixel(v[3]), XPixel(v[4])};
        bitmap.DrawLine(x[0], top, x[0], bottom, kBlack);
        bitmap.DrawLine(x[0], middle, x[1], middle, kBlack);
        const std::uint16_t colour = data.Pixel(i);
        DrawBar(bitmap, v[1], v[2], low, high, colour);
        // The half above the median is darkened twice to set it apart from the lower half.
        DrawBar(bitmap, v[2], v[3], low, high, DarkenedPixel(DarkenedPixel(colour)));
        bitmap.DrawLine(x[3], middle, x[4], middle, kBlack);
        bitmap.DrawLine(x[4], top, x[4], bottom, kBlack);
    }
}

void CStat1VarSketch::DrawNormalProbability(CPlotter &plotter, CStat1VarPlotUI &plot)
{
    for (const TPlotPair &p : plot.model.pairs)
        DrawPoint(*plotter.bitmap, XPixel(p.x), YPixel(p.y), true);
}

void CStat1VarSketch::DrawLines(CPlotter &plotter, CStat1VarPlotUI &plot, const TStat1VarAppData &data)
{
    Cbitmap &bitmap = *plotter.bitmap;
    for (int i : plot.model.Analyses(data)) {
        if (plotter.interrupt.Stopped())
            return;
        const TStat1Analysis &a = data.analyses[i];
        const std::uint16_t colour = data.Pixel(i);
        // Value j stands at x = j + 1, so the first segment joins x = 1 to x = 2. A single value
        // gives no segment, only its point.
        for (std::uint32_t j = 1; j < a.count; ++j)
            bitmap.DrawLine(XPixel(Int(j)), YPixel(SketchUnpacked(a.Value(j - 1))), XPixel(Int(j + 1)),
                            YPixel(SketchUnpacked(a.Value(j))), colour);
        // Points come after the lines and are transparent, so the line shows through their
        // centres.
        for (std::uint32_t j = 0; j < a.count; ++j)
            DrawPoint(bitmap, XPixel(Int(j + 1)), YPixel(SketchUnpacked(a.Value(j))), false);
    }
}

void CStat1VarSketch::DrawBars(CPlotter &plotter, CStat1VarPlotUI &plot, const TStat1VarAppData &data)
{
    const TBcdReal w = plot.model.barWidth;
    for (int i : plot.model.Analyses(data)) {
        if (plotter.interrupt.Stopped())
            return;
        const TStat1Analysis &a = data.analyses[i];
        TFillShades shades(data.Pixel(i));
        for (std::uint32_t j = 0; j < a.count; ++j) {
            // Offset and width are fractions of the unit given to each position: with offset 0.25
            // and width 0.5, value 2 fills 2.25 to 2.75.
            const TBcdReal left = realv::Add(Int(j), plot.model.BarOffset(i));
            DrawBar(*plotter.bitmap, left, realv::Add(left, w), Int(0), SketchUnpacked(a.Value(j)), shades.Next());
        }
    }
}

void CStat1VarSketch::DrawPareto(CPlotter &plotter, CStat1VarPlotUI &plot, const TStat1VarAppData &data)
{
    Cbitmap &bitmap = *plotter.bitmap;
    const std::vector<TPlotPair> &pairs = plot.model.pairs;
    const std::uint16_t colour = data.Pixel(plot.model.analysis);
    TFillShades shades(colour);
    // In these pairs x is the bar's height and y the cumulative value, while the horizontal place
    // comes from the index k.
    for (std::size_t k = 0; k < pairs.size(); ++k)
        DrawBar(bitmap, Int(static_cast<std::int64_t>(k)), Int(static_cast<std::int64_t>(k + 1)), Int(0), pairs[k].x,
                shades.Next());
    // Drawn after the bars so that they do not cover the line. Starting at 1 also covers an empty
    // list without taking 1 from a zero size.
    for (std::size_t k = 1; k < pairs.size(); ++k)
        bitmap.DrawLine(XPixel(Half(k - 1)), YPixel(pairs[k - 1].y), XPixel(Half(k)), YPixel(pairs[k].y), colour);
    for (std::size_t k = 0; k < pairs.size(); ++k)
        DrawPoint(bitmap, XPixel(Half(k)), YPixel(pairs[k].y), true);
}

} // namespace stat1
