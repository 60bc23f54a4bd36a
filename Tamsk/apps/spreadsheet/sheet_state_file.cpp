#include "Tamsk/apps/spreadsheet/sheet_state_file.h"

#include "Tamsk/apps/spreadsheet/sheet_app.h"
#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>

namespace spreadsheet {

namespace {

// The largest column width and row height in pixels (what the size commands
// and variables take). The grid never scrolls a line further out of view
// than its size, so a stored offset lies between minus that and 0.
constexpr std::int32_t kWidestColumn = 300;
constexpr std::int32_t kTallestRow = 120;

// A default line size as stored: -1 (sized by its font) up to the largest;
// anything else reads as -1.
std::int32_t DefaultSize(std::int32_t stored, std::int32_t largest)
{
    return stored >= -1 && stored <= largest ? stored : -1;
}

// A restore in progress, by the state block it belongs to.
struct TRestore {
    TSheetAppData *sheet = nullptr;
    TSheetBlockCounts counts{};
    bool chartsRead = false;
};

std::map<const void *, TRestore> &Restores()
{
    static auto *restores = new std::map<const void *, TRestore>;
    return *restores;
}

TSheetCellTable *Table(TSheetAppData &sheet, int i)
{
    TSheetCellTable *tables[3] = {&sheet.columnRecords, &sheet.rowRecords, &sheet.cellRecords};
    return tables[i];
}

// Rows and columns a record of table i may have.
bool InTable(const TSheetCell &cell, int i)
{
    const bool row = cell.row >= 1 && cell.row <= SheetRowCount;
    const bool column = cell.column >= 1 && cell.column <= SheetColumnCount;
    switch (i) {
    case 0: return cell.row == 0 && column;
    case 1: return row && cell.column == 0;
    default: return row && column;
    }
}

bool Before(const TSheetCell &a, const TSheetCell &b)
{
    return a.row != b.row ? a.row < b.row : a.column < b.column;
}

// The stored content: the flat empty value comes back as the empty value
// itself, null as null.
TVexaObj *ReadContent(const void *data, std::uint32_t length)
{
    tamsk::TByteReader in(data, length);
    TVexaObj *obj = UnflattenObject(in);
    if (obj && IsEmptyValue(obj)) {
        ReleaseObject(obj);
        return g_emptyValue;
    }
    return obj;
}

void StoreContent(TSheetCell &cell, TVexaObj *obj)
{
    if (obj == g_emptyValue) {
        cell.SetContent(nullptr);
        cell.content = g_emptyValue;
        return;
    }
    cell.SetContent(obj);
}

// A refused file: the block goes back to the defaults, the sheet goes.
bool Refuse(TAppDescriptor *descriptor)
{
    DropRestoredSheet(descriptor->state);
    if (descriptor->state)
        std::memcpy(descriptor->state, DefaultSheetBlock(), SheetStateBytes);
    return false;
}

bool ReadTable(TRestore &r, int i, const void *data, std::uint32_t length)
{
    const std::uint32_t count = r.counts.count[i], capacity = r.counts.capacity[i];
    if (length != capacity * SheetRecordBytes)
        return false;
    TSheetCellTable &table = *Table(*r.sheet, i);
    if (capacity == 0)
        return true;
    auto *records = static_cast<TSheetCell *>(std::malloc(sizeof(TSheetCell) * capacity));
    if (!records)
        return false;
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    for (std::uint32_t k = 0; k < capacity; ++k) {
        new (&records[k]) TSheetCell;
        if (k >= count)
            continue;
        if (!ReadSheetRecord(bytes + k * SheetRecordBytes, &records[k]) || !InTable(records[k], i) ||
            (k > 0 && !Before(records[k - 1], records[k]))) {
            std::free(records);
            return false;
        }
    }
    table.records = records;
    table.count = static_cast<std::uint16_t>(count);
    table.capacity = static_cast<std::uint16_t>(capacity);
    return true;
}

bool ReadCharts(TRestore &r, const void *data, std::uint32_t length)
{
    const std::uint32_t n = r.counts.charts;
    if (length != n * SheetChartBytes)
        return false;
    r.chartsRead = true;
    if (n == 0)
        return true;
    auto *charts = static_cast<std::uint8_t *>(std::malloc(n * SheetChartBytes));
    auto **sources = static_cast<TVexaObj **>(std::calloc(n, sizeof(TVexaObj *)));
    if (!charts || !sources) {
        std::free(charts);
        std::free(sources);
        return false;
    }
    std::memcpy(charts, data, length);
    for (std::uint32_t k = 0; k < n; ++k) {
        std::memset(charts + k * SheetChartBytes + SheetChartSourceOffset, 0, 4);
        // Each of the three texts ends within its 64 bytes.
        for (std::uint32_t end : {62u, 126u, 190u})
            std::memset(charts + k * SheetChartBytes + end, 0, 2);
    }
    r.sheet->charts = charts;
    r.sheet->chartSources = sources;
    r.sheet->chartCount = static_cast<std::uint16_t>(n);
    return true;
}

int RecordCount(const TSheetAppData &sheet)
{
    return sheet.columnRecords.count + sheet.rowRecords.count + sheet.cellRecords.count;
}

// The record whose content is chunk position p (counted from the first
// content chunk), or null past the last.
TSheetCell *ContentRecord(TSheetAppData &sheet, int p)
{
    for (int i = 0; i < 3; ++i) {
        TSheetCellTable &table = *Table(sheet, i);
        if (p < table.count)
            return &table.records[p];
        p -= table.count;
    }
    return nullptr;
}

int Flattened(const TVexaObj *obj, std::uint32_t *length, void **data)
{
    // What is written is a copy of the content: heap records counted by
    // their parents alone, as a restore makes them, so that a restored
    // sheet saves the same bytes whoever else holds its contents (the
    // counts and heap bits of a stream mean nothing to its reader). The
    // empty value is written as it is.
    TVexaObj *copy = obj && obj != g_emptyValue ? CopyObject(obj) : nullptr;
    const TVexaObj *written = copy && !IsErrorObject(copy) ? copy : obj;
    std::uint8_t *buffer = nullptr;
    const int result = FlattenObjectToNew(written, length, &buffer);
    if (result == ChunkWriteAndFree && written && written != g_emptyValue && *length >= 4) {
        // A static root (an error that could not be read, a shared small
        // real) is written as the heap record a restore makes of it.
        tamsk::TByteWriter count(buffer, 2);
        count.U16LE(1);
        buffer[2] = static_cast<std::uint8_t>(buffer[2] | ObjHeapBit);
    }
    ReleaseObject(copy);
    if (result == ChunkWriteAndFree) {
        *data = buffer;
        return ChunkWriteAndFree;
    }
    // A content too long for a stream is stored as none, so that the
    // chunks after it keep their places.
    return Flattened(nullptr, length, data);
}

int Bytes(std::uint32_t length, std::uint32_t *outLength, void **data, std::uint8_t **buffer)
{
    *buffer = static_cast<std::uint8_t *>(std::calloc(length ? length : 1, 1));
    if (!*buffer)
        return ChunkFailed;
    *outLength = length;
    *data = *buffer;
    return ChunkWriteAndFree;
}

} // namespace

void WriteSheetRecord(const TSheetCell &cell, std::uint8_t *out)
{
    tamsk::TByteWriter w(out, SheetRecordBytes);
    w.WritePointerSlot();
    w.U16LE(cell.row);
    w.U16LE(cell.column);
    w.U16LE(static_cast<std::uint16_t>(cell.size));
    for (char16_t c : cell.name)
        w.U16LE(static_cast<std::uint16_t>(c));
    w.U8(static_cast<std::uint8_t>(cell.numberFormat));
    w.U8(static_cast<std::uint8_t>(cell.digits));
    w.U8(static_cast<std::uint8_t>(cell.font));
    w.U8(cell.flags);
    w.U16LE(cell.fillColour);
    w.U16LE(cell.textColour);
}

bool ReadSheetRecord(const std::uint8_t *bytes, TSheetCell *out)
{
    tamsk::TByteReader in(bytes, SheetRecordBytes);
    TSheetCell &cell = *out;
    in.SkipPointerSlot();
    cell.content = nullptr;
    cell.row = in.U16LE();
    cell.column = in.U16LE();
    cell.size = in.I16(tamsk::TByteOrder::Little);
    for (char16_t &c : cell.name)
        c = static_cast<char16_t>(in.U16LE());
    cell.numberFormat = in.I8();
    cell.digits = in.I8();
    cell.font = in.I8();
    cell.flags = in.U8();
    cell.fillColour = in.U16LE();
    cell.textColour = in.U16LE();
    return in.Ok() && cell.name[SheetNameUnits] == 0;
}

void WriteSheetBlock(const TSheetAppData &s, std::uint8_t *out)
{
    tamsk::TByteWriter w(out, SheetStateBytes);
    for (std::int32_t v : {s.topRow, s.leftColumn, s.cursorRow, s.cursorColumn, s.anchorRow, s.anchorColumn,
                           s.cornerRow, s.cornerColumn})
        w.U32LE(static_cast<std::uint32_t>(v));
    w.U8(s.selectionActive);
    w.Zeros(3);
    std::uint8_t whole[SheetRecordBytes];
    WriteSheetRecord(s.whole, whole);
    w.Bytes(whole, SheetRecordBytes);
    w.U32LE(static_cast<std::uint32_t>(s.usedRows));
    w.U32LE(static_cast<std::uint32_t>(s.usedColumns));
    for (const TSheetCellTable *t : {&s.columnRecords, &s.rowRecords, &s.cellRecords}) {
        w.U16LE(t->count);
        w.U16LE(t->capacity);
        w.WritePointerSlot();
    }
    w.U32LE(static_cast<std::uint32_t>(s.defaultColumnWidth));
    w.U32LE(static_cast<std::uint32_t>(s.defaultRowHeight));
    w.U32LE(0);   // evaluation depth
    w.U32LE(0);   // evaluation capacity
    w.WritePointerSlot();
    w.U32LE(static_cast<std::uint32_t>(s.xOffset));
    w.U32LE(static_cast<std::uint32_t>(s.yOffset));
    w.U8(s.modes);
    w.Zeros(3);
    w.WritePointerSlot();
    w.U8(s.cacheCapacity);
    w.U8(0);   // cache count
    w.U8(0);   // next cache slot
    w.Zeros(1);
    w.WritePointerSlot();
    w.U16LE(s.chartCount);
    w.U16LE(s.currentChart);
    w.U16LE(s.secondChart);
    w.Zeros(2);
}

bool ReadSheetBlock(const std::uint8_t *bytes, std::size_t size, TSheetAppData *sheet, TSheetBlockCounts *counts)
{
    if (!bytes || size != SheetStateBytes)
        return false;
    tamsk::TByteReader in(bytes, size);
    TSheetAppData &s = *sheet;
    std::int32_t *positions[8] = {&s.topRow, &s.leftColumn, &s.cursorRow, &s.cursorColumn,
                                  &s.anchorRow, &s.anchorColumn, &s.cornerRow, &s.cornerColumn};
    bool valid = true;
    for (int i = 0; i < 8; ++i) {
        *positions[i] = in.I32LE();
        const int high = i % 2 == 0 ? SheetRowCount : SheetColumnCount;
        const int low = i < 2 ? 1 : 0;
        valid = valid && *positions[i] >= low && *positions[i] <= high;
    }
    s.selectionActive = in.U8();
    in.Skip(3);
    TSheetCell whole;
    valid = valid && ReadSheetRecord(bytes + 36, &whole) && whole.row == 0 && whole.column == 0;
    whole.content = g_emptyValue;
    s.whole.SetContent(nullptr);
    s.whole = whole;
    in.Skip(SheetRecordBytes);
    // The used range as stored, within the sheet; it is raised where a
    // cell record lies beyond it once the cells are read.
    s.usedRows = std::clamp(in.I32LE(), 1, SheetRowCount);
    s.usedColumns = std::clamp(in.I32LE(), 1, SheetColumnCount);
    for (int i = 0; i < 3; ++i) {
        counts->count[i] = in.U16LE();
        counts->capacity[i] = in.U16LE();
        in.SkipPointerSlot();
        valid = valid && counts->count[i] <= counts->capacity[i] && counts->capacity[i] <= SheetTableLimit;
    }
    // Sizes and scroll offsets are view state: one out of range is put back
    // in range, the sheet is kept.
    s.defaultColumnWidth = DefaultSize(in.I32LE(), kWidestColumn);
    s.defaultRowHeight = DefaultSize(in.I32LE(), kTallestRow);
    in.Skip(12);   // evaluation stack
    s.xOffset = std::clamp(in.I32LE(), -kWidestColumn, 0);
    s.yOffset = std::clamp(in.I32LE(), -kTallestRow, 0);
    s.modes = in.U8();
    in.Skip(3);
    in.SkipPointerSlot();
    const int cacheCapacity = in.U8();
    in.Skip(3);
    in.SkipPointerSlot();
    counts->charts = in.U16LE();
    s.currentChart = in.U16LE();
    s.secondChart = in.U16LE();
    valid = valid && counts->charts <= SheetChartLimit;
    s.ClearEvaluationStack();
    s.SetCacheCapacity(cacheCapacity);
    return valid && in.Ok();
}

const std::uint8_t *DefaultSheetBlock()
{
    static const auto *block = [] {
        static std::uint8_t bytes[SheetStateBytes] = {};
        const TSheetAppData fresh;
        WriteSheetBlock(fresh, bytes);
        return bytes;
    }();
    return block;
}

bool RestoreChunk(int index, const void *data, std::uint32_t length, TAppDescriptor *descriptor)
{
    const void *state = descriptor->state;
    if (index == 0) {
        DropRestoredSheet(state);
        auto *sheet = new (std::nothrow) TSheetAppData;
        if (!sheet)
            return Refuse(descriptor);
        TRestore r;
        r.sheet = sheet;
        Restores()[state] = r;
        if (!ReadSheetBlock(static_cast<const std::uint8_t *>(data), length, sheet, &Restores()[state].counts))
            return Refuse(descriptor);
        return true;
    }
    const auto found = Restores().find(state);
    if (found == Restores().end())
        return false;
    TRestore &r = found->second;
    TSheetAppData &sheet = *r.sheet;
    if (index == 1) {
        StoreContent(sheet.whole, ReadContent(data, length));
        return true;
    }
    if (index < SheetFirstContentChunk) {
        if (!ReadTable(r, index - 2, data, length))
            return Refuse(descriptor);
        // As an insertion does, cell records raise the used range.
        const TSheetCellTable &table = *Table(sheet, index - 2);
        for (int k = 0; index == SheetFirstContentChunk - 1 && k < table.count; ++k) {
            sheet.usedRows = std::max<int>(sheet.usedRows, table.records[k].row);
            sheet.usedColumns = std::max<int>(sheet.usedColumns, table.records[k].column);
        }
        return true;
    }
    const int p = index - SheetFirstContentChunk;
    const int records = RecordCount(sheet);
    if (p < records) {
        StoreContent(*ContentRecord(sheet, p), ReadContent(data, length));
        return true;
    }
    if (p == records)
        return ReadCharts(r, data, length) || Refuse(descriptor);
    const int chart = p - records - 1;
    if (!r.chartsRead || chart >= sheet.chartCount)
        return false;
    TVexaObj *source = ReadContent(data, length);
    if (source == g_emptyValue)
        source = nullptr;
    RetainObject(source);
    sheet.chartSources[chart] = source;
    return true;
}

int SaveChunk(std::uint32_t *length, void **data, int index, TAppDescriptor *descriptor)
{
    static TSheetAppData *const empty = new TSheetAppData;
    TSheetAppData *sheet = SheetOfState(descriptor->state);
    if (!sheet) {
        const auto found = Restores().find(descriptor->state);
        sheet = found != Restores().end() ? found->second.sheet : empty;
    }
    std::uint8_t *buffer = nullptr;
    if (index == 0) {
        // Cached values share the contents they came from.
        sheet->ClearValueCache();
        const int result = Bytes(SheetStateBytes, length, data, &buffer);
        if (buffer)
            WriteSheetBlock(*sheet, buffer);
        return result;
    }
    if (index == 1)
        return Flattened(sheet->whole.content, length, data);
    if (index < SheetFirstContentChunk) {
        const TSheetCellTable &table = *Table(*sheet, index - 2);
        const int result = Bytes(table.capacity * SheetRecordBytes, length, data, &buffer);
        // Slots past the count are written as zeros.
        for (int k = 0; buffer && k < table.count; ++k)
            WriteSheetRecord(table.records[k], buffer + k * SheetRecordBytes);
        return result;
    }
    const int p = index - SheetFirstContentChunk;
    const int records = RecordCount(*sheet);
    if (p < records)
        return Flattened(ContentRecord(*sheet, p)->content, length, data);
    if (p == records) {
        const int result = Bytes(sheet->chartCount * SheetChartBytes, length, data, &buffer);
        if (buffer && sheet->chartCount) {
            std::memcpy(buffer, sheet->charts, sheet->chartCount * SheetChartBytes);
            for (int k = 0; k < sheet->chartCount; ++k)
                std::memset(buffer + k * SheetChartBytes + SheetChartSourceOffset, 0, 4);
        }
        return result;
    }
    const int chart = p - records - 1;
    if (chart >= sheet->chartCount)
        return ChunkEnd;
    return Flattened(sheet->chartSources ? sheet->chartSources[chart] : nullptr, length, data);
}

TSheetAppData *TakeRestoredSheet(const void *state)
{
    const auto found = Restores().find(state);
    if (found == Restores().end())
        return nullptr;
    TSheetAppData *sheet = found->second.sheet;
    Restores().erase(found);
    return sheet;
}

void DropRestoredSheet(const void *state) { delete TakeRestoredSheet(state); }

} // namespace spreadsheet
