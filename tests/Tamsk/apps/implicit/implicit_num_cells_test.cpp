// The cell grid of the point-finding tables and its scheduler: rows kept
// when the table scrolls, the order of pending cells, the budget of a tick
// on the host clock (also when the clock stands still), and the line scan
// that finds the crossings of one variable's range.
#include "Tamsk/apps/implicit/implicit_num_cells.h"
#include "Tamsk/apps/implicit/implicit_num_scan.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/plot/curves/object_refs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace implicit_num_cells_test {

using namespace implicitapp;

namespace {

// Tests the grid behind the tables of found points together with the scheduler that fills it and
// the scan that finds crossings on a line. The host clock is replaced by a counter that moves only
// when it is read, so the length of a tick can be checked exactly and without waiting. A counting
// cell source takes the place of real computations: it leaves a cell pending for a set number of
// steps, then stores a value made from its row and column. The order and number of its steps show
// what the scheduler did.
std::uint64_t g_now = 0;
// Reads that make up one millisecond; 0 keeps the clock at g_now for good.
int g_readsPerMs = 1;
std::uint64_t g_reads = 0;
// Time passes by reading it: at 64 reads per ms the 130th read returns g_now + 2.
std::uint64_t TestTicks() { return g_now + (g_readsPerMs ? ++g_reads / std::uint64_t(g_readsPerMs) : 0); }

class CellsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_now = 0;
        g_reads = 0;
        THostSource source;
        source.ticks = TestTicks;
        SetHostSource(source);
    }
    // The source is global to the process, so without this the test clock would stay in place for
    // later tests.
    void TearDown() override { ResetHostSource(); }
};

// Fills each visited cell with its row * 100 + column after `stepsPerCell`
// steps; records the order of the cells it finished.
class CCounting : public ICellSource {
public:
    CCounting(TCellGrid &grid, int stepsPerCell) : grid(grid), stepsPerCell(stepsPerCell) {}
    void ComputeCell(int row, int column, int) override
    {
        ++steps;
        // One counter for each cell of up to 16 rows by 16 columns. The cell stays pending, and so
        // is visited again, until its count reaches stepsPerCell.
        if (++done[row * 16 + column] >= stepsPerCell) {
            grid.Cell(row, column) = std::uint64_t(row * 100 + column);
            order.push_back(row * 100 + column);
        }
    }
    TCellGrid &grid;
    int stepsPerCell;
    int steps = 0;
    int done[256] = {};
    std::vector<int> order;
};

TEST_F(CellsTest, ShiftKeepsTheRowsThatStayAndMakesTheUncoveredOnesPending)
{
    struct TCase {
        int from, to;
        std::vector<std::uint64_t> expected;   // column 0 of rows 0-3 afterwards
    };
    // The rows start out holding 0 to 3. Going from 10 to 12 moves 2 and 3 to the top and uncovers
    // two at the bottom; going back to 9 uncovers one at the top; 20 overlaps nothing.
    const TCase cases[] = {
        {10, 12, {2, 3, CellPending, CellPending}},
        {10, 9, {CellPending, 0, 1, 2}},
        {10, 20, {CellPending, CellPending, CellPending, CellPending}},
        {10, 10, {0, 1, 2, 3}},
    };
    for (const TCase &c : cases) {
        TCellGrid grid;
        ASSERT_TRUE(grid.Reset(4, 2, c.from));
        for (int r = 0; r < 4; ++r)
            grid.Cell(r, 0) = grid.Cell(r, 1) = std::uint64_t(r);
        // The result is the signed distance, so 10 to 9 gives -1.
        EXPECT_EQ(grid.Shift(c.to), c.to - c.from);
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(grid.Cell(r, 0), c.expected[std::size_t(r)]) << c.from << " to " << c.to << " row " << r;
        EXPECT_EQ(grid.firstRow, c.to);
    }
}

TEST_F(CellsTest, PendingCellsGoRowByRowOrColumnByColumnAndTheVisibleAreaFirst)
{
    struct TCase {
        std::uint8_t flags;
        std::uint8_t seen[4];
        std::vector<int> order;
    };
    // The expected numbers are row * 100 + column in order of completion. The four seen values are
    // first column, last column, first row and last row.
    const TCase cases[] = {
        {0, {}, {0, 1, 100, 101, 200, 201}},
        {GridColumnFirst, {}, {0, 100, 200, 1, 101, 201}},
        // Seen: column 1, rows 1-2; then the rest of the grid.
        {GridFollowVisible, {1, 1, 1, 2}, {101, 201, 0, 1, 100, 200}},
    };
    for (const TCase &c : cases) {
        TCellGrid grid;
        ASSERT_TRUE(grid.Reset(3, 2, 0));
        grid.flags = c.flags;
        std::copy(std::begin(c.seen), std::end(c.seen), grid.seen);
        CCounting source(grid, 1);
        // False means that no pending cell is left.
        EXPECT_FALSE(RunCells(grid, source));
        EXPECT_EQ(source.order, c.order) << int(c.flags);
    }
}

