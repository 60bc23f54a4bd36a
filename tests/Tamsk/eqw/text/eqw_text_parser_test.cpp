// The text parser: the nodes it builds for linear text, the facts it
// measures (binding level, last token, start of the last operand, first
// token), both decimal marks, and the bounds on depth and matrix size past
// which it answers null so that callers insert plain text.
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/text/eqw_text_parser.h"
#include "Tamsk/language/parser/language_settings.h"
#include "tests/Tamsk/eqw/editing/eqw_tree_shape.h"
#include "tests/Tamsk/eqw/text/eqw_text_support.h"
#include "tests/support/utf16_text.h"
#include "tests/support/language_settings_scope.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Feeds tables of UTF-16 texts to the parser and compares what comes back. CheckShapes goes the
// long way, from text to node tree to the compact notation of Shape, and has LineFault look over
// the same tree. The measuring tests pass their text straight to GetParsedBindingLevel,
// MeasureEqwText or GetFirstToken and compare plain numbers. Results depend on the language
// settings in force, so the decimal comma cases run in a fixture that holds those settings for the
// whole test body.
struct TShapeCase {
    const char16_t *text;
    const char *shape;
};

void CheckShapes(std::initializer_list<TShapeCase> cases)
{
    // EXPECT rather than ASSERT lets the remaining rows run after one fails, and the streamed text
    // tells which row it was.
    for (const TShapeCase &c : cases) {
        std::unique_ptr<CEqw5Node> root(ParseExpressionToNodes(c.text, 0));
        EXPECT_EQ(Shape(root.get()), c.shape) << Narrow(c.text);
        EXPECT_EQ(LineFault(root.get()), "") << Narrow(c.text);
    }
}

class DecimalCommaSetting : public ::testing::Test {
protected:
    // As a member it is built before the test body runs and destroyed with the fixture, which
    // googletest makes anew for each test.
    const TLanguageSettingsScope comma{eqw_test::DecimalComma};
};

std::u16string Repeat(const char16_t *text, int n)
{
    std::u16string out;
    for (int i = 0; i < n; ++i)
        out += text;
    return out;
}

} // namespace

TEST(EqwTextParser, BuildsStructures)
{
    // In the expected shapes "#" marks a bracket that stays in the line. Brackets that only group
    // an operand vanish into the structure, so (a+b)/(c+d) gives frac{a+b}{c+d}, while those
    // around a list stay. Quotients nest to the left and powers to the right. A call becomes a
    // structure only with a fitting name and argument count: limit with three arguments leaves the
    // fourth slot empty, but LIMIT stays a call. Unbalanced closers gain their partner, so "a]]"
    // is a 1x1 matrix, whereas "(a" stays open.
    CheckShapes({
        {u"1/2", "frac{1}{2}"},
        {u"(a+b)/(c+d)", "frac{a+b}{c+d}"},
        {u"(1,2)/3", "frac{#(1,2#)}{3}"},
        {u"(a)*(b)/2", "frac{#(a#)*#(b#)}{2}"},  // no bracket pair around it all
        {u"a*b/c", "frac{a*b}{c}"},
        {u"a/b/c", "frac{frac{a}{b}}{c}"},
        {u"a/b*c", "frac{a}{b}*c"},
        {u"a/-b", "frac{a}{-b}"},
        {u"2^3^4", "2pow{3pow{4}}"},
        {u"x^-2", "xpow{-2}"},
        {u"x^(a+b)", "xpow{a+b}"},
        {u"3 NTHROOT 8", "root{3}{8}"},
        {u"\u221Ax+1", "root{x}+1"},
        {u"sqrt(x)", "root{x}"},
        {u"ABS(x)+abs(y)", "abs{x}+abs{y}"},
        {u"limit(f,x,0)", "lim{f}{x}{0}{}"},
        {u"limit(f,x,0,1)", "lim{f}{x}{0}{1}"},
        {u"LIMIT(f,x,0)", "LIMIT#(f,x,0#)"},
        {u"integrate(f)", "int{f}{}{}{}"},
        {u"integrate(f,x)", "int{f}{x}{}{}"},
        {u"integrate(f,x,C)", "int{f}{x}{}{}+C"},
        {u"\u222B(f,x,0,1)", "int{f}{x}{0}{1}"},
        {u"logb(8,2)", "logb{8}{2}"},
        {u"\u2202(f,x)", "der{f}{x}"},
        {u"\u03A3(k,k,1,n)", "sum{k}{k}{1}{n}"},
        {u"\u03A3(k,k,1)", "\u03A3#(k,k,1#)"},
        {u"PIECEWISE(x<0,-1,1)", "pw{-1}{x<0}{1}{}"},
        {u"factorial(a+b)", "#(a+b#)!"},
        {u"factorial(n)", "n!"},
        {u"f()", "f#(#)"},
        {u"5_m", "5unit{m}"},
        {u"2\u00B2", "2ptext{\u00B2}"},
        {u"[1,2,3]", "vec3{1}{2}{3}"},
        {u"[[1,2],[3,4]]", "mat2x2{1}{2}{3}{4}"},
        {u"[[1,2],[3]]", "mat2x2{1}{2}{3}{}"},
        {u"IF x THEN 1 END", "IF x THEN 1 END"},
        {u"{1,2}", "#{1,2#}"},
        {u"'a/b'", "'frac{a}{b}'"},
        {u"\"1/2\"", "\"1/2\""},
        {u")", "#(#)"},
        {u"a)+b", "#(a#)+b"},
        {u"(a", "#(a"},
        {u"a]", "vec1{a}"},
        {u"a]]", "mat1x1{a}"},
        {u"*a", "*a"},
        {u"1 / 2 + x", "frac{1 }{ 2} + x"},
        {u"", ""},
    });
}

