/*
 * Draws the analyses as marks with their fits, and lets the user trace either. The trace word in
 * the plot state's currentCurve holds the analysis, the point and whether the fit is traced, and
 * cursorX holds the x. The moving methods decode that word, change it, write it back with cursorX,
 * commit the state and then have UpdateTrace place the cursor; the captions decode the same word.
 * Before drawing, CheckHaveCurves evaluates and computes the data, so the fit slots are filled
 * when the curves are set up.
 */
#include "Tamsk/apps/stats/two_var/stat2_plot.h"

#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/apps/stats/two_var/stat2_analysis.h"
#include "Tamsk/apps/stats/two_var/stat2_fits.h"
#include "Tamsk/apps/stats/two_var/stat2_texts.h"
#include "Tamsk/apps/stats/two_var/stat2_views.h"
#include "Tamsk/apps/stats/core/stat_plot_goto.h"
#include "Tamsk/apps/stats/core/stat_plot_marks.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/plot/tools/autoscaler.h"
#include "Tamsk/plot/curves/lazy_context.h"
#include "Tamsk/plot/view/msg_curtains.h"
#include "Tamsk/plot/drawing/plot_colours.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/plot/drawing/plotter.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <cstdint>

namespace stat2 {

namespace {

constexpr std::uint32_t kStringFit = 730;
constexpr std::uint32_t kStringFitShown = 731;
// Pixels beyond this stay off the picture: segments are cut here.
constexpr std::int64_t kPixelReach = 4096;
// The longest caption line.
constexpr int kCaptionUnits = 160;

CApp *CurrentStat2App()
{
    return CurrentAppNumbered(AppStatistics2Var);
}

// The data is looked up again at each call instead of being kept in the view, and callers test the
// result for null.
TStat2VarAppData *CurrentData() { return DataOf(CurrentStat2App()); }

bool Defined(const TBcdReal &r) { return r.kind != KindUndefined; }

// Limits a coordinate while it still has 64 bits, so the narrowing to int cannot wrap: 10000
// becomes 4096 and -10000 becomes -4096.
int Clip(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -kPixelReach, kPixelReach)); }

TBcdReal Unpacked(TCompactReal value)
{
    TBcdReal r{};
    UnpackCompactReal(value, &r);
    return r;
}
TBcdReal PointX(const TStat2Analysis &a, std::uint32_t i) { return Unpacked(a.X(i)); }
TBcdReal PointY(const TStat2Analysis &a, std::uint32_t i) { return Unpacked(a.Y(i)); }

bool InAnalysis(int i) { return i >= 0 && i < AnalysisCount; }

// ---- the curves ---------------------------------------------------------------------------

void CurveName(int curve, int, TTextBuilder &out)
{
    // Curves count from 0 and names from 1, so curve 0 is S1. The clamp to 0 .. 8 keeps the number
    // to a single digit.
    const char16_t name[3] = {u'S', static_cast<char16_t>(u'1' + std::clamp(curve, 0, 8)), 0};
    out.AppendText(name);
}

const char16_t *CurveText(int curve, int)
{
    TStat2VarAppData *data = CurrentData();
    return data && InAnalysis(curve) ? DisplayText(*data, curve, 2, false) : nullptr;
}

TVexaObj *CurveObject(int curve, int)
{
    TStat2VarAppData *data = CurrentData();
    // A missing fit is answered with the zero object instead of null, so the caller has an object
    // to work with in either case.
    if (!data || !InAnalysis(curve) || !(data->analyses[curve].fitFlags & FitSet))
        return StaticZero();
    TVexaObj *fit = data->Slot(curve, 2).GetObject();
    return fit ? fit : StaticZero();
}

bool CurveStore(int curve, int, TVexaObj *object)
{
    TStat2VarAppData *data = DataForWrite(CurrentStat2App());
    if (!data || !InAnalysis(curve) || !object)
        return false;
    // An expression stored through the curve interface becomes the user's own fit of that
    // analysis, replacing the role of the computed one.
    SetUserFit(*data, curve, object);
    return true;
}

