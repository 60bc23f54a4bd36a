// The Solve app's state block: 456 bytes in the app's data, of which the
// first 408 are saved as chunk 0 of the app file. Bytes 0-259 are laid out
// as the Function app's (plot head, checked word, cached-text bits, colours,
// the ten definition slots E1 .. E9, E0); then the name of the variable the
// Plot view uses as x (66 UTF-16 units, NUL-ended), the Numeric view's field
// and page to return to, its variable count and the slot of its selection
// array. The definitions live beside the block in the Function app's heap
// record (keyed by the block) and the selection array in this app's own, so
// their slots in the block stay zero. Chunks 1-10 carry the definitions,
// chunk 11 the 4-byte count and chunk 12 the array of count bytes.
#pragma once

#include "Tamsk/apps/graphing/graphing_state_fields.h"
#include "Tamsk/numbers/real/bcd_real.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CApp;
struct TAppDescriptor;

namespace solveapp {

using namespace graphing::head;

inline constexpr std::uint32_t StateBytes = 456;
inline constexpr std::uint32_t SavedBytes = 408;
inline constexpr int EquationCount = 10;
inline constexpr int VariableUnits = 66;

// Byte offsets of the block after the head.
enum TSolveOffset : std::uint32_t {
    OffsetVariable = 260,
    OffsetField = 392,
    OffsetPage = 393,
    OffsetCount = 396,
    OffsetArray = 400,
    OffsetSpare = 404,
};

// The saved part: the head (cursor style and method at most 2), the
// variable (NUL-ended), field, page, padding and count, and the spare word;
// the definition slots and the array pointer are not kept.
inline constexpr graphing::TStateLayout Layout = graphing::TStateLayout{SavedBytes, StateBytes, OffsetCount}
                                                     .AddHead(graphing::TestPlotFlags)
                                                     .Add(OffsetVariable, graphing::FieldText, VariableUnits)
                                                     .Add(OffsetField, graphing::FieldBytes, OffsetArray - OffsetField)
                                                     .Add(OffsetSpare, graphing::FieldWords, 1);

// Chunks of the app file.
inline constexpr int ChunkCount = 11;
inline constexpr int ChunkArray = 12;

// The saved part of the block as values.
struct TSolveData {
    TBcdReal head[8]{};   // Xmin, Xmax, Ymin, Ymax, Xzoom, Yzoom, Xtick, Ytick
    std::uint32_t flags = 0;
    std::uint32_t checked = 0;
    std::uint32_t ownFormat = 0;
    std::uint32_t colours[EquationCount]{};
    char16_t variable[VariableUnits]{};
    std::uint8_t field = 0;
    std::uint8_t page = 0;
    std::uint16_t padding = 0;
    std::uint32_t count = 0;
    std::uint32_t spare = 0;
};

TSolveData DefaultData();
// Field by field from the first 408 bytes; false (out unspecified) when the
// size is not 408, a real of the head is not valid, the cursor style or
// method is above 2, or the variable has no NUL within its 66 units. The
// definition slots and the array pointer are ignored.
bool ReadSolveData(const std::uint8_t *bytes, std::size_t size, TSolveData *out);
// Field by field into 408 bytes; definition slots and pointer as zero.
void WriteSolveData(const TSolveData &data, std::uint8_t out[SavedBytes]);
// The default block (static, 456 bytes).
const std::uint8_t *DefaultState();

// The selection array of a block (made on first use) and its release.
std::vector<std::uint8_t> &SelectionOf(const void *state);
// A new selection array with the block's count word set to its size.
void SetSelection(std::uint8_t *state, std::vector<std::uint8_t> bytes);
// Frees everything the block keeps beside itself (definitions, array).
void FreeHeap(const void *state);

// The app file's chunk hooks: chunk 0 the 408 bytes, 1-10 the definitions,
// 11 the count, 12 the array. A count read without its array is dropped:
// the block's count changes only together with an array of that size.
bool ReadStateChunk(int index, const void *data, std::uint32_t length, TAppDescriptor *descriptor);
int WriteStateChunk(std::uint32_t *length, void **data, int index, TAppDescriptor *descriptor);
// The reset hook's work: definitions and array freed, count 0.
void ResetHeap(CApp *app);

// The variable of a block as text, and a new one stored (cut to 65 units).
std::u16string StateVariable(const std::uint8_t *state);
void SetStateVariable(std::uint8_t *state, const std::u16string &name);
// The Numeric view's memory: field, page, count and array cleared.
void ClearNumericMemory(std::uint8_t *state);

} // namespace solveapp