// The looser an operator binds, the smaller its level: 9 for a+b, 10 for a*b, 13 for a^b. A
// bracketed sum does not count, so x^(a+b) keeps the 13 of its power. Blank text gives 17 just
// like empty text, and "*a", which lacks a left operand, gives -1.
TEST(EqwTextParser, MeasuresBindingLevels)
{
    struct Case {
        const char16_t *text;
        int level;
    };
    // Each row has to name Case, because the loop deduces the element type from the braced list
    // and could not do so from bare inner braces.
    for (const Case &c : {Case{u"a+b", 9}, Case{u"a*b", 10}, Case{u"-a", 11}, Case{u"a^b", 13}, Case{u"f(x)", 16},
                          Case{u"", 17}, Case{u"   ", 17}, Case{u"1;2", 0}, Case{u"IF x THEN 1 END", 1},
                          Case{u"a,b", 2}, Case{u"2 x", 2}, Case{u"a:=1", 3}, Case{u"a|b", 4}, Case{u"a OR b", 5},
                          Case{u"a AND b", 6}, Case{u"NOT a", 7}, Case{u"a<b", 8}, Case{u"x'", 12},
                          Case{u"\u221Ax", 14}, Case{u"n!", 15}, Case{u"(a+b)", 16}, Case{u"x", 99},
                          Case{u"x^(a+b)", 13}, Case{u"*a", -1}}) {
        EXPECT_EQ(GetParsedBindingLevel(c.text), c.level) << Narrow(c.text);
    }
}

// The operand start is an index into the text. In "2+-x" it is 3, past the sign, and in "1+x^2" it
// is 2, because the whole power counts as one operand. With nothing after the operator, as in
// "a+", it is 0.
TEST(EqwTextParser, MeasuresLastTokenAndLastOperand)
{
    struct Case {
        const char16_t *text;
        int lastToken;
        int lastOperandStart;
    };
    for (const Case &c : {Case{u"x+12", 27, 2}, Case{u"2*x", 28, 2}, Case{u"2+f(x)", 22, 2}, Case{u"a-(b+c)", 22, 2},
                          Case{u"2+-x", 28, 3}, Case{u"1+x^2", 27, 2}, Case{u"a+", 8, 0}, Case{u"", 0, 0}}) {
        const TEqwTextFacts facts = MeasureEqwText(c.text);
        EXPECT_EQ(facts.lastToken, c.lastToken) << Narrow(c.text);
        EXPECT_EQ(facts.lastOperandStart, c.lastOperandStart) << Narrow(c.text);
    }
}

