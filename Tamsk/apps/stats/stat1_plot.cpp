/*
 * Draws the Plot view in a desktop window and lets the cursor keys move its trace. OpenPlotView
 * replaces any plot on the current screen, has the model compute from the app's data, stores the
 * shared plot state and reads the window bounds again. Paint then maps the model's values to
 * pixels through XPixel and YPixel, and OnKey moves the model's trace and saves it.
 * OpenAutoscaleView runs the same opening first, then writes the model's window back into the
 * app's data. The window keeps its own copy of the bounds, so LoadWindow must follow a change to
 * them.
 */
#include "Tamsk/apps/stats/stat1_plot.h"

#include "Tamsk/apps/stats/stat_plot_ui.h"

#include "Tamsk/language/error_objects.h"
#include "Tamsk/numbers/real_convert.h"
#include "Tamsk/plot/plot_state.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/app_vars.h"
#include "Tamsk/system/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/desktop.h"
#include "Tamsk/ui/menu.h"
#include "Tamsk/ui/message_box.h"
#include "Tamsk/ui/text.h"
#include "Tamsk/ui/ui_services.h"

#include <algorithm>
#include <cmath>

namespace stat1 {

namespace {

constexpr int kWidth = 320, kHeight = 219;
// Far outside the window, yet small enough for the additions and subtractions done on pixel
// positions.
constexpr int kPixelLimit = 10000;
constexpr int kCaptionHeight = 26;
constexpr std::uint32_t kStringRangeOrder = 1155;
constexpr std::uint16_t kBlack = 0x0000, kWhite = 0x7FFF;

// One plot per calculator screen.
TStatScreenWindows &Plots()
{
    // Created on first use and never deleted, so the registry still exists if a plot is destroyed
    // while the program ends.
    static auto *plots = new TStatScreenWindows;
    return *plots;
}

// Unlike AppOf, this does not fall back to the library's instance: the app in front must be
// Statistics 1Var.
CApp *CurrentStat1App()
{
    return g_system && g_system->currentApp && g_system->currentApp->Number() == AppStatistics1Var
               ? g_system->currentApp
               : nullptr;
}

double D(const TBcdReal &r) { return RealToDouble(&r); }
// Compact reals are unpacked to the full form first, as RealToDouble takes only that.
double D(TCompactReal c)
{
    TBcdReal r{};
    UnpackCompactReal(c, &r);
    return RealToDouble(&r);
}

// Six blank keys, so the plot shows no menu labels.
const TMenuDef kPlotMenu{{&BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(), &BlankMenuKey(),
                          &BlankMenuKey()},
                         0,
                         nullptr};

} // namespace

// The failing analysis counts from 0: 2 gives the title "H3 - ". Any value outside the range, such
// as the -1 OpenPlotView starts with, gives a box without a title. The title has room for one
// digit.
void ShowAnalysisError(TErrorCode code, int failing)
{
    const char16_t *text = UiString(static_cast<std::uint32_t>(ErrorMessageId(code)));
    if (failing >= 0 && failing < AnalysisCount) {
        const char16_t title[6] = {u'H', static_cast<char16_t>(u'1' + failing), u' ', u'-', u' ', 0};
        CMessageBoxNew2(title, text, nullptr, nullptr, false);
    } else {
        CMessageBoxNew(text, nullptr, nullptr, false);
    }
}

// The data is borrowed, not owned. Registering in Plots is what lets CurrentPlotView find this
// window, and the destructor takes it out again.
CStat1Plot::CStat1Plot(TStat1VarAppData *data) : Cwindow(g_desktop, 0, 0, kWidth, kHeight), m_data(data)
{
    Plots().Add(this);
    LoadWindow();
}

CStat1Plot::~CStat1Plot() { Plots().Remove(this); }

void CStat1Plot::LoadWindow()
{
    m_xMin = D(m_data->Real(0));
    m_xMax = D(m_data->Real(4));
    m_yMin = D(m_data->Real(8));
    m_yMax = D(m_data->Real(12));
    // An empty or reversed range would make XPixel divide by zero or mirror the plot, so it
    // becomes one unit wide: 5 to 5 turns into 5 to 6. The negated test also catches NaN.
    if (!(m_xMax > m_xMin))
        m_xMax = m_xMin + 1;
    if (!(m_yMax > m_yMin))
        m_yMax = m_yMin + 1;
    flags |= kFlagNeedsRepaint;
}

// The bounds fall on the first and last pixel columns. With 0 to 10 over 320 pixels, 0 gives 0, 10
// gives 319, and 5 gives 159.5, rounded to 160.
int CStat1Plot::XPixel(double x) const
{
    const double v = (x - m_xMin) / (m_xMax - m_xMin) * (width - 1);
    // Clamping comes before rounding so that a huge value still fits an int. NaN would pass
    // through the clamp, so it is sent off screen separately.
    return std::isnan(v) ? kPixelLimit : static_cast<int>(std::lround(std::clamp<double>(v, -kPixelLimit, kPixelLimit)));
}

// Pixel rows grow downwards, so the distance is taken from the top bound: with 0 to 10 over 219
// rows, 10 gives row 0 and 0 gives row 218.
int CStat1Plot::YPixel(double y) const
{
    const double v = (m_yMax - y) / (m_yMax - m_yMin) * (height - 1);
    return std::isnan(v) ? kPixelLimit : static_cast<int>(std::lround(std::clamp<double>(v, -kPixelLimit, kPixelLimit)));
}

void CStat1Plot::DrawBar(double x0, double x1, double y0, double y1, std::uint16_t fill)
{
    const int left = XPixel(x0), right = XPixel(x1);
    // A negative value puts y1 below y0, so the rows are sorted. The columns are not: callers pass
    // x0 no greater than x1.
    const int top = std::min(YPixel(y0), YPixel(y1)), bottom = std::max(YPixel(y0), YPixel(y1));
    // Both edges are included, so neighbouring bars share one black column.
    Rect(left, top, right - left + 1, bottom - top + 1, kBlack, fill);
}

// The point bitmap ### #.# ###; drawn with white transparent, only the
// black ring shows.
void CStat1Plot::DrawPoint(int x, int y, bool opaque)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            // An opaque centre hides a line running beneath the point; otherwise the pixel there
            // is kept.
            const bool centre = row == 1 && column == 1;
            if (!centre)
                SetPixel(x - 1 + column, y - 1 + row, kBlack);
            else if (opaque)
                SetPixel(x, y, kWhite);
        }
}

