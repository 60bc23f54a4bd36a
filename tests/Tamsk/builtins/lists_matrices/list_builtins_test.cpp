// The list built-ins through the parser and the interpreter: building,
// searching, set operations, extremes, reductions and SORT, with their
// errors and the 10000-item bound; SortItems against comparisons that
// answer inconsistently.
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/builtins/lists_matrices/list_builtins.h"
#include "Tamsk/language/objects/objects.h"
#include "tests/Tamsk/builtins/core/builtin_fixture.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

class ListBuiltins : public BuiltinFixture {};

// "{1,2,...}" text of n items counting from 1.
std::u16string CountingList(int n)
{
    // Counting to 3 gives "{1,2,3}"; an n of 0 skips the loop and gives "{}".
    std::u16string text = u"{";
    for (int i = 1; i <= n; ++i) {
        if (i > 1)
            text += u',';
        text += Latin1ToUtf16(std::to_string(i));
    }
    return text + u"}";
}

TEST_F(ListBuiltins, BuildAndSearch)
{
    // Bare values join as single items and an empty list adds nothing. POS answers the first match
    // counted from 1, and 0 when there is none. SIZE counts a nested list as one item, while DIM
    // answers a size for each item.
    CheckTable({
        {u"CONCAT({1,2},3)", "{1,2,3}"},
        {u"CONCAT(1,{},{\"A\"},{2,3})", "{1,\"A\",2,3}"},
        {u"POS({5,6,5},5)", "1"},
        {u"POS({5,6},7)", "0"},
        {u"POS({\"A\",\"B\"},\"B\")", "2"},
        {u"POS(5,5)", "error 47"},
        {u"REVERSE({1,{2},\"x\"})", "{\"x\",{2},1}"},
        {u"REVERSE(3)", "error 47"},
        {u"SIZE({1,{2,3}})", "2"},
        {u"DIM({\"ab\",\"c\"})", "{2,1}"},
        {u"SIZE(\"abc\")", "3"},
        {u"SIZE([[1,2,3],[4,5,6]])", "{2,3}"},
        {u"SIZE([1,2,3,4])", "{4}"},
        {u"SIZE(7)", "1"},
        {u"SIZE({})", "0"},
        {u"DIM({[1,2],\"abc\",[[1],[2]]})", "{{2},3,{2,1}}"},
    });
}

TEST_F(ListBuiltins, SetOperations)
{
    // INTERSECT keeps the first list's repeats, so one 2 on the right keeps both on the left.
    // DIFFERENCE keeps what is unmatched on either side, and one 1 cancels just one other. More
    // arguments fold from the left: {1} and {1} leave {}, then {0} gives {0}.
    CheckTable({
        {u"INTERSECT({1,2,2,3},{2,3,4})", "{2,2,3}"},
        {u"INTERSECT({1,2})", "{1,2}"},
        {u"INTERSECT({1,2,3},{3,1},{1})", "{1}"},
        {u"INTERSECT(2,{1,2})", "{2}"},
        {u"DIFFERENCE({1,2,3},{2,3,4})", "{1,4}"},
        {u"DIFFERENCE({1,1},{1})", "{1}"},
        {u"DIFFERENCE({1},{1},{0})", "{0}"},
        {u"DIFFERENCE({1,1})", "{1,1}"},
        {u"DIFFERENCE(1,{2},1)", "{2}"},
    });
}

TEST_F(ListBuiltins, ResultsPastTheItemLimitAreRefused)
{
    const std::u16string big = CountingList(6000);
    const std::u16string concat = u"CONCAT(" + big + u"," + big + u")";
    // The difference of two equal lists would be empty, yet it is refused: the 12000 items going
    // in are what counts.
    const std::u16string difference = u"DIFFERENCE(" + big + u"," + big + u")";
    // Exactly 10000 items, the largest result accepted.
    const std::u16string half = u"SIZE(CONCAT(" + CountingList(5000) + u"," + CountingList(5000) + u"))";
    // The table holds pointers into the strings above, which must therefore be named variables
    // that outlive it.
    CheckTable({
        {concat.c_str(), "error 38"},
        {difference.c_str(), "error 38"},
        {half.c_str(), "10000"},
    });
}

TEST_F(ListBuiltins, Extremes)
{
    // Lets √(−1) give a complex number, so that the last row meets one among the elements.
    complexResults = true;
    CheckTable({
        {u"MAX({3,7,7})", "7"},
        {u"MIN(4,2)", "2"},
        {u"MIN({4,−1,−1,8})", "−1"},
        {u"MAX({})", "error 24"},
        {u"MAX({1,\"A\"})", "error 47"},
        {u"MAX({1,5},{3,2})", "{3,5}"},
        {u"MAX([[1,9],[3,4]])", "9"},
        {u"MIN([[1,9],[−3,4]])", "−3"},
        {u"MAX([[1,2],[3,1+√(−1)]])", "error 47"},
    });
}

TEST_F(ListBuiltins, MaxOfAListAnswersTheFirstExtremeItemItself)
{
    TVexaObj *list = EvalValue(u"{3,7.5,7.5}");
    TVexaObj *args[2] = {list, nullptr};
    TVexaObj *answer = ListMaxMinHandler(RecordNamed(u"MAX"), args, 1);
    // Compares addresses, not values: of the two equal items the first, at index 1, must be the
    // answer. The list still owns it, so it is checked before the list goes and is not released
    // separately.
    EXPECT_EQ(answer, ListItems(list)[1]);
    ReleaseObjectRef(list);
}