const TCurveSetOps kCurveOps = {0, CurveName, CurveText, CurveObject, CurveStore, StatCurveColour<TStat2VarAppData>,
                               StatCurveSetColour<TStat2VarAppData>};

// ---- the "Fit" key ------------------------------------------------------------------------

const char16_t *FitLabel(const TMenuKey *)
{
    // The label depends on the flag that ToggleFits flips, which is why that function also asks
    // for the menu to be repainted.
    const TStat2VarAppData *data = CurrentData();
    return UiString(data && (data->Flags() & FlagFitsShown) ? kStringFitShown : kStringFit);
}

const TMenuKey kFitKey{FitLabel, 0, {}, [](const TMenuKey *, int) { ToggleFits(); }, nullptr};

// Gives null for a null view and for a plot view of another kind, so the methods below test the
// result before use.
CStat2PlotUI *ViewOf(Grapher *view) { return dynamic_cast<CStat2PlotUI *>(view); }

// The point of an analysis nearest to x (the lowest index on ties).
std::uint32_t NearestInX(const TStat2Analysis &a, const TBcdReal &x)
{
    // The strict comparison keeps the first of equal distances: for points at x = 1 and x = 3 and
    // a target of 2, index 0 stays. An empty analysis also gives 0, so callers check the count
    // first.
    std::uint32_t best = 0;
    TBcdReal bestDistance{};
    for (std::uint32_t i = 0; i < a.count; ++i) {
        const TBcdReal d = realv::Abs(realv::Sub(PointX(a, i), x));
        if (i == 0 || realv::Less(d, bestDistance)) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace

const TCurveSetOps &Stat2CurveOps() { return kCurveOps; }

// ---- the sketch ---------------------------------------------------------------------------

void CStatisticsSketch::ClampTraceState()
{
    // The traced place is kept while it still exists: its analysis must be checked and hold
    // points, and either the point index is below the count or, on a fit, cursorX is defined and
    // inside the x range. Anything else resets the trace.
    CStat2PlotUI *view = ViewOf(m_view);
    TStat2VarAppData *data = view ? view->Data() : nullptr;
    TPlotState &state = m_view->PlotState();
    const TStatTraceWord word = TStatTraceWord::From(state.currentCurve);
    bool keep = false;
    if (data && InAnalysis(word.analysis) && data->Checked(word.analysis)) {
        const TStat2Analysis &a = data->analyses[word.analysis];
        if (a.count != 0) {
            if (word.fit) {
                keep = Defined(state.cursorX) && GetXRange().Contains(state.cursorX);
            } else {
                keep = word.point < a.count;
            }
        }
    }
    const bool normal = view && view->NormalMenu();
    // In a split view without the normal menu the old place is dropped even when it would still be
    // valid.
    if (m_view->IsSplit() && !normal)
        keep = false;
    if (!keep) {
        // The reset comes first, because the start place is then written over it: the lowest
        // checked analysis, with the x of its point 0 when it has points.
        state.ResetForStatistics(normal);
        if (normal) {
            TStatTraceWord start;
            const int lowest = data ? LowestChecked(*data) : -1;
            start.analysis = lowest >= 0 ? lowest : StatNoAnalysis;
            state.currentCurve = start.Word();
            if (lowest >= 0 && data->analyses[lowest].count != 0)
                state.cursorX = PointX(data->analyses[lowest], 0);
        }
    }
    m_view->CommitPlotState();
}

// Keeps a pixel inside the sketch: a width of 320 allows 0 .. 319. The inner max keeps the upper
// bound from dropping below 0 for an empty sketch, which std::clamp does not permit.
TPoint CStatisticsSketch::ClampCursor(TPoint point)
{
    return {std::clamp(point.x, 0, std::max(width - 1, 0)), std::clamp(point.y, 0, std::max(height - 1, 0))};
}

// Places the cursor from the plot state without changing that state, so callers must store the new
// word and cursorX beforehand.
void CStatisticsSketch::UpdateTrace()
{
    CStat2PlotUI *view = ViewOf(m_view);
    TStat2VarAppData *data = view ? view->Data() : nullptr;
    const TPlotState &state = m_view->PlotState();
    const TStatTraceWord word = TStatTraceWord::From(state.currentCurve);
    if (!data || !InAnalysis(word.analysis))
        return;
    const TStat2Analysis &a = data->analyses[word.analysis];
    TBcdReal x{}, y{};
    if (word.fit) {
        x = state.cursorX;
        TLazyEvalContext lazy;
        // On a fit the state supplies just x, and y comes from evaluating the curve there. The
        // lazy context is closed once the value has been read.
        y = m_view->EvaluateCurve(word.analysis, x, lazy);
        lazy.Close();
    } else {
        if (a.count == 0)
            return;
        // A point index past the end falls back to the last point. The test for an empty analysis
        // has to come first, as count - 1 would wrap at zero.
        const std::uint32_t i = std::min(word.point, a.count - 1);
        x = PointX(a, i);
        y = PointY(a, i);
    }
    m_view->SetCursor(x, y, this, false);
    // A coordinate without a value keeps the cursor's present pixel on that axis, so a fit
    // undefined at x moves the cursor sideways only.
    const TPoint p{Defined(x) ? Clip(axes.x.ValueToPixel(x)) : CursorPixel().x,
                   Defined(y) ? Clip(axes.y.ValueToPixel(y)) : CursorPixel().y};
    MoveCursorTo(p, ClampCursor(p), true);
}

// A tap picks the nearest data point when points are traced. On a fit just the x of the tap
// counts, and UpdateTrace finds the height from the curve.
void CStatisticsSketch::SetCursorFrom(int)
{
    CStat2PlotUI *view = ViewOf(m_view);
    TStat2VarAppData *data = view ? view->Data() : nullptr;
    TPlotState &state = m_view->PlotState();
    const TStatTraceWord word = TStatTraceWord::From(state.currentCurve);
    if (!data || !InAnalysis(word.analysis))
        return;
    const TPlotPoint target = axes.PixelToPoint(TapPixel().x, TapPixel().y);
    if (!word.fit) {
        TracePointNearest(target);
        return;
    }
    state.cursorX = target.x;
    m_view->CommitPlotState();
    UpdateTrace();
}

// Picks by distance in plot units, not in pixels, so the scales of the axes do not influence which
// point is nearest. It does nothing while a fit is traced.
void CStatisticsSketch::TracePointNearest(const TPlotPoint &target)
{
    CStat2PlotUI *view = ViewOf(m_view);
    TStat2VarAppData *data = view ? view->Data() : nullptr;
    TPlotState &state = m_view->PlotState();
    TStatTraceWord word = TStatTraceWord::From(state.currentCurve);
    if (!data || word.fit || !InAnalysis(word.analysis) || data->analyses[word.analysis].count == 0)
        return;
    const TStat2Analysis &a = data->analyses[word.analysis];
    // From the last point down, strictly nearer: the highest index wins a tie.
    std::uint32_t best = a.count - 1;
    TBcdReal bestDistance{};
    for (std::uint32_t i = a.count; i-- > 0;) {
        // Each intermediate is rounded, so distances that differ just in the digits dropped
        // compare as equal and fall under the tie rule. For offsets 3 and 4 the sum is 9 + 16 = 25
        // and the distance 5.
        const TBcdReal dx = Round12(realv::Sub(PointX(a, i), target.x));
        const TBcdReal dy = Round12(realv::Sub(PointY(a, i), target.y));
        const TBcdReal sum = Round12(realv::Add(Round12(realv::Mul(dx, dx)), Round12(realv::Mul(dy, dy))));
        const TBcdReal d = Round12(realv::Sqrt(sum));
        if (i == a.count - 1 || realv::Less(d, bestDistance)) {
            best = i;
            bestDistance = d;
        }
    }
    word.point = best;
    state.currentCurve = word.Word();
    state.cursorX = PointX(a, best);
    m_view->CommitPlotState();
    UpdateTrace();
}

bool CStatisticsSketch::MoveCursor(int step)
{
    CStat2PlotUI *view = ViewOf(m_view);
    TStat2VarAppData *data = view ? view->Data() : nullptr;
    TPlotState &state = m_view->PlotState();
    TStatTraceWord word = TStatTraceWord::From(state.currentCurve);
    // A fit is moved along by the general x sketch; the rest of this method steps through point
    // indices, in stored order and not by x.
    if (word.fit)
        return CXSketch::MoveCursor(step);
    if (!data || !InAnalysis(word.analysis) || data->analyses[word.analysis].count == 0) {
        FlashForbiddenHere();
        return false;
    }
    const TStat2Analysis &a = data->analyses[word.analysis];
    const std::int64_t count = a.count, current = word.point, s = step;
    std::int64_t next;
    // Steps past an end stop at that end. With 5 points and point 3 traced, -3 gives 0, -1 gives
    // 2, 1 gives 4, and 2 also gives 4.
    if (s < 0 && -s >= current)
        next = 0;
    else if (s < 1 || s < count - current)
        next = current + s;
    else
        next = count - 1;
    // The index in the state may be stale. If point 9 was traced and 5 points remain, a step of 0
    // would keep 9 without this clamp and now gives 4.
    next = std::clamp<std::int64_t>(next, 0, count - 1);
    // A step that cannot move flashes and reports false. A step of 0 is exempt, because StepCurve
    // uses it to refresh the cursor.
    if (next == current && step != 0) {
        FlashForbiddenHere();
        return false;
    }
    word.point = static_cast<std::uint32_t>(next);
    state.currentCurve = word.Word();
    state.cursorX = PointX(a, word.point);
    m_view->CommitPlotState();
    UpdateTrace();
    return true;
}

bool CStatisticsSketch::StepCurve(int step)
{
    CStat2PlotUI *view = ViewOf(m_view);
    TStat2VarAppData *data = view ? view->Data() : nullptr;
    TPlotState &state = m_view->PlotState();
    TStatTraceWord word = TStatTraceWord::From(state.currentCurve);
    if (!data || step == 0)
        return false;
    // A step switches between points and fit, and every second one also changes the analysis.
    // Stepping up from the points of S2 visits the fit of S2, then the points of S1 and the fit of
    // S1; stepping down runs the other way.
    const bool toFit = !word.fit;
    int analysis = InAnalysis(word.analysis) ? word.analysis : 0;
    // The fit is traced on from the x of the point traced until now.
    if (toFit && InAnalysis(word.analysis) && data->analyses[analysis].count != 0)
        state.cursorX = PointX(data->analyses[analysis], std::min(word.point, data->analyses[analysis].count - 1));
    if (!((toFit && step > 0) || (!toFit && step < 0))) {
        const int d = step > 0 ? 1 : -1;
        // Analyses without points are passed over. The bounded count ends the search back at the
        // starting analysis when none has points.
        for (int tries = 0; tries < AnalysisCount; ++tries) {
            // The remainder of a negative number is negative in C++, so the count is added before
            // the second remainder: from index 0 with d = 1, -1 becomes 4.
            analysis = ((analysis - d) % AnalysisCount + AnalysisCount) % AnalysisCount;
            if (data->analyses[analysis].count != 0)
                break;
        }
    }
    const TStat2Analysis &a = data->analyses[analysis];
    word.fit = toFit;
    word.analysis = analysis;
    if (a.count == 0)
        word.point = 0;
    else if (word.point >= a.count)
        word.point = a.count - 1;
    // Coming from a fit, the trace lands on the point whose x is nearest to the cursor, and
    // cursorX is then moved onto that point.
    if (!toFit && a.count != 0) {
        word.point = NearestInX(a, state.cursorX);
        state.cursorX = PointX(a, word.point);
    }
    state.currentCurve = word.Word();
    m_view->CommitPlotState();
    // The zero step places the cursor for the new word, by way of UpdateTrace for points or the
    // base class for a fit.
    MoveCursor(0);
    return true;
}

// The first and last points are those of the stored order, which need not be the leftmost and
// rightmost. While a fit is traced the place stays and just the cursor is updated.
bool CStatisticsSketch::JumpToPoint(bool last)
{
    CStat2PlotUI *view = ViewOf(m_view);
    TStat2VarAppData *data = view ? view->Data() : nullptr;
    TPlotState &state = m_view->PlotState();
    TStatTraceWord word = TStatTraceWord::From(state.currentCurve);
    if (data && !word.fit && InAnalysis(word.analysis) && data->analyses[word.analysis].count != 0) {
        const TStat2Analysis &a = data->analyses[word.analysis];
        word.point = last ? a.count - 1 : 0;
        state.currentCurve = word.Word();
        state.cursorX = PointX(a, word.point);
        m_view->CommitPlotState();
    }
    UpdateTrace();
    return true;
}

bool CStatisticsSketch::JumpToRangeStart() { return JumpToPoint(false); }
bool CStatisticsSketch::JumpToRangeEnd() { return JumpToPoint(true); }

void CStatisticsSketch::PlotAllCurves(CPlotter &plotter)
{
    CStat2PlotUI *view = ViewOf(m_view);
    TStat2VarAppData *data = view ? view->Data() : nullptr;
    if (!data)
        return;
    const TCurveSet &set = m_view->curves;
    // Fits are drawn before the marks, so the data points lie on top of the curves. Both loops
    // count down, which puts the lower analyses over the higher ones.
    if (data->Flags() & FlagFitsShown)
        for (int k = set.loaded - 1; k >= 0; --k) {
            if (plotter.interrupt.Stopped())
                return;
            // k is the position among the loaded curves and i the analysis behind it. The flags
            // are looked up by i, but PlotCurve takes k.
            const int i = set.CurveIndex(k);
            // An analysis without a fit (a user fit never given) draws none.
            if (InAnalysis(i) && data->Checked(i) && (data->analyses[i].fitFlags & FitSet))
                PlotCurve(plotter, k);
        }
    const bool connect = (data->Flags() & FlagConnect) != 0;
    const bool dark = StatMarksDark();
    const std::uint16_t line = ThemeColour(kThemeText);
    for (int i = AnalysisCount - 1; i >= 0; --i) {
        const TStat2Analysis &a = data->analyses[i];
        if (a.count == 0 || !a.x || !a.y)
            continue;
        // The interrupt is polled between analyses, so one that has been started is drawn to its
        // last point.
        if (plotter.interrupt.Stopped())
            return;
        int lastX = 0, lastY = 0;
        for (std::uint32_t k = 0; k < a.count; ++k) {
            const int px = Clip(axes.x.ValueToPixel(PointX(a, k)));
            const int py = Clip(axes.y.ValueToPixel(PointY(a, k)));
            // A segment joins neighbours in stored order and needs a previous point, so the first
            // point draws just its mark. The segment goes in before the mark at its end.
            if (connect && k > 0)
                plotter.bitmap->DrawLine(lastX, lastY, px, py, line);
            DrawStatMark(*plotter.bitmap, a.Mark(), dark, px, py);
            lastX = px;
            lastY = py;
        }
    }
}

// ---- the caption --------------------------------------------------------------------------

void CStatisticsCaption::RenderTraceInfo(TTextBuilder *text)
{
    CStat2PlotUI *view = ViewOf(m_view);
    TStat2VarAppData *data = view ? view->Data() : nullptr;
    const TStatTraceWord word = TStatTraceWord::From(m_view->PlotState().currentCurve);
    if (!data || !InAnalysis(word.analysis)) {
        ClearBand(text);
        return;
    }
    char16_t line[kCaptionUnits + 1] = {};
    // The builder is given one unit less than the array holds, which leaves room for the closing
    // zero.
    TTextBuilder out(line, kCaptionUnits);
    out.AppendText(u"S");
    out.AppendUnsigned(static_cast<std::uint32_t>(word.analysis + 1));
    out.AppendText(u": ");
    // The line shows the definition and not the values: the fit's text after "S2: ", or the texts
    // of the X and Y slots joined by a comma.
    if (word.fit) {
        out.AppendText(DisplayText(*data, word.analysis, 2, false));
    } else {
        out.AppendText(DisplayText(*data, word.analysis, 0, false));
        out.AppendText(u",");
        out.AppendText(DisplayText(*data, word.analysis, 1, false));
    }
    DrawBandText(text, line, false);
}

// Shows the values at the cursor as UpdateTrace last set them, so that has to run before the
// caption is drawn.
void CStatisticsCaption::RenderCurveLabel(TTextBuilder *text)
{
    const TStatTraceWord word = TStatTraceWord::From(m_view->PlotState().currentCurve);
    if (!InAnalysis(word.analysis)) {
        ClearBand(text);
        return;
    }
    if (word.fit) {
        DrawValuePair(text, u"X: ", m_view->cursorX, u"PREDY: ", m_view->cursorY);
        return;
    }
    // "S1:3 X:" of point 3 of S1.
    char16_t label[24] = {};
    TTextBuilder out(label, 23);
    out.AppendText(u"S");
    out.AppendUnsigned(static_cast<std::uint32_t>(word.analysis + 1));
    out.AppendText(u":");
    // Points are stored from 0 and shown from 1.
    out.AppendUnsigned(word.point + 1);
    out.AppendText(u" X:");
    DrawValuePair(text, label, m_view->cursorX, u"Y:", m_view->cursorY);
}

// ---- the view -----------------------------------------------------------------------------

TStat2VarAppData *CStat2PlotUI::Data() const { return CurrentData(); }

Grapher::CSketch *CStat2PlotUI::CreateSketch(const TGeometry &geometry, std::uint32_t sketchFlags)
{
    return new CStatisticsSketch(geometry, this, sketchFlags);
}

Grapher::CCaption *CStat2PlotUI::CreateCaption(const TGeometry &geometry)
{
    return new CStatisticsCaption(geometry, this);
}

// The state's word also carries the point and the fit choice, so it is decoded here instead of
// being used as a curve number.
int CStat2PlotUI::GetCurrentCurve() const { return TStatTraceWord::From(PlotState().currentCurve).analysis; }

void CStat2PlotUI::CheckHaveCurves(std::uint32_t flags)
{
    TStat2VarAppData *data = DataForWrite(CurrentStat2App());
    int failing = -1;
    // A missing app is reported like an app with nothing checked. Otherwise this call evaluates
    // and computes the checked analyses, and with that writes their fit texts.
    const TErrorCode code = data ? CheckPlotData(*data, &failing) : ErrNoDefinitionChecked;
    ShowCurvesOrCurtain(flags, code, failing, u'S', &kCurveOps);
}

TRealRange CStat2PlotUI::GetXRange() const
{
    const TPlotAppHead head = ReadPlotAppHead();
    return {head.window.xMin, head.window.xMax};
}

TBcdReal CStat2PlotUI::GetXPixelWidth() const { return ::GetXPixelWidth(GetXRange()); }

// Callers pass an analysis number, while the base class wants the position among the loaded
// curves. If S4 is loaded at position 1, i = 3 is evaluated as k = 1. An analysis that is not
// loaded gives an undefined value.
TBcdReal CStat2PlotUI::EvaluateCurve(int i, const TBcdReal &x, TLazyEvalContext &lazy)
{
    for (int k = 0; k < curves.loaded; ++k)
        if (curves.CurveIndex(k) == i)
            return Grapher::EvaluateCurve(k, x, lazy);
    return RealUndefined;
}

void CStat2PlotUI::AddDataToBounds(void *scaler)
{
    const TStat2VarAppData *data = Data();
    if (!data || !scaler)
        return;
    bool any = false;
    for (const TStat2Analysis &a : data->analyses)
        any = any || (a.count != 0 && a.x && a.y);
    // Without points nothing is added, so an empty box cannot influence the automatic scale.
    if (!any)
        return;
    TBoundingBox box;
    stat2::AddDataToBounds(*data, box);
    auto *autoscaler = static_cast<CAutoscaler *>(scaler);
    // Two opposite corners are enough to make the scaler take in the whole box.
    autoscaler->AddPoint({box.xMin, box.yMin});
    autoscaler->AddPoint({box.xMax, box.yMax});
}

namespace {

// Go To a point while the data points are traced: the traced analysis's
// point nearest to it (as a tap there picks); else as the framework does.
bool GoToPointClosed(Cdialog *form, bool accepted)
{
    CStat2PlotUI *view = CurrentPlotView();
    auto *sketch = view && view->Trace() ? dynamic_cast<CStatisticsSketch *>(view->primarySketch) : nullptr;
    const TPlotPoint target{form->GetFieldReal(0), form->GetFieldReal(1)};
    if (!accepted || !sketch || TStatTraceWord::From(view->PlotState().currentCurve).fit || !Defined(target.x) ||
        !Defined(target.y))
        return StatGoToPointClosed(form, accepted);
    // The typed point has been used up by picking the nearest data point, so the form is then
    // closed as not accepted and the exact position is not applied as well.
    sketch->TracePointNearest(target);
    return StatGoToPointClosed(form, false);
}

} // namespace

const TDialogPage *CStat2PlotUI::GetSetupForm(int page) const
{
    if (page == PlotPageAppGoTo) {
        // The form loads the cursor from the plot state.
        const_cast<CStat2PlotUI *>(this)->SaveCursorToPlotState();
        // The page is static because its address is returned and used after this call has ended.
        static const TDialogPage pointPage = StatGoToPointPageClosedBy(GoToPointClosed);
        if (Trace() && TStatTraceWord::From(PlotState().currentCurve).fit)
            return Grapher::GetSetupForm(PlotPageGoTo);
        return &pointPage;
    }
    return CZoomPlotUI::GetSetupForm(page);
}

const TMenuKey *CStat2PlotUI::AppKey() const { return &kFitKey; }

CStat2PlotUI *OpenPlotView(int plotMode)
{
    // This test precedes the delete, so a plot view that is already open survives a call that
    // cannot open a new one.
    if (!CurrentStat2App() || !g_desktop)
        return nullptr;
    delete GetCurrentGrapher();
    // Modes outside the two known ones are drawn to the nearer: -1 opens the full layout and 5 the
    // plot beside plot layout.
    const int mode = std::clamp(plotMode, 0, 1);
    auto *view = new CStat2PlotUI(mode);
    view->InstallMenu();
    view->StartPlot(mode == 0 ? PlotLayoutFull : PlotLayoutPlotPlot);
    // The menu is set just when no curtain covers the plot and the view is in mode 0.
    if (!view->curtain && g_system && !view->Mode())
        g_system->menu.SetMenu(view->appMenu, false);
    return view;
}

// Deleting null does nothing, so this may be called with no plot open, and a plot view of another
// kind is left alone.
void ClosePlotView() { delete CurrentPlotView(); }

CStat2PlotUI *CurrentPlotView() { return ViewOf(GetCurrentGrapher()); }

void ToggleFits()
{
    TStat2VarAppData *data = DataForWrite(CurrentStat2App());
    if (!data)
        return;
    const bool shown = (data->Flags() & FlagFitsShown) != 0;
    // SetFlags takes the bits to set and then the bits to clear, so the flag goes in one place or
    // the other.
    data->SetFlags(shown ? 0 : FlagFitsShown, shown ? FlagFitsShown : 0);
    Cwindow *focus = g_desktop ? g_desktop->Focus() : nullptr;
    // While an expression list or the command line has the focus, the flag still changes but the
    // sketches are not marked for repainting.
    const bool editing = dynamic_cast<CEQList *>(focus) || (g_system && focus == &g_system->commandLine);
    if (CStat2PlotUI *view = CurrentPlotView(); view && !editing)
        for (Grapher::CSketch *sketch : {view->primarySketch, view->secondarySketch})
            if (sketch)
                sketch->flags |= SketchRepaintPending | kFlagNeedsRepaint;
    // The key's label follows the flag, so the menu is repainted even when the sketches are not.
    if (Cmenu *menu = SystemMenu())
        menu->flags |= kFlagNeedsRepaint;
}

} // namespace stat2
