/*
 * Runs the Symbolic, Plot, Numeric and setup views for apps that register a TParameterViews
 * record. The list, form and view hooks receive no app, so they find the current app's record
 * through Current() and must cope with null; the plot class uses its own m_views instead. Symbolic
 * cells are turned into slot numbers and passed to the curve-row functions, while setup fields are
 * bound to offsets in the state block. The numeric view edits the heap's range, loaded on entering
 * and written back on leaving.
 */
#include "Tamsk/apps/graphing/graphing_parameter_views.h"

#include "Tamsk/apps/graphing/graphing_app_views.h"
#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/home/settings/form_view.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/plot/tools/autoscaler.h"
#include "Tamsk/plot/drawing/colour_choice.h"
#include "Tamsk/plot/drawing/plot_axis.h"
#include "Tamsk/plot/view/plot_menus.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/tables/num_view.h"
#include "Tamsk/ui/windows/desktop.h"

#include <algorithm>
#include <utility>

namespace graphing {

namespace {

constexpr std::uint32_t kStringPlotSetup = 1352;
// Indexes into g_system->realVars, where LeaveParameterPlot puts the cursor's x and y.
constexpr int kHomeX = 23, kHomeY = 24;
constexpr int kFirstPageFields = 9;

const TParameterViews *g_views[AppCount] = {};

// Null without a system, without a current app, or when the current app has registered no record
// here.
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

// With two slots per curve a line has three cells, so row 3, cell 4 gives 3 * 2 + 4 / 3 = 7, the
// curve's second component. With one slot a line has four cells, so row 3, cell 2 gives 3 + 2 / 4
// = 3. Without a record the answer is -1.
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
    // The cell's line picks the label: in a two-line row cell 1 takes label 0 and cell 4 takes
    // label 1. The clamp keeps the index at 0 or 1.
    return v ? v->rowLabels[std::clamp(cell / CellsPerLine(*v), 0, 1)] : u"";
}

const char16_t *RowText(int row, int cell, int)
{
    const TParameterViews *v = Current();
    return v ? SlotText(*v->layout, SlotOfCell(row, cell)) : u"";
}

// StoreSlot also sets or clears the curve's check, so the list needs no separate step after a
// store.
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

// The check belongs to the whole curve, so the cell is ignored; ToggleCurve refuses to check a
// curve with an undefined component.
void RowToggle(int row, int)
{
    if (const TParameterViews *v = Current())
        ToggleCurve(*v->layout, row);
}

std::uint16_t RowPixel(int row, int)
{
    const TParameterViews *v = Current();
    return RowColourPixel(v ? CurveColour(*v->layout, row) : 0);
}

const TEQListCell kCheckCell = SymbolicCheckCell(RowChecked);
const TEQListCell kLabelCell = SymbolicLabelCell(RowLabel, RowPixel, 1);
const TEQListCell kExpressionCell =
    SymbolicExpressionCell(StringEnterExpression, RowText, RowStore, RowClear, RowPixel);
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
// Both lines share the label and expression cells; the callbacks tell the components apart by the
// cell index alone. The order must agree with CellsPerLine: index 3 is the first cell of the
// second line, under the check box.
const TEQListCell *const kTwoLines[6] = {&kCheckCell,        &kLabelCell, &kExpressionCell,
                                         &kColourUnderCheck, &kLabelCell, &kExpressionCell};

// One description per app, refilled on each call, so the returned reference stays valid and
// opening another app's list does not overwrite it.
const TEQListDesc &SymbolicDescription(const TParameterViews &v)
{
    static TEQListDesc descriptions[AppCount];
    TEQListDesc &d = descriptions[v.layout->appNumber];
    d = SymbolicListDesc(v.viewHelps[ParameterViewSymbolic], CurveCount, CellsPerLine(v), v.layout->slotsPerCurve, RowToggle,
                         v.layout->slotsPerCurve == 2 ? kTwoLines : kOneLine);
    return d;
}

// ---- the setup forms ---------------------------------------------------------------------

TSetupBinding FirstPageBinding(const TParameterViews &v, int field)
{
    const std::uint32_t p = v.layout->ParameterOffset();
    // The order must match the edits e[0] to e[8] in FirstPage, since a field number indexes both.
    // The step and the two ticks carry a test with its message; the other six fields have neither.
    // The field is not range-checked here.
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
    // Built anew for each event because the parameter's offset depends on the current app's
    // layout: it lies 164 bytes past OffsetSlots with 20 slots, but 84 with 10.
    TSetupBinding bindings[kFirstPageFields];
    for (int i = 0; i < kFirstPageFields; ++i)
        bindings[i] = FirstPageBinding(*v, i);
    return BoundPageEvent(form, code, value, field, bindings, kFirstPageFields);
}

const TDialogPage &FirstPage(const TParameterViews &v)
{
    // The page is given a pointer to its edits, so both are static, with a separate set for each
    // app.
    static TDialogEdit edits[AppCount][kFirstPageFields];
    static TDialogPage pages[AppCount];
    const int app = v.layout->appNumber;
    TDialogEdit *e = edits[app];
    e[0] = SetupNumberEdit(62, 24, 125, v.rangeLabel, v.promptIds[0]);
    // No label: this edit shares the line at height 24 with e[0], as the maximum beside the
    // minimum. The X and Y range pairs below are laid out the same way.
    e[1] = SetupNumberEdit(188, 24, 125, nullptr, v.promptIds[1]);
    e[2] = SetupNumberEdit(62, 50, 250, v.stepLabel, v.promptIds[2]);
    e[3] = SetupNumberEdit(62, 102, 125, u"X Rng", 619);
    e[4] = SetupNumberEdit(188, 102, 125, nullptr, 620);
    e[5] = SetupNumberEdit(62, 128, 125, u"Y Rng", 621);
    e[6] = SetupNumberEdit(188, 128, 125, nullptr, 622);
    e[7] = SetupNumberEdit(62, 154, 250, u"X Tick", 624);
    e[8] = SetupNumberEdit(62, 180, 250, u"Y Tick", 625);
    pages[app] = SetupPage(dialog_page::kStatusRoom, kDialogEdit, FirstPageEvent, kStringPlotSetup)
                     .Edits(e, kFirstPageFields)
                     .Next(&PlotSetupSecondPage(true))
                     .Help(v.viewHelps[ParameterViewPlotSetup]);
    return pages[app];
}

// "Plot→": the table starts at the parameter's minimum in its plot step.
bool ParameterPlotRange(TBcdReal &start, TBcdReal &step)
{
    const TParameterViews *v = Current();
    CApp *app = v ? CurveAppOf(*v->layout) : nullptr;
    if (!app)
        return false;
    // The first real is the minimum and the third, 32 bytes on, is the step. When there is no app
    // the function has already returned false with start and step untouched.
    const auto *state = static_cast<const std::uint8_t *>(app->GetData());
    const std::uint32_t p = v->layout->ParameterOffset();
    start = BlockReal(state, p);
    step = BlockReal(state, p + 32);
    return true;
}

} // namespace

