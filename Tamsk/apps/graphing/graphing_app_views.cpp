#include "Tamsk/apps/graphing/graphing_app_views.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/home/settings/form_view.h"
#include "Tamsk/plot/curves/curve_set.h"
#include "Tamsk/plot/view/plot_view.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/plot/view/plot_view_state.h"
#include "Tamsk/plot/sketch/sketch.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/tables/num_view.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/state_serializer.h"
#include "Tamsk/ui/windows/view_input_state.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace graphing {

namespace {

constexpr std::uint32_t kStringSymbolicTitle = 1348;

Cbitmap *g_numParent = nullptr;

// The default record's two words (app number and view index) that open a
// Plot view's record.
constexpr std::uint32_t kViewWordsBytes = 8;

// What the view plots: each loaded curve's index and definition texts.
std::u16string CurvesShown(const Grapher &view)
{
    const TCurveSet &set = view.curves;
    std::u16string out;
    for (int k = 0; k < set.loaded; ++k) {
        const int curve = set.CurveIndex(k);
        out.push_back(static_cast<char16_t>(u'0' + curve));
        for (int second = 0; second < (set.Pairs() ? 2 : 1); ++second) {
            const char16_t *text = set.ops && set.ops->definitionText ? set.ops->definitionText(curve, second) : nullptr;
            out += text ? text : u"";
            out.push_back(u'\n');
        }
    }
    return out;
}

// The window the view leaves in the app and the curves it plots, then the
// view's own state (cursor, axes, trace, open tool, what the app adds such
// as the tangent). Reading stops before the view's state.
bool TransferPlotRecord(TStateSerializer &s, TPlotWindow &window, std::u16string &curves, Grapher *view)
{
    for (TBcdReal *r : {&window.xMin, &window.xMax, &window.yMin, &window.yMax})
        if (!TransferPlotReal(s, *r))
            return false;
    char16_t *text = s.IsReading() ? nullptr : curves.data();
    const bool read = s.TransferText(text);
    if (s.IsReading()) {
        curves = text ? text : u"";
        std::free(text);
        return read;
    }
    return read && view->SaveLoadViewState(s);
}

// The Plot views' record: the default record, then the plot record.
void PlotViewGetState(const TAppViewEntry *entry, std::uint32_t *length, void **data)
{
    DefaultViewEvent(entry, length, data);
    Grapher *view = GetCurrentGrapher();
    if (!view || !view->primarySketch || !*data || *length != kViewWordsBytes)
        return;
    TPlotWindow window = view->primarySketch->axes.Window();
    std::u16string curves = CurvesShown(*view);
    TStateSerializer measure = TStateSerializer::Measure();
    if (!TransferPlotRecord(measure, window, curves, view))
        return;
    const std::uint32_t body = measure.Size();
    void *grown = std::realloc(*data, kViewWordsBytes + body);
    if (!grown)
        return;
    *data = grown;
    TStateSerializer writer = TStateSerializer::Writer(static_cast<std::uint8_t *>(grown) + kViewWordsBytes, body);
    if (TransferPlotRecord(writer, window, curves, view))
        *length = kViewWordsBytes + body;
}

// The view just opened takes its record back while it shows what it
// showed: the app's window still the one it left there and the same
// curves. A window changed meanwhile (Plot Setup, a variable, a zoom
// preset) or other curves open the view anew; a record that does not fit
// the view (another layout) changes nothing.
void PlotViewSetState(const TAppViewEntry *, std::uint32_t length, const void *data)
{
    Grapher *view = GetCurrentGrapher();
    if (!view || !view->primarySketch || !data || length <= kViewWordsBytes)
        return;
    TStateSerializer reader =
        TStateSerializer::Reader(static_cast<const std::uint8_t *>(data) + kViewWordsBytes, length - kViewWordsBytes);
    TPlotWindow left{};
    std::u16string curves;
    if (!TransferPlotRecord(reader, left, curves, view) || !SamePlotWindow(left, ReadPlotAppHead().window) ||
        curves != CurvesShown(*view))
        return;
    view->SaveLoadViewState(reader);
}

void UsePlotViewState(TAppViewEntry &view)
{
    view.getState = PlotViewGetState;
    view.setState = PlotViewSetState;
}

bool SameReal(const TBcdReal &a, const TBcdReal &b)
{
    return a.kind == b.kind && a.exponent == b.exponent && a.mantissa == b.mantissa;
}

// Whether a table kept in a Numeric view's block starts where the view just
// opened starts: same start, step, zoom factor and mode.
bool SameTable(const TNumViewInputPart &kept, const TNumViewRange &range)
{
    return kept.mode == range.mode && SameReal(kept.start, range.start) && SameReal(kept.step, range.step) &&
           SameReal(kept.zoomFactor, range.zoomFactor);
}

// The Numeric view's record: the table's cursor and an open edit, or the
// state of the form that is the view of some apps.
void NumericViewGetState(const TAppViewEntry *entry, std::uint32_t *length, void **data)
{
    CaptureViewState(entry, length, data, false, false);
}

// The view just opened takes its record back while its table is the one it
// left: a table changed meanwhile (Num Setup, a variable such as NumStart)
// opens anew, as the Plot views do for another window.
void NumericViewSetState(const TAppViewEntry *entry, std::uint32_t length, const void *data)
{
    const auto *view = dynamic_cast<const ABCNumView *>(CurrentNumericWindow());
    if (view && view->range && data && length >= sizeof(TViewInputState)) {
        TViewInputState kept;
        std::memcpy(static_cast<void *>(&kept), data, sizeof kept);
        if (kept.kind == kViewInputNumView && !SameTable(kept.num, *view->range))
            return;
    }
    RestoreViewState(entry, length, data, nullptr, nullptr);
}

void UseFormViewState(TAppViewEntry &view)
{
    view.getState = FormViewGetState;
    view.setState = FormViewSetState;
}

} // namespace

