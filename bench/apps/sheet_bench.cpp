// Spreadsheet tables and state file: STAT1 over a column of 10,000 values
// (cold: the value cache is cleared before every read, so the column and
// the table are computed and written again), and the chunks of a sheet of
// 65,530 cell records saved and restored through the app file's hooks
// (in memory, without the file layer).
#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/apps/spreadsheet/sheet_desktop_access.h"
#include "Tamsk/apps/spreadsheet/sheet_evaluation.h"
#include "Tamsk/apps/spreadsheet/sheet_state_file.h"
#include "Tamsk/language/files/calc_file.h"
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
#include <vector>

namespace {

// Times a spreadsheet's statistics table and the saving and restoring of its state, each on a new
// fixture filled before the timed loop. Saving collects chunks from the app's hook by rising
// index, and restoring hands the same chunks back in that order into a separate state block.
// Results are checked on every pass, and a wrong one is reported as a benchmark error.
void Stat1OfTenThousandValues(benchmark::State &state)
{
    TSheetBench bench("sheet_table_bench");
    constexpr int kRows = 10000;
    // 7919 shares no factor with 1000, so the values 0 to 999 come in mixed order, each ten times:
    // row 1 gives 919 and row 2 gives 838.
    for (int row = 1; row <= kRows; ++row)
        bench.sheet->GetRecord(row, 1, true)->SetContent(NewRealFromInt(row * 7919 % 1000, false));
    spreadsheet::SetCellText(u"=STAT1(A1:A10000)", 0, 2);
    for (auto _ : state) {
        bench.sheet->ClearValueCache();
        TVexaObj *value = spreadsheet::EvaluateCell(1, 3);
        if (!IsObjectOfType(value, ObjString))
            state.SkipWithError("STAT1 gave no table");
        // The reference is dropped on every pass, also after an error, because reporting one does
        // not leave the loop body.
        DropObjectRef(value);
    }
}
BENCHMARK(Stat1OfTenThousandValues)->Unit(benchmark::kMillisecond);

// One saved piece, with the hook's return code kept in how, since that code later decides who
// frees the data.
struct TChunk {
    std::uint32_t length;
    void *data;
    int how;
};

// Asks for index 0, 1, 2 and so on until the hook returns 0 or less; that last answer is not
// stored.
std::vector<TChunk> SaveAll(TAppDescriptor &descriptor)
{
    std::vector<TChunk> chunks;
    for (int index = 0;; ++index) {
        TChunk c{0, nullptr, 0};
        c.how = spreadsheet::SaveChunk(&c.length, &c.data, index, &descriptor);
        if (c.how <= 0)
            break;
        chunks.push_back(c);
    }
    return chunks;
}

// Only chunks marked ChunkWriteAndFree are released here. The data of the others is not the
// caller's to free.
void FreeAll(std::vector<TChunk> &chunks)
{
    for (TChunk &c : chunks)
        if (c.how == ChunkWriteAndFree)
            std::free(c.data);
    chunks.clear();
}

// Fills seven columns row by row up to the limit: 65,530 records make 9,361 full rows and three
// cells in the next.
void FillSheet(TSheetAppData &sheet)
{
    int made = 0;
    for (int row = 1; made < SheetTableLimit; ++row)
        for (int column = 1; column <= 7 && made < SheetTableLimit; ++column, ++made)
            sheet.GetRecord(row, column, true)->SetContent(NewRealFromInt(made % 1000, false));
}

void SaveSixtyFiveThousandRecords(benchmark::State &state)
{
    TSheetBench bench("sheet_table_bench");
    FillSheet(*bench.sheet);
    TAppDescriptor descriptor = bench.app->Descriptor();
    for (auto _ : state) {
        std::vector<TChunk> chunks = SaveAll(descriptor);
        // One chunk for each record and six others, 65,536 in all.
        if (chunks.size() != 5 + SheetTableLimit + 1)
            state.SkipWithError("unexpected chunk count");
        // Freed within the pass, so the time covers releasing the chunks as well as making them.
        FreeAll(chunks);
    }
}
BENCHMARK(SaveSixtyFiveThousandRecords)->Unit(benchmark::kMillisecond);

void RestoreSixtyFiveThousandRecords(benchmark::State &state)
{
    TSheetBench bench("sheet_table_bench");
    FillSheet(*bench.sheet);
    TAppDescriptor descriptor = bench.app->Descriptor();
    std::vector<TChunk> chunks = SaveAll(descriptor);
    for (auto _ : state) {
        TAppDescriptor restored = descriptor;
        // The copied descriptor gets its own state block, so restoring does not write over the
        // block of the running app.
        restored.state = std::malloc(spreadsheet::SheetStateBytes);
        for (std::size_t i = 0; i < chunks.size(); ++i)
            if (!spreadsheet::RestoreChunk(static_cast<int>(i), chunks[i].data, chunks[i].length, &restored))
                state.SkipWithError("a chunk was refused");
        // The restored sheet is taken out before the block is freed, and this loop then deletes
        // it, so nothing piles up between passes.
        TSheetAppData *sheet = spreadsheet::TakeRestoredSheet(restored.state);
        if (!sheet || sheet->cellRecords.count != SheetTableLimit)
            state.SkipWithError("the records did not come back");
        delete sheet;
        std::free(restored.state);
    }
    // The chunks are kept until here because every pass restores from the same ones.
    FreeAll(chunks);
}
BENCHMARK(RestoreSixtyFiveThousandRecords)->Unit(benchmark::kMillisecond);

} // namespace
