#include "Tamsk/apps/function/function_state.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/language/calc_file.h"
#include "Tamsk/language/objects.h"
#include "Tamsk/numbers/real_convert.h"
#include "Tamsk/plot/expr_def.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace functionapp {

namespace {

constexpr std::uint32_t kDefaultColours[CurveCount] = {0xFF0000, 0x0000FF, 0x008400, 0x00A5FF, 0x840084,
                                                       0xFF00FF, 0x00FF00, 0x840000, 0x000084, 0x00D6FF};
constexpr std::uint32_t kPackedBytes = 8;
constexpr int kChunkList = 11;
// The packed value that no real gives: an empty entry of a list.
constexpr TCompactReal kEmptyEntry = 0x4000000000000000ull;

TBcdReal Decimal(double value)
{
    TBcdReal r{};
    DoubleToReal(value, &r);
    return r;
}

// Never destroyed: apps may release their blocks while the program exits.
std::map<const void *, std::unique_ptr<TFunctionHeap>> &Heaps()
{
    static auto *heaps = new std::map<const void *, std::unique_ptr<TFunctionHeap>>;
    return *heaps;
}

// The reals of the saved part in block order, with their offsets.
template <typename Data, typename Fn>
void ForEachReal(Data &d, Fn fn)
{
    for (int i = 0; i < 8; ++i)
        fn(static_cast<std::uint32_t>(16 * i), d.head[i]);
    for (int i = 0; i < 5; ++i)
        fn(OffsetSignedArea + static_cast<std::uint32_t>(16 * i), d.results[i]);
    fn(OffsetNumStart, d.range.start);
    fn(OffsetNumStep, d.range.step);
    fn(OffsetNumZoom, d.range.zoomFactor);
    fn(OffsetNumPreviousStart, d.range.previousStart);
    fn(OffsetNumPreviousStep, d.range.previousStep);
}

bool ValidPackedList(const std::uint8_t *bytes, std::uint32_t length)
{
    if (length % kPackedBytes != 0)
        return false;
    tamsk::TByteReader in(bytes, length);
    for (std::uint32_t i = 0; i < length / kPackedBytes; ++i) {
        // A packed real is valid when it unpacks to a valid real that packs
        // back to the same word; the empty-entry mark is kept as it is.
        const TCompactReal word = in.U64LE();
        if (word == kEmptyEntry)
            continue;
        TBcdReal r{};
        UnpackCompactReal(word, &r);
        if (!IsValidReal(&r) || PackCompactReal(&r) != word)
            return false;
    }
    return in.Ok();
}

} // namespace

TFunctionData DefaultData()
{
    TFunctionData d;
    const double head[8] = {-15.9, 15.9, -10.9, 10.9, 2, 2, 1, 1};
    for (int i = 0; i < 8; ++i)
        d.head[i] = Decimal(head[i]);
    d.flags = DefaultFlags;
    for (int i = 0; i < CurveCount; ++i)
        d.colours[i] = kDefaultColours[i];
    for (TBcdReal &r : d.results)
        r = RealZero;
    d.range.Init(4, RealUndefined);
    d.range.step = Decimal(0.1);
    return d;
}

bool ReadFunctionData(const std::uint8_t *bytes, std::size_t size, TFunctionData *out)
{
    if (!bytes || size != SavedBytes)
        return false;
    TFunctionData d;
    bool valid = true;
    ForEachReal(d, [&](std::uint32_t offset, TBcdReal &r) {
        tamsk::TByteReader in(bytes + offset, 16);
        r = appframe::ReadBlockReal(in);
        valid = valid && in.Ok() && IsValidReal(&r);
    });
    tamsk::TByteReader words(bytes + OffsetFlags, SavedBytes - OffsetFlags);
    d.flags = words.U32LE();
    d.checked = words.U32LE();
    d.ownFormat = words.U32LE();
    for (std::uint32_t &c : d.colours)
        c = words.U32LE();
    tamsk::TByteReader tail(bytes + OffsetReserved, 4);
    d.reserved = tail.U32LE();
    tamsk::TByteReader range(bytes + OffsetNumType, SavedBytes - OffsetNumType);
    d.range.mode = range.I32LE();
    d.range.firstColumn = range.I32LE();
    d.range.columnCount = range.I32LE();
    d.range.listCount = range.I32LE();
    range.SkipPointerSlot();
    d.range.listValues = nullptr;
    d.spare = range.U32LE();
    valid = valid && words.Ok() && tail.Ok() && range.Ok();
    valid = valid && ((d.flags >> 4) & 3) <= 2 && ((d.flags >> 6) & 3) <= 2;
    valid = valid && (d.range.mode == kNumModeComputed || d.range.mode == kNumModeList);
    if (!valid)
        return false;
    *out = d;
    return true;
}

