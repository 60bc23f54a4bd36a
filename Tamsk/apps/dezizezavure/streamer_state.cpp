/*
 * Keeps the app's settings in one fixed-size byte block and reads, changes, loads and saves them
 * by offset. The accessors work straight on the bytes, so a block can go to and from a file
 * without conversion. The name of the receiving app lives outside the block in a side table keyed
 * by the block's address, and having no entry there differs from having an empty name. On loading,
 * ReadRecord must see record 0 before record 1, because record 0 resets the name that record 1
 * then fills in. WriteRecord produces the same two records in that order.
 */
#include "Tamsk/apps/dezizezavure/streamer_state.h"

#include "Tamsk/apps/app_data_table.h"
#include "Tamsk/apps/app_frame.h"
#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace streamer {

namespace {

// The names of the blocks that came from a file (or were given one). A
// block without an entry holds the initial name.
struct TNamedBlock {
    std::uint8_t *block = nullptr;
    std::u16string name;
};

// Replaces the name if the block already has an entry, otherwise registers one first. When
// registration gives nothing, the name is dropped and TargetName keeps answering the initial one.
void Name(const void *block, std::u16string name)
{
    TNamedBlock *n = appframe::FindAppData<TNamedBlock>(block);
    if (!n)
        n = appframe::RegisterAppData<TNamedBlock>(static_cast<std::uint8_t *>(const_cast<void *>(block)));
    if (n)
        n->name = std::move(name);
}

void WriteReal(std::uint8_t *block, std::size_t offset, int value)
{
    TBcdReal r{};
    IntToReal(value, &r);
    SetStateReal(block, offset, r);
}

// The five reals lie back to back, 16 bytes each, from offset 32 up to the flags at 112.
constexpr std::size_t kRealOffsets[] = {OffsetViewStart, OffsetViewEnd, OffsetReserved, OffsetExperimentLength,
                                        OffsetExperimentSamples};

// The reals of a block read from a file are shown and computed with as
// they are: a zero reads with exponent 0, as the library makes it, and a
// real that is no finished value (digits, kind, an exponent past the 12-digit
// range) is the initial one instead. Everything else stays byte for byte.
void SettleReals(std::uint8_t *block)
{
    for (std::size_t offset : kRealOffsets) {
        TBcdReal r = StateReal(block, offset);
        // Each real is judged alone, so one bad field does not cost the others their values. The
        // zero test comes second and so sees only valid reals.
        if (!IsValidReal(&r) || r.exponent < -RealMaxExponent || r.exponent > RealMaxExponent)
            r = StateReal(DefaultStateBlock(), offset);
        else if (r.mantissa == 0)
            r.exponent = 0;
        SetStateReal(block, offset, r);
    }
}

} // namespace

const std::uint8_t *DefaultStateBlock()
{
    // Built once, on the first call, and shared by all callers afterwards; whoever needs a
    // changeable image must copy it, as WriteRecord does.
    static const std::uint8_t *block = [] {
        static std::uint8_t bytes[StateBytes] = {};
        // Byte 0 of each five-byte record is the column index and byte 4 holds the export bit, as
        // the accessors below read them. The records fill bytes 0 to 24; the gap up to the first
        // real at 32 stays zero.
        static constexpr std::uint8_t kColumns[ColumnRecords * ColumnRecordBytes] = {
            0x00, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0x00, 0x00, 0x02, 0xFF, 0xFF,
            0x00, 0x00, 0x03, 0xFF, 0xFF, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00};
        std::memcpy(bytes, kColumns, sizeof kColumns);
        WriteReal(bytes, OffsetViewStart, 0);
        WriteReal(bytes, OffsetViewEnd, 10);
        WriteReal(bytes, OffsetReserved, 10);
        WriteReal(bytes, OffsetExperimentLength, 5);
        WriteReal(bytes, OffsetExperimentSamples, 100);
        // Read back through the masks, 0x81 gives switch-after-export on, display filter 0 and
        // export filter 4 (0x80 >> 5). The 0x02 in flags B gives trigger edge 1 and fixed history
        // off.
        bytes[OffsetFlagsA] = 0x81;
        bytes[OffsetFlagsB] = 0x02;
        return bytes;
    }();
    return block;
}

int ColumnIndex(const std::uint8_t *block, int record)
{
    // Record 3 starts at byte 15. The record number is not checked, so it must be 0 to 4.
    return block[record * ColumnRecordBytes];
}

bool ColumnExported(const std::uint8_t *block, int record)
{
    // The stored bit means "not exported", so a zeroed record counts as exported.
    return (block[record * ColumnRecordBytes + 4] & ColumnUnchecked) == 0;
}

void SetColumnIndex(std::uint8_t *block, int record, int index)
{
    block[record * ColumnRecordBytes] = static_cast<std::uint8_t>(index);
}

void SetColumnExported(std::uint8_t *block, int record, bool exported)
{
    std::uint8_t &bits = block[record * ColumnRecordBytes + 4];
    // Changes this one bit and keeps the other bits of the byte as they were.
    bits = static_cast<std::uint8_t>(exported ? bits & ~ColumnUnchecked : bits | ColumnUnchecked);
}

bool ColumnsDistinct(const std::uint8_t *block)
{
    for (int a = 0; a < ColumnRecords; ++a)
        for (int b = a + 1; b < ColumnRecords; ++b)
            if (ColumnIndex(block, a) == ColumnIndex(block, b))
                return false;
    return true;
}

TBcdReal StateReal(const std::uint8_t *block, std::size_t offset)
{
    tamsk::TByteReader in(block + offset, 16);
    return appframe::ReadBlockReal(in);
}

void SetStateReal(std::uint8_t *block, std::size_t offset, const TBcdReal &value)
{
    tamsk::TByteWriter out(block + offset, 16);
    appframe::WriteBlockReal(out, value);
}

