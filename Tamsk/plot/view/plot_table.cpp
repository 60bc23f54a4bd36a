/*
 * Keeps a numeric table and the plot's cursor x in step, in both directions through the plot
 * state. CPlotTable owns the row range and the CPlotTableView that shows it. RefreshRows lays the
 * rows around the cursor, while MoveCursorToRow sends a row's x back to the view and retraces.
 * Cell values come from the view's EvaluateCurve, with an evaluation context opened at the first
 * cell that needs it.
 */
#include "Tamsk/plot/view/plot_table.h"

#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/plot/sketch/sketch.h"
#include "Tamsk/system/core/system_format.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <new>
#include <string>

namespace {

void CloseLazy(TNumEvalContext &context) { delete static_cast<TLazyEvalContext *>(context.handle); }

TBcdReal Tenth()
{
    TBcdReal r = RealOne;
    r.exponent = -1;
    return r;
}

} // namespace

CPlotTableView::CPlotTableView(const TLayout &layout, TNumViewRange *range, Grapher *view, std::uint32_t flags)
    : ABCNumView(layout, range, view->GetIndependentVarName(), 0, flags), m_view(view),
      m_twoColumns((flags & PlotTableTwoColumns) != 0)
{
}

void CPlotTableView::GetColumnWidths(int &xWidth, int &functionWidth)
{
    // The two widths add up to width + 1. A width of 155 gives 78 and 78, a width of 154 gives 77
    // and 78.
    functionWidth = (width + 1) / 2;
    xWidth = width - functionWidth + 1;
}

int CPlotTableView::GetFunctionColumnCount() { return m_view->curves.loaded; }

void CPlotTableView::GetFunctionColumnHeader(int i, char16_t *buffer, int room)
{
    if (!buffer || room <= 0)
        return;
    // Ended at once, so that a column without a curve or a naming function gets an empty header.
    buffer[0] = 0;
    const TCurveSet &set = m_view->curves;
    const int curve = i >= 0 && i < set.loaded ? set.CurveIndex(i) : -1;
    if (curve < 0 || room < 2 || !set.ops || !set.ops->curveName)
        return;
    TTextBuilder out(buffer, room - 1);
    set.ops->curveName(curve, 0, out);
}

TBcdReal CPlotTableView::GetFunctionCellValue(int i, const TBcdReal &x, TNumEvalContext &context)
{
    // After a failure the same context answers 0 without evaluating, so cells that must not affect
    // each other need separate contexts.
    if (context.failed)
        return RealZero;
    // The first cell makes the lazy context and later cells with the same TNumEvalContext reuse
    // it. The matching delete is recorded in close.
    if (!context.handle) {
        context.handle = new (std::nothrow) TLazyEvalContext;
        if (!context.handle) {
            context.failed = true;
            return RealUndefined;
        }
        context.close = CloseLazy;
    }
    const TBcdReal v = m_view->EvaluateCurve(i, x, *static_cast<TLazyEvalContext *>(context.handle));
    if (v.kind == KindUndefined)
        context.failed = true;
    return v;
}

void CPlotTableView::MoveCursorToRow(int row)
{
    // Rows on screen count from the first one shown.
    const TBcdReal x = RowValue(firstRow + row);
    // An equal x costs neither a commit nor a retrace.
    if (realv::IsDefined(m_view->PlotState().cursorX) && realv::Equal(x, m_view->PlotState().cursorX))
        return;
    if (!m_view->TrySetCursorX(x, true))
        return;
    if (Grapher::CSketch *sketch = m_view->primarySketch)
        sketch->Retrace();
}

bool CPlotTableView::OnPointer(TEvent *event, bool fromPopup)
{
    // The base class handles the event first, because selectedRow is read afterwards as the tapped
    // row.
    const bool taken = ABCNumView::OnPointer(event, fromPopup);
    if (event->type == kEventTap)
        MoveCursorToRow(selectedRow);
    return taken;
}

