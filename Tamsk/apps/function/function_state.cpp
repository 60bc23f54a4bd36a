#include "Tamsk/apps/function/function_state.h"

#include "Tamsk/apps/graphing/graphing_state_chunks.h"
#include "Tamsk/apps/graphing/graphing_state_heap.h"
#include "Tamsk/plot/curves/expr_def.h"

namespace functionapp {

namespace {

void WriteDefaults(std::uint8_t *block)
{
    graphing::WriteDefaultHead(block, DefaultFlags);
    for (std::uint32_t i = 0; i < 5; ++i)
        SetStateReal(block, OffsetSignedArea + 16 * i, RealZero);
    TNumViewRange range{};
    range.Init(4, RealUndefined);
    range.step = graphing::DecimalReal(0.1);
    graphing::WriteRangeAt(block, OffsetNumStart, range);
}

const graphing::TStateChunks &Chunks()
{
    static const graphing::TStateChunks chunks = {
        .layout = Layout,
        .defaults = DefaultState(),
        .definitionCount = CurveCount,
        .definitions = [](const graphing::TStateChunks &, const void *state) { return HeapOf(state).definitions; },
        .range = [](const graphing::TStateChunks &, const void *state) { return &HeapOf(state).range; },
        .freeHeap = FreeHeap,
    };
    return chunks;
}

} // namespace

const std::uint8_t *DefaultState()
{
    static const auto *block = [] {
        static std::uint8_t bytes[StateBytes] = {};
        WriteDefaults(bytes);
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

TFunctionHeap &HeapOf(const void *state) { return graphing::HeapRecord<TFunctionHeap>(state); }

void FreeHeap(const void *state) { graphing::DropHeapRecord<TFunctionHeap>(state); }

bool ReadStateChunk(int index, const void *data, std::uint32_t length, TAppDescriptor *descriptor)
{
    return graphing::ReadStateChunkOf(Chunks(), index, data, length, descriptor);
}

int WriteStateChunk(std::uint32_t *length, void **data, int index, TAppDescriptor *descriptor)
{
    return graphing::WriteStateChunkOf(Chunks(), length, data, index, descriptor);
}

void ResetHeap(CApp *app) { graphing::ResetStateHeapOf(Chunks(), app); }

TNumViewRange &LoadRange(const std::uint8_t *state)
{
    TNumViewRange &r = HeapOf(state).range;
    graphing::LoadRangeAt(state, OffsetNumStart, r);
    return r;
}

void StoreRange(std::uint8_t *state) { graphing::StoreRangeAt(state, OffsetNumStart, HeapOf(state).range); }

} // namespace functionapp
