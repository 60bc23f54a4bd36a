// The Vezuzuza Varuzede app's state block: 500 bytes in the app's data, of
// which the first 456 are saved as chunk 0 of the app file. The plot head,
// the checked word, the colours and the ten definition slots sit where the
// other plot apps keep theirs; the Num views' two ranges and the automatic
// Num view code follow. The definitions and the BuildYourOwn entries are
// kept beside the block (their slots, 180-259 and the pointer at 360, stay
// zero) and travel as chunks 1-10 and 11.
#pragma once

#include "Tamsk/apps/graphing/graphing_state_fields.h"
#include "Tamsk/apps/graphing/graphing_state_words.h"
#include "Tamsk/numbers/real/bcd_real.h"

#include <cstddef>
#include <cstdint>

class CApp;
class TExprDef;
struct TAppDescriptor;

namespace implicitapp {

using namespace graphing::head;

inline constexpr std::uint32_t StateBytes = 500;
inline constexpr std::uint32_t SavedBytes = 456;
inline constexpr int RelationCount = 10;
inline constexpr int EntryChunk = 11;
// BuildYourOwn entries are read in X, Y pairs.
inline constexpr std::uint32_t EntryPairBytes = 16;

// Byte offsets of the block after the head. The X range is laid out as the
// other apps' numeric range, its list count the entries'.
enum TImplicitOffset : std::uint32_t {
    OffsetScratch = OffsetOwnFormat,
    OffsetNumXStart = 264,
    OffsetNumXStep = 280,
    OffsetNumXZoom = 296,
    OffsetNumType = 344,
    OffsetNumRows = 352,
    OffsetEntryCount = 356,
    OffsetEntryPointer = 360,
    OffsetNumYStart = 368,
    OffsetNumYStep = 384,
    OffsetNumYZoom = 400,
    OffsetAutoCode = 448,
};

inline constexpr std::uint32_t DefaultFlags = 0x10D;
inline constexpr std::uint32_t CheckedMask = CheckedRowsMask;
inline constexpr std::uint32_t PoiOffCode = 512;
inline constexpr int NumRealCount = 5;

// The saved part: the head (a cursor style of 3 refused), the X range, the
// Y range's five reals, the automatic code and the tail word; the
// definition slots and the entry pointer are not kept.
inline constexpr graphing::TStateLayout Layout =
    graphing::TStateLayout{SavedBytes, StateBytes, OffsetEntryCount}
        .AddHead(graphing::TestCursorStyle)
        .AddRange(OffsetNumXStart, graphing::TestAny)
        .Add(OffsetNumYStart, graphing::FieldReals, NumRealCount)
        .Add(OffsetAutoCode, graphing::FieldWords, 2);

// The default block (static, 500 bytes).
const std::uint8_t *DefaultState();

// What the block keeps beside itself.
struct TImplicitHeap {
    TImplicitHeap();
    ~TImplicitHeap();
    TImplicitHeap(const TImplicitHeap &) = delete;
    TImplicitHeap &operator=(const TImplicitHeap &) = delete;
    void FreeEntries();

    TExprDef *definitions;                // RelationCount of them, V1 first, V0 last
    std::uint64_t *entries = nullptr;     // packed reals (std::malloc)
    std::uint32_t entryCount = 0;
};
TImplicitHeap &HeapOf(const void *state);
void FreeHeap(const void *state);

// The app file's chunk hooks: chunk 0 the 456 bytes, 1-10 the definitions,
// 11 the entries (a whole number of X, Y pairs of packed reals).
bool ReadStateChunk(int index, const void *data, std::uint32_t length, TAppDescriptor *descriptor);
int WriteStateChunk(std::uint32_t *length, void **data, int index, TAppDescriptor *descriptor);
// The reset hook: definitions and entries freed, the data marked changed.
void ResetHeap(CApp *app);

using graphing::SetStateReal;
using graphing::SetStateWord;
using graphing::StateReal;
using graphing::StateWord;

} // namespace implicitapp
