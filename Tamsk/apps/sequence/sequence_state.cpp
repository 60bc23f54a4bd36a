/*
 * Connects the Sequence app's state block to the shared graphing code that reads, writes and
 * resets it. Chunks() hands that code the block's layout, its default bytes and callbacks that
 * find the definitions and the range kept in TSequenceHeap. After a block or a definition is read,
 * or the state is reset, the callbacks run the installed analysis hook on the block.
 */
#include "Tamsk/apps/sequence/sequence_state.h"

#include "Tamsk/apps/graphing/graphing_state_chunks.h"
#include "Tamsk/apps/graphing/graphing_state_heap.h"
#include "Tamsk/apps/sequence/sequence_cache.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/plot/curves/expr_def.h"

#include <algorithm>
#include <cstring>

namespace sequenceapp {

namespace {

constexpr double kDefaultWindow[graphing::HeadReals] = {-1.8, 30, -1.8, 20, 2, 2, 1, 1};

TAnalysisHook g_analysis = nullptr;

void RunAnalysis(std::uint8_t *state)
{
    if (g_analysis)
        g_analysis(state);
}

void WriteDefaults(std::uint8_t *block)
{
    graphing::WriteDefaultHead(block, DefaultFlags, kDefaultWindow);
    SetStateWord(block, OffsetPlotType, PlotStairstep);
    SetStateReal(block, OffsetNmin, RealOne);
    SetStateReal(block, OffsetNmax, graphing::DecimalReal(24));
    // One byte a sequence; this value leaves StatusComputable clear for all ten.
    std::memset(block + OffsetStatus, StatusInvalid, SequenceCount);
    TNumViewRange range{};
    range.Init(4, RealUndefined);
    range.start = RealOne;
    range.step = RealOne;
    graphing::WriteRangeAt(block, OffsetNumStart, range);
}

// A block taken from a file: the Symbolic position within the rows, the
// memory past the saved part zero, the dependencies analysed anew.
void AfterRead(std::uint8_t *state)
{
    // Bytes from a file can lie past the limits and are cut to them: a page byte of 12 becomes 9,
    // a column byte of 12 becomes 8.
    state[OffsetSymbolicPage] = std::min(state[OffsetSymbolicPage], SymbolicPageLimit);
    state[OffsetSymbolicRow] = std::min(state[OffsetSymbolicRow], SymbolicRowLimit);
    state[OffsetSymbolicColumn] = std::min(state[OffsetSymbolicColumn], SymbolicColumnLimit);
    std::memset(state + SavedBytes, 0, StateBytes - SavedBytes);
    RunAnalysis(state);
}

// A reset also empties the term cache.
void ResetCache(std::uint8_t *state)
{
    // The cache is made on demand, so it can be null here. Terms left in it would answer later
    // lookups with values of the old definitions.
    TSequenceHeap &heap = HeapOf(state);
    if (heap.cache)
        heap.cache->Clear();
    RunAnalysis(state);
}

const graphing::TStateChunks &Chunks()
{
    // A definition that was read needs only the analysis, while a block is first clamped and
    // partly zeroed by AfterRead.
    static const graphing::TStateChunks chunks = {
        .layout = Layout,
        .defaults = DefaultState(),
        .definitionCount = DefinitionCount,
        .definitions = [](const graphing::TStateChunks &, const void *state) { return HeapOf(state).definitions; },
        .range = [](const graphing::TStateChunks &, const void *state) { return &HeapOf(state).range; },
        .freeHeap = FreeHeap,
        .blockRead = AfterRead,
        .definitionRead = RunAnalysis,
        .reset = ResetCache,
    };
    return chunks;
}

} // namespace

void SetAnalysisHook(TAnalysisHook hook) { g_analysis = hook; }

const std::uint8_t *DefaultState()
{
    // Filled once, at the first call; bytes that WriteDefaults leaves alone are zero from the
    // static initialiser.
    static const auto *block = [] {
        static std::uint8_t bytes[StateBytes] = {};
        WriteDefaults(bytes);
        return bytes;
    }();
    return block;
}

TSequenceHeap::TSequenceHeap()
    : definitions(new TExprDef[DefinitionCount]), cache(nullptr), indexVariable(nullptr), directMask(0)
{
    range.Init(4, RealUndefined);
    range.listValues = nullptr;
    range.listCount = 0;
}

// The index variable is a reference and is dropped; the cache and the definitions are owned and
// deleted.
TSequenceHeap::~TSequenceHeap()
{
    range.FreeList();
    delete cache;
    delete[] definitions;
    DropObjectRef(indexVariable);
}

TSequenceHeap &HeapOf(const void *state) { return graphing::HeapRecord<TSequenceHeap>(state); }

void FreeHeap(const void *state) { graphing::DropHeapRecord<TSequenceHeap>(state); }

bool ReadStateChunk(int index, const void *data, std::uint32_t length, TAppDescriptor *descriptor)
{
    return graphing::ReadStateChunkOf(Chunks(), index, data, length, descriptor);
}

int WriteStateChunk(std::uint32_t *length, void **data, int index, TAppDescriptor *descriptor)
{
    return graphing::WriteStateChunkOf(Chunks(), length, data, index, descriptor);
}

void ResetHeap(CApp *app) { graphing::ResetStateHeapOf(Chunks(), app); }

// The result is the heap's record, not the block: changes to it reach the block only through
// StoreRange.
TNumViewRange &LoadRange(const std::uint8_t *state)
{
    TNumViewRange &r = HeapOf(state).range;
    graphing::LoadRangeAt(state, OffsetNumStart, r);
    return r;
}

void StoreRange(std::uint8_t *state) { graphing::StoreRangeAt(state, OffsetNumStart, HeapOf(state).range); }

} // namespace sequenceapp
