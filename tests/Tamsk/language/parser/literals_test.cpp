/*
 * Feeds source text to the parser and compares the resulting tree, printed as text, with the
 * expected string. An expectation of the form "error 22@4" gives the error code and the position
 * in the text. The same literal can produce different trees by parse mode, so the cases are
 * grouped under the default, expression, program and stack modes. Angle settings come from a
 * global source function, which some tests replace for their own duration.
 */
#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "tests/support/tree_text.h"

#include <gtest/gtest.h>

namespace {

// Differs from the defaults in the angle mode alone, so other settings cannot influence the polar
// cases.
TLanguageSettings Degrees()
{
    TLanguageSettings settings = DefaultLanguageSettings;
    settings.angleMode = 1;
    return settings;
}

// Polar entries read their angle in degrees here.
struct TDegreesMode {
    // The source is global, so this object must be a named local that outlives the CheckParses
    // call; an unnamed temporary would be undone at once.
    TDegreesMode() { SetLanguageSettingsSource(Degrees); }
    // Clearing the source on scope exit keeps degrees from leaking into later tests, such as the
    // polar cases that expect radians.
    ~TDegreesMode() { SetLanguageSettingsSource(nullptr); }
};

} // namespace

TEST(Literals, Numbers)
{
    // Numbers are cut to 12 significant digits and lose needless zeros. In 12°30 the second part
    // is minutes: 12 + 30/60 = 12.5.
    CheckParses({
        {u"007.50", "7.5"},
        {u"0.0012", "0.0012"},
        {u".5", "0.5"},
        {u"1.23456789012345678", "1.23456789012"},
        {u"12\u00B030", "12.5dms"},
        {u"1.2.3", "error 20@0"},
        {u"1E+5", "error 19@0"},
        {u".", "error 21@0"},
        {u"2 _m", "2_m"},
    });
}

TEST(Literals, BasedIntegers)
{
    // Results read as value:bits/base, where the suffixes b, d and h give 1, 3 and 4, and no
    // suffix gives 0. Values wrap to the word size: -1 in 8 bits is 255, and the 17-digit hex
    // number is 2^64 + 1, which leaves 1 in 64 bits. A negative size such as -8 keeps the sign of
    // the word.
    CheckParses({
        {u"#FFh", "#255:32/4"},
        {u"#101:8b", "#5:8/1"},
        {u"#12", "#12:32/0"},
        {u"#-1:8h", "#255:8/4"},
        {u"#7:-8d", "#7:-8/3"},
        {u"#10000000000000001:64h", "#1:64/4"},
        {u"#19b", "error 22@4"},
        {u"#1:65", "error 22@4"},
        {u"#1:0", "error 22@4"},
        {u"#1:-64", "error 22@6"},
        {u"#", "error 22@1"},
        {u"#h", "error 22@2"},
        {u"#12g", "error 22@3"},
    });
}

TEST(Literals, ComplexPairsAndPolarForms)
{
    TDegreesMode degrees;
    // A rectangular pair stays a sum with i, while a polar form is computed at once: 2 at 30
    // degrees is (2 cos 30, 2 sin 30) = (1.73205080757, 1). A missing closing parenthesis at the
    // end of the text is accepted.
    CheckParses({
        {u"(2+3)", "((+(2,3))"},
        {u"(3,4)", "+(3,*(4,i))"},
        {u"(2,\u222190)", "(0,2)"},
        {u"(2,\u222130\u00B0)", "(1.73205080757,1)"},
        // Each part is rounded once: 2.00000000119 cos 45 is 1.41421356321455,
        // and cos 45 rounded first would make it 1.41421356322.
        {u"(2.00000000119,\u222145)", "(1.41421356321,1.41421356321)"},
        {u"2\u22210", "(2,0)"},
        {u"(\"x\",\u22211)", "error 24@5"},
        {u"(3;4)", "error 22@2"},
        {u"(3,4", "+(3,*(4,i))"},
    }, ParseMode::Expression);
}

// In radians, an angle in degrees, minutes and seconds still counts in
// degrees, whether written after the sign or computed by an expression.
TEST(Literals, PolarAngleInDegreesWhenSexagesimal)
{
    CheckParses({
        {u"(2,\u222130)", "(0.308502899775,-1.97606324819)"},
        {u"(2,\u222130\u00B0)", "(1.73205080757,1)"},
        {u"(2,\u2221(30\u00B0))", "(1.73205080757,1)"},
    }, ParseMode::Expression);
}

