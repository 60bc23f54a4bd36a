// The Function app's state block: 492 bytes in the app's data, of which the
// first 448 are saved as chunk 0 of the app file. The plot head (window,
// zooms, ticks, flags), the checked word, the colours and the ten
// definition slots sit where the other plot apps keep theirs. In memory the
// definitions and the numeric view's own list are kept beside the block,
// whose slots for them (180-259 and the pointer at 440) stay zero. Chunks
// 1-10 carry the flattened definitions F1 .. F9, F0 and chunk 11 the list.
#pragma once

#include "Tamsk/apps/graphing/graphing_state_fields.h"
#include "Tamsk/apps/graphing/graphing_state_words.h"
#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/ui/tables/num_view_range.h"

#include <cstddef>
#include <cstdint>

class CApp;
class TExprDef;
struct TAppDescriptor;

namespace functionapp {

using namespace graphing::head;

inline constexpr std::uint32_t StateBytes = 492;
inline constexpr std::uint32_t SavedBytes = 448;
inline constexpr int CurveCount = 10;

// Byte offsets of the block after the head.
enum TFunctionOffset : std::uint32_t {
    OffsetReserved = 260,
    OffsetSignedArea = 264,
    OffsetExtremum = 280,
    OffsetIsect = 296,
    OffsetRoot = 312,
    OffsetSlope = 328,
    OffsetNumStart = 344,
    OffsetNumStep = OffsetNumStart + graphing::RangeStep,
    OffsetNumZoom = OffsetNumStart + graphing::RangeZoom,
    OffsetNumType = OffsetNumStart + graphing::RangeType,
    OffsetNumListCount = OffsetNumStart + graphing::RangeListCount,
    OffsetNumListPointer = OffsetNumStart + graphing::RangeListPointer,
};

// The default flags: axes, grid dots, grid lines and recentring.
inline constexpr std::uint32_t DefaultFlags = 0x10D;

// The saved part: the head (cursor style and method at most 2), the
// reserved word, the five results and the numeric range (table type 0 or
// 1); the definition slots and the list pointer are not kept.
inline constexpr graphing::TStateLayout Layout =
    graphing::TStateLayout{SavedBytes, StateBytes, OffsetNumListCount}
        .AddHead(graphing::TestPlotFlags)
        .Add(OffsetReserved, graphing::FieldWords, 1)
        .Add(OffsetSignedArea, graphing::FieldReals, 5)
        .AddRange(OffsetNumStart, graphing::TestAtMostOne);

// The default block (static, 492 bytes).
const std::uint8_t *DefaultState();

// What the block keeps beside itself: the ten definitions and the list.
struct TFunctionHeap {
    TFunctionHeap();
    ~TFunctionHeap();
    TFunctionHeap(const TFunctionHeap &) = delete;
    TFunctionHeap &operator=(const TFunctionHeap &) = delete;

    TExprDef *definitions;      // CurveCount of them
    // The numeric view's range: its list (std::malloc) is the app's; its
    // other fields are copied from and to the block by SyncRange.
    TNumViewRange range;
};
// The heap of a state block (made on first use); FreeHeap drops it.
TFunctionHeap &HeapOf(const void *state);
void FreeHeap(const void *state);

// The app file's chunk hooks (TAppChunkReader, TAppChunkWriter): chunk 0
// the 448 bytes, 1-10 the definitions, 11 the list (8 bytes a value).
bool ReadStateChunk(int index, const void *data, std::uint32_t length, TAppDescriptor *descriptor);
int WriteStateChunk(std::uint32_t *length, void **data, int index, TAppDescriptor *descriptor);
// The reset hook's work: definitions and list freed, the data marked changed.
void ResetHeap(CApp *app);

// The numeric view's range of a block: the heap's range with the block's
// values copied in; and the range's values written back into the block.
TNumViewRange &LoadRange(const std::uint8_t *state);
void StoreRange(std::uint8_t *state);

// Typed access to the block.
using graphing::SetStateReal;
using graphing::SetStateWord;
using graphing::StateReal;
using graphing::StateWord;

} // namespace functionapp
