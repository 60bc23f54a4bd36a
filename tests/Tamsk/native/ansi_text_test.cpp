/*
 * Tests conversion between UTF-16 and the bytes of the character set in force for the process.
 * Each test first installs a locale through a scope object, since that setting decides the outcome
 * in both directions, and the old one returns when the test ends. Substitution is kept apart from
 * failure: text that cannot be converted still succeeds with replacement characters, while a null
 * pointer fails and empties the output.
 */
#include "Tamsk/native/ansi_text.h"

#include "tests/Tamsk/native/buffer_views.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using tamsk::CByteBuffer;
using tamsk::CWideString;
using tamsk::ToNarrow;
using tamsk::ToWide;

namespace {

// Switches the character set of the process for one test.
class CLocaleScope {
public:
    // A null name only queries. The answer is copied because a later setlocale call may overwrite
    // the returned text.
    explicit CLocaleScope(const char *name) : m_saved(std::setlocale(LC_CTYPE, nullptr))
    {
        m_ok = std::setlocale(LC_CTYPE, name) != nullptr;
    }
    ~CLocaleScope() { std::setlocale(LC_CTYPE, m_saved.c_str()); }
    bool Ok() const { return m_ok; }

private:
    std::string m_saved;
    bool m_ok = false;
};

} // namespace

TEST(AnsiText, AsciiLocaleSubstitutesWhatItCannotHold)
{
    CLocaleScope scope("C");
    CByteBuffer narrow;
    EXPECT_EQ(ToNarrow(u"abc", narrow), 4u) << "the terminating zero counts";
    EXPECT_EQ(BytesOf(narrow), (Bytes{'a', 'b', 'c', 0}));
    EXPECT_EQ(ToNarrow(u"a\u00E9\u20ACz", narrow), 5u);
    EXPECT_EQ(BytesOf(narrow), (Bytes{'a', '?', '?', 'z', 0}));

    CWideString wide(u"old");
    ASSERT_TRUE(ToWide("x\xE9y", wide));
    EXPECT_EQ(TextOf(wide), u"x\uFFFDy");
}

TEST(AnsiText, Utf8Locale)
{
    CLocaleScope scope("C.UTF-8");
    ASSERT_TRUE(scope.Ok());
    struct TCase {
        std::u16string wide;
        std::string narrow;
    };
    const TCase cases[] = {
        {u"", ""},
        {u"caf\u00E9", "caf\xC3\xA9"},
        {u"\u20AC1", "\xE2\x82\xAC" "1"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"}, // a surrogate pair
    };
    for (const TCase &c : cases) {
        CByteBuffer narrow;
        std::string withZero = c.narrow + '\0';
        EXPECT_EQ(ToNarrow(c.wide.c_str(), narrow), withZero.size());
        EXPECT_EQ(BytesOf(narrow), BytesOf(withZero));
        CWideString wide;
        ASSERT_TRUE(ToWide(c.narrow.c_str(), wide));
        EXPECT_EQ(TextOf(wide), c.wide);
    }
}

TEST(AnsiText, BadInput)
{
    CLocaleScope scope("C.UTF-8");
    CByteBuffer narrow;
    // An array is used because a string literal cannot name a lone surrogate by escape. Each one
    // becomes a single "?".
    const char16_t loneSurrogates[] = {u'a', 0xD800, u'b', 0xDC00, 0};
    EXPECT_EQ(ToNarrow(loneSurrogates, narrow), 5u);
    EXPECT_EQ(BytesOf(narrow), (Bytes{'a', '?', 'b', '?', 0}));
    EXPECT_EQ(ToNarrow(nullptr, narrow), 0u);
    EXPECT_TRUE(narrow.IsEmpty());

    CWideString wide(u"old");
    // 0xC3 wants a continuation byte; "(" is none and is kept, so just the lead is replaced. The
    // two bytes at the end give one replacement each.
    ASSERT_TRUE(ToWide("a\xC3(\xE2\x82", wide)) << "a cut sequence and one cut short at the end";
    EXPECT_EQ(TextOf(wide), u"a\uFFFD(\uFFFD\uFFFD");
    EXPECT_FALSE(ToWide(nullptr, wide));
    EXPECT_TRUE(wide.IsEmpty());
}
