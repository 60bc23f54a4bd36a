/*
 * Converts the app's state between its 1,024-byte block and a record of typed values, and carries
 * it to and from the app file. The writer lays the known fields over a saved copy of the whole
 * block, so bytes that have no field here survive a round trip. Entries live outside the block in
 * a map keyed by the block's address, shared by the chunk hooks and the list accessors. When
 * loading, chunk 0 has to come before chunk 1, because it drops the old list and clears the count
 * that chunk 1 then sets.
 */
#include "Tamsk/apps/finance/finance_state.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace financeapp {

namespace {

// Five 16-byte reals and four 4-byte integers come before the slot: 5 * 16 + 4 * 4 = 96, which
// puts it at 224 + 96 = 320, below the calculation type at 328.
constexpr std::uint32_t kRangeListSlot = OffsetRange + 96;
// The table shows at most four result columns at a time.
constexpr std::int32_t kMostColumns = 4;

// The app's reals, in block order, as pointers into a data record.
template <typename Data, typename Fn>
void ForEachReal(Data &d, Fn fn)
{
    // Data is deduced as const or not, so reading, writing and resetting share this one list and
    // cannot disagree on an offset. A real added here takes part in all three.
    for (int i = 0; i < 5; ++i)
        fn(TvmOffsets[i], d.tvm[i]);
    fn(OffsetPPYR, d.ppyr);
    fn(OffsetCPYR, d.cpyr);
    fn(OffsetBEG, d.beg);
    fn(OffsetReset12, d.reset12);
    fn(OffsetPrincipal, d.principal);
    fn(OffsetInterest, d.interest);
    fn(OffsetReset0, d.reset0);
    fn(OffsetGroupSize, d.groupSize);
}

// The lists by the state block they belong to: the library hands the
// writer a copy of the instance's descriptor, but the same block.
std::map<const void *, std::vector<std::uint8_t>> &EntryLists()
{
    static std::map<const void *, std::vector<std::uint8_t>> lists;
    return lists;
}

TFinanceAppData DefaultData()
{
    TFinanceAppData d;
    for (TBcdReal &v : d.tvm)
        v = RealZero;
    d.ppyr = d.cpyr = d.reset12 = d.groupSize = realv::Int(12);
    // A nonzero BEG means payments at the end of the period, so that is the default.
    d.beg = RealOne;
    d.principal = d.interest = d.reset0 = RealZero;
    d.range.Init(3, RealUndefined);
    d.range.start = RealOne;
    return d;
}

} // namespace

TBcdReal StateReal(const std::uint8_t *state, std::uint32_t offset)
{
    tamsk::TByteReader in(state + offset, 16);
    return appframe::ReadBlockReal(in);
}

void SetStateReal(std::uint8_t *state, std::uint32_t offset, const TBcdReal &value)
{
    TBcdReal stored = value;
    stored.spare = 0;
    tamsk::TByteWriter out(state + offset, 16);
    appframe::WriteBlockReal(out, stored);
}

// Once the size fits, failed checks add up in valid instead of returning early, so out is filled
// even from a damaged block and the caller must discard it on false.
bool ReadFinanceData(const std::uint8_t *bytes, std::size_t size, TFinanceAppData *out)
{
    if (!bytes || size != StateBytes)
        return false;
    TFinanceAppData &d = *out;
    // The copy includes the known fields too; their old bytes do not matter because
    // WriteFinanceData overwrites them.
    std::memcpy(d.opaque, bytes, StateBytes);
    bool valid = true;
    ForEachReal(d, [&](std::uint32_t offset, TBcdReal &r) {
        tamsk::TByteReader in(bytes + offset, 16);
        r = appframe::ReadBlockReal(in);
        valid = valid && IsValidReal(&r);
    });
    tamsk::TByteReader in(bytes + OffsetRange, StateBytes - OffsetRange);
    TNumViewRange &range = d.range;
    for (TBcdReal *r : {&range.start, &range.step, &range.zoomFactor, &range.previousStart, &range.previousStep}) {
        *r = appframe::ReadBlockReal(in);
        valid = valid && IsValidReal(r);
    }
    range.mode = in.I32LE();
    range.firstColumn = in.I32LE();
    range.columnCount = in.I32LE();
    range.listCount = in.I32LE();
    range.listValues = nullptr;   // the slot is no pointer in a file
    valid = valid && (range.mode == kNumModeComputed || range.mode == kNumModeList);
    valid = valid && range.firstColumn >= 0 && range.firstColumn < kMostColumns;
    valid = valid && range.columnCount >= 0 && range.columnCount <= kMostColumns;
    // No chunk carries the table's own values: a count would point at nothing.
    valid = valid && range.listCount == 0;
    tamsk::TByteReader tail(bytes, StateBytes);
    tail.Seek(OffsetCalcType);
    d.calcType = tail.U32LE();
    tail.Seek(OffsetEntryCount);
    d.entryCount = tail.U32LE();
    // Both pointer slots are cleared in the copy as well, so no address from a file is kept.
    std::memset(d.opaque + kRangeListSlot, 0, 4);
    std::memset(d.opaque + OffsetEntryList, 0, 4);
    return valid && in.Ok() && tail.Ok();
}

