/*
 * Pins the conversion of UTF-8 into a newly allocated, NUL-terminated UTF-16 text. Either the
 * whole input is converted or the result is null; a valid beginning is not returned on its own.
 */
#include "Tamsk/toolboxes/utf8_to_wide.h"

#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace {

// The text is released with free, so unique_ptr needs this in place of its default delete.
struct TFree {
    void operator()(char16_t *p) const { std::free(p); }
};

} // namespace

TEST(Utf8ToNewWideText, ValidTexts)
{
    // Code points above U+FFFF take two units: U+1F600 becomes 0xD83D 0xDE00. An empty input gives
    // an empty text, not null.
    struct TCase {
        const char *utf8;
        std::u16string want;
    } const cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"\xC3\xA9t\xC3\xA9", u"\u00e9t\u00e9"},
        {"\xE2\x82\xAC", u"\u20ac"},
        {"\xEF\xBF\xBF", u"\uffff"},
        {"\xF0\x9F\x98\x80!", u"\U0001F600!"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80", u"\u007f\u0080\u07ff\u0800"},
    };
    for (const TCase &c : cases) {
        std::unique_ptr<char16_t, TFree> wide(Utf8ToNewWideText(c.utf8));
        ASSERT_NE(wide, nullptr) << c.utf8;
        EXPECT_EQ(std::u16string(wide.get()), c.want) << c.utf8;
    }
}

TEST(Utf8ToNewWideText, InvalidTextsGiveNull)
{
    // Overlong forms fail even though their bits decode: E0 80 AF would give 0x2F, which fits one
    // byte. F4 90 80 80 would give 0x110000, one past the last code point.
    const char *const cases[] = {
        "\x80",                 // stray continuation
        "a\xC3",                // cut at the end
        "\xE2\x82",             // cut before the NUL
        "\xC3\x28",             // continuation missing
        "\xC0\x80",             // overlong NUL
        "\xC1\xBF",             // overlong two bytes
        "\xE0\x80\xAF",         // overlong three bytes
        "\xF0\x8F\xBF\xBF",     // overlong four bytes
        "\xED\xA0\x80",         // surrogate
        "\xED\xBF\xBF",         // surrogate
        "\xF4\x90\x80\x80",     // above U+10FFFF
        "\xF8\x88\x80\x80\x80", // five-byte form
        "\xFF",
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Utf8ToNewWideText(cases[i]), nullptr) << "case " << i;
    EXPECT_EQ(Utf8ToNewWideText(nullptr), nullptr);
}
