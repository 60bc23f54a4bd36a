// Test helpers between the firmware's UTF-16 text and the 8-bit strings
// tests build and read. Narrow gives a firmware text as UTF-8, for
// expectations and failure messages (a null text gives an empty string).
// Latin1ToUtf16 widens one unit per byte, whatever char's signedness: for
// texts a test makes itself (digits, table rows, golden lines, ASCII
// paths). Utf8ToUtf16 decodes UTF-8, for data files and names kept as UTF-8.
// Utf16LeBytes lays a text out as files and link messages carry it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

std::string Narrow(const char16_t *text);

inline std::u16string Latin1ToUtf16(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    for (const char byte : bytes)
        out += static_cast<char16_t>(static_cast<unsigned char>(byte));
    return out;
}

// Characters past U+FFFF become surrogate pairs. A malformed, overlong or
// cut sequence becomes one U+FFFD; nothing past the end is read.
inline std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i++]);
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            continue;
        }
        int extra = 0;
        char32_t code = 0, least = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
            extra = 1, code = lead & 0x1Fu, least = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF)
            extra = 2, code = lead & 0x0Fu, least = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4)
            extra = 3, code = lead & 0x07u, least = 0x10000;
        int taken = 0;
        for (; taken < extra && i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0u) == 0x80u; ++taken)
            code = code << 6 | (static_cast<unsigned char>(text[i++]) & 0x3Fu);
        if (extra == 0 || taken < extra || code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out += u'\uFFFD';
        } else if (code > 0xFFFF) {
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    return out;
}

// UTF-16 little-endian units, with a 0 unit after them when asked.
inline std::vector<std::uint8_t> Utf16LeBytes(std::u16string_view text, bool withNul = false)
{
    std::vector<std::uint8_t> out;
    out.reserve(2 * text.size() + 2);
    for (const char16_t c : text) {
        out.push_back(static_cast<std::uint8_t>(c));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    if (withNul)
        out.insert(out.end(), {0, 0});
    return out;
}
