/*
 * Checks how Home's history rows are grouped, measured, placed and kept, using a fake history of
 * fixed sizes so that the expected positions are plain arithmetic. The row cache asks the fake
 * source for flags, whose serials decide the groups, and for sizes, and the fake counts those
 * measurements. The layout cases share one parameterised test, while the cache tests cover group
 * bounds, invalidation and moving rows. The last test uses neither and checks the bit fields
 * packed into an entry's flags.
 */
#include "Tamsk/home/history/home_entry_flags.h"
#include "Tamsk/home/history/home_rows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct TFakeEntry {
    bool result;
    int serial;
    int width;
    int height;
};

// A history of fixed row sizes; index 0 the newest.
class CFakeSource : public CHomeRowSource {
public:
    explicit CFakeSource(std::vector<TFakeEntry> entries) : m_entries(std::move(entries))
    {
        // Reads m_entries because the parameter has already been moved from. The flag vector does
        // not grow after this loop, so the pointers RowEntryFlags gives out stay good.
        for (const TFakeEntry &e : m_entries)
            m_flags.push_back(SerialFlags(e.serial) | (e.result ? EntryIsResult : 0u));
    }
    int RowEntryCount() const override { return static_cast<int>(m_entries.size()); }
    const std::uint32_t *RowEntryFlags(int i) const override
    {
        return i >= 0 && i < RowEntryCount() ? &m_flags[static_cast<std::size_t>(i)] : nullptr;
    }
    void MeasureRow(int i, THomeRow &row) override
    {
        // Lets a test tell a fresh measurement from a row that was reused.
        ++measured;
        row.width = m_entries[static_cast<std::size_t>(i)].width;
        row.height = m_entries[static_cast<std::size_t>(i)].height;
        // The text comes from calloc because the row takes it over and the cache frees it.
        row.text = static_cast<char16_t *>(std::calloc(4, sizeof(char16_t)));
    }
    int measured = 0;

private:
    std::vector<TFakeEntry> m_entries;
    std::vector<std::uint32_t> m_flags;
};

struct TPlace {
    int x, y;
};

struct THomeRowLayoutCase {
    const char *name;
    std::vector<TFakeEntry> entries; // newest first, one group
    bool levelNumbers;
    // Beside an input 100 wide and 20 high, a result 187 wide just fits, as 100 + 187 = 287: x is
    // 320 - 187 = 133 and y is 20 - 15 = 5. At 188 it drops below the input, to x 132 and y 20,
    // and the group grows to 35.
    std::vector<TPlace> places;      // per entry, newest first
    int groupHeight;
};

class HomeRowLayout : public ::testing::TestWithParam<THomeRowLayoutCase> {};

TEST_P(HomeRowLayout, PlacesEveryRowOfTheGroup)
{
    const THomeRowLayoutCase &c = GetParam();
    CFakeSource source(c.entries);
    CHomeRowCache rows;
    EXPECT_EQ(rows.LayoutGroup(0, source, 320, c.levelNumbers), static_cast<int>(c.entries.size()));
    // Places are listed newest first, but results stack oldest first: beside an input 30 high,
    // results 15 high land at 0 and 15, and the newest goes to 30, making the group 45 high.
    for (std::size_t i = 0; i < c.places.size(); ++i) {
        EXPECT_EQ(rows[int(i)].x, c.places[i].x) << c.name << " row " << i;
        EXPECT_EQ(rows[int(i)].y, c.places[i].y) << c.name << " row " << i;
        EXPECT_EQ(rows[int(i)].groupHeight, c.groupHeight) << c.name << " row " << i;
        EXPECT_EQ(rows[int(i)].rowsInGroup, int(c.entries.size())) << c.name;
    }
    // The first row of a group is its newest and the last its oldest; a lone stack level carries
    // both marks.
    EXPECT_TRUE(rows[0].flags & RowFirstOfGroup);
    EXPECT_TRUE(rows[int(c.entries.size()) - 1].flags & RowLastOfGroup);
    EXPECT_TRUE(rows.GroupValid(0, source));
}

