/*
 * Fills the app's numeric tables from the checked relations. Entering loads the X and Y ranges and
 * the BuildYourOwn list from the state block into globals and makes the view that suits the stored
 * code; leaving writes them back. The tables of found points keep a grid of cells that are pending
 * until computed: while the view has the focus, a timer calls CellTick, each ComputeCell advances
 * a scan by at most one step, and painting shows what is ready. The Off table instead evaluates
 * its relations when a cell's text is asked for.
 */
#include "Tamsk/apps/implicit/implicit_num_view.h"

#include "Tamsk/apps/graphing/graphing_state_words.h"
#include "Tamsk/apps/graphing/graphing_views.h"
#include "Tamsk/apps/implicit/implicit_curves.h"
#include "Tamsk/apps/implicit/implicit_num_menus.h"
#include "Tamsk/apps/implicit/implicit_plot.h"
#include "Tamsk/apps/implicit/implicit_state.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/plot/curves/expr_def.h"
#include "Tamsk/plot/curves/lazy_context.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/state_serializer.h"
#include "Tamsk/ui/windows/timer_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace implicitapp {

namespace {

constexpr std::uint32_t kNumViewFlags = 0x404000;
constexpr std::uint32_t kNumViewIndependentX = 2302;
constexpr std::uint32_t kNumHelp = 88;

// A view's layout is given the address of this pointer, so OpenView sets it before it makes a
// view.
Cbitmap *g_numParent = nullptr;
ABCImpNumView *g_numView = nullptr;
// Views are given pointers to these, so the ranges survive when SetAutoNumCode replaces one view
// with another.
TNumViewRange g_xRange{}, g_yRange{};

double ToDouble(const TBcdReal &r) { return RealToDouble(&r); }

int CellTimer(int, void *user)
{
    auto *view = static_cast<ABCImpNumView *>(user);
    // The pointer may outlive its view, so it is compared with the open view before it is used.
    if (!view || view != g_numView)
        return 0;
    const bool more = view->CellTick();
    if (!more)
        view->grid.timer = 0;
    return more ? 1 : 0;
}

const char16_t *StringText(std::uint32_t id, const char16_t *fallback)
{
    const char16_t *text = GetStringById(id);
    return text ? text : fallback;
}

} // namespace

// ---- the common base -------------------------------------------------------------------

ABCImpNumView::ABCImpNumView(TNumViewRange *xRange, TNumViewRange *yRange, TPoiCode code)
    : CNumView(TLayout{&g_numParent, 0, 0, 320, 219}, xRange, u"X", kNumViewIndependentX, kNumViewFlags),
      code(code), yRange(yRange)
{
    const std::uint32_t checked = CheckedRows();
    // Packs the usable rows: with rows 0 and 3 checked and defined, relationRow is {0, 3} and
    // relationCount 2. Elsewhere k counts relations in this list, so relation 1 is row 3.
    for (int row = 0; row < RelationCount; ++row)
        if (((checked >> row) & 1) && RowHasDefinition(row))
            relationRow[relationCount++] = row;
    if (range)
        range->columnCount = std::clamp(range->columnCount, 1, 4);
    InstallImpNumMenu();
}

ABCImpNumView::~ABCImpNumView()
{
    // The timer was added with this object's address, so it has to go before the object does.
    StopCells();
    if (g_numView == this)
        g_numView = nullptr;
}

int ABCImpNumView::GetFunctionColumnCount() { return GridColumns(); }

void ABCImpNumView::GetFunctionColumnHeader(int i, char16_t *buffer, int room)
{
    RelationHeader(i, (flags & num_view_flag::kDefinitions) != 0, buffer, room);
}

void ABCImpNumView::RelationHeader(int k, bool definition, char16_t *buffer, int room)
{
    const int row = relationRow[std::clamp(k, 0, std::max(relationCount - 1, 0))];
    char16_t name[3] = {};
    RowName(row, name);
    TTextBuilder out(buffer, room - 1);
    out.AppendText(name);
    if (definition) {
        out.AppendText(u": ");
        out.AppendText(DefinitionText(row));
    }
    *out.cursor = 0;
}

void ABCImpNumView::GetColumnName(int i, char16_t *buffer, int room) { GetCellHelp(i, buffer, room); }

void ABCImpNumView::GetXColumnName(int i, char16_t *buffer, int room) { GetIndependentHelp(i, buffer, room); }