int DisplayFilter(const std::uint8_t *block)
{
    return (block[OffsetFlagsA] & DisplayFilterMask) >> DisplayFilterShift;
}

int ExportFilter(const std::uint8_t *block)
{
    return (block[OffsetFlagsA] & ExportFilterMask) >> ExportFilterShift;
}

int TriggerEdge(const std::uint8_t *block)
{
    return (block[OffsetFlagsB] & TriggerMask) >> TriggerShift;
}

void SetTriggerEdge(std::uint8_t *block, int edge)
{
    // Edge 2 becomes 0x04 in the two-bit field, and the fixed-history bit beside it is kept. The
    // second mask stops a larger edge from spilling into other bits: 4 would be stored as 0.
    block[OffsetFlagsB] =
        static_cast<std::uint8_t>((block[OffsetFlagsB] & ~TriggerMask) | ((edge << TriggerShift) & TriggerMask));
}

std::u16string ColumnText(int index, bool oneVar)
{
    std::u16string text(1, oneVar ? u'D' : u'C');
    // Index 0 gives '1', index 8 gives '9' and index 9 wraps to '0'.
    text += static_cast<char16_t>(u'0' + (index + 1) % 10);
    return text;
}

std::u16string TargetName(const void *block)
{
    // Tests for the entry and not for an empty text, so a stored "" is returned as it is.
    if (const TNamedBlock *n = appframe::FindAppData<TNamedBlock>(block))
        return n->name;
    return DefaultTargetName;
}

const std::uint8_t *StateOf(CApp *app)
{
    // The number check comes before the cast, since another app's data would have a different
    // layout.
    if (!app || app->Number() != AppDeziZezavure)
        return nullptr;
    return static_cast<const std::uint8_t *>(app->GetData());
}

std::uint8_t *StateForWrite(CApp *app)
{
    if (!app || app->Number() != AppDeziZezavure)
        return nullptr;
    return static_cast<std::uint8_t *>(app->GetDataForWrite());
}

void StreamerSetTargetApp(CApp *app, const std::u16string &name)
{
    // The name is not part of the block, yet the block is fetched for writing: that marks the app
    // changed, and its address is the key the name is filed under.
    if (const std::uint8_t *block = StateForWrite(app))
        Name(block, name);
}

bool ReadRecord(int index, const void *data, std::uint32_t length, TAppDescriptor *descriptor)
{
    const void *block = descriptor->state;
    if (!block)
        return false;
    if (index == 0) {
        // The record is checked by length and then settled in place in the descriptor's state; the
        // data argument is not read for it.
        if (length != StateBytes)
            return false;
        // The stored name slot is meaningless: the name comes from record 1.
        std::memset(static_cast<std::uint8_t *>(descriptor->state) + OffsetNameSlot, 0, 4);
        SettleReals(static_cast<std::uint8_t *>(descriptor->state));
        // Files the block under an empty name, so that a file without a usable record 1 reads as
        // "no name" and not as the initial name.
        Name(block, u"");
        return true;
    }
    if (index != 1)
        return false;
    // A name is whole UTF-16 units ending in a 0 unit; anything else leaves
    // the app without one.
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    // A malformed name still answers true, so it does not fail the load. The length test stands
    // first because the later ones index back from the end.
    if (length < 2 || length % 2 != 0 || !bytes || bytes[length - 1] != 0 || bytes[length - 2] != 0)
        return true;
    std::u16string name;
    tamsk::TByteReader in(bytes, length);
    // Leaves out the terminator: 8 bytes are 4 units, of which at most 3 are read. An earlier 0
    // unit ends the name there.
    for (std::uint32_t i = 0; i + 1 < length / 2; ++i) {
        const char16_t c = in.U16LE();
        if (c == 0)
            break;
        name += c;
    }
    Name(block, std::move(name));
    return true;
}

int WriteRecord(std::uint32_t *length, void **data, int index, TAppDescriptor *descriptor)
{
    static std::uint8_t kEmpty[1] = {};
    *length = 0;
    *data = kEmpty;
    const auto *block = static_cast<const std::uint8_t *>(descriptor->state);
    if (index > 1)
        return ChunkEnd;
    if (index == 0) {
        // The record is a heap copy handed over with ChunkWriteAndFree. The name slot is cleared
        // in the copy, so the live state is untouched.
        auto *record = static_cast<std::uint8_t *>(std::malloc(StateBytes));
        if (!record)
            return ChunkFailed;
        std::memcpy(record, block ? block : DefaultStateBlock(), StateBytes);
        std::memset(record + OffsetNameSlot, 0, 4);
        *data = record;
        *length = StateBytes;
        return ChunkWriteAndFree;
    }
    const std::u16string name = block ? TargetName(block) : std::u16string(DefaultTargetName);
    // An empty name becomes a zero-length record. ReadRecord rejects that length and keeps the
    // empty name, so "no name" survives saving and loading.
    if (name.empty())
        return ChunkWrite;
    // Two bytes a unit plus the terminator: the 15 characters of the initial name take 32 bytes.
    const std::uint32_t bytes = static_cast<std::uint32_t>(2 * (name.size() + 1));
    auto *record = static_cast<std::uint8_t *>(std::malloc(bytes));
    if (!record)
        return ChunkFailed;
    tamsk::TByteWriter out(record, bytes);
    for (char16_t c : name)
        out.U16LE(c);
    out.U16LE(0);
    *data = record;
    *length = bytes;
    return ChunkWriteAndFree;
}

void ReleaseState(CApp *app)
{
    // Drops the name entry with the state; left behind, it could be found by a later block at the
    // same address.
    appframe::ReleaseAppData<TNamedBlock>(app);
}

} // namespace streamer
