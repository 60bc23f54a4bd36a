// Spreadsheet speed: a cold read of a chain of 10,000 formulas (each cell
// one more than the cell above), the sum of a whole column of 10,000
// numbers, and the desktop reading the text of 1000 rows by 26 columns.
// "Cold" means the value cache is cleared before every read.
#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/apps/spreadsheet/sheet_desktop_access.h"
#include "Tamsk/apps/spreadsheet/sheet_evaluation.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/ui/windows/desktop.h"
#include "bench/apps/sheet_bench_fixture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Measures reading cells back after a sheet has been filled once outside the timing. Two
// benchmarks evaluate a single cell that depends on 10,000 others and clear the value cache in
// each pass; the third walks the used range and asks for every cell's display text. Number
// supplies the UTF-16 digits from which cell texts and references are built.
std::u16string Number(int n)
{
    std::u16string out;
    for (char d : std::to_string(n))
        out += static_cast<char16_t>(d);
    return out;
}

void ColdChainRead(benchmark::State &state)
{
    TSheetBench bench("spreadsheet_bench");
    constexpr int kRows = 10000;
    spreadsheet::SetCellText(u"1", 0, 0);
    // Starts at 2 because A1 holds the plain 1. Row 2 puts "=A1+1" at index 1, which is A2, so
    // each cell's value is its row number and A10000 comes to 10000.
    for (int row = 2; row <= kRows; ++row)
        spreadsheet::SetCellText((u"=A" + Number(row - 1) + u"+1").c_str(), row - 1, 0);
    for (auto _ : state) {
        // Without this, the second pass would find the chain's values in the cache and measure a
        // lookup.
        bench.sheet->ClearValueCache();
        // Takes row and column from 1, so this is A10000, the end of the chain, and its value
        // needs every cell above it.
        TVexaObj *value = spreadsheet::EvaluateCell(kRows, 1);
        TBcdReal x;
        if (!GetRealValue(value, &x))
            state.SkipWithError("the chain did not evaluate");
        DropObjectRef(value);
    }
}
BENCHMARK(ColdChainRead)->Unit(benchmark::kMillisecond);

void SumOfAWholeColumn(benchmark::State &state)
{
    TSheetBench bench("spreadsheet_bench");
    constexpr int kRows = 10000;
    // The values run from 0 to 96 and start over: 103 full rounds of 4656 and then 1 to 9, so the
    // column adds up to 479,613.
    for (int row = 1; row <= kRows; ++row)
        spreadsheet::SetCellText(Number(row % 97).c_str(), row - 1, 0);
    // ΣLIST(Spreadsheet.A:A) in B1.
    TVexaObj *id = NewIdentifier(u"Spreadsheet.A:A", -1, u'.');
    TVexaObj *column = NewFunctionNode(id, nullptr, 0);
    TVexaObj *sum = NewCallNode(FindBuiltinByName(u"ΣLIST", 0), &column, 1);
    // The formula is stored as an object tree, not as text. It sits in column 2 because in column
    // A it would be part of its own sum.
    bench.sheet->GetRecord(1, 2, true)->SetContent(sum);
    for (auto _ : state) {
        bench.sheet->ClearValueCache();
        TVexaObj *value = spreadsheet::EvaluateCell(1, 2);
        TBcdReal x;
        if (!GetRealValue(value, &x))
            state.SkipWithError("the sum did not evaluate");
        DropObjectRef(value);
    }
}
BENCHMARK(SumOfAWholeColumn)->Unit(benchmark::kMillisecond);

void DisplayTextOfTheUsedRange(benchmark::State &state)
{
    TSheetBench bench("spreadsheet_bench");
    constexpr int kRows = 1000, kColumns = 26;
    // With columns counted from 0, C, F and so on up to X are formulas, 8 of the 26. They refer to
    // column A of their own row, which is always a number: C5 holds "=A5*2", A5 holds 4 * 26 =
    // 104, so C5 shows 208.
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            // Every third cell a formula, the others numbers.
            const std::u16string text = column % 3 == 2 ? u"=A" + Number(row + 1) + u"*2" : Number(row * kColumns + column);
            spreadsheet::SetCellText(text.c_str(), row, column);
        }
    for (auto _ : state) {
        std::size_t units = 0;
        // The used counts are asked for again as the loops run, so their cost is part of the
        // result. The value cache is not cleared here.
        for (int row = 0; row < spreadsheet::GetUsedRowCount(); ++row)
            for (int column = 0; column < spreadsheet::GetUsedColumnCount(); ++column) {
                char16_t *text = spreadsheet::GetCellDisplayText(row, column);
                // A null text counts as no characters.
                units += text ? std::char_traits<char16_t>::length(text) : 0;
                // The caller owns each returned text and has to free it, 26,000 of them per pass.
                std::free(text);
            }
        benchmark::DoNotOptimize(units);
    }
}
BENCHMARK(DisplayTextOfTheUsedRange)->Unit(benchmark::kMillisecond);

} // namespace
