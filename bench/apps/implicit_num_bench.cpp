// The relation app's background searches as its Num views and gallery run
// them: how many cells of the X-Intercepts and Intersections tables one
// 20-ms tick fills, and one gallery room refined to completion.
#include "Tamsk/apps/implicit/implicit_app.h"
#include "Tamsk/apps/implicit/implicit_gallery.h"
#include "Tamsk/apps/implicit/implicit_num_cells.h"
#include "Tamsk/apps/implicit/implicit_num_scan.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/apps/implicit/compiled_relation.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

using namespace implicitapp;

namespace {

// Intercepts: one column scanned along X with Y fixed at 0.
class CInterceptCells : public ICellSource {
public:
    // The range is set once. The scan keeps its position between calls, so each cell continues
    // where the one before it stopped. The grid and program are held by reference and must outlive
    // the source.
    CInterceptCells(TCellGrid &grid, TIntervalProgram &program) : grid(grid), program(program) { scan.Set(-15.9, 15.9); }
    void ComputeCell(int row, int column, int) override
    {
        // Variable 1 is pinned to the interval from 0 to 0 before every step, because the program
        // is shared and the scan moves only variable 0.
        program.SetVarInterval(1, 0, 0);
        double found = 0;
        switch (scan.Step(program, 0, false, &found)) {
        case ScanFound: grid.Cell(row, column) = CellOfDouble(found); break;
        // No further point can come, so the column is filled as empty instead of being left
        // pending.
        case ScanEnd: grid.FillColumn(column, row, CellEmpty); break;
        // With any other result the cell is left as it was, and the scan's kept state lets a later
        // call go on.
        default: break;
        }
    }
    TCellGrid &grid;
    TIntervalProgram &program;
    TScanState scan;
};

// Intersections: the plane walked for the points of the pair.
class CPlaneCells : public ICellSource {
public:
    CPlaneCells(TCellGrid &grid, TIntervalProgram &program) : grid(grid), program(program)
    {
        scan.Set(-15.9, 15.9, -10.9, 10.9);
    }
    // One found point fills two cells of the row, x in column 0 and y in column 1, so the column
    // asked for does not matter.
    void ComputeCell(int row, int, int) override
    {
        switch (scan.Step(program)) {
        case ScanFound:
            grid.Cell(row, 0) = CellOfDouble(scan.xMid);
            grid.Cell(row, 1) = CellOfDouble(scan.yMid);
            break;
        case ScanEnd:
            grid.FillColumn(0, row, CellEmpty);
            grid.FillColumn(1, row, CellEmpty);
            break;
        default: break;
        }
    }
    TCellGrid &grid;
    TIntervalProgram &program;
    TPlaneScan scan;
};

// Cells marked empty count as filled too, since only pending ones are left out. A scan that ends
// early therefore raises the figure by the cells it closes.
int Filled(const TCellGrid &grid)
{
    int n = 0;
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.columns; ++c)
            n += grid.CellAt(r, c) != CellPending;
    return n;
}

// Cells of a table of `columns` columns over `relation` that one tick of
// the search `TSource` fills.
template <class TSource>
void CellsPerTick(benchmark::State &state, const char16_t *relation, int columns)
{
    auto program = CompiledRelation(relation);
    if (!program) {
        state.SkipWithError("the relation did not compile");
        return;
    }
    double cells = 0, ticks = 0;
    for (auto _ : state) {
        TCellGrid grid;
        // With 30 rows, a pass can fill at most 30 cells in one column or 60 in two.
        grid.Reset(30, columns, 0);
        // A new source starts the scan again from the beginning of its range, so every pass
        // measures the first tick.
        TSource source(grid, *program);
        RunCells(grid, source);
        cells += Filled(grid);
        ++ticks;
    }
    // The mean over all passes, not the last pass's count.
    state.counters["cells_per_tick"] = cells / ticks;
}

void BM_InterceptCellsPerTick(benchmark::State &state)
{
    // With Y held at 0 this is SIN(3*X)=0.5, which has 31 roots between -15.9 and 15.9, one more
    // than the table has rows.
    CellsPerTick<CInterceptCells>(state, u"SIN(3*X)+Y=0.5", 1);
}

void BM_IntersectionCellsPerTick(benchmark::State &state)
{
    // The curve meets the circle of radius 8 at two points, near x = -7.94 and x = 7.94, both
    // inside the scanned plane.
    CellsPerTick<CPlaneCells>(state, u"Y=SIN(X) AND X^2+Y^2=64", 2);
}

void BM_GalleryRoomToCompletion(benchmark::State &state)
{
    const std::string root = (std::filesystem::temp_directory_path() / "implicit_num_bench").string();
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    SetHostFileRoot(root);
    auto desktop = std::make_unique<CDesktop>(320, 240);
    g_desktop = desktop.get();
    InstallVezuzuzaVaruzedeApp();
    auto system = std::make_unique<CSystem>();
    std::snprintf(system->folderName, sizeof system->folderName, "%s", "Calc");
    system->Start(false);
    SelectSystem(system.get());
    double budgets = 0;
    for (auto _ : state) {
        CGallery::CRoom room;
        room.ShowEntry(int(state.range(0)));
        // The pointers are fetched again on each pass because they belong to that pass's room,
        // which is destroyed at the end of it.
        TIntervalProgram *programs[10] = {};
        for (int k = 0; k < 10; ++k)
            programs[k] = room.programs[k].get();
        TImplicitQuarrySet *sets[1] = {&room.quarries};
        budgets = 0;
        // The cap of 10000 budgets ends the loop even when refinement has not finished, so a
        // counter of 10000 means the cap was reached. The input test always answers no.
        while (budgets < 10000 && !RefineFor(sets, 1, programs, GalleryRefineBudgetMs, [] { return false; }))
            ++budgets;
        room.onion->CommitAll();
    }
    state.counters["budgets_of_100ms"] = budgets;
    // The system is deselected before it is destroyed, and the desktop outlives it, being freed
    // when the function returns.
    SelectSystem(nullptr);
    system.reset();
    g_desktop = nullptr;
}

} // namespace

BENCHMARK(BM_InterceptCellsPerTick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntersectionCellsPerTick)->Unit(benchmark::kMillisecond);
// The arguments are the gallery entries 0 and 13, each run for a single pass.
BENCHMARK(BM_GalleryRoomToCompletion)->Arg(0)->Arg(13)->Unit(benchmark::kMillisecond)->Iterations(1);
