// CHECK, UNCHECK and ISCHECK over the relations' checked word, the
// points-of-interest list built from the number of relations, and the
// definition check's messages.
#include "tests/Tamsk/apps/implicit/implicit_test_support.h"

#include "Tamsk/apps/implicit/implicit_checks.h"
#include "Tamsk/apps/implicit/implicit_poi.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/plot/curves/object_refs.h"

#include <gtest/gtest.h>

namespace implicit_functions_test {

using namespace implicitapp;

namespace {

// Holds the relation app's small functions to exact results, from the user's commands down to
// direct calls. The first test enters relations and commands as text and reads the state word they
// change; the list tests call the item functions with a relation count alone; the last parses a
// text and hands the object to CheckRelation. This constant is the error number the first test
// expects for a refused argument.
constexpr int kOutOfBounds = 18;

// The builder is given 63 of the 64 units, which leaves room for the terminator written at its
// cursor afterwards.
std::u16string ItemText(int n, int item, const char16_t *other)
{
    char16_t buffer[64] = {};
    TTextBuilder out(buffer, 63);
    PoiItemText(n, item, other, out);
    *out.cursor = 0;
    return buffer;
}

} // namespace

TEST_F(ImplicitTest, IsCheckNamesV0ByZeroAndRefusesOtherArguments)
{
    ASSERT_EQ(ErrorOf(u"V0:=\"X>Y\""), 0);
    ASSERT_EQ(ErrorOf(u"V1:=\"X<Y\""), 0);
    ASSERT_EQ(ErrorOf(u"UNCHECK(1)"), 0);
    // V0 counts as relation 10 and so has bit 9, 0x200. Its bit is set though no CHECK was
    // entered, and UNCHECK(1) has left V1's bit 0 clear.
    EXPECT_EQ(Word(OffsetChecked) & CheckedMask, 0x200u);
    EXPECT_EQ(Eval(u"ISCHECK(0)"), 1);
    EXPECT_EQ(Eval(u"ISCHECK(10)"), 1);
    EXPECT_EQ(Eval(u"ISCHECK(1)"), 0);
    ASSERT_EQ(ErrorOf(u"CHECK(1)"), 0);
    EXPECT_EQ(Eval(u"ISCHECK(1)"), 1);
    for (const char16_t *bad : {u"ISCHECK(11)", u"ISCHECK(1.5)", u"ISCHECK(-1)", u"CHECK(11)"})
        EXPECT_EQ(ErrorOf(bad), kOutOfBounds) << app_test::Narrow(bad);
}

TEST(ImplicitPoiList, ItemsAndCodesFollowTheRelationCount)
{
    struct TCase {
        int n;
        std::vector<int> codes;
    };
    // A single relation has nothing to intersect, so the 0x8 item appears from two relations on,
    // at index 2, and moves the later ones down by one.
    const TCase cases[] = {
        {1, {0x600, 0x700, 0xA00, 0xB00, 0xC00}},
        {2, {0x600, 0x700, 0x801, 0xA00, 0xB00, 0xC00}},
        {4, {0x600, 0x700, 0x80F, 0xA00, 0xB00, 0xC00}},
    };
    for (const TCase &c : cases) {
        ASSERT_EQ(PoiItemCount(c.n), int(c.codes.size())) << c.n;
        for (int i = 0; i < int(c.codes.size()); ++i) {
            EXPECT_EQ(PoiCodeForItem(c.n, i), c.codes[std::size_t(i)]) << c.n << " " << i;
            // Only the high byte selects the item: 0x801 and 0x80F both shift to 8 and find index
            // 2.
            EXPECT_EQ(PoiItemForCode(c.n, c.codes[std::size_t(i)] >> 8), i);
        }
        // A code that is not in the list gives the item count, one past the last index.
        EXPECT_EQ(PoiItemForCode(c.n, 0x04), int(c.codes.size()));
    }
    // An intersection code with any other relation maps to the item.
    EXPECT_EQ(PoiItemForCode(3, 0x803 >> 8), 2);
    // With one relation there is no intersection item, so the same code gives 5, the count.
    EXPECT_EQ(PoiItemForCode(1, 0x803 >> 8), 5);
}

TEST_F(ImplicitTest, PoiItemTextsNameTheOtherRelationOfTwo)
{
    EXPECT_EQ(ItemText(1, 0, nullptr), u"X-Intercepts");
    EXPECT_EQ(ItemText(1, 2, nullptr), u"Horizontal Extrema");
    EXPECT_EQ(ItemText(1, 4, nullptr), u"Inflections");
    EXPECT_EQ(ItemText(2, 1, nullptr), u"Y-Intercepts");
    EXPECT_EQ(ItemText(2, 2, u"V2"), u"Intersections with V2");
    // Only a list for exactly two relations uses the name; with three the name passed in is
    // ignored.
    EXPECT_EQ(ItemText(3, 2, u"V2"), u"Intersections with\u2026");
    // Index 4 is Inflections for one relation but Vertical Extrema here, because the intersection
    // item comes before it.
    EXPECT_EQ(ItemText(3, 4, nullptr), u"Vertical Extrema");
}

TEST_F(ImplicitTest, DefinitionCheckNamesTheOffendingTerm)
{
    // V1 is defined first because a case below refers to it; that case is refused with 523 all the
    // same.
    ASSERT_EQ(ErrorOf(u"V1:=\"X>0\""), 0);
    struct TCase {
        const char16_t *text;
        std::uint32_t id;
        const char16_t *message;   // null: not compared
    };
    const TCase cases[] = {
        {u"X^2+Y^2<4 AND Y>X", 0, nullptr},
        {u"SIN(X)=COS(Y)", 0, nullptr},
        {u"[[1,2],[3,4]]*X>Y", 2285, u"Error: Matrices are not supported"},
        {u"X+i*Y>0", 2283, u"Error: Complex arithmetic is not supported"},
        {u"{1,2}*X>Y", 2284, u"Error: Lists are not supported"},
        {u"V1 OR Y>0", 523, nullptr},
        {u"X*1_m>Y", 2281, nullptr},
        {u"X+Y", 2278, u"Error: Not an open sentence"},
    };
    for (const TCase &c : cases) {
        TObjRef parsed;
        // Each text must parse, so a refusal below comes from CheckRelation and not from the
        // parser.
        ASSERT_TRUE(parsed.ParseText(c.text)) << app_test::Narrow(c.text);
        // CheckMessageRoom leaves out the terminator, hence the extra unit.
        char16_t message[CheckMessageRoom + 1] = {};
        const std::uint32_t id = CheckRelation(parsed.Get(), message);
        EXPECT_EQ(id, c.id) << app_test::Narrow(c.text);
        if (c.message) {
            EXPECT_EQ(std::u16string(message), c.message) << app_test::Narrow(c.text);
        }
        EXPECT_LE(std::u16string(message).size(), std::size_t(CheckMessageRoom));
    }
    // The unit term is quoted in the message.
    TObjRef unit;
    ASSERT_TRUE(unit.ParseText(u"X*1_m>Y"));
    char16_t message[CheckMessageRoom + 1] = {};
    CheckRelation(unit.Get(), message);
    const std::u16string text = message;
    // rfind from position 0 tests for a prefix. Only the start and the unit before the closing
    // quote are compared, so the printed form of the term between them stays open.
    EXPECT_EQ(text.rfind(u"Error: Unsupported term \u201C", 0), 0u) << app_test::Narrow(text);
    EXPECT_NE(text.find(u"m\u201D"), std::u16string::npos) << app_test::Narrow(text);
}

} // namespace implicit_functions_test
