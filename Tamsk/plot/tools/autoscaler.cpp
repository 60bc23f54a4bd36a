/*
 * Finds the box around the chosen curves and makes a plot window of it. AutoscaleCurves builds a
 * CAutoscaler, whose constructor does the whole run: it takes over caption, menu and focus, paints
 * the curve grid and asks the view for each chosen curve, whose points come back through
 * SampleCurve into the caller's box. The destructor gives caption, menu and focus back. Only then
 * is the box judged, and a cancelled run drops whatever it had gathered.
 */
#include "Tamsk/plot/tools/autoscaler.h"

#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/plot/curves/curve_eval.h"
#include "Tamsk/plot/view/plot_view_windows.h"
#include "Tamsk/plot/drawing/plotter.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

namespace {

constexpr int kGridX = 34, kGridY = 104, kGridStep = 28, kGridRow = 24;

// Key 6 only: Cancel stops the run (the break key does the same).
void CancelAction(const TMenuKey *, int) {}
const TMenuKey kCancelKey = {nullptr, 5, {}, CancelAction, nullptr};
const TMenuDef kCancelMenu = {{nullptr, nullptr, nullptr, nullptr, nullptr, &kCancelKey}, 0x1F, nullptr};

// The mean of two RGB555 pixels, channel by channel, with halves rounded up: 31 and 0 give 16.
std::uint16_t Average(std::uint16_t a, std::uint16_t b)
{
    std::uint16_t out = 0;
    for (int shift = 0; shift <= 10; shift += 5) {
        const int ca = (a >> shift) & 31, cb = (b >> shift) & 31;
        out = std::uint16_t(out | (((ca + cb + 1) / 2) << shift));
    }
    return out;
}

std::uint16_t MenuColour() { return ThemeColour(kThemeLightGrey); }
std::uint16_t TextColour() { return ThemeColour(kThemeText); }
std::uint16_t HighlightColour() { return ThemeColour(kThemeSelection); }
std::uint16_t CellColour() { return ThemeColour(kThemeGrey); }

} // namespace

void TAutoscaleBox::Empty()
{
    // The ends start crossed over, so the first defined value replaces both, and a box that got no
    // values still fails the minimum <= maximum test in AutoscaleBoxResult.
    xMin = yMin = RealPlusInfinity;
    xMax = yMax = RealMinusInfinity;
}

void TAutoscaleBox::Add(const TPlotPoint &point)
{
    // x and y count separately: a point with a defined x and an undefined y still widens the x
    // range. A curve with no defined y thus leaves the y ends crossed, which is reported as no
    // points.
    if (realv::IsDefined(point.x)) {
        if (realv::Less(point.x, xMin))
            xMin = point.x;
        // Not an else branch: the first value has to become the minimum and the maximum.
        if (realv::Less(xMax, point.x))
            xMax = point.x;
    }
    if (realv::IsDefined(point.y)) {
        if (realv::Less(point.y, yMin))
            yMin = point.y;
        if (realv::Less(yMax, point.y))
            yMax = point.y;
    }
}

Grapher::CAutoscaler::CAutoscaler(Grapher *view, std::uint32_t mask, TAutoscaleBox *box)
    : Cwindow(g_desktop, 0, 0, kScreenWidth, PlotAreaHeight), m_view(view), m_layout(view->GetCurveLayout()),
      m_mask(mask), m_box(box)
{
    // Noted before the caption is hidden, so that the destructor brings back only a caption that
    // was showing.
    m_captionWasShown = view->caption && !view->caption->IsHidden();
    m_plottingCaption = new CPlottingCaption();
    if (view->caption)
        view->caption->Hide();
    if (g_system)
        g_system->menu.SetMenu(&kCancelMenu, true);

    m_break.byte = IsPlotBreakKeyHeld() ? PlotterBreakHeldAtStart : PlotterBreakFresh;
    if (g_desktop) {
        g_desktop->MoveChild(this, 0);
        m_previousFocus = g_desktop->Focus();
        g_desktop->SetFocus(this);
    }
    flags |= kFlagNeedsRepaint;
    // Painted by a direct call because the search below runs before the constructor returns. The
    // flag must be set first, or Paint does nothing.
    Paint();
    m_box->Empty();

    view->AddDataToBounds(this);
    const int entries = view->curves.loaded;
    // A layout value of 0 counts as 1; otherwise the loop would never advance.
    const int perChoice = m_layout.curvesPerChoice > 0 ? m_layout.curvesPerChoice : 1;
    for (m_index = 0; m_index < entries && !m_break.BreakRequested(); m_index += perChoice) {
        // The mask has 32 bits, so entries from 32 on are skipped before the shift. Only the bit
        // of a choice's first entry is read: with two curves per choice, bits 0, 2, 4 and so on
        // decide.
        if (m_index >= 32 || !((mask >> m_index) & 1u))
            continue;
        MarkChoice(m_index, true);
        view->AddCurveToBounds(m_index, this);
        MarkChoice(m_index, false);
    }
    m_cancelled = m_break.BreakRequested();
    m_index = m_cancelled ? 1 : 0;
    // No wait for the key's release: a key still held is seen held at the
    // start of the next run, which then ignores it.
}

