// The state block of the graphing apps whose curves have a parameter of
// their own (Parametric: X(T), Y(T) pairs; Polar: R(θ)). Their blocks keep
// the Function app's plot head, checked word and colours, then one 8-byte
// slot per definition (20 or 10), a reserved word, the parameter's minimum,
// maximum and step, and the numeric view's range; the saved prefix ends
// with the range. In memory the definitions and the numeric list live beside
// the block, whose slots for them stay zero. Chunk 0 of the app file is the
// saved prefix, chunks 1 .. slots the flattened definitions in slot order,
// the next chunk the numeric list (8 bytes a value).
#pragma once

#include "Tamsk/apps/graphing/graphing_state_fields.h"
#include "Tamsk/apps/graphing/graphing_state_words.h"
#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/ui/tables/num_view_range.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CApp;
class TExprDef;
struct TAppDescriptor;

namespace graphing {

inline constexpr int CurveCount = 10;
inline constexpr int MaxSlots = 2 * CurveCount;

inline constexpr std::uint32_t OffsetSlots = OffsetDefinitions;

struct TCurveAppLayout {
    int appNumber;
    const char16_t *appName;      // the library's name of the app
    const char16_t *letters;      // the curves' name letters: "XY" or "R"
    const char16_t *variable;     // the parameter's name: "T" or "θ"
    std::uint32_t stateBytes;     // the whole block in the app's data
    int slotsPerCurve;            // 1 or 2
    double parameterDefaults[3];  // minimum, maximum, step

    constexpr int Slots() const { return slotsPerCurve * CurveCount; }
    constexpr std::uint32_t ReservedOffset() const { return OffsetSlots + 8 * std::uint32_t(Slots()); }
    constexpr std::uint32_t ParameterOffset() const { return ReservedOffset() + 4; }
    constexpr std::uint32_t RangeOffset() const { return ParameterOffset() + 48; }
    constexpr std::uint32_t SavedBytes() const { return RangeOffset() + RangeBytes; }
    // The chunk of the numeric list.
    constexpr int ListChunk() const { return Slots() + 1; }
    // The saved prefix: the head (cursor style and method at most 2), the
    // reserved word, the parameter's reals and the range (table type 0 or
    // 1); the definition slots and the list pointer are not kept.
    constexpr TStateLayout Block() const
    {
        return TStateLayout{SavedBytes(), stateBytes, RangeOffset() + RangeListCount}
            .AddHead(TestPlotFlags)
            .Add(ReservedOffset(), FieldWords, 1)
            .Add(ParameterOffset(), FieldReals, 3)
            .AddRange(RangeOffset(), TestAtMostOne);
    }
};

// Registers the layout of an app (called by its install); LayoutOf answers
// null for an app without one.
void RegisterCurveLayout(const TCurveAppLayout *layout);
const TCurveAppLayout *LayoutOf(int appNumber);

// The default block of the layout's app (static, stateBytes long).
const std::uint8_t *DefaultCurveBlock(const TCurveAppLayout &layout);

// What a block keeps beside itself.
struct TCurveHeap {
    explicit TCurveHeap(int slots);
    ~TCurveHeap();
    TCurveHeap(const TCurveHeap &) = delete;
    TCurveHeap &operator=(const TCurveHeap &) = delete;

    std::unique_ptr<TExprDef[]> definitions;
    int slots;
    TNumViewRange range;
};
TCurveHeap &CurveHeapOf(const TCurveAppLayout &layout, const void *state);
void FreeCurveHeap(const void *state);

// The chunk hooks' work over a layout.
bool ReadCurveChunk(const TCurveAppLayout &layout, int index, const void *data, std::uint32_t length,
                    TAppDescriptor *descriptor);
int WriteCurveChunk(const TCurveAppLayout &layout, std::uint32_t *length, void **data, int index,
                    TAppDescriptor *descriptor);
// The reset hook's work: definitions and list freed, the data marked changed.
void ResetCurveHeap(const TCurveAppLayout &layout, CApp *app);

// The numeric range of a block (the heap's, with the block's values copied
// in) and the range's values written back.
TNumViewRange &LoadCurveRange(const TCurveAppLayout &layout, const std::uint8_t *state);
void StoreCurveRange(const TCurveAppLayout &layout, std::uint8_t *state);

// Typed access to the block (the graphing apps' StateReal and its kin).
inline TBcdReal BlockReal(const std::uint8_t *state, std::uint32_t offset) { return StateReal(state, offset); }
inline void SetBlockReal(std::uint8_t *state, std::uint32_t offset, const TBcdReal &value)
{
    SetStateReal(state, offset, value);
}
inline std::uint32_t BlockWord(const std::uint8_t *state, std::uint32_t offset) { return StateWord(state, offset); }
inline void SetBlockWord(std::uint8_t *state, std::uint32_t offset, std::uint32_t value)
{
    SetStateWord(state, offset, value);
}

// The hooks as the app table takes them, bound to one app's layout.
template <int App>
bool ReadChunkOf(int index, const void *data, std::uint32_t length, TAppDescriptor *descriptor)
{
    const TCurveAppLayout *layout = LayoutOf(App);
    return layout && ReadCurveChunk(*layout, index, data, length, descriptor);
}

template <int App>
int WriteChunkOf(std::uint32_t *length, void **data, int index, TAppDescriptor *descriptor)
{
    const TCurveAppLayout *layout = LayoutOf(App);
    return layout ? WriteCurveChunk(*layout, length, data, index, descriptor) : ChunkEnd;
}

} // namespace graphing
