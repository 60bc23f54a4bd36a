// Evaluation of what the user typed in the entry line, its syntax-error
// reporting (cursor at the error, a message box with the error's text) and
// the CAS parse check. The entry line and the CAS context are reached
// through hooks that their owners install.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/toolboxes/object_header.h"

// UI strings of the error messages: 653 + error code.
inline constexpr int ErrorStringBase = 653;
inline constexpr int StringSyntaxError = 675;
inline constexpr int StringInvalidInput = 677;

struct TEntryLineHooks {
    // The entry line's text (never null while installed).
    const char16_t *(*text)() = nullptr;
    void (*setCursor)(int position) = nullptr;
    // The text taken out of the line (std::malloc), which is left empty.
    char16_t *(*takeText)() = nullptr;
};
void SetEntryLineHooks(const TEntryLineHooks &hooks);
const TEntryLineHooks &EntryLineHooks();

struct TCasParseHooks {
    // Parses UTF-8 text in a CAS context into *value; false on an error,
    // with the error's byte position and its token (UTF-8).
    bool (*parse)(void *context, const char *utf8, void **value, int *errorByte, const char **errorToken) = nullptr;
};
void SetCasParseHooks(const TCasParseHooks &hooks);
const TCasParseHooks &CasParseHooks();

// -1 when the text parses as a CAS expression in the current system's
// context (a syntax error when there is no CAS), else the error's position.
int CasParseErrorIndex(const char16_t *text, void **value);
const char16_t *CasParseErrorPtr(const char16_t *text, void **value);
