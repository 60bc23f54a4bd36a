/*
 * Encodes each unit by itself in one, two or three bytes, up to the terminating zero: U+00E9
 * becomes C3 A9 and U+20AC becomes E2 82 AC.
 */
#include "tests/support/utf16_text.h"

std::string Narrow(const char16_t *text)
{
    std::string out;
    for (; text && *text; ++text) {
        const char32_t c = *text;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
