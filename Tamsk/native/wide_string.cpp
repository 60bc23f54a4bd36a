/*
 * Keeps a text as an array, a length and a capacity; without an array, Text() gives a shared empty
 * text. Appended characters go through AppendUnits, which at least doubles an array that is too
 * small. Assign, Mid and SetLastErrorText build their result in a temporary and move it in at the
 * end, so a failed allocation there leaves the target unchanged. Arrays come from the non-throwing
 * new, and a null result is turned into false.
 */
#include "Tamsk/native/wide_string.h"

#include "Tamsk/native/ansi_text.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace tamsk {

namespace {

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

std::size_t TextLength(const char16_t *text)
{
    return text ? std::char_traits<char16_t>::length(text) : 0;
}

// strerror_r comes in a GNU and a POSIX flavour; both end here.
[[maybe_unused]] const char *PickMessage(const char *gnu, const char *)
{
    return gnu;
}
// The type strerror_r returns picks the overload: an int status here, a pointer to the message
// above.
[[maybe_unused]] const char *PickMessage(int rc, const char *buffer)
{
    return rc == 0 ? buffer : "Unknown error";
}

} // namespace

CWideString::CWideString(const char16_t *text)
{
    AppendUnits(text, TextLength(text));
}

// A constructor cannot return false: without memory the copy stays empty, and callers find out by
// comparing lengths.
CWideString::CWideString(const CWideString &other)
{
    AppendUnits(other.Text(), other.m_length);
}

CWideString &CWideString::operator=(const CWideString &other)
{
    if (this != &other) {
        CWideString copy(other);
        if (copy.m_length == other.m_length) // else no memory: stay as we were
            *this = std::move(copy);
    }
    return *this;
}

// The source's length and capacity go to 0 along with its array, so it is a valid empty string
// afterwards.
CWideString::CWideString(CWideString &&other) noexcept
    : m_buffer(std::move(other.m_buffer)),
      m_length(std::exchange(other.m_length, 0)),
      m_capacity(std::exchange(other.m_capacity, 0))
{
}

