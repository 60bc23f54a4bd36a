// The sheet in the app file: the 156-byte state block (chunk 0), the
// whole-sheet content (chunk 1), the column, row and cell record arrays
// (chunks 2-4, capacity x 36 bytes each), one chunk per record content in
// table order, the chart records (216 bytes each) and one chunk per chart
// data source. Every block and record goes through explicit codecs; pointer
// words are written as zero and never read. A restore builds a new sheet
// beside the app's state block, which the app adopts on first use.
#pragma once

#include "Tamsk/apps/spreadsheet/sheet_data.h"

#include <cstddef>
#include <cstdint>

struct TAppDescriptor;

namespace spreadsheet {

inline constexpr std::uint32_t SheetStateBytes = 156;
inline constexpr std::uint32_t SheetRecordBytes = 36;
inline constexpr std::uint32_t SheetChartBytes = 216;
inline constexpr std::uint32_t SheetChartSourceOffset = 192;
// Chunks before the first record content.
inline constexpr int SheetFirstContentChunk = 5;

// One record, content word as zero. ReadSheetRecord leaves the content
// null and answers false for a name without its terminating 0.
void WriteSheetRecord(const TSheetCell &cell, std::uint8_t *out);
bool ReadSheetRecord(const std::uint8_t *in, TSheetCell *out);

// What a state block says about the arrays that follow it.
struct TSheetBlockCounts {
    std::uint16_t count[3];      // column, row, cell tables
    std::uint16_t capacity[3];
    std::uint16_t charts;
};

// The block of a sheet. The evaluation stack and the value cache's count
// and next slot are working state of a computation and are written as 0.
void WriteSheetBlock(const TSheetAppData &sheet, std::uint8_t *out);
// The view, cursor, selection, whole-sheet record, defaults, modes, cache
// capacity and chart indexes into sheet (whose tables stay empty), the
// table and chart counts into counts. False for a block of another size,
// positions outside the sheet, a count above its capacity, a capacity
// above 65,530, more than 20 charts or an unterminated name.
bool ReadSheetBlock(const std::uint8_t *bytes, std::size_t size, TSheetAppData *sheet, TSheetBlockCounts *counts);
// The block of a new sheet (static).
const std::uint8_t *DefaultSheetBlock();

// The app file's chunk hooks (TAppChunkReader, TAppChunkWriter). A damaged
// block or record array refuses the whole file: the state block goes back
// to the defaults and the sheet starts empty. Contents missing at the end
// of the file read as none.
bool RestoreChunk(int index, const void *data, std::uint32_t length, TAppDescriptor *descriptor);
int SaveChunk(std::uint32_t *length, void **data, int index, TAppDescriptor *descriptor);

// The sheet restored for a state block, handed over once (null: none).
TSheetAppData *TakeRestoredSheet(const void *state);
// Frees a restored sheet that no app adopted.
void DropRestoredSheet(const void *state);

} // namespace spreadsheet
