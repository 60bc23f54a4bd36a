// Cleaning of computed matrix elements: products and eliminations snap values
// that differ from a short decimal only in the last few of their 15 digits
// (2.99999999999999 -> 3) and drop elements far below the matrix's scale, so
// that exact inputs give exact outputs. The threshold comes from the operand.
#pragma once

#include "Tamsk/numbers/complex_matrix/bcd_complex.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"

#include <cstdint>

// A signed exponent bound, or CleanNone (below every real threshold).
using TCleanThreshold = std::int32_t;
inline constexpr TCleanThreshold CleanNone = static_cast<TCleanThreshold>(0xC0000000u);

// When enabled and every non-zero stored word of m lies within 5 decades, the
// largest exponent - 11; otherwise CleanNone.
TCleanThreshold CleanThreshold(const TVexaMatrice *m, bool enabled);
// In place: below the threshold x becomes zero; digits 8-10 reading 999 (with
// more after) or 000 are rounded away.
void CleanReal(TBcdReal *x, TCleanThreshold threshold);
// The same on a copy, packed (and so rounded to 12 digits).
TCompactReal CleanPackReal(const TBcdReal *x, TCleanThreshold threshold);
// Both parts rounded to 12 digits, then each cleaned and packed.
void CleanPackComplex(const TBcdComplex *w, TCleanThreshold threshold, TCompactReal destination[2]);
