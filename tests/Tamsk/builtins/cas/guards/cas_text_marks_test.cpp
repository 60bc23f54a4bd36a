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
    {"[\"a\\\"1,5;2\xE1\xB4\x87" "3\"+1;2]", "[\"a\\\"1,5;2\xE1\xB4\x87" "3\"+1;2]",
     "[\"a\\\"1,5;2\xE1\xB4\x87" "3\"+1,2]"},
    {"0x1E3,5", "0x1E3,5", "0x1E3,5"},
    // A comma starts a number where no operand comes before it; after one
    // it separates.
    {"(,5;a,5)", "(,5;a,5)", "(.5,a,5)"},
    {"\xE2\x88\x9A" "2,5", "\xE2\x88\x9A" "2,5", "\xE2\x88\x9A" "2.5"},
    // A range stays a range.
    {"1..5", "1..5", "1..5"},
    // ";" separates items within "(", "[" and a list's braces, and ends
    // a statement at the top level, in a block and in braces that hold a
    // local name, a return or an assignment.
    {"a:=1,5;b:=[1;2]:;f(1;2)", "a:=1,5;b:=[1;2]:;f(1;2)", "a:=1.5;b:=[1,2]:;f(1,2)"},
    {"{1,5;{2;3}}", "{1,5;{2;3}}", "{1.5,{2,3}}"},
    {"{x;1,5;a:=2;[3;4]}", "{x;1,5;a:=2;[3;4]}", "{x;1.5;a:=2;[3,4]}"},
    {"f(x):={local a;a:=[x;1,5];}", "f(x):={local a;a:=[x;1,5];}", "f(x):={local a;a:=[x,1.5];}"},
    {"g(x):=begin local a;a:=x*2;return a;end", "g(x):=begin local a;a:=x*2;return a;end",
     "g(x):=begin local a;a:=x*2;return a;end"},
    {"max(IF x>0 THEN 1,5; ELSE 2,5; END;3)", "max(IF x>0 THEN 1,5; ELSE 2,5; END;3)",
     "max(IF x>0 THEN 1.5; ELSE 2.5; END,3)"},
    {"seq(for(k:=0;k<2;k++){x;};2)", "seq(for(k:=0;k<2;k++){x;};2)", "seq(for(k:=0;k<2;k++){x;},2)"},
    // A name holds any letter above ASCII; operators end it.
    {"[\xE3\x81\x82" "1,5;\xED\x95\x9C" "1,5]", "[\xE3\x81\x82" "1,5;\xED\x95\x9C" "1,5]",
     "[\xE3\x81\x82" "1,5,\xED\x95\x9C" "1,5]"},
    {"[x\xC3\x97" "1,5;x\xE2\x89\xA4" "2,5]", "[x\xC3\x97" "1,5;x\xE2\x89\xA4" "2,5]",
     "[x\xC3\x97" "1.5,x\xE2\x89\xA4" "2.5]"},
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
    const std::string read = CasTextForGiac("[1\xE1\xB4\x87\xE2\x88\x92" "3;x]", true, &origin);
    ASSERT_EQ(read, "[1e-3,x]");
    EXPECT_EQ(origin, (std::vector<std::uint32_t>{0, 1, 2, 5, 8, 9, 10, 11, 12}));
}

TEST(CasTextMarks, PrintedTextReadsBackWithADecimalComma)
{
    // giac's printed text, how it is shown, and how that reads.
    const TMarksCase cases[] = {
        {"[1.5,2.,-1.5E-07,\"a,b.5\",1..3,x1.5]", "[1,5;2,;-1,5E-07;\"a,b.5\";1..3;x1.5]",
         "[1.5,2.,-1.5E-07,\"a,b.5\",1..3,x1.5]"},
        // A printed string holds its text as it is, a quote in it doubled.
        {"[\"\\\",1.5,\"a\"\"\",2.5]", "[\"\\\";1,5;\"a\"\"\";2,5]", nullptr},
        // Statements and blocks keep their separators.
        {"1.5,2", "1,5;2", "1.5;2"},
        {"(x)->IF x>0 THEN 1.5; ELSE f(2.5,3);  END ", "(x)->IF x>0 THEN 1,5; ELSE f(2,5;3);  END ",
         "(x)->IF x>0 THEN 1.5; ELSE f(2.5,3);  END "},
        {"(x)->{ local a,b; a:=[1.5,2]; }", "(x)->{ local a,b; a:=[1,5;2]; }", "(x)->{ local a,b; a:=[1.5,2]; }"},
        {"{-0.5,0.5}", "{-0,5;0,5}", "{-0.5,0.5}"},
    };
    for (const TMarksCase &c : cases) {
        SCOPED_TRACE(c.text);
        const std::string shown = CasTextWithDecimalComma(c.text);
        EXPECT_EQ(shown, c.atPoint);
        if (c.atComma) {
            EXPECT_EQ(CasTextForGiac(shown, true, nullptr), c.atComma);
        }
    }
}

} // namespace
