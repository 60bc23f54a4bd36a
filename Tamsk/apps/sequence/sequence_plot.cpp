/*
 * Draws the terms of sequences as a stairstep or cobweb plot, and traces, tabulates and autoscales
 * them. OpenSequencePlot loads the checked, computable sequences into a new view, which creates
 * the sketch, table and caption. MakeEvaluator picks the evaluator that turns an index into a
 * point for the current plot type; drawing and autoscaling both go through it, so the bounds are
 * fitted to the same points that are drawn. The sketch and the table share the index in the plot
 * state's cursorX, which OpenSequencePlot sets to a valid term before the mode starts.
 */
#include "Tamsk/apps/sequence/sequence_plot.h"

#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/apps/sequence/sequence_model.h"
#include "Tamsk/apps/sequence/sequence_state.h"
#include "Tamsk/apps/sequence/sequence_terms.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_parts.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/plot/tools/autoscaler.h"
#include "Tamsk/plot/view/captions.h"
#include "Tamsk/plot/drawing/plot_colours.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/plot/view/plot_table.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/plot/sketch/sketch_x_function.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/windows/desktop.h"

#include <algorithm>
#include <cstdint>

namespace sequenceapp {

namespace {

constexpr std::uint32_t kTableFlags = 0x80000;
constexpr std::uint32_t kExtraDecoratorStyle = 0x200020;
// Pixels beyond this stay off the picture: segments are cut here.
constexpr std::int64_t kPixelReach = 4096;
constexpr std::uint16_t kBlack = 0;

bool Defined(const TBcdReal &r) { return r.kind != KindUndefined; }

// A failed rounding becomes the undefined real, which DrawnRange and CheckPlotSetup test for.
TBcdReal Floor(const TBcdReal &x)
{
    TBcdReal out{};
    return IsMathOk(FloorReal(&x, &out)) ? out : RealUndefined;
}

TBcdReal Ceil(const TBcdReal &x)
{
    TBcdReal out{};
    return IsMathOk(CeilReal(&x, &out)) ? out : RealUndefined;
}

// Clamps in 64 bits before narrowing, so a far-off pixel cannot wrap around in the int: 5000000000
// becomes 4096 and -9000 becomes -4096.
int Clip(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -kPixelReach, kPixelReach)); }

// Null when there is no current grapher or it is another kind of view.
CSequencePlotUI *View() { return dynamic_cast<CSequencePlotUI *>(GetCurrentGrapher()); }

const std::uint8_t *AppState()
{
    CApp *app = SequenceApp();
    return app ? static_cast<const std::uint8_t *>(app->GetData()) : nullptr;
}

std::unique_ptr<CStaircaseEvaluator> MakeEvaluator(int sequence)
{
    if (SequencePlotType() == PlotCobweb)
        return std::make_unique<CCobwebEvaluator>(sequence);
    return std::make_unique<CStaircaseEvaluator>(sequence);
}

struct TPathPoint {
    bool drawable = false;
    int x = 0, y = 0;
};

} // namespace

std::uint32_t SequencePlotType()
{
    // A stored value other than PlotCobweb, or a missing app, counts as stairstep.
    const std::uint8_t *state = AppState();
    return state && StateWord(state, OffsetPlotType) == PlotCobweb ? PlotCobweb : PlotStairstep;
}

// ---- evaluators -----------------------------------------------------------------------

TPlotPoint CStaircaseEvaluator::Evaluate(const TBcdReal &n)
{
    return {n, EvaluateSequenceTerm(m_sequence, n, m_lazy)};
}

TPlotPoint CCobwebEvaluator::Evaluate(const TBcdReal &n)
{
    const TBcdReal u = EvaluateSequenceTerm(m_sequence, n, m_lazy);
    // Both coordinates are the term, so the points lie on the line y = x and the index itself does
    // not show: terms 2, 4, 3 give (2,2), (4,4), (3,3).
    const TBcdReal r = Defined(u) ? Round12(u) : RealUndefined;
    return {r, r};
}

// ---- the sketch ------------------------------------------------------------------------

