// TLinkHeader reads and fixes up the head of an object message in place:
// [command][version][u32 BE length][object type][name length][crc16 LE]
// [UTF-16LE name][data]. It sets and checks the CRC, compresses large
// messages (zlib, 0x78 0x01 header) and decompresses them into a new copy.
// Both halves of the link use it; nothing here reads past the given size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum TLinkObjectType : std::uint8_t {
    OBJ_TYPE_FILE = 0,
    OBJ_TYPE_APP = 2,
    OBJ_TYPE_LIST = 3,
    OBJ_TYPE_MATRIX = 4,
    OBJ_TYPE_NOTE = 5,
    OBJ_TYPE_PROGRAM = 6,
    OBJ_TYPE_COMPLEX = 9,
    OBJ_TYPE_REAL = 10,
    OBJ_TYPE_EXAM_MODE = 11,
};

constexpr std::size_t LINK_HEAD_SIZE = 6;    // command, version, length
constexpr std::size_t LINK_HEADER_SIZE = 10; // ... object type, name length, crc
constexpr std::uint32_t LINK_MAX_OBJECT_DATA = 3072000;
constexpr std::uint32_t LINK_MAX_SCREEN_IMAGE = 307200;
constexpr std::uint32_t LINK_MAX_NAME_CHARS = 127;
// The largest length field a well-formed message can carry: an object of
// the largest data size with a name filling the one-byte name length.
constexpr std::uint32_t LINK_MAX_MESSAGE_LENGTH = LINK_MAX_OBJECT_DATA + 4 + 255;
// Messages of at least this length field may be compressed.
constexpr std::uint32_t LINK_COMPRESS_MIN_LENGTH = 128;

std::uint32_t ReadBigEndian32(const std::uint8_t *p);
void WriteBigEndian32(std::uint8_t *p, std::uint32_t v);

class TLinkHeader {
public:
    // A view over a message of size bytes; the bytes stay the caller's.
    TLinkHeader(std::uint8_t *message, std::size_t size) : m_bytes(message), m_size(size) {}

    bool HasHead() const { return m_size >= LINK_HEAD_SIZE; }
    bool HasObjectFields() const { return m_size >= LINK_HEADER_SIZE; }
    std::uint8_t Command() const { return m_size > 0 ? m_bytes[0] : 0; }
    std::uint8_t Version() const { return m_size > 1 ? m_bytes[1] : 0; }
    std::uint32_t Length() const { return HasHead() ? ReadBigEndian32(m_bytes + 2) : 0; }
    std::uint8_t ObjectType() const { return HasObjectFields() ? m_bytes[6] : 0; }
    std::uint8_t NameLength() const { return HasObjectFields() ? m_bytes[7] : 0; }
    std::uint16_t StoredCrc() const;
    // Length - name length - 4: the data bytes after the name.
    std::uint32_t DataSize() const;

    // Zeroes the crc field, computes the CRC over the whole message (over all
    // but its last six bytes at version 1) and stores it little-endian.
    // false when the message is shorter than its length field says.
    bool SetCrc(std::uint16_t &crc);
    // Recomputes the CRC (overwriting the field) and compares it with the
    // value that was stored; false on mismatch or a short message.
    bool CheckCrc();

    bool IsCompressed() const;
    // Compresses in place when allowed and worthwhile; returns the length
    // field afterwards (the message is then Length() + 6 bytes).
    std::uint32_t Compress();
    // The decompressed copy of a compressed message, with the uncompressed
    // length and the sender's version; empty when there is none.
    std::vector<std::uint8_t> Decompress() const;

private:
    std::uint8_t *m_bytes;
    std::size_t m_size;
};
