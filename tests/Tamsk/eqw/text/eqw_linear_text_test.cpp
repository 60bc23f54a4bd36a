// The linear text of nodes: fractions bracketed by what stands around them,
// slot contents bracketed by their binding level, the factorial of a whole
// power, balanced brackets, the function forms of roots, integrals, limits,
// matrices and the other structures, notes, and the text position of a
// cursor.
#include "Tamsk/eqw/text/eqw_linear_text.h"
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/text/eqw_text_parser.h"
#include "Tamsk/language/parser/language_settings.h"
#include "tests/Tamsk/eqw/editing/eqw_tree_shape.h"
#include "tests/Tamsk/eqw/text/eqw_text_support.h"
#include "tests/support/language_settings_scope.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

using Owned = std::unique_ptr<CEqw5Node>;

// The builders return raw pointers, and each node is handed to its parent at once. Only the
// outermost node goes into an Owned.
CEqw5Node *T(const char16_t *text) { return NewEqwText(text); }

// The cases keep a run before, between and after the structures of a line, empty where there is no
// text. Keep that pattern in new cases.
CEqw5Node *Line(std::initializer_list<CEqw5Node *> children)
{
    return EqwWithChildren(new CEqw5NodeLine, children);
}

// A line of one run.
CEqw5Node *L(const char16_t *text) { return NewEqwLine(text); }

// A slot's meaning is its place in the list, so the order matters: a fraction takes numerator then
// denominator, an integral takes integrand, variable, lower and upper bound.
CEqw5Node *Node(CEqw5Node *node, std::initializer_list<CEqw5Node *> slots) { return EqwWithChildren(node, slots); }
CEqw5Node *Frac(CEqw5Node *n, CEqw5Node *d) { return Node(new CEqw5NodeFraction, {n, d}); }
// Holds the exponent only. The base is whatever stands before the node in its line, which is why a
// power with nothing before it writes just ^2.
CEqw5Node *Pow(CEqw5Node *e) { return Node(new CEqw5NodePower, {e}); }
// Opening and closing brackets are separate nodes with no link between them, so a case can leave
// one out or cross two kinds.
CEqw5Node *Open() { return NewEqwBracket(EqwOpenParen); }
CEqw5Node *Close() { return NewEqwBracket(EqwCloseParen); }

CEqw5Node *Matrix(int columns, int rows, std::initializer_list<const char16_t *> cells)
{
    CEqw5NodeMatrix *matrix = NewEqwMatrix(false, columns, rows);
    // Cells are siblings in reading order, row by row. The walk doesn't check for the end, so a
    // caller must not pass more texts than the matrix has cells; fewer leave the rest empty.
    CEqw5Node *cell = matrix->firstChild;
    for (const char16_t *text : cells) {
        static_cast<CEqw5NodeText *>(cell->firstChild)->text.AppendText(text);
        cell = cell->next;
    }
    return matrix;
}

struct TLinearCase {
    const char *what;
    // A function and not a finished node, so each tree is built when its turn comes and freed
    // before the next one.
    std::function<CEqw5Node *()> build;
    const char *text;
};

void CheckTexts(std::initializer_list<TLinearCase> cases)
{
    for (const TLinearCase &c : cases) {
        Owned node(c.build());
        // Ends this helper only: the remaining cases of the list are skipped, but the calling test
        // goes on.
        ASSERT_NE(node, nullptr) << c.what;
        EXPECT_EQ(LinearText(node.get()), c.text) << c.what;
    }
}

} // namespace

