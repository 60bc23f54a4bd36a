// Reads one decimal number from UTF-16 text into a TBcdReal: digits with the
// number format's decimal mark, an exponent after "e", "E" or the exponent
// mark, the words NaN, Inf, +Inf and -Inf, and degrees with minutes and
// seconds after U+00B0. The number reader of the parser; the callers pass the
// three marks of their print settings.
#pragma once

#include "Tamsk/toolboxes/error_codes.h"
#include "Tamsk/numbers/real/bcd_real.h"

// The characters of a number format that the reader looks for.
struct TNumberMarks {
    char16_t decimalMark;   // 0: the text has no decimal mark
    char16_t exponentMark;  // accepted besides "e" and "E"
    char16_t minusSign;     // a leading sign, and an exponent's sign
};

// The marks of the language: "." or ",", U+1D07 and U+2212.
TNumberMarks LanguageNumberMarks(char16_t decimalMark);

inline constexpr char16_t DegreeSign = u'\u00B0';
inline constexpr char16_t MinuteSign = u'\u2032';
inline constexpr char16_t SecondSign = u'\u2033';

// Reads the number at text, exactly as written (15 digits kept, not rounded).
// end, when given, receives the position after the number or where the
// reading failed. With strict set, anything after the number is error 22.
// Codes: 0, 19 (bad exponent), 20 (two decimal marks), 21 (no digits), 22.
TErrorCode ParseRealText(const char16_t *text, TBcdReal *out, const char16_t **end, bool strict,
                         const TNumberMarks *marks);

// ParseRealText, then the value rounded to 12 digits with its type byte kept.
// Returns the reading's code.
TErrorCode ParseRealTextRounded(const char16_t *text, TBcdReal *out, const char16_t **end, bool strict,
                                const TNumberMarks *marks);
