/*
 * Checks a builder that appends text, numbers and points to a caller's fixed UTF-16 buffer, a
 * tokenizer that splits text at a separator, and the measuring of text lines. The builder's room
 * counts characters without the terminator, so each buffer here is longer than the room passed
 * with it. Appends use up the room and cut what does not fit. Tokens pass from the tokenizer
 * straight into the builder through AppendToken.
 */
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/language/objects/objects.h"
#include "tests/support/tree_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr char16_t kEllipsis = u'\u2026';

// The sign lives in kind, apart from the digits, so -3 is built as the value 3 with its kind
// changed.
TBcdReal RealOf(int n)
{
    TBcdReal value;
    RealObjectValue(StaticReal(n < 0 ? -n : n), &value);
    if (n < 0)
        value.kind = KindNegative;
    return value;
}

TBcdReal Pi()
{
    // A real zero fills in the whole struct first; the fields that make up pi are then
    // overwritten.
    TVexaObj *pi = NewRealFromInt(0, true);
    TBcdReal value;
    RealObjectValue(pi, &value);
    ReleaseObject(pi);
    value.exponent = 0;
    // Each hex digit holds one decimal digit: with exponent 0, 0314159265359 reads as
    // 3.14159265359.
    value.mantissa = 0x0314159265359000ull;
    value.kind = KindPositive;
    return value;
}

} // namespace

TEST(TextBuilder, ClippedAppendsMarkWhatWasCut)
{
    // The smaller of n and room sets the limit, and the ellipsis counts towards it: ABCDEF with n
    // 4 and room 2 keeps one letter and the mark. ABCD fits n exactly and gets no mark.
    struct Case {
        const char16_t *text;
        int n;
        int room;
        std::u16string expected;
    } cases[] = {
        {u"ABCDEF", 4, 10, std::u16string(u"ABC") + kEllipsis},
        {u"ABCD", 4, 10, u"ABCD"},
        {u"AB", 4, 10, u"AB"},
        {u"ABCDEF", 4, 2, std::u16string(u"A") + kEllipsis},
        {u"ABCDEF", 0, 10, u""},
        {u"ABCDEF", 4, 0, u""},
        {nullptr, 4, 10, u""},
    };
    for (const Case &c : cases) {
        // The leading junk proves that a terminator is written even when nothing is appended.
        char16_t buffer[16] = {u'x', u'x'};
        TTextBuilder builder(buffer, c.room);
        builder.AppendClipped(c.text, c.n);
        EXPECT_EQ(std::u16string(buffer), c.expected) << Narrow(c.text) << " n=" << c.n << " room=" << c.room;
        EXPECT_EQ(builder.room, c.room - static_cast<int>(c.expected.size()));
    }
}

TEST(TextBuilder, AppendsStopAtTheRoomAndKeepTheTerminator)
{
    char16_t buffer[8];
    TTextBuilder empty(buffer, 0);
    empty.AppendText(u"abc");
    empty.AppendSigned(-5);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(empty.cursor, buffer);

    char16_t small[6];
    TTextBuilder builder(small, 5);
    // Only two of the six characters are taken, which leaves room for c, d and e of the next text.
    builder.Append(u"abcdef", 2);
    builder.AppendText(u"cdefgh");
    EXPECT_EQ(std::u16string(small), u"abcde");
    EXPECT_EQ(builder.room, 0);

    char16_t pair[4];
    TTextBuilder tight(pair, 2);
    // -3 fills both places, so the comma and the 12 are dropped.
    tight.AppendIntPair(-3, 12);
    EXPECT_EQ(std::u16string(pair), u"-3") << "the comma only when room remains";

    char16_t numbers[32];
    TTextBuilder wide(numbers, 31);
    // This value is above the signed 32-bit maximum, so treating it as signed would print a
    // negative number.
    wide.AppendUnsigned(4000000000u);
    wide.AppendText(u" ");
    wide.AppendIntPair(-3, 12);
    EXPECT_EQ(Narrow(numbers), "4000000000 -3,12");
}

TEST(TextBuilder, NumbersVectorsAndRanges)
{
    const TBcdReal one = RealOf(1), two = RealOf(2), minus = RealOf(-3), four = RealOf(4);
    char16_t buffer[64];
    TTextBuilder builder(buffer, 63);
    builder.AppendVector2(&one, &minus);
    EXPECT_EQ(Narrow(buffer), Narrow(u"\u30081,\u22123\u3009"));

    // A new builder starts at the front of the buffer again and overwrites the earlier text.
    TTextBuilder range(buffer, 63);
    range.AppendRange(&minus, &one, &two, &four);
    EXPECT_EQ(Narrow(buffer), Narrow(u"\u22123\u20261\u00D72\u20264"));

    TTextBuilder cut(buffer, 3);
    // Room 3 holds the first two values and the ellipsis between them; the rest is dropped.
    cut.AppendRange(&one, &two, &two, &four);
    EXPECT_EQ(Narrow(buffer), Narrow(u"1\u20262"));
}

