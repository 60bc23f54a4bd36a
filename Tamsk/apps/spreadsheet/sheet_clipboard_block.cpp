/*
 * Turns an area of the sheet into a self-contained byte block and writes such a block back into
 * cells. Copying evaluates the area once as text and once cell by cell, then stores each record
 * with its flattened content and value behind a small header. Pasting decodes the whole block into
 * an owned, sorted list first and only then walks the target area, looking up a source entry for
 * each position, so a block that cannot be read leaves the sheet unchanged. The block also travels
 * as a clipboard record without its header, which is rebuilt on the way back. Writer and reader
 * must agree on field order and four-byte padding.
 */
#include "Tamsk/apps/spreadsheet/sheet_clipboard_block.h"

#include "Tamsk/apps/spreadsheet/sheet_data.h"
#include "Tamsk/apps/spreadsheet/sheet_evaluation.h"
#include "Tamsk/apps/spreadsheet/sheet_reference_shift.h"
#include "Tamsk/apps/spreadsheet/sheet_state_file.h"
#include "Tamsk/language/interpreter/action_deadline.h"
#include "Tamsk/language/files/flat_object.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/system/core/clipboard.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_variables.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace spreadsheet;

namespace {

// These flags occupy the first four bytes of an entry's record. BuildSheetBlock writes the same
// two bits as literals, so both places have to change together.
constexpr std::uint32_t kEntryHasContent = 0x1;
constexpr std::uint32_t kEntryHasValue = 0x2;
// Six 16-bit fields: columns, rows, first row, first column, entry count and paste mode.
constexpr std::uint32_t kBlockFieldBytes = 12;

bool PadTo4(tamsk::TByteWriter &w, std::size_t start)
{
    // The outer modulo turns a full 4 into 0. At offset 10 this gives 2 bytes, at offset 12 none.
    const std::size_t n = (4 - (w.Position() - start) % 4) % 4;
    return w.Zeros(n);
}

bool SkipPad(tamsk::TByteReader &in)
{
    // Mirrors PadTo4 with a start of 0, so the reader has to be opened at the block's first byte;
    // opened elsewhere, its positions would no longer match the writer's padding.
    return in.Skip((4 - in.Position() % 4) % 4);
}

// One entry as read: the position's record (content null) and its objects,
// each holding one reference.
struct TBlockEntry {
    TSheetCell record;
    TVexaObj *content = nullptr;
    TVexaObj *value = nullptr;
};

// Owns one reference to each object in its entries. Copying is deleted because two blocks with the
// same raw pointers would drop the same references twice.
struct TCopyBlock {
    std::uint16_t columns = 0, rows = 0, firstRow = 0, firstColumn = 0;
    std::vector<TBlockEntry> entries;   // by row, then column

