/*
 * Checks a linked list of wide strings that owns its entries: Append copies the text to the tail,
 * First and Last expose the ends, and ContainsNoCase compares whole texts. The tests also cover
 * the empty list, a null search text and the freeing of a very long chain.
 */
#include "Tamsk/native/wide_string_list.h"

#include "tests/Tamsk/native/buffer_views.h"

#include <gtest/gtest.h>

using tamsk::CWideString;
using tamsk::CWideStringList;

TEST(WideStringList, KeepsCopiesInOrder)
{
    CWideStringList list;
    EXPECT_EQ(list.Last(), nullptr);
    CWideString name(u"first");
    list.Append(name);
    list.Append(CWideString(u"second"));
    // Changing the source after Append must leave the stored "first" alone.
    name.Assign(u"changed");

    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(TextOf(list.First()->text), u"first");
    EXPECT_EQ(TextOf(list.Last()->text), u"second");
    // With two entries the head's owning link leads straight to the tail.
    EXPECT_EQ(list.First()->next.get(), list.Last());
}

TEST(WideStringList, ContainsNoCase)
{
    CWideStringList list;
    list.Append(CWideString(u"Readme.TXT"));
    list.Append(CWideString(u"\u00C9t\u00E9"));
    struct TCase {
        const char16_t *text;
        bool want;
    };
    const TCase cases[] = {
        {u"readme.txt", true},  {u"README.TXT", true},       {u"Readme.TXT", true},
        {u"readme.tx", false},  {u"readme.txt2", false},     {u"", false},
        {u"\u00C9t\u00E9", true}, {u"@EADME.TXT", false}, // '@' and 'R' differ by the case bit only
        {nullptr, false},
    };
    // A match needs equal length: "readme.tx" and "readme.txt2" both fail against "Readme.TXT".
    // Null finds nothing.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(list.ContainsNoCase(cases[i].text), cases[i].want) << "case " << i;

    EXPECT_TRUE(list.ContainsNoCase(list.First()->text.Text())) << "the very same text";
}

TEST(WideStringList, LongListIsFreedWithoutRecursion)
{
    CWideStringList list;
    const CWideString item(u"x");
    // Each node owns the next, so plain nested destructors would go 100000 calls deep when the
    // list leaves scope and could exhaust the stack.
    for (int i = 0; i < 100000; ++i)
        ASSERT_TRUE(list.Append(item));
    EXPECT_EQ(list.Count(), 100000u);
}
