/*
 * Supplies the zoom presets of the graphing apps and their Zoom menu. A preset view stores its
 * window, or a pending curve choice, in the app's plot state and then shows the Plot view; a menu
 * item acts on the open view directly. Menu rows are positions, which ZoomItemAt turns into item
 * numbers using the current app's extras, and both the row text and the chosen action go through
 * it so that they agree.
 */
#include "Tamsk/apps/graphing/graphing_zoom.h"

#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/plot/view/plot_helpers.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/plot/view/plot_state.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/plot/sketch/sketch.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/choose_item.h"

#include <algorithm>

namespace {

// Zoom codes of items 0 and 2-8 (-1: another action).
constexpr int kZoomCodes[ZoomFixedItems] = {4, -1, 11, 19, 9, 17, 10, 18, 34, -1, -1};

// Indexed by app number; an app that never sets its extras has a count of 0 and gets no extra
// rows.
TZoomExtras g_extras[AppCount] = {};

TBcdReal Decimal(double value)
{
    TBcdReal r{};
    DoubleToReal(value, &r);
    return r;
}

void ShowPlotView()
{
    if (g_system)
        g_system->ShowAppView(1, nullptr);
}

void WritePreset(const TPlotWindow &window)
{
    WritePlotAppWindow(window);
}

const char16_t *ZoomRowText(CChoose2 *, int index)
{
    const Grapher *view = GetCurrentGrapher();
    const int item = view ? ZoomItemAt(view, index) : index;
    // String ids follow item numbers, not positions: if the first extra is ZoomTrig, row 11 maps
    // to item 13 and shows string 734 + 13 = 747.
    return UiString(StringZoomFirstItem + static_cast<std::uint32_t>(item));
}

const TChooseItem *ZoomRow(CChoose2 *, int)
{
    static const TChooseItem row = CallbackTextRow(ZoomRowText);
    return &row;
}

int ZoomRowCount(CChoose2 *, const TChooseItem *)
{
    const Grapher *view = GetCurrentGrapher();
    return view ? ZoomMenuCount(view) : ZoomFixedItems;
}

const TChooseItem *ZoomItems(Grapher *)
{
    static const TChooseItem list =
        CallbackList(ChooseWord(kChooseList, 733, choose_word::kTitle), ZoomRow, ZoomRowCount);
    return &list;
}

void PrepareZoom(Grapher *view)
{
    // ZoomMenuCount reads this flag, so it must be set before the rows are counted. Undo is
    // offered only when there is no secondary sketch and a previous window exists.
    view->toolState.zoomUndo = !view->secondarySketch && view->PlotState().HasPreviousWindow();
    view->toolState.zoomOptions = 0;
}

void ZoomChosen(Grapher *view, int row, bool selected)
{
    if (selected)
        RunZoomItem(view, ZoomItemAt(view, row));
}

} // namespace

TPlotWindow DecimalWindow() { return {Decimal(-15.9), Decimal(15.9), Decimal(-10.9), Decimal(10.9)}; }

TPlotWindow IntegerWindow(const TPlotWindow &keepY)
{
    return {realv::Int(-159), realv::Int(159), keepY.yMin, keepY.yMax};
}

TPlotWindow TrigWindow()
{
    TPlotWindow w{};
    GetDefaultPlotWindow(&w);
    return w;
}

void EnterAutoscalePreset(const TAppViewEntry *)
{
    // The whole state is loaded and stored back so that only the pending flag changes, and this
    // happens before the view is shown.
    TPlotState state = LoadPlotState();
    state.SetCurveChoicePending(true);
    StorePlotState(state);
    ShowPlotView();
}

void EnterDecimalPreset(const TAppViewEntry *)
{
    WritePreset(DecimalWindow());
    ShowPlotView();
}

void EnterIntegerPreset(const TAppViewEntry *)
{
    // Keeps the stored y range, whereas the menu's Integer item takes y from the sketch on screen.
    WritePreset(IntegerWindow(ReadPlotAppHead().window));
    ShowPlotView();
}

void EnterTrigPreset(const TAppViewEntry *)
{
    WritePreset(TrigWindow());
    ShowPlotView();
}

void SetZoomExtras(int appNumber, const TZoomExtras &extras)
{
    // Numbers outside the table are ignored here, and ZoomExtrasOf answers them with an empty set.
    if (appNumber >= 0 && appNumber < AppCount)
        g_extras[appNumber] = extras;
}

TZoomExtras ZoomExtrasOf(int appNumber)
{
    return appNumber >= 0 && appNumber < AppCount ? g_extras[appNumber] : TZoomExtras{};
}

int ZoomMenuCount(const Grapher *view)
{
    const TZoomExtras extras = ZoomExtrasOf(CurrentPlotAppNumber());
    // Two extras and an undo give 11 + 2 + 1 = 14 rows. The clamp holds the count to the three
    // places in items.
    return ZoomFixedItems + std::clamp(extras.count, 0, 3) + (view->toolState.zoomUndo ? 1 : 0);
}

int ZoomItemAt(const Grapher *, int position)
{
    if (position < ZoomFixedItems)
        return position;
    const TZoomExtras extras = ZoomExtrasOf(CurrentPlotAppNumber());
    const int k = position - ZoomFixedItems;
    // With two extras, position 12 gives k = 1 and the second extra, while position 13 gives k = 2
    // and Undo. The undo flag is not consulted, so positions must stay below ZoomMenuCount.
    return k < std::clamp(extras.count, 0, 3) ? extras.items[k] : ZoomUndo;
}

void RunZoomItem(Grapher *view, int item)
{
    if (!view || item < 0 || item > ZoomUndo)
        return;
    // The bound is tested first because kZoomCodes has entries for the fixed items only. Item 2
    // finds code 11 and is done here; items 1, 9 and 10 hold -1 and fall through to the switch.
    if (item < ZoomFixedItems && kZoomCodes[item] >= 0) {
        view->ApplyWindowRecord(view->ComputeZoomWindow(std::uint32_t(kZoomCodes[item])), WindowXChanged);
        return;
    }
    switch (item) {
    case ZoomBox:
        view->StartBoxZoom();
        return;
    case ZoomFactors:
        view->OpenSetupForm(PlotPageZoomFactors);
        return;
    case ZoomAutoscale:
        view->ChooseCurveFirst();
        return;
    case ZoomDecimal:
        view->ApplyWindowRecord(DecimalWindow(), WindowXChanged);
        return;
    case ZoomInteger: {
        // The y range the view shows now, not the one stored.
        TPlotWindow shown = ReadPlotAppHead().window;
        // Without a primary sketch the stored y range is used after all.
        if (view->primarySketch) {
            const TRealRange y = view->primarySketch->axes.y.WindowRange();
            shown.yMin = y.min;
            shown.yMax = y.max;
        }
        view->ApplyWindowRecord(IntegerWindow(shown), WindowXChanged);
        return;
    }
    case ZoomTrig:
        view->ApplyWindowRecord(TrigWindow(), WindowXChanged);
        return;
    case ZoomUndo:
        view->ApplyPendingWindow();
        return;
    default:
        return;
    }
}

const Grapher::TMenuCommand &GraphingZoomCommand()
{
    static const Grapher::TMenuCommand command = {ZoomItems, nullptr, nullptr, ZoomChosen, nullptr,
                                                  nullptr,   nullptr, nullptr, nullptr,    PrepareZoom};
    return command;
}
