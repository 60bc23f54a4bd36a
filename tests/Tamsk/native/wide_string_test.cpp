/*
 * Checks CWideString, a string that owns its UTF-16 array, through building, copying, slicing,
 * searching and error texts. Empty strings point at one common static text until MakeUnique gives
 * them an array of their own, and other copies are deep. Several tests pass a string its own text
 * as source or its own object as output, which must work even when the array is replaced on the
 * way.
 */
#include "Tamsk/native/wide_string.h"

#include "tests/Tamsk/native/buffer_views.h"

#include <gtest/gtest.h>

#include <cerrno>

using tamsk::CWideString;

TEST(WideString, EmptyStringsShareOneStaticText)
{
    CWideString a, b(nullptr), c(u"");
    EXPECT_EQ(a.Text(), b.Text());
    EXPECT_EQ(a.Text(), c.Text()) << "an empty text allocates nothing";
    EXPECT_EQ(a.Text()[0], u'\0');

    CWideString text(u"abc");
    text.Clear();
    EXPECT_EQ(text.Text(), a.Text());
    // Appending nothing must not allocate, so the pointer stays the common one.
    text.Append(u"");
    EXPECT_EQ(text.Text(), a.Text());

    ASSERT_TRUE(text.MakeUnique());
    EXPECT_NE(text.Text(), a.Text()) << "a private array even while empty";
    EXPECT_EQ(TextOf(text), u"");
}

TEST(WideString, CopiesAreDeep)
{
    CWideString original(u"one");
    CWideString copy(original);
    copy.Append(u'!');
    EXPECT_EQ(TextOf(original), u"one");
    EXPECT_EQ(TextOf(copy), u"one!");
    EXPECT_NE(original.Text(), copy.Text());

    copy = original;
    EXPECT_EQ(TextOf(copy), u"one");
    EXPECT_NE(original.Text(), copy.Text());
}

TEST(WideString, AssignAndAppend)
{
    CWideString text;
    text.Assign(u'x');
    EXPECT_EQ(TextOf(text), u"x");
    text.Append(u"yz");
    text.Append(text.Text()); // from itself, while the array grows
    EXPECT_EQ(TextOf(text), u"xyzxyz");
    // The source lies inside the array being overwritten: "xyzxyz" from index 4 is "yz".
    text.Assign(text.Text() + 4);
    EXPECT_EQ(TextOf(text), u"yz");
    text.Assign(static_cast<const char16_t *>(nullptr));
    EXPECT_TRUE(text.IsEmpty());
}

TEST(WideString, HexAppends)
{
    CWideString text;
    text.AppendHex8(0x0A);
    text.Append(u' ');
    // Each width pads with zeros to its full digit count, so 0xBEE becomes 0BEE.
    text.AppendHex16(0xBEE);
    text.Append(u' ');
    text.AppendHex32(0x12AB);
    text.Append(u' ');
    text.AppendHex64(0x0123456789ABCDEFull);
    text.Append(u' ');
    const std::uint8_t bytes[] = {0x00, 0xFF, 0x5C};
    text.AppendBytesHex(bytes, sizeof bytes);
    EXPECT_EQ(TextOf(text), u"0A 0BEE 000012AB 0123456789ABCDEF 00FF5C");
}

TEST(WideString, Mid)
{
    const CWideString text(u"abcdef");
    struct TCase {
        std::ptrdiff_t start, count;
        const char16_t *want;
    };
    // A start below 0 is moved to 0 with the count unchanged, so (-5, 2) gives "ab". A negative
    // count or a start at or past the end gives an empty text, and too large a count is cut to
    // what remains: (4, 99) gives "ef".
    const TCase cases[] = {
        {1, 3, u"bcd"},  {-5, 2, u"ab"},         {2, -1, u""}, {4, 99, u"ef"},
        {6, 1, u""},     {99, 1, u""},           {0, 6, u"abcdef"}, {0, PTRDIFF_MAX, u"abcdef"},
    };
    for (const TCase &c : cases) {
        // Starts with old text, so a case that should come out empty fails if Mid leaves the
        // output alone.
        CWideString out(u"old");
        ASSERT_TRUE(text.Mid(c.start, c.count, out));
        EXPECT_EQ(TextOf(out), c.want) << "Mid(" << c.start << ", " << c.count << ")";
    }
    CWideString out;
    text.MidToEnd(3, out);
    EXPECT_EQ(TextOf(out), u"def");

    CWideString self(u"abcdef");
    // Source and output are one object, so the slice must be taken before the old text is lost.
    self.Mid(2, 2, self);
    EXPECT_EQ(TextOf(self), u"cd");
}

TEST(WideString, Find)
{
    const CWideString text(u"a.b.c");
    EXPECT_EQ(text.Find(u"b.c"), 2);
    EXPECT_EQ(text.Find(u"x"), -1);
    EXPECT_EQ(text.Find(nullptr), -1);
    EXPECT_EQ(text.FindChar(u'.'), 1);
    EXPECT_EQ(text.FindLastChar(u'.'), 3);
    EXPECT_EQ(text.FindChar(u'z'), -1);

    const CWideString empty;
    // An empty pattern in an empty text is not found, unlike std::u16string::find, which gives 0.
    EXPECT_EQ(empty.Find(u""), -1);
    EXPECT_EQ(empty.FindChar(u'a'), -1);
    EXPECT_EQ(empty.FindLastChar(u'a'), -1);
}

TEST(WideString, SetCapacityKeepsTheText)
{
    CWideString text(u"abc");
    ASSERT_TRUE(text.SetCapacity(10));
    EXPECT_EQ(text.Capacity(), 10u);
    EXPECT_EQ(TextOf(text), u"abc");
    // The last of the ten units is readable and zero.
    EXPECT_EQ(text.Text()[9], u'\0');
    ASSERT_TRUE(text.SetCapacity(1));
    // "abc" needs 3 units and a terminator, so a request for 1 is raised to 4.
    EXPECT_EQ(text.Capacity(), 4u) << "never less than the text and its terminator";
    EXPECT_EQ(TextOf(text), u"abc");
}

TEST(WideString, LastErrorText)
{
    CWideString text;
    ASSERT_TRUE(text.SetLastErrorText(ENOENT));
    EXPECT_EQ(TextOf(text), u"ERROR:2 - No such file or directory");

    // Without an argument the code is taken from errno, so nothing that could change errno may
    // come between these two lines.
    errno = EACCES;
    ASSERT_TRUE(text.SetLastErrorText());
    EXPECT_EQ(TextOf(text), u"ERROR:13 - Permission denied");

    ASSERT_TRUE(text.SetLastErrorText(-7));
    // Only the prefix is compared, as the wording for an unknown code differs between C libraries.
    EXPECT_EQ(text.Find(u"ERROR:-7 - "), 0);
}