TBcdReal ABCImpNumView::GetFunctionCellValue(int, const TBcdReal &, TNumEvalContext &) { return RealZero; }

const char16_t *ABCImpNumView::GetCellText2(TNumCell &cell)
{
    // Grid columns start at 0 for the first result column, which is column 1 of the table; grid
    // rows count from grid.firstRow.
    return GridCellText(cell, grid.CellAt(cell.row - grid.firstRow, cell.column - 1));
}

const char16_t *ABCImpNumView::GridCellText(TNumCell &cell, std::uint64_t value)
{
    if (value == CellEmpty)
        return u"";
    if (value == CellError)
        return StringText(StringInvalidObject, u"Error: Invalid object");
    if (value == CellPending) {
        // The pending cell being worked on shows the spinner, the others an ellipsis. m_text
        // belongs to the view because the returned pointer has to outlast this call.
        const bool computing = grid.timer && cell.row - grid.firstRow == grid.pendingRow &&
                               cell.column - 1 == grid.pendingColumn;
        m_text[0] = computing ? SpinnerCharacter(grid.flags & GridSpinnerMask) : u'\u2026';
        m_text[1] = 0;
        return m_text;
    }
    UnpackCompactReal(value, &cell.value);
    return cell.GetText();
}

void ABCImpNumView::Paint()
{
    if (UsesCellGrid()) {
        // GetCellText2 subtracts grid.firstRow from a cell's row, so the grid has to follow
        // firstRow before the base class paints.
        SyncGrid(firstRow);
        StartCells();
    }
    CNumView::Paint();
}

bool ABCImpNumView::TransferExtraState(TStateSerializer &s, TImpNumExtraStateWords &words)
{
    return s.TransferU32(words.firstColumn) && s.TransferU32(words.columnCount);
}

void ABCImpNumView::SaveLoadState(TStateSerializer &s, Cwindow *const *table, std::uint32_t count)
{
    // The stored order is row, base class state, then the extra words, for saving and loading
    // alike. firstRow can be negative after a zoom, hence the clamp at 0.
    std::uint32_t row = std::uint32_t(std::max(firstRow + selectedRow, 0));
    if (!s.TransferU32(row))
        return;
    CNumView::SaveLoadState(s, table, count);
    TImpNumExtraStateWords words;
    if (range) {
        words.firstColumn = std::uint32_t(std::max(range->firstColumn, 0));
        words.columnCount = std::uint32_t(std::max(range->columnCount, 0));
    }
    if (!TransferExtraState(s, words) || !s.IsReading() || s.Failed())
        return;
    // Words that do not fit the grid are refused: the view keeps its own.
    const TImpNumExtraState state{row, words.firstColumn, words.columnCount};
    const int columns = UsesCellGrid() ? GridColumns() : GetFunctionColumnCount();
    if (!range || !CheckImpNumExtraState(state, NumTableKindOf(code), columns))
        return;
    range->firstColumn = int(words.firstColumn);
    range->columnCount = int(words.columnCount);
}

void ABCImpNumView::SyncGrid(int first)
{
    const int rows = GridRows(), columns = GridColumns();
    // With the same size the grid is shifted, and the derived view is told the distance so that
    // its own per-row state can follow. A change of size resets the grid, and the derived view
    // starts its scans again.
    if (grid.cells && grid.rows == rows && grid.columns == columns) {
        const int shift = grid.Shift(first);
        if (shift)
            OnGridShift(shift);
        return;
    }
    grid.Reset(rows, columns, first);
    OnGridReset();
}

std::uint32_t ABCImpNumView::GetDefnInfo()
{
    if (relationCount == 0 || selectedColumn < 1)
        return 0;
    // Spreads the columns evenly over the relations. With 3 relations in 6 columns, selected
    // column 4 gives 3 * 3 / 6 = 1. The result packs the count in bits 0 and 1 and the relation in
    // the four bits above, here 1 | 1 << 2 = 5.
    const int k = std::clamp((selectedColumn - 1) * relationCount / std::max(GridColumns(), 1), 0, relationCount - 1);
    return 1u | std::uint32_t(k) << 2;
}

bool ABCImpNumView::OnFocus(bool gaining)
{
    if (gaining)
        StartCells();
    else
        StopCells();
    return CNumView::OnFocus(gaining);
}

