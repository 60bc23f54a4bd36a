// The CAS's numbers in the calculator's conventions: giac's texts are UTF-8,
// so the number reader and formatter of the calculator are given UTF-8 forms
// here, with the CAS number settings (the decimal mark of the Home separator
// setting, U+2212 as minus sign, U+1D07 read and "e" written as exponent
// mark, up to 12 significant digits, a 0 before the mark of a number below
// 1).
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/numbers/real/cas_float.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/toolboxes/error_codes.h"

#include <cstdint>

// The longest text CasPrintFloat writes, with its NUL, fits this.
inline constexpr int CasFloatTextSize = 64;

// The CAS number settings for the current calculator: the reading exponent
// mark (U+1D07) or the writing one ("e").
CVexaPrintData CasNumberSettings(bool forReading);

// The unit as UTF-8 (one to three bytes; a surrogate is encoded by itself);
// no NUL is written. Answers the position after the bytes.
char *Utf8PutUnit(char *position, char16_t unit);
// Whether the character at the cursor is unit; the cursor then moves past
// it. A sequence cut short by the terminating NUL matches nothing.
bool Utf8MatchUnit(const char **cursor, char16_t unit);

// The calculator's number reader over NUL-terminated UTF-8 text: 15 digits
// kept, the end position in bytes. Codes 0 and 19-22 as the reader's.
TErrorCode ParseRealTextUtf8(const char *text, TBcdReal *out, const char **end, bool strict,
                             const CVexaPrintData *pd);
// The calculator's number formatter writing UTF-8: the position of the
// closing NUL. out holds at least CasFloatTextSize bytes for the CAS number
// settings, or 3 x FormatRealBufferSize bytes for any settings.
char *FormatRealUtf8(const TBcdReal *x, char *out, CVexaPrintData *pd);

// A number the CAS reads: the text read strictly with the CAS number
// settings, rounded to 12 digits, packed; *end receives the first byte not
// read.
TCasFloat CasReadFloat(const char *text, const char **end);
// A number the CAS prints, into out (CasFloatTextSize bytes): the position
// after the text, at its NUL.
char *CasPrintFloat(TCasFloat x, char *out);
// A machine double the CAS holds, printed as the calculator writes the same
// number rounded to 12 digits (CasFloatTextSize bytes).
char *CasPrintDouble(double x, char *out);
// A machine double the CAS holds as the calculator's real it stands for,
// rounded to 12 digits. A double below the smallest normal one holds fewer
// digits than that: it stands for the shortest decimal that reads back as
// it (1E-320, not the 9.99988671827E-321 of its binary value).
void CasDoubleToReal(double x, TBcdReal *out);
// A number as a machine integer: truncated toward zero, saturating, and
// 2147483647 for the undefined value and the infinities.
std::int32_t CasFloatToInt(TCasFloat x);
