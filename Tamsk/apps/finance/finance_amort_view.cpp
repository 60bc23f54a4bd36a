/*
 * Shows the amortization schedule as a number table over the finance form. The constructor loads
 * the table record from the app's state block, cells are computed from that block on request, and
 * the destructor writes the record back. Closing returns focus and menu to the form.
 */
#include "Tamsk/apps/finance/finance_amort_view.h"

#include "Tamsk/apps/finance/finance_form_rules.h"
#include "Tamsk/apps/finance/finance_solve.h"
#include "Tamsk/apps/finance/finance_state.h"
#include "Tamsk/apps/finance/finance_views.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/windows/desktop.h"

#include <algorithm>
#include <cstring>

namespace financeapp {

namespace {

constexpr std::uint32_t kStringTitle = 618;
constexpr std::uint32_t kColumnIds[3] = {616, 617, 1380};
constexpr int kKeyEsc = 4, kKeyOn = 46;

Cbitmap *g_parent = nullptr;
CAmortView *g_view = nullptr;

// The layout holds the address of a parent pointer, so that pointer has static storage and is
// refreshed from g_desktop here.
TLayout TableLayout()
{
    g_parent = g_desktop;
    return TLayout{&g_parent, 0, 0, 320, 219};
}

void CopyTitle(const char16_t *text, char16_t *buffer, int room)
{
    if (room <= 0)
        return;
    // One unit is kept for the terminator: with room 8, at most 7 characters are copied.
    const int n = std::min<int>(static_cast<int>(std::char_traits<char16_t>::length(text)), room - 1);
    std::copy(text, text + n, buffer);
    buffer[n] = 0;
}

} // namespace

CAmortView::CAmortView(std::uint8_t *block, std::uint32_t places)
    : ABCNumView(TableLayout(), &rows, u"P", 0, num_view_flag::kIntegers | num_view_flag::kNoNegative),
      state(block), decimals(places)
{
    TFinanceAppData data;
    if (ReadFinanceData(state, StateBytes, &data))
        rows = data.range;
    else
        rows.Init(3, RealUndefined);
    // Only three column titles exist, so a stored count of 0 becomes 1 and 5 becomes 3.
    rows.columnCount = std::clamp(rows.columnCount, 1, 3);
    rows.firstColumn = 0;
    rows.mode = kNumModeComputed;
    rows.start = RealOne;
    rows.step = RealOne;
    topValue = RealOne;
    minimum = RealOne;
    // An empty schedule still gets a maximum of 1, so the range never ends before its minimum.
    maximum = realv::Int(std::max<std::int64_t>(AmortizationRowCount(state), 1));
    columnTitle = u"P";
    flags |= kFlagNeedsRepaint;
}

CAmortView::~CAmortView()
{
    // The table's record goes back into the block, its list slot empty.
    TFinanceAppData data;
    // Reads the block afresh so that only the range is replaced and the other fields keep their
    // current values.
    if (ReadFinanceData(state, StateBytes, &data)) {
        data.range = rows;
        // The stored copy must not keep a pointer to the list that FreeList releases below.
        data.range.listCount = 0;
        data.range.listValues = nullptr;
        WriteFinanceData(data, state);
    }
    rows.FreeList();
    if (g_view == this)
        g_view = nullptr;
}

const char16_t *CAmortView::GetTitle(char16_t *buffer, int room)
{
    CopyTitle(UiString(kStringTitle), buffer, room);
    return buffer;
}

void CAmortView::GetFunctionColumnHeader(int i, char16_t *buffer, int room)
{
    const int c = std::clamp(i, 0, 2);
    CopyTitle(UiString(kColumnIds[c]), buffer, room);
}

TBcdReal CAmortView::GetFunctionCellValue(int i, const TBcdReal &x, TNumEvalContext &)
{
    const double row = RealToDouble(&x);
    TAmortRow r;
    // A fractional 2.7 is truncated to row 2; values below 1 or above 1e9, and rows that fail to
    // compute, give an undefined cell.
    if (row < 1 || row > 1e9 || !SolverSucceeded(AmortizationRow(state, static_cast<std::int64_t>(row), decimals, &r)))
        return RealUndefined;
    return i == 0 ? r.principal : i == 1 ? r.interest : r.balance;
}

bool CAmortView::OnKey(TEvent *event)
{
    const int key = event->KeyCode();
    if (key == kKeyEsc || key == kKeyOn) {
        // This deletes the view itself, so no member may be touched afterwards.
        CloseAmortView();
        return true;
    }
    return ABCNumView::OnKey(event);
}

void CAmortView::KeepCursorInRows()
{
    const TBcdReal top = RowValue(firstRow), selected = RowValue(firstRow + selectedRow);
    if (!IsValidValue(top) || !IsValidValue(selected))
        GoToValue(RealOne, false);
}

CAmortView *OpenAmortView(std::uint8_t *state, std::uint32_t decimals)
{
    if (!g_desktop)
        return nullptr;
    // Closing first lets the old view's destructor store its record before the new one reads the
    // block.
    CloseAmortView();
    g_view = new CAmortView(state, decimals);
    // The table lies over the form until it is closed.
    g_desktop->MoveChild(g_view, 0);
    g_desktop->SetFocus(g_view);
    g_view->InstallMenu();
    return g_view;
}

CAmortView *CurrentAmortView() { return g_view; }

void CloseAmortView()
{
    CAmortView *view = g_view;
    if (!view)
        return;
    g_view = nullptr;
    delete view;
    // Runs after the table is gone; without a form or desktop, focus is left alone.
    if (Cdialog *form = CurrentForm(); form && g_desktop) {
        g_desktop->SetFocus(form);
        form->ShowFormMenu();
        form->flags |= kFlagNeedsRepaint;
    }
}

} // namespace financeapp