void WriteFunctionData(const TFunctionData &data, std::uint8_t out[SavedBytes])
{
    std::memset(out, 0, SavedBytes);
    ForEachReal(data, [&](std::uint32_t offset, const TBcdReal &r) {
        tamsk::TByteWriter w(out + offset, 16);
        appframe::WriteBlockReal(w, r);
    });
    tamsk::TByteWriter words(out + OffsetFlags, OffsetDefinitions - OffsetFlags);
    words.U32LE(data.flags);
    words.U32LE(data.checked);
    words.U32LE(data.ownFormat);
    for (std::uint32_t c : data.colours)
        words.U32LE(c);
    tamsk::TByteWriter tail(out + OffsetReserved, 4);
    tail.U32LE(data.reserved);
    tamsk::TByteWriter range(out + OffsetNumType, SavedBytes - OffsetNumType);
    range.U32LE(static_cast<std::uint32_t>(data.range.mode));
    range.U32LE(static_cast<std::uint32_t>(data.range.firstColumn));
    range.U32LE(static_cast<std::uint32_t>(data.range.columnCount));
    range.U32LE(static_cast<std::uint32_t>(data.range.listCount));
    range.WritePointerSlot();
    range.U32LE(data.spare);
}

const std::uint8_t *DefaultState()
{
    static const auto *block = [] {
        static std::uint8_t bytes[StateBytes] = {};
        WriteFunctionData(DefaultData(), bytes);
        return bytes;
    }();
    return block;
}

TFunctionHeap::TFunctionHeap() : definitions(new TExprDef[CurveCount])
{
    range.Init(4, RealUndefined);
}

TFunctionHeap::~TFunctionHeap()
{
    range.FreeList();
    delete[] definitions;
}

TFunctionHeap &HeapOf(const void *state)
{
    std::unique_ptr<TFunctionHeap> &heap = Heaps()[state];
    if (!heap)
        heap = std::make_unique<TFunctionHeap>();
    return *heap;
}

void FreeHeap(const void *state) { Heaps().erase(state); }

bool ReadStateChunk(int index, const void *data, std::uint32_t length, TAppDescriptor *descriptor)
{
    auto *state = static_cast<std::uint8_t *>(descriptor->state);
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    if (!state || (length && !bytes))
        return false;
    if (index == 0) {
        TFunctionData d;
        if (!ReadFunctionData(bytes, length, &d)) {
            // Read in place from the app's file, a refused block is no
            // state: the app starts from its defaults.
            if (bytes == state)
                std::memcpy(state, DefaultState(), StateBytes);
            return false;
        }
        // The cached texts, definitions and list are the heap's: they go.
        d.ownFormat = 0;
        d.range.listCount = 0;
        FreeHeap(state);
        WriteFunctionData(d, state);
        return true;
    }
    TFunctionHeap &heap = HeapOf(state);
    if (index >= 1 && index <= CurveCount) {
        TExprDef restored;
        if (length) {
            auto *copy = static_cast<std::uint8_t *>(std::malloc(length));
            if (!copy)
                return false;
            std::memcpy(copy, bytes, length);
            restored.Restore(copy, length);
            if (!restored.Object())
                return false;
        }
        TExprDef &slot = heap.definitions[index - 1];
        if (restored.Object()) {
            slot.TrySetObject(restored.Object());
        } else {
            slot.Clear();
        }
        return true;
    }
    if (index == kChunkList) {
        if (!ValidPackedList(bytes, length))
            return false;
        const int count = static_cast<int>(length / kPackedBytes);
        if (!heap.range.ResizeList(count))
            return false;
        tamsk::TByteReader in(bytes, length);
        for (int i = 0; i < count; ++i)
            heap.range.listValues[i] = in.U64LE();
        SetStateWord(state, OffsetNumListCount, static_cast<std::uint32_t>(count));
        return true;
    }
    return false;
}

