/*
 * Builds the screens of the sequence app and carries their settings between the state block and
 * the open windows. Entering the symbolic list restores its cell and scroll position from three
 * state bytes, and leaving writes them back. The numeric table works from a bit mask of sequences
 * taken when it opens, and gets its cells by evaluating terms. The first setup page has one event
 * handler, which deals with the plot type and the two N limits itself. InstallViews hands these
 * functions to the shared graphing code as one table.
 */
#include "Tamsk/apps/sequence/sequence_views.h"

#include "Tamsk/apps/graphing/graphing_app_views.h"
#include "Tamsk/apps/graphing/graphing_setup.h"
#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/apps/graphing/graphing_zoom.h"
#include "Tamsk/apps/sequence/sequence_model.h"
#include "Tamsk/apps/sequence/sequence_plot.h"
#include "Tamsk/apps/sequence/sequence_state.h"
#include "Tamsk/apps/sequence/sequence_terms.h"
#include "Tamsk/home/settings/form_view.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/plot/drawing/colour_choice.h"
#include "Tamsk/plot/curves/lazy_context.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_item.h"
#include "Tamsk/ui/lists/expression_list.h"
#include "Tamsk/ui/tables/num_view.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/windows/desktop.h"

#include <algorithm>

namespace sequenceapp {

namespace {

constexpr std::uint32_t kStringIndependentN = 1374;
constexpr std::uint32_t kNumViewFlags = 0x2000;
constexpr std::uint32_t kNumHelp = 474;
constexpr std::uint32_t kSymbolicHelp = 471;
constexpr std::uint32_t kPlotSetupHelp = 473;
constexpr std::uint32_t kNumSetupHelp = 475;
constexpr std::uint32_t kStringPlotSetupTitle = 1352;
constexpr std::uint32_t kStringNminPositive = 850;
constexpr std::uint32_t kStringNmaxPositive = 852;
constexpr int kLines = RowsPerSequence;

// ---- the Symbolic view -----------------------------------------------------------------

int RowOfCell(int cell) { return std::clamp(cell / CellsPerLine, 0, kLines - 1); }

const char16_t *LabelFirst(int, int) { return u"U\u25C7(1)="; }
const char16_t *LabelSecond(int, int) { return u"U\u25C7(2)="; }
const char16_t *LabelGeneral(int, int) { return u"U\u25C7(N)="; }
bool RowChecked(int row, int) { return (CheckedRows() >> row) & 1; }
const char16_t *RowText(int row, int cell, int) { return DefinitionText(row, RowOfCell(cell)); }
bool RowStore(int row, int cell, TVexaObj *object) { return StoreDefinition(row, RowOfCell(cell), object); }
void RowClear(int row, int cell) { StoreDefinition(row, RowOfCell(cell), nullptr); }
void RowToggle(int row, int) { ToggleRowCheck(row); }
std::uint16_t RowPixel(int row, int) { return ColourPixel(RowColour(row)); }

TEQListCell Label(const char16_t *(*text)(int, int)) { return graphing::SymbolicLabelCell(text, RowPixel, 1); }
TEQListCell Expression()
{
    return graphing::SymbolicExpressionCell(graphing::StringEnterExpression, RowText, RowStore, RowClear, RowPixel);
}

const TEQListCell kCheckCell = graphing::SymbolicCheckCell(RowChecked);
const TEQListCell kLabels[kLines] = {Label(LabelFirst), Label(LabelSecond), Label(LabelGeneral)};
const TEQListCell kExpressions[kLines] = {Expression(), Expression(), Expression()};
// The colour sits under the check box; clearing it gives the row its
// palette colour back.
const TEQListCell kColourCell = TCurveColourCell<RowColour, SetRowColour>::Make(0, 5, true);
// The order is line by line, three cells each, and RowOfCell and CellOfRow depend on it. The
// colour cell fills the check column of the second line (cell 3), and the null entry leaves that
// column empty on the third (cell 6).
const TEQListCell *const kCells[kLines * CellsPerLine] = {
    &kCheckCell, &kLabels[0], &kExpressions[0], &kColourCell, &kLabels[1],
    &kExpressions[1], nullptr, &kLabels[2], &kExpressions[2],
};

const TEQListDesc &SymbolicDescription()
{
    // One object serves every call, which lets ApplyRowEnabling recognise the Symbolic list by
    // comparing description addresses.
    static const TEQListDesc description =
        graphing::SymbolicListDesc(kSymbolicHelp, SequenceCount, CellsPerLine, kLines, RowToggle, kCells);
    return description;
}

std::uint8_t *StateForWrite()
{
    CApp *app = SequenceApp();
    return app ? static_cast<std::uint8_t *>(app->GetDataForWrite()) : nullptr;
}

void EnterSymbolic(const TAppViewEntry *)
{
    if (!g_desktop || !SequenceApp())
        return;
    LeaveViewWindow(nullptr);
    CEQList *list = SymbolicDescription().CreateList(true);
    // The list has to be the current window before ApplyRowEnabling runs, since that function
    // finds it through SymbolicList. A null list is registered too, and then the function ends.
    SetCurrentViewWindow(list);
    if (!list)
        return;
    ApplyRowEnabling();
    const std::uint8_t *state = StateForWrite();
    // The saved bytes are capped to the last row and the last cell before use; when that cell is
    // not eligible the list keeps its own starting position.
    const int row = std::min<int>(state[OffsetSymbolicRow], SequenceCount - 1);
    const int cell = std::min<int>(state[OffsetSymbolicColumn], kLines * CellsPerLine - 1);
    if (list->Eligible(row, cell)) {
        list->row = row;
        list->cell = cell;
    }
    // The page is the sequence shown at the top, as long as the current
    // cell's line is then in view.
    const int page = std::min<int>(state[OffsetSymbolicPage], list->row);
    const int current = list->row * kLines + list->cell / CellsPerLine;
    int top = 0, bottom = 0;
    for (int line = 0; list->lineHeights && line <= current; ++line) {
        if (line < page * kLines)
            top += list->lineHeights[line];
        bottom += list->lineHeights[line];
    }
    list->scroll = std::max(top, bottom + GetFontHeight(3) - list->height + 20);
    list->Relayout();
    list->ScrollToCurrent();
    g_desktop->SetFocus(list);
}

void LeaveSymbolic(const TAppViewEntry *next)
{
    if (CEQList *list = SymbolicList()) {
        if (std::uint8_t *state = StateForWrite()) {
            const int shown = list->lastVisible == CEQList::kNoLine ? 0 : list->firstVisible / kLines;
            state[OffsetSymbolicPage] = static_cast<std::uint8_t>(std::clamp(shown, 0, SequenceCount - 1));
            state[OffsetSymbolicRow] = static_cast<std::uint8_t>(std::clamp(list->row, 0, SequenceCount - 1));
            state[OffsetSymbolicColumn] =
                static_cast<std::uint8_t>(std::clamp(list->cell, 0, kLines * CellsPerLine - 1));
        }
    }
    LeaveViewWindow(next);
}

// ---- the Numeric view ------------------------------------------------------------------

// The terms of the checked sequences, row n of column i from the i-th one.
class CSequenceNumView : public CNumView {
public:
    CSequenceNumView(const TLayout &layout, TNumViewRange *range, std::uint32_t mask)
        : CNumView(layout, range, u"N", kStringIndependentN, kNumViewFlags), m_mask(mask)
    {
    }

