#include "Tamsk/apps/sequence/sequence_state.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/graphing/graphing_state_chunks.h"
#include "Tamsk/apps/graphing/graphing_state_head.h"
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

constexpr int kChunkList = DefinitionCount + 1;
constexpr std::uint32_t kPointerBytes = 4;
// The reals of the saved part.
constexpr std::uint32_t kRealOffsets[] = {
    OffsetXmin,     OffsetXmax,    OffsetYmin,    OffsetYmax,          OffsetXzoom,
    OffsetYzoom,    OffsetXtick,   OffsetYtick,   OffsetNmin,          OffsetNmax,
    OffsetNumStart, OffsetNumStep, OffsetNumZoom, OffsetNumPreviousStart, OffsetNumPreviousStep,
};

TAnalysisHook g_analysis = nullptr;

// Never destroyed: apps may release their blocks while the program exits.
std::map<const void *, std::unique_ptr<TSequenceHeap>> &Heaps()
{
    static auto *heaps = new std::map<const void *, std::unique_ptr<TSequenceHeap>>;
    return *heaps;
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
        SetStateReal(block, static_cast<std::uint32_t>(16 * i), graphing::DecimalReal(head[i]));
    SetStateWord(block, OffsetFlags, DefaultFlags);
    for (int i = 0; i < SequenceCount; ++i)
        SetStateWord(block, OffsetColours + 4 * static_cast<std::uint32_t>(i), graphing::HeadDefaultColours[i]);
    SetStateWord(block, OffsetPlotType, PlotStairstep);
    SetStateReal(block, OffsetNmin, RealOne);
    SetStateReal(block, OffsetNmax, graphing::DecimalReal(24));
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
        if (!graphing::ReadDefinitionChunk(heap.definitions[index - 1], bytes, length))
            return false;
        RunAnalysis(state);
        return true;
    }
    if (index == kChunkList)
        return graphing::ReadListChunk(heap.range, bytes, length, state, OffsetNumListCount);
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
    if (index <= DefinitionCount)
        return graphing::WriteDefinitionChunk(heap.definitions[index - 1], length, data);
    const std::uint32_t count = static_cast<std::uint32_t>(std::max(heap.range.listCount, 0));
    return graphing::WritePackedChunk(heap.range.listValues, count, length, data);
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