int WriteStateChunk(std::uint32_t *length, void **data, int index, TAppDescriptor *descriptor)
{
    const auto *state = static_cast<const std::uint8_t *>(descriptor->state);
    if (!state || index < 0 || index > kChunkList)
        return ChunkEnd;
    TFunctionHeap &heap = HeapOf(state);
    if (index == 0) {
        auto *block = static_cast<std::uint8_t *>(std::malloc(SavedBytes));
        if (!block)
            return ChunkEnd;
        TFunctionData d;
        if (!ReadFunctionData(state, SavedBytes, &d))
            d = DefaultData();
        d.range.listCount = heap.range.listCount;
        WriteFunctionData(d, block);
        *data = block;
        *length = SavedBytes;
        return ChunkWriteAndFree;
    }
    if (index <= CurveCount) {
        std::uint8_t *buffer = nullptr;
        std::uint32_t size = 0;
        const int got = heap.definitions[index - 1].Export(&buffer, &size);
        if (got != 2 || !buffer) {
            std::free(buffer);
            buffer = static_cast<std::uint8_t *>(std::malloc(1));
            size = 0;
            if (!buffer)
                return ChunkEnd;
        }
        *data = buffer;
        *length = size;
        return ChunkWriteAndFree;
    }
    const std::uint32_t count = static_cast<std::uint32_t>(heap.range.listCount);
    const std::uint32_t bytes = count * kPackedBytes;
    auto *block = static_cast<std::uint8_t *>(std::malloc(bytes ? bytes : 1));
    if (!block)
        return ChunkEnd;
    tamsk::TByteWriter out(block, bytes);
    for (std::uint32_t i = 0; i < count; ++i)
        out.U64LE(heap.range.listValues[i]);
    *data = block;
    *length = bytes;
    return ChunkWriteAndFree;
}

void ResetHeap(CApp *app)
{
    if (!app)
        return;
    auto *state = static_cast<std::uint8_t *>(app->GetDataForWrite());
    TFunctionHeap &heap = HeapOf(state);
    for (int i = 0; i < CurveCount; ++i)
        heap.definitions[i].Clear();
    heap.range.FreeList();
    SetStateWord(state, OffsetNumListCount, 0);
    app->flags |= AppFlagStateChanged;
}

TNumViewRange &LoadRange(const std::uint8_t *state)
{
    TNumViewRange &r = HeapOf(state).range;
    graphing::LoadRangeAt(state, OffsetNumStart, r);
    return r;
}

void StoreRange(std::uint8_t *state) { graphing::StoreRangeAt(state, OffsetNumStart, HeapOf(state).range); }

// The range keeps the layout the graphing apps share.
static_assert(OffsetNumStep - OffsetNumStart == graphing::RangeStep);
static_assert(OffsetNumZoom - OffsetNumStart == graphing::RangeZoom);
static_assert(OffsetNumPreviousStart - OffsetNumStart == graphing::RangePreviousStart);
static_assert(OffsetNumPreviousStep - OffsetNumStart == graphing::RangePreviousStep);
static_assert(OffsetNumType - OffsetNumStart == graphing::RangeType);
static_assert(OffsetNumFirstColumn - OffsetNumStart == graphing::RangeFirstColumn);
static_assert(OffsetNumColumnCount - OffsetNumStart == graphing::RangeColumnCount);
static_assert(OffsetNumListCount - OffsetNumStart == graphing::RangeListCount);

} // namespace functionapp