Grapher::CAutoscaler::~CAutoscaler()
{
    // Focus goes back only if this window still has it; a window that took it since then keeps it.
    if (g_desktop && g_desktop->Focus() == this)
        g_desktop->SetFocus(m_previousFocus);
    delete m_plottingCaption;
    if (g_system)
        g_system->menu.PopMenu(true);
    if (m_captionWasShown && m_view->caption) {
        m_view->caption->flags &= ~kFlagHidden;
        m_view->MarkCaption();
    }
}

void Grapher::CAutoscaler::EntryPlace(int i, int &d, int &c) const
{
    // With 2 entries per curve, entry 5 is component 1 of loaded curve 2, placed in the column of
    // that curve's index.
    const int per = m_layout.entriesPerCurve > 0 ? m_layout.entriesPerCurve : 1;
    d = m_view->curves.CurveIndex(i / per);
    c = i % per;
}

void Grapher::CAutoscaler::DrawEntryLabel(int i, std::uint16_t background)
{
    int d, c;
    EntryPlace(i, d, c);
    if (d < 0)
        return;
    const int y = m_layout.entriesPerCurve > 1 ? kGridY + kGridRow * c : kGridY;
    char16_t label[16] = {};
    TTextBuilder out(label, 15);
    const TCurveSetOps *ops = m_view->curves.ops;
    if (ops && ops->curveName)
        ops->curveName(d, c, out);
    DrawText(label, kGridX + kGridStep * d - 9, y, TextOptions(18, 1, TextColour(), background, 1u << 19));
}

void Grapher::CAutoscaler::MarkChoice(int index, bool on)
{
    const int per = m_layout.curvesPerChoice > 0 ? m_layout.curvesPerChoice : 1;
    const int m = m_layout.maxCurves == 1 ? 13 : 9;
    // A choice that is done gets a blend of menu and cell colour, so it looks different from those
    // still waiting in the plain cell colour.
    const std::uint16_t colour = on ? HighlightColour() : Average(MenuColour(), CellColour());
    for (int i = index; i < index + per && i < m_view->curves.loaded; ++i) {
        int d, c;
        EntryPlace(i, d, c);
        if (d < 0)
            continue;
        const int y = m_layout.entriesPerCurve > 1 ? kGridY + kGridRow * c : kGridY;
        // One pixel smaller on each side than the cell from Paint, which stays visible as a rim:
        // in column 1 the cell covers x 52 to 71 and this mark 53 to 70.
        Rect(kGridX + kGridStep * d - m, y - 2, 2 * m, 15, colour, colour);
        DrawEntryLabel(i, colour);
    }
}

