// The Function app's state block: 492 bytes in the app's data, of which the
// first 448 are saved as chunk 0 of the app file. The plot head (window,
// zooms, ticks, flags), the checked word, the colours and the ten
// definition slots sit where the other plot apps keep theirs. In memory the
// definitions and the numeric view's own list are kept beside the block,
// whose slots for them (180-259 and the pointer at 440) stay zero. Chunks
// 1-10 carry the flattened definitions F1 .. F9, F0 and chunk 11 the list.
#pragma once

#include "Tamsk/apps/graphing/graphing_state_words.h"
#include "Tamsk/numbers/bcd_real.h"
#include "Tamsk/ui/tables/num_view_range.h"

#include <cstddef>
#include <cstdint>

class CApp;
class TExprDef;
struct TAppDescriptor;

namespace functionapp {

inline constexpr std::uint32_t StateBytes = 492;
inline constexpr std::uint32_t SavedBytes = 448;
inline constexpr int CurveCount = 10;

// Byte offsets of the block.
enum TFunctionOffset : std::uint32_t {
    OffsetXmin = 0,
    OffsetXmax = 16,
    OffsetYmin = 32,
    OffsetYmax = 48,
    OffsetXzoom = 64,
    OffsetYzoom = 80,
    OffsetXtick = 96,
    OffsetYtick = 112,
    OffsetFlags = 128,
    OffsetChecked = 132,
    OffsetOwnFormat = 136,
    OffsetColours = 140,
    OffsetDefinitions = 180,
    OffsetReserved = 260,
    OffsetSignedArea = 264,
    OffsetExtremum = 280,
    OffsetIsect = 296,
    OffsetRoot = 312,
    OffsetSlope = 328,
    OffsetNumStart = 344,
    OffsetNumStep = 360,
    OffsetNumZoom = 376,
    OffsetNumPreviousStart = 392,
    OffsetNumPreviousStep = 408,
    OffsetNumType = 424,
    OffsetNumFirstColumn = 428,
    OffsetNumColumnCount = 432,
    OffsetNumListCount = 436,
    OffsetNumListPointer = 440,
    OffsetNumSpare = 444,
};

// The default flags: axes, grid dots, grid lines and recentring.
inline constexpr std::uint32_t DefaultFlags = 0x10D;
// The number-format key of the cached texts: the top byte of the checked word.
inline constexpr std::uint32_t CheckedRowsMask = 0x3FF;
inline constexpr int FormatKeyShift = 24;

// The saved part of the block as values.
struct TFunctionData {
    TBcdReal head[8]{};         // Xmin, Xmax, Ymin, Ymax, Xzoom, Yzoom, Xtick, Ytick
    std::uint32_t flags = 0;
    std::uint32_t checked = 0;
    std::uint32_t ownFormat = 0;
    std::uint32_t colours[CurveCount]{};
    std::uint32_t reserved = 0;
    TBcdReal results[5]{};      // SignedArea, Extremum, Isect, Root, Slope
    TNumViewRange range{};      // list pointer null, list count as read
    std::uint32_t spare = 0;
};

TFunctionData DefaultData();
// Field by field from the first 448 bytes; false (out unspecified) when the
// size is not 448, a real is not valid, the cursor style or method is
// above 2, or NumType is above 1. The definition slots and the list
// pointer are ignored.
bool ReadFunctionData(const std::uint8_t *bytes, std::size_t size, TFunctionData *out);
// Field by field into 448 bytes; definition slots and pointer as zero.
void WriteFunctionData(const TFunctionData &data, std::uint8_t out[SavedBytes]);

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
