/*
 * Implements the bounded cursor that link messages are written and read through. Typed operators
 * convert a value with the current filter and then go through write() or read(), which check the
 * window before they copy or move the cursor. One filter serves both directions, since swapping
 * bytes twice restores the value. Records are built from the typed operators and undo the cursor
 * when a field fails.
 */
#include "source/device/serialiser.h"

#include <cstring>
#include <stdexcept>

// Returns values unchanged because the host itself is little-endian, which the static_assert below
// enforces.
class Serialiser::Little_endian_filter final : public Serialiser::Filter {
public:
    std::uint64_t convert64(std::uint64_t v) const override { return v; }
    std::uint32_t convert32(std::uint32_t v) const override { return v; }
    std::uint16_t convert16(std::uint16_t v) const override { return v; }
};

class Serialiser::Big_endian_filter final : public Serialiser::Filter {
public:
    std::uint64_t convert64(std::uint64_t v) const override
    {
        // Swaps the bytes in each half and exchanges the halves: 0x0102030405060708 becomes
        // 0x0807060504030201.
        return (std::uint64_t{convert32(static_cast<std::uint32_t>(v))} << 32) |
               convert32(static_cast<std::uint32_t>(v >> 32));
    }
    std::uint32_t convert32(std::uint32_t v) const override { return __builtin_bswap32(v); }
    std::uint16_t convert16(std::uint16_t v) const override { return __builtin_bswap16(v); }
};

namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the filters assume a little-endian host");

// One shared filter without state, so windows can point to it without owning it.
const Serialiser::Filter &little_filter()
{
    static const Serialiser::Little_endian_filter filter;
    return filter;
}

const Serialiser::Filter &big_filter()
{
    static const Serialiser::Big_endian_filter filter;
    return filter;
}

} // namespace

Serialiser::Serialiser(std::size_t n)
    : m_filter(&little_filter()), m_size(n), m_capacity(n), m_owned(new std::uint8_t[n ? n : 1])
{
    // Set in the body because m_buffer is declared before m_owned, so in the initialiser list
    // m_owned would not exist yet.
    m_buffer = m_owned.get();
}

// A null buffer gives an empty window whatever n says. m_owned stays empty, so the caller's bytes
// are not freed here.
Serialiser::Serialiser(std::uint8_t *buffer, std::size_t n)
    : m_filter(&little_filter()), m_size(buffer ? n : 0), m_capacity(m_size), m_buffer(buffer)
{
}

// Compares addresses, which works because big_filter() returns the same object on each call.
bool Serialiser::is_big_endian() const { return m_filter == &big_filter(); }

void Serialiser::reset(std::size_t position)
{
    if (position > m_size)
        throw std::runtime_error("Serialiser reset overrun");
    m_cursor = position;
}

void Serialiser::skip(std::size_t n)
{
    // Comparing with remaining() avoids the sum cursor + n, which could wrap for a huge n.
    if (n > remaining())
        throw std::runtime_error("Serialiser skip overrun");
    m_cursor += n;
}

void Serialiser::read(void *destination, std::size_t n)
{
    if (n > remaining())
        throw std::runtime_error("Serialiser read underrun");
    if (n)
        std::memcpy(destination, m_buffer + m_cursor, n);
    m_cursor += n;
}

void Serialiser::write(const void *source, std::size_t n)
{
    if (n > remaining())
        throw std::runtime_error("Serialiser write overrun");
    // With n of 0 the source may be null, as for the data of an empty vector; memcpy must not be
    // given a null pointer.
    if (n)
        std::memcpy(m_buffer + m_cursor, source, n);
    m_cursor += n;
}

void Serialiser::resize(std::size_t n)
{
    // The window is never reallocated: it cannot grow past what it was built with.
    if (n > m_capacity)
        n = m_capacity;
    m_size = n;
    // With capacity 100 and the cursor at 100, resize(40) moves the cursor to 40. A later
    // resize(100) restores the window and its bytes, but the cursor stays at 40.
    if (m_cursor > n)
        m_cursor = n;
}

Serialiser &Serialiser::little_endian(Serialiser &s)
{
    s.m_filter = &little_filter();
    return s;
}

Serialiser &Serialiser::big_endian(Serialiser &s)
{
    s.m_filter = &big_filter();
    return s;
}

Serialiser &Serialiser::operator<<(std::uint8_t v)
{
    write(&v, 1);
    return *this;
}

Serialiser &Serialiser::operator<<(std::uint16_t v)
{
    const std::uint16_t w = m_filter->convert16(v);
    write(&w, 2);
    return *this;
}

Serialiser &Serialiser::operator<<(std::uint32_t v)
{
    const std::uint32_t w = m_filter->convert32(v);
    write(&w, 4);
    return *this;
}

Serialiser &Serialiser::operator>>(std::uint8_t &v)
{
    read(&v, 1);
    return *this;
}

Serialiser &Serialiser::operator>>(std::uint16_t &v)
{
    std::uint16_t w;
    read(&w, 2);
    // Reached only if the read succeeded; on an underrun v keeps its old value.
    v = m_filter->convert16(w);
    return *this;
}

Serialiser &Serialiser::operator>>(std::uint32_t &v)
{
    std::uint32_t w;
    read(&w, 4);
    v = m_filter->convert32(w);
    return *this;
}

namespace {

// A record moves whole or not at all: a failing field puts the cursor back.
template <typename Step>
Serialiser &whole_record(Serialiser &s, Step step)
{
    // With one byte left, a command would fit and the version would throw; the cursor then returns
    // to before the command, though the byte already written stays in the buffer.
    const std::size_t start = s.position();
    try {
        step();
    } catch (...) {
        s.reset(start);
        throw;
    }
    return s;
}

} // namespace

Serialiser &operator<<(Serialiser &s, const Link_command_record &r)
{
    return whole_record(s, [&] { s << r.command << r.version; });
}

Serialiser &operator>>(Serialiser &s, Link_command_record &r)
{
    // Fields are read into a local record, so r is unchanged when the input ends early.
    Link_command_record in;
    whole_record(s, [&] { s >> in.command >> in.version; });
    r = in;
    return s;
}

Serialiser &operator<<(Serialiser &s, const Link_object_record &r)
{
    return whole_record(s, [&] { s << r.type << r.name_length << r.crc; });
}

Serialiser &operator>>(Serialiser &s, Link_object_record &r)
{
    Link_object_record in;
    whole_record(s, [&] { s >> in.type >> in.name_length >> in.crc; });
    r = in;
    return s;
}
