#include "Tamsk/apps/sequence/sequence_state.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/sequence/sequence_cache.h"
#include "Tamsk/language/calc_file.h"
#include "Tamsk/language/object_holds.h"
#include "Tamsk/numbers/real_convert.h"
#include "Tamsk/plot/expr_def.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace sequenceapp {

namespace {

constexpr std::uint32_t kDefaultColours[SequenceCount] = {0xFF0000, 0x0000FF, 0x008400, 0x00A5FF, 0x840084,
                                                          0xFF00FF, 0x00FF00, 0x840000, 0x000084, 0x00D6FF};
constexpr std::uint32_t kPackedBytes = 8;
constexpr int kChunkList = DefinitionCount + 1;
constexpr std::uint32_t kPointerBytes = 4;
// The reals of the saved part.
constexpr std::uint32_t kRealOffsets[] = {
    OffsetXmin,     OffsetXmax,    OffsetYmin,    OffsetYmax,          OffsetXzoom,
    OffsetYzoom,    OffsetXtick,   OffsetYtick,   OffsetNmin,          OffsetNmax,
    OffsetNumStart, OffsetNumStep, OffsetNumZoom, OffsetNumPreviousStart, OffsetNumPreviousStep,
};

TAnalysisHook g_analysis = nullptr;

TBcdReal Decimal(double value)
{
    TBcdReal r{};
    DoubleToReal(value, &r);
    return r;
}

// Never destroyed: apps may release their blocks while the program exits.
std::map<const void *, std::unique_ptr<TSequenceHeap>> &Heaps()
{
    static auto *heaps = new std::map<const void *, std::unique_ptr<TSequenceHeap>>;
    return *heaps;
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
        if (word == CacheEmptyEntry)
            continue;
        TBcdReal r{};
        UnpackCompactReal(word, &r);
        if (!IsValidReal(&r) || PackCompactReal(&r) != word)
            return false;
    }
    return in.Ok();
}

void ZeroBytes(std::uint8_t *state, std::uint32_t offset, std::uint32_t count)
{
    std::memset(state + offset, 0, count);
}

void RunAnalysis(std::uint8_t *state)
{
    if (g_analysis)
        g_analysis(state);
}

void WriteDefaults(std::uint8_t *block)
{
    std::memset(block, 0, StateBytes);
    const double head[8] = {-1.8, 30, -1.8, 20, 2, 2, 1, 1};
    for (int i = 0; i < 8; ++i)
        SetStateReal(block, static_cast<std::uint32_t>(16 * i), Decimal(head[i]));
    SetStateWord(block, OffsetFlags, DefaultFlags);
    for (int i = 0; i < SequenceCount; ++i)
        SetStateWord(block, OffsetColours + 4 * static_cast<std::uint32_t>(i), kDefaultColours[i]);
    SetStateWord(block, OffsetPlotType, PlotStairstep);
    SetStateReal(block, OffsetNmin, RealOne);
    SetStateReal(block, OffsetNmax, Decimal(24));
    std::memset(block + OffsetStatus, StatusInvalid, SequenceCount);
    TNumViewRange range{};
    range.Init(4, RealUndefined);
    SetStateReal(block, OffsetNumStart, RealOne);
    SetStateReal(block, OffsetNumStep, RealOne);
    SetStateReal(block, OffsetNumZoom, range.zoomFactor);
    SetStateReal(block, OffsetNumPreviousStart, range.previousStart);
    SetStateReal(block, OffsetNumPreviousStep, range.previousStep);
    SetStateWord(block, OffsetNumType, static_cast<std::uint32_t>(kNumModeComputed));
    SetStateWord(block, OffsetNumColumnCount, static_cast<std::uint32_t>(range.columnCount));
}

} // namespace

void SetAnalysisHook(TAnalysisHook hook) { g_analysis = hook; }

const std::uint8_t *DefaultState()
{
    static const auto *block = [] {
        static std::uint8_t bytes[StateBytes] = {};
        WriteDefaults(bytes);
        return bytes;
    }();
    return block;
}