    // Column i stands for the i-th set bit of the mask, counted from 0. With mask 0b10110 and i =
    // 1, bit 1 brings seen to 0 and bit 2 brings it to 1, so k stops at 2. A column past the last
    // set bit runs k up to SequenceCount and gives an undefined value.
    TBcdReal GetFunctionCellValue(int i, const TBcdReal &x, TNumEvalContext &) override
    {
        independent = x;
        int k = 0;
        for (int seen = -1; k < SequenceCount; ++k)
            if (((m_mask >> k) & 1) && ++seen == i)
                break;
        if (k >= SequenceCount)
            return RealUndefined;
        TLazyEvalContext lazy;
        return EvaluateSequenceTerm(k, x, lazy);
    }

private:
    std::uint32_t m_mask;
};

void LeaveNumeric(const TAppViewEntry *next)
{
    if (std::uint8_t *state = StateForWrite(); state && CurrentNumericWindow())
        StoreRange(state);
    LeaveNumericWindow(next);
}

void EnterNumeric(const TAppViewEntry *)
{
    const std::uint8_t *state = graphing::BeginNumericView(SequenceApp());
    if (!state)
        return;
    TNumViewRange &range = LoadRange(state);
    std::uint32_t mask = 0;
    // A checked sequence that cannot be computed gets no column. The same mask goes to the view
    // and to ShowNumericView, so both work from one selection.
    for (int k = 0; k < SequenceCount; ++k)
        if (((CheckedRows() >> k) & 1) && IsComputable(k))
            mask |= 1u << k;
    auto *view = new CSequenceNumView(graphing::NumericViewLayout(), &range, mask);
    view->minimum = RealOne;
    graphing::ShowNumericView(view, &SequenceCurveOps(), mask, kNumHelp);
}

// ---- the setup forms ---------------------------------------------------------------------

bool IsPositiveInteger(const TBcdReal &value)
{
    return value.kind == 1 && IsIntegerReal(&value) && !IsRealZero(&value);
}

int PlotSetupFirstEvent(Cdialog *form, int code, void *value, int field)
{
    // An entry's position is its field number less 0x200, and must match the order of the edits in
    // PlotSetupFirstPage: field 0x201 is index 1, Nmax.
    static const TSetupBinding bindings[8] = {
        {OffsetNmin, 0, kStringNminPositive},
        {OffsetNmax, 0, kStringNmaxPositive},
        {OffsetXmin, 0, 0},
        {OffsetXmax, 0, 0},
        {OffsetYmin, 0, 0},
        {OffsetYmax, 0, 0},
        {OffsetXtick, 1, StringXTickPositive},
        {OffsetYtick, 1, StringYTickPositive},
    };
    const int index = field - 0x200;
    switch (code) {
    case kDialogInit:
        // The plot type has no entry in bindings, so its choice is loaded here before the shared
        // handler takes the event.
        form->state->choices[0] = SequencePlotType();
        return BoundPageEvent(form, code, value, field, bindings, 8);
    case kDialogReset:
        // The state word and the choice shown on the form are set together, otherwise they would
        // disagree after a reset.
        if (std::uint8_t *state = StateForWrite())
            SetStateWord(state, OffsetPlotType, PlotStairstep);
        form->state->choices[0] = PlotStairstep;
        return BoundPageEvent(form, code, value, field, bindings, 8);
    case kDialogCheckValue:
        // The two N limits are tested here: 0 or 2.5 returns 0 with the field's message pending,
        // and a good value returns 1. A null value goes to the shared handler.
        if ((index == 0 || index == 1) && value) {
            if (IsPositiveInteger(*static_cast<const TBcdReal *>(value)))
                return 1;
            form->pendingMessage = bindings[index].messageId;
            return 0;
        }
        return BoundPageEvent(form, code, value, field, bindings, 8);
    case kDialogChanged:
        // For the chooser, value carries the choice number in the pointer itself, not an address:
        // 0 is Stairstep, another number Cobweb.
        if (field == 0x100) {
            if (std::uint8_t *state = StateForWrite())
                SetStateWord(state, OffsetPlotType,
                             std::uint32_t(reinterpret_cast<std::intptr_t>(value)) ? PlotCobweb : PlotStairstep);
            return 1;
        }
        return BoundPageEvent(form, code, value, field, bindings, 8);
    case kDialogResetField:
        if (field == kDialogChoose * 256) {
            form->SetChoice(PlotStairstep);
            if (std::uint8_t *state = StateForWrite())
                SetStateWord(state, OffsetPlotType, PlotStairstep);
            return 1;
        }
        return BoundPageEvent(form, code, value, field, bindings, 8);
    default:
        return BoundPageEvent(form, code, value, field, bindings, 8);
    }
}

const char16_t *PlotTypeText(CChoose2 *, int index) { return index == 0 ? u"Stairstep" : u"Cobweb"; }

const TDialogPage &PlotSetupFirstPage()
{
    static const TSetupTextList<2> types(PlotTypeText);
    static const TDialogEdit edits[8] = {
        SetupNumberEdit(62, 50, 125, u"N Rng", 849),  SetupNumberEdit(194, 50, 119, nullptr, 851),
        SetupNumberEdit(62, 76, 125, u"X Rng", 619),  SetupNumberEdit(194, 76, 119, nullptr, 620),
        SetupNumberEdit(62, 102, 125, u"Y Rng", 621), SetupNumberEdit(194, 102, 119, nullptr, 622),
        SetupNumberEdit(62, 128, 250, u"X Tick", 624), SetupNumberEdit(62, 154, 250, u"Y Tick", 625),
    };
    static const TDialogChoose chooser = SetupChoose(94, 24, 219, {nullptr, 0, u"Seq Plot"}, 0, &types.list);
    static const TDialogPage page =
        SetupPage(dialog_page::kStatusRoom, kDialogChoose, PlotSetupFirstEvent, kStringPlotSetupTitle)
            .Chooses(&chooser, 1)
            .Edits(edits, 8)
            .Next(&PlotSetupSecondPage(false))
            .Help(kPlotSetupHelp);
    return page;
}

void EnterPlotSetup(const TAppViewEntry *) { OpenPlotSetup(PlotSetupFirstPage()); }

// "Plot→": the table starts at Nmin in steps of 1.
bool PlotRange(TBcdReal &start, TBcdReal &step)
{
    CApp *app = SequenceApp();
    if (!app)
        return false;
    start = StateReal(static_cast<const std::uint8_t *>(app->GetData()), OffsetNmin);
    step = RealOne;
    return true;
}

void EnterNumSetup(const TAppViewEntry *)
{
    OpenNumSetup({OffsetNumStart, OffsetNumStep, OffsetNumZoom, OffsetNumType}, kNumSetupHelp, PlotRange);
}

// The view table.
constexpr graphing::TGraphingViews kViews = {
    .viewCount = ViewCount,
    .enterSymbolic = EnterSymbolic,
    .leaveSymbolic = LeaveSymbolic,
    .plots = graphing::PlotHooksOf<OpenSequencePlot>(),
    .leavePlot = LeavePlotView,
    .enterNumeric = EnterNumeric,
    .leaveNumeric = LeaveNumeric,
    .enterPlotSetup = EnterPlotSetup,
    .enterNumSetup = EnterNumSetup,
    .presetView = 8,
    .presets = {EnterAutoscalePreset},
};

} // namespace

CEQList *SymbolicList() { return dynamic_cast<CEQList *>(CurrentViewWindow()); }
CNumView *NumericView() { return dynamic_cast<CNumView *>(CurrentNumericWindow()); }

void ApplyRowEnabling()
{
    CEQList *list = SymbolicList();
    // A list with another description may be the current window; this comparison keeps its cells
    // from being changed.
    if (!list || !list->enabled || list->description != &SymbolicDescription())
        return;
    const int cells = list->CellCount();
    for (int k = 0; k < SequenceCount; ++k) {
        const int needed = InitialTermsNeeded(k);
        std::uint8_t *row = list->enabled + k * cells;
        // The cell before CellOfRow is the line's label, so label and expression switch together:
        // cells 1 and 2 for U(1), 4 and 5 for U(2). A sequence needing one initial term gets 1 and
        // 2 enabled, 4 and 5 disabled; the general line is left alone.
        row[CellOfRow(RowFirst) - 1] = row[CellOfRow(RowFirst)] = needed >= 1 ? 1 : 0;
        row[CellOfRow(RowSecond) - 1] = row[CellOfRow(RowSecond)] = needed >= 2 ? 1 : 0;
    }
    list->flags |= kFlagNeedsRepaint;
}

void InstallViews(TAppViewEntry *views)
{
    graphing::InstallGraphingViews(views, kViews);
}

} // namespace sequenceapp