void ABCImpNumView::StartCells()
{
    // Without the focus no timer is added, and the test of grid.timer below keeps Paint, which can
    // call this each time, from adding a second one.
    if (g_desktop && g_desktop->Focus() != this)
        return;
    if (!grid.timer && g_timers && grid.HasPending())
        grid.timer = g_timers->Add(1, CellTimer, this);
}

void ABCImpNumView::StopCells()
{
    if (grid.timer && g_timers)
        g_timers->Kill(grid.timer);
    grid.timer = 0;
}

bool ABCImpNumView::CellTick(int budgetMs)
{
    const bool more = RunCells(grid, *this, budgetMs);
    // Set on every tick, even when no cell was finished, so that the spinner is drawn again.
    flags |= kFlagNeedsRepaint;
    if (g_desktop)
        g_desktop->flags &= ~kDesktopUnchanged;
    return more;
}

std::unique_ptr<TIntervalProgram> ABCImpNumView::Compile(int k, TPoiCode derived, int other)
{
    if (k < 0 || k >= relationCount)
        return nullptr;
    TExprDef *slot = RelationSlot(relationRow[k]);
    // k and other are positions in relationRow, not rows. A missing second relation is passed on
    // as null, whereas a bad k gives no program, which ComputeCell shows as an error.
    TExprDef *otherSlot = other >= 0 && other < relationCount ? RelationSlot(relationRow[other]) : nullptr;
    return CompilePoiRelation(slot ? slot->GetObject() : nullptr, otherSlot ? otherSlot->GetObject() : nullptr,
                              derived);
}

void ABCImpNumView::PlotWindow(double window[4]) const
{
    // The order is Xmin, Xmax, Ymin, Ymax, four reals 16 bytes apart; without an app the default
    // state supplies them.
    CApp *app = ImplicitApp();
    const auto *state = app ? static_cast<const std::uint8_t *>(app->GetData()) : DefaultState();
    for (int i = 0; i < 4; ++i)
        window[i] = ToDouble(StateReal(state, OffsetXmin + 16 * std::uint32_t(i)));
}

int ABCImpNumView::FirstPendingRow(int column)
{
    // Lists fill from the top, so this is where the next found point goes; -1 means the column has
    // no pending cell left.
    for (int r = 0; r < grid.rows; ++r)
        if (grid.Cell(r, column) == CellPending)
            return r;
    return -1;
}

// ---- Off -------------------------------------------------------------------------------

CImpNumView_InOrOut::CImpNumView_InOrOut(TNumViewRange *xRange, TNumViewRange *yRange, TPoiCode code)
    : ABCImpNumView(xRange, yRange, code)
{
    TObjRef x, y;
    x.FromChar(u'X');
    y.FromChar(u'Y');
    std::uint32_t mask = 0;
    for (int k = 0; k < relationCount; ++k)
        mask |= 1u << relationRow[k];
    curves.LoadFromPair(&RelationCurveOps(), x, y, mask);
}

void CImpNumView_InOrOut::GetColumnHeader(int i, char16_t *buffer, int room)
{
    const char16_t text[2] = {i == 0 ? u'X' : u'Y', 0};
    TTextBuilder out(buffer, room - 1);
    out.AppendText(text);
    *out.cursor = 0;
}

TBcdReal CImpNumView_InOrOut::RowValue(int i, int column)
{
    if (column == 0)
        return ABCNumView::RowValue(i, 0);
    // Y is start + i * step, multiplied afresh for each row so that rounding errors do not add up
    // from row to row: start 1, step 0.1 and i = 3 give 1.3. Without a Y range start is 0 and step
    // 1.
    TBcdReal n{}, out{};
    IntToReal(i, &n);
    const TBcdReal step = yRange ? yRange->step : RealOne;
    const TBcdReal start = yRange ? yRange->start : RealZero;
    MulReal(&n, &step, &out);
    TErrorCode err = AddReal(&out, &start, &out, false);
    RoundReal12(err, &out, false);
    return out;
}

TBcdReal CImpNumView_InOrOut::Satisfies(int k, const TBcdReal &x, const TBcdReal &y)
{
    TVexaObj *compiled = k >= 0 && k < curves.loaded ? curves.Slot(k) : nullptr;
    if (!compiled)
        return TBcdReal{};
    // The compiled relation reads X and Y from these slots, so both are written before it is
    // evaluated.
    WriteValueSlot(&curves.firstSlot, x);
    WriteValueSlot(&curves.secondSlot, y);
    TLazyEvalContext lazy;
    const TBcdReal value = EvalToReal(compiled, lazy);
    if (value.kind == KindUndefined)
        return value;
    return IsRealZero(&value) ? RealZero : RealOne;
}

