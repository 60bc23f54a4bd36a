#include "Tamsk/apps/implicit/implicit_state.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/graphing/graphing_state_chunks.h"
#include "Tamsk/apps/graphing/graphing_state_head.h"
#include "Tamsk/language/calc_file.h"
#include "Tamsk/numbers/real_convert.h"
#include "Tamsk/plot/expr_def.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace implicitapp {

namespace {

constexpr std::uint32_t kPackedBytes = 8;
constexpr std::uint32_t kCursorStyleShift = 4;
constexpr std::uint32_t kDefaultRows = 3;

// Never destroyed: apps may release their blocks while the program exits.
std::map<const void *, std::unique_ptr<TImplicitHeap>> &Heaps()
{
    static auto *heaps = new std::map<const void *, std::unique_ptr<TImplicitHeap>>;
    return *heaps;
}

template <typename Data, typename Fn>
void ForEachReal(Data &d, Fn fn)
{
    for (int i = 0; i < 8; ++i)
        fn(static_cast<std::uint32_t>(16 * i), d.head[i]);
    for (int i = 0; i < NumRealCount; ++i) {
        fn(OffsetNumXStart + static_cast<std::uint32_t>(16 * i), d.numX[i]);
        fn(OffsetNumYStart + static_cast<std::uint32_t>(16 * i), d.numY[i]);
    }
}

} // namespace

TImplicitData DefaultData()
{
    TImplicitData d;
    graphing::DefaultHeadReals(d.head);
    d.flags = DefaultFlags;
    for (int i = 0; i < RelationCount; ++i)
        d.colours[i] = graphing::HeadDefaultColours[i];
    const double num[NumRealCount] = {0, 0.1, 4, 0, 0};
    for (int i = 0; i < NumRealCount; ++i)
        d.numX[i] = d.numY[i] = graphing::DecimalReal(num[i]);
    d.numRows = kDefaultRows;
    d.autoCode = PoiOffCode;
    return d;
}

bool ReadImplicitData(const std::uint8_t *bytes, std::size_t size, TImplicitData *out)
{
    if (!bytes || size != SavedBytes)
        return false;
    TImplicitData d;
    bool valid = true;
    ForEachReal(d, [&](std::uint32_t offset, TBcdReal &r) {
        tamsk::TByteReader in(bytes + offset, 16);
        r = appframe::ReadBlockReal(in);
        valid = valid && in.Ok() && IsValidReal(&r);
    });
    tamsk::TByteReader words(bytes + OffsetFlags, OffsetDefinitions - OffsetFlags);
    graphing::ReadHeadWords(words, d.flags, d.checked, d.scratch, d.colours);
    tamsk::TByteReader num(bytes + OffsetNumType, OffsetNumYStart - OffsetNumType);
    d.numType = num.U32LE();
    d.numXWord = num.U32LE();
    d.numRows = num.U32LE();
    d.entryCount = num.U32LE();
    num.SkipPointerSlot();
    d.numXSpare = num.U32LE();
    tamsk::TByteReader tail(bytes + OffsetAutoCode, SavedBytes - OffsetAutoCode);
    d.autoCode = tail.U32LE();
    d.tail = tail.U32LE();
    valid = valid && words.Ok() && num.Ok() && tail.Ok();
    valid = valid && ((d.flags >> kCursorStyleShift) & 3) != 3;
    if (!valid)
        return false;
    *out = d;
    return true;
}

void WriteImplicitData(const TImplicitData &data, std::uint8_t out[SavedBytes])
{
    std::memset(out, 0, SavedBytes);
    ForEachReal(data, [&](std::uint32_t offset, const TBcdReal &r) {
        tamsk::TByteWriter w(out + offset, 16);
        appframe::WriteBlockReal(w, r);
    });
    tamsk::TByteWriter words(out + OffsetFlags, OffsetDefinitions - OffsetFlags);
    graphing::WriteHeadWords(words, data.flags, data.checked, data.scratch, data.colours);
    tamsk::TByteWriter num(out + OffsetNumType, OffsetNumYStart - OffsetNumType);
    num.U32LE(data.numType);
    num.U32LE(data.numXWord);
    num.U32LE(data.numRows);
    num.U32LE(data.entryCount);
    num.WritePointerSlot();
    num.U32LE(data.numXSpare);
    tamsk::TByteWriter tail(out + OffsetAutoCode, SavedBytes - OffsetAutoCode);
    tail.U32LE(data.autoCode);
    tail.U32LE(data.tail);
}