// A fraction stays bare when it is alone, or when it comes last after a plus: 2+1/2. Text after
// it, a product sign or a factor before it brings brackets. After a name or a structure a product
// sign is written too, as in x*(1/2), while a number needs none: 2(1/2).
TEST(EqwLinearText, FractionsAndTheirSurroundings)
{
    // The level cases test the two slots against different limits. A product may stand bare as
    // numerator, a*b/2, but not as denominator, because 1/a*b would read as (1/a)*b. A power binds
    // tightly enough for both. An empty slot still writes its brackets, so the quotient keeps two
    // sides.
    CheckTexts({
        {"alone", [] { return Line({T(u""), Frac(L(u"1"), L(u"2")), T(u"")}); }, "1/2"},
        {"text after", [] { return Line({T(u""), Frac(L(u"1"), L(u"2")), T(u"+x")}); }, "(1/2)+x"},
        {"after a name", [] { return Line({T(u"x"), Frac(L(u"1"), L(u"2")), T(u"")}); }, "x*(1/2)"},
        {"after a sign, last", [] { return Line({T(u"2+"), Frac(L(u"1"), L(u"2")), T(u"")}); }, "2+1/2"},
        {"after a sign, more after", [] { return Line({T(u"2+"), Frac(L(u"1"), L(u"2")), T(u"-3")}); },
         "2+(1/2)-3"},
        {"after a product", [] { return Line({T(u"2*"), Frac(L(u"1"), L(u"2")), T(u"")}); }, "2*(1/2)"},
        {"after a number", [] { return Line({T(u"2"), Frac(L(u"1"), L(u"2")), T(u"")}); }, "2(1/2)"},
        {"after a node", [] { return Line({T(u""), Pow(L(u"2")), T(u""), Frac(L(u"1"), L(u"2")), T(u"")}); },
         "^2*(1/2)"},
        {"between its own brackets", [] { return Line({T(u""), Open(), T(u""), Frac(L(u"1"), L(u"2")), T(u""), Close(), T(u"")}); },
         "(1/2)"},
        {"numerator level 9", [] { return Line({T(u""), Frac(L(u"a+b"), L(u"2")), T(u"")}); }, "(a+b)/2"},
        {"numerator level 10", [] { return Line({T(u""), Frac(L(u"a*b"), L(u"2")), T(u"")}); }, "a*b/2"},
        {"denominator level 10", [] { return Line({T(u""), Frac(L(u"1"), L(u"a*b")), T(u"")}); }, "1/(a*b)"},
        {"denominator level 13", [] { return Line({T(u""), Frac(L(u"1"), L(u"a^b")), T(u"")}); }, "1/a^b"},
        {"empty slots", [] { return Line({T(u""), Frac(L(u""), L(u"")), T(u"")}); }, "()/()"},
    });
}

// The exponent is bracketed when it holds a sum or a sign. After the power a product sign is added
// before a name, a structure or an opening bracket, since none of these may run into the exponent.
// An operator or a closing bracket follows directly.
TEST(EqwLinearText, PowersAndWhatFollowsThem)
{
    // In the factorial cases the sign belongs to the whole power, so an opening bracket has to go
    // in before the base, which has already been written: 2+x^3 turns into 2+(x^3)!. It goes
    // before x and not before 2+, and a bracketed base is taken whole, as in 2*((a+b)^3)!.
    CheckTexts({
        {"simple", [] { return Line({T(u"x"), Pow(L(u"2")), T(u"")}); }, "x^2"},
        {"low exponent", [] { return Line({T(u"x"), Pow(L(u"a+b")), T(u"")}); }, "x^(a+b)"},
        {"signed exponent", [] { return Line({T(u"x"), Pow(L(u"-2")), T(u"")}); }, "x^(-2)"},
        {"name after", [] { return Line({T(u"x"), Pow(L(u"2")), T(u"y")}); }, "x^2*y"},
        {"sum after", [] { return Line({T(u"x"), Pow(L(u"2")), T(u"+y")}); }, "x^2+y"},
        {"subtraction after", [] { return Line({T(u"x"), Pow(L(u"2")), T(u"\u22123")}); }, "x^2\u22123"},
        {"structure after", [] { return Line({T(u"x"), Pow(L(u"2")), T(u""), Frac(L(u"1"), L(u"2")), T(u"")}); },
         "x^2*(1/2)"},
        {"bracket after", [] { return Line({T(u"x"), Pow(L(u"2")), T(u""), Open(), T(u"y"), Close(), T(u"")}); },
         "x^2*(y)"},
        {"closing bracket after", [] { return Line({T(u""), Open(), T(u"x"), Pow(L(u"2")), T(u""), Close(), T(u"")}); },
         "(x^2)"},
        {"factorial of the power", [] { return Line({T(u"2+x"), Pow(L(u"3")), T(u"!")}); }, "2+(x^3)!"},
        {"factorial of a bracketed base", [] { return Line({T(u"2*"), Open(), T(u"a+b"), Close(), T(u""), Pow(L(u"3")), T(u"!")}); },
         "2*((a+b)^3)!"},
    });
}