bool IsAcceptableState(const std::uint8_t *bytes, std::size_t size)
{
    if (!bytes || size != SavedBytes)
        return false;
    for (std::uint32_t offset : kRealOffsets) {
        const TBcdReal r = StateReal(bytes, offset);
        if (!IsValidReal(&r))
            return false;
    }
    const std::uint32_t flags = StateWord(bytes, OffsetFlags);
    if (((flags >> 4) & 3) > 2 || ((flags >> 6) & 3) > 2)
        return false;
    if (StateWord(bytes, OffsetPlotType) > PlotCobweb)
        return false;
    const std::uint32_t numType = StateWord(bytes, OffsetNumType);
    return numType == static_cast<std::uint32_t>(kNumModeComputed) ||
           numType == static_cast<std::uint32_t>(kNumModeList);
}

TSequenceHeap::TSequenceHeap()
    : definitions(new TExprDef[DefinitionCount]), cache(nullptr), indexVariable(nullptr), directMask(0)
{
    range.Init(4, RealUndefined);
    range.listValues = nullptr;
    range.listCount = 0;
}

TSequenceHeap::~TSequenceHeap()
{
    range.FreeList();
    delete cache;
    delete[] definitions;
    DropObjectRef(indexVariable);
}

TSequenceHeap &HeapOf(const void *state)
{
    std::unique_ptr<TSequenceHeap> &heap = Heaps()[state];
    if (!heap)
        heap = std::make_unique<TSequenceHeap>();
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
        if (!IsAcceptableState(bytes, length)) {
            // Read in place from the app's file, a refused block is no
            // state: the app starts from its defaults.
            if (bytes == state)
                std::memcpy(state, DefaultState(), StateBytes);
            return false;
        }
        if (bytes != state)
            std::memmove(state, bytes, SavedBytes);
        // What lives beside the block goes; what the block says of it is
        // not believed: the definition slots, the cache pointer, the list
        // pointer and count, the cached-text bits.
        FreeHeap(state);
        ZeroBytes(state, OffsetDefinitions, 8 * DefinitionCount);
        ZeroBytes(state, OffsetCachePointer, kPointerBytes);
        ZeroBytes(state, OffsetNumListPointer, kPointerBytes);
        SetStateWord(state, OffsetNumListCount, 0);
        SetStateWord(state, OffsetOwnFormat, 0);
        state[OffsetSymbolicPage] = std::min(state[OffsetSymbolicPage], SymbolicPageLimit);
        state[OffsetSymbolicRow] = std::min(state[OffsetSymbolicRow], SymbolicRowLimit);
        state[OffsetSymbolicColumn] = std::min(state[OffsetSymbolicColumn], SymbolicColumnLimit);
        std::memset(state + SavedBytes, 0, StateBytes - SavedBytes);
        RunAnalysis(state);
        return true;
    }
    TSequenceHeap &heap = HeapOf(state);
    if (index >= 1 && index <= DefinitionCount) {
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
        if (restored.Object())
            slot.TrySetObject(restored.Object());
        else
            slot.Clear();
        RunAnalysis(state);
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
    TSequenceHeap &heap = HeapOf(state);
    if (index == 0) {
        auto *block = static_cast<std::uint8_t *>(std::malloc(SavedBytes));
        if (!block)
            return ChunkEnd;
        std::memcpy(block, IsAcceptableState(state, SavedBytes) ? state : DefaultState(), SavedBytes);
        ZeroBytes(block, OffsetDefinitions, 8 * DefinitionCount);
        ZeroBytes(block, OffsetCachePointer, kPointerBytes);
        ZeroBytes(block, OffsetNumListPointer, kPointerBytes);
        SetStateWord(block, OffsetNumListCount, static_cast<std::uint32_t>(heap.range.listCount));
        *data = block;
        *length = SavedBytes;
        return ChunkWriteAndFree;
    }
    if (index <= DefinitionCount) {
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
    const std::uint32_t count = static_cast<std::uint32_t>(std::max(heap.range.listCount, 0));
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
    TSequenceHeap &heap = HeapOf(state);
    for (int i = 0; i < DefinitionCount; ++i)
        heap.definitions[i].Clear();
    heap.range.FreeList();
    if (heap.cache)
        heap.cache->Clear();
    SetStateWord(state, OffsetNumListCount, 0);
    RunAnalysis(state);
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

} // namespace sequenceapp
