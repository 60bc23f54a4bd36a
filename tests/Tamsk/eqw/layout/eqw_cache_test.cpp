// The display cache: one entry per text and print settings, the oldest
// pushed out, views' entries found only by number.
#include "Tamsk/eqw/layout/eqw_cache.h"
#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/numbers/format/print_data.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class EqwCacheTest : public ::testing::Test {
protected:
    TEqwCache cache;
};

TEST_F(EqwCacheTest, SameTextGivesTheSameEntry)
{
    TEqwCacheEntry *first = cache.Get(u"1+2", nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->tree, nullptr);
    CEqw5Tree *tree = first->tree;
    const std::uint32_t counter = cache.counter;
    TEqwCacheEntry *again = cache.Get(u"1+2", nullptr);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->tree, tree);
    EXPECT_EQ(cache.counter, counter);
    EXPECT_EQ(first->key, EqwCacheKey(u"1+2", 3));
    EXPECT_EQ(cache.Get(nullptr, nullptr), nullptr);
}

TEST_F(EqwCacheTest, TheSixtyFifthTextPushesOutTheFirst)
{
    std::vector<std::u16string> texts;
    for (int i = 0; i < 65; ++i) {
        std::string n = std::to_string(i);
        texts.emplace_back(n.begin(), n.end());
    }
    TEqwCacheEntry *first = cache.Get(texts[0].c_str(), nullptr);
    const std::uint32_t firstNumber = first->number;
    for (int i = 1; i < 64; ++i)
        cache.Get(texts[static_cast<std::size_t>(i)].c_str(), nullptr);
    EXPECT_NE(cache.FindByNumber(firstNumber), nullptr);
    cache.Get(texts[64].c_str(), nullptr);
    EXPECT_EQ(cache.FindByNumber(firstNumber), nullptr);
    EXPECT_NE(cache.FindByNumber(firstNumber + 1), nullptr);
    // Found again only by building it anew.
    const std::uint32_t counter = cache.counter;
    cache.Get(texts[0].c_str(), nullptr);
    EXPECT_EQ(cache.counter, counter + 1);
}

TEST_F(EqwCacheTest, ViewEntriesAreFoundByNumberNeverByGet)
{
    // A text whose CRC is 255 would once have matched a view's key.
    auto *tree = new CEqw5Tree(EqwDisplaySettings(), u"view");
    TEqwCacheEntry *view = cache.Insert(tree);
    EXPECT_EQ(view->key, TEqwCache::kViewKey);
    EXPECT_EQ(cache.FindByNumber(view->number), view);
    EXPECT_EQ(cache.FindByTree(tree), view);
    TEqwCacheEntry *got = cache.Get(u"view", nullptr);
    ASSERT_NE(got, nullptr);
    EXPECT_NE(got->tree, tree);
}

TEST_F(EqwCacheTest, TwoSettingsOrTwoTextsWithOneCrcGiveTwoEntries)
{
    CVexaPrintData standard, comma;
    comma.decimalMark = u',';
    // Entries move as new ones come in: keep the trees.
    CEqw5Tree *a = cache.Get(u"1.5", &standard)->tree;
    CEqw5Tree *b = cache.Get(u"1.5", &comma)->tree;
    CEqw5Tree *c = cache.Get(u"1.5", nullptr)->tree;
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(a, c);
    EXPECT_EQ(cache.Get(u"1.5", &comma)->tree, b);
    // Two texts with one CRC: the CRC is only a hash.
    TEqwCacheEntry *x = cache.Get(u"x", nullptr);
    CEqw5Tree *xTree = x->tree;
    x->key = EqwCacheKey(u"y", 1);
    EXPECT_NE(cache.Get(u"y", nullptr)->tree, xTree);
}

} // namespace
