// Bounded operations on the firmware's NUL-terminated UTF-16 texts, used in
// place of the platform's wide-string library, and integers written as
// UTF-16 digits. Capacities and lengths count UTF-16 units; a capacity
// includes the terminating NUL. Only WStrNewCopy allocates.
#pragma once

#include <cstdint>
#include <string_view>

// The text as a view; no text is an empty view.
inline std::u16string_view WStrView(const char16_t *text)
{
    return text ? std::u16string_view(text) : std::u16string_view();
}

// Whether the first length units of text are the whole of wanted (a
// NUL-terminated text): a name cut out of a longer text against a known one.
inline bool WStrEqualsN(const char16_t *text, int length, const char16_t *wanted)
{
    int i = 0;
    for (; i < length && wanted[i]; ++i)
        if (text[i] != wanted[i])
            return false;
    return i == length && wanted[i] == 0;
}

// Position of the terminating NUL (null for no text).
char16_t *WStrEnd(char16_t *text);
const char16_t *WStrEnd(const char16_t *text);

// Units before the NUL; no text gives 0.
int WStrLen(const char16_t *text);
// A NUL-terminated copy in memory of its own (free it with std::free); null
// when there is no memory.
char16_t *WStrNewCopy(std::u16string_view text);

// Copies at most n - 1 units of source and a NUL; no source gives an empty
// text and a capacity of 0 writes nothing. Returns destination.
char16_t *WStrCopyN(char16_t *destination, const char16_t *source, int n);

// Appends source so that the text with its NUL fits in n units. No source,
// or a destination without a NUL in its first n units, is left unchanged.
// Returns destination.
char16_t *WStrCatN(char16_t *destination, const char16_t *source, int n);

// As WStrCatN; returns 1 without writing when destination has no NUL within
// its first n units, else 0.
int WStrCatChecked(char16_t *destination, int n, const char16_t *source);

// Digits of value in base 2-36 (0-9, then A-Z), most significant first, and
// a NUL; another base writes an empty text. Returns the position of the NUL.
// The output needs room for 33 units.
char16_t *UIntToWStr(std::uint32_t value, char16_t *out, int base);

// "-" for a negative value, then the digits of its magnitude as UIntToWStr.
// Returns the position of the NUL. The output needs room for 34 units.
char16_t *IntToWStr(std::int32_t value, char16_t *out, int base);

// Decimal digits with a leading "-" when negative, then a NUL. Returns out.
// The output needs room for 21 units.
char16_t *Int64ToWStr(std::int64_t value, char16_t *out);
