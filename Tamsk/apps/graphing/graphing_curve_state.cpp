#include "Tamsk/apps/graphing/graphing_curve_state.h"

#include "Tamsk/apps/app_frame.h"
#include "Tamsk/apps/graphing/graphing_state_chunks.h"
#include "Tamsk/apps/graphing/graphing_state_head.h"
#include "Tamsk/language/objects.h"
#include "Tamsk/numbers/real_convert.h"
#include "Tamsk/plot/expr_def.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <cstdlib>
#include <cstring>
#include <map>

namespace graphing {

namespace {

constexpr std::uint32_t kDefaultFlags = 0x10D;

const TCurveAppLayout *g_layouts[AppCount] = {};

// Never destroyed: apps may release their blocks while the program exits.
std::map<const void *, std::unique_ptr<TCurveHeap>> &Heaps()
{
    static auto *heaps = new std::map<const void *, std::unique_ptr<TCurveHeap>>;
    return *heaps;
}

// The reals of the saved prefix with their offsets.
template <typename Data, typename Fn>
void ForEachReal(const TCurveAppLayout &layout, Data &d, Fn fn)
{
    for (int i = 0; i < 8; ++i)
        fn(static_cast<std::uint32_t>(16 * i), d.head[i]);
    for (int i = 0; i < 3; ++i)
        fn(layout.ParameterOffset() + static_cast<std::uint32_t>(16 * i), d.parameter[i]);
    const std::uint32_t r = layout.RangeOffset();
    fn(r, d.range.start);
    fn(r + RangeStep, d.range.step);
    fn(r + RangeZoom, d.range.zoomFactor);
    fn(r + RangePreviousStart, d.range.previousStart);
    fn(r + RangePreviousStep, d.range.previousStep);
}

std::uint8_t *Malloc(std::uint32_t bytes) { return static_cast<std::uint8_t *>(std::malloc(bytes ? bytes : 1)); }

} // namespace

void RegisterCurveLayout(const TCurveAppLayout *layout)
{
    if (layout && layout->appNumber >= 0 && layout->appNumber < AppCount)
        g_layouts[layout->appNumber] = layout;
}

const TCurveAppLayout *LayoutOf(int appNumber)
{
    return appNumber >= 0 && appNumber < AppCount ? g_layouts[appNumber] : nullptr;
}

TCurveAppData DefaultCurveData(const TCurveAppLayout &layout)
{
    TCurveAppData d;
    graphing::DefaultHeadReals(d.head);
    d.flags = kDefaultFlags;
    for (int i = 0; i < CurveCount; ++i)
        d.colours[i] = graphing::HeadDefaultColours[i];
    for (int i = 0; i < 3; ++i)
        d.parameter[i] = graphing::DecimalReal(layout.parameterDefaults[i]);
    d.range.Init(4, RealUndefined);
    d.range.start = RealZero;
    d.range.step = graphing::DecimalReal(0.1);
    return d;
}

bool ReadCurveData(const TCurveAppLayout &layout, const std::uint8_t *bytes, std::size_t size,
                   TCurveAppData *out)
{
    if (!bytes || size != layout.SavedBytes())
        return false;
    TCurveAppData d;
    bool valid = true;
    ForEachReal(layout, d, [&](std::uint32_t offset, TBcdReal &r) {
        tamsk::TByteReader in(bytes + offset, 16);
        r = appframe::ReadBlockReal(in);
        valid = valid && in.Ok() && IsValidReal(&r);
    });
    tamsk::TByteReader words(bytes + OffsetFlags, OffsetSlots - OffsetFlags);
    graphing::ReadHeadWords(words, d.flags, d.checked, d.ownFormat, d.colours);
    tamsk::TByteReader tail(bytes + layout.ReservedOffset(), 4);
    d.reserved = tail.U32LE();
    const bool range = ReadRangeWords(bytes + layout.RangeOffset() + RangeType, RangeBytes - RangeType, d.range,
                                      &d.spare);
    valid = valid && words.Ok() && tail.Ok() && range;
    valid = valid && ((d.flags >> 4) & 3) <= 2 && ((d.flags >> 6) & 3) <= 2;
    valid = valid && (d.range.mode == kNumModeComputed || d.range.mode == kNumModeList);
    if (!valid)
        return false;
    *out = d;
    return true;
}

void WriteCurveData(const TCurveAppLayout &layout, const TCurveAppData &data, std::uint8_t *out)
{
    std::memset(out, 0, layout.SavedBytes());
    ForEachReal(layout, data, [&](std::uint32_t offset, const TBcdReal &r) {
        tamsk::TByteWriter w(out + offset, 16);
        appframe::WriteBlockReal(w, r);
    });
    tamsk::TByteWriter words(out + OffsetFlags, OffsetSlots - OffsetFlags);
    graphing::WriteHeadWords(words, data.flags, data.checked, data.ownFormat, data.colours);
    tamsk::TByteWriter tail(out + layout.ReservedOffset(), 4);
    tail.U32LE(data.reserved);
    WriteRangeWords(out + layout.RangeOffset() + RangeType, RangeBytes - RangeType, data.range, data.spare);
}

const std::uint8_t *DefaultCurveBlock(const TCurveAppLayout &layout)
{
    static std::map<int, std::unique_ptr<std::uint8_t[]>> *blocks = new std::map<int, std::unique_ptr<std::uint8_t[]>>;
    std::unique_ptr<std::uint8_t[]> &block = (*blocks)[layout.appNumber];
    if (!block) {
        block = std::make_unique<std::uint8_t[]>(layout.stateBytes);
        std::memset(block.get(), 0, layout.stateBytes);
        WriteCurveData(layout, DefaultCurveData(layout), block.get());
    }
    return block.get();
}

TCurveHeap::TCurveHeap(int count) : definitions(new TExprDef[std::size_t(count)]), slots(count)
{
    range.Init(4, RealUndefined);
}

TCurveHeap::~TCurveHeap() { range.FreeList(); }

TCurveHeap &CurveHeapOf(const TCurveAppLayout &layout, const void *state)
{
    std::unique_ptr<TCurveHeap> &heap = Heaps()[state];
    if (!heap)
        heap = std::make_unique<TCurveHeap>(layout.Slots());
    return *heap;
}

void FreeCurveHeap(const void *state) { Heaps().erase(state); }

bool ReadCurveChunk(const TCurveAppLayout &layout, int index, const void *data, std::uint32_t length,
                    TAppDescriptor *descriptor)
{
    auto *state = descriptor ? static_cast<std::uint8_t *>(descriptor->state) : nullptr;
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    if (!state || (length && !bytes))
        return false;
    if (index == 0) {
        TCurveAppData d;
        if (!ReadCurveData(layout, bytes, length, &d)) {
            // Read in place from the app's file, a refused block is no
            // state: the app starts from its defaults.
            if (bytes == state)
                std::memcpy(state, DefaultCurveBlock(layout), layout.stateBytes);
            return false;
        }
        // The cached texts, definitions and list are the heap's: they go.
        d.ownFormat = 0;
        d.range.listCount = 0;
        FreeCurveHeap(state);
        WriteCurveData(layout, d, state);
        return true;
    }
    if (index >= 1 && index <= layout.Slots()) {
        bool accepted = false;
        return ReadDefinitionChunk(CurveHeapOf(layout, state).definitions[index - 1], bytes, length, &accepted) &&
               accepted;
    }
    if (index == layout.ListChunk())
        return ReadListChunk(CurveHeapOf(layout, state).range, bytes, length, state,
                             layout.RangeOffset() + RangeListCount);
    return false;
}

int WriteCurveChunk(const TCurveAppLayout &layout, std::uint32_t *length, void **data, int index,
                    TAppDescriptor *descriptor)
{
    const auto *state = descriptor ? static_cast<const std::uint8_t *>(descriptor->state) : nullptr;
    if (!state || index < 0 || index > layout.ListChunk())
        return ChunkEnd;
    TCurveHeap &heap = CurveHeapOf(layout, state);
    if (index == 0) {
        const std::uint32_t saved = layout.SavedBytes();
        std::uint8_t *block = Malloc(saved);
        if (!block)
            return ChunkEnd;
        TCurveAppData d;
        if (!ReadCurveData(layout, state, saved, &d))
            d = DefaultCurveData(layout);
        d.range.listCount = heap.range.listCount;
        WriteCurveData(layout, d, block);
        *data = block;
        *length = saved;
        return ChunkWriteAndFree;
    }
    if (index <= layout.Slots())
        return WriteDefinitionChunk(heap.definitions[index - 1], length, data);
    return WritePackedChunk(heap.range.listValues, static_cast<std::uint32_t>(heap.range.listCount), length, data);
}

void ResetCurveHeap(const TCurveAppLayout &layout, CApp *app)
{
    if (!app)
        return;
    auto *state = static_cast<std::uint8_t *>(app->GetDataForWrite());
    TCurveHeap &heap = CurveHeapOf(layout, state);
    for (int i = 0; i < heap.slots; ++i)
        heap.definitions[i].Clear();
    heap.range.FreeList();
    SetBlockWord(state, layout.RangeOffset() + RangeListCount, 0);
    app->flags |= AppFlagStateChanged;
}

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