TEST(EqwLinearText, BracketsAreBalanced)
{
    // Missing openers are written at the front of the line and missing closers at its end, each
    // set in the order that nests: a line with "(" and "{" before a closes as "})". An opener and
    // a closer of different kinds count as a pair, so the crossed case gets nothing added.
    CheckTexts({
        {"closer only", [] { return Line({T(u"a"), Close(), T(u"")}); }, "(a)"},
        {"opener only", [] { return Line({T(u""), Open(), T(u"a")}); }, "(a)"},
        {"two openers", [] { return Line({T(u""), Open(), T(u""), NewEqwBracket(EqwOpenBrace), T(u"a")}); }, "({a})"},
        {"closers of both kinds", [] { return Line({T(u"a"), Close(), T(u""), NewEqwBracket(EqwCloseBrace), T(u"")}); },
         "{(a)}"},
        {"crossed", [] { return Line({T(u""), Open(), T(u"a"), NewEqwBracket(EqwCloseBrace), T(u"")}); }, "(a}"},
    });
}

// Empty slots at the end of an argument list are dropped, but one before a filled slot keeps its
// separator: with only the upper bound set the integral is f,,,1, so the 1 is still read as the
// fourth argument.
TEST(EqwLinearText, FunctionForms)
{
    // A root with one child or an empty index uses the root sign. With an index it is written as
    // an operator with the index first, so like a fraction it needs brackets around it once
    // something stands next to it. In the piecewise cases the slots hold value then condition and
    // the text reverses each pair; a last value without a condition is written alone.
    CheckTexts({
        {"square root", [] { return Node(new CEqw5NodeRoot, {L(u"x")}); }, "\u221A(x)"},
        {"empty index", [] { return Node(new CEqw5NodeRoot, {L(u""), L(u"8")}); }, "\u221A(8)"},
        {"n-th root alone", [] { return Line({T(u""), Node(new CEqw5NodeRoot, {L(u"3"), L(u"8")}), T(u"")}); },
         "(3) NTHROOT (8)"},
        {"n-th root after a name", [] { return Line({T(u"x"), Node(new CEqw5NodeRoot, {L(u"3"), L(u"8")}), T(u"")}); },
         "x*((3) NTHROOT (8))"},
        {"n-th root before text", [] { return Line({T(u""), Node(new CEqw5NodeRoot, {L(u"3"), L(u"8")}), T(u"+1")}); },
         "((3) NTHROOT (8))+1"},
        {"integral alone", [] { return Node(new CEqw5NodeIntegral, {L(u"f"), L(u""), L(u""), L(u"")}); }, "\u222B(f)"},
        {"integral in x", [] { return Node(new CEqw5NodeIntegral, {L(u"f"), L(u"x"), L(u""), L(u"")}); },
         "\u222B(f,x)"},
        {"definite integral", [] { return Node(new CEqw5NodeIntegral, {L(u"f"), L(u"x"), L(u"0"), L(u"1")}); },
         "\u222B(f,x,0,1)"},
        {"one bound", [] { return Node(new CEqw5NodeIntegral, {L(u"f"), L(u""), L(u""), L(u"1")}); },
         "\u222B(f,,,1)"},
        {"limit of 3", [] { return Node(new CEqw5NodeLimit, {L(u"f"), L(u"x"), L(u"0"), L(u"")}); }, "limit(f,x,0)"},
        {"limit of 4", [] { return Node(new CEqw5NodeLimit, {L(u"f"), L(u"x"), L(u"0"), L(u"1")}); },
         "limit(f,x,0,1)"},
        {"sum", [] { return Node(new CEqw5NodeSigma, {L(u"k"), L(u"k"), L(u"1"), L(u"n")}); }, "\u03A3(k,k,1,n)"},
        {"derivative", [] { return Node(new CEqw5NodeDerivative, {L(u"f"), L(u"x")}); }, "\u2202(f,x)"},
        {"derivative of one child", [] { return Node(new CEqw5NodeDerivative, {L(u"f")}); }, "\u2202(f)"},
        {"logb", [] { return Node(new CEqw5NodeLogb, {L(u"8"), L(u"2")}); }, "logb(8,2)"},
        {"abs", [] { return Node(new CEqw5NodeAbs, {L(u"x")}); }, "ABS(x)"},
        {"unit", [] { return Line({T(u"5"), Node(new CEqw5NodeUnit, {L(u"m")}), T(u"")}); }, "5_(m)"},
        {"where", [] { return Line({T(u"x"), Node(new CEqw5NodeWhere, {L(u"x=1")}), T(u"")}); }, "x|(x=1)"},
        {"string", [] { return NewEqwStringNode(u"ab"); }, "\"ab\""},
        {"quote", [] { return Node(new CEqw5NodeQuote, {L(u"a")}); }, "'a'"},
        {"container", [] {
             // Made with an opening character and 0 for the other side, so the text ends without a
             // closing one. The first child is the container's line and its first child is the
             // run.
             CEqw5NodeContainer *box = NewEqwContainer(u'{', 0);
             static_cast<CEqw5NodeText *>(box->firstChild->firstChild)->text.AppendText(u"a");
             return static_cast<CEqw5Node *>(box);
         },
         "{a"},
        {"piecewise", [] { return Node(new CEqw5NodePiecewise, {L(u"-1"), L(u"x<0"), L(u"1"), L(u"")}); },
         "PIECEWISE(x<0,-1,1)"},
        {"piecewise ends with a condition", [] { return Node(new CEqw5NodePiecewise, {L(u"-1"), L(u"x<0")}); },
         "PIECEWISE(x<0,-1)"},
        {"power text", [] { return Line({T(u"2"), NewEqwPowerText(u"\u00B2"), T(u"")}); }, "2\u00B2"},
    });
}