    TCopyBlock() = default;
    TCopyBlock(const TCopyBlock &) = delete;
    TCopyBlock &operator=(const TCopyBlock &) = delete;
    ~TCopyBlock()
    {
        // Also runs when ReadBlock stops halfway, which is how the objects read up to that point
        // are released.
        for (TBlockEntry &e : entries) {
            DropObjectRef(e.content);
            DropObjectRef(e.value);
        }
    }
    const TBlockEntry *Find(int row, int column) const
    {
        // Row in the high 16 bits and column in the low ones gives the same order as the sort in
        // ReadBlock: row 2, column 3 becomes 0x20003, after every column of row 1. The binary
        // search is valid only once that sort has run.
        const auto key = [](int r, int c) { return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(c); };
        const auto found = std::lower_bound(entries.begin(), entries.end(), key(row, column),
                                            [&key](const TBlockEntry &e, std::uint32_t k) {
                                                return key(e.record.row, e.record.column) < k;
                                            });
        return found != entries.end() && found->record.row == row && found->record.column == column ? &*found
                                                                                                      : nullptr;
    }
};

// An object said to be in the entry; false (nothing kept) when it does not
// read within the block.
bool ReadEntryObject(tamsk::TByteReader &in, TVexaObj **out)
{
    if (in.AtEnd())
        return false;
    TVexaObj *obj = UnflattenObject(in);
    // An error object counts as a failed read. It has not been held yet, so it is released here
    // and not dropped as a reference.
    if (!obj || IsErrorObject(obj)) {
        if (obj)
            ReleaseObject(obj);
        return false;
    }
    // The reference is taken and stored before the padding is skipped, so if the skip fails the
    // block's destructor still finds the object and drops it.
    HoldObject(obj);
    *out = obj;
    return SkipPad(in);
}

// Structural faults such as a short header, a bad range or a missing record give
// SheetPasteDamaged; an object that cannot be restored gives SheetPasteUnreadable. On either
// result the block may be partly filled.
TSheetPasteResult ReadBlock(const std::uint8_t *bytes, std::size_t size, TCopyBlock &block)
{
    tamsk::TByteReader head(bytes, size);
    const std::uint32_t kind = head.U32LE();
    head.U32LE();   // reserved
    const std::uint32_t total = head.U32LE();
    // The stated total may be smaller than the buffer; bytes beyond it are ignored, because the
    // second reader ends at total.
    if (!head.Ok() || kind != spreadsheet::SheetBlockKind || total > size || total < spreadsheet::SheetBlockHeaderBytes)
        return SheetPasteDamaged;
    tamsk::TByteReader in(bytes, total);
    in.Skip(spreadsheet::SheetBlockHeaderBytes);
    // The text and its padding: units up to the NUL, then to an even count.
    int units = 0;
    // The count includes the NUL: "AB" gives 3 units, so one padding unit follows. Text without a
    // NUL runs to the end of the block and then fails the check for the fixed fields.
    for (bool ended = false; !ended && in.Has(2); ++units)
        ended = in.U16LE() == 0;
    if (units % 2 != 0)
        in.U16LE();
    if (!in.Has(kBlockFieldBytes))
        return SheetPasteDamaged;
    block.columns = in.U16LE();
    block.rows = in.U16LE();
    block.firstRow = in.U16LE();
    block.firstColumn = in.U16LE();
    const std::uint16_t count = in.U16LE();
    in.U16LE();   // paste mode
    if (block.rows == 0 || block.columns == 0 || block.firstRow > SheetRowCount ||
        block.firstColumn > SheetColumnCount)
        return SheetPasteDamaged;
    // The reservation is capped by the records that could still fit, so a large count in a short
    // block does not allocate for entries that are not there.
    block.entries.reserve(std::min<std::size_t>(count, in.Remaining() / spreadsheet::SheetRecordBytes));
    for (int i = 0; i < count; ++i) {
        if (!in.Has(spreadsheet::SheetRecordBytes))
            return SheetPasteDamaged;
        const auto record = in.Take(spreadsheet::SheetRecordBytes);
        // The top byte is widened to unsigned before its shift, since shifting it as an int could
        // reach the sign bit.
        const std::uint32_t flags = static_cast<std::uint32_t>(record[0] | record[1] << 8 | record[2] << 16) |
                                    static_cast<std::uint32_t>(record[3]) << 24;
        // The entry joins the block before its objects are read, so each object has an owner as
        // soon as it is held.
        TBlockEntry &entry = block.entries.emplace_back();
        if (!spreadsheet::ReadSheetRecord(record.data(), &entry.record) || entry.record.row > SheetRowCount ||
            entry.record.column > SheetColumnCount)
            return SheetPasteDamaged;
        if ((flags & kEntryHasContent) && !ReadEntryObject(in, &entry.content))
            return SheetPasteUnreadable;
        if ((flags & kEntryHasValue) && !ReadEntryObject(in, &entry.value))
            return SheetPasteUnreadable;
    }
    // Find depends on this order. Being stable, the sort leaves entries for the same position in
    // reading order, and Find then returns the first of them.
    std::stable_sort(block.entries.begin(), block.entries.end(), [](const TBlockEntry &a, const TBlockEntry &b) {
        return a.record.row != b.record.row ? a.record.row < b.record.row : a.record.column < b.record.column;
    });
    return SheetPasteDone;
}

// Has to cover the same fields as TakeFormats; a field missing here would keep its old format when
// the source position has no entry.
void ResetFormats(TSheetCell &cell)
{
    cell.size = -1;
    cell.numberFormat = -1;
    cell.digits = -1;
    cell.font = -1;
    cell.flags = 0;
    cell.fillColour = SheetInheritColour;
    cell.textColour = SheetInheritColour;
}

void TakeFormats(TSheetCell &cell, const TSheetCell &from)
{
    cell.size = from.size;
    cell.numberFormat = from.numberFormat;
    cell.digits = from.digits;
    cell.font = from.font;
    cell.flags = from.flags;
    cell.fillColour = from.fillColour;
    cell.textColour = from.textColour;
}

// Applies one source position to one target cell. A null entry means the source had nothing there,
// so the parts chosen by mode are cleared.
void PasteOne(TSheetAppData &sheet, const TBlockEntry *entry, int row, int column, int sourceRow, int sourceColumn,
              int mode)
{
    // A record is requested for creation only when there is an entry to store; where nothing is to
    // be pasted and no record exists, there is nothing to clear.
    TSheetCell *cell = sheet.GetRecord(row, column, entry != nullptr);
    if (!cell)
        return;
    if (!entry) {
        if (mode & (spreadsheet::PasteValues | spreadsheet::PasteContents))
            cell->SetContent(nullptr);
        if (mode & spreadsheet::PasteFormats)
            ResetFormats(*cell);
        return;
    }
    // Values win when both content bits are set. An entry without a value, for instance a formula
    // that gave an error when copied, empties the cell.
    if (mode & spreadsheet::PasteValues)
        cell->SetContent(entry->value);
    if ((mode & spreadsheet::PasteContents) && !(mode & spreadsheet::PasteValues)) {
        TVexaObj *content = entry->content;
        // The entry's object may serve several targets, each with its own offset, so the shift is
        // made on a copy. From source row 3 to target row 5 the references move by 2 rows.
        if (content && HasRelativeReference(content, &sheet)) {
            TVexaObj *copy = CopyObject(content);
            if (copy && !IsErrorObject(copy)) {
                spreadsheet::ShiftReferences(copy, row - sourceRow, column - sourceColumn, &sheet);
                content = copy;
            }
        }
        cell->SetContent(content);
    }
    if (mode & spreadsheet::PasteFormats)
        TakeFormats(*cell, entry->record);
}

} // namespace

