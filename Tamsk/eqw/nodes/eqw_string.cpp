/*
 * Manages the buffer of a growable UTF-16 text. Every operation that lengthens the text passes
 * through Grow, which is the one place that enlarges the buffer, and then writes the terminator
 * itself. Removal goes through ShrinkAfterRemoval, which gives unused memory back. The buffer
 * comes from realloc and must be released with free, whereas NewCopy hands out a separate new[]
 * array.
 */
#include "Tamsk/eqw/nodes/eqw_string.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

TEqwString::~TEqwString() { std::free(chars); }

char16_t *TEqwString::NewCopy() const
{
    auto *out = new (std::nothrow) char16_t[static_cast<std::size_t>(length) + 1];
    if (!out)
        return nullptr;
    std::copy(Text(), Text() + length, out);
    out[length] = 0;
    return out;
}

void TEqwString::Clear()
{
    std::free(chars);
    chars = nullptr;
    length = capacity = 0;
    failed = false;
}

// Room for needed characters and the terminator. The new capacity is the need
// plus 8, or plus half of the shortfall when that exceeds 15, and at least half
// again the old capacity so that a run of small appends stays linear.
bool TEqwString::Grow(int needed)
{
    // The test of chars matters when needed is 0: a string without a buffer still gets one, so the
    // terminator has a place.
    if (needed <= capacity && chars)
        return true;
    // The limit of a quarter of INT_MAX keeps the capacity arithmetic below from overflowing an
    // int.
    if (needed < 0 || needed > INT_MAX / 4) {
        failed = true;
        return false;
    }
    // From capacity 0, a need of 5 gives 13 and a need of 40 gives 40 + 20 = 60. From capacity
    // 100, a need of 101 gives 109, which the next test raises to 150.
    const int shortfall = needed - capacity;
    int wanted = needed + (shortfall > 15 ? shortfall / 2 : 8);
    if (wanted < capacity + capacity / 2)
        wanted = capacity + capacity / 2;
    // A failed realloc leaves the old block intact, so chars is replaced only after the check.
    void *block = std::realloc(chars, (static_cast<std::size_t>(wanted) + 1) * sizeof(char16_t));
    if (!block) {
        failed = true;
        return false;
    }
    chars = static_cast<char16_t *>(block);
    capacity = wanted;
    chars[length] = 0;
    return true;
}

bool TEqwString::Reserve(int count) { return Grow(count); }

// Copying an empty text frees this buffer and resets the failed mark through Clear; copying any
// other text leaves the mark as it was.
bool TEqwString::Copy(const TEqwString &other)
{
    if (&other == this)
        return true;
    if (other.length == 0) {
        Clear();
        return true;
    }
    if (!Grow(other.length))
        return false;
    std::memcpy(chars, other.chars, static_cast<std::size_t>(other.length) * sizeof(char16_t));
    length = other.length;
    chars[length] = 0;
    return true;
}

// The failed mark moves along with the buffer, so an earlier failure in other is still seen here.
void TEqwString::TakeOver(TEqwString &other)
{
    if (&other == this)
        return;
    std::free(chars);
    chars = other.chars;
    length = other.length;
    capacity = other.capacity;
    failed = other.failed;
    other.chars = nullptr;
    other.length = other.capacity = 0;
    other.failed = false;
}

bool TEqwString::Append(const char16_t *text, int count)
{
    if (!text || count <= 0)
        return true;
    // Compared by subtraction first, so that length + count cannot overflow.
    if (count > INT_MAX / 4 - length || !Grow(length + count)) {
        failed = true;
        return false;
    }
    std::memmove(chars + length, text, static_cast<std::size_t>(count) * sizeof(char16_t));
    length += count;
    chars[length] = 0;
    return true;
}

bool TEqwString::AppendText(const char16_t *text, int maxCount)
{
    if (!text)
        return true;
    int n = 0;
    while (text[n] && (maxCount < 0 || n < maxCount))
        ++n;
    return Append(text, n);
}

bool TEqwString::AppendRepeat(char16_t c, int count)
{
    if (count <= 0)
        return true;
    if (count > INT_MAX / 4 - length || !Grow(length + count)) {
        failed = true;
        return false;
    }
    for (int i = 0; i < count; ++i)
        chars[length + i] = c;
    length += count;
    chars[length] = 0;
    return true;
}

// Opening 2 places at index 1 of "abcd" moves "bcd" to index 3 and gives "a  bcd", length 6.
bool TEqwString::InsertRoom(int index, int count)
{
    if (count <= 0)
        return true;
    if (index < 0)
        index = 0;
    if (index > length)
        index = length;
    if (count > INT_MAX / 4 - length || !Grow(length + count)) {
        failed = true;
        return false;
    }
    std::memmove(chars + index + count, chars + index, static_cast<std::size_t>(length - index) * sizeof(char16_t));
    for (int i = 0; i < count; ++i)
        chars[index + i] = u' ';
    length += count;
    chars[length] = 0;
    return true;
}

bool TEqwString::Insert(int index, const char16_t *text, int count)
{
    if (!text || count <= 0)
        return true;
    // InsertRoom clamps only its own copy of index; the memcpy below needs the clamped value too.
    if (index < 0)
        index = 0;
    if (index > length)
        index = length;
    if (!InsertRoom(index, count))
        return false;
    std::memcpy(chars + index, text, static_cast<std::size_t>(count) * sizeof(char16_t));
    return true;
}

// Gives memory back once a quarter or so is unused: capacity 20 shrinks at length 15 but stays at
// 16. If realloc fails, the larger block simply remains and no failure is recorded.
void TEqwString::ShrinkAfterRemoval()
{
    if (length == 0) {
        std::free(chars);
        chars = nullptr;
        capacity = 0;
        return;
    }
    if (capacity > 3 && capacity / 4 * 3 >= length && capacity != length) {
        if (void *block = std::realloc(chars, (static_cast<std::size_t>(length) + 1) * sizeof(char16_t))) {
            chars = static_cast<char16_t *>(block);
            capacity = length;
        }
    }
}

// An index outside the text is ignored, not clamped as in InsertRoom and CutOut. Removing the last
// character frees the buffer, so pointers from Text do not survive.
void TEqwString::Remove(int index, int count)
{
    if (index < 0 || index >= length || count <= 0)
        return;
    if (count > length - index)
        count = length - index;
    std::memmove(chars + index, chars + index + count,
                 static_cast<std::size_t>(length - index - count) * sizeof(char16_t));
    length -= count;
    chars[length] = 0;
    ShrinkAfterRemoval();
}

bool TEqwString::CutOut(int index, int count, TEqwString &out)
{
    if (index < 0)
        index = 0;
    if (index > length)
        index = length;
    if (count > length - index)
        count = length - index;
    if (&out == this)
        return false;
    out.Clear();
    if (count <= 0)
        return true;
    // The characters are copied out before they are removed, so a failure leaves this text whole,
    // and the failed mark is set on out.
    if (!out.Append(chars + index, count))
        return false;
    Remove(index, count);
    return true;
}
