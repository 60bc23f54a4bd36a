/*
 * Converts UTF-16 to code points and code points to UTF-8. A caller walks a text with its own
 * index: CodePointAt steps over the first half of a pair, and the caller's usual increment then
 * passes the second.
 */
#include "Tamsk/toolboxes/utf8_encode.h"

char32_t CodePointAt(std::u16string_view text, std::size_t &i)
{
    const char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
        ++i;
        // i already points at the low half here. D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600.
        return 0x10000 + ((c - 0xD800) << 10) + (text[i] - 0xDC00);
    }
    // LoneSurrogate is outside the range EncodeUtf8 takes, so it has to be tested for before
    // encoding.
    return c >= 0xD800 && c < 0xE000 ? LoneSurrogate : c;
}

int EncodeUtf8(char32_t c, char out[4])
{
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

void AppendUtf8(std::string &out, char32_t c)
{
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(EncodeUtf8(c, bytes)));
}
