// The SHA-1 digest (FIPS 180). Init, Update with the message split over as
// many calls as wanted, then Final; the 20-byte digest can then be read as
// bytes, as 40 upper-case hex digits or as Base64. Final clears the
// hashing state but keeps the digest.
#pragma once

#include "Tamsk/native/wide_string.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tamsk {

class CSha1 {
public:
    static constexpr std::size_t kDigestSize = 20;
    static constexpr std::size_t kDigestHexSize = 2 * kDigestSize + 1; // with the terminator

    CSha1() { Init(); }

    void Init();
    void Update(const void *bytes, std::size_t count);
    void Final();

    // False when out holds fewer than kDigestHexSize characters.
    bool DigestHex(std::span<char16_t> out) const;
    bool DigestHexString(CWideString &out) const;
    // False when out holds fewer than kDigestSize bytes.
    bool DigestBytes(std::span<std::uint8_t> out) const;
    bool DigestBase64(CWideString &out) const;

private:
    static constexpr std::size_t kBlockSize = 64;

    void Compress(const std::uint8_t *block);

    std::array<std::uint32_t, 5> m_state{};
    std::uint64_t m_bitCount = 0;
    std::array<std::uint8_t, kBlockSize> m_block{};
    std::array<std::uint8_t, kDigestSize> m_digest{};
};

} // namespace tamsk