TEST(EqwLinearText, MatricesVectorsAndNotes)
{
    // Columns come before rows in these calls. Zero rows make a vector, written with one pair of
    // brackets, while a matrix of a single row keeps two.
    CheckTexts({
        {"matrix", [] { return Matrix(2, 2, {u"1", u"2", u"3", u"4"}); }, "[[1,2],[3,4]]"},
        {"vector", [] { return Matrix(3, 0, {u"1", u"2", u"3"}); }, "[1,2,3]"},
        {"controls write nothing", [] {
             // Built with control cells and only the first of two cells filled. The empty cell
             // still counts, so its comma stays, while the controls leave no trace.
             CEqw5NodeMatrix *m = NewEqwMatrix(true, 2, 1);
             static_cast<CEqw5NodeText *>(m->firstChild->firstChild)->text.AppendText(u"1");
             return static_cast<CEqw5Node *>(m);
         },
         "[[1,]]"},
        {"two paragraphs", [] {
             // A document holds paragraphs, these hold lines, and the lines hold the runs. The
             // line break comes between paragraphs, with none after the last.
             CEqw5Node *document = new CEqw5NodeDocument;
             for (const char16_t *word : {u"ab", u"cd"}) {
                 CEqw5Node *line = Node(new CEqw5NodeParagraphLine, {NewEqwFormattedText(TEqwFormat{}, 0, word)});
                 document->AppendChild(Node(new CEqw5NodeParagraph, {line}));
             }
             return document;
         },
         "ab\ncd"},
    });
}

