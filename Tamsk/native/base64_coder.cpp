/*
 * Converts bytes to Base64 text in lines of 72 characters and back. Both directions pass three
 * bytes, or four characters, through a 24-bit accumulator, and the decoding table is derived from
 * the encoding alphabet at compile time, so the two cannot disagree. The decoder accepts line
 * breaks anywhere and stops at the first padding character.
 */
#include "Tamsk/native/base64_coder.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tamsk {

namespace {

constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kGroupsPerLine = 18; // 72 characters
constexpr std::size_t kBytesPerLine = 3 * kGroupsPerLine;
constexpr std::size_t kCharsPerLine = 4 * kGroupsPerLine;
constexpr char16_t kPad = u'=';
constexpr int kNotInAlphabet = -1;

// Value of each character below 128, or kNotInAlphabet.
constexpr std::array<std::int8_t, 128> kDecodeTable = [] {
    std::array<std::int8_t, 128> table{};
    table.fill(kNotInAlphabet);
    // Stops at 64 so that the literal's terminating zero does not become a valid character.
    for (int i = 0; i < 64; ++i)
        table[kAlphabet[i]] = static_cast<std::int8_t>(i);
    return table;
}();

} // namespace

bool Base64Encode(std::span<const std::uint8_t> bytes, CWideString &out)
{
    out.Clear();
    // The capacity below counts four characters per started group, two per full line and one
    // extra: 54 bytes need 72 + 2 + 1 = 75.
    std::size_t n = bytes.size();
    if (n == 0)
        return true;
    // Reserved whole, so the appends below cannot fail.
    if (!out.SetCapacity((n + 2) / 3 * 4 + n / kBytesPerLine * 2 + 1))
        return false;
    char16_t group[4];
    for (std::size_t i = 0; i < n; i += 3) {
        std::size_t taken = std::min<std::size_t>(3, n - i);
        std::uint32_t bits = std::uint32_t(bytes[i]) << 16;
        if (taken > 1)
            bits |= std::uint32_t(bytes[i + 1]) << 8;
        if (taken > 2)
            bits |= bytes[i + 2];
        // A group of taken bytes fills taken + 1 characters, the rest is padding. The single byte
        // 0x4D gives the values 19 and 16, so "TQ==".
        for (std::size_t k = 0; k < 4; ++k)
            group[k] = k <= taken ? kAlphabet[(bits >> (18 - 6 * k)) & 0x3F] : kPad;
        for (char16_t c : group)
            out.Append(c);
        // A break follows each full line, even at the very end: 54 bytes end in a line break, 53
        // do not.
        if ((i / 3 + 1) % kGroupsPerLine == 0 && taken == 3) {
            out.Append(u'\r');
            out.Append(u'\n');
        }
    }
    return true;
}

bool Base64Decode(const char16_t *text, CByteBuffer &out)
{
    out.Clear();
    if (!text || !*text)
        return false;
    std::u16string_view chars(text);
    // An upper bound: the length, line breaks included, is rounded up to whole lines of 54 bytes.
    if (!out.SetCapacity((chars.size() + kCharsPerLine - 1) / kCharsPerLine * kBytesPerLine))
        return false;
    std::uint32_t bits = 0;
    unsigned pending = 0;
    for (char16_t c : chars) {
        if (c == kPad)
            break;
        if (c == u'\r' || c == u'\n')
            continue;
        // The range test comes first, as the table covers only characters below 128. Spaces fail
        // here as well; groups decoded earlier stay in out.
        if (c >= kDecodeTable.size() || kDecodeTable[c] == kNotInAlphabet)
            return false;
        bits = bits << 6 | static_cast<std::uint32_t>(kDecodeTable[c]);
        if (++pending == 4) {
            const std::uint8_t three[] = {std::uint8_t(bits >> 16), std::uint8_t(bits >> 8), std::uint8_t(bits)};
            if (!out.Append(three, sizeof three))
                return false;
            bits = 0;
            pending = 0;
        }
    }
    // A single leftover character carries 6 bits, too few for a byte.
    if (pending == 1)
        return false;
    // Two or three last characters carry one or two whole bytes; spare bits drop.
    unsigned tailBits = 6 * pending;
    // Takes whole bytes from the top. "TQ==" leaves 12 bits with the value 1232; shifting by 4
    // gives 0x4D, and the last 4 bits are dropped.
    for (unsigned used = 8; used <= tailBits; used += 8) {
        if (!out.AppendByte(std::uint8_t(bits >> (tailBits - used))))
            return false;
    }
    return true;
}

} // namespace tamsk
