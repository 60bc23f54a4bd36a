// The Spreadsheet grid: a repaint of the Numeric view with 60 visible
// formula cells (their values come from the value cache), sorting 10,000
// rows of two columns, and pasting a block of 100 x 26 cells.
#include "Tamsk/apps/spreadsheet/sheet_clipboard_block.h"
#include "Tamsk/apps/spreadsheet/sheet_desktop_access.h"
#include "Tamsk/apps/spreadsheet/sheet_grid_view.h"
#include "Tamsk/apps/spreadsheet/sheet_sort.h"
#include "Tamsk/language/objects/objects.h"
#include "bench/apps/sheet_bench_fixture.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Times three grid operations, each on a calculator of its own that lasts for one benchmark
// function. Each function fills the sheet first, either as typed text or by putting real numbers
// straight into the cell records, and then repeats a single operation. Only the sort changes its
// own input, so only it rebuilds the sheet between passes.
void RepaintSixtyFormulaCells(benchmark::State &state)
{
    TSheetBench bench("sheet_grid_paint_bench");
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 5; ++c) {
            // Row 2, column 3 gets "=3*4+0.5", which is 12.5. The text is plain ASCII, so copying
            // it char by char into UTF-16 is enough.
            std::string text = "=";
            text += std::to_string(r + 1);
            text += "*";
            text += std::to_string(c + 1);
            text += "+0.5";
            const std::u16string formula(text.begin(), text.end());
            // SetCellText counts rows and columns from 0, GetRecord from 1.
            spreadsheet::SetCellText(formula.c_str(), r, c);
        }
    auto *view = new spreadsheet::CSpreadsheet;
    // One paint outside the timing fills the value cache, so the loop doesn't measure the first
    // evaluation of the formulas.
    view->Paint();
    for (auto _ : state)
        view->Paint();
    // Deleted by hand before `bench` goes out of scope and takes the desktop with it.
    delete view;
}
BENCHMARK(RepaintSixtyFormulaCells)->Unit(benchmark::kMicrosecond);

void SortTenThousandRows(benchmark::State &state)
{
    TSheetBench bench("sheet_sort_bench");
    constexpr int kRows = 10000;
    for (auto _ : state) {
        // A sort leaves the rows in order, so without this untimed rebuild every pass after the
        // first would sort sorted data.
        state.PauseTiming();
        bench.sheet->ClearSheet();
        for (int row = 1; row <= kRows; ++row) {
            // Gives scattered keys with ties: row 1 gets 919, row 2 gets 838, and the sequence
            // repeats after 1000 rows, so each key occurs ten times. The largest product,
            // 79,190,000, still fits an int.
            bench.sheet->GetRecord(row, 1, true)->SetContent(NewRealFromInt(row * 7919 % 1000, false));
            bench.sheet->GetRecord(row, 2, true)->SetContent(NewRealFromInt(row, false));
        }
        state.ResumeTiming();
        spreadsheet::SortSheetRange(*bench.sheet, 1, 1, kRows, 2, 1, false);
    }
}
BENCHMARK(SortTenThousandRows)->Unit(benchmark::kMillisecond);

void PasteHundredByTwentySix(benchmark::State &state)
{
    TSheetBench bench("sheet_paste_bench");
    for (int row = 1; row <= 100; ++row)
        for (int column = 1; column <= 26; ++column)
            bench.sheet->GetRecord(row, column, true)->SetContent(NewRealFromInt(row * column, false));
    std::vector<std::uint8_t> block;
    if (!spreadsheet::BuildSheetBlock(*bench.sheet, {1, 1, 100, 26}, block)) {
        state.SkipWithError("no block");
        return;
    }
    for (auto _ : state) {
        // The target starts at row 200, clear of the source in rows 1 to 100, so each pass pastes
        // the same block over the same cells.
        const auto result = spreadsheet::PasteSheetBlock(*bench.sheet, block.data(), block.size(),
                                                         spreadsheet::PasteContents | spreadsheet::PasteFormats,
                                                         200, 1, nullptr, nullptr);
        if (result != spreadsheet::SheetPasteDone)
            state.SkipWithError("the paste was refused");
    }
}
BENCHMARK(PasteHundredByTwentySix)->Unit(benchmark::kMillisecond);

} // namespace
