/*
 * Keeps a run of bytes in one heap block whose capacity may exceed the length in use. Reserve and
 * Reallocate move the content to a new zero-filled block of exactly the size asked for, while an
 * Append that outgrows the block builds its own with 100 spare bytes. The new block replaces the
 * old one only once it is allocated and filled, so a call that returns false for lack of memory
 * leaves length and content as they were.
 */
#include "Tamsk/native/byte_buffer.h"

#include "Tamsk/toolboxes/byte_io.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace tamsk {

namespace {

// Spare room added when an append outgrows the capacity.
constexpr std::size_t kAppendSlack = 100;

// a + b, or false when it does not fit in a size.
bool AddSizes(std::size_t a, std::size_t b, std::size_t &sum)
{
    if (b > SIZE_MAX - a)
        return false;
    sum = a + b;
    return true;
}

} // namespace

// If the block cannot be had the copy stays empty, so a caller that must know compares the
// lengths.
CByteBuffer::CByteBuffer(const CByteBuffer &other)
{
    std::size_t capacity;
    if (AddSizes(other.m_length, kAppendSlack, capacity) && Reallocate(capacity) &&
        other.m_length) {
        std::memcpy(m_data.get(), other.m_data.get(), other.m_length);
        m_length = other.m_length;
    }
}

CByteBuffer &CByteBuffer::operator=(const CByteBuffer &other)
{
    if (this != &other)
        Assign(other.m_data.get(), other.m_length);
    return *this;
}

// The sizes of other are zeroed along with its pointer; otherwise it would claim a capacity it no
// longer has.
CByteBuffer::CByteBuffer(CByteBuffer &&other) noexcept
    : m_data(std::move(other.m_data)),
      m_capacity(std::exchange(other.m_capacity, 0)),
      m_length(std::exchange(other.m_length, 0))
{
}

CByteBuffer &CByteBuffer::operator=(CByteBuffer &&other) noexcept
{
    if (this != &other) {
        m_data = std::move(other.m_data);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_length = std::exchange(other.m_length, 0);
    }
    return *this;
}

void CByteBuffer::Clear()
{
    m_data.reset();
    m_capacity = 0;
    m_length = 0;
}

bool CByteBuffer::Reallocate(std::size_t n)
{
    if (n == 0) {
        Clear();
        return true;
    }
    std::unique_ptr<std::uint8_t[]> grown(new (std::nothrow) std::uint8_t[n]());
    if (!grown)
        return false;
    std::size_t kept = std::min(m_length, n);
    // An empty buffer may have no block at all, so nothing is copied from it.
    if (kept)
        std::memcpy(grown.get(), m_data.get(), kept);
    m_data = std::move(grown);
    m_capacity = n;
    m_length = kept;
    return true;
}

bool CByteBuffer::Reserve(std::size_t n)
{
    return n <= m_capacity || Reallocate(n);
}

bool CByteBuffer::SetCapacity(std::size_t n)
{
    return n == m_capacity || Reallocate(n);
}

bool CByteBuffer::Assign(const void *bytes, std::size_t n)
{
    // A source inside this buffer cannot be longer than the capacity, so Reserve never frees the
    // bytes about to be read; memmove covers the overlap.
    if (!Reserve(n))
        return false;
    if (n)
        std::memmove(m_data.get(), bytes, n);
    m_length = n;
    return true;
}

bool CByteBuffer::Append(const void *bytes, std::size_t n)
{
    if (n == 0)
        return true;
    std::size_t needed, grown;
    if (!AddSizes(m_length, n, needed))
        return false;
    // With length 10 and capacity 12, appending 5 bytes needs 15 and so takes the path below,
    // ending with a capacity of 115.
    if (needed <= m_capacity) {
        std::memmove(m_data.get() + m_length, bytes, n);
        m_length = needed;
        return true;
    }
    // The old storage is freed only after the copy: the source may lie in it.
    if (!AddSizes(needed, kAppendSlack, grown))
        return false;
    std::unique_ptr<std::uint8_t[]> bigger(new (std::nothrow) std::uint8_t[grown]());
    if (!bigger)
        return false;
    if (m_length)
        std::memcpy(bigger.get(), m_data.get(), m_length);
    std::memcpy(bigger.get() + m_length, bytes, n);
    m_data = std::move(bigger);
    m_capacity = grown;
    m_length = needed;
    return true;
}

bool CByteBuffer::Append(const CByteBuffer &other)
{
    return Append(other.m_data.get(), other.m_length);
}

bool CByteBuffer::AppendByte(std::uint8_t b)
{
    return Append(&b, 1);
}

bool CByteBuffer::AppendU16BE(std::uint16_t v)
{
    std::uint8_t two[2];
    TByteWriter(two, sizeof two).U16BE(v);
    return Append(two, sizeof two);
}

std::uint8_t *CByteBuffer::PointerAt(std::size_t n)
{
    // The length stays as it is: a byte written through the pointer counts only after SetLength
    // covers it, and a SetLength that stops short of it zeroes it.
    if (n == SIZE_MAX || !Reserve(n + 1))
        return nullptr;
    return m_data.get() + n;
}

bool CByteBuffer::SetLength(std::size_t n)
{
    if (!Reserve(n))
        return false;
    if (m_capacity > n)
        std::memset(m_data.get() + n, 0, m_capacity - n);
    m_length = n;
    return true;
}

void CByteBuffer::Reverse()
{
    std::reverse(m_data.get(), m_data.get() + m_length);
}

bool CByteBuffer::OrBitsAt(const CByteBuffer &source, std::size_t bitOffset)
{
    // With a shift the loop below would read bytes it had already changed, so a buffer merged into
    // itself is read from a copy.
    if (&source == this) {
        CByteBuffer copy(source);
        return OrBitsAt(copy, bitOffset);
    }
    std::size_t count = source.m_length;
    if (count == 0)
        return true;
    std::size_t start = bitOffset / 8;
    unsigned shift = bitOffset % 8;
    std::size_t end;
    // A shifted source straddles one byte more than it holds.
    if (!AddSizes(start, count + (shift ? 1 : 0), end))
        return false;
    if (end > m_capacity && !Reallocate(end))
        return false;
    // Taken only now, because Reallocate may have moved the block.
    std::uint8_t *to = m_data.get() + start;
    const std::uint8_t *from = source.m_data.get();
    if (shift == 0) {
        std::memcpy(to, from, count);
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            // Bit offset 12 gives start 1 and shift 4: a source byte AB puts B0 into byte 1 and 0A
            // into byte 2.
            to[i] |= static_cast<std::uint8_t>(from[i] << shift);
            to[i + 1] |= static_cast<std::uint8_t>(from[i] >> (8 - shift));
        }
    }
    m_length = std::max(m_length, end);
    return true;
}

} // namespace tamsk
