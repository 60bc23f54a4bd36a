/*
 * Builds the app's default state block and connects the app to the shared code that reads, writes
 * and resets state chunks. The table from Chunks() carries the layout, the defaults and the
 * callbacks that the public hooks pass on. Definitions and entries live in a TImplicitHeap found
 * through the block's address, while the block keeps a copy of the entry count.
 */
#include "Tamsk/apps/implicit/implicit_state.h"

#include "Tamsk/apps/graphing/graphing_state_chunks.h"
#include "Tamsk/apps/graphing/graphing_state_heap.h"
#include "Tamsk/plot/curves/expr_def.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <cstdlib>

namespace implicitapp {

namespace {

// Size of one packed real, so an X, Y pair takes EntryPairBytes, or 16.
constexpr std::uint32_t kPackedBytes = 8;
constexpr std::uint32_t kDefaultRows = 3;

// The X range is the shared numeric range.
static_assert(OffsetNumType == OffsetNumXStart + graphing::RangeType);
// These checks let the shared range code work on the block at OffsetNumXStart. Moving an offset on
// one side only stops the build.
static_assert(OffsetNumRows == OffsetNumXStart + graphing::RangeColumnCount);
static_assert(OffsetEntryCount == OffsetNumXStart + graphing::RangeListCount);
static_assert(OffsetEntryPointer == OffsetNumXStart + graphing::RangeListPointer);

void WriteDefaults(std::uint8_t *block)
{
    graphing::WriteDefaultHead(block, DefaultFlags);
    const double num[NumRealCount] = {0, 0.1, 4, 0, 0};
    // Both ranges get the same five reals, 16 bytes apart. For X, i = 2 writes the value 4 at 264
    // + 32 = 296, which is OffsetNumXZoom.
    for (std::uint32_t i = 0; i < NumRealCount; ++i) {
        SetStateReal(block, OffsetNumXStart + 16 * i, graphing::DecimalReal(num[i]));
        SetStateReal(block, OffsetNumYStart + 16 * i, graphing::DecimalReal(num[i]));
    }
    SetStateWord(block, OffsetNumRows, kDefaultRows);
    SetStateWord(block, OffsetAutoCode, PoiOffCode);
}

// The chunk after the definitions: the entries, a whole number of pairs.
bool ReadEntries(int index, std::uint8_t *state, const std::uint8_t *bytes, std::uint32_t length)
{
    if (index != 1 || !graphing::ValidPackedReals(bytes, length, EntryPairBytes, false))
        return false;
    // A chunk of 32 bytes gives 4 entries, or two pairs. An empty chunk that passes the check
    // leaves a null list with count 0.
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
    // The old list is freed only once the new one is fully read, so a refused chunk or a failed
    // allocation leaves the entries as they were.
    TImplicitHeap &heap = HeapOf(state);
    heap.FreeEntries();
    heap.entries = entries;
    heap.entryCount = count;
    // The block's count must change together with the heap's.
    SetStateWord(state, OffsetEntryCount, count);
    return true;
}

// Only whole pairs are written.
int WriteEntries(int, const std::uint8_t *state, std::uint32_t *length, void **data)
{
    const TImplicitHeap &heap = HeapOf(state);
    // Clearing the lowest bit rounds an odd count down: 5 entries are written as 4.
    return graphing::WritePackedChunk(heap.entries, heap.entryCount & ~1u, length, data);
}

const graphing::TStateChunks &Chunks()
{
    // Built on first use and then shared, since it needs the block from DefaultState().
    static const graphing::TStateChunks chunks = {
        .layout = Layout,
        .defaults = DefaultState(),
        .definitionCount = RelationCount,
        .definitions = [](const graphing::TStateChunks &, const void *state) { return HeapOf(state).definitions; },
        .freeHeap = FreeHeap,
        .count = [](const void *state) { return HeapOf(state).entryCount; },
        .readOwn = ReadEntries,
        .writeOwn = WriteEntries,
        .ownChunks = EntryChunk - RelationCount,
        .reset = [](std::uint8_t *state) { HeapOf(state).FreeEntries(); },
    };
    return chunks;
}

} // namespace

const std::uint8_t *DefaultState()
{
    static const auto *block = [] {
        // Static storage starts as zeros, so whatever WriteDefaults does not set stays 0. All
        // callers share this one block and must not write to it.
        static std::uint8_t bytes[StateBytes] = {};
        WriteDefaults(bytes);
        return bytes;
    }();
    return block;
}

TImplicitHeap::TImplicitHeap() : definitions(new TExprDef[RelationCount]) {}

TImplicitHeap::~TImplicitHeap()
{
    // The two arrays come from different allocators: entries from malloc, definitions from new[].
    // Each has to be released in its own way.
    FreeEntries();
    delete[] definitions;
}

void TImplicitHeap::FreeEntries()
{
    // A list stored in entries must come from std::malloc. Calling this twice is harmless, as the
    // pointer is null after the first call.
    std::free(entries);
    entries = nullptr;
    entryCount = 0;
}

// A const block still gives a heap that can be changed, so code that changes it must keep the
// block's entry count in step itself.
TImplicitHeap &HeapOf(const void *state) { return graphing::HeapRecord<TImplicitHeap>(state); }

void FreeHeap(const void *state) { graphing::DropHeapRecord<TImplicitHeap>(state); }

bool ReadStateChunk(int index, const void *data, std::uint32_t length, TAppDescriptor *descriptor)
{
    return graphing::ReadStateChunkOf(Chunks(), index, data, length, descriptor);
}

int WriteStateChunk(std::uint32_t *length, void **data, int index, TAppDescriptor *descriptor)
{
    return graphing::WriteStateChunkOf(Chunks(), length, data, index, descriptor);
}

void ResetHeap(CApp *app) { graphing::ResetStateHeapOf(Chunks(), app); }

} // namespace implicitapp
