/*
 * Hashes a message in 64-byte blocks: Update gathers bytes in m_block and passes each full block
 * to Compress, which folds it into the five state words. Final sends the padding through Update as
 * well, writes the state big-endian into m_digest and clears the working state. The digest readers
 * use m_digest alone, so they give the last finished digest, or zeros before the first Final. Call
 * Init before the next message, because Final leaves the state at zero and not at its starting
 * constants.
 */
#include "Tamsk/native/sha1.h"

#include "Tamsk/native/base64_coder.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <algorithm>
#include <cstring>

namespace tamsk {

namespace {

constexpr std::array<std::uint32_t, 5> kInitialState = {0x67452301, 0xEFCDAB89, 0x98BADCFE,
                                                         0x10325476, 0xC3D2E1F0};
// Bits that end a message: its length, a 64-bit number.
constexpr std::size_t kLengthBytes = 8;

// n must be 1 to 31: with 0 the right shift would be by 32 bits, which is undefined for this type.
std::uint32_t Rotl(std::uint32_t v, unsigned n)
{
    return v << n | v >> (32 - n);
}

// The round function and constant of each group of 20 rounds.
struct TRound {
    std::uint32_t (*mix)(std::uint32_t b, std::uint32_t c, std::uint32_t d);
    std::uint32_t constant;
};

constexpr TRound kRounds[4] = {
    {[](std::uint32_t b, std::uint32_t c, std::uint32_t d) { return (b & c) | (~b & d); }, 0x5A827999},
    {[](std::uint32_t b, std::uint32_t c, std::uint32_t d) { return b ^ c ^ d; }, 0x6ED9EBA1},
    {[](std::uint32_t b, std::uint32_t c, std::uint32_t d) { return (b & c) | (b & d) | (c & d); }, 0x8F1BBCDC},
    {[](std::uint32_t b, std::uint32_t c, std::uint32_t d) { return b ^ c ^ d; }, 0xCA62C1D6},
};

} // namespace

void CSha1::Init()
{
    m_state = kInitialState;
    m_bitCount = 0;
    m_block.fill(0);
}

void CSha1::Compress(const std::uint8_t *block)
{
    std::uint32_t w[80];
    TByteReader reader(block, kBlockSize);
    for (int t = 0; t < 16; ++t)
        w[t] = reader.U32BE();
    for (int t = 16; t < 80; ++t)
        w[t] = Rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3], e = m_state[4];
    for (int t = 0; t < 80; ++t) {
        // Round 19 still uses entry 0, round 20 is the first with entry 1.
        const TRound &round = kRounds[t / 20];
        std::uint32_t temp = Rotl(a, 5) + round.mix(b, c, d) + e + w[t] + round.constant;
        e = d;
        d = c;
        c = Rotl(b, 30);
        b = a;
        a = temp;
    }
    // Added to the old state, not stored over it, so each block's result depends on the blocks
    // before it.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
    m_state[4] += e;
}

void CSha1::Update(const void *bytes, std::size_t count)
{
    const auto *in = static_cast<const std::uint8_t *>(bytes);
    // The bit count also tells how full m_block is: 800 bits are 100 bytes, so 36 are waiting.
    std::size_t filled = (m_bitCount / 8) % kBlockSize;
    m_bitCount += static_cast<std::uint64_t>(count) * 8;
    while (count) {
        std::size_t taken = std::min(count, kBlockSize - filled);
        // With nothing waiting, a whole block is compressed straight from the caller's bytes,
        // without a copy.
        if (filled == 0 && taken == kBlockSize) {
            Compress(in);
        } else {
            std::memcpy(m_block.data() + filled, in, taken);
            if (filled + taken == kBlockSize)
                Compress(m_block.data());
        }
        filled = (filled + taken) % kBlockSize;
        in += taken;
        count -= taken;
    }
}

void CSha1::Final()
{
    // Saved first, because the padding goes through Update and raises m_bitCount.
    std::uint64_t bitCount = m_bitCount;
    std::size_t filled = (bitCount / 8) % kBlockSize;
    // 0x80, then zeros up to 56 bytes into a block, then the bit count.
    std::uint8_t padding[kBlockSize + kLengthBytes] = {0x80};
    // With 3 bytes waiting, 53 bytes of padding reach offset 56. With 60 waiting the length no
    // longer fits, so 60 bytes run on to offset 56 of the next block.
    std::size_t padBytes = filled < kBlockSize - kLengthBytes ? kBlockSize - kLengthBytes - filled
                                                             : 2 * kBlockSize - kLengthBytes - filled;
    std::uint8_t length[kLengthBytes];
    TByteWriter(length, sizeof length).U64BE(bitCount);
    Update(padding, padBytes);
    Update(length, sizeof length);

    TByteWriter digest(m_digest.data(), m_digest.size());
    for (std::uint32_t word : m_state)
        digest.U32BE(word);
    m_state.fill(0);
    m_bitCount = 0;
    m_block.fill(0);
}

bool CSha1::DigestHex(std::span<char16_t> out) const
{
    // The digits pass through a heap string, so this also returns false when memory runs out; out
    // is then untouched.
    CWideString hex;
    if (out.size() < kDigestHexSize || !DigestHexString(hex))
        return false;
    const std::u16string_view digits = hex.View();
    *std::copy(digits.begin(), digits.end(), out.begin()) = u'\0';
    return true;
}

bool CSha1::DigestHexString(CWideString &out) const
{
    out.Clear();
    return out.AppendBytesHex(m_digest.data(), m_digest.size());
}

bool CSha1::DigestBytes(std::span<std::uint8_t> out) const
{
    if (out.size() < kDigestSize)
        return false;
    std::copy(m_digest.begin(), m_digest.end(), out.begin());
    return true;
}

bool CSha1::DigestBase64(CWideString &out) const
{
    return Base64Encode(m_digest, out);
}

} // namespace tamsk