const std::uint8_t *DefaultState()
{
    static const auto *block = [] {
        static std::uint8_t bytes[StateBytes] = {};
        WriteImplicitData(DefaultData(), bytes);
        return bytes;
    }();
    return block;
}

TImplicitHeap::TImplicitHeap() : definitions(new TExprDef[RelationCount]) {}

TImplicitHeap::~TImplicitHeap()
{
    FreeEntries();
    delete[] definitions;
}

void TImplicitHeap::FreeEntries()
{
    std::free(entries);
    entries = nullptr;
    entryCount = 0;
}

TImplicitHeap &HeapOf(const void *state)
{
    std::unique_ptr<TImplicitHeap> &heap = Heaps()[state];
    if (!heap)
        heap = std::make_unique<TImplicitHeap>();
    return *heap;
}

void FreeHeap(const void *state) { Heaps().erase(state); }

bool ReadStateChunk(int index, const void *data, std::uint32_t length, TAppDescriptor *descriptor)
{
    auto *state = descriptor ? static_cast<std::uint8_t *>(descriptor->state) : nullptr;
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    if (!state || (length && !bytes))
        return false;
    if (index == 0) {
        TImplicitData d;
        if (!ReadImplicitData(bytes, length, &d)) {
            // Read in place from the app's file, a refused block is no
            // state: the app starts from its defaults.
            if (bytes == state)
                std::memcpy(state, DefaultState(), StateBytes);
            return false;
        }
        d.scratch = 0;
        d.entryCount = 0;
        FreeHeap(state);
        WriteImplicitData(d, state);
        return true;
    }
    TImplicitHeap &heap = HeapOf(state);
    if (index >= 1 && index <= RelationCount)
        return graphing::ReadDefinitionChunk(heap.definitions[index - 1], bytes, length);
    if (index == EntryChunk) {
        if (!graphing::ValidPackedReals(bytes, length, EntryPairBytes, false))
            return false;
        const std::uint32_t count = length / kPackedBytes;
        std::uint64_t *entries = nullptr;
        if (count) {
            entries = static_cast<std::uint64_t *>(std::malloc(length));
            if (!entries)
                return false;
            tamsk::TByteReader in(bytes, length);
            for (std::uint32_t i = 0; i < count; ++i)
                entries[i] = in.U64LE();
        }
        heap.FreeEntries();
        heap.entries = entries;
        heap.entryCount = count;
        SetStateWord(state, OffsetEntryCount, count);
        return true;
    }
    return false;
}

int WriteStateChunk(std::uint32_t *length, void **data, int index, TAppDescriptor *descriptor)
{
    const auto *state = descriptor ? static_cast<const std::uint8_t *>(descriptor->state) : nullptr;
    if (!state || index < 0 || index > EntryChunk)
        return ChunkEnd;
    TImplicitHeap &heap = HeapOf(state);
    if (index == 0) {
        auto *block = static_cast<std::uint8_t *>(std::malloc(SavedBytes));
        if (!block)
            return ChunkEnd;
        TImplicitData d;
        if (!ReadImplicitData(state, SavedBytes, &d))
            d = DefaultData();
        d.entryCount = heap.entryCount;
        WriteImplicitData(d, block);
        *data = block;
        *length = SavedBytes;
        return ChunkWriteAndFree;
    }
    if (index <= RelationCount)
        return graphing::WriteDefinitionChunk(heap.definitions[index - 1], length, data);
    // Only whole pairs are written.
    return graphing::WritePackedChunk(heap.entries, heap.entryCount & ~1u, length, data);
}

void ResetHeap(CApp *app)
{
    if (!app)
        return;
    auto *state = static_cast<std::uint8_t *>(app->GetDataForWrite());
    TImplicitHeap &heap = HeapOf(state);
    for (int i = 0; i < RelationCount; ++i)
        heap.definitions[i].Clear();
    heap.FreeEntries();
    SetStateWord(state, OffsetEntryCount, 0);
    app->flags |= AppFlagStateChanged;
}

} // namespace implicitapp
