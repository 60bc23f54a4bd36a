// The cell grid of the app's point-finding Num tables: the visible rows'
// cells, each a packed real or a state marker (empty, pending, error),
// filled in the background one small step at a time. The grid is reused
// when the table scrolls, so that found values survive.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"

#include <cstdint>
#include <memory>

namespace implicitapp {

// State markers: high word 0x40000000, low word the state.
inline constexpr std::uint64_t CellMarker = std::uint64_t{0x40000000} << 32;
inline constexpr std::uint64_t CellEmpty = CellMarker | 1;
inline constexpr std::uint64_t CellPending = CellMarker | 2;
inline constexpr std::uint64_t CellError = CellMarker | 3;

inline bool IsCellMarker(std::uint64_t cell) { return (cell >> 32) == 0x40000000 && (cell & 0xFFFFFFFF) >= 1 && (cell & 0xFFFFFFFF) <= 3; }
std::uint64_t CellOfDouble(double value);
double CellDouble(std::uint64_t cell);

// Flags of the grid.
inline constexpr std::uint8_t GridSpinnerMask = 0x3;
inline constexpr std::uint8_t GridRowAdvanced = 0x4;
inline constexpr std::uint8_t GridColumnAdvanced = 0x8;
inline constexpr std::uint8_t GridColumnFirst = 0x10;
inline constexpr std::uint8_t GridFollowVisible = 0x20;

// Flags handed to a cell step.
inline constexpr int CellRowChanged = 0x1;
inline constexpr int CellColumnChanged = 0x2;

inline constexpr int CellBudgetMs = 20;
inline constexpr int SpinnerStepMs = 300;
// Steps one millisecond of budget may take at most: a clock that stands
// still cannot hold a tick for ever.
inline constexpr int CellStepsPerMs = 2000;

struct TCellGrid {
    std::uint8_t rows = 0, columns = 0;
    std::uint8_t pendingRow = 0, pendingColumn = 0;
    std::uint8_t flags = 0;
    // The area last seen on screen: first column, first row, last column,
    // last row.
    std::uint8_t seen[4] = {};
    std::uint64_t spinnerAt = 0;
    int timer = 0;
    int firstRow = 0;    // the table row of grid row 0
    std::unique_ptr<std::uint64_t[]> cells;

    std::uint64_t &Cell(int row, int column) { return cells[std::size_t(row) * columns + std::size_t(column)]; }
    std::uint64_t CellAt(int row, int column) const
    {
        return row >= 0 && row < rows && column >= 0 && column < columns && cells
                   ? cells[std::size_t(row) * columns + std::size_t(column)]
                   : CellEmpty;
    }
    // New cells of that size, all pending; false (grid empty) when memory
    // runs out.
    bool Reset(int rowCount, int columnCount, int first);
    // The rows moved so that grid row 0 is table row first: the kept rows
    // move, the uncovered ones become pending, the pending place moves with
    // them. Answers the shift.
    int Shift(int first);
    // The cells of column from row down set to value.
    void FillColumn(int column, int row, std::uint64_t value);
    // The next pending cell from the pending place (row by row, or column by
    // column with GridColumnFirst; within the seen area with
    // GridFollowVisible); false when none is left.
    bool NextPending(int *row, int *column);
    bool HasPending() const;
    // The spinner's phase, moved on at most every 300 ms.
    void StepSpinner(std::uint64_t now);
};

// A table whose cells the scheduler fills.
class ICellSource {
public:
    virtual ~ICellSource() = default;
    // One step for a pending cell: it gets a value or a marker, or stays
    // pending for the next step.
    virtual void ComputeCell(int row, int column, int flags) = 0;
};

// One background tick: cells stepped until none is pending or more than
// budgetMs passed on the host clock; the spinner moves while cells remain.
// Answers whether cells remain.
bool RunCells(TCellGrid &grid, ICellSource &source, int budgetMs = CellBudgetMs);

// The spinner's characters: "/", "-", "\", "❘".
char16_t SpinnerCharacter(int phase);

} // namespace implicitapp