void CStat1Plot::DrawHistogram()
{
    const THistogram &h = model.histogram;
    // Bins hold only their upper bound, so the left edge is derived: upper 20 with width 5 draws
    // 15 to 20. This local hides the window's width, which XPixel still uses.
    const double width = D(h.hwidth);
    TFillShades shades(m_data->Pixel(model.analysis));
    for (const THistogramBin &bin : h.bins)
        DrawBar(D(bin.upper) - width, D(bin.upper), 0, D(bin.frequency), shades.Next());
}

void CStat1Plot::DrawBoxes()
{
    for (int i : model.Analyses(*m_data)) {
        const TBcdReal *v = model.boxes[i];
        // The height depends on the analysis number alone: H1 fills 1 to 2 and H2 3 to 4, with a
        // gap of one unit between. Unchecked analyses leave their place empty.
        const double h = 2 * i + 1;
        const int top = YPixel(h + 1), bottom = YPixel(h), middle = YPixel(h + 0.5);
        DrawLine(XPixel(D(v[0])), top, XPixel(D(v[0])), bottom, kBlack);
        DrawLine(XPixel(D(v[0])), middle, XPixel(D(v[1])), middle, kBlack);
        const std::uint16_t colour = m_data->Pixel(i);
        DrawBar(D(v[1]), D(v[2]), h, h + 1, colour);
        // The darker half makes the boundary at v[2] stand out inside the box.
        DrawBar(D(v[2]), D(v[3]), h, h + 1, DarkenedPixel(DarkenedPixel(colour)));
        DrawLine(XPixel(D(v[3])), middle, XPixel(D(v[4])), middle, kBlack);
        DrawLine(XPixel(D(v[4])), top, XPixel(D(v[4])), bottom, kBlack);
    }
}

void CStat1Plot::DrawPoints(const std::vector<TPlotPair> &points, bool opaque)
{
    for (const TPlotPair &p : points)
        DrawPoint(XPixel(D(p.x)), YPixel(D(p.y)), opaque);
}

