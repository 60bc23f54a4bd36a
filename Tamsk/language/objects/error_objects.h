// Error objects and the object form of numeric outcomes. Every code has one
// static error object shared by everybody, except 66 ("Program interrupted"),
// which is a new object each time so that every interruption is distinct.
// The message of code c is UI string 653 + c.
#pragma once

#include "Tamsk/toolboxes/error_codes.h"
#include "Tamsk/toolboxes/object_header.h"
#include "Tamsk/numbers/real/bcd_real.h"

// Codes outside 0..67 give the static error 24 (invalid input).
TVexaObj *ErrorObject(TErrorCode code);
// A heap error object of any code with a payload (BREAK and CONTINUE levels).
TVexaObj *NewErrorObject(TErrorCode code, int payload);
// Status 0 or 1: the value as a real object; 66: a new error 66; any other
// status: its static error object.
TVexaObj *RealResult(TErrorCode status, const TBcdReal *value);

inline int ErrorMessageId(TErrorCode code) { return ErrorMessageStringBase + code; }
// UI string 652, the bare prefix.
inline constexpr int ErrorPrefixStringId = 652;
// The message of a code in the current language, and in English ("Error:
// X/0"); null outside 0..67.
const char16_t *ErrorMessageText(int code);
const char16_t *ErrorMessageEnglish(int code);