CPlotTable::CPlotTable(const TGeometry &geometry, Grapher *view, std::uint32_t viewFlags)
    : Grapher::CTable(geometry, view), m_self(this)
{
    m_range.Init(1, RealUndefined);
    // Starting values until RefreshRows finds a defined cursor x and a positive step.
    m_range.start = RealZero;
    m_range.step = Tenth();
    // The layout takes the address of a pointer to this window, so that pointer is a member and
    // lives as long as the table.
    const TLayout layout{&m_self, 0, 0, geometry.width, geometry.height};
    m_table = new CPlotTableView(layout, &m_range, view, viewFlags | PlotTableViewFlags);
    SelectCurve(view->GetCurrentCurve());
}

CPlotTable::~CPlotTable()
{
    // The numeric view points to the range, so it goes before the range's list is freed.
    delete m_table;
    m_range.FreeList();
}

void CPlotTable::Paint()
{
    if (m_table)
        m_table->Paint();
}

void CPlotTable::SelectCurve(int curve)
{
    m_curve = curve;
    if (m_table)
        m_table->flags |= kFlagNeedsRepaint;
}

void CPlotTable::RefreshRows()
{
    if (!m_table)
        return;
    const TBcdReal x = m_view->PlotState().cursorX;
    const TBcdReal step = m_view->primarySketch ? m_view->primarySketch->GetXPixelWidth() : m_view->GetXPixelWidth();
    if (realv::IsDefined(x) && realv::IsDefined(step) && realv::Less(RealZero, step)) {
        // The cursor's row in the middle of the page, and selected.
        const int half = m_table->Layout().rowsPerPage / 2;
        // With 9 rows half is 4: for x = 2 and step 0.5 the first row is 2 - 4 * 0.5 = 0, and row
        // 4 shows 2 again.
        m_table->SetStartAndStep(realv::Sub(x, realv::Mul(step, realv::Int(half))), false, step);
        m_table->selectedRow += half;
    }
    m_table->flags |= kFlagNeedsRepaint;
}

TBcdReal CPlotTable::CurrentRowX() const
{
    return m_table ? m_table->RowValue(m_table->firstRow + m_table->selectedRow) : TBcdReal{};
}

bool CPlotTable::MoveRow(int step)
{
    // Only the sign of step counts, and 0 moves up. True means that the row moved, even if the
    // view then refuses its x as cursor.
    if (!m_table || !m_table->ScrollRows(step > 0 ? 1 : -1)) {
        FlashForbidden();
        return false;
    }
    m_table->MoveCursorToRow(m_table->selectedRow);
    return true;
}

int CPlotTable::FontSize() const { return m_table ? m_table->FontSizeChoice() : -1; }

void CPlotTable::SetFontSize(int size)
{
    // The -1 that FontSize gives without a table is ignored here, so a saved size can be passed
    // back as it is.
    if (m_table && size >= 0 && size <= 2)
        m_table->SetFontSize(size);
}

void CPlotTable::Describe(TTextBuilder &text)
{
    if (!m_table)
        return;
    std::u16string out;
    auto add = [&out](const char16_t *s) {
        // Text stops at the limit, even inside a number. The row loop tests the limit too, so no
        // further rows are evaluated once it is reached.
        for (; s && *s && out.size() < std::size_t(PlotTableDescribeLimit); ++s)
            out.push_back(*s);
    };
    const int columns = m_table->GetFunctionColumnCount();
    add(m_view->GetIndependentVarName());
    for (int i = 0; i < columns; ++i) {
        char16_t header[32] = {};
        m_table->GetFunctionColumnHeader(i, header, 32);
        add(u" ");
        add(header);
    }
    char16_t digits[FormatRealBufferSize];
    const int rows = m_table->Layout().rowsPerPage;
    for (int row = 0; row < rows && out.size() < std::size_t(PlotTableDescribeLimit); ++row) {
        const TBcdReal x = m_table->RowValue(m_table->firstRow + row);
        add(u"\n");
        digits[0] = 0;
        FormatRealDefault(&x, digits);
        add(digits);
        for (int i = 0; i < columns; ++i) {
            // A context of its own: an undefined cell leaves the others be.
            TNumEvalContext context;
            const TBcdReal v = m_table->GetFunctionCellValue(i, x, context);
            digits[0] = 0;
            FormatRealDefault(&v, digits);
            add(u" ");
            add(digits);
        }
    }
    text.Append(out.c_str(), PlotTableDescribeLimit);
}