void Grapher::CAutoscaler::Paint()
{
    if (!(flags & kFlagNeedsRepaint))
        return;
    flags &= ~kFlagNeedsRepaint;
    Rect(0, 0, width, height, MenuColour(), MenuColour());
    DrawText(PlotViewString(StringAutoscaling), 0, 44,
             TextOptions(width, 2, TextColour(), MenuColour(), 1u << 19));
    const int per = m_layout.entriesPerCurve > 0 ? m_layout.entriesPerCurve : 1;
    const int columns = m_layout.maxCurves > 0 ? std::min(m_layout.maxCurves, CurveSetMaxCurves) : 0;
    if (columns == 0)
        return;
    bool taken[CurveSetMaxCurves][4] = {};
    const int loaded = m_view->curves.loaded;
    for (int i = 0; i < loaded; ++i) {
        int d, c;
        EntryPlace(i, d, c);
        // Keeps d and c inside the taken array, which has room for four components per curve.
        if (d < 0 || d >= columns || c >= 4)
            continue;
        const int y = per > 1 ? kGridY + kGridRow * c : kGridY;
        std::uint16_t behind = MenuColour();
        if (i < 32 && ((m_mask >> i) & 1u) && !taken[d][c]) {
            behind = CellColour();
            const int x = kGridX - 10 + kGridStep * d;
            if (m_layout.maxCurves == 1)
                Rect(x - 4, y - 3, 28, 17, behind, behind);
            else
                Rect(x, y - 3, 20, 17, behind, behind);
        }
        taken[d][c] = true;
        DrawEntryLabel(i, behind);
    }
    // Places that no loaded entry took get a dot.
    for (int d = 0; d < columns; ++d)
        for (int c = 0; c < per && c < 4; ++c)
            if (!taken[d][c])
                DrawText(u"·", kGridX + kGridStep * d - 9, per > 1 ? kGridY + kGridRow * c : kGridY,
                         TextOptions(18, 1, TextColour(), MenuColour(), 1u << 19));
}

void Grapher::CAutoscaler::SampleCurve(ABCEvaluator &evaluator)
{
    TRealRange range;
    TBcdReal pixel;
    if (CSketch *sketch = m_view->primarySketch) {
        range = sketch->GetXRange();
        pixel = sketch->GetXPixelWidth();
    } else {
        range = m_view->GetXRange();
        pixel = m_view->GetXPixelWidth();
    }
    const TBcdReal step = realv::Mul(pixel, realv::Int(AutoscaleStepPixels));
    // A step that is not above zero would never reach the end of the range.
    if (!realv::Less(RealZero, step) || m_break.BreakRequested())
        return;
    const auto add = [&](const TBcdReal &x) {
        ++m_evaluations;
        m_box->Add(evaluator.Evaluate(x));
    };
    // The ends are added apart from the loop, since steps from the minimum need not land on the
    // maximum. From -6.4 to 6.3 with pixels of 0.1 the step is 0.5: the inner points run from -5.9
    // to 6.1, and 6.6 ends the loop.
    add(range.min);
    add(range.max);
    TBcdReal x = range.min;
    for (int n = 1; n <= AutoscaleMaxInnerPoints; ++n) {
        x = realv::Add(x, step);
        if (!realv::Less(x, range.max))
            break;
        // Only the evaluated value is rounded; the running sum keeps its full digits, so rounding
        // errors do not add up from step to step.
        add(Round12(x));
        // The break is tested after each inner point but the last possible one, after which the
        // loop ends anyway.
        if (n < AutoscaleMaxInnerPoints && m_break.Test())
            break;
    }
}

int AutoscaleBoxResult(const TAutoscaleBox &box)
{
    using namespace realv;
    // Tested first, because the comparisons below make sense only for a box that received both
    // coordinates.
    if (!(LessEq(box.xMin, box.xMax) && LessEq(box.yMin, box.yMax)))
        return AutoscaleNoPoints;
    if (Equal(box.xMin, box.xMax))
        return Equal(box.yMin, box.yMax) ? AutoscaleOnePoint : AutoscaleOneX;
    if (Equal(box.yMin, box.yMax))
        return AutoscaleOneY;
    return 0;
}

int AutoscaleCurves(Grapher *view, std::uint32_t mask, TPlotWindow *window)
{
    TAutoscaleBox box;
    bool cancelled;
    {
        // The inner block ends the run's life here, so its destructor has restored caption, menu
        // and focus before the result is used.
        Grapher::CAutoscaler run(view, mask, &box);
        cancelled = run.Cancelled();
    }
    if (cancelled)
        return AutoscaleCancelled;
    const int result = AutoscaleBoxResult(box);
    if (result != 0)
        return result;
    // From here on the box spans a window. The earlier returns leave the caller's window
    // untouched.
    TPlotWindow effective{};
    effective.xMin = box.xMin;
    effective.xMax = box.xMax;
    effective.yMin = box.yMin;
    effective.yMax = box.yMax;
    *window = WindowFromEffective(effective, view->IsSplit());
    if (Grapher::CSketch *sketch = view->secondarySketch ? view->secondarySketch : view->primarySketch)
        sketch->flags |= SketchJustRescaled;
    return 0;
}
