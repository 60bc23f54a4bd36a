/*
 * Holds the state side of apps that differ only in their TCurveAppLayout. Layouts are registered
 * by app number; from a layout come the default block and the chunk table that the shared read,
 * write and reset routines work from. Definitions and the numeric range sit in a heap record
 * looked up by the block's address. The range's plain values are also in the block, so
 * LoadCurveRange copies them in before use and StoreCurveRange copies them back afterwards.
 */
#include "Tamsk/apps/graphing/graphing_curve_state.h"

#include "Tamsk/apps/graphing/graphing_state_chunks.h"
#include "Tamsk/apps/graphing/graphing_state_heap.h"
#include "Tamsk/plot/curves/expr_def.h"
#include "Tamsk/system/apps/app_table.h"

#include <cstring>
#include <map>

namespace graphing {

namespace {

constexpr std::uint32_t kDefaultFlags = 0x10D;

const TCurveAppLayout *g_layouts[AppCount] = {};

void WriteDefaults(const TCurveAppLayout &layout, std::uint8_t *block)
{
    WriteDefaultHead(block, kDefaultFlags);
    // Reals lie 16 bytes apart: minimum at ParameterOffset(), maximum at +16, step at +32.
    for (std::uint32_t i = 0; i < 3; ++i)
        SetStateReal(block, layout.ParameterOffset() + 16 * i, DecimalReal(layout.parameterDefaults[i]));
    TNumViewRange range{};
    range.Init(4, RealUndefined);
    range.start = RealZero;
    range.step = DecimalReal(0.1);
    WriteRangeAt(block, layout.RangeOffset(), range);
}

TCurveHeap &HeapOf(const TStateChunks &chunks, const void *state)
{
    // definitionCount is layout.Slots(), so this asks for the same record, with the same size, as
    // CurveHeapOf.
    return HeapRecord<TCurveHeap>(state, chunks.definitionCount);
}

// The chunk table of a layout: a definition its slot refuses fails the chunk.
TStateChunks ChunksOf(const TCurveAppLayout &layout)
{
    // The lambdas capture nothing; they reach the slot count through the chunks argument.
    return {
        .layout = layout.Block(),
        .defaults = DefaultCurveBlock(layout),
        .definitionCount = layout.Slots(),
        .definitions = [](const TStateChunks &chunks, const void *state) { return HeapOf(chunks, state).definitions.get(); },
        .range = [](const TStateChunks &chunks, const void *state) { return &HeapOf(chunks, state).range; },
        .freeHeap = FreeCurveHeap,
        .strictDefinitions = true,
    };
}

} // namespace

void RegisterCurveLayout(const TCurveAppLayout *layout)
{
    // Only the pointer is kept, so the layout must outlive its registration. A null layout or a
    // number outside the table is ignored, and a second registration for a number replaces the
    // first.
    if (layout && layout->appNumber >= 0 && layout->appNumber < AppCount)
        g_layouts[layout->appNumber] = layout;
}

const TCurveAppLayout *LayoutOf(int appNumber)
{
    return appNumber >= 0 && appNumber < AppCount ? g_layouts[appNumber] : nullptr;
}

const std::uint8_t *DefaultCurveBlock(const TCurveAppLayout &layout)
{
    // The map is never deleted, so a returned block stays valid until the program ends. Each app's
    // block is filled once, on its first request.
    static std::map<int, std::unique_ptr<std::uint8_t[]>> *blocks = new std::map<int, std::unique_ptr<std::uint8_t[]>>;
    std::unique_ptr<std::uint8_t[]> &block = (*blocks)[layout.appNumber];
    if (!block) {
        block = std::make_unique<std::uint8_t[]>(layout.stateBytes);
        std::memset(block.get(), 0, layout.stateBytes);
        WriteDefaults(layout, block.get());
    }
    return block.get();
}

TCurveHeap::TCurveHeap(int count) : definitions(new TExprDef[std::size_t(count)]), slots(count)
{
    range.Init(4, RealUndefined);
}

// The definitions go with their unique_ptr; the range's list is released here.
TCurveHeap::~TCurveHeap() { range.FreeList(); }

TCurveHeap &CurveHeapOf(const TCurveAppLayout &layout, const void *state)
{
    return HeapRecord<TCurveHeap>(state, layout.Slots());
}

void FreeCurveHeap(const void *state) { DropHeapRecord<TCurveHeap>(state); }

bool ReadCurveChunk(const TCurveAppLayout &layout, int index, const void *data, std::uint32_t length,
                    TAppDescriptor *descriptor)
{
    return ReadStateChunkOf(ChunksOf(layout), index, data, length, descriptor);
}

int WriteCurveChunk(const TCurveAppLayout &layout, std::uint32_t *length, void **data, int index,
                    TAppDescriptor *descriptor)
{
    return WriteStateChunkOf(ChunksOf(layout), length, data, index, descriptor);
}

void ResetCurveHeap(const TCurveAppLayout &layout, CApp *app) { ResetStateHeapOf(ChunksOf(layout), app); }

// The reference is to the heap record's own range, so values changed through it but not yet stored
// are overwritten by the next load.
TNumViewRange &LoadCurveRange(const TCurveAppLayout &layout, const std::uint8_t *state)
{
    TNumViewRange &r = CurveHeapOf(layout, state).range;
    LoadRangeAt(state, layout.RangeOffset(), r);
    return r;
}

void StoreCurveRange(const TCurveAppLayout &layout, std::uint8_t *state)
{
    StoreRangeAt(state, layout.RangeOffset(), CurveHeapOf(layout, state).range);
}

} // namespace graphing