const char16_t *CImpNumView_InOrOut::GetCellText2(TNumCell &cell)
{
    if (IsEmptyMarkerReal(&cell.values[0]) || cell.column < 1 || cell.column > relationCount)
        return u"";
    cell.value = Satisfies(cell.column - 1, cell.values[0], cell.values[1]);
    if (cell.value.kind == KindUndefined)
        return StringText(StringInvalidObject, u"Error: Invalid object");
    return cell.GetText();
}

namespace {

// First of the one-axis codes: 6 and 7 zoom X in and out, 8 and 9 zoom Y. ZoomBoth takes them
// apart by arithmetic, so they have to stay consecutive.
constexpr int kZoomXIn = 6;

// In, Out, X In, X Out, Y In, Y Out, Decimal, Integer, Trig, then Un-Zoom
// when a zoom is saved.
int BothZoomItems(ABCNumView *view, std::uint32_t *ids, int room)
{
    static const std::uint32_t kItems[][2] = {{541, kZoomIn}, {542, kZoomOut}, {738, 6}, {739, 7},  {740, 8},
                                              {741, 9},       {543, kZoomDecimal}, {544, kZoomInteger}, {545, kZoomTrig}};
    int n = 0;
    // The string id sits in the low 24 bits and the zoom code above them, so X Out is 739 | 7 <<
    // 24. Entries beyond room are left out.
    for (const auto &item : kItems)
        if (n < room)
            ids[n++] = item[0] | (item[1] << 24);
    if (view->range && view->range->previousStart.kind != KindUndefined && n < room)
        ids[n++] = 546u | (std::uint32_t(kZoomUndo) << 24);
    return n;
}

void ChooseBothZoom(ABCNumView *view, int type)
{
    if (auto *table = dynamic_cast<CImpNumView_InOrOut *>(view))
        table->ZoomBoth(type);
}

const TNumMenuCommand kBothZoom{kNumMenuZoom, 1126, BothZoomItems, nullptr, nullptr, ChooseBothZoom, nullptr};

} // namespace

const TNumMenuCommand *CImpNumView_InOrOut::GetMenuCommand(int kind)
{
    return kind == kNumMenuZoom && range && range->mode != kNumModeList ? &kBothZoom : ABCNumView::GetMenuCommand(kind);
}

void CImpNumView_InOrOut::ZoomBoth(int type)
{
    if (!range || !yRange)
        return;
    if (type == kZoomDecimal || type == kZoomInteger || type == kZoomTrig) {
        // The X range takes the preset, the Y range the same start and step.
        const TNumViewRange before = *yRange;
        // The base class zoom does not save the Y range, so its values from before are kept by
        // hand for Un-Zoom.
        Zoom(type);
        yRange->previousStart = before.start;
        yRange->previousStep = before.step;
        yRange->start = range->start;
        yRange->step = range->step;
        return;
    }
    const int row = firstRow + selectedRow;
    // Read before ZoomRanges changes the starts and steps from which RowValue computes them.
    const TBcdReal rowX = RowValue(row, 0), rowY = RowValue(row, 1);
    if (type == kZoomUndo) {
        ZoomRanges(*range, *yRange, ImpZoomUndo, 0, rowX, rowY);
        topValue = range->start;
        firstRow = 0;
    } else {
        // Code 9 gives (9 - 6) % 2 = 1, out, and 1 + 3 / 2 = 2, Y alone; codes below 6 zoom both
        // axes.
        const int zoom = type >= kZoomXIn ? (type - kZoomXIn) % 2 : type;
        const int which = type >= kZoomXIn ? 1 + (type - kZoomXIn) / 2 : 0;
        ZoomRanges(*range, *yRange, zoom == 0 ? ImpZoomIn : ImpZoomOut, which, rowX, rowY);
        // The selected row becomes row 0: the range left alone starts there
        // too, so that its values stay.
        if (which == 2)
            range->start = rowX;
        if (which == 1)
            yRange->start = rowY;
        // The selected row is the zoom's centre: its values become the starts.
        topValue = range->start;
        // Makes firstRow + selectedRow 0 without moving the selection within the window: with
        // selectedRow 3 the top row is row -3.
        firstRow = -selectedRow;
    }
    RecomputeAndRepaint();
}

