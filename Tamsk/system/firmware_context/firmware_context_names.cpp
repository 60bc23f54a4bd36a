/*
 * Checks names and converts colours to and from the text form that the evaluator reads.
 * TContextName::Take only needs a name to fit its buffer, while the two identifier checks also
 * limit its characters, because such names are pasted into evaluated text. ColourAssignmentText
 * does no check of its own, so its caller must run IsPlainVariableName first. ReadColourText
 * undoes the notation that Hex and the suffix produce. Nothing here keeps state between calls.
 */
#include "Tamsk/system/firmware_context/firmware_context_names.h"

#include <algorithm>

namespace {

// 31: the last of the 32 units is kept for the terminating 0.
constexpr std::size_t kMaxCharacters = TContextName::kUnits - 1;
constexpr std::u16string_view kHexDigits = u"0123456789ABCDEF";
constexpr std::u16string_view kColourSuffix = u":24h";
constexpr std::uint32_t kColourMask = 0xFFFFFF;
constexpr std::size_t kMaxHexDigits = 8;

// Upper-case hexadecimal without leading zeros ("0" for zero).
std::u16string Hex(std::uint32_t value)
{
    std::u16string digits;
    // The lowest digit comes out first, so each goes in at the front; testing after the step is
    // what gives zero its one digit.
    do {
        digits.insert(digits.begin(), kHexDigits[value & 0xF]);
        value >>= 4;
    } while (value);
    return digits;
}

bool IsLetter(char16_t c)
{
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
        return true;
    // Latin-1 letters without × and ÷, Latin Extended-A and -B.
    if (c >= 0x00C0 && c <= 0x024F)
        return c != 0x00D7 && c != 0x00F7;
    // Greek letters.
    return (c >= 0x0391 && c <= 0x03A9) || (c >= 0x03B1 && c <= 0x03C9);
}

bool IsNameCharacter(char16_t c) { return IsLetter(c) || (c >= u'0' && c <= u'9') || c == u'_'; }

} // namespace

bool TContextName::Take(std::u16string_view name)
{
    text[0] = 0;
    // A NUL inside would make readers of the 0-ended copy see a shorter, different name.
    if (name.size() > kMaxCharacters || name.find(u'\0') != std::u16string_view::npos)
        return false;
    std::copy(name.begin(), name.end(), text);
    text[name.size()] = 0;
    return true;
}

bool IsPlainIdentifier(std::u16string_view name)
{
    if (name.empty() || name.size() > kMaxCharacters || !IsLetter(name.front()))
        return false;
    return std::all_of(name.begin(), name.end(), IsNameCharacter);
}

bool IsPlainVariableName(std::u16string_view name)
{
    // Only the first dot splits: "A.B.C" leaves "B.C", which fails because a dot is no name
    // character. The length limit holds for each half separately.
    const auto dot = name.find(u'.');
    if (dot == std::u16string_view::npos)
        return IsPlainIdentifier(name);
    return IsPlainIdentifier(name.substr(0, dot)) && IsPlainIdentifier(name.substr(dot + 1));
}

std::u16string ColourAssignmentText(std::u16string_view name, std::uint32_t colour)
{
    return std::u16string(name) + u"(COLOR):=#" + Hex(colour & kColourMask) + std::u16string(kColourSuffix);
}

std::uint32_t ReadColourText(std::u16string text)
{
    if (const auto at = text.find(kColourSuffix); at != std::u16string::npos)
        text.erase(at, kColourSuffix.size());
    std::u16string_view digits = text;
    if (digits.starts_with(u"#"))
        digits.remove_prefix(1);
    else if (digits.starts_with(u"0x"))
        digits.remove_prefix(2);
    else
        return 0;
    // Eight digits fill the 32 bits exactly; a ninth would push the first one out.
    if (digits.empty() || digits.size() > kMaxHexDigits)
        return 0;
    std::uint32_t value = 0;
    for (char16_t c : digits) {
        const char16_t upper = (c >= u'a' && c <= u'f') ? static_cast<char16_t>(c - u'a' + u'A') : c;
        const auto digit = kHexDigits.find(upper);
        if (digit == std::u16string_view::npos)
            return 0;
        // "#FF00:24h" is cut to "FF00" and grows as 0xF, 0xFF, 0xFF0, 0xFF00.
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}
