// Bounded reading and writing of byte formats with an explicit byte order.
// Every file and wire format goes through these two records: a read or write
// that does not fit fails, leaves the cursor where it was and marks the
// record failed (sticky), so a caller can check Ok() once at the end.
// Structs are never copied to or from bytes; a saved 32-bit pointer slot is
// written as zero (WritePointerSlot) and skipped on read (SkipPointerSlot).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace tamsk {

enum class TByteOrder { Little, Big };

class TByteReader {
public:
    TByteReader(const void *data, std::size_t size)
        : m_data(static_cast<const std::uint8_t *>(data)), m_size(data ? size : 0) {}
    explicit TByteReader(std::span<const std::uint8_t> bytes)
        : TByteReader(bytes.data(), bytes.size()) {}

    bool Ok() const { return !m_failed; }
    std::size_t Position() const { return m_pos; }
    std::size_t Size() const { return m_size; }
    std::size_t Remaining() const { return m_size - m_pos; }
    bool AtEnd() const { return m_pos == m_size; }
    bool Has(std::size_t n) const { return n <= Remaining(); }

    std::uint8_t U8() { return static_cast<std::uint8_t>(Unsigned(1, TByteOrder::Little)); }
    std::uint16_t U16(TByteOrder order) { return static_cast<std::uint16_t>(Unsigned(2, order)); }
    std::uint32_t U32(TByteOrder order) { return static_cast<std::uint32_t>(Unsigned(4, order)); }
    std::uint64_t U64(TByteOrder order) { return Unsigned(8, order); }
    std::int8_t I8() { return static_cast<std::int8_t>(U8()); }
    std::int16_t I16(TByteOrder order) { return static_cast<std::int16_t>(U16(order)); }
    std::int32_t I32(TByteOrder order) { return static_cast<std::int32_t>(U32(order)); }
    std::int64_t I64(TByteOrder order) { return static_cast<std::int64_t>(U64(order)); }

    std::uint16_t U16LE() { return U16(TByteOrder::Little); }
    std::uint16_t U16BE() { return U16(TByteOrder::Big); }
    std::uint32_t U32LE() { return U32(TByteOrder::Little); }
    std::uint32_t U32BE() { return U32(TByteOrder::Big); }
    std::uint64_t U64LE() { return U64(TByteOrder::Little); }
    std::uint64_t U64BE() { return U64(TByteOrder::Big); }
    std::int32_t I32LE() { return I32(TByteOrder::Little); }
    std::int32_t I32BE() { return I32(TByteOrder::Big); }

    // n bytes into out; on failure out is left untouched.
    bool Bytes(void *out, std::size_t n)
    {
        if (!Claim(n))
            return false;
        if (n)
            std::memcpy(out, m_data + m_pos - n, n);
        return true;
    }
    // A view of the next n bytes (empty on failure).
    std::span<const std::uint8_t> Take(std::size_t n)
    {
        if (!Claim(n))
            return {};
        return {m_data + m_pos - n, n};
    }
    bool Skip(std::size_t n) { return Claim(n); }
    bool Seek(std::size_t pos)
    {
        if (pos > m_size)
            return Fail();
        m_pos = pos;
        return true;
    }
    // A 32-bit pointer slot of a saved record: its value means nothing here.
    bool SkipPointerSlot() { return Skip(4); }
    // Marks the record failed, e.g. when a read value is out of its range.
    bool Fail()
    {
        m_failed = true;
        return false;
    }

private:
    bool Claim(std::size_t n)
    {
        if (m_failed || n > Remaining())
            return Fail();
        m_pos += n;
        return true;
    }
    std::uint64_t Unsigned(std::size_t n, TByteOrder order)
    {
        if (!Claim(n))
            return 0;
        const std::uint8_t *p = m_data + m_pos - n;
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t k = order == TByteOrder::Big ? i : n - 1 - i;
            v = (v << 8) | p[k];
        }
        return v;
    }

    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_failed = false;
};

// Writes into a caller's fixed buffer (bounded) or into a growing vector.
class TByteWriter {
public:
    TByteWriter(void *buffer, std::size_t capacity)
        : m_fixed(static_cast<std::uint8_t *>(buffer)), m_capacity(buffer ? capacity : 0) {}
    explicit TByteWriter(std::vector<std::uint8_t> &grow) : m_grow(&grow), m_pos(grow.size()) {}

    bool Ok() const { return !m_failed; }
    std::size_t Position() const { return m_pos; }

    bool U8(std::uint8_t v) { return Unsigned(v, 1, TByteOrder::Little); }
    bool U16(std::uint16_t v, TByteOrder order) { return Unsigned(v, 2, order); }
    bool U32(std::uint32_t v, TByteOrder order) { return Unsigned(v, 4, order); }
    bool U64(std::uint64_t v, TByteOrder order) { return Unsigned(v, 8, order); }
    bool U16LE(std::uint16_t v) { return U16(v, TByteOrder::Little); }
    bool U16BE(std::uint16_t v) { return U16(v, TByteOrder::Big); }
    bool U32LE(std::uint32_t v) { return U32(v, TByteOrder::Little); }
    bool U32BE(std::uint32_t v) { return U32(v, TByteOrder::Big); }
    bool U64LE(std::uint64_t v) { return U64(v, TByteOrder::Little); }
    bool U64BE(std::uint64_t v) { return U64(v, TByteOrder::Big); }

    bool Bytes(const void *data, std::size_t n)
    {
        std::uint8_t *p = Claim(n);
        if (!p)
            return false;
        if (n)
            std::memcpy(p, data, n);
        return true;
    }
    bool Zeros(std::size_t n)
    {
        std::uint8_t *p = Claim(n);
        if (!p)
            return false;
        std::memset(p, 0, n);
        return true;
    }
    // A 32-bit pointer slot of a saved record is always written as zero.
    bool WritePointerSlot() { return Zeros(4); }
    // Overwrites bytes already written (length fields known only later).
    bool PatchU32(std::size_t at, std::uint32_t v, TByteOrder order)
    {
        if (m_failed || at > m_pos || m_pos - at < 4)
            return Fail();
        std::uint8_t *base = m_grow ? m_grow->data() : m_fixed;
        Store(base + at, v, 4, order);
        return true;
    }
    bool Fail()
    {
        m_failed = true;
        return false;
    }

private:
    std::uint8_t *Claim(std::size_t n)
    {
        if (m_failed)
            return nullptr;
        if (m_grow) {
            m_grow->resize(m_pos + n);
            m_pos += n;
            return m_grow->data() + m_pos - n;
        }
        if (n > m_capacity - m_pos) {
            Fail();
            return nullptr;
        }
        m_pos += n;
        return m_fixed + m_pos - n;
    }
    static void Store(std::uint8_t *p, std::uint64_t v, std::size_t n, TByteOrder order)
    {
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t k = order == TByteOrder::Little ? i : n - 1 - i;
            p[k] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    }
    bool Unsigned(std::uint64_t v, std::size_t n, TByteOrder order)
    {
        std::uint8_t *p = Claim(n);
        if (!p)
            return false;
        Store(p, v, n, order);
        return true;
    }

    std::uint8_t *m_fixed = nullptr;
    std::size_t m_capacity = 0;
    std::vector<std::uint8_t> *m_grow = nullptr;
    std::size_t m_pos = 0;
    bool m_failed = false;
};

} // namespace tamsk
