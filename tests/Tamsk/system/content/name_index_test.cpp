#include "Tamsk/system/content/name_index.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// A list of names as the system keeps its notes or programs, with its index.
struct TNamedList {
    std::vector<std::u16string> names;
    CNameIndex index;

    void Append(std::u16string name)
    {
        names.push_back(std::move(name));
        index.Appended(names.back(), static_cast<int>(names.size()) - 1);
    }
    int Find(std::u16string_view name)
    {
        return index.Find(name, static_cast<int>(names.size()),
                          [this](int i) { return std::u16string_view(names[static_cast<std::size_t>(i)]); });
    }
};

std::u16string Numbered(const char16_t *stem, int n)
{
    return stem + Latin1ToUtf16(std::to_string(n));
}

TEST(NameIndex, FindsEveryNameOfAListFilledOneByOne)
{
    TNamedList list;
    EXPECT_EQ(list.Find(u"Item0"), -1);
    // Filled past several growths of the table, found at every step.
    for (int i = 0; i < 3000; ++i) {
        list.Append(Numbered(u"Item", i));
        ASSERT_EQ(list.Find(list.names.back()), i);
    }
    for (int i = 0; i < 3000; i += 7)
        EXPECT_EQ(list.Find(Numbered(u"Item", i)), i);
    EXPECT_EQ(list.Find(u"Item3000"), -1);
    EXPECT_EQ(list.Find(u"item1"), -1);
    EXPECT_EQ(list.Find(u""), -1);
}

TEST(NameIndex, TheFirstOfTwoItemsOfOneNameIsFound)
{
    struct TCase {
        const char *what;
        std::vector<std::u16string> names;
        std::u16string wanted;
        int found;
    };
    const TCase cases[] = {
        {"twice", {u"A", u"B", u"A"}, u"A", 0},
        {"three times", {u"B", u"A", u"A", u"A"}, u"A", 1},
        {"the other name", {u"A", u"B", u"A"}, u"B", 1},
        {"a prefix", {u"AB", u"A"}, u"A", 1},
        {"empty list", {}, u"A", -1},
    };
    for (const TCase &c : cases) {
        TNamedList list;
        for (const std::u16string &name : c.names)
            list.Append(name);
        EXPECT_EQ(list.Find(c.wanted), c.found) << c.what;
        // Made from the whole list rather than filled: the same answer.
        list.index.Forget();
        EXPECT_EQ(list.Find(c.wanted), c.found) << c.what << " (made again)";
    }
}

TEST(NameIndex, AListChangedBehindItsBackIsSearched)
{
    TNamedList list;
    for (const char16_t *name : {u"A", u"B", u"C", u"D"})
        list.Append(name);
    ASSERT_EQ(list.Find(u"C"), 2);
    // Moved without the table being told: the item the table names no
    // longer holds the name, and the list is searched.
    std::swap(list.names[0], list.names[2]);
    EXPECT_EQ(list.Find(u"C"), 0);
    EXPECT_EQ(list.Find(u"A"), 2);
    // Removed and told: found where it is now.
    list.names.erase(list.names.begin());
    list.index.Forget();
    EXPECT_EQ(list.Find(u"C"), -1);
    EXPECT_EQ(list.Find(u"D"), 2);
    // Appended at a place the table did not expect: made again.
    list.names.push_back(u"E");
    list.index.Appended(u"F", 7);
    EXPECT_EQ(list.Find(u"E"), 3);
    EXPECT_EQ(list.Find(u"F"), -1);
}

} // namespace
