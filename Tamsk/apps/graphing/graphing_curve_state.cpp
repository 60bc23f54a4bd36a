#include "Tamsk/apps/graphing/graphing_curve_state.h"

#include "Tamsk/apps/app_frame.h"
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

constexpr std::uint32_t kDefaultColours[CurveCount] = {0xFF0000, 0x0000FF, 0x008400, 0x00A5FF, 0x840084,
                                                       0xFF00FF, 0x00FF00, 0x840000, 0x000084, 0x00D6FF};
constexpr std::uint32_t kDefaultFlags = 0x10D;
constexpr std::uint32_t kPackedBytes = 8;
// The packed value that no real gives: an empty entry of a list.
constexpr TCompactReal kEmptyEntry = 0x4000000000000000ull;

const TCurveAppLayout *g_layouts[AppCount] = {};

TBcdReal Decimal(double value)
{
    TBcdReal r{};
    DoubleToReal(value, &r);
    return r;
}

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
    const double head[8] = {-15.9, 15.9, -10.9, 10.9, 2, 2, 1, 1};
    for (int i = 0; i < 8; ++i)
        d.head[i] = Decimal(head[i]);
    d.flags = kDefaultFlags;
    for (int i = 0; i < CurveCount; ++i)
        d.colours[i] = kDefaultColours[i];
    for (int i = 0; i < 3; ++i)
        d.parameter[i] = Decimal(layout.parameterDefaults[i]);
    d.range.Init(4, RealUndefined);
    d.range.start = RealZero;
    d.range.step = Decimal(0.1);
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
    d.flags = words.U32LE();
    d.checked = words.U32LE();
    d.ownFormat = words.U32LE();
    for (std::uint32_t &c : d.colours)
        c = words.U32LE();
    tamsk::TByteReader tail(bytes + layout.ReservedOffset(), 4);
    d.reserved = tail.U32LE();
    tamsk::TByteReader range(bytes + layout.RangeOffset() + RangeType, RangeBytes - RangeType);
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

void WriteCurveData(const TCurveAppLayout &layout, const TCurveAppData &data, std::uint8_t *out)
{
    std::memset(out, 0, layout.SavedBytes());
    ForEachReal(layout, data, [&](std::uint32_t offset, const TBcdReal &r) {
        tamsk::TByteWriter w(out + offset, 16);
        appframe::WriteBlockReal(w, r);
    });
    tamsk::TByteWriter words(out + OffsetFlags, OffsetSlots - OffsetFlags);
    words.U32LE(data.flags);
    words.U32LE(data.checked);
    words.U32LE(data.ownFormat);
    for (std::uint32_t c : data.colours)
        words.U32LE(c);
    tamsk::TByteWriter tail(out + layout.ReservedOffset(), 4);
    tail.U32LE(data.reserved);
    tamsk::TByteWriter range(out + layout.RangeOffset() + RangeType, RangeBytes - RangeType);
    range.U32LE(static_cast<std::uint32_t>(data.range.mode));
    range.U32LE(static_cast<std::uint32_t>(data.range.firstColumn));
    range.U32LE(static_cast<std::uint32_t>(data.range.columnCount));
    range.U32LE(static_cast<std::uint32_t>(data.range.listCount));
    range.WritePointerSlot();
    range.U32LE(data.spare);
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
        TExprDef restored;
        if (length) {
            std::uint8_t *copy = Malloc(length);
            if (!copy)
                return false;
            std::memcpy(copy, bytes, length);
            restored.Restore(copy, length);
            if (!restored.Object())
                return false;
        }
        TExprDef &slot = CurveHeapOf(layout, state).definitions[index - 1];
        if (restored.Object())
            return slot.TrySetObject(restored.Object());
        slot.Clear();
        return true;
    }
    if (index == layout.ListChunk()) {
        if (!ValidPackedList(bytes, length))
            return false;
        TCurveHeap &heap = CurveHeapOf(layout, state);
        const int count = static_cast<int>(length / kPackedBytes);
        if (!heap.range.ResizeList(count))
            return false;
        tamsk::TByteReader in(bytes, length);
        for (int i = 0; i < count; ++i)
            heap.range.listValues[i] = in.U64LE();
        SetBlockWord(state, layout.RangeOffset() + RangeListCount, static_cast<std::uint32_t>(count));
        return true;
    }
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
    if (index <= layout.Slots()) {
        std::uint8_t *buffer = nullptr;
        std::uint32_t size = 0;
        const int got = heap.definitions[index - 1].Export(&buffer, &size);
        if (got != 2 || !buffer) {
            std::free(buffer);
            buffer = Malloc(0);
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
    std::uint8_t *block = Malloc(bytes);
    if (!block)
        return ChunkEnd;
    tamsk::TByteWriter out(block, bytes);
    for (std::uint32_t i = 0; i < count; ++i)
        out.U64LE(heap.range.listValues[i]);
    *data = block;
    *length = bytes;
    return ChunkWriteAndFree;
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
