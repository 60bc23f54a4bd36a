// Text of a decimal real in the calculator's six number formats, with its
// decimal mark, digit grouping, an optional fit into a width budget, the
// fraction and mixed-number display and the degrees-minutes-seconds display.
// The caller provides the buffer: FormatRealBufferSize units hold the longest
// layout.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/numbers/format/print_data.h"

inline constexpr int FormatRealBufferSize = 72;

// Writes x as NUL-terminated UTF-16 and returns the position of the NUL.
// Updates the status bits 0-1 and the fraction layout record of pd; its
// format and digits are the same afterwards. x may be any 16 bytes (a file
// or the link may hold them): a zero with an exponent or unnormalised
// digits are written as their value, anything else that is no number of the
// library as "NaN".
char16_t *FormatReal(const TBcdReal *x, char16_t *out, CVexaPrintData *pd);
// x in Scientific with all its significant digits; true when it fits the
// width unshortened. Status bits are cleared afterwards.
bool FormatRealAllDigits(const TBcdReal *x, char16_t *out, CVexaPrintData *pd, char16_t **end);
// Whether r written with intDigits before the mark (0 or less: "0." and
// -intDigits zeros), fracDigits after them, the exponent (when non-zero or
// shown) and a leading minus sign when negative stays within pd's width.
bool FitsWidth(const CVexaPrintData *pd, const TBcdReal *r, int intDigits, int fracDigits,
               const TDigitGroups *groups, int exponent, bool showExponent, bool negative);