void CSequenceSketch::UpdateTrace()
{
    TPlotState &state = m_view->PlotState();
    if (state.currentCurve < 0 && m_view->curves.loaded != 0)
        m_view->SetCurrentCurve(0);
    const TBcdReal n = state.cursorX;
    TLazyEvalContext lazy;
    const TBcdReal u = m_view->EvaluateCurve(m_view->GetCurrentCurve(), n, lazy);
    lazy.Close();
    const bool cobweb = SequencePlotType() == PlotCobweb;
    // In a cobweb the horizontal axis carries term values, so the cursor stands at the term and
    // not at its index.
    const TBcdReal x = cobweb ? u : n;
    m_view->SetCursor(x, u, this, false);
    // An undefined coordinate keeps its present pixel, so the cursor stays put along that axis.
    const TPoint p{Defined(x) ? Clip(axes.x.ValueToPixel(x)) : CursorPixel().x,
                   Defined(u) ? Clip(axes.y.ValueToPixel(u)) : CursorPixel().y};
    MoveCursorTo(p, ClampCursor(p), true);
}

TBcdReal CSequenceSketch::GetJumpTarget(int target)
{
    // A horizontal pixel of a cobweb stands for a term value, which tells no index; the zero
    // answered is a value that AcceptsX refuses.
    if (SequencePlotType() == PlotCobweb)
        return RealZero;
    TBcdReal x = axes.x.PixelToReal(target);
    // Rounds to no decimals so that the jump lands on an index: a pixel at 3.4 gives 3.
    TBcdReal rounded{};
    if (!RoundRealTo(&x, 0, &rounded, false))
        return RealUndefined;
    return rounded;
}

bool CSequenceSketch::MoveCursor(int step)
{
    const TBcdReal n = m_view->PlotState().cursorX;
    // Terms start at 1, so a step left from there is refused with a flash. A longer step from
    // further right stops at 1 instead: from 3, a step of -5 gives -2, which becomes 1.
    if (step < 0 && realv::LessEq(n, RealOne)) {
        FlashForbiddenHere();
        return false;
    }
    TBcdReal next = Round12(realv::Add(n, realv::Int(step)));
    if (step < 0 && realv::Less(next, RealOne))
        next = RealOne;
    return JumpToValue(next, true);
}

TPoint CSequenceSketch::ClampCursor(TPoint point)
{
    // The inner max keeps the upper bound from dropping below 3 in a very small sketch, as
    // std::clamp needs low <= high. A width of 320 gives 3 to 316, a width of 5 gives 3 to 3.
    const int maxX = std::max(3, width - 4), maxY = std::max(3, height - 4);
    return {std::clamp(point.x, 3, maxX), std::clamp(point.y, 3, maxY)};
}

TRealRange CSequenceSketch::DrawnRange() const
{
    TRealRange range = m_view->GetXRange();
    // The horizontal axis of a cobweb shows values, so the visible part cannot tell which indexes
    // matter and the whole N range is drawn.
    if (SequencePlotType() == PlotCobweb)
        return range;
    const TRealRange visible = axes.x.GetRange();
    TBcdReal start = Floor(visible.min);
    const TBcdReal end = Ceil(visible.max);
    // Answers an empty range, 1 to 0, which PlotAllCurves turns away because its maximum is below
    // its minimum.
    if (!Defined(start) || !Defined(end))
        return {RealOne, RealZero};
    // Starts one index further left, since the riser at an index belongs to the step from the
    // index before it. With 4 to 8.2 visible, start goes from 4 to 3 and end is 9, so an N range
    // of 1 to 20 is cut to 3 to 9.
    if (realv::LessEq(start, end))
        start = realv::Sub(start, RealOne);
    if (realv::Less(range.min, start))
        range.min = start;
    if (realv::Less(end, range.max))
        range.max = end;
    return range;
}