namespace spreadsheet {

// The results are bit sets that PasteOne tests one by one. Any choice outside 1 to 4 pastes values
// only.
int PasteModeForChoice(int choice)
{
    switch (choice) {
    case 1: return PasteContents;
    case 2: return PasteFormats;
    case 3: return PasteValues | PasteFormats;
    case 4: return PasteContents | PasteFormats;
    default: return PasteValues;
    }
}

bool BuildSheetBlock(TSheetAppData &sheet, const TSheetArea &area, std::vector<std::uint8_t> &out)
{
    // The corners may come in any order. Index 0 is allowed, so records in row 0 and column 0 are
    // copied too.
    const int r1 = std::clamp(std::min(area.row1, area.row2), 0, SheetRowCount);
    const int r2 = std::clamp(std::max(area.row1, area.row2), 0, SheetRowCount);
    const int c1 = std::clamp(std::min(area.column1, area.column2), 0, SheetColumnCount);
    const int c2 = std::clamp(std::max(area.column1, area.column2), 0, SheetColumnCount);
    out.clear();
    // One copy reads its cells, as text and one by one, within one limit.
    const CActionDeadline action(SystemEvalTimeLimit());
    tamsk::TByteWriter w(out);
    w.U32LE(SheetBlockKind);
    w.U32LE(0);
    w.U32LE(0);   // total, set at the end
    char16_t *text = EvaluateRangeText(r1, c1, r2, c2);
    int units = 0;
    for (const char16_t *p = text; p && *p; ++p, ++units)
        w.U16LE(static_cast<std::uint16_t>(*p));
    std::free(text);
    w.U16LE(0);
    // The increment counts the NUL just written. Two characters make 3 units and get one zero
    // more; null or empty text makes 1 and is padded to 2.
    if (++units % 2 != 0)
        w.U16LE(0);
    w.U16LE(static_cast<std::uint16_t>(c2 - c1 + 1));
    w.U16LE(static_cast<std::uint16_t>(r2 - r1 + 1));
    w.U16LE(static_cast<std::uint16_t>(r1));
    w.U16LE(static_cast<std::uint16_t>(c1));
    const std::size_t countAt = w.Position();
    w.U16LE(0);   // entry count, set below
    w.U16LE(0);   // paste mode
    int count = 0;
    for (int r = r1; r <= r2 && w.Ok(); ++r)
        for (int c = c1; c <= c2 && w.Ok(); ++c) {
            TSheetCell *record = sheet.GetRecord(r, c, false);
            // Positions in row 0 or column 0 are not evaluated; they can contribute only a record.
            TVexaObj *value = r > 0 && c > 0 ? EvaluateCell(r, c) : nullptr;
            // Error values are left out because ReadEntryObject rejects them, and one such object
            // would make the whole block unreadable when pasted.
            const bool hasValue = !IsEmptyValue(value) && !IsErrorObject(value);
            if (record || hasValue) {
                TSheetCell entry = record ? *record : TSheetCell::New(r, c);
                // The loop position is written, since pasting finds entries by the row and column
                // stored in them.
                entry.row = static_cast<std::uint16_t>(r);
                entry.column = static_cast<std::uint16_t>(c);
                const bool hasContent = record && record->HasContent();
                std::uint8_t bytes[SheetRecordBytes];
                WriteSheetRecord(entry, bytes);
                const std::uint32_t flags = (hasContent ? 0x1u : 0u) | (hasValue ? 0x2u : 0u);
                // The flags replace the record's first four bytes, so this has to follow
                // WriteSheetRecord.
                for (int k = 0; k < 4; ++k)
                    bytes[k] = static_cast<std::uint8_t>(flags >> (8 * k));
                w.Bytes(bytes, sizeof bytes);
                if (hasContent) {
                    FlattenObjectInto(record->content, w);
                    PadTo4(w, 0);
                }
                if (hasValue) {
                    FlattenObjectInto(value, w);
                    PadTo4(w, 0);
                }
                ++count;
            }
            DropObjectRef(value);
            // The count field has 16 bits, so a block is refused once it reaches 65535 entries.
            // The value's reference has been dropped by then.
            if (count == 0xFFFF)
                return false;
        }
    if (!w.Ok() || out.size() > std::numeric_limits<std::uint32_t>::max())
        return false;
    const auto total = static_cast<std::uint32_t>(out.size());
    // The total goes to offset 8, after the kind and the reserved word, low byte first as U32LE
    // reads it.
    for (int k = 0; k < 4; ++k)
        out[8 + k] = static_cast<std::uint8_t>(total >> (8 * k));
    out[countAt] = static_cast<std::uint8_t>(count);
    out[countAt + 1] = static_cast<std::uint8_t>(count >> 8);
    return true;
}

TSheetPasteResult PasteSheetBlock(TSheetAppData &sheet, const std::uint8_t *bytes, std::size_t size, int mode,
                                  int row, int column, const TSheetArea *selection, TSheetArea *pasted)
{
    TCopyBlock block;
    if (!bytes)
        return SheetPasteDamaged;
    if (const TSheetPasteResult result = ReadBlock(bytes, size, block); result != SheetPasteDone)
        return result;
    TSheetArea target{row, column, row + block.rows - 1, column + block.columns - 1};
    // A selection sets the target's size by itself; the block's size is used only without one,
    // where 3 rows pasted at row 4 cover rows 4 to 6.
    if (selection)
        target = {std::min(selection->row1, selection->row2), std::min(selection->column1, selection->column2),
                  std::max(selection->row1, selection->row2), std::max(selection->column1, selection->column2)};
    target.row1 = std::clamp(target.row1, 0, SheetRowCount);
    target.column1 = std::clamp(target.column1, 0, SheetColumnCount);
    // The lower bound is the clamped first row, so the target keeps at least one cell.
    target.row2 = std::clamp(target.row2, target.row1, SheetRowCount);
    target.column2 = std::clamp(target.column2, target.column1, SheetColumnCount);
    sheet.ClearValueCache();
    for (int j = target.row1; j <= target.row2; ++j)
        for (int k = target.column1; k <= target.column2; ++k) {
            // A block of one row repeats down the target, and one of one column repeats across it.
            // Larger blocks do not repeat: 2 rows from row 5 on a 3-row selection give source rows
            // 5, 6 and 7, and 7 lies outside, so the last target row is cleared according to mode.
            const int sourceRow = block.firstRow + (block.rows == 1 ? 0 : j - target.row1);
            const int sourceColumn = block.firstColumn + (block.columns == 1 ? 0 : k - target.column1);
            const bool inside = sourceRow < block.firstRow + block.rows && sourceColumn < block.firstColumn + block.columns;
            PasteOne(sheet, inside ? block.Find(sourceRow, sourceColumn) : nullptr, j, k, sourceRow, sourceColumn,
                     mode);
        }
    if (pasted)
        *pasted = target;
    return SheetPasteDone;
}

TClipboardRecord *NewBlockClipboardRecord(const std::vector<std::uint8_t> &block)
{
    // A block of header size or less has no data to carry, and this also keeps the length below
    // from wrapping.
    if (block.size() <= SheetBlockHeaderBytes)
        return nullptr;
    const std::size_t n = block.size() - SheetBlockHeaderBytes;
    auto *record = static_cast<TClipboardRecord *>(std::malloc(sizeof(TClipboardRecord)));
    auto *data = static_cast<std::uint8_t *>(std::malloc(n));
    // Either allocation may have failed alone, so both pointers are freed; free accepts null. On
    // success the caller receives two separate malloc allocations.
    if (!record || !data) {
        std::free(record);
        std::free(data);
        return nullptr;
    }
    std::memcpy(data, block.data() + SheetBlockHeaderBytes, n);
    *record = TClipboardRecord{ClipboardCells, 0, static_cast<std::uint32_t>(n), data};
    return record;
}

bool BlockFromClipboardRecord(const TClipboardRecord *record, std::vector<std::uint8_t> &block)
{
    if (!record || !record->data || record->kind != ClipboardCells || record->subKind != 0)
        return false;
    // Added in 64 bits so that a length near the 32-bit limit is refused instead of wrapping to a
    // small total.
    const std::uint64_t total = std::uint64_t(record->length) + SheetBlockHeaderBytes;
    if (total > std::numeric_limits<std::uint32_t>::max())
        return false;
    block.clear();
    tamsk::TByteWriter w(block);
    // These three words restore the header that NewBlockClipboardRecord left out and have to add
    // up to SheetBlockHeaderBytes, or the total would not match the block.
    w.U32LE(SheetBlockKind);
    w.U32LE(0);
    w.U32LE(static_cast<std::uint32_t>(total));
    w.Bytes(record->data, record->length);
    return w.Ok();
}

} // namespace spreadsheet
