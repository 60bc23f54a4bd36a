// The Sequence app's state block: 756 bytes in the app's data, of which the
// first 632 are saved as chunk 0 of the app file. The plot head, the
// checked word, the cached-text bits and the colours sit where the other
// plot apps keep theirs. In memory the thirty definitions (U(1), U(2) and
// U(N) of U1 .. U9, U0), the numeric view's list and the term cache are kept
// beside the block, whose slots for them (180-419, the pointers at 516 and
// 624) stay zero. Chunks 1-30 carry the flattened definitions in block
// order and chunk 31 the list.
#pragma once

#include "Tamsk/apps/graphing/graphing_state_words.h"
#include "Tamsk/numbers/bcd_real.h"
#include "Tamsk/toolboxes/object_header.h"
#include "Tamsk/ui/tables/num_view_range.h"

#include <cstddef>
#include <cstdint>

class CApp;
class TExprDef;
struct TAppDescriptor;

namespace sequenceapp {

class TSequenceCache;

inline constexpr std::uint32_t StateBytes = 756;
inline constexpr std::uint32_t SavedBytes = 632;
inline constexpr int SequenceCount = 10;
inline constexpr int RowsPerSequence = 3;
inline constexpr int DefinitionCount = SequenceCount * RowsPerSequence;

// The rows of a sequence: its first term, its second term, its general term.
enum TSequenceRow : int { RowFirst = 0, RowSecond = 1, RowGeneral = 2 };

// Byte offsets of the block.
enum TSequenceOffset : std::uint32_t {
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
    OffsetPlotType = 424,
    OffsetNmin = 432,
    OffsetNmax = 448,
    OffsetStatus = 504,
    OffsetCachePointer = 516,
    OffsetSymbolicPage = 520,
    OffsetSymbolicRow = 521,
    OffsetSymbolicColumn = 522,
    OffsetNumStart = 528,
    OffsetNumStep = 544,
    OffsetNumZoom = 560,
    OffsetNumPreviousStart = 576,
    OffsetNumPreviousStep = 592,
    OffsetNumType = 608,
    OffsetNumFirstColumn = 612,
    OffsetNumColumnCount = 616,
    OffsetNumListCount = 620,
    OffsetNumListPointer = 624,
};

inline constexpr std::uint32_t DefaultFlags = 0x109;
inline constexpr std::uint32_t CheckedRowsMask = 0x3FF;
inline constexpr int FormatKeyShift = 24;

// Plot types.
inline constexpr std::uint32_t PlotStairstep = 0;
inline constexpr std::uint32_t PlotCobweb = 1;

// Status byte of a sequence.
inline constexpr std::uint8_t StatusComputable = 0x1;
inline constexpr std::uint8_t StatusValid = 0x2;
inline constexpr int StatusCountShift = 2;
inline constexpr std::uint8_t StatusInvalid = 0x8;

// The highest Symbolic position kept: ten sequences of three rows, three
// cells a row.
inline constexpr std::uint8_t SymbolicPageLimit = SequenceCount - 1;
inline constexpr std::uint8_t SymbolicRowLimit = SequenceCount - 1;
inline constexpr std::uint8_t SymbolicColumnLimit = 3 * RowsPerSequence - 1;

// Index of a definition: 3 k + row.
inline constexpr int DefinitionIndex(int sequence, int row) { return RowsPerSequence * sequence + row; }

// The default block (static, 756 bytes).
const std::uint8_t *DefaultState();
// Whether the first 632 bytes of a block are a state this app accepts: the
// size exactly, every real valid, the plot type 0 or 1, the cursor style
// and method at most 2, NumType 0 or 1.
bool IsAcceptableState(const std::uint8_t *bytes, std::size_t size);

// What the block keeps beside itself.
struct TSequenceHeap {
    TSequenceHeap();
    ~TSequenceHeap();
    TSequenceHeap(const TSequenceHeap &) = delete;
    TSequenceHeap &operator=(const TSequenceHeap &) = delete;

    TExprDef *definitions;      // DefinitionCount of them
    TNumViewRange range;        // its list is the app's (std::malloc)
    TSequenceCache *cache;      // made on demand
    TVexaObj *indexVariable;    // N as a call node (a reference), made on demand
    // Sequences whose general term refers to no sequence: their terms are
    // computed at their index alone.
    std::uint32_t directMask;
};
TSequenceHeap &HeapOf(const void *state);
void FreeHeap(const void *state);

// The app file's chunk hooks: chunk 0 the 632 bytes, 1-30 the definitions,
// 31 the list (8 bytes a value).
bool ReadStateChunk(int index, const void *data, std::uint32_t length, TAppDescriptor *descriptor);
int WriteStateChunk(std::uint32_t *length, void **data, int index, TAppDescriptor *descriptor);
// The reset hook's work: definitions, list and cache freed.
void ResetHeap(CApp *app);

// The numeric view's range of a block, and its values written back.
TNumViewRange &LoadRange(const std::uint8_t *state);
void StoreRange(std::uint8_t *state);

// Typed access to the block.
using graphing::SetStateReal;
using graphing::SetStateWord;
using graphing::StateReal;
using graphing::StateWord;

// Runs after a definition of the block changed or a state was read: the
// app installs the dependency analysis here.
using TAnalysisHook = void (*)(std::uint8_t *state);
void SetAnalysisHook(TAnalysisHook hook);

} // namespace sequenceapp