TEST_F(CellsTest, ATickEndsAfterItsBudgetEvenWhenTheClockStandsStill)
{
    struct TCase {
        int readsPerMs;   // 0: the clock never moves
        int most;         // steps one tick may take at most
    };
    // With a moving clock the limit follows from the reads per millisecond, allowing one more
    // millisecond. With a clock that stands still only a count of steps can end the tick:
    // CellStepsPerMs for each millisecond of the budget.
    const TCase cases[] = {{1, CellBudgetMs + 1}, {64, 64 * CellBudgetMs + 64}, {0, CellBudgetMs * CellStepsPerMs}};
    for (const TCase &c : cases) {
        g_readsPerMs = c.readsPerMs;
        g_reads = 0;
        TCellGrid grid;
        ASSERT_TRUE(grid.Reset(30, 2, 0));
        // A million steps per cell is more than a tick may take, so the first cell never completes
        // and only the budget can end the run. True then says that work remains.
        CCounting source(grid, 1000000);
        EXPECT_TRUE(RunCells(grid, source));
        EXPECT_GT(source.steps, 0);
        EXPECT_LE(source.steps, c.most) << c.readsPerMs;
    }
    // SetUp does not reset this value, so the last case would otherwise leave the clock frozen for
    // the next test.
    g_readsPerMs = 1;
}

TEST_F(CellsTest, TheSpinnerMovesAtMostEvery300Ms)
{
    TCellGrid grid;
    // 599 is 299 ms after the step at 300 and changes nothing, while 600 does. At 1000 the spinner
    // moves by one phase only, however long the wait was.
    const std::uint64_t times[] = {300, 400, 599, 600, 1000};
    const int phases[] = {1, 1, 1, 2, 3};
    for (int i = 0; i < 5; ++i) {
        grid.StepSpinner(times[i]);
        EXPECT_EQ(grid.flags & GridSpinnerMask, phases[i]) << times[i];
    }
    EXPECT_EQ(SpinnerCharacter(3), u'\u2758');
}

// Cells are 64-bit words that hold either a real or one of the markers, so no ordinary value may
// share its bits with a marker, zero and very small numbers included.
TEST_F(CellsTest, CellsHoldRealsDistinctFromTheMarkers)
{
    for (double v : {-2.0, 0.0, 1e-300, 4.5e12}) {
        const std::uint64_t cell = CellOfDouble(v);
        EXPECT_FALSE(IsCellMarker(cell)) << v;
        EXPECT_DOUBLE_EQ(CellDouble(cell), v);
    }
    EXPECT_TRUE(IsCellMarker(CellEmpty) && IsCellMarker(CellPending) && IsCellMarker(CellError));
}

TEST_F(CellsTest, ALineScanListsTheCrossingsInOrderThenEnds)
{
    TObjRef parsed;
    ASSERT_TRUE(parsed.ParseText(u"(X+3)*(X-1)*(X-2.5)=0"));
    TIntervalProgram program;
    ASSERT_TRUE(program.Compile(parsed.Get(), false));
    TScanState scan;
    scan.Set(-15.9, 15.9);
    std::vector<double> found;
    // A step may end without a result, in which case the scan simply goes on. The bound stops a
    // scan that would not reach its end.
    for (int steps = 0; steps < 100000; ++steps) {
        double x = 0;
        const TScanOutcome outcome = scan.Step(program, 0, false, &x);
        if (outcome == ScanEnd)
            break;
        if (outcome == ScanFound)
            found.push_back(x);
    }
    // The roots of the product are -3, 1 and 2.5, and they must arrive in that order, each once.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_NEAR(found[0], -3, 1e-9);
    EXPECT_NEAR(found[1], 1, 1e-9);
    EXPECT_NEAR(found[2], 2.5, 1e-9);
}

// A scan window that grows by doubling its width would stay at zero for ever if the width were
// zero; Advance has to make progress even then.
TEST_F(CellsTest, AnEmptyWindowMovesOnInsteadOfDoublingNothing)
{
    TScanState scan;
    scan.Set(0, 1);
    scan.width = 0;
    scan.high = scan.low;
    scan.empties = 0;
    scan.Advance();
    EXPECT_GT(scan.high, scan.low);
}

} // namespace

} // namespace implicit_num_cells_test