// Lengths count UTF-16 units, and leading blanks form a token of their own. A token takes as much
// as fits: "ENDx" is one name and not a keyword followed by x, and "12.5E-3x" gives a number of 7
// units. In "2E" no digits follow the E, so the number ends after 1 unit. A string without its
// closing quote runs to the end of the text.
TEST(EqwTextParser, FirstTokens)
{
    struct Case {
        const char16_t *text;
        int kind;
        int length;
    };
    for (const Case &c : {Case{u"  x", 1, 2}, Case{u":=1", 2, 2}, Case{u"<=", 3, 2}, Case{u"\u2212", 9, 1},
                          Case{u".*", 10, 2}, Case{u"MOD", 10, 3}, Case{u"NTHROOT", 14, 7}, Case{u".^", 15, 2},
                          Case{u"\u25B6_m", 17, 2}, Case{u"\u25B6x", 2, 1}, Case{u"12.5E-3x", 27, 7},
                          Case{u"1\u2081\u2080^5", 27, 5}, Case{u".5", 27, 2}, Case{u"2E", 27, 1},
                          Case{u"abc(", 28, 3}, Case{u"\u03A3(", 28, 1}, Case{u"THEN", 29, 4},
                          Case{u"ENDx", 28, 4}, Case{u";", 30, 1}, Case{u"\"a,b\"c", 31, 5}, Case{u"\"ab", 31, 3},
                          Case{u":", 32, 1}, Case{u"", 0, 0}}) {
        // No row expects -1, so a call that left the length unwritten would fail.
        int length = -1;
        EXPECT_EQ(GetFirstToken(c.text, &length), c.kind) << Narrow(c.text);
        EXPECT_EQ(length, c.length) << Narrow(c.text);
    }
}

TEST_F(DecimalCommaSetting, CommaIsTheDecimalMarkAndSemicolonTheSeparator)
{
    CheckShapes({
        {u"1,5/2", "frac{1,5}{2}"},
        {u"(1;2)/3", "frac{#(1;2#)}{3}"},
        {u"limit(f;x;0)", "lim{f}{x}{0}{}"},
        {u"[1;2,5]", "vec2{1}{2,5}"},
    });
    // With the decimal point the same text measures 0; here ";" has the level that "," has there.
    EXPECT_EQ(GetParsedBindingLevel(u"1;2"), 2);
    int length = 0;
    EXPECT_EQ(GetFirstToken(u",5", &length), 27);
    EXPECT_EQ(length, 2);
}

// The cases lie on both sides of each bound, so changing a limit in the parser can mean changing
// the counts here. Each root costs two node levels, so 200 of them need 400 and pass, while 300
// need 600 and fail.
TEST(EqwTextParser, TooDeepOrTooLargeGivesNull)
{
    struct Case {
        std::u16string text;
        bool built;
    };
    // In the large matrices only the first row is filled: 99 times "1," and a last 1 make 100
    // columns, and 199 empty rows bring the count to 200. That is 20000 cells and passes; one more
    // column makes 20200 and fails, as does the vector of 20001 elements.
    const Case cases[] = {
        {Repeat(u"(", 500) + u"x", true},  // brackets lie flat in one line
        {Repeat(u"(", 600) + u"x", false},
        {Repeat(u"\u221A", 200) + u"x", true},
        {Repeat(u"\u221A", 300) + u"x", false},  // 600 node levels
        {Repeat(u"x^", 300) + u"x", false},
        {Repeat(u"[", 600), false},
        {u"[[" + Repeat(u"1,", 99) + u"1]" + Repeat(u",[]", 199) + u"]", true},  // 200 x 100
        {u"[[" + Repeat(u"1,", 100) + u"1]" + Repeat(u",[]", 199) + u"]", false},
        {u"[" + Repeat(u"1,", 20000) + u"1]", false},
    };
    for (const Case &c : cases) {
        std::unique_ptr<CEqw5Node> root(ParseExpressionToNodes(c.text.c_str(), 0));
        // The message shows only the first 40 units, since the longest text here has over 40000.
        EXPECT_EQ(root != nullptr, c.built) << Narrow(c.text.substr(0, 40).c_str());
    }
    // Measuring a text that is too deep answers what brackets the most.
    EXPECT_EQ(GetParsedBindingLevel((Repeat(u"(", 600) + u"x").c_str()), -1);
}

TEST(EqwTextParser, StructuredInputGivesMatricesTheirControls)
{
    // The second argument is 1 here and 0 in the other tests. With 1 the 1x2 matrix carries four
    // control nodes after its two cells; with 0 a matrix has its cells alone.
    std::unique_ptr<CEqw5Node> root(ParseExpressionToNodes(u"[[1,2]]", 1));
    EXPECT_EQ(Shape(root.get()), "mat1x2{1}{2}{ctl}{ctl}{ctl}{ctl}");
}