TEST_F(ListBuiltins, Reductions)
{
    complexResults = true;
    // ΔLIST subtracts each item from the next: 4 - 1 = 3 and 9 - 4 = 5. ΣLIST adds from the left
    // with the ordinary +, so "A" + 1 + 2 becomes "A12" and 1 + {2,3} becomes {3,4}. A single item
    // is enough for ΣLIST but not for the other two.
    CheckTable({
        {u"ΔLIST({1,4,9})", "{3,5}"},
        {u"ΔLIST({1})", "error 57"},
        {u"ΔLIST({1,\"A\"})", "error 47"},
        {u"ΔLIST(5)", "error 47"},
        {u"ΠLIST({2,3,4})", "24"},
        {u"ΠLIST({5})", "error 57"},
        {u"ΠLIST({2,\"A\",3})", "error 47"},
        {u"ΠLIST([[1,2],[3,4]])", "24"},
        {u"ΠLIST(7)", "error 47"},
        {u"ΣLIST({5})", "5"},
        {u"ΣLIST({})", "error 57"},
        {u"ΣLIST(5)", "5"},
        {u"ΣLIST({1,2,3,4})", "10"},
        {u"ΣLIST({\"A\",1,2})", "\"A12\""},
        {u"ΣLIST([[1,2],[3,4]])", "10"},
        {u"ΣLIST([[1,√(−1)],[3,4]])", "8+\uE003"},
        {u"ΣLIST({1,{2,3}})", "{3,4}"},
    });
}

TEST_F(ListBuiltins, ProductOfAComplexMatrix)
{
    complexResults = true;
    CheckTable({
        {u"ΠLIST([[2,√(−1)]])", "2*\uE003"},
        {u"ΠLIST([[√(−1),√(−1)]])", "−1"},
    });
}

TEST_F(ListBuiltins, SortOrdersNumbersAndStrings)
{
    CheckTable({
        {u"SORT({3,1,2})", "{1,2,3}"},
        {u"SORT({\"b\",\"a\",\"c\"})", "{\"a\",\"b\",\"c\"}"},
        {u"SORT({})", "{}"},
        {u"SORT({2,2,1})", "{1,2,2}"},
        {u"SORT(5)", "error 47"},
    });
}

TEST_F(ListBuiltins, SortOfItemsThatDoNotCompareEndsInBounds)
{
    // Numbers, strings, lists and symbolic items: > answers errors and
    // symbolic values for many pairs.
    TVexaObj *value = EvalValue(u"SIZE(SORT({3,\"b\",{1},QUOTE(X+1),2,\"a\",[[1]],1,QUOTE(Y),0}))");
    // All ten items must survive, in whatever order; failed comparisons must not turn the answer
    // into an error.
    EXPECT_EQ(Shown(value), "10");
    ReleaseObjectRef(value);
    const std::u16string big = u"SIZE(SORT(" + CountingList(3000) + u"))";
    CheckTable({{big.c_str(), "3000"}});
}

// A comparison that answers at random (and so contradicts itself) and one
// that always answers "after": the sort stays in bounds, ends, and keeps
// every item exactly once.
TEST(SortItems, AnyAnswersGiveAPermutation)
{
    // Static, so that the lambda can use it without a capture and still convert to TItemAfter. The
    // fixed seed makes a failure repeatable.
    static std::mt19937 random(7);
    const TItemAfter answers[] = {
        [](TVexaObj *, TVexaObj *) { return (random() & 1) != 0; },
        [](TVexaObj *, TVexaObj *) { return true; },
        [](TVexaObj *, TVexaObj *) { return false; },
    };
    for (const TItemAfter after : answers) {
        // Includes the empty, single and two-item lists, where an index at either end goes wrong
        // first.
        for (int n : {0, 1, 2, 3, 5, 17, 1000}) {
            // Only the addresses matter here; the comparisons never read the objects.
            std::vector<TVexaObj> objects(static_cast<std::size_t>(n));
            std::vector<TVexaObj *> items;
            for (TVexaObj &o : objects)
                items.push_back(&o);
            // Taken in vector order, the addresses already ascend, so sorting the result below
            // must give this list back unless an item was lost or doubled.
            std::vector<TVexaObj *> expected = items;
            ASSERT_TRUE(SortItems(items.data(), n, after));
            std::sort(items.begin(), items.end());
            EXPECT_EQ(items, expected) << n;
        }
    }
}

TEST(SortItems, ConsistentOrderSorts)
{
    std::vector<TVexaObj> objects(500);
    std::vector<TVexaObj *> items;
    for (TVexaObj &o : objects)
        items.push_back(&o);
    std::shuffle(items.begin(), items.end(), std::mt19937(3));
    // The comparison says whether a belongs after b, so a > b gives ascending addresses.
    ASSERT_TRUE(SortItems(items.data(), static_cast<int>(items.size()), [](TVexaObj *a, TVexaObj *b) { return a > b; }));
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end()));
}

} // namespace