void CSequenceSketch::PlotAllCurves(CPlotter &plotter)
{
    const bool cobweb = SequencePlotType() == PlotCobweb;
    if (cobweb) {
        const TRealRange xr = axes.x.GetRange(), yr = axes.y.GetRange();
        // The line y = x is drawn where the two axis ranges overlap: x from -5 to 10 and y from 0
        // to 20 give a line from 0 to 10. Ranges that do not meet leave lo above hi, and no line.
        const TBcdReal lo = realv::Less(xr.min, yr.min) ? yr.min : xr.min;
        const TBcdReal hi = realv::Less(xr.max, yr.max) ? xr.max : yr.max;
        if (realv::LessEq(lo, hi)) {
            const std::uint16_t third = static_cast<std::uint16_t>((GetPlotThemeColours() >> 32) & 0xFFFF);
            const std::uint16_t colour = IsLightThemeBackground() ? kBlack : third;
            plotter.bitmap->DrawLine(Clip(axes.x.ValueToPixel(lo)), Clip(axes.y.ValueToPixel(lo)),
                                     Clip(axes.x.ValueToPixel(hi)), Clip(axes.y.ValueToPixel(hi)), colour);
        }
    }
    const TRealRange range = DrawnRange();
    if (!Defined(range.min) || !Defined(range.max) || realv::Less(range.max, range.min))
        return;
    TCurveSet &set = m_view->curves;
    // Runs from last to first, so that curve 0 is painted last and lies on top where curves cross.
    for (int k = set.loaded - 1; k >= 0; --k) {
        if (plotter.interrupt.Stopped())
            return;
        const std::uint16_t colour = CurvePixelColour(set, k);
        std::unique_ptr<CStaircaseEvaluator> evaluator = MakeEvaluator(set.CurveIndex(k));
        TPathPoint previous;
        auto dot = [&](const TPathPoint &p) {
            if (p.drawable)
                plotter.FillRect(p.x - 1, p.x + 1, p.y - 1, p.y + 1, colour);
        };
        for (TBcdReal n = Round12(range.min); realv::LessEq(n, range.max); n = Round12(realv::Add(n, RealOne))) {
            const TPlotPoint point = evaluator->Evaluate(n);
            TPathPoint p;
            p.drawable = Defined(point.x) && Defined(point.y);
            if (p.drawable) {
                p.x = Clip(axes.x.ValueToPixel(point.x));
                p.y = Clip(axes.y.ValueToPixel(point.y));
            }
            // A segment needs both its ends, so an undefined term leaves a gap and its neighbours
            // are not joined across it. The first index has no drawable previous point and draws
            // no segment either.
            if (previous.drawable && p.drawable) {
                if (cobweb) {
                    // Vertical first, then horizontal: terms 2 and 4 go from (2,2) up to (2,4) and
                    // across to (4,4), back on the line y = x.
                    plotter.VLine(previous.x, std::min(previous.y, p.y), std::max(previous.y, p.y), colour);
                    plotter.HLine(std::min(previous.x, p.x), std::max(previous.x, p.x), p.y, colour);
                } else {
                    // Horizontal first, then vertical: with term 2 at N = 1 and term 4 at N = 2,
                    // the line runs at height 2 from 1 to 2 and then rises to 4.
                    plotter.HLine(std::min(previous.x, p.x), std::max(previous.x, p.x), previous.y, colour);
                    plotter.VLine(p.x, std::min(previous.y, p.y), std::max(previous.y, p.y), colour);
                }
            }
            // Each point gets its dot one turn late, after the segment that leaves it; the call
            // after the loop draws the dot still owed, also when the loop was broken off.
            dot(previous);
            previous = p;
            // Tested after the point has been handled, so an interrupted or failed curve keeps
            // what it has drawn so far.
            if (plotter.interrupt.Test() || evaluator->Lazy().failed)
                break;
        }
        dot(previous);
        plotter.EndIfStopped(*evaluator);
    }
}

// ---- the view --------------------------------------------------------------------------

Grapher::CSketch *CSequencePlotUI::CreateSketch(const TGeometry &geometry, std::uint32_t flags)
{
    return new CSequenceSketch(geometry, this, flags);
}

Grapher::CTable *CSequencePlotUI::CreateTable(const TGeometry &geometry)
{
    return new CSequenceTable(geometry, this);
}

Grapher::CCaption *CSequencePlotUI::CreateCaption(const TGeometry &geometry)
{
    return new CSequenceCaption(geometry, this);
}

// ---- the caption -----------------------------------------------------------------------

void CSequenceCaption::RenderTraceInfo(TTextBuilder *text)
{
    ClearBand(text);
    const TCurveSet &set = m_view->curves;
    const int k = m_view->GetCurrentCurve();
    // The place in the loaded set is not the sequence number: with U3 alone loaded, place 0 is
    // sequence 2, and the label below shows (2 + 1) % 10 = 3. No current curve gives -1, which
    // leaves the band cleared.
    const int sequence = k >= 0 && k < set.loaded ? set.CurveIndex(k) : -1;
    if (sequence < 0 || sequence >= SequenceCount)
        return;
    const char16_t label[] = {u'U', char16_t(u'0' + (sequence + 1) % 10), u'(', u'1', u',', u'2', u',', u'N',
                              u')', u':', u' ', 0};
    const int right = InnerWidth();
    int pen = DrawCaptionText(text, label, 0, right);
    // The three definitions while the band has room; the last one shown may
    // be cut at its end.
    bool first = true;
    for (const int row : {RowFirst, RowSecond, RowGeneral}) {
        // The room is checked only when no text builder is given; with one, the three definitions
        // are passed on whatever the pen position.
        if (!text && pen >= right)
            break;
        if (!first)
            pen = DrawCaptionText(text, u", ", pen, right);
        pen = DrawCaptionText(text, DefinitionText(sequence, row), pen, right);
        first = false;
    }
}

