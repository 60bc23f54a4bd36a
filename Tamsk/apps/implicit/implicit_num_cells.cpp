/*
 * Keeps a grid of packed numbers that are computed piece by piece, with CellPending marking those
 * still to do. Reset sizes the grid, Shift keeps the values that stay in range when the first row
 * changes, and RunCells asks NextPending for a cell and has the source compute it until the budget
 * is spent. The search position and the spinner phase live in the grid, so the next call resumes
 * where the last one stopped.
 */
#include "Tamsk/apps/implicit/implicit_num_cells.h"

#include "Tamsk/native/host_clock.h"
#include "Tamsk/numbers/real/real_convert.h"

#include <algorithm>
#include <new>

namespace implicitapp {

std::uint64_t CellOfDouble(double value)
{
    TBcdReal r{};
    DoubleToReal(value, &r);
    // Rounding to 12 digits comes before packing, so binary noise from the double does not reach
    // the cell.
    RoundReal12(ErrNone, &r, false);
    return PackCompactReal(&r);
}

double CellDouble(std::uint64_t cell)
{
    TBcdReal r{};
    UnpackCompactReal(cell, &r);
    return RealToDouble(&r);
}

bool TCellGrid::Reset(int rowCount, int columnCount, int first)
{
    // The old cells go before the new ones are allocated. If that fails, the grid is left empty
    // with zero rows and columns; a size of zero succeeds without cells.
    cells.reset();
    rows = columns = 0;
    pendingRow = pendingColumn = 0;
    firstRow = first;
    const std::size_t n = std::size_t(std::clamp(rowCount, 0, 255)) * std::size_t(std::clamp(columnCount, 0, 255));
    if (n) {
        cells.reset(new (std::nothrow) std::uint64_t[n]);
        if (!cells)
            return false;
        std::fill_n(cells.get(), n, CellPending);
        rows = std::uint8_t(rowCount);
        columns = std::uint8_t(columnCount);
    }
    return true;
}

int TCellGrid::Shift(int first)
{
    const int shift = first - firstRow;
    firstRow = first;
    if (shift == 0 || !cells)
        return 0;
    const int n = rows, m = columns;
    // Rows are copied in place, so the direction matters: moving up reads ahead of the writes,
    // moving down must start at the last row. With 5 rows and shift 2, row 0 takes row 2 and rows
    // 3 and 4 become pending.
    if (shift > 0) {
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < m; ++c)
                Cell(r, c) = r + shift < n ? Cell(r + shift, c) : CellPending;
    } else {
        for (int r = n - 1; r >= 0; --r)
            for (int c = 0; c < m; ++c)
                Cell(r, c) = r + shift >= 0 ? Cell(r + shift, c) : CellPending;
    }
    // The search position moves with its cell: row 3 becomes row 1 after a shift of 2.
    pendingRow = std::uint8_t(std::clamp(int(pendingRow) - shift, 0, std::max(n - 1, 0)));
    return shift;
}

void TCellGrid::FillColumn(int column, int row, std::uint64_t value)
{
    for (int r = std::max(row, 0); r < rows; ++r)
        Cell(r, column) = value;
}

bool TCellGrid::HasPending() const
{
    const std::size_t n = std::size_t(rows) * columns;
    return cells && std::find(cells.get(), cells.get() + n, CellPending) != cells.get() + n;
}

bool TCellGrid::NextPending(int *row, int *column)
{
    if (!cells || !rows || !columns)
        return false;
    int r0 = 0, c0 = 0, r1 = rows - 1, c1 = columns - 1;
    if (flags & GridFollowVisible) {
        // seen holds the first column, first row, last column and last row; clamping keeps a stale
        // area inside the grid.
        c0 = std::min<int>(seen[0], c1);
        r0 = std::min<int>(seen[1], r1);
        c1 = std::clamp<int>(seen[2], c0, c1);
        r1 = std::clamp<int>(seen[3], r0, r1);
    }
    const bool columnFirst = flags & GridColumnFirst;
    int r = std::clamp<int>(pendingRow, r0, r1), c = std::clamp<int>(pendingColumn, c0, c1);
    // The visible area first, then the whole grid.
    for (int pass = 0; pass < 2; ++pass) {
        const int height = r1 - r0 + 1, width = c1 - c0 + 1, count = height * width;
        // Cells are numbered along the search direction and the search wraps. In a 3 x 4 area
        // searched by rows, row 1, column 2 is number 6; the search runs on to 11 and then from 0
        // to 5.
        const int index = columnFirst ? (c - c0) * height + (r - r0) : (r - r0) * width + (c - c0);
        for (int k = 0; k < count; ++k) {
            const int i = (index + k) % count;
            const int rr = r0 + (columnFirst ? i % height : i / width);
            const int cc = c0 + (columnFirst ? i / height : i % width);
            if (Cell(rr, cc) == CellPending) {
                // The two flags tell whether this cell's row or column differs from the previous
                // search position, so they are set before that position is overwritten.
                flags &= std::uint8_t(~(GridRowAdvanced | GridColumnAdvanced));
                if (rr != pendingRow)
                    flags |= GridRowAdvanced;
                if (cc != pendingColumn)
                    flags |= GridColumnAdvanced;
                pendingRow = std::uint8_t(rr);
                pendingColumn = std::uint8_t(cc);
                *row = rr;
                *column = cc;
                return true;
            }
        }
        if (!(flags & GridFollowVisible))
            break;
        r = c = r0 = c0 = 0;
        r1 = rows - 1;
        c1 = columns - 1;
    }
    return false;
}

void TCellGrid::StepSpinner(std::uint64_t now)
{
    if (now - spinnerAt < std::uint64_t(SpinnerStepMs))
        return;
    spinnerAt = now;
    // Masking drops the carry, so the phase wraps without disturbing the other flags.
    flags = std::uint8_t((flags & ~GridSpinnerMask) | ((flags + 1) & GridSpinnerMask));
}

bool RunCells(TCellGrid &grid, ICellSource &source, int budgetMs)
{
    const std::uint64_t start = GetTicks();
    const int most = std::max(budgetMs, 1) * CellStepsPerMs;
    int lastRow = -1, lastColumn = -1;
    for (int steps = 0; steps < most; ++steps) {
        int row = 0, column = 0;
        if (!grid.NextPending(&row, &column))
            return false;
        const int flags = (row != lastRow ? CellRowChanged : 0) | (column != lastColumn ? CellColumnChanged : 0);
        lastRow = row;
        lastColumn = column;
        // The source must replace CellPending in this cell, or the next search returns the same
        // cell again.
        source.ComputeCell(row, column, flags);
        // Time is checked after the computation, so even a budget of 0 finishes one pending cell a
        // call.
        if (GetTicks() - start > std::uint64_t(budgetMs))
            break;
    }
    // The budget may run out on the very last cell; this answers false at once instead of asking
    // for another call.
    if (!grid.HasPending())
        return false;
    grid.StepSpinner(GetTicks());
    return true;
}

char16_t SpinnerCharacter(int phase)
{
    static constexpr char16_t kSpinner[4] = {u'/', u'-', u'\\', u'\u2758'};
    return kSpinner[phase & 3];
}

} // namespace implicitapp
