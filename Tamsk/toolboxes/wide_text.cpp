/*
 * Measures, copies and joins NUL-terminated UTF-16 texts and writes integers as digits. The
 * appending functions first look for the NUL within the capacity and then hand the remaining room
 * to WStrCopyN, which does the cutting and terminating.
 */
#include "Tamsk/toolboxes/wide_text.h"

#include <cstdlib>
#include <string>

namespace {

// Length of text if a NUL lies within its first n units, else -1.
int BoundedLength(const char16_t *text, int n)
{
    for (int i = 0; i < n; ++i)
        if (text[i] == 0)
            return i;
    return -1;
}

constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

} // namespace

char16_t *WStrEnd(char16_t *text)
{
    if (!text)
        return nullptr;
    while (*text)
        ++text;
    return text;
}

const char16_t *WStrEnd(const char16_t *text)
{
    return WStrEnd(const_cast<char16_t *>(text));
}

int WStrLen(const char16_t *text)
{
    return text ? static_cast<int>(WStrEnd(text) - text) : 0;
}

char16_t *WStrNewCopy(std::u16string_view text)
{
    auto *out = static_cast<char16_t *>(std::malloc(sizeof(char16_t) * (text.size() + 1)));
    if (!out)
        return nullptr;
    // The length comes from the view, so text needs no NUL of its own and embedded NULs are copied
    // too.
    std::char_traits<char16_t>::copy(out, text.data(), text.size());
    out[text.size()] = 0;
    return out;
}

char16_t *WStrCopyN(char16_t *destination, const char16_t *source, int n)
{
    if (!destination || n <= 0)
        return destination;
    int i = 0;
    if (source)
        for (; i < n - 1 && source[i]; ++i)
            destination[i] = source[i];
    destination[i] = 0;
    return destination;
}

char16_t *WStrCatN(char16_t *destination, const char16_t *source, int n)
{
    if (destination && source && n > 0) {
        const int length = BoundedLength(destination, n);
        // The remaining room includes the NUL: with n = 8 and length = 5, three units are left, so
        // at most two are appended and the NUL lands at index 7 at the latest.
        if (length >= 0)
            WStrCopyN(destination + length, source, n - length);
    }
    return destination;
}

int WStrCatChecked(char16_t *destination, int n, const char16_t *source)
{
    if (!destination || n <= 0 || BoundedLength(destination, n) < 0)
        return 1;
    WStrCatN(destination, source, n);
    return 0;
}

char16_t *UIntToWStr(std::uint32_t value, char16_t *out, int base)
{
    if (base < 2 || base > 36) {
        *out = 0;
        return out;
    }
    // 32 digits is the longest case, a full 32-bit value in base 2. Digits come out lowest first
    // and are then written backwards.
    char16_t reversed[32];
    int count = 0;
    // The test stands at the end so that 0 still yields one digit.
    do {
        reversed[count++] = static_cast<char16_t>(kDigits[value % static_cast<unsigned>(base)]);
        value /= static_cast<unsigned>(base);
    } while (value);
    while (count)
        *out++ = reversed[--count];
    *out = 0;
    return out;
}

char16_t *IntToWStr(std::int32_t value, char16_t *out, int base)
{
    std::uint32_t magnitude = static_cast<std::uint32_t>(value);
    if (value < 0) {
        *out++ = u'-';
        // Negating as unsigned keeps the lowest value valid: -2147483648 becomes 2147483648, which
        // a signed word cannot hold.
        magnitude = 0u - magnitude;
    }
    return UIntToWStr(magnitude, out, base);
}

char16_t *Int64ToWStr(std::int64_t value, char16_t *out)
{
    char16_t *p = out;
    std::uint64_t magnitude = static_cast<std::uint64_t>(value);
    if (value < 0) {
        *p++ = u'-';
        magnitude = 0u - magnitude;
    }
    int digits = 1;
    // Counts digits first so they can be written in place from the right. For 1000 the powers 10,
    // 100 and 1000 pass, giving 4.
    for (std::uint64_t power = 10; digits < 20 && power <= magnitude; power *= 10)
        ++digits;
    p[digits] = 0;
    for (int i = digits - 1; i >= 0; --i) {
        p[i] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    }
    return out;
}