TEST(EqwLinearText, TheCursorsTextPosition)
{
    struct Case {
        const char *what;
        // The builder stores the run through the pointer because the locator needs the address of
        // a node inside the finished tree.
        std::function<CEqw5Node *(const CEqw5Node **)> build;  // sets the run of the cursor
        int offset;
        // Counted in characters of the written text, added brackets included. In x+1/2 the end of
        // the denominator is 5.
        int expected;
    };
    const Case cases[] = {
        {"in a bare denominator",
         [](const CEqw5Node **at) {
             CEqw5Node *d = L(u"2");
             *at = d->firstChild;
             return Line({T(u"x+"), Frac(L(u"1"), d), T(u"")});
         },
         1, 5},
        {"in a bracketed numerator",
         [](const CEqw5Node **at) {
             // The text is (a+b)/2, so one character into the run is position 2: the added bracket
             // comes first.
             CEqw5Node *n = L(u"a+b");
             *at = n->firstChild;
             return Line({T(u""), Frac(n, L(u"2")), T(u"")});
         },
         1, 2},
        {"after a factorial that moved",
         [](const CEqw5Node **at) {
             // The bracket around the power is put in before text that has already been written,
             // so positions after it shift. In 2+(x^3)! the place behind the sign is 8, and it
             // would be 7 without the added opener's shift.
             CEqw5Node *run = T(u"!");
             *at = run;
             return Line({T(u"2+x"), Pow(L(u"3")), run});
         },
         1, 8},
        {"in an upper bound",
         [](const CEqw5Node **at) {
             // The integral sign, the bracket, three one-letter arguments and their commas take
             // eight characters, so the end of the bound is 9.
             CEqw5Node *up = L(u"1");
             *at = up->firstChild;
             return Node(new CEqw5NodeIntegral, {L(u"f"), L(u"x"), L(u"0"), up});
         },
         1, 9},
        {"after a written opener",
         [](const CEqw5Node **at) {
             // The opener is missing from the tree and gets written at the front, so offset 0 in
             // the run is position 1.
             CEqw5Node *run = T(u"a");
             *at = run;
             return Line({run, Close(), T(u"")});
         },
         0, 1},
    };
    for (const Case &c : cases) {
        const CEqw5Node *at = nullptr;
        Owned node(c.build(&at));
        TEqwString text;
        // The result starts at -1, so a run that is never met fails the comparison. The node must
        // outlive the call, since the locator points into it.
        TEqwLocator locator{at, c.offset, -1};
        EXPECT_TRUE(EqwLinearText(node.get(), text, &locator));
        EXPECT_EQ(locator.result, c.expected) << c.what;
    }
}

TEST(EqwLinearText, SeparatorOfTheDecimalComma)
{
    // Arguments have to be parted by a semicolon here: with a comma, 0,5 in the limit would read
    // as two arguments.
    const TLanguageSettingsScope comma(eqw_test::DecimalComma);
    CheckTexts({
        {"limit", [] { return Node(new CEqw5NodeLimit, {L(u"f"), L(u"x"), L(u"0,5"), L(u"")}); }, "limit(f;x;0,5)"},
        {"matrix", [] { return Matrix(2, 2, {u"1", u"2", u"3", u"4,5"}); }, "[[1;2];[3;4,5]]"},
    });
}

TEST(EqwLinearText, TooDeepATreeFails)
{
    Owned root(NewEqwLine());
    CEqw5Node *at = root.get();
    // Each round adds two levels, the node and the line inside it, so the tree is well past the
    // limit. Every node is attached before the next is made, so the root owns them all and frees
    // them.
    for (int i = 0; i < kEqwMaxDepth; ++i) {
        CEqw5Node *abs = new CEqw5NodeAbs;
        at->AppendChild(abs);
        at = NewEqwLine(u"x");
        abs->AppendChild(at);
    }
    TEqwString text;
    // The failure is reported through the return value.
    EXPECT_FALSE(EqwLinearText(root.get(), text));
}

// Each slot is written once: roots whose indices hold roots, and limits whose
// directions hold limits, write in time linear in their depth.
TEST(EqwLinearText, NestedIndicesAndDirectionsAreWrittenOnce)
{
    std::u16string roots = u"2", limits = u"x";
    for (int i = 0; i < 120; ++i) {
        // The operator groups to the left, so each round makes the whole root so far the index of
        // a new one. The limits are nested in their fourth argument in the same way.
        roots += u" NTHROOT 2";
        limits = u"limit(f,x,0," + limits + u")";
    }
    for (const std::u16string &text : {roots, limits}) {
        Owned node(ParseExpressionToNodes(text.c_str(), 0));
        ASSERT_NE(node, nullptr);
        const std::string once = LinearText(node.get());
        EXPECT_NE(once, "<failed>");
        // The bound is generous for brackets and separators added at each level. Writing a slot
        // twice per level would double the text 120 times over and go far beyond it.
        EXPECT_LT(once.size(), 40 * text.size());
    }
}