// ---- the stack tables ------------------------------------------------------------------

void CImpNumView_Stack::GetColumnWidths(int &xWidth, int &functionWidth)
{
    ABCNumView::GetColumnWidths(xWidth, functionWidth);
    // No independent column: the result columns share the whole width.
    static const int kFunction[4] = {320, 160, 107, 80};
    xWidth = 0;
    functionWidth = kFunction[std::clamp(range ? range->columnCount : 1, 1, 4) - 1];
}

void CImpNumView_Stack::GetColumnHeader(int, char16_t *buffer, int room)
{
    if (room > 0)
        buffer[0] = 0;
}

TBcdReal CImpNumView_Stack::RowValue(int i, int)
{
    TBcdReal n{};
    IntToReal(i + 1, &n);
    return n;
}

bool CImpNumView_Stack::IsValidRow(int i) { return firstRow + i >= 0 && firstRow + i < StackRows; }

CAutoNumView_Intercepts::CAutoNumView_Intercepts(TNumViewRange *xRange, TNumViewRange *yRange, TPoiCode code)
    : ABCImpNumView_Stacks(xRange, yRange, code)
{
    for (int k = 0; k < relationCount; ++k)
        programs[k] = Compile(k, PoiCodeInside);
}

void CAutoNumView_Intercepts::OnGridReset()
{
    double window[4];
    PlotWindow(window);
    const bool byY = code == PoiCodeYIntercepts;
    for (TScanState &scan : scans)
        scan.Set(window[byY ? 2 : 0], window[byY ? 3 : 1]);
}

void CAutoNumView_Intercepts::ComputeCell(int, int column, int)
{
    // The row asked for is ignored: points come out of the scan in order and fill the column from
    // the top.
    const int row = FirstPendingRow(column);
    if (row < 0)
        return;
    TIntervalProgram *program = programs[column].get();
    if (!program || program->IsEmpty()) {
        // One error marks the column; the rest is emptied so that no cell stays pending and keeps
        // the timer running.
        grid.Cell(row, column) = CellError;
        grid.FillColumn(column, row + 1, CellEmpty);
        return;
    }
    const int scanned = code == PoiCodeYIntercepts ? 1 : 0;
    program->SetVarInterval(1 - scanned, 0, 0);
    double found = 0;
    switch (scans[column].Step(*program, scanned, false, &found)) {
    case ScanFound: grid.Cell(row, column) = CellOfDouble(found); break;
    case ScanEnd: grid.FillColumn(column, row, CellEmpty); break;
    // ScanGoOn leaves the cell pending, so the next call continues the same scan.
    default: break;
    }
}

void ABCImpNumView_XYStackBase::GetFunctionColumnHeader(int i, char16_t *buffer, int room)
{
    const bool perRelation = Lists() > 1 || PoiKind(code) != PoiIntersections;
    if (perRelation && (flags & num_view_flag::kDefinitions)) {
        RelationHeader(i / 2, true, buffer, room);
        return;
    }
    TTextBuilder out(buffer, room - 1);
    if (perRelation) {
        char16_t name[3] = {};
        RowName(relationRow[std::clamp(i / 2, 0, std::max(relationCount - 1, 0))], name);
        out.AppendText(name);
        out.AppendText(u" ");
    }
    out.AppendText(i % 2 == 0 ? u"X" : u"Y");
    *out.cursor = 0;
}

void ABCImpNumView_XYStackBase::OnGridReset()
{
    double window[4];
    PlotWindow(window);
    // At most 10 lists are set up, a limit ComputeCell keeps too. Programs and scans start over
    // together, so a scan never continues with another program.
    for (int k = 0; k < Lists() && k < 10; ++k) {
        programs[k] = BuildList(k);
        scans[k].Set(window[0], window[1], window[2], window[3]);
    }
}