void CStat1Plot::DrawLines()
{
    for (int i : model.Analyses(*m_data)) {
        const TStat1Analysis &a = m_data->analyses[i];
        const std::uint16_t colour = m_data->Pixel(i);
        // Item j is plotted at x = j + 1, so the first lies at 1. Starting at 1 draws no segment
        // for zero or one item and keeps j - 1 from wrapping.
        for (std::uint32_t j = 1; j < a.count; ++j)
            DrawLine(XPixel(j), YPixel(D(a.Value(j - 1))), XPixel(j + 1), YPixel(D(a.Value(j))), colour);
        for (std::uint32_t j = 0; j < a.count; ++j)
            DrawPoint(XPixel(j + 1), YPixel(D(a.Value(j))), false);
    }
}

void CStat1Plot::DrawBars()
{
    const double w = D(model.barWidth);
    for (int i : model.Analyses(*m_data)) {
        const TStat1Analysis &a = m_data->analyses[i];
        // The offset sets where an analysis's bar starts within each item's unit. With offset 0.5
        // and width 0.4, item 0 covers 0.5 to 0.9 and item 1 covers 1.5 to 1.9.
        const double offset = D(model.BarOffset(i));
        TFillShades shades(m_data->Pixel(i));
        for (std::uint32_t j = 0; j < a.count; ++j)
            DrawBar(j + offset, j + offset + w, 0, D(a.Value(j)), shades.Next());
    }
}

// Bars of unit width and their own height, as the trace and the autoscale
// take them.
void CStat1Plot::DrawPareto()
{
    // In each pair x is the bar's height and y the height of the line. Bar k spans k to k + 1, and
    // its line point sits at the middle, k + 0.5. Points are drawn last so their white centres
    // cover the line.
    const std::uint16_t colour = m_data->Pixel(model.analysis);
    TFillShades shades(colour);
    for (std::size_t k = 0; k < model.pairs.size(); ++k)
        DrawBar(static_cast<double>(k), static_cast<double>(k + 1), 0, D(model.pairs[k].x), shades.Next());
    for (std::size_t k = 1; k < model.pairs.size(); ++k)
        DrawLine(XPixel(k - 0.5), YPixel(D(model.pairs[k - 1].y)), XPixel(k + 0.5), YPixel(D(model.pairs[k].y)),
                 colour);
    for (std::size_t k = 0; k < model.pairs.size(); ++k)
        DrawPoint(XPixel(k + 0.5), YPixel(D(model.pairs[k].y)), true);
}

void CStat1Plot::DrawCaption()
{
    const std::uint16_t bg = ThemeColour(kThemeBackground), fg = ThemeColour(kThemeText);
    // The strip lies over the plot: YPixel uses the full height, so the lowest 26 rows of the
    // window are hidden behind it.
    const int top = height - kCaptionHeight;
    Rect(0, top, width, kCaptionHeight, fg, bg);
    DrawText(model.DefinitionText(*m_data).c_str(), 3, top + 1, TextOptions(width - 6, 1, fg, bg));
    DrawText(model.ValuesText(*m_data).c_str(), 3, top + 13, TextOptions(width - 6, 1, fg, bg));
}

void CStat1Plot::Paint()
{
    const std::uint16_t bg = ThemeColour(kThemeBackground), fg = ThemeColour(kThemeText);
    Rect(0, 0, width, height, bg, bg);
    if (m_data->Flags() & 1) {
        if (m_yMin <= 0 && m_yMax >= 0)
            DrawLine(0, YPixel(0), width - 1, YPixel(0), fg);
        if (m_xMin <= 0 && m_xMax >= 0)
            DrawLine(XPixel(0), 0, XPixel(0), height - 1, fg);
    }
    // A negative analysis means there is no plot to show, as after a failed computation; only the
    // background and axes appear.
    if (model.analysis >= 0) {
        switch (model.type) {
        case PlotHistogram: DrawHistogram(); break;
        case PlotBoxWhisker: DrawBoxes(); break;
        case PlotNormalProbability: DrawPoints(model.pairs, true); break;
        case PlotLine: DrawLines(); break;
        case PlotBar: DrawBars(); break;
        case PlotPareto: DrawPareto(); break;
        default: break;
        }
        TBcdReal x{}, y{};
        model.Cursor(*m_data, &x, &y);
        const int px = XPixel(D(x)), py = YPixel(D(y));
        // The cross is drawn by inversion, so its upright is split into two arms that skip row py.
        // One full upright would invert the centre twice and restore it.
        XorRect(px - 4, py, 9, 1, 0x7FFF);
        XorRect(px, py - 4, 1, 4, 0x7FFF);
        XorRect(px, py + 1, 1, 4, 0x7FFF);
        // Drawn after the cursor so that the cross cannot invert pixels of the caption.
        DrawCaption();
    }
    flags &= ~kFlagNeedsRepaint;
}