TEST(Literals, QuotedStringsAndLists)
{
    // End of text closes a list but not a quoted expression or a string. Inside a string a doubled
    // quote stands for one quote, and a tab is allowed while the control character 1 is not.
    CheckParses({
        {u"'A+1'", "QUOTE(+(A,1))"},
        {u"'A+1", "error 22@4"},
        {u"\"a\"\"b\"", "\"a\"b\""},
        {u"\"tab\there\"", "\"tab\there\""},
        {u"\"open", "error 22@5"},
        {u"\"bad\x01\"", "error 22@4"},
        {u"{1,2}", "EVALLIST({1,2})"},
        {u"{}", "EVALLIST({})"},
        {u"{1,2", "EVALLIST({1,2})"},
        {u"{1 2}", "EVALLIST({*(1,2)})"},
        {u"{1)", "error 22@2"},
    });
}

TEST(Literals, VectorsAndMatrices)
{
    // The first row fixes the width. Loose elements after it fill further rows, padded with 0, so
    // [[1,2],3,4,5] gives the rows 1,2 then 3,4 then 5,0. A bracketed row longer than the first is
    // an error.
    CheckParses({
        {u"[1,2,3]", "[1,2,3]"},
        {u"[1,2", "[1,2]"},
        {u"[[1,2],[3,4]]", "[[1,2],[3,4]]"},
        {u"[[1,2],3]", "[[1,2],[3,0]]"},
        {u"[[1,2],3,4,5]", "[[1,2],[3,4],[5,0]]"},
        {u"[[1,2],[3,4,5]]", "error 22@14"},
        {u"[]", "error 22@2"},
        {u"[[]]", "error 22@3"},
        {u"[(2),((3))]", "[2,3]"},
        {u"[\u03C0]", "[3.14159265359]"},
        {u"[A]", "[0]"},
        {u"[[1,2],[3,4]]]", "error 55@13"},
    });
    // In a program, an element that names something makes the literal symbolic.
    EXPECT_EQ(ParseShown(u"EXPORT MM:=[[X1,2]];EXPORT X1;", ParseMode::Program), "error 22@13");
    // With X1 declared beforehand, the matrix is built by a ListToMat call in the tree instead of
    // being a constant. In the case above, X1 is used before its declaration, and the error
    // position points at it.
    EXPECT_EQ(ParseShown(u"EXPORT X1;EXPORT MM:=[[X1,2]];", ParseMode::Program),
              "prog(EXPORT[64](@X1,0);EXPORT[64](@MM,ListToMat(EVALLIST({1,1,2,@X1,2}))))");
}

TEST(Literals, Units)
{
    // Without parentheses the unit ends before the slash, so 5_m/2 divides 5_m by 2. Inside them
    // the slash belongs to the unit, and its text is kept as typed, whether s^2 or s².
    CheckParses({
        {u"5_m", "5_m"},
        {u"5_km", "5_km"},
        {u"5_(m/s)", "5_(m/s)"},
        {u"5_(m/s^2)", "5_(m/s^2)"},
        {u"5_(kg*m/s\u00B2)", "5_(kg*m/s\u00B2)"},
        {u"5_(1/s)", "5_(1/s)"},
        {u"5_m/2", "/(5_m,2)"},
        {u"5_xyz", "error 22@2"},
        {u"5_(m/", "error 22@5"},
        {u"5_m^123", "error 22@6"},
        {u"5_(m)^(-2", "error 22@9"},
        {u"(1+2)_m", "((+(1,2))_m"},
    });
    std::u16string deep = u"1_";
    for (int i = 0; i < 17; ++i)
        deep += u"(";
    deep += u"m";
    // The 17 parentheses occupy offsets 2 to 18, so the error falls on the last of them, before
    // the m is reached.
    EXPECT_EQ(ParseShown(deep.c_str()), "error 22@18");
}

TEST(Literals, StackEntry)
{
    TDegreesMode degrees;
    // Entry here is postfix: operands come first, and an operator or function is shown with 0 in
    // its operand places. A negative number needs the sign U+2212, as a leading ASCII hyphen is
    // refused. Parts of a complex number must touch, so "3i4" parses and "3i 4" does not.
    CheckParses({
        {u"\u22125", "-5"},
        {u"-5", "error 21@0"},
        {u"2 3 +", "prog(2;3;+[64](0,0))"},
        {u"{1,2}", "{1,2}"},
        {u"3i4", "(3,4)"},
        {u"3i 4", "error 22@2"},
        {u"(3,4)", "(3,4)"},
        {u"2\u2221 30", "error 22@2"},
        {u"2\u2221\u221230", "(1.73205080757,-1)"},
        {u"'A+1' `B`", "prog(QUOTE(+(A,1));`(B))"},
        {u"SIN(2)", "error 22@3"},
        {u"MAX(3)", "MAX[64](0,0,0)"},
        {u"A B *", "prog(A[64];B[64];*[64](0,0))"},
        {u"NTHROOT", "NTHROOT[64](0,0)"},
        {u"5_m", "5_m"},
    }, ParseMode::Stack);
}