// Width 320: 320 x 230 / 256 = 287 pixels for an input and a result beside it.
INSTANTIATE_TEST_SUITE_P(
    Cases, HomeRowLayout,
    ::testing::Values(
        THomeRowLayoutCase{"a 187-px result sits beside a 100-px input, bottom-aligned with the taller input",
                    {{true, 1, 187, 15}, {false, 1, 100, 20}}, false, {{133, 5}, {0, 0}}, 20},
        THomeRowLayoutCase{"a 188-px result gets its own right-aligned line",
                    {{true, 1, 188, 15}, {false, 1, 100, 20}}, false, {{132, 20}, {0, 0}}, 35},
        THomeRowLayoutCase{"a result taller than its input starts at the top",
                    {{true, 1, 50, 30}, {false, 1, 40, 15}}, false, {{270, 0}, {0, 0}}, 30},
        THomeRowLayoutCase{"results stack beside a tall input until they reach its height",
                    {{true, 1, 30, 15}, {true, 1, 30, 15}, {true, 1, 30, 15}, {false, 1, 40, 30}}, false,
                    {{290, 30}, {290, 15}, {290, 0}, {0, 0}}, 45},
        THomeRowLayoutCase{"two short results move down to the input's bottom",
                    {{true, 1, 30, 10}, {true, 1, 30, 10}, {false, 1, 40, 40}}, false,
                    {{290, 30}, {290, 20}, {0, 0}}, 40},
        THomeRowLayoutCase{"a result wider than the view starts at x 0",
                    {{true, 1, 400, 15}, {false, 1, 40, 15}}, false, {{0, 15}, {0, 0}}, 30},
        THomeRowLayoutCase{"a stack level leaves the level-number column",
                    {{true, 1, 50, 15}}, true, {{246, 0}}, 15}),
    [](const auto &info) { return "Case" + std::to_string(info.index); });

// A group's end is one past its oldest row: serial 2 covers rows 0 and 1 and ends at 2, serial 1
// covers rows 2 and 3 and ends at 4, the entry count.
TEST(HomeRowCache, GroupsFollowSerials)
{
    CFakeSource source({{true, 2, 10, 10}, {false, 2, 10, 10}, {true, 1, 10, 10}, {false, 1, 10, 10}});
    EXPECT_EQ(CHomeRowCache::GroupEnd(0, source), 2);
    EXPECT_EQ(CHomeRowCache::GroupEnd(2, source), 4);
    EXPECT_EQ(CHomeRowCache::GroupStart(3, source), 2);
    EXPECT_EQ(CHomeRowCache::GroupStart(1, source), 0);
}

TEST(HomeRowCache, InvalidatingAnEntryMeasuresItsGroupAgainOnly)
{
    CFakeSource source({{true, 2, 10, 10}, {false, 2, 10, 10}, {true, 1, 10, 10}, {false, 1, 10, 10}});
    CHomeRowCache rows;
    rows.LayoutGroup(0, source, 320, false);
    rows.LayoutGroup(2, source, 320, false);
    // Both groups are laid out by now, so from zero the count shows only what the invalidation
    // costs: the two rows of group 2.
    source.measured = 0;
    rows.InvalidateRows(3, source);
    EXPECT_EQ(rows[3].text, nullptr);
    EXPECT_TRUE(rows.GroupValid(0, source));
    EXPECT_FALSE(rows.GroupValid(2, source));
    rows.LayoutGroup(2, source, 320, false);
    EXPECT_EQ(source.measured, 2);
    // Index -1 names no single entry; it also reaches the group that the call for row 3 left
    // valid.
    rows.InvalidateRows(-1, source);
    EXPECT_FALSE(rows.GroupValid(0, source));
}

TEST(HomeRowCache, ShiftingDropsTheOldestRowsAndRemovingClosesTheGap)
{
    CHomeRowCache rows;
    // Fills the cache to capacity, so the shift has to drop rows, and numbers each row by its
    // width so its moves can be followed.
    for (int i = 0; i < HistoryCapacity; ++i) {
        rows[i].text = static_cast<char16_t *>(std::calloc(2, sizeof(char16_t)));
        rows[i].width = i;
    }
    rows.ShiftRows(2);
    EXPECT_EQ(rows[0].text, nullptr);
    EXPECT_EQ(rows[1].text, nullptr);
    EXPECT_EQ(rows[2].width, 0);
    EXPECT_EQ(rows[HistoryCapacity - 1].width, HistoryCapacity - 3);
    rows.RemoveRow(2);
    EXPECT_EQ(rows[2].width, 1);
    EXPECT_EQ(rows[HistoryCapacity - 1].text, nullptr);
    // What is left is freed by the cache (LeakSanitizer watches).
}

TEST(HomeEntryFlags, ScrollAndSerialFieldsStayApart)
{
    std::uint32_t flags = SerialFlags(0x1FFF) | EntryIsResult | EntryOverrideFraction;
    SetEntryScroll(flags, 0xFFFF);
    EXPECT_EQ(EntryScroll(flags), 0xFFFF);
    EXPECT_EQ(EntrySerial(flags), 0x1FFFu);
    // A small value after 0xFFFF shows that the setter clears the old scroll bits instead of only
    // adding new ones.
    SetEntryScroll(flags, 7);
    EXPECT_EQ(EntryScroll(flags), 7);
    EXPECT_EQ(flags & (EntryIsResult | EntryOverrideMask), EntryIsResult | EntryOverrideFraction);
}

} // namespace
