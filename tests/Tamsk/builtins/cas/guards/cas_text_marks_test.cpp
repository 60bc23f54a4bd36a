// The rewrite of calculator text for giac's lexer, token by token: string
// literals and names keep their text, only the marks of numbers and the
// separators between items change.
#include "Tamsk/builtins/cas/guards/numbers/cas_text_marks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct TMarksCase {
    const char *text;
    const char *atPoint;
    const char *atComma;
};

// U+1D07 (E1 B4 87) is the exponent mark, U+2212 (E2 88 92) the minus.
const TMarksCase kMarksCases[] = {
    {"2\xE1\xB4\x87\xE2\x88\x92" "3", "2e-3", "2e-3"},
    {"2,5\xE1\xB4\x87+3", "2,5e+3", "2.5e+3"},
    // A mark with no digits after it is no exponent.
    {"2\xE1\xB4\x87x", "2\xE1\xB4\x87x", "2\xE1\xB4\x87x"},
    // In a name, a string (an escaped quote inside) and a hexadecimal
    // integer, nothing changes.
    {"x\xE1\xB4\x87" "3+x1,5", "x\xE1\xB4\x87" "3+x1,5", "x\xE1\xB4\x87" "3+x1,5"},
    {"\"a\\\"1,5;2\xE1\xB4\x87" "3\"+1;2", "\"a\\\"1,5;2\xE1\xB4\x87" "3\"+1;2", "\"a\\\"1,5;2\xE1\xB4\x87" "3\"+1,2"},
    {"0x1E3,5", "0x1E3,5", "0x1E3,5"},
    // A comma starts a number where no operand comes before it; after one
    // it separates.
    {"(,5;a,5)", "(,5;a,5)", "(.5,a,5)"},
    {"\xE2\x88\x9A" "2,5", "\xE2\x88\x9A" "2,5", "\xE2\x88\x9A" "2.5"},
    // A range stays a range.
    {"1..5", "1..5", "1..5"},
};

TEST(CasTextMarks, NumbersAndSeparatorsChangeAndNothingElse)
{
    for (const TMarksCase &c : kMarksCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CasTextForGiac(c.text, false, nullptr), c.atPoint);
        EXPECT_EQ(CasTextForGiac(c.text, true, nullptr), c.atComma);
    }
}

TEST(CasTextMarks, APointWithinANumberIsRefusedWithADecimalComma)
{
    std::size_t refused = 0;
    CasTextForGiac("Function.Xmin+1..3+2.5", false, nullptr, &refused);
    EXPECT_EQ(refused, std::string::npos);
    CasTextForGiac("Function.Xmin+1..3+2.5", true, nullptr, &refused);
    EXPECT_EQ(refused, 20u);
}

TEST(CasTextMarks, EachByteReadComesFromItsPlaceInTheText)
{
    std::vector<std::uint32_t> origin;
    const std::string read = CasTextForGiac("1\xE1\xB4\x87\xE2\x88\x92" "3;x", true, &origin);
    ASSERT_EQ(read, "1e-3,x");
    EXPECT_EQ(origin, (std::vector<std::uint32_t>{0, 1, 4, 7, 8, 9, 10}));
}

TEST(CasTextMarks, PrintedTextReadsBackWithADecimalComma)
{
    const std::string printed = "[1.5,2.,-1.5E-07,\"a,b.5\",1..3,x1.5]";
    const std::string shown = CasTextWithDecimalComma(printed);
    EXPECT_EQ(shown, "[1,5;2,;-1,5E-07;\"a,b.5\";1..3;x1.5]");
    EXPECT_EQ(CasTextForGiac(shown, true, nullptr), "[1.5,2.,-1.5E-07,\"a,b.5\",1..3,x1.5]");
}

} // namespace