void WriteFinanceData(const TFinanceAppData &data, std::uint8_t out[StateBytes])
{
    // Has to come first: copied after the fields, the saved bytes would bring back the values as
    // they were last read.
    std::memcpy(out, data.opaque, StateBytes);
    ForEachReal(data, [&](std::uint32_t offset, const TBcdReal &r) {
        tamsk::TByteWriter w(out + offset, 16);
        appframe::WriteBlockReal(w, r);
    });
    tamsk::TByteWriter w(out + OffsetRange, StateBytes - OffsetRange);
    const TNumViewRange &range = data.range;
    for (const TBcdReal *r : {&range.start, &range.step, &range.zoomFactor, &range.previousStart, &range.previousStep})
        appframe::WriteBlockReal(w, *r);
    w.U32LE(static_cast<std::uint32_t>(range.mode));
    w.U32LE(static_cast<std::uint32_t>(range.firstColumn));
    w.U32LE(static_cast<std::uint32_t>(range.columnCount));
    w.U32LE(static_cast<std::uint32_t>(range.listCount));
    w.WritePointerSlot();
    tamsk::TByteWriter calc(out + OffsetCalcType, 4);
    calc.U32LE(data.calcType);
    tamsk::TByteWriter entries(out + OffsetEntryCount, 8);
    entries.U32LE(data.entryCount);
    entries.WritePointerSlot();
}

const std::uint8_t *DefaultState()
{
    static const auto *block = [] {
        // Static within the lambda, so the returned pointer stays valid after the lambda ends.
        static std::uint8_t bytes[StateBytes] = {};
        WriteFinanceData(DefaultData(), bytes);
        return bytes;
    }();
    return block;
}

void ResetTvmValues(std::uint8_t *state)
{
    const TFinanceAppData d = DefaultData();
    // Resets the reals alone; the table's range, the calculation type and the entry list stay as
    // they are.
    ForEachReal(d, [&](std::uint32_t offset, const TBcdReal &r) { SetStateReal(state, offset, r); });
}

const std::vector<std::uint8_t> *EntryList(const TAppDescriptor *descriptor)
{
    const auto found = EntryLists().find(descriptor->state);
    return found == EntryLists().end() ? nullptr : &found->second;
}

// Has to run before a state block is released: a list left behind would be found again by a new
// block at the same address. Erasing a block without a list does nothing.
void FreeEntryList(const TAppDescriptor *descriptor) { EntryLists().erase(descriptor->state); }

bool ReadStateChunk(int index, const void *data, std::uint32_t length, TAppDescriptor *descriptor)
{
    auto *state = static_cast<std::uint8_t *>(descriptor->state);
    if (index == 0) {
        FreeEntryList(descriptor);
        TFinanceAppData d;
        if (!ReadFinanceData(static_cast<const std::uint8_t *>(data), length, &d)) {
            // A damaged block is not the app's: it starts from the defaults.
            std::memcpy(state, DefaultState(), StateBytes);
            return false;
        }
        // The entries have not arrived yet, so a file whose chunk 1 is absent or refused ends with
        // a count of 0 and no list.
        d.entryCount = 0;
        WriteFinanceData(d, state);
        return true;
    }
    if (index != 1)
        return false;
    // Only whole entries are accepted: 48 bytes give a count of 48 / 16 = 3, while 40 bytes are
    // refused and change nothing.
    if (length % EntryBytes != 0)
        return false;
    if (length) {
        const auto *bytes = static_cast<const std::uint8_t *>(data);
        EntryLists()[descriptor->state].assign(bytes, bytes + length);
    }
    tamsk::TByteWriter count(state + OffsetEntryCount, 4);
    count.U32LE(length / EntryBytes);
    return false;
}

int WriteStateChunk(std::uint32_t *length, void **data, int index, TAppDescriptor *descriptor)
{
    const auto *state = static_cast<const std::uint8_t *>(descriptor->state);
    const std::vector<std::uint8_t> *list = EntryList(descriptor);
    // Counted from the list itself, not read from the block, so the count in chunk 0 agrees with
    // the length of chunk 1.
    const std::uint32_t entries = list ? static_cast<std::uint32_t>(list->size() / EntryBytes) : 0;
    if (index == 0) {
        auto *block = static_cast<std::uint8_t *>(std::malloc(StateBytes));
        if (!block)
            return ChunkEnd;
        std::memcpy(block, state, StateBytes);
        tamsk::TByteWriter w(block + OffsetEntryCount, 8);
        w.U32LE(entries);
        w.WritePointerSlot();
        *data = block;
        *length = StateBytes;
        return ChunkWriteAndFree;
    }
    if (index != 1)
        return ChunkEnd;
    const std::uint32_t bytes = entries * EntryBytes;
    // malloc(0) may return null, which would look like a lack of memory; asking for 1 byte lets an
    // empty list go out as a chunk of length 0.
    auto *block = static_cast<std::uint8_t *>(std::malloc(bytes ? bytes : 1));
    if (!block)
        return ChunkEnd;
    if (bytes)
        std::memcpy(block, list->data(), bytes);
    *data = block;
    *length = bytes;
    return ChunkWriteAndFree;
}

} // namespace financeapp
