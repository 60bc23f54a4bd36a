// A growable byte buffer of the host side: the output of the hex and Base64
// decoders and of the text conversions. Growth zero-fills the new capacity;
// when memory cannot be had the buffer is left as it was and the call
// returns false (or a null pointer), so a failed write never half-happens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace tamsk {

class CByteBuffer {
public:
    CByteBuffer() = default;
    // The copy gets room for 100 more bytes than the source holds.
    CByteBuffer(const CByteBuffer &other);
    CByteBuffer &operator=(const CByteBuffer &other);
    CByteBuffer(CByteBuffer &&other) noexcept;
    CByteBuffer &operator=(CByteBuffer &&other) noexcept;
    ~CByteBuffer() = default;

    const std::uint8_t *Data() const { return m_data.get(); }
    std::uint8_t *Data() { return m_data.get(); }
    std::size_t Length() const { return m_length; }
    std::size_t Capacity() const { return m_capacity; }
    bool IsEmpty() const { return m_length == 0; }
    std::span<const std::uint8_t> Bytes() const { return {m_data.get(), m_length}; }

    // Frees the storage: capacity and length become 0.
    void Clear();
    // Grows (keeping the data, zeroing the new bytes) or shrinks (keeping
    // the first n bytes and cutting the length to n); 0 frees.
    bool SetCapacity(std::size_t n);
    // Replaces the content by n bytes (which may lie inside this buffer).
    bool Assign(const void *bytes, std::size_t n);
    bool Append(const void *bytes, std::size_t n);
    bool Append(const CByteBuffer &other);
    bool AppendByte(std::uint8_t b);
    bool AppendU16BE(std::uint16_t v);
    // Room for byte n (the capacity becomes at least n + 1); null on failure.
    std::uint8_t *PointerAt(std::size_t n);
    // The length becomes n; the bytes from n to the capacity are zeroed.
    bool SetLength(std::size_t n);
    void Reverse();
    // Writes the source bytes starting at a bit offset, OR-ing them in when
    // the offset is not on a byte boundary (the low bit of a byte comes
    // first). The length grows to cover what was written.
    bool OrBitsAt(const CByteBuffer &source, std::size_t bitOffset);

private:
    bool Reserve(std::size_t n);
    bool Reallocate(std::size_t n);

    std::unique_ptr<std::uint8_t[]> m_data;
    std::size_t m_capacity = 0;
    std::size_t m_length = 0;
};

} // namespace tamsk
