/*
 * Pins helpers for NUL-terminated UTF-16 text: measuring, bounded copying and appending, writing
 * integers as digits, and comparing a counted name with a whole one. Capacities are in units and
 * include the NUL. The copy and append cases compare the whole destination, so both a missing NUL
 * and a stray write show up.
 */
#include "Tamsk/toolboxes/wide_text.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace {

// A destination of 8 units holding start, the rest filled with '#' so that
// any write past the capacity shows.
struct TWideBuffer {
    char16_t units[8];
    // start may hold at most 7 units, because its NUL must also fit into the 8.
    explicit TWideBuffer(const std::u16string &start)
    {
        std::fill(std::begin(units), std::end(units), u'#');
        std::copy(start.begin(), start.end(), units);
        units[start.size()] = 0;
    }
    // The explicit count keeps the units after a NUL, which a plain pointer conversion would drop.
    std::u16string Raw() const { return {units, 8}; }
};

} // namespace

TEST(WideText, LengthAndEnd)
{
    const char16_t text[] = u"h\u00e9llo";
    EXPECT_EQ(WStrLen(text), 5);
    EXPECT_EQ(WStrLen(u""), 0);
    EXPECT_EQ(WStrLen(nullptr), 0);
    EXPECT_EQ(WStrEnd(text), text + 5);
    EXPECT_EQ(WStrEnd(static_cast<const char16_t *>(nullptr)), nullptr);
}

TEST(WideText, CopyAndCatStayWithinCapacity)
{
    // For appending, capacity is the size of the whole destination, not the room left: "ab" plus
    // "cdef" with 5 gives "abcd" and a NUL. A null source acts as an empty text, and with capacity
    // 0 not even a NUL is written. The wanted texts are built with a count of 8 because they
    // contain NULs.
    struct TCase {
        const char *label;
        bool cat;
        std::u16string start;
        const char16_t *source;
        int capacity;
        std::u16string want; // all 8 units afterwards
    } const cases[] = {
        {"copy cut",           false, u"",   u"hello", 3, std::u16string(u"he\0#####", 8)},
        {"copy whole",         false, u"",   u"hi",    8, std::u16string(u"hi\0#####", 8)},
        {"copy null source",   false, u"xy", nullptr,  8, std::u16string(u"\0y\0#####", 8)},
        {"copy capacity 0",    false, u"xy", u"hello", 0, std::u16string(u"xy\0#####", 8)},
        {"copy capacity 1",    false, u"xy", u"hello", 1, std::u16string(u"\0y\0#####", 8)},
        {"cat cut",            true,  u"ab", u"cdef",  5, std::u16string(u"abcd\0###", 8)},
        {"cat whole",          true,  u"ab", u"cd",    8, std::u16string(u"abcd\0###", 8)},
        {"cat full already",   true,  u"ab", u"cd",    3, std::u16string(u"ab\0#####", 8)},
        {"cat length >= n",    true,  u"abc", u"d",    3, std::u16string(u"abc\0####", 8)},
        {"cat null source",    true,  u"ab", nullptr,  8, std::u16string(u"ab\0#####", 8)},
    };
    for (const TCase &c : cases) {
        TWideBuffer buffer(c.start);
        char16_t *result = c.cat ? WStrCatN(buffer.units, c.source, c.capacity)
                                 : WStrCopyN(buffer.units, c.source, c.capacity);
        EXPECT_EQ(result, buffer.units) << c.label;
        EXPECT_EQ(buffer.Raw(), c.want) << c.label;
    }
}

TEST(WideText, CatCheckedRefusesADestinationWithoutNul)
{
    char16_t full[4] = {u'a', u'b', u'c', u'd'};
    // None of the 4 units is a NUL, so there is no end to append at: the result is 1 and nothing
    // changes.
    EXPECT_EQ(WStrCatChecked(full, 4, u"xyz"), 1);
    EXPECT_EQ(std::u16string(full, 4), u"abcd");

    TWideBuffer buffer(u"ab");
    // Cutting is not a failure here: only "cd" fits, and the result is still 0.
    EXPECT_EQ(WStrCatChecked(buffer.units, 5, u"cdef"), 0);
    EXPECT_EQ(buffer.Raw(), std::u16string(u"abcd\0###", 8));
}

TEST(WideText, IntegersAsDigits)
{
    struct TCase {
        std::u16string got;
        std::u16string want;
    };
    // UIntToWStr returns the position of the NUL, so out to end is the text. A base outside 2 to
    // 36 gives an empty text, with end equal to out. The 40 units hold even 32 binary digits and
    // the NUL.
    auto unsignedText = [](std::uint32_t v, int base) {
        char16_t out[40];
        char16_t *end = UIntToWStr(v, out, base);
        EXPECT_EQ(*end, 0);
        return std::u16string(out, end);
    };
    auto signedText = [](std::int32_t v) {
        char16_t out[40];
        char16_t *end = IntToWStr(v, out, 10);
        EXPECT_EQ(*end, 0);
        return std::u16string(out, end);
    };
    // Unlike the two functions above, Int64ToWStr returns the start of the text, so its result can
    // be read directly as a string.
    auto wideText = [](std::int64_t v) {
        char16_t out[40];
        return std::u16string(Int64ToWStr(v, out));
    };
    // The lowest values matter because their magnitude does not fit the signed type: 2147483648 is
    // one more than INT32_MAX, so plain negation would overflow.
    const TCase cases[] = {
        {unsignedText(4294967295u, 10), u"4294967295"},
        {unsignedText(0, 10), u"0"},
        {unsignedText(5, 2), u"101"},
        {unsignedText(255, 16), u"FF"},
        {unsignedText(35, 36), u"Z"},
        {unsignedText(12, 1), u""},
        {unsignedText(12, 0), u""},
        {unsignedText(12, 37), u""},
        {signedText(INT32_MIN), u"-2147483648"},
        {signedText(-5), u"-5"},
        {signedText(0), u"0"},
        {signedText(INT32_MAX), u"2147483647"},
        {wideText(-5), u"-5"},
        {wideText(0), u"0"},
        {wideText(9), u"9"},
        {wideText(10), u"10"},
        {wideText(1000000000000000000), u"1000000000000000000"},
        {wideText(INT64_MAX), u"9223372036854775807"},
        {wideText(INT64_MIN), u"-9223372036854775808"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(WideText, EqualsNComparesACutNameWithAWholeOne)
{
    // The text goes on past the name, as a name cut out of an expression does.
    const char16_t *text = u"limit(X,0)";
    // Both lengths must agree as well as the units, and case counts. With 6 the name is "limit(",
    // which runs on past the NUL of wanted. A negative length equals nothing, not even the empty
    // text.
    const struct {
        int length;
        const char16_t *wanted;
        bool equal;
    } cases[] = {
        {5, u"limit", true},
        {4, u"limit", false},   // the name is a prefix of wanted
        {5, u"limi", false},    // wanted is a prefix of the name
        {6, u"limit", false},
        {5, u"limiT", false},
        {5, u"Limit", false},
        {0, u"", true},
        {0, u"l", false},
        {-1, u"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WStrEqualsN(text, c.length, c.wanted), c.equal)
            << c.length << " units against " << std::u16string(c.wanted).size() << " units";
}
