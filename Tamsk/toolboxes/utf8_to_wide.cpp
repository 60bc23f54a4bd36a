#include "Tamsk/toolboxes/utf8_to_wide.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Lead bytes by sequence length: the continuation count, the payload bits of
// the lead byte and the smallest code point that this length may carry.
struct TUtf8Lead {
    unsigned char mask, value;
    int continuations;
    char32_t smallest;
};

constexpr TUtf8Lead kLeads[] = {
    {0x80, 0x00, 0, 0x0},
    {0xE0, 0xC0, 1, 0x80},
    {0xF0, 0xE0, 2, 0x800},
    {0xF8, 0xF0, 3, 0x10000},
};

// Decodes one character at p and moves p past it; false for invalid UTF-8.
// Never reads past the terminating NUL: a NUL is not a continuation byte.
bool DecodeOne(const unsigned char *&p, char32_t &code)
{
    const unsigned char lead = *p;
    for (const TUtf8Lead &form : kLeads) {
        if ((lead & form.mask) != form.value)
            continue;
        code = lead & static_cast<unsigned char>(~form.mask & 0x7F);
        for (int i = 1; i <= form.continuations; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        if (code < form.smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        p += 1 + form.continuations;
        return true;
    }
    return false;
}

} // namespace

char16_t *Utf8ToNewWideText(const char *text)
{
    if (!text)
        return nullptr;
    std::size_t units = 0;
    for (auto *p = reinterpret_cast<const unsigned char *>(text); *p;) {
        char32_t code;
        if (!DecodeOne(p, code))
            return nullptr;
        units += code > 0xFFFF ? 2 : 1;
    }
    auto *wide = static_cast<char16_t *>(std::malloc((units + 1) * sizeof(char16_t)));
    if (!wide)
        return nullptr;
    char16_t *out = wide;
    for (auto *p = reinterpret_cast<const unsigned char *>(text); *p;) {
        char32_t code = 0;
        DecodeOne(p, code);
        if (code > 0xFFFF) {
            code -= 0x10000;
            *out++ = static_cast<char16_t>(0xD800 + (code >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(code);
        }
    }
    *out = 0;
    return wide;
}
