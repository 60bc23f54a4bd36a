// The Sequence app's state block: 756 bytes in the app's data, of which the
// first 632 are saved as chunk 0 of the app file. The plot head, the
// checked word, the cached-text bits and the colours sit where the other
// plot apps keep theirs. In memory the thirty definitions (U(1), U(2) and
// U(N) of U1 .. U9, U0), the numeric view's list and the term cache are kept
// beside the block, whose slots for them (180-419, the pointers at 516 and
// 624) stay zero. Chunks 1-30 carry the flattened definitions in block
// order and chunk 31 the list.
#pragma once

#include "Tamsk/apps/graphing/graphing_state_fields.h"
#include "Tamsk/apps/graphing/graphing_state_words.h"
#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/toolboxes/object_header.h"
#include "Tamsk/ui/tables/num_view_range.h"

#include <cstddef>
#include <cstdint>

class CApp;
class TExprDef;
struct TAppDescriptor;

namespace sequenceapp {

using namespace graphing::head;

class TSequenceCache;

inline constexpr std::uint32_t StateBytes = 756;
inline constexpr std::uint32_t SavedBytes = 632;
inline constexpr int SequenceCount = 10;
inline constexpr int RowsPerSequence = 3;
inline constexpr int DefinitionCount = SequenceCount * RowsPerSequence;

// The rows of a sequence: its first term, its second term, its general term.
enum TSequenceRow : int { RowFirst = 0, RowSecond = 1, RowGeneral = 2 };

// Byte offsets of the block after the head.
enum TSequenceOffset : std::uint32_t {
    OffsetPlotType = 424,
    OffsetNmin = 432,
    OffsetNmax = 448,
    OffsetStatus = 504,
    OffsetCachePointer = 516,
    OffsetSymbolicPage = 520,
    OffsetSymbolicRow = 521,
    OffsetSymbolicColumn = 522,
    OffsetNumStart = 528,
    OffsetNumStep = OffsetNumStart + graphing::RangeStep,
    OffsetNumZoom = OffsetNumStart + graphing::RangeZoom,
    OffsetNumType = OffsetNumStart + graphing::RangeType,
    OffsetNumListCount = OffsetNumStart + graphing::RangeListCount,
    OffsetNumListPointer = OffsetNumStart + graphing::RangeListPointer,
};

inline constexpr std::uint32_t DefaultFlags = 0x109;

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

// The saved part: the head (cursor style and method at most 2), the plot
// type (0 or 1) with the words beside it, Nmin and Nmax, the bytes from
// there to the cache pointer (the status bytes among them), the Symbolic
// position and the numeric range (table type 0 or 1). The definition slots,
// the cache pointer and the list pointer are not kept.
inline constexpr std::uint32_t OffsetDefinitionsEnd = OffsetDefinitions + 8 * DefinitionCount;
inline constexpr graphing::TStateLayout Layout =
    graphing::TStateLayout{SavedBytes, StateBytes, OffsetNumListCount}
        .AddHead(graphing::TestPlotFlags)
        .Add(OffsetDefinitionsEnd, graphing::FieldBytes, OffsetPlotType - OffsetDefinitionsEnd)
        .Add(OffsetPlotType, graphing::FieldWords, 1, graphing::TestAtMostOne)
        .Add(OffsetPlotType + 4, graphing::FieldBytes, OffsetNmin - OffsetPlotType - 4)
        .Add(OffsetNmin, graphing::FieldReals, 2)
        .Add(OffsetNmax + 16, graphing::FieldBytes, OffsetCachePointer - OffsetNmax - 16)
        .Add(OffsetSymbolicPage, graphing::FieldBytes, OffsetNumStart - OffsetSymbolicPage)
        .AddRange(OffsetNumStart, graphing::TestAtMostOne);

// The default block (static, 756 bytes).
const std::uint8_t *DefaultState();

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