void RegisterParameterViews(const TParameterViews *views)
{
    // Records are kept by pointer and must outlive the registration. One without a layout or with
    // a number outside the table is ignored.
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

void EnterParameterNumeric(const TAppViewEntry *)
{
    const TParameterViews *v = Current();
    // The uses of *v below count on a null app giving a null state here.
    const std::uint8_t *state = BeginNumericView(v ? CurveAppOf(*v->layout) : nullptr);
    if (!state)
        return;
    TNumViewRange &range = LoadCurveRange(*v->layout, state);
    // The view gets a pointer to the heap record's range, not a copy, so the record must live as
    // long as the view. That sharing is what lets LeaveParameterNumeric find the user's changes
    // there.
    auto *view =
        new CNumView(NumericViewLayout(), &range, v->layout->variable, v->independentTextId, CurveNumViewFlags);
    ShowNumericView(view, v->ops, CheckedCurves(*v->layout), v->viewHelps[ParameterViewNumeric]);
}

void LeaveParameterNumeric(const TAppViewEntry *next)
{
    const TParameterViews *v = Current();
    // The range is written to the block before the window is left. With no state to keep, the
    // store is skipped but the window is still left.
    if (std::uint8_t *state = NumericStateToKeep(v ? CurveAppOf(*v->layout) : nullptr))
        StoreCurveRange(*v->layout, state);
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
    // The offsets go in the order start, step, zoom, type. ParameterPlotRange is passed along to
    // supply a start and step taken from the plot.
    OpenNumSetup({r, r + RangeStep, r + RangeZoom, r + RangeType}, v->viewHelps[ParameterViewNumSetup], ParameterPlotRange);
}

void LeaveParameterPlot(const TAppViewEntry *next)
{
    Grapher *view = GetCurrentGrapher();
    const TParameterViews *v = Current();
    if (view && v && g_system) {
        // Must come before the values are gathered, because the first of them is read back from
        // the plot state.
        view->SaveCursorToPlotState();
        // The home variable of the parameter takes the plot state's cursorX, while X and Y take
        // the view's own cursor position.
        const std::pair<int, TBcdReal> values[3] = {
            {v->homeVariable, view->PlotState().cursorX}, {kHomeX, view->cursorX}, {kHomeY, view->cursorY}};
        // Each value stands alone: an undefined one, or one whose object cannot be made, leaves
        // its variable as it was and the others are still stored.
        for (const auto &[index, value] : values) {
            if (!Defined(value))
                continue;
            TVexaObj *made = NewRealObject(&value, 0, false);
            if (!made || IsErrorObject(made))
                continue;
            TVexaObj *&slot = g_system->realVars[index];
            // The new object is retained before the old reference is dropped, so the slot never
            // points to an object it holds no reference on.
            RetainObject(made);
            ReleaseObjectRef(slot);
            slot = made;
        }
        g_system->SaveRealVars();
    }
    // Outside the condition, so the view is left even without a grapher or a record. It comes last
    // because the code above still reads from the view.
    LeavePlotView(next);
}

// The casts answer null when the open window is of another type, so callers must test the result.
CEQList *ParameterSymbolicList() { return dynamic_cast<CEQList *>(CurrentViewWindow()); }
CNumView *ParameterNumericView() { return dynamic_cast<CNumView *>(CurrentNumericWindow()); }

// ---- the Plot view's base ---------------------------------------------------------------

int CParameterPlotUI::CheckPlotSetup(std::uint32_t flags)
{
    // GetXRange is the parameter's range here, not the window's. Undefined ends are caught before
    // Less compares them, and the comparison is strict, so a range from 0 to 0 also returns the
    // range message. Only a valid range goes on to the base class's checks.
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
    // An app's window keeps its own X range in the plot head; this answers the parameter's minimum
    // and maximum instead.
    return {BlockReal(state, p), BlockReal(state, p + 16)};
}

TBcdReal CParameterPlotUI::GetXPixelWidth() const
{
    CApp *app = CurveAppOf(*m_views.layout);
    if (!app)
        return RealUndefined;
    // The width is the parameter's stored step, not a figure worked out from the window and its
    // pixels.
    return BlockReal(static_cast<const std::uint8_t *>(app->GetData()), m_views.layout->ParameterOffset() + 32);
}

void CParameterPlotUI::Open(int plotMode)
{
    // The checked curves are read at this moment and loaded before the menu is installed and the
    // mode started.
    LoadCurves(m_views.ops, CheckedCurves(*m_views.layout));
    InstallMenu(plotMode);
    StartInMode(plotMode);
}

void InstallParameterViews(TAppViewEntry *views, const TPlotHooks &plots, int presetCount)
{
    // At most four presets exist. They occupy the entries from 8 on, in the order of zooms: a
    // count of 2 gives 10 views, with autoscale at 8 and decimal at 9.
    const int presets = presetCount < 4 ? presetCount : 4;
    TGraphingViews table = {.viewCount = 8 + presets,
                            .enterSymbolic = EnterParameterSymbolic,
                            .leaveSymbolic = LeaveViewWindow,
                            .plots = plots,
                            .leavePlot = LeaveParameterPlot,
                            .enterNumeric = EnterParameterNumeric,
                            .leaveNumeric = LeaveParameterNumeric,
                            .enterPlotSetup = EnterParameterPlotSetup,
                            .enterNumSetup = EnterParameterNumSetup,
                            .presetView = 8,
                            .presets = {}};
    const TViewHook zooms[4] = {EnterAutoscalePreset, EnterDecimalPreset, EnterIntegerPreset, EnterTrigPreset};
    for (int i = 0; i < presets; ++i)
        table.presets[i] = zooms[i];
    InstallGraphingViews(views, table);
}

} // namespace graphing
