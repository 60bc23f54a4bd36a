#include "Tamsk/apps/graphing/graphing_app_views.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/home/settings/form_view.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/views.h"
#include "Tamsk/ui/tables/num_view.h"
#include "Tamsk/ui/windows/desktop.h"

namespace graphing {

namespace {

constexpr std::uint32_t kStringSymbolicTitle = 1348;

Cbitmap *g_numParent = nullptr;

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
    if (table.plots.table) {
        views[7].enter = table.plots.table;
        views[7].leave = table.leavePlot;
    }
    views[2].enter = table.enterNumeric;
    views[2].leave = table.leaveNumeric;
    appframe::UseSymbSetupView(views[3]);
    views[4].enter = table.enterPlotSetup;
    views[4].leave = LeaveFormView;
    views[5].enter = table.enterNumSetup;
    views[5].leave = table.enterNumSetup ? LeaveFormView : nullptr;
    for (int i = 0; i < 4 && table.presets[i]; ++i)
        views[table.presetView + i].enter = table.presets[i];
    UseDefaultStateGetters(views, table.viewCount);
}

} // namespace graphing