TEST(TextBuilder, PointsFitTheirPixelWidth)
{
    const TBcdReal pi = Pi(), two = RealOf(2);
    char16_t wide[64];
    TTextBuilder roomy(wide, 63);
    // The result is the width left over, so a value of 0 or more means that the point fitted.
    const int left = roomy.AppendPointFit({pi, two, PointFitWord(300, 0, false, false)});
    const std::u16string full(wide);
    EXPECT_EQ(full.front(), u'(');
    EXPECT_EQ(full.back(), u')');
    EXPECT_NE(full.find(u",\u2009"), std::u16string::npos);
    EXPECT_NE(full.find(u"3.14159265359"), std::u16string::npos) << Narrow(wide);
    EXPECT_GE(left, 0);

    // A narrow width shortens x, which takes the room that y leaves.
    char16_t narrow[64];
    TTextBuilder tight(narrow, 63);
    const int spare = tight.AppendPointFit({pi, two, PointFitWord(60, 0, false, false)});
    const std::u16string fitted(narrow);
    EXPECT_LT(fitted.size(), full.size()) << Narrow(narrow);
    EXPECT_NE(fitted.find(u"3.1"), std::u16string::npos) << Narrow(narrow);
    EXPECT_NE(fitted.find(u"\u20092)"), std::u16string::npos) << Narrow(narrow);
    EXPECT_GE(spare, 0);
    EXPECT_LT(spare, left);
}

TEST(TextBuilder, TokensComeBetweenSeparators)
{
    // An empty token has length 0, just like the end, so the length alone does not tell them
    // apart: x;;yz; gives 1, 0, 2 and then 0.
    struct Case {
        const char16_t *text;
        char16_t separator;
        std::vector<std::u16string> tokens;   // then 0 for good
    } cases[] = {
        {u"a,b", u',', {u"a", u"b"}},
        {u"ab", u',', {u"ab"}},
        {u"", u',', {}},
        {u",", u',', {u""}},
        {u"x;;yz;", u';', {u"x", u"", u"yz"}},
        {nullptr, u',', {}},
    };
    for (const Case &c : cases) {
        TTextTokenizer tokenizer{c.text, c.separator};
        for (const std::u16string &expected : c.tokens) {
            const char16_t *start = nullptr;
            const std::int32_t n = tokenizer.Next(&start);
            ASSERT_EQ(n, static_cast<std::int32_t>(expected.size())) << Narrow(c.text);
            EXPECT_EQ(std::u16string(start, static_cast<std::size_t>(n)), expected) << Narrow(c.text);
        }
        // Asking twice shows that the tokenizer does not run on past the end of the text.
        for (int again = 0; again < 2; ++again) {
            const char16_t *start = nullptr;
            EXPECT_EQ(tokenizer.Next(&start), 0) << Narrow(c.text) << ": the end stays the end";
        }
    }
}

TEST(TextBuilder, TokensAppendWhenNotEmptyWithinTheRoom)
{
    char16_t buffer[8] = {};
    TTextBuilder builder(buffer, 4);
    TTextTokenizer tokenizer{u"x;;yz;uvw", u';'};
    // Five calls cover x, the empty token, yz, uvw and one call past the end. The first three use
    // 3 of the 4 places, so only u of uvw fits.
    for (int i = 0; i < 5; ++i)
        builder.AppendToken(tokenizer);
    EXPECT_EQ(std::u16string(buffer), u"xyzu") << "the empty token adds nothing; the room ends the last";
    EXPECT_EQ(builder.room, 0);
}

TEST(TextBuilder, TextLinesMeasureTheirSegmentsOnly)
{
    for (int font : {0, 2, 4}) {
        // Splitting at the bar leaves the opening bracket, the comma with its thin space and the
        // closing bracket; the bars themselves add no width.
        EXPECT_EQ(MeasureTextLines(u"(|,\u2009|)", u'|', font), MeasurePointPunctuation(font)) << font;
        EXPECT_EQ(MeasureTextLines(u"ab\ncd", u'\n', font), MeasureTextLines(u"abcd", u'\n', font)) << font;
        EXPECT_GT(MeasureTextLines(u"abcd", u'\n', font), 0) << font;
        EXPECT_EQ(MeasureTextLines(u"\n\n", u'\n', font), 0) << "empty segments count 0";
        EXPECT_EQ(MeasureTextLines(nullptr, u'\n', font), 0);
    }
}
