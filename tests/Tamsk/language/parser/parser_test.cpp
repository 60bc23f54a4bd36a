/*
 * Feeds short source texts to the parser and compares the resulting tree, written as nested calls,
 * or the failure, written as "error code@offset" with the offset in UTF-16 units. The cases cover
 * how operators group, where a product may be implied, and what happens with empty, overlong,
 * deeply nested or out-of-range input. Most go through CheckParses or ParseShown; where the object
 * itself matters, ParseText is called directly.
 */
#include "Tamsk/language/parser/parser.h"

#include "Tamsk/language/objects/objects.h"
#include "tests/support/tree_text.h"

#include <gtest/gtest.h>

#include <string>

using Mode = ParseMode;

TEST(Parser, OperatorsBindByPrecedence)
{
    CheckParses({
        {u"2+3*4", "+(2,*(3,4))"},
        {u"2^3^2", "^(2,^(3,2))"},
        {u"2-3-4", "-(-(2,3),4)"},
        {u"-2^2", "NEG(^(2,2))"},
        {u"-2*3", "*(NEG(2),3)"},
        {u"\u221A4^2", "^(\u221A(4),2)"},
        {u"\u221A-4", "\u221A(NEG(4))"},
        {u"NOT A AND B", "AND(NOT(A),B)"},
        {u"A and B", "AND(A,B)"},
        {u"A OR B AND C", "OR(A,AND(B,C))"},
        {u"A==B+1", "==(A,+(B,1))"},
        {u"2*-3", "*(2,NEG(3))"},
        {u"2\u22123", "\u2212(2,3)"},
        {u"5!^2", "^(!(5),2)"},
        {u"A\u00B2\uE004", "\uE004(\u00B2(A))"},
        {u"6 MOD 4*2", "*(MOD(6,4),2)"},
        {u"(2+3)*4", "*(((+(2,3)),4)"},
        {u"((1))", "((((1))"},
        {u"A:=B:=3", ":=(:=(A,B),3)"},
        {u"2\u25B6A", "\u25B6(2,A)"},
        {u"SIN(A)+COS(B)", "+(SIN(A),COS(B))"},
        {u"MAX(1,2,3)", "MAX(1,2,3)"},
        {u"-5\u25B6_m", "CONVERT(NEG(5),0_m)"},
    }, Mode::Expression);
}

TEST(Parser, ImpliedMultiplication)
{
    // Capital letters in a row split into one-letter variables, but an unknown lowercase name is
    // an error. A line break between the factors prevents the implied product.
    CheckParses({
        {u"2 A", "*(2,A)"},
        {u"2A", "*(2,A)"},
        {u"2(3)", "*(2,((3))"},
        {u"AB", "*(A,B)"},
        {u"ABC", "*(*(A,B),C)"},
        {u"2\nA", "error 22@2"},
        {u"ab", "error 22@0"},
        {u"2 ab", "error 22@2"},
        {u"A(2)", "error 22@2"},
    });
    // A program never implies a product.
    EXPECT_EQ(ParseShown(u"EXPORT MYF() BEGIN RETURN 2 A; END;", Mode::Program), "error 22@28");
}

TEST(Parser, WholeTextAndEmptyInput)
{
    CheckParses({
        {u"2)", "error 55@1"},
        {u"", "error 24@0"},
        {u"   ", "error 24@0"},
        {u"2+", "error 22@2"},
        {u"2 + * 3", "error 22@4"},
        {u"SIN", "error 22@3"},
        {u"SIN(1,2)", "error 22@5"},
        {u"XOR", "error 22@0"},
        {u"F(1", "error 22@2"},
        {u"Q(1", "error 22@2"},
    });
    // Stack mode reports empty input with another code than the expression cases above.
    EXPECT_EQ(ParseShown(u"", Mode::Stack), "error 55@0");
    const TVexaObj *none = ParseText(nullptr, nullptr);
    EXPECT_EQ(TreeText(none), "error 24");
}

TEST(Parser, NamesLongerThan65UnitsFail)
{
    std::u16string name(66, u'A');
    EXPECT_EQ(ParseShown(name.c_str()), "error 22@65");
    name.assign(65, u'B');
    // Read as a run of one-letter variables; the last takes no argument.
    EXPECT_EQ(ParseShown((name + u"(1)").c_str()), "error 22@66");
    // Lone surrogates are name units: an unknown name, never a crash.
    EXPECT_EQ(ParseShown(u"\xD800"), "error 22@0");
    // The offset is that of the first surrogate, after "1+".
    EXPECT_EQ(ParseShown(u"1+\xDC00\xD800"), "error 22@2");
    // Inside a string the surrogate is kept and shows as its three-byte encoding.
    EXPECT_EQ(ParseShown(u"\"\xD800\""), "\"\xED\xA0\x80\"");
}

TEST(Parser, DeepNestingIsRefused)
{
    std::u16string deep(300, u'(');
    deep += u"1";
    // 255 open parentheses are accepted and the one at offset 255 is refused, before the "1" is
    // reached.
    EXPECT_EQ(ParseShown(deep.c_str()), "error 38@255");
    std::u16string lists(400, u'{');
    // Only the code is compared, as the exact offset does not matter here.
    EXPECT_EQ(ParseShown(lists.c_str()).substr(0, 9), "error 38@");
    std::u16string blocks;
    for (int i = 0; i < 300; ++i)
        blocks += u"IF 1 THEN ";
    EXPECT_EQ(ParseShown(blocks.c_str()).substr(0, 9), "error 38@");
    // A long flat expression is no nesting.
    std::u16string sum = u"1";
    for (int i = 0; i < 2000; ++i)
        sum += u"+1";
    // The limit counts nested constructs in the text, not the depth of the tree. The root is still
    // a plain two-argument sum, with the 2000 additions chained below it.
    TVexaObj *tree = ParseText(sum.c_str(), nullptr);
    ASSERT_TRUE(IsObjectOfType(tree, ObjCall));
    EXPECT_EQ(CallArgCount(tree), 2);
    ReleaseObject(tree);
}

TEST(Parser, HugeExponents)
{
    // From 1E500 to 1E49999 the value is held at the largest number, and a tiny one becomes 0. An
    // exponent of 50000 is an error reported at the start of the number.
    CheckParses({
        {u"1E499", "1E499"},
        {u"1E500", "9.99999999999E499"},
        {u"1E49999", "9.99999999999E499"},
        {u"1E50000", "error 19@0"},
        {u"1E-50000", "error 19@0"},
        {u"2*1E\u2212600", "*(2,0)"},
    });
}