TEQListCell SymbolicCheckCell(bool (*checked)(int row, int cell))
{
    return TEQListCell{.kind = kCellCheck, .selectable = 1, .widthShare = 0, .order = 0, .checkState = checked};
}

TEQListCell SymbolicLabelCell(const char16_t *(*text)(int row, int cell), std::uint16_t (*pixel)(int row, int cell),
                              std::uint8_t order)
{
    return TEQListCell{.kind = kCellLabel, .order = order, .text = text, .rowColour = pixel};
}

TEQListCell SymbolicExpressionCell(std::uint32_t textId, const char16_t *(*text)(int row, int cell, int mode),
                                   bool (*store)(int row, int cell, TVexaObj *object),
                                   void (*clear)(int row, int cell), std::uint16_t (*pixel)(int row, int cell))
{
    return TEQListCell{.kind = kCellExpression,
                       .selectable = 1,
                       .widthShare = 100,
                       .order = 2,
                       .textId = textId,
                       .getText = text,
                       .setObject = store,
                       .clear = clear,
                       .rowColour = pixel};
}

TEQListDesc SymbolicListDesc(std::uint32_t helpTopic, int rows, int cellsPerLine, int linesPerRow,
                             void (*toggle)(int row, int cell), const TEQListCell *const *cells)
{
    TEQListDesc d;
    d.title = kStringSymbolicTitle;
    d.titleFn = SymbolicListTitle;
    d.helpTopic = helpTopic;
    d.rows = static_cast<std::int8_t>(rows);
    d.cellsPerLine = static_cast<std::int8_t>(cellsPerLine);
    d.linesPerRow = static_cast<std::int8_t>(linesPerRow);
    d.toggleCheck = toggle;
    d.cells = cells;
    return d;
}

int CellsPerRow(const TEQListCell *colourCell) { return colourCell ? 4 : 3; }

void EnterSymbolicList(CApp *app, const TEQListDesc &description)
{
    if (!g_desktop || !app)
        return;
    OpenSymbolicList(description);
}

const std::uint8_t *BeginNumericView(CApp *app)
{
    if (!g_desktop || !app)
        return nullptr;
    LeaveNumericWindow(nullptr);
    app->flags |= AppFlagStateChanged;
    return static_cast<const std::uint8_t *>(app->GetData());
}

TLayout NumericViewLayout()
{
    g_numParent = g_desktop;
    return TLayout{&g_numParent, 0, 0, 320, 219};
}

void ShowNumericView(CNumView *view, const TCurveSetOps *ops, std::uint32_t mask, std::uint32_t helpTopic)
{
    view->LoadColumnMask(ops, mask);
    ShowNumericWindow(view, helpTopic);
}

std::uint8_t *NumericStateToKeep(CApp *app)
{
    return app && CurrentNumericWindow() ? static_cast<std::uint8_t *>(app->GetDataForWrite()) : nullptr;
}

void InstallGraphingViews(TAppViewEntry *views, const TGraphingViews &table)
{
    views[0].enter = table.enterSymbolic;
    views[0].leave = table.leaveSymbolic;
    views[0].getState = ListViewGetState;
    views[0].setState = ListViewSetState;
    views[1].enter = table.plots.full;
    views[6].enter = table.plots.detail;
    views[1].leave = views[6].leave = table.leavePlot;
    UsePlotViewState(views[1]);
    UsePlotViewState(views[6]);
    if (table.plots.table) {
        views[7].enter = table.plots.table;
        views[7].leave = table.leavePlot;
        UsePlotViewState(views[7]);
    }
    views[2].enter = table.enterNumeric;
    views[2].leave = table.leaveNumeric;
    views[2].getState = NumericViewGetState;
    views[2].setState = NumericViewSetState;
    appframe::UseSymbSetupView(views[3]);
    views[4].enter = table.enterPlotSetup;
    views[4].leave = LeaveFormView;
    UseFormViewState(views[4]);
    views[5].enter = table.enterNumSetup;
    views[5].leave = table.enterNumSetup ? LeaveFormView : nullptr;
    if (table.enterNumSetup)
        UseFormViewState(views[5]);
    for (int i = 0; i < 4 && table.presets[i]; ++i)
        views[table.presetView + i].enter = table.presets[i];
    UseDefaultStateGetters(views, table.viewCount);
}

} // namespace graphing