void CStat1Plot::StoreTrace()
{
    // The stored state is loaded first so that fields not set here keep their values.
    TPlotState state = LoadPlotState();
    state.app = AppStatistics1Var;
    state.currentCurve = static_cast<std::int32_t>(model.TraceWord());
    state.SetTrace(true);
    StorePlotState(state);
    flags |= kFlagNeedsRepaint;
}

bool CStat1Plot::OnKey(TEvent *event)
{
    bool done = true;
    switch (event->KeyCode()) {
    case kKeyLeft: done = model.Move(*m_data, -1); break;
    case kKeyRight: done = model.Move(*m_data, 1); break;
    case kKeyUp: done = model.StepCurve(*m_data, 1); break;
    case kKeyDown: done = model.StepCurve(*m_data, -1); break;
    default: return Cwindow::OnKey(event);
    }
    // A refused move flashes, but the key still counts as handled and the trace is stored all the
    // same.
    if (!done)
        FlashForbidden();
    StoreTrace();
    return true;
}

void OpenPlotView(bool layoutFromData)
{
    CApp *app = CurrentStat1App();
    TStat1VarAppData *data = DataForWrite(app);
    if (!data || !g_desktop)
        return;
    // Deleting the old plot first keeps one plot per screen in the registry.
    ClosePlotView();
    TPlotState state = LoadPlotState();
    CStat1Plot *plot = new CStat1Plot(data);
    g_desktop->SetFocus(plot);
    SetSystemMenu(&kPlotMenu);
    const int type = PlotTypeToShow(*data);
    if (type == PlotHistogram && !layoutFromData) {
        const TBcdReal low = data->Real(WordHmin), high = data->Real(WordHmax);
        // Equal bounds are refused too. The new window stays open, but nothing is computed and the
        // plot state is not stored.
        if (!(D(low) < D(high))) {
            CMessageBoxNew(UiString(kStringRangeOrder), nullptr, nullptr, false);
            return;
        }
    }
    int failing = -1;
    const TErrorCode code =
        plot->model.Compute(*data, type, layoutFromData || state.CurveChoicePending(), &failing);
    // This follows Compute because the pending choice is read there and cleared below, and because
    // TraceWord needs the computed model.
    state.ResetForStatistics(true);
    state.app = AppStatistics1Var;
    state.SetCurveChoicePending(false);
    state.currentCurve = static_cast<std::int32_t>(plot->model.TraceWord());
    StorePlotState(state);
    // The constructor read the bounds before Compute had run, so they are read again.
    plot->LoadWindow();
    // An inexact result is still plotted. For other failures -1 makes Paint skip the curves,
    // cursor and caption.
    if (code != ErrNone && code != ErrInexact) {
        plot->model.analysis = -1;
        ShowAnalysisError(code, failing);
    }
}

void OpenAutoscaleView()
{
    OpenPlotView(true);
    TStat1VarAppData *data = DataForWrite(CurrentStat1App());
    TPlotWindowValues window{};
    CStat1Plot *plot = CurrentPlotView();
    if (!plot || !data || !plot->model.Autoscale(*data, &window))
        return;
    const double values[4] = {window.xMin, window.xMax, window.yMin, window.yMax};
    for (int k = 0; k < 4; ++k) {
        TBcdReal r{};
        DoubleToReal(values[k], &r);
        // The order of values matches the state block: words 0, 4, 8 and 12 hold xMin, xMax, yMin
        // and yMax.
        data->SetReal(4 * k, r);
    }
    plot->LoadWindow();
}

// Deleting null does nothing, so this can be called with no plot open.
void ClosePlotView() { delete CurrentPlotView(); }

// The cast holds because only the CStat1Plot constructor adds windows to this registry.
CStat1Plot *CurrentPlotView() { return static_cast<CStat1Plot *>(Plots().Current()); }

} // namespace stat1