void ABCImpNumView_XYStackBase::ComputeCell(int, int column, int)
{
    const int k = column / 2;
    if (k >= 10)
        return;
    // The X column tells where both go: a pair shares one scan, and each result below writes X and
    // Y together, so asking for either column moves the same list on.
    const int row = FirstPendingRow(2 * k);
    if (row < 0) {
        grid.FillColumn(2 * k + 1, 0, CellEmpty);
        return;
    }
    TIntervalProgram *program = programs[k].get();
    if (!program || program->IsEmpty()) {
        grid.Cell(row, 2 * k) = grid.Cell(row, 2 * k + 1) = CellError;
        grid.FillColumn(2 * k, row + 1, CellEmpty);
        grid.FillColumn(2 * k + 1, row + 1, CellEmpty);
        return;
    }
    switch (scans[k].Step(*program)) {
    case ScanFound:
        grid.Cell(row, 2 * k) = CellOfDouble(scans[k].xMid);
        grid.Cell(row, 2 * k + 1) = CellOfDouble(scans[k].yMid);
        break;
    case ScanEnd:
        grid.FillColumn(2 * k, row, CellEmpty);
        grid.FillColumn(2 * k + 1, row, CellEmpty);
        break;
    default: break;
    }
}

void CAutoNumView_Intersections::GetFunctionColumnHeader(int i, char16_t *buffer, int room)
{
    const std::uint32_t info = GetDefnInfo();
    const int count = int(info & 3);
    // Undoes the packing of GetDefnInfo: defnIndex 0 reads bits 2 to 5, defnIndex 1 bits 6 to 9.
    const int k = count ? int((info >> (2 + 4 * std::clamp(defnIndex, 0, count - 1))) & 15) : 0;
    if (!(flags & num_view_flag::kDefinitions) || count == 0 || k >= relationCount) {
        ABCImpNumView_XYStack::GetFunctionColumnHeader(i, buffer, room);
        return;
    }
    RelationHeader(k, true, buffer, room);
}

std::uint32_t CAutoNumView_Intersections::GetDefnInfo()
{
    // Two relations, the first from bits 4 to 7 of the code, the second from bits 0 to 3. A code
    // ending in 0x21 gives 2 | 2 << 2 | 1 << 6 = 74.
    return 2u | std::uint32_t((code >> 4) & 15) << 2 | std::uint32_t(code & 15) << 6;
}

std::unique_ptr<TIntervalProgram> CAutoNumView_Intersections::BuildList(int)
{
    return Compile((code >> 4) & 15, code, code & 15);
}

// ---- Boundary ------------------------------------------------------------------------

CAutoNumView_Boundary::CAutoNumView_Boundary(TNumViewRange *xRange, TNumViewRange *yRange, TPoiCode code)
    : ABCImpNumView_Strat(EdgeListsByX(code) ? xRange : yRange, yRange, code)
{
    columnLetter = ListsByX() ? u'X' : u'Y';
    program = Compile(code & 15, PoiCodeInside);
}

void CAutoNumView_Boundary::GetFunctionColumnHeader(int i, char16_t *buffer, int room)
{
    char16_t name[3] = {};
    RowName(relationRow[std::clamp(int(code & 15), 0, std::max(relationCount - 1, 0))], name);
    TTextBuilder out(buffer, room - 1);
    out.AppendText(name);
    out.AppendText(ListsByX() ? u" Y" : u" X");
    const char16_t digit[2] = {char16_t(u'0' + (i + 1) % 10), 0};
    out.AppendText(digit);
    *out.cursor = 0;
}

void CAutoNumView_Boundary::OnGridShift(int shift)
{
    // Each row owns a scan that may be unfinished and has to travel with its cells. With shift 2,
    // row 0 takes over the scan of row 2; rows with no source are marked not started. The copies
    // go through temporaries, so both directions work.
    TScanState moved[StackRows];
    bool was[StackRows] = {};
    for (int g = 0; g < StackRows; ++g) {
        const int from = g + shift;
        if (from >= 0 && from < StackRows) {
            moved[g] = scans[from];
            was[g] = started[from];
        }
    }
    std::copy(std::begin(moved), std::end(moved), std::begin(scans));
    std::copy(std::begin(was), std::end(was), std::begin(started));
}

void CAutoNumView_Boundary::OnGridReset() { std::fill(std::begin(started), std::end(started), false); }

