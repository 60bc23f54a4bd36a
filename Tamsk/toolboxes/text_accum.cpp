/*
 * Gathers text piece by piece in a caller's buffer or a heap block, counting the bytes asked for
 * apart from those stored. Both appends go through Claim, which advances the length and returns
 * the place to write, calling Grow when space runs out and growth is allowed. Once a failure flag
 * is set, later appends only count. Appends write no NUL, so TextAccumFinish must run before the
 * text is read as a C string.
 */
#include "Tamsk/toolboxes/text_accum.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Moves the text into a heap block of need bytes; on failure the text is
// released and the matching flag set.
bool Grow(TTextAccum *acc, std::int64_t need, std::int32_t used)
{
    if (need > acc->maximum) {
        TextAccumReset(acc);
        acc->tooBig = 1;
        return false;
    }
    char *block;
    // The caller's buffer may not be passed to realloc, so the first move copies out of it.
    if (acc->text && acc->text != acc->base) {
        block = static_cast<char *>(std::realloc(acc->text, static_cast<std::size_t>(need)));
    } else {
        block = static_cast<char *>(std::malloc(static_cast<std::size_t>(need)));
        if (block && acc->text && used > 0)
            std::memcpy(block, acc->text, static_cast<std::size_t>(used));
    }
    if (!block) {
        // A failed realloc leaves the old block allocated; this frees it.
        TextAccumReset(acc);
        acc->allocFailed = 1;
        return false;
    }
    acc->text = block;
    acc->capacity = static_cast<std::int32_t>(need);
    return true;
}

// Counts n more bytes and returns where the part of them that fits goes,
// with its size in fit (null and 0 when nothing fits).
char *Claim(TTextAccum *acc, int n, int *fit)
{
    *fit = 0;
    if (n <= 0)
        return nullptr;
    const std::int32_t used = acc->length;
    acc->length = used > INT32_MAX - n ? INT32_MAX : used + n;
    const bool released = !acc->text && used > 0;
    if (acc->tooBig || acc->allocFailed || released)
        return nullptr;
    const std::int64_t end = std::int64_t(used) + n;
    // Equality counts as full, to keep a byte for the NUL: with capacity 8, 5 used and n 4, only 2
    // bytes fit.
    if (end >= acc->capacity) {
        if (!acc->mayGrow) {
            acc->tooBig = 1;
            *fit = std::max(0, acc->capacity - used - 1);
            return *fit && acc->text ? acc->text + used : nullptr;
        }
        if (!Grow(acc, end + 1, used))
            return nullptr;
    }
    *fit = n;
    return acc->text + used;
}

} // namespace

void TextAccumInit(TTextAccum *acc, char *buffer, int capacity, int maximum)
{
    acc->base = buffer;
    acc->text = buffer;
    acc->length = 0;
    acc->capacity = buffer ? std::max(capacity, 0) : 0;
    acc->maximum = maximum;
    acc->allocFailed = 0;
    acc->tooBig = 0;
    acc->mayGrow = maximum > acc->capacity;
}

void TextAccumAppend(TTextAccum *acc, const char *bytes, int n)
{
    int fit;
    if (char *to = Claim(acc, n, &fit))
        std::memcpy(to, bytes, static_cast<std::size_t>(fit));
}

void TextAccumAppendRun(TTextAccum *acc, char byte, int n)
{
    int fit;
    if (char *to = Claim(acc, n, &fit))
        std::memset(to, byte, static_cast<std::size_t>(fit));
}

char *TextAccumFinish(TTextAccum *acc)
{
    if (acc->text && acc->capacity > 0)
        acc->text[std::min(acc->length, acc->capacity - 1)] = 0;
    return acc->text;
}

void TextAccumReset(TTextAccum *acc)
{
    if (acc->text != acc->base)
        std::free(acc->text);
    // The length stays, so Claim can tell a released text from an empty one that never had a
    // buffer.
    acc->text = nullptr;
}
