// The Vezuzuza Varuzede app's state block: 500 bytes in the app's data, of
// which the first 456 are saved as chunk 0 of the app file. The plot head,
// the checked word, the colours and the ten definition slots sit where the
// other plot apps keep theirs; the Num views' two ranges and the automatic
// Num view code follow. The definitions and the BuildYourOwn entries are
// kept beside the block (their slots, 180-259 and the pointer at 360, stay
// zero) and travel as chunks 1-10 and 11.
#pragma once

#include "Tamsk/apps/graphing/graphing_state_words.h"
#include "Tamsk/numbers/bcd_real.h"

#include <cstddef>
#include <cstdint>

class CApp;
class TExprDef;
struct TAppDescriptor;

namespace implicitapp {

inline constexpr std::uint32_t StateBytes = 500;
inline constexpr std::uint32_t SavedBytes = 456;
inline constexpr int RelationCount = 10;
inline constexpr int EntryChunk = 11;
// BuildYourOwn entries are read in X, Y pairs.
inline constexpr std::uint32_t EntryPairBytes = 16;

enum TImplicitOffset : std::uint32_t {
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
    OffsetScratch = 136,
    OffsetColours = 140,
    OffsetDefinitions = 180,
    OffsetNumXStart = 264,
    OffsetNumXStep = 280,
    OffsetNumXZoom = 296,
    OffsetNumXFourth = 312,
    OffsetNumXFifth = 328,
    OffsetNumType = 344,
    OffsetNumXWord = 348,
    OffsetNumRows = 352,
    OffsetEntryCount = 356,
    OffsetEntryPointer = 360,
    OffsetNumXSpare = 364,
    OffsetNumYStart = 368,
    OffsetNumYStep = 384,
    OffsetNumYZoom = 400,
    OffsetNumYFourth = 416,
    OffsetNumYFifth = 432,
    OffsetAutoCode = 448,
    OffsetTail = 452,
};

inline constexpr std::uint32_t DefaultFlags = 0x10D;
inline constexpr std::uint32_t CheckedMask = 0x3FF;
inline constexpr std::uint32_t PoiOffCode = 512;
inline constexpr int NumRealCount = 5;

// The saved part of the block as values.
struct TImplicitData {
    TBcdReal head[8]{};          // Xmin, Xmax, Ymin, Ymax, Xzoom, Yzoom, Xtick, Ytick
    std::uint32_t flags = 0;
    std::uint32_t checked = 0;
    std::uint32_t scratch = 0;
    std::uint32_t colours[RelationCount]{};
    TBcdReal numX[NumRealCount]{};   // start, step, zoom, two more
    std::uint32_t numType = 0;
    std::uint32_t numXWord = 0;
    std::uint32_t numRows = 0;
    std::uint32_t entryCount = 0;
    std::uint32_t numXSpare = 0;
    TBcdReal numY[NumRealCount]{};
    std::uint32_t autoCode = 0;
    std::uint32_t tail = 0;
};

TImplicitData DefaultData();
// Field by field from the first 456 bytes; false (out unspecified) when the
// size is not 456, a real is damaged or the cursor style is 3. The
// definition slots and the entry pointer are ignored.
bool ReadImplicitData(const std::uint8_t *bytes, std::size_t size, TImplicitData *out);
// Field by field into 456 bytes; definition slots and pointer as zero.
void WriteImplicitData(const TImplicitData &data, std::uint8_t out[SavedBytes]);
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
