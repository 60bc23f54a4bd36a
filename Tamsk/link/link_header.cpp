/*
 * Edits an object message in place in the caller's buffer, apart from Decompress, which builds a
 * new one. The CRC covers uncompressed bytes, and its field lies inside the part that gets packed,
 * so a sender calls SetCrc before Compress and a receiver calls CheckCrc on the copy from
 * Decompress. The length field is compared with the real size before the bytes it promises are
 * touched.
 */
#include "Tamsk/link/link_header.h"

#include "Tamsk/toolboxes/crc16.h"

#include <cstring>
#include <memory>
#include <zlib.h>

namespace {

// The zlib stream header that receivers recognise; zlib writes it at the
// fastest level (and a default-level stream, 0x78 0x9C, would go unseen).
constexpr std::uint8_t kStreamHeader0 = 0x78;
constexpr std::uint8_t kStreamHeader1 = 0x01;
constexpr int kCompressionLevel = 1;

std::uint32_t ReadLittleEndian32(const std::uint8_t *p)
{
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

void WriteLittleEndian32(std::uint8_t *p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace

std::uint32_t ReadBigEndian32(const std::uint8_t *p)
{
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
           std::uint32_t{p[3]};
}

void WriteBigEndian32(std::uint8_t *p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

std::uint16_t TLinkHeader::StoredCrc() const
{
    return HasObjectFields() ? static_cast<std::uint16_t>(m_bytes[8] | m_bytes[9] << 8) : 0;
}

std::uint32_t TLinkHeader::DataSize() const
{
    // The 4 is object type, name length and CRC. Length 108 with a 4-byte name leaves 100 data
    // bytes; a length too small for its name gives 0 instead of wrapping.
    const std::uint32_t overhead = std::uint32_t{NameLength()} + 4;
    const std::uint32_t length = Length();
    return length > overhead ? length - overhead : 0;
}

bool TLinkHeader::SetCrc(std::uint16_t &crc)
{
    if (!HasObjectFields())
        return false;
    const std::uint64_t length = Length();
    // Length 100 covers 100 bytes at version 1 and 106 otherwise. 64 bits keep a length near the
    // 32-bit limit from wrapping past the size check.
    const std::uint64_t covered = Version() == 1 ? length : length + LINK_HEAD_SIZE;
    if (length + LINK_HEAD_SIZE > m_size)
        return false;
    // The CRC runs over its own field too, so the field must hold zero during the computation.
    m_bytes[8] = 0;
    m_bytes[9] = 0;
    crc = CalcCrc16(m_bytes, static_cast<std::size_t>(covered));
    m_bytes[8] = static_cast<std::uint8_t>(crc);
    m_bytes[9] = static_cast<std::uint8_t>(crc >> 8);
    return true;
}

bool TLinkHeader::CheckCrc()
{
    // Read first, because SetCrc overwrites the field.
    const std::uint16_t stored = StoredCrc();
    std::uint16_t computed = 0;
    return SetCrc(computed) && computed == stored;
}

bool TLinkHeader::IsCompressed() const
{
    return m_size >= 12 && Length() > 8 && m_bytes[10] == kStreamHeader0 &&
           m_bytes[11] == kStreamHeader1;
}

std::uint32_t TLinkHeader::Compress()
{
    const std::uint32_t length = Length();
    if (length < LINK_COMPRESS_MIN_LENGTH || Version() < 2 ||
        std::uint64_t{length} + LINK_HEAD_SIZE > m_size)
        return length;
    uLongf packed_size = compressBound(length);
    // Not cleared first: deflate writes what is read of it, and a large
    // object packs into a small part of the bound.
    const std::unique_ptr<std::uint8_t[]> packed(new std::uint8_t[packed_size]);
    if (compress2(packed.get(), &packed_size, m_bytes + LINK_HEAD_SIZE, length,
                  kCompressionLevel) != Z_OK)
        return length;
    // Packing must save bytes even with the 4-byte length prefix: from 200, a stream of 195 is
    // taken (199 in all), one of 196 is not. This also means the result fits in place.
    if (packed_size + 4 >= length || packed[0] != kStreamHeader0 || packed[1] != kStreamHeader1)
        return length;
    WriteLittleEndian32(m_bytes + LINK_HEAD_SIZE, length);
    std::memcpy(m_bytes + LINK_HEADER_SIZE, packed.get(), packed_size);
    const auto new_length = static_cast<std::uint32_t>(packed_size + 4);
    WriteBigEndian32(m_bytes + 2, new_length);
    return new_length;
}

std::vector<std::uint8_t> TLinkHeader::Decompress() const
{
    if (Version() < 2 || !IsCompressed())
        return {};
    const std::uint32_t length = Length();
    if (std::uint64_t{length} + LINK_HEAD_SIZE > m_size)
        return {};
    // Checked before anything is allocated: no valid object inflates past it.
    const std::uint32_t unpacked = ReadLittleEndian32(m_bytes + LINK_HEAD_SIZE);
    if (unpacked > LINK_MAX_MESSAGE_LENGTH)
        return {};
    // The stream inflates from byte 6 on, which puts object type, name length and CRC back where
    // the header reads them.
    std::vector<std::uint8_t> copy(std::size_t{unpacked} + LINK_HEAD_SIZE);
    uLongf produced = unpacked;
    // IsCompressed requires a length above 8, so this cannot wrap below zero.
    uLong consumed = length - 4;
    const int result = uncompress2(copy.data() + LINK_HEAD_SIZE, &produced,
                                   m_bytes + LINK_HEADER_SIZE, &consumed);
    // A stream that ends short of the announced length is refused as well.
    if (result != Z_OK || produced != unpacked)
        return {};
    copy[0] = Command();
    copy[1] = Version();
    WriteBigEndian32(copy.data() + 2, unpacked);
    return copy;
}