CWideString &CWideString::operator=(CWideString &&other) noexcept
{
    if (this != &other) {
        m_buffer = std::move(other.m_buffer);
        m_length = std::exchange(other.m_length, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

// capacity must be at least m_length + 1. The new array is zero-filled, so the copied text is
// already terminated.
bool CWideString::Reallocate(std::size_t capacity)
{
    std::unique_ptr<char16_t[]> moved(new (std::nothrow) char16_t[capacity]());
    if (!moved)
        return false;
    std::copy_n(Text(), m_length, moved.get());
    m_buffer = std::move(moved);
    m_capacity = capacity;
    return true;
}

bool CWideString::AppendUnits(const char16_t *units, std::size_t n)
{
    if (n == 0)
        return true;
    // Keeps the new length within half the size range, so the sum below cannot wrap.
    if (n > SIZE_MAX / 2 - m_length)
        return false;
    std::size_t needed = m_length + n + 1;
    // Adding 3 characters to 5 with a capacity of 6 needs 9 and allocates 12; the doubling keeps
    // repeated short appends from copying the text each time.
    if (needed > m_capacity) {
        // The units may lie in the current array: copy before freeing it.
        std::size_t capacity = std::max(needed, 2 * m_capacity);
        std::unique_ptr<char16_t[]> grown(new (std::nothrow) char16_t[capacity]());
        if (!grown)
            return false;
        std::copy_n(Text(), m_length, grown.get());
        std::copy_n(units, n, grown.get() + m_length);
        m_buffer = std::move(grown);
        m_capacity = capacity;
    } else {
        std::memmove(m_buffer.get() + m_length, units, n * sizeof(char16_t));
    }
    m_length += n;
    m_buffer[m_length] = u'\0';
    return true;
}

bool CWideString::Assign(const char16_t *text)
{
    // text may point into this string: the old array lives until the move.
    CWideString fresh;
    std::size_t n = TextLength(text);
    if (!fresh.AppendUnits(text, n))
        return false;
    *this = std::move(fresh);
    return true;
}

bool CWideString::Assign(char16_t c)
{
    const char16_t one[2] = {c, u'\0'};
    return Assign(one);
}

bool CWideString::Append(const char16_t *text)
{
    return AppendUnits(text, TextLength(text));
}

bool CWideString::Append(char16_t c)
{
    // A NUL adds nothing and counts as success, so it never ends up inside the text.
    return c == u'\0' || AppendUnits(&c, 1);
}

// digits may be at most 16, the size of units. The highest digit comes first: 0x2A with 2 digits
// is shifted by 4 for the 2, then by 0 for the A.
bool CWideString::AppendHexDigits(std::uint64_t v, unsigned digits)
{
    char16_t units[16];
    for (unsigned i = 0; i < digits; ++i)
        units[i] = kHexDigits[(v >> (4 * (digits - 1 - i))) & 0xF];
    return AppendUnits(units, digits);
}

bool CWideString::AppendBytesHex(const void *bytes, std::size_t n)
{
    if (n == 0)
        return true;
    if (n > (SIZE_MAX / 2 - m_length) / 2)
        return false;
    // Room for all the digits is made up front, so the appends in the loop need no memory and
    // cannot stop half-way.
    std::size_t needed = m_length + 2 * n + 1;
    if (needed > m_capacity && !Reallocate(needed))
        return false;
    const auto *b = static_cast<const std::uint8_t *>(bytes);
    for (std::size_t i = 0; i < n; ++i)
        AppendHex8(b[i]);
    return true;
}

void CWideString::Clear()
{
    m_buffer.reset();
    m_length = 0;
    m_capacity = 0;
}

bool CWideString::Mid(std::ptrdiff_t start, std::ptrdiff_t count, CWideString &out) const
{
    std::size_t from = static_cast<std::size_t>(std::max<std::ptrdiff_t>(start, 0));
    std::size_t n = static_cast<std::size_t>(std::max<std::ptrdiff_t>(count, 0));
    CWideString part;
    // In a text of 5, start 3 with count 9 gives the last 2 characters. A start at or past the end
    // succeeds with an empty result.
    if (from < m_length && !part.AppendUnits(Text() + from, std::min(n, m_length - from)))
        return false;
    out = std::move(part);
    return true;
}

bool CWideString::MidToEnd(std::ptrdiff_t start, CWideString &out) const
{
    return Mid(start, PTRDIFF_MAX, out);
}

std::ptrdiff_t CWideString::Find(const char16_t *text) const
{
    // An empty string gives -1 even for an empty text, which in a non-empty string is found at 0.
    if (!text || m_length == 0)
        return -1;
    std::size_t at = View().find(text);
    return at == std::u16string_view::npos ? -1 : static_cast<std::ptrdiff_t>(at);
}

std::ptrdiff_t CWideString::FindChar(char16_t c) const
{
    std::size_t at = View().find(c);
    return at == std::u16string_view::npos ? -1 : static_cast<std::ptrdiff_t>(at);
}

std::ptrdiff_t CWideString::FindLastChar(char16_t c) const
{
    std::size_t at = View().rfind(c);
    return at == std::u16string_view::npos ? -1 : static_cast<std::ptrdiff_t>(at);
}

bool CWideString::SetCapacity(std::size_t n)
{
    // A small n can shrink the array, but not below the text and its terminator.
    return Reallocate(std::max(n, m_length + 1));
}

bool CWideString::MakeUnique()
{
    return Reallocate(m_length + 1);
}

bool CWideString::SetLastErrorText(int error)
{
    char buffer[256] = {};
    const char *message = PickMessage(strerror_r(error, buffer, sizeof buffer), buffer);
    std::string head = "ERROR:" + std::to_string(error) + " - ";
    CWideString text, wideMessage;
    for (char c : head)
        text.Append(static_cast<char16_t>(c));
    if (!ToWide(message, wideMessage) || !text.Append(wideMessage.Text()))
        return false;
    *this = std::move(text);
    return true;
}

} // namespace tamsk
