#include "Tamsk/apps/function/function_state.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/graphing/graphing_state_chunks.h"
#include "Tamsk/apps/graphing/graphing_state_head.h"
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

constexpr int kChunkList = 11;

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

} // namespace

TFunctionData DefaultData()
{
    TFunctionData d;
    graphing::DefaultHeadReals(d.head);
    d.flags = DefaultFlags;
    for (int i = 0; i < CurveCount; ++i)
        d.colours[i] = graphing::HeadDefaultColours[i];
    for (TBcdReal &r : d.results)
        r = RealZero;
    d.range.Init(4, RealUndefined);
    d.range.step = graphing::DecimalReal(0.1);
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
    graphing::ReadHeadWords(words, d.flags, d.checked, d.ownFormat, d.colours);
    tamsk::TByteReader tail(bytes + OffsetReserved, 4);
    d.reserved = tail.U32LE();
    const bool range = graphing::ReadRangeWords(bytes + OffsetNumType, SavedBytes - OffsetNumType, d.range, &d.spare);
    valid = valid && words.Ok() && tail.Ok() && range;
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
    graphing::WriteHeadWords(words, data.flags, data.checked, data.ownFormat, data.colours);
    tamsk::TByteWriter tail(out + OffsetReserved, 4);
    tail.U32LE(data.reserved);
    graphing::WriteRangeWords(out + OffsetNumType, SavedBytes - OffsetNumType, data.range, data.spare);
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
    if (index >= 1 && index <= CurveCount)
        return graphing::ReadDefinitionChunk(heap.definitions[index - 1], bytes, length);
    if (index == kChunkList)
        return graphing::ReadListChunk(heap.range, bytes, length, state, OffsetNumListCount);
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
    if (index <= CurveCount)
        return graphing::WriteDefinitionChunk(heap.definitions[index - 1], length, data);
    return graphing::WritePackedChunk(heap.range.listValues, static_cast<std::uint32_t>(heap.range.listCount),
                                      length, data);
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
