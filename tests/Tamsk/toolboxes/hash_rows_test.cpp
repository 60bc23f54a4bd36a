/*
 * Exercises CHashRows, which finds a row number by hash alone; it is never given the name. Two
 * inserts of one hash make it ambiguous, so Find reports HeldTwice rather than either row, until
 * Clear.
 */
#include "Tamsk/toolboxes/hash_rows.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::uint64_t HashOf(const std::u16string &name) { return std::hash<std::u16string>{}(name); }

std::u16string Named(int row)
{
    return u"N" + Latin1ToUtf16(std::to_string(row));
}

TEST(HashRows, KeepsEveryRowThroughItsGrowth)
{
    CHashRows rows;
    EXPECT_EQ(rows.Find(HashOf(u"A")), CHashRows::NotHeld);
    // Enough rows to make the table grow repeatedly from empty, since no Reserve precedes the
    // inserts.
    constexpr int kRows = 5000;
    for (int row = 0; row < kRows; ++row)
        rows.Insert(HashOf(Named(row)), row);
    int kept = 0;
    // The comparison adds 1 for a match, so one check covers all rows.
    for (int row = 0; row < kRows; ++row)
        kept += rows.Find(HashOf(Named(row))) == row;
    EXPECT_EQ(kept, kRows);
    EXPECT_EQ(rows.Find(HashOf(u"Absent")), CHashRows::NotHeld);
}

TEST(HashRows, AHashGivenTwiceGivesNoRowUntilCleared)
{
    CHashRows rows;
    rows.Insert(HashOf(u"Twice"), 0);
    rows.Insert(HashOf(u"Other"), 1);
    rows.Insert(HashOf(u"Twice"), 2);
    EXPECT_EQ(rows.Find(HashOf(u"Twice")), CHashRows::HeldTwice);
    EXPECT_EQ(rows.Find(HashOf(u"Other")), 1);
    // Growing keeps the mark.
    rows.Reserve(1000);
    EXPECT_EQ(rows.Find(HashOf(u"Twice")), CHashRows::HeldTwice);
    rows.Clear();
    EXPECT_EQ(rows.Find(HashOf(u"Twice")), CHashRows::NotHeld);
    rows.Insert(HashOf(u"Twice"), 5);
    EXPECT_EQ(rows.Find(HashOf(u"Twice")), 5);
}

} // namespace
