#include "Tamsk/apps/graphing/graphing_parameter_views.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/home/settings/form_view.h"
#include "Tamsk/language/objects.h"
#include "Tamsk/numbers/real_value_ops.h"
#include "Tamsk/plot/autoscaler.h"
#include "Tamsk/plot/colour_choice.h"
#include "Tamsk/plot/plot_axis.h"
#include "Tamsk/plot/plot_menus.h"
#include "Tamsk/plot/plot_view_data.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/system_object.h"
#include "Tamsk/system/views.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/tables/num_view.h"
#include "Tamsk/ui/windows/desktop.h"

#include <algorithm>
#include <utility>

namespace graphing {

namespace {

constexpr std::uint32_t kStringEnterFunction = 446;
constexpr std::uint32_t kStringSymbolicTitle = 1348;
constexpr std::uint32_t kStringPlotSetup = 1352;
constexpr std::uint32_t kNumViewFlags = 0x404000;
constexpr int kHomeX = 23, kHomeY = 24;
constexpr int kFirstPageFields = 9;

const TParameterViews *g_views[AppCount] = {};

const TParameterViews *Current()
{
    if (!g_system || !g_system->currentApp)
        return nullptr;
    return ParameterViewsOf(g_system->currentApp->Number());
}

bool Defined(const TBcdReal &r) { return r.kind != KindUndefined; }

// ---- the Symbolic list -----------------------------------------------------------------

// Line c of a row holds component c: its check box (first line only), its
// label and its expression. A one-line row ends with the colour cell; a
// two-line row has it under the check box, three cells a line.
int CellsPerLine(const TParameterViews &v) { return v.layout->slotsPerCurve == 2 ? 3 : 4; }

int SlotOfCell(int row, int cell)
{
    const TParameterViews *v = Current();
    return v ? row * v->layout->slotsPerCurve + cell / CellsPerLine(*v) : -1;
}

bool RowChecked(int row, int)
{
    const TParameterViews *v = Current();
    return v && ((CheckedCurves(*v->layout) >> row) & 1);
}

const char16_t *RowLabel(int, int cell)
{
    const TParameterViews *v = Current();
    return v ? v->rowLabels[std::clamp(cell / CellsPerLine(*v), 0, 1)] : u"";
}

const char16_t *RowText(int row, int cell, int)
{
    const TParameterViews *v = Current();
    return v ? SlotText(*v->layout, SlotOfCell(row, cell)) : u"";
}

bool RowStore(int row, int cell, TVexaObj *object)
{
    const TParameterViews *v = Current();
    return v && StoreSlot(*v->layout, SlotOfCell(row, cell), object);
}

void RowClear(int row, int cell)
{
    if (const TParameterViews *v = Current())
        ClearSlot(*v->layout, SlotOfCell(row, cell));
}

void RowToggle(int row, int)
{
    if (const TParameterViews *v = Current())
        ToggleCurve(*v->layout, row);
}

std::uint16_t RowPixel(int row, int)
{
    const TParameterViews *v = Current();
    const std::uint32_t c = v ? CurveColour(*v->layout, row) : 0;
    const std::uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    return static_cast<std::uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

const TEQListCell kCheckCell{.kind = kCellCheck, .selectable = 1, .widthShare = 0, .order = 0, .checkState = RowChecked};
const TEQListCell kLabelCell{.kind = kCellLabel, .order = 1, .text = RowLabel, .rowColour = RowPixel};
const TEQListCell kExpressionCell{.kind = kCellExpression,
                                  .selectable = 1,
                                  .widthShare = 100,
                                  .order = 2,
                                  .textId = kStringEnterFunction,
                                  .getText = RowText,
                                  .setObject = RowStore,
                                  .clear = RowClear,
                                  .rowColour = RowPixel};
std::uint32_t RowColourValue(int row)
{
    const TParameterViews *v = Current();
    return v ? CurveColour(*v->layout, row) : 0;
}

void StoreRowColour(int row, std::uint32_t colour)
{
    if (const TParameterViews *v = Current())
        SetCurveColour(*v->layout, row, colour);
}

using TColourCell = TCurveColourCell<RowColourValue, StoreRowColour>;
const TEQListCell kColourAtEnd = TColourCell::Make(3, 12, false);
const TEQListCell kColourUnderCheck = TColourCell::Make(0, 5, false);
const TEQListCell *const kOneLine[4] = {&kCheckCell, &kLabelCell, &kExpressionCell, &kColourAtEnd};
const TEQListCell *const kTwoLines[6] = {&kCheckCell,        &kLabelCell, &kExpressionCell,
                                         &kColourUnderCheck, &kLabelCell, &kExpressionCell};

const TEQListDesc &SymbolicDescription(const TParameterViews &v)
{
    static TEQListDesc descriptions[AppCount];
    TEQListDesc &d = descriptions[v.layout->appNumber];
    d.title = kStringSymbolicTitle;
    d.titleFn = SymbolicListTitle;
    d.helpTopic = v.symbolicHelp;
    d.rows = CurveCount;
    d.cellsPerLine = static_cast<std::int8_t>(CellsPerLine(v));
    d.linesPerRow = static_cast<std::int8_t>(v.layout->slotsPerCurve);
    d.toggleCheck = RowToggle;
    d.cells = v.layout->slotsPerCurve == 2 ? kTwoLines : kOneLine;
    return d;
}

// ---- the setup forms ---------------------------------------------------------------------

TSetupBinding FirstPageBinding(const TParameterViews &v, int field)
{
    const std::uint32_t p = v.layout->ParameterOffset();
    const TSetupBinding bindings[kFirstPageFields] = {
        {p, 0, 0},
        {p + 16, 0, 0},
        {p + 32, 1, v.stepMessage},
        {PlotHeadWindowOffset, 0, 0},
        {PlotHeadWindowOffset + 16, 0, 0},
        {PlotHeadWindowOffset + 32, 0, 0},
        {PlotHeadWindowOffset + 48, 0, 0},
        {96, 1, StringXTickPositive},
        {112, 1, StringYTickPositive},
    };
    return bindings[field];
}

int FirstPageEvent(Cdialog *form, int code, void *value, int field)
{
    const TParameterViews *v = Current();
    if (!v)
        return 0;
    TSetupBinding bindings[kFirstPageFields];
    for (int i = 0; i < kFirstPageFields; ++i)
        bindings[i] = FirstPageBinding(*v, i);
    return BoundPageEvent(form, code, value, field, bindings, kFirstPageFields);
}

const TDialogPage &FirstPage(const TParameterViews &v)
{
    static TDialogEdit edits[AppCount][kFirstPageFields];
    static TDialogPage pages[AppCount];
    const int app = v.layout->appNumber;
    TDialogEdit *e = edits[app];
    e[0] = SetupNumberEdit(62, 24, 125, v.rangeLabel, v.promptIds[0]);
    e[1] = SetupNumberEdit(188, 24, 125, nullptr, v.promptIds[1]);
    e[2] = SetupNumberEdit(62, 50, 250, v.stepLabel, v.promptIds[2]);
    e[3] = SetupNumberEdit(62, 102, 125, u"X Rng", 619);
    e[4] = SetupNumberEdit(188, 102, 125, nullptr, 620);
    e[5] = SetupNumberEdit(62, 128, 125, u"Y Rng", 621);
    e[6] = SetupNumberEdit(188, 128, 125, nullptr, 622);
    e[7] = SetupNumberEdit(62, 154, 250, u"X Tick", 624);
    e[8] = SetupNumberEdit(62, 180, 250, u"Y Tick", 625);
    TDialogPage &p = pages[app];
    p.flags = dialog_page::kStatusRoom;
    p.editCount = kFirstPageFields;
    p.edits = e;
    p.initialKind = kDialogEdit;
    p.next = &PlotSetupSecondPage(true);
    p.event = FirstPageEvent;
    p.userData = kStringPlotSetup;
    p.title = SetupPageTitle;
    p.helpTopic = v.plotSetupHelp;
    return p;
}

// "Plot→": the table starts at the parameter's minimum in its plot step.
bool ParameterPlotRange(TBcdReal &start, TBcdReal &step)
{
    const TParameterViews *v = Current();
    CApp *app = v ? CurveAppOf(*v->layout) : nullptr;
    if (!app)
        return false;
    const auto *state = static_cast<const std::uint8_t *>(app->GetData());
    const std::uint32_t p = v->layout->ParameterOffset();
    start = BlockReal(state, p);
    step = BlockReal(state, p + 32);
    return true;
}

} // namespace

void RegisterParameterViews(const TParameterViews *views)
{
    if (views && views->layout && views->layout->appNumber >= 0 && views->layout->appNumber < AppCount)
        g_views[views->layout->appNumber] = views;
}

const TParameterViews *ParameterViewsOf(int appNumber)
{
    return appNumber >= 0 && appNumber < AppCount ? g_views[appNumber] : nullptr;
}

void EnterParameterSymbolic(const TAppViewEntry *)
{
    const TParameterViews *v = Current();
    if (!g_desktop || !v)
        return;
    OpenSymbolicList(SymbolicDescription(*v));
}

namespace {
Cbitmap *g_numParent = nullptr;
} // namespace

void EnterParameterNumeric(const TAppViewEntry *)
{
    const TParameterViews *v = Current();
    CApp *app = v ? CurveAppOf(*v->layout) : nullptr;
    if (!g_desktop || !app)
        return;
    LeaveNumericWindow(nullptr);
    app->flags |= AppFlagStateChanged;
    TNumViewRange &range = LoadCurveRange(*v->layout, static_cast<const std::uint8_t *>(app->GetData()));
    g_numParent = g_desktop;
    auto *view = new CNumView(TLayout{&g_numParent, 0, 0, 320, 219}, &range, v->layout->variable,
                              v->independentTextId, kNumViewFlags);
    view->LoadColumnMask(v->ops, CheckedCurves(*v->layout));
    ShowNumericWindow(view, v->numericHelp);
}

void LeaveParameterNumeric(const TAppViewEntry *next)
{
    const TParameterViews *v = Current();
    CApp *app = v ? CurveAppOf(*v->layout) : nullptr;
    if (app && CurrentNumericWindow())
        StoreCurveRange(*v->layout, static_cast<std::uint8_t *>(app->GetDataForWrite()));
    LeaveNumericWindow(next);
}

void EnterParameterPlotSetup(const TAppViewEntry *)
{
    if (const TParameterViews *v = Current())
        OpenPlotSetup(FirstPage(*v));
}

void EnterParameterNumSetup(const TAppViewEntry *)
{
    const TParameterViews *v = Current();
    if (!v)
        return;
    const std::uint32_t r = v->layout->RangeOffset();
    OpenNumSetup({r, r + RangeStep, r + RangeZoom, r + RangeType}, v->numSetupHelp, ParameterPlotRange);
}

void LeaveParameterPlot(const TAppViewEntry *next)
{
    Grapher *view = GetCurrentGrapher();
    const TParameterViews *v = Current();
    if (view && v && g_system) {
        view->SaveCursorToPlotState();
        const std::pair<int, TBcdReal> values[3] = {
            {v->homeVariable, view->PlotState().cursorX}, {kHomeX, view->cursorX}, {kHomeY, view->cursorY}};
        for (const auto &[index, value] : values) {
            if (!Defined(value))
                continue;
            TVexaObj *made = NewRealObject(&value, 0, false);
            if (!made || IsErrorObject(made))
                continue;
            TVexaObj *&slot = g_system->realVars[index];
            RetainObject(made);
            ReleaseObjectRef(slot);
            slot = made;
        }
        g_system->SaveRealVars();
    }
    LeavePlotView(next);
}

CEQList *ParameterSymbolicList() { return dynamic_cast<CEQList *>(CurrentViewWindow()); }
CNumView *ParameterNumericView() { return dynamic_cast<CNumView *>(CurrentNumericWindow()); }

// ---- the Plot view's base ---------------------------------------------------------------

int CParameterPlotUI::CheckPlotSetup(std::uint32_t flags)
{
    const TRealRange range = GetXRange();
    if (!Defined(range.min) || !Defined(range.max) || !realv::Less(range.min, range.max))
        return int(m_views.rangeMessage);
    return Grapher::CheckPlotSetup(flags);
}

TRealRange CParameterPlotUI::GetXRange() const
{
    CApp *app = CurveAppOf(*m_views.layout);
    if (!app)
        return {RealUndefined, RealUndefined};
    const auto *state = static_cast<const std::uint8_t *>(app->GetData());
    const std::uint32_t p = m_views.layout->ParameterOffset();
    return {BlockReal(state, p), BlockReal(state, p + 16)};
}

TBcdReal CParameterPlotUI::GetXPixelWidth() const
{
    CApp *app = CurveAppOf(*m_views.layout);
    if (!app)
        return RealUndefined;
    return BlockReal(static_cast<const std::uint8_t *>(app->GetData()), m_views.layout->ParameterOffset() + 32);
}

int CParameterPlotUI::Autoscale(std::uint32_t mask, TPlotWindow *window)
{
    return AutoscaleCurves(this, mask, window);
}

const Grapher::TMenuCommand *CParameterPlotUI::GetMenuCommand(int id) const
{
    if (id == PlotCommandZoom)
        return &GraphingZoomCommand();
    return Grapher::GetMenuCommand(id);
}

const TChooseItem *CParameterPlotUI::GetZoomMenu() const
{
    return GraphingZoomCommand().items(const_cast<CParameterPlotUI *>(this));
}

const TDialogPage *CParameterPlotUI::GetSetupForm(int page) const
{
    if (page == PlotPageZoomFactors)
        return &ZoomFactorsPage();
    return Grapher::GetSetupForm(page);
}

void CParameterPlotUI::Open(int plotMode)
{
    LoadCurves(m_views.ops, CheckedCurves(*m_views.layout));
    menu = PlotSoftMenu(plotMode, curves.loaded > 0, nullptr);
    appMenu = &menu;
    static constexpr std::uint32_t kLayouts[3] = {PlotLayoutFull, PlotLayoutPlotPlot, PlotLayoutPlotTable};
    StartPlot(kLayouts[std::clamp(plotMode, 0, 2)]);
    if (!curtain && g_system && !Mode())
        g_system->menu.SetMenu(appMenu, false);
}

void InstallParameterViews(TAppViewEntry *views, const TParameterPlotHooks &plots, int presetCount)
{
    views[0].enter = EnterParameterSymbolic;
    views[0].leave = LeaveViewWindow;
    views[0].getState = ListViewGetState;
    views[0].setState = ListViewSetState;
    views[1].enter = plots.full;
    views[6].enter = plots.detail;
    views[7].enter = plots.table;
    for (int v : {1, 6, 7})
        views[v].leave = LeaveParameterPlot;
    views[2].enter = EnterParameterNumeric;
    views[2].leave = LeaveParameterNumeric;
    appframe::UseSymbSetupView(views[3]);
    views[4].enter = EnterParameterPlotSetup;
    views[5].enter = EnterParameterNumSetup;
    views[4].leave = views[5].leave = LeaveFormView;
    void (*const presets[4])(const TAppViewEntry *) = {EnterAutoscalePreset, EnterDecimalPreset, EnterIntegerPreset,
                                                       EnterTrigPreset};
    for (int i = 0; i < presetCount && i < 4; ++i)
        views[8 + i].enter = presets[i];
    UseDefaultStateGetters(views, 8 + (presetCount < 4 ? presetCount : 4));
}

} // namespace graphing
