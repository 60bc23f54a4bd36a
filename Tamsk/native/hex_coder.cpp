/*
 * Converts between hexadecimal text and bytes or characters, two digits to a byte. Both decoders
 * run the DecodeHex loop and hand it a sink that stores each byte, and a null text becomes an
 * empty view in ViewOf. The decoders and TextToHex size their output from the input length before
 * they loop.
 */
#include "Tamsk/native/hex_coder.h"

#include <string_view>

namespace tamsk {

namespace {

std::u16string_view ViewOf(const char16_t *text)
{
    return text ? std::u16string_view(text) : std::u16string_view();
}

// Calls sink with each byte that the digits of hex decode to.
template <typename TSink>
bool DecodeHex(std::u16string_view hex, TSink &&sink)
{
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        // A last digit without a partner is the high half: "ABC" gives AB C0.
        unsigned low = i + 1 < hex.size() ? HexDigitValue(hex[i + 1]) : 0;
        if (!sink(static_cast<std::uint8_t>(HexDigitValue(hex[i]) << 4 | low)))
            return false;
    }
    return true;
}

} // namespace

unsigned HexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return 0;
}

bool HexToBytes(const char16_t *hex, CByteBuffer &out)
{
    out.Clear();
    std::u16string_view digits = ViewOf(hex);
    // Rounded up so that an odd last digit has its byte; the sink below writes through a bare
    // pointer and relies on this length.
    if (!out.SetLength((digits.size() + 1) / 2))
        return false;
    std::uint8_t *at = out.Data();
    return DecodeHex(digits, [&at](std::uint8_t b) {
        *at++ = b;
        return true;
    });
}

bool HexToText(const char16_t *hex, CWideString &out)
{
    out.Clear();
    std::u16string_view digits = ViewOf(hex);
    if (!out.SetCapacity((digits.size() + 1) / 2 + 1))
        return false;
    return DecodeHex(digits, [&out](std::uint8_t b) { return out.Append(static_cast<char16_t>(b)); });
}

bool BytesToHex(const CByteBuffer &bytes, CWideString &out)
{
    out.Clear();
    return out.AppendBytesHex(bytes.Data(), bytes.Length());
}

bool TextToHex(const char16_t *text, CWideString &out)
{
    out.Clear();
    std::u16string_view units = ViewOf(text);
    if (!out.SetCapacity(2 * units.size() + 1))
        return false;
    for (char16_t c : units) {
        // The cast drops the high byte, so U+0141 gives "41".
        if (!out.AppendHex8(static_cast<std::uint8_t>(c)))
            return false;
    }
    return true;
}

} // namespace tamsk