void CAutoNumView_Boundary::ComputeCell(int row, int, int)
{
    int column = 0;
    // Crossings fill a row from left to right, whatever column was asked for.
    while (column < grid.columns && grid.Cell(row, column) != CellPending)
        ++column;
    if (column >= grid.columns)
        return;
    if (!program || program->IsEmpty()) {
        grid.Cell(row, column) = CellError;
        for (int c = column + 1; c < grid.columns; ++c)
            grid.Cell(row, c) = CellEmpty;
        return;
    }
    const double value = ToDouble(RowValue(grid.firstRow + row));
    const int fixed = ListsByX() ? 0 : 1;
    // The scan of a row is set up once, over the plot window's range of the searched variable;
    // doing it on each call would start the search over.
    if (!started[row]) {
        double window[4];
        PlotWindow(window);
        scans[row].Set(window[fixed == 0 ? 2 : 0], window[fixed == 0 ? 3 : 1]);
        started[row] = true;
    }
    // The decimal row value may not be exact as a double, so the fixed variable gets an interval
    // that reaches one double to each side.
    program->SetVarInterval(fixed, std::nextafter(value, -INFINITY), std::nextafter(value, INFINITY));
    double found = 0;
    switch (scans[row].Step(*program, 1 - fixed, true, &found)) {
    case ScanFound: grid.Cell(row, column) = CellOfDouble(found); break;
    case ScanEnd:
        for (int c = column; c < grid.columns; ++c)
            grid.Cell(row, c) = CellEmpty;
        break;
    default: break;
    }
}

// ---- making the views ------------------------------------------------------------------

ABCImpNumView *MakeAutoNumView(TPoiCode code, TNumViewRange *xRange, TNumViewRange *yRange)
{
    // The code is adjusted to the number of usable relations before it selects a class. The caller
    // receives a view made with new.
    int n = 0;
    for (int row = 0; row < RelationCount; ++row)
        n += ((CheckedRows() >> row) & 1) && RowHasDefinition(row);
    code = NormaliseNumCode(code, n);
    switch (NumTableKindOf(code)) {
    case NumTableIntercepts: return new CAutoNumView_Intercepts(xRange, yRange, code);
    case NumTableIntersections: return new CAutoNumView_Intersections(xRange, yRange, code);
    case NumTableExtrema: return new CAutoNumView_Extrema(xRange, yRange, code);
    case NumTableInflections: return new CAutoNumView_Inflections(xRange, yRange, code);
    case NumTableBoundary: return new CAutoNumView_Boundary(xRange, yRange, code);
    default: return new CAutoNumView_Off(xRange, yRange, code);
    }
}

namespace {

void OpenView(CApp *app)
{
    auto *state = static_cast<std::uint8_t *>(app->GetDataForWrite());
    int n = 0;
    for (int row = 0; row < RelationCount; ++row)
        n += ((CheckedRows() >> row) & 1) && RowHasDefinition(row);
    const TPoiCode stored = TPoiCode(StateWord(state, OffsetAutoCode));
    const TPoiCode code = NormaliseNumCode(stored, n);
    if (code != stored) {
        SetStateWord(state, OffsetAutoCode, code);
        app->flags |= AppFlagStateChanged;
    }
    g_numParent = g_desktop;
    ABCImpNumView *view = g_xRange.mode == kNumModeList ? new CBYONumView(&g_xRange, &g_yRange, code)
                                                        : MakeAutoNumView(code, &g_xRange, &g_yRange);
    // Set before the window is shown, since CellTimer stops for a view that is not g_numView.
    g_numView = view;
    ShowNumericWindow(view, kNumHelp);
}

void StoreRanges(CApp *app)
{
    auto *state = static_cast<std::uint8_t *>(app->GetDataForWrite());
    // The BuildYourOwn pairs go back to the block's heap.
    TImplicitHeap &heap = HeapOf(state);
    // An odd last value is dropped, as the list holds pairs: 5 becomes 4.
    const std::uint32_t count = std::uint32_t(std::max(g_xRange.listCount, 0)) & ~1u;
    auto *entries = count ? static_cast<std::uint64_t *>(std::malloc(count * sizeof(std::uint64_t))) : nullptr;
    // The new buffer is obtained before the old entries are freed, so when malloc fails the stored
    // pairs stay. The heap takes over the new buffer.
    if (!count || entries) {
        for (std::uint32_t i = 0; i < count; ++i)
            entries[i] = g_xRange.listValues[i];
        heap.FreeEntries();
        heap.entries = entries;
        heap.entryCount = count;
    }
    graphing::StoreRangeAt(state, OffsetNumXStart, g_xRange);
    // Taken from the heap, not the list, so that the stored count matches the entries kept even
    // after a failed allocation.
    SetStateWord(state, OffsetEntryCount, heap.entryCount);
    // The Y range keeps only its five reals: the words after them are the
    // automatic code and the tail of the block.
    graphing::StoreRangeRealsAt(state, OffsetNumYStart, g_yRange);
}

} // namespace

