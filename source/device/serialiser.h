// Serialiser is the byte cursor of every link message: a fixed window of
// bytes, typed 16/32-bit operations through a switchable byte-order filter,
// and a std::runtime_error with a fixed text for any step past the end (the
// cursor then stays where it was). Chain operations with << and >>.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class Serialiser {
public:
    class Filter {
    public:
        virtual ~Filter() = default;
        virtual std::uint64_t convert64(std::uint64_t v) const = 0;
        virtual std::uint32_t convert32(std::uint32_t v) const = 0;
        virtual std::uint16_t convert16(std::uint16_t v) const = 0;
    };
    class Little_endian_filter;
    class Big_endian_filter;

    // Owning window of n uninitialised bytes.
    explicit Serialiser(std::size_t n);
    // Window over the caller's bytes, which the caller keeps.
    Serialiser(std::uint8_t *buffer, std::size_t n);
    Serialiser(const Serialiser &) = delete;
    Serialiser &operator=(const Serialiser &) = delete;

    void reset(std::size_t position);
    void skip(std::size_t n);
    void read(void *destination, std::size_t n);
    void write(const void *source, std::size_t n);
    // Shrinks (or restores) the window; the cursor moves back when beyond.
    void resize(std::size_t n);

    std::size_t position() const { return m_cursor; }
    std::size_t size() const { return m_size; }
    std::size_t remaining() const { return m_size - m_cursor; }
    std::uint8_t *data() { return m_buffer; }
    const std::uint8_t *data() const { return m_buffer; }
    bool is_big_endian() const;

    // Manipulators: stream << Serialiser::big_endian.
    static Serialiser &little_endian(Serialiser &s);
    static Serialiser &big_endian(Serialiser &s);
    Serialiser &operator<<(Serialiser &(*manipulator)(Serialiser &)) { return manipulator(*this); }
    Serialiser &operator>>(Serialiser &(*manipulator)(Serialiser &)) { return manipulator(*this); }

    Serialiser &operator<<(std::uint8_t v);
    Serialiser &operator<<(std::uint16_t v);
    Serialiser &operator<<(std::uint32_t v);
    Serialiser &operator>>(std::uint8_t &v);
    Serialiser &operator>>(std::uint16_t &v);
    Serialiser &operator>>(std::uint32_t &v);

private:
    const Filter *m_filter;
    std::size_t m_cursor = 0;
    std::size_t m_size;
    std::size_t m_capacity;
    std::uint8_t *m_buffer;
    std::unique_ptr<std::uint8_t[]> m_owned;
};

// [command][protocol version]
struct Link_command_record {
    std::uint8_t command = 0;
    std::uint8_t version = 0;
};

// [object type][name length][16-bit crc through the current filter]
struct Link_object_record {
    std::uint8_t type = 0;
    std::uint8_t name_length = 0;
    std::uint16_t crc = 0;
};

Serialiser &operator<<(Serialiser &s, const Link_command_record &r);
Serialiser &operator>>(Serialiser &s, Link_command_record &r);
Serialiser &operator<<(Serialiser &s, const Link_object_record &r);
Serialiser &operator>>(Serialiser &s, Link_object_record &r);