// ---- the table -------------------------------------------------------------------------

CSequenceTable::CSequenceTable(const TGeometry &geometry, Grapher *view) : CPlotTable(geometry, view, kTableFlags)
{
    if (CPlotTableView *table = View()) {
        // The rows are bounded to N from 1 upward, matching the indexes that AcceptsX takes.
        table->minimum = RealOne;
        table->maximum = RealPlusInfinity;
        if (view->curves.loaded == 0)
            table->SetStartAndStep(RealOne, false, RealOne);
    }
}

void CSequenceTable::RefreshRows()
{
    CPlotTableView *table = View();
    if (!table)
        return;
    const TBcdReal n = m_view->PlotState().cursorX;
    // A cursor value that is no valid index leaves the rows where they are; the repaint is asked
    // for either way.
    if (m_view->AcceptsX(n))
        table->SetStartAndStep(n, false, RealOne);
    table->flags |= kFlagNeedsRepaint;
}

int CSequencePlotUI::CheckPlotSetup(std::uint32_t flags)
{
    const TRealRange n = GetXRange();
    // Tests the range after rounding to whole indexes, so it also catches one that holds none:
    // Nmin 2.3 and Nmax 2.8 become 3 and 2.
    if (!Defined(n.min) || !Defined(n.max) || realv::Less(n.max, n.min))
        return static_cast<int>(StringNRangeOrder);
    return Grapher::CheckPlotSetup(flags);
}

std::uint32_t CSequencePlotUI::GetDecoratorStyle() const
{
    return Grapher::GetDecoratorStyle() | kExtraDecoratorStyle;
}

TRealRange CSequencePlotUI::GetXRange() const
{
    const std::uint8_t *state = AppState();
    if (!state)
        return {RealOne, RealOne};
    // Rounds inward so that no index outside the settings is taken: 1.5 to 9.7 becomes 2 to 9.
    return {Round12(Ceil(StateReal(state, OffsetNmin))), Round12(Floor(StateReal(state, OffsetNmax)))};
}

bool CSequencePlotUI::AcceptsX(const TBcdReal &x) const
{
    return x.kind == 1 && IsIntegerReal(&x) && !IsRealZero(&x);
}

TBcdReal CSequencePlotUI::EvaluateCurve(int i, const TBcdReal &x, TLazyEvalContext &lazy)
{
    // A place outside the loaded set gives zero, a defined value, so UpdateTrace still puts the
    // cursor at height 0.
    if (i < 0 || i >= curves.loaded)
        return RealZero;
    return EvaluateSequenceTerm(curves.CurveIndex(i), x, lazy);
}

void CSequencePlotUI::AddCurveToBounds(int index, void *scaler)
{
    if (index < 0 || index >= curves.loaded)
        return;
    std::unique_ptr<CStaircaseEvaluator> evaluator = MakeEvaluator(curves.CurveIndex(index));
    // The cast is unchecked: scaler must point to a CAutoscaler.
    static_cast<CAutoscaler *>(scaler)->SampleCurve(*evaluator);
    evaluator->Lazy().Close();
}

CSequencePlotUI *OpenSequencePlot(int plotMode)
{
    // The current grapher goes whatever its kind, so pointers to it are dead after this call.
    delete GetCurrentGrapher();
    auto *view = new CSequencePlotUI();
    std::uint32_t mask = 0;
    // Both tests are needed: an analysis run without clearChecks can leave the check bit on a
    // sequence that is not computable.
    for (int k = 0; k < SequenceCount; ++k)
        if (((CheckedRows() >> k) & 1) && IsComputable(k))
            mask |= 1u << k;
    view->LoadCurves(&SequenceCurveOps(), mask);
    view->InstallMenu(plotMode);
    // The trace starts on a term.
    TPlotState &state = view->PlotState();
    // Tries the start of the N range first, then 1 if that is no valid index either: an Nmin of 0
    // stays 0, is refused, and the trace starts at 1.
    if (!view->AcceptsX(state.cursorX))
        state.cursorX = view->GetXRange().min;
    if (!view->AcceptsX(state.cursorX))
        state.cursorX = RealOne;
    view->StartInMode(plotMode);
    return view;
}

CSequencePlotUI *CurrentSequencePlot() { return View(); }

} // namespace sequenceapp