void EnterNumView(const TAppViewEntry *)
{
    CApp *app = ImplicitApp();
    if (!g_desktop || !app)
        return;
    LeaveNumericWindow(nullptr);
    const auto *state = static_cast<const std::uint8_t *>(app->GetData());
    graphing::LoadRangeAt(state, OffsetNumXStart, g_xRange);
    graphing::LoadRangeAt(state, OffsetNumYStart, g_yRange);
    // The list holds the BuildYourOwn pairs.
    const TImplicitHeap &heap = HeapOf(state);
    g_xRange.FreeList();
    if (g_xRange.ResizeList(int(heap.entryCount)))
        for (std::uint32_t i = 0; i < heap.entryCount; ++i)
            g_xRange.listValues[i] = heap.entries[i];
    OpenView(app);
}

void LeaveNumView(const TAppViewEntry *next)
{
    CApp *app = ImplicitApp();
    if (app && g_numView && CurrentNumericWindow() == g_numView)
        StoreRanges(app);
    LeaveNumericWindow(next);
    g_numView = nullptr;
    g_xRange.FreeList();
}

ABCImpNumView *CurrentImpNumView() { return g_numView && CurrentNumericWindow() == g_numView ? g_numView : nullptr; }

void SetAutoNumCode(TPoiCode code)
{
    CApp *app = ImplicitApp();
    ABCImpNumView *old = CurrentImpNumView();
    if (!app || !old)
        return;
    int n = old->relationCount;
    code = NormaliseNumCode(code, n);
    if (code == old->code)
        return;
    // Read now because the old view is not to be used after LeaveNumericWindow; these three flag
    // bits pass to its replacement.
    const std::uint32_t carried = old->flags & 0x70000;
    auto *state = static_cast<std::uint8_t *>(app->GetDataForWrite());
    // OpenView reads the code from the state, so it is stored before the view is replaced.
    SetStateWord(state, OffsetAutoCode, code);
    app->flags |= AppFlagStateChanged;
    LeaveNumericWindow(nullptr);
    g_numView = nullptr;
    OpenView(app);
    if (g_numView)
        g_numView->flags = (g_numView->flags & ~0x70000u) | carried;
}

void ZoomRanges(TNumViewRange &x, TNumViewRange &y, int zoom, int which, const TBcdReal &rowX, const TBcdReal &rowY)
{
    if (zoom == ImpZoomUndo) {
        for (TNumViewRange *r : {&x, &y}) {
            // A range without a saved start is left alone. The swap keeps the present values as
            // the previous ones, so a second undo brings them back.
            if (r->previousStart.kind == 0)
                continue;
            std::swap(r->start, r->previousStart);
            std::swap(r->step, r->previousStep);
        }
        return;
    }
    // Both ranges are saved even if one axis zooms, because ZoomBoth also moves the start of the
    // other and an undo swaps both.
    for (TNumViewRange *r : {&x, &y}) {
        r->previousStart = r->start;
        r->previousStep = r->step;
    }
    const auto apply = [zoom](TNumViewRange &r, const TBcdReal &at) {
        TBcdReal step{};
        const TErrorCode err =
            zoom == ImpZoomIn ? DivReal(&r.step, &r.zoomFactor, &step) : MulReal(&r.step, &r.zoomFactor, &step);
        RoundReal12(err, &step, false);
        // An unusable step, such as one that became zero, leaves start and step as they were.
        // Otherwise step 0.1 and factor 4 give 0.025 for in and 0.4 for out.
        if (!IsValidReal(&step) || step.kind != 1 || IsRealZero(&step))
            return;
        r.start = at;
        r.step = step;
    };
    // which is 0 for both axes, 1 for X alone and 2 for Y alone.
    if (which != 2)
        apply(x, rowX);
    if (which != 1)
        apply(y, rowY);
}

bool CheckImpNumExtraState(const TImpNumExtraState &state, TNumTableKind kind, int gridColumns)
{
    const bool stack = kind == NumTableIntercepts || kind == NumTableIntersections || kind == NumTableExtrema ||
                       kind == NumTableInflections;
    // The row limit holds for the fixed-length lists; for the other tables the row is not checked.
    if (stack && state.row >= std::uint32_t(StackRows))
        return false;
    if (state.columnCount < 1 || state.columnCount > 4)
        return false;
    const std::uint32_t columns = std::uint32_t(std::max(gridColumns, 1));
    return state.firstColumn < columns;
}

} // namespace implicitapp
