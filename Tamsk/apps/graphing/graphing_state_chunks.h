// The chunks the graphing apps' files share beside their state block: a
// flattened definition per slot, and lists of packed reals (8 bytes a
// value); and the words that follow the numeric range's five reals. The
// apps' chunk hooks are small tables of these.
#pragma once

#include "Tamsk/numbers/bcd_real.h"
#include "Tamsk/ui/tables/num_view_range.h"

#include <cstdint>

class TExprDef;

namespace graphing {

inline constexpr std::uint32_t PackedBytes = 8;

// A definition chunk into its slot; an empty chunk clears the slot. False
// when the bytes do not restore (the slot then kept); else *accepted, when
// asked, says whether the slot took the object.
bool ReadDefinitionChunk(TExprDef &slot, const std::uint8_t *bytes, std::uint32_t length,
                         bool *accepted = nullptr);
// A slot as its chunk: the flattened definition, or empty when it has none.
int WriteDefinitionChunk(TExprDef &slot, std::uint32_t *length, void **data);

// Packed reals, a whole number of `unit` bytes: each unpacks to a valid
// real that packs back to the same word, or is the empty-entry mark when
// `emptyAllowed`.
bool ValidPackedReals(const std::uint8_t *bytes, std::uint32_t length, std::uint32_t unit, bool emptyAllowed);
// The first count values as a chunk.
int WritePackedChunk(const TCompactReal *values, std::uint32_t count, std::uint32_t *length, void **data);
// A list chunk into the numeric range's list (its count word at
// `countOffset` of the block set); false when refused.
bool ReadListChunk(TNumViewRange &range, const std::uint8_t *bytes, std::uint32_t length, std::uint8_t *state,
                   std::uint32_t countOffset);

// The range's words from `at` (its table type): type, first column, column
// count, list count, the pointer slot (skipped; written zero) and the spare
// word. Read answers whether all were there.
bool ReadRangeWords(const std::uint8_t *at, std::uint32_t bytes, TNumViewRange &range, std::uint32_t *spare);
void WriteRangeWords(std::uint8_t *at, std::uint32_t bytes, const TNumViewRange &range, std::uint32_t spare);

} // namespace graphing
