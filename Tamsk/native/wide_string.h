// The host side's UTF-16 string: a NUL-terminated char16_t text on the heap,
// or the shared static empty text (never freed) while it holds nothing.
// Copies are deep. Operations that need memory return false when none can
// be had and leave the string as it was.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace tamsk {

class CWideString {
public:
    CWideString() = default;
    // A null text gives the empty string.
    CWideString(const char16_t *text);
    CWideString(const CWideString &other);
    CWideString &operator=(const CWideString &other);
    CWideString(CWideString &&other) noexcept;
    CWideString &operator=(CWideString &&other) noexcept;
    ~CWideString() = default;

    const char16_t *Text() const { return m_buffer ? m_buffer.get() : kEmpty; }
    std::size_t Length() const { return m_length; }
    bool IsEmpty() const { return m_length == 0; }
    std::u16string_view View() const { return {Text(), m_length}; }

    bool Assign(const char16_t *text);
    bool Assign(char16_t c);
    bool Append(const char16_t *text);
    bool Append(char16_t c);
    // Two upper-case hex digits per byte.
    bool AppendBytesHex(const void *bytes, std::size_t n);
    // A number as upper-case hex with leading zeros: 2, 4, 8 or 16 digits.
    bool AppendHex8(std::uint8_t v) { return AppendHexDigits(v, 2); }
    bool AppendHex16(std::uint16_t v) { return AppendHexDigits(v, 4); }
    bool AppendHex32(std::uint32_t v) { return AppendHexDigits(v, 8); }
    bool AppendHex64(std::uint64_t v) { return AppendHexDigits(v, 16); }
    // Back to the shared empty text.
    void Clear();

    // count characters from start into out (negative values count as 0;
    // the count is cut at the end). out may be this string.
    bool Mid(std::ptrdiff_t start, std::ptrdiff_t count, CWideString &out) const;
    bool MidToEnd(std::ptrdiff_t start, CWideString &out) const;
    // Index in characters of the first (last) match, or -1.
    std::ptrdiff_t Find(const char16_t *text) const;
    std::ptrdiff_t FindChar(char16_t c) const;
    std::ptrdiff_t FindLastChar(char16_t c) const;

    // Moves the text to a new array of max(n, length + 1) characters.
    bool SetCapacity(std::size_t n);
    std::size_t Capacity() const { return m_capacity; }
    // Gives the string a private array even while it is empty.
    bool MakeUnique();
    // "ERROR:<number> - <system message>" for an errno value.
    bool SetLastErrorText(int error = errno);

private:
    static constexpr char16_t kEmpty[1] = {u'\0'};

    bool AppendHexDigits(std::uint64_t v, unsigned digits);
    bool AppendUnits(const char16_t *units, std::size_t n);
    bool Reallocate(std::size_t capacity);

    std::unique_ptr<char16_t[]> m_buffer; // null: the shared empty text
    std::size_t m_length = 0;
    std::size_t m_capacity = 0; // characters, the terminator included
};

} // namespace tamsk
