/*
 * Draws the plot window of the app and manages its single instance, g_plot. OpenPlotView replaces
 * any earlier window, installs the menu and only then checks the data, so an error box appears
 * over the plot. The window copies the axis ranges when it is built, so a changed range needs a
 * new window, while flags, fits and points are read from the data at each Paint. ToggleFits
 * changes the flag in the data and merely asks for a repaint.
 */
#include "Tamsk/apps/stats/stat2_plot.h"

#include "Tamsk/apps/stats/stat2_fits.h"
#include "Tamsk/apps/stats/stat2_views.h"
#include "Tamsk/apps/stats/stat_plot_marks.h"
#include "Tamsk/language/error_objects.h"
#include "Tamsk/numbers/real_convert.h"
#include "Tamsk/plot/plot_colours.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/app_vars.h"
#include "Tamsk/system/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/desktop.h"
#include "Tamsk/ui/menu.h"
#include "Tamsk/ui/message_box.h"
#include "Tamsk/ui/ui_services.h"

#include <cmath>

namespace stat2 {

namespace {

constexpr int kWidth = 320, kHeight = 219;
constexpr int kPixelLimit = 10000;

// Owned here: created by OpenPlotView, deleted by ClosePlotView, null while no plot is open.
CStat2Plot *g_plot = nullptr;

// Null when another app is current, or when there is no system object or current app.
CApp *CurrentStat2App()
{
    return g_system && g_system->currentApp && g_system->currentApp->Number() == AppStatistics2Var
               ? g_system->currentApp
               : nullptr;
}

// `word` counts 4-byte words, so the reals of the head are at 0, 4, 8 and so on.
double HeadValue(const TStat2VarAppData &data, int word)
{
    const TBcdReal r = ReadStateReal(data.block, StateBytes, word);
    return RealToDouble(&r);
}

// Pixels are clamped to +-10000; a value that is no number lies outside.
int Clamp(double v)
{
    if (std::isnan(v))
        return kPixelLimit;
    // Clamping comes before rounding: a value such as 1e300 would not fit the integer that lround
    // returns, and here it becomes 10000.
    return static_cast<int>(std::lround(std::fmax(-kPixelLimit, std::fmin(kPixelLimit, v))));
}

const char16_t *FitLabel(const TMenuKey *)
{
    const TStat2VarAppData *data = g_plot ? FindData(CurrentStat2App()->Descriptor().state) : nullptr;
    return UiString(data && (data->Flags() & FlagFitsShown) ? 731 : 730);
}
const TMenuKey kFitKey{FitLabel, 0, {}, [](const TMenuKey *, int) { ToggleFits(); }, nullptr};
// Six keys with the fit key in fourth place; the unused places point to the shared blank key.
const TMenuDef kPlotMenu{{&BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &kFitKey, &BlankMenuKey(), &BlankMenuKey()},
                         0, nullptr};

} // namespace

// Keeps the pointer to the data without owning it, so the data must outlive the window.
CStat2Plot::CStat2Plot(TStat2VarAppData *data) : Cwindow(g_desktop, 0, 0, kWidth, kHeight), m_data(data)
{
    m_xMin = HeadValue(*data, 0);
    m_xMax = HeadValue(*data, 4);
    m_yMin = HeadValue(*data, 8);
    m_yMax = HeadValue(*data, 12);
    // An empty or reversed range is widened to one unit, since XPixel and YPixel divide by its
    // length: 3 .. 3 becomes 3 .. 4, and 5 .. 2 becomes 5 .. 6.
    if (!(m_xMax > m_xMin))
        m_xMax = m_xMin + 1;
    if (!(m_yMax > m_yMin))
        m_yMax = m_yMin + 1;
    flags |= kFlagNeedsRepaint;
}

// Scales to width - 1, so that m_xMax falls on the last column. With -10 .. 10 and a width of 320,
// x = 0 gives 10 / 20 * 319 = 159.5, rounded to 160.
int CStat2Plot::XPixel(const TBcdReal &x) const
{
    return Clamp((RealToDouble(&x) - m_xMin) / (m_xMax - m_xMin) * (width - 1));
}

// Measured down from m_yMax, because rows grow downwards. With -10 .. 10 and a height of 219, y =
// 0 gives row 109.
int CStat2Plot::YPixel(const TBcdReal &y) const
{
    return Clamp((m_yMax - RealToDouble(&y)) / (m_yMax - m_yMin) * (height - 1));
}

void CStat2Plot::DrawFit(int analysis, std::uint16_t colour)
{
    // The fit of the analysis is the current fit while its results are in
    // the state's block.
    TStat2Results kept = m_data->results;
    TStat2Results mine;
    // Computed into a local first, so a failure returns before the state's results have been
    // touched.
    if (ComputeAnalysis(*m_data, analysis, 1, mine) > ErrInexact)
        return;
    m_data->results = mine;
    bool have = false;
    int lastY = 0;
    // One sample for each pixel column; px = 0 is m_xMin and px = width - 1 is m_xMax.
    for (int px = 0; px < width; ++px) {
        TBcdReal x{}, y{};
        DoubleToReal(m_xMin + (m_xMax - m_xMin) * px / (width - 1), &x);
        // Where the fit has no ordinary value the curve is interrupted: clearing `have` makes the
        // next good sample start a new piece, so no line crosses the gap.
        if (FitValue(*m_data, x, &y) > ErrInexact || (y.kind != KindPositive && y.kind != KindNegative)) {
            have = false;
            continue;
        }
        const int py = YPixel(y);
        if (have)
            DrawLine(px - 1, lastY, px, py, colour);
        have = true;
        lastY = py;
    }
    // Puts the earlier results back. The code between the swap and this line must not return
    // early, or the state would keep the results of this analysis.
    m_data->results = kept;
}

void CStat2Plot::DrawPoints(int analysis)
{
    const TStat2Analysis &a = m_data->analyses[analysis];
    const bool connect = (m_data->Flags() & FlagConnect) != 0;
    const bool dark = StatMarksDark();
    int lastX = 0, lastY = 0;
    for (std::uint32_t i = 0; i < a.count; ++i) {
        TBcdReal x{}, y{};
        UnpackCompactReal(a.X(i), &x);
        UnpackCompactReal(a.Y(i), &y);
        const int px = XPixel(x), py = YPixel(y);
        // The first point has no predecessor, so it only sets the start of the line.
        if (connect && i > 0)
            DrawLine(lastX, lastY, px, py, ThemeColour(kThemeText));
        lastX = px;
        lastY = py;
    }
    // A second pass, so that the marks lie on top of all the connecting lines.
    for (std::uint32_t i = 0; i < a.count; ++i) {
        TBcdReal x{}, y{};
        UnpackCompactReal(a.X(i), &x);
        UnpackCompactReal(a.Y(i), &y);
        DrawStatMark(*this, a.Mark(), dark, XPixel(x), YPixel(y));
    }
}

void CStat2Plot::Paint()
{
    const std::uint16_t bg = ThemeColour(kThemeBackground), fg = ThemeColour(kThemeText);
    Rect(0, 0, width, height, bg, bg);
    const std::uint32_t head = m_data->Flags();
    TBcdReal zero{};
    IntToReal(0, &zero);
    if (head & 1) {
        // An axis is drawn only when zero lies within the range, its ends included.
        if (m_yMin <= 0 && m_yMax >= 0)
            DrawLine(0, YPixel(zero), width - 1, YPixel(zero), fg);
        if (m_xMin <= 0 && m_xMax >= 0)
            DrawLine(XPixel(zero), 0, XPixel(zero), height - 1, fg);
    }
    // Runs from the last analysis down, so S1 is drawn last and lies on top. Unchecked and empty
    // analyses and user fits get no curve.
    if (head & FlagFitsShown)
        for (int i = AnalysisCount - 1; i >= 0; --i)
            if (m_data->Checked(i) && m_data->analyses[i].count != 0 &&
                !(m_data->analyses[i].fitFlags & FitUser)) {
                const auto &c = m_data->colours[i];
                DrawFit(i, TRgb{c[0], c[1], c[2]}.ToPixel());
            }
    // Points follow the fits, so that marks cover curves.
    for (int i = AnalysisCount - 1; i >= 0; --i)
        if (m_data->analyses[i].count != 0)
            DrawPoints(i);
    flags &= ~kFlagNeedsRepaint;
}

void OpenPlotView()
{
    CApp *app = CurrentStat2App();
    TStat2VarAppData *data = DataForWrite(app);
    if (!data || !g_desktop)
        return;
    // The old window goes first, so g_plot never loses track of one that is still alive.
    ClosePlotView();
    g_plot = new CStat2Plot(data);
    g_desktop->SetFocus(g_plot);
    SetSystemMenu(&kPlotMenu);
    int failing = -1;
    const TErrorCode code = CheckPlotData(*data, &failing);
    // Codes up to ErrInexact count as success; an inexact result is still plotted.
    if (code <= ErrInexact)
        return;
    // The start curtain: a box over the empty plot.
    ShowAnalysisError(code, failing);
}

void ClosePlotView()
{
    CStat2Plot *plot = g_plot;
    // Cleared before the delete, so g_plot never points to a window that is being destroyed. With
    // no plot open, deleting null does nothing.
    g_plot = nullptr;
    delete plot;
}

CStat2Plot *CurrentPlotView() { return g_plot; }

void ToggleFits()
{
    TStat2VarAppData *data = DataForWrite(CurrentStat2App());
    if (!data)
        return;
    const bool shown = (data->Flags() & FlagFitsShown) != 0;
    data->SetFlags(shown ? 0 : FlagFitsShown, shown ? FlagFitsShown : 0);
    // Both must be repainted: the plot for its curves, the menu because FitLabel picks its text by
    // the same flag.
    if (g_plot)
        g_plot->flags |= kFlagNeedsRepaint;
    if (Cmenu *menu = SystemMenu())
        menu->flags |= kFlagNeedsRepaint;
}

} // namespace stat2
