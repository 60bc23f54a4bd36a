// Sorting rows of a range: the value order across kinds is total (reals,
// then strings, then lists), equal keys keep their order both ways, and
// formulas that refer to their own row follow the row.
#include "tests/Tamsk/apps/sheet_test_support.h"

#include "tests/Tamsk/apps/app_screen_test_support.h"

#include "Tamsk/apps/spreadsheet/sheet_sort.h"

#include <string>
#include <vector>

namespace {

// Checks the order of sheet values and the row sort built on it. Compare evaluates two texts and
// compares the results directly, while the sort tests fill cells, call SortSheetRange and read
// columns back through Column as displayed text. The sort's arguments are first row, first column,
// last row, last column, key column and whether to sort descending. Each sort rearranges the same
// live sheet, so a second sort in a test starts from the order the first one left.
class SheetSortTest : public SheetTest {
protected:
    // Column values of rows 1..n as text.
    std::vector<std::u16string> Column(int column, int n)
    {
        std::vector<std::u16string> out;
        for (int r = 1; r <= n; ++r)
            out.push_back(Value(r, column));
        return out;
    }
    int Compare(const char16_t *a, const char16_t *b)
    {
        TVexaObj *x = ParseAndEval(a);
        TVexaObj *y = ParseAndEval(b);
        // The comparison only borrows its operands; both evaluated values are released here
        // afterwards.
        const int c = spreadsheet::CompareSheetValues(x, y);
        ReleaseObject(x);
        ReleaseObject(y);
        return c;
    }
};

TEST_F(SheetSortTest, ValuesOrderByKindThenWithinTheKind)
{
    struct TCase {
        const char16_t *a, *b;
        int order;
    };
    const TCase cases[] = {
        {u"9", u"10", -1},
        {u"10", u"\"8\"", -1},        // a real before any string, whatever its text
        {u"\"10\"", u"\"8\"", -1},    // strings by code
        {u"\"abc\"", u"\"ab\"", 1},
        {u"\"z\"", u"{1}", -1},       // strings before lists
        {u"{1,2}", u"{1,3}", -1},
        {u"{1,2}", u"{1,2,0}", -1},   // a prefix first
        {u"{1,2}", u"{1,2}", 0},
        {u"-3", u"-3", 0},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(Compare(c.a, c.b), c.order) << app_test::Narrow(c.a) << " " << app_test::Narrow(c.b);
        // Swapping the operands must exactly negate the result; an order that failed this would
        // make the sort depend on where rows started.
        EXPECT_EQ(Compare(c.b, c.a), -c.order) << app_test::Narrow(c.b) << " " << app_test::Narrow(c.a);
    }
    // A missing value also has a place in the order, before zero.
    EXPECT_LT(spreadsheet::CompareSheetValues(nullptr, StaticZero()), 0);
}

TEST_F(SheetSortTest, MixedKindsSortIntoKindGroups)
{
    // Text against reals by their text would make 10 < "8" < 9 < 10.
    const char16_t *keys[] = {u"\"8\"", u"10", u"9", u"\"b\"", u"{2}", u"1"};
    for (int r = 0; r < 6; ++r)
        sheet->GetRecord(r + 1, 1, true)->SetContent(ParseText(keys[r], nullptr));
    ASSERT_TRUE(spreadsheet::SortSheetRange(*sheet, 1, 1, 6, 1, 1, false));
    EXPECT_EQ(Column(1, 6), (std::vector<std::u16string>{u"1", u"9", u"10", u"\"8\"", u"\"b\"", u"{2}"}));
    ASSERT_TRUE(spreadsheet::SortSheetRange(*sheet, 1, 1, 6, 1, 1, true));
    EXPECT_EQ(Column(1, 6), (std::vector<std::u16string>{u"{2}", u"\"b\"", u"\"8\"", u"10", u"9", u"1"}));
}

TEST_F(SheetSortTest, EqualKeysKeepTheirOrderInBothDirections)
{
    const char16_t *keys[] = {u"2", u"1", u"2", u"1", u"2"};
    for (int r = 0; r < 5; ++r) {
        ASSERT_TRUE(Enter(keys[r], r + 1, 1));
        // The tags r1 to r5 record each row's starting position, which the equal keys alone could
        // not show.
        const std::u16string tag = u"\"r" + std::u16string(1, char16_t(u'1' + r)) + u"\"";
        ASSERT_TRUE(Enter(tag.c_str(), r + 1, 2));
    }
    ASSERT_TRUE(spreadsheet::SortSheetRange(*sheet, 1, 1, 5, 2, 1, false));
    EXPECT_EQ(Column(2, 5), (std::vector<std::u16string>{u"\"r2\"", u"\"r4\"", u"\"r1\"", u"\"r3\"", u"\"r5\""}));
    ASSERT_TRUE(spreadsheet::SortSheetRange(*sheet, 1, 1, 5, 2, 1, true));
    // Descending is not the ascending result reversed: the rows with key 2 still run r1, r3, r5,
    // and those with key 1 follow as r2, r4.
    EXPECT_EQ(Column(2, 5), (std::vector<std::u16string>{u"\"r1\"", u"\"r3\"", u"\"r5\"", u"\"r2\"", u"\"r4\""}));
}

TEST_F(SheetSortTest, FormulasFollowTheirRowsAndCellsOutsideStay)
{
    ASSERT_TRUE(Enter(u"3", 1, 1));
    ASSERT_TRUE(Enter(u"1", 2, 1));
    ASSERT_TRUE(Enter(u"2", 3, 1));
    for (int r = 1; r <= 3; ++r) {
        const std::u16string formula = u"=A" + std::u16string(1, char16_t(u'0' + r)) + u"*10";
        ASSERT_TRUE(Enter(formula.c_str(), r, 2));
    }
    ASSERT_TRUE(Enter(u"99", 2, 3));   // outside the sorted columns
    ASSERT_TRUE(spreadsheet::SortSheetRange(*sheet, 1, 1, 3, 2, 1, false));
    EXPECT_EQ(Column(1, 3), (std::vector<std::u16string>{u"1", u"2", u"3"}));
    EXPECT_EQ(Column(2, 3), (std::vector<std::u16string>{u"10", u"20", u"30"}));
    // The row with key 1 came from row 2, where its formula was =A2*10; moving up one row turned
    // it into =A1*10. Left unchanged, it would have read another row's key.
    EXPECT_EQ(Text(1, 2), u"=A1*10");
    EXPECT_EQ(Value(2, 3), u"99");
}

TEST_F(SheetSortTest, RangesWithoutTheKeyOrCellsAreRefused)
{
    // Key column 3 lies outside columns 1 to 2. The next two calls start at row 0 and column 0,
    // which denote whole columns and rows, not cells that can be sorted.
    EXPECT_FALSE(spreadsheet::SortSheetRange(*sheet, 1, 1, 3, 2, 3, false));
    EXPECT_FALSE(spreadsheet::SortSheetRange(*sheet, 0, 1, 3, 2, 1, false));
    EXPECT_FALSE(spreadsheet::SortSheetRange(*sheet, 1, 0, 3, 2, 1, false));
}

} // namespace
