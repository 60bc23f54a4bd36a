// Text taken into the equation writer and written back as linear text means
// what it meant: over the generated corpora of the printer's round trip
// (expressions of every operator, statements and blocks, lists, vectors and
// matrices, calls, quotes and units), the language reads the linear text of
// the nodes of t to the same object as t, and a second pass through the
// nodes gives the same linear text.
#include "Tamsk/eqw/eqw_linear_text.h"
#include "Tamsk/eqw/eqw_node_kinds.h"
#include "Tamsk/eqw/eqw_text_parser.h"
#include "Tamsk/language/language_settings.h"
#include "Tamsk/language/objects.h"
#include "Tamsk/language/parser.h"
#include "Tamsk/language/printer.h"
#include "tests/Tamsk/language/object_leak_guard.h"
#include "tests/support/same_tree.h"
#include "tests/support/tree_text.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace {

using Text = std::u16string;

// The generator of the printer's round-trip corpora, with the same seeds.
class Generator {
public:
    // One engine serves a whole generator, so with a fixed seed a failing text comes back when the
    // same build runs again. An added or removed draw shifts the texts drawn after it.
    explicit Generator(unsigned seed) : m_random(seed) {}

    // Gives 0 to n - 1. n must be positive, since the remainder by zero is undefined.
    int Below(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }
    template <typename T, std::size_t N>
    const T &Pick(const T (&items)[N]) { return items[Below(static_cast<int>(N))]; }

    Text Number()
    {
        static const char16_t *const kNumbers[] = {u"0", u"7", u"12", u"0.5", u"3.25", u"1E5", u"123456", u"2.5E-7"};
        return Pick(kNumbers);
    }

    Text Variable()
    {
        static const char16_t *const kNames[] = {u"A", u"B", u"C", u"X", u"Y", u"Z"};
        return Pick(kNames);
    }

    Text Primary(int depth)
    {
        // At depth 0 the draw is cut to the first two cases, a number or a name, and this ends the
        // recursion. The other cases pass depth - 1 on, so Expression(3) wraps a leaf in at most
        // three brackets, calls, quotes or lists.
        switch (depth > 0 ? Below(7) : Below(2)) {
        case 0: return Number();
        case 1: return Variable();
        case 2: return u"(" + Expression(depth - 1) + u")";
        case 3: return u"SIN(" + Expression(depth - 1) + u")";
        case 4: return u"MAX(" + Expression(depth - 1) + u"," + Expression(depth - 1) + u")";
        case 5: return u"'" + Expression(depth - 1) + u"'";
        default: return u"{" + Expression(depth - 1) + u"," + Number() + u"}";
        }
    }

    Text Term(int depth)
    {
        // The repeated empty strings are weights: half of the terms get no prefix, and three in
        // five get no postfix.
        static const char16_t *const kPrefixes[] = {u"", u"", u"", u"-", u"NOT ", u"\u221A"};
        static const char16_t *const kPostfixes[] = {u"", u"", u"", u"!", u"\u00B2"};
        return Text(Pick(kPrefixes)) + Primary(depth) + Pick(kPostfixes);
    }

    Text Expression(int depth)
    {
        // The word operators carry their own spaces, as "A" and "AND" would otherwise run into one
        // name. The spaces around the dot operators keep the dot off the digits of a number before
        // it.
        static const char16_t *const kOperators[] = {
            u"+", u"-", u"*", u"/", u"^", u" .* ", u" .+ ", u"=", u"<", u"\u2264", u"<>", u"==", u">=",
            u" AND ", u" OR ", u" XOR ", u" MOD ", u"\u2212", u"\u2260",
        };
        Text text = Term(depth);
        // Draws zero, one or two operators, so an expression has one to three terms and no
        // parentheses of its own to settle the precedence.
        for (int n = Below(3); n > 0; --n)
            text += Text(Pick(kOperators)) + Term(depth);
        return text;
    }

    Text Sequence(int depth)
    {
        Text text;
        // One or two statements, never none. The space after the semicolon keeps the last one
        // apart from the END, ELSE or UNTIL that the caller appends.
        for (int n = 1 + Below(2); n > 0; --n)
            text += Statement(depth) + u"; ";
        return text;
    }

    Text Statement(int depth)
    {
        // The plain assignment ends the recursion of Statement and Sequence. Sequence(3) therefore
        // nests blocks at most three deep. The depth of the expressions inside is fixed here and
        // does not shrink with the blocks.
        if (depth <= 0)
            return u"A:=" + Expression(1);
        switch (Below(10)) {
        case 0: return u"IF " + Expression(1) + u" THEN " + Sequence(depth - 1) + u"END";
        case 1: return u"IF " + Expression(1) + u" THEN " + Sequence(depth - 1) + u"ELSE " + Sequence(depth - 1) + u"END";
        case 2: return u"WHILE " + Expression(1) + u" DO " + Sequence(depth - 1) + u"END";
        case 3: return u"REPEAT " + Sequence(depth - 1) + u"UNTIL " + Expression(1) + u" END";
        case 4: return u"FOR I FROM " + Number() + u" TO " + Expression(1) + u" DO " + Sequence(depth - 1) + u"END";
        case 5: return u"FOR I:=" + Number() + u" DOWNTO 0 STEP " + Number() + u" DO " + Sequence(depth - 1) + u"END";
        case 6:
            return u"CASE IF " + Expression(1) + u" THEN " + Sequence(depth - 1) + u"END; IF " + Expression(1) +
                   u" THEN " + Sequence(depth - 1) + u"END DEFAULT " + Sequence(depth - 1) + u"END";
        case 7: return u"IFERR " + Sequence(depth - 1) + u"THEN " + Sequence(depth - 1) + u"END";
        case 8: return Below(2) ? u"RETURN " + Expression(1) : Text(u"BREAK");
        default: return Expression(2);
        }
    }

private:
    std::mt19937 m_random;
};

// What the language reads from text; null when it does not read.
TVexaObj *Read(const Text &text)
{
    const char16_t *position = nullptr;
    TVexaObj *obj = ParseText(text.c_str(), &position);
    // An error object has to be released as well before the null answer, or it would outlive the
    // failed read.
    if (IsErrorObject(obj)) {
        ReleaseObject(obj);
        return nullptr;
    }
    // The caller gets a reference of its own and gives it back with ReleaseObjectRef, as CheckText
    // does for both objects.
    RetainObject(obj);
    return obj;
}

// A failure comes back as a marked text in place of the linear text, so it shows up in the
// messages of CheckText.
Text ThroughNodes(const Text &text)
{
    std::unique_ptr<CEqw5Node> root(ParseExpressionToNodes(text.c_str(), 0));
    if (!root)
        return u"<null>";
    TEqwString out;
    if (!EqwLinearText(root.get(), out))
        return u"<failed>";
    return out.Text();
}

class LinearTextRoundTrip : public ObjectLeakGuard {
protected:
    // Reads the text directly and through the nodes and compares the two objects. A fatal
    // assertion in here leaves this method alone, so the loops of the tests go on with their next
    // text.
    void CheckText(const Text &text)
    {
        TVexaObj *meant = Read(text);
        ASSERT_NE(meant, nullptr) << "corpus text does not read: " << Narrow(text.c_str());
        const Text once = ThroughNodes(text);
        TVexaObj *read = Read(once);
        // This is not a fatal assertion because a return at this point would skip the release of
        // meant.
        EXPECT_NE(read, nullptr) << "text " << Narrow(text.c_str()) << "\n linear " << Narrow(once.c_str());
        if (read) {
            EXPECT_TRUE(SameTree(meant, read, kThroughParentheses))
                << "text " << Narrow(text.c_str()) << "\n linear " << Narrow(once.c_str()) << "\n meant "
                << TreeText(meant) << "\n read  " << TreeText(read);
            ReleaseObjectRef(read);
        }
        ReleaseObjectRef(meant);
        // The linear text may be spelt otherwise than the corpus text, so the second pass is
        // compared with the first pass and not with the input.
        EXPECT_EQ(Narrow(ThroughNodes(once).c_str()), Narrow(once.c_str())) << "text " << Narrow(text.c_str());
    }
};

} // namespace

TEST_F(LinearTextRoundTrip, ListsVectorsAndMatrices)
{
    Generator g(3);
    for (int i = 0; i < 150; ++i) {
        Text list = u"{";
        // Zero to three items, so the empty list "{}" is part of the corpus.
        for (int n = g.Below(4); n > 0; --n) {
            // The text starts as "{", so a size of 1 means that no item stands there yet and no
            // comma is due. At "{7" the size is 2 and the comma comes first.
            list.append(list.size() > 1 ? u"," : u"");
            // Two items in three are plain numbers. The third kind is a nested list of a number
            // and a string, such as {7,"t"}.
            if (g.Below(3))
                list += g.Number();
            else
                list.append(u"{").append(g.Number()).append(u",\"t\"}");
        }
        CheckText(list + u"}");

        // The vector and the matrix share the column count. With two rows and two columns the
        // texts look like [7,12] and [[0,7],[12,0.5]].
        const int rows = 1 + g.Below(3), columns = 1 + g.Below(3);
        Text vector = u"[", matrix = u"[";
        for (int c = 0; c < columns; ++c)
            vector.append(c ? u"," : u"").append(g.Number());
        for (int r = 0; r < rows; ++r) {
            matrix += r ? u",[" : u"[";
            for (int c = 0; c < columns; ++c)
                matrix.append(c ? u"," : u"").append(g.Number());
            matrix += u"]";
        }
        CheckText(vector + u"]");
        CheckText(matrix + u"]");
    }
}

TEST_F(LinearTextRoundTrip, IdentifiersCallsQuotesAndUnits)
{
    // Forms that the generator does not make: local variables, units, numbers with a # base, and a
    // string holding a doubled quote.
    for (const Text &text : {Text(u"LOCAL abc, d:=2; abc+d*SIN(abc)"), Text(u"MAX(1,2,3)"), Text(u"'A+B*C'"),
                             Text(u"5_m"), Text(u"2.5_km"), Text(u"3_(m/s)"), Text(u"{1_s,2}"),
                             Text(u"#FFh+#101:8b"), Text(u"\"a\"\"b\"")})
        CheckText(text);
}

TEST_F(LinearTextRoundTrip, ExpressionsOfEveryOperator)
{
    Generator g(4);
    for (int i = 0; i < 600; ++i)
        CheckText(g.Expression(3));
}

TEST_F(LinearTextRoundTrip, StatementsAndBlocks)
{
    Generator g(5);
    for (int i = 0; i < 300; ++i)
        CheckText(g.Sequence(3));
}

TEST_F(LinearTextRoundTrip, TextsThatOnceDrifted)
{
    // The spaces before a unit or a power are part of these cases, so keep them when the list is
    // edited.
    static const char16_t *const kTexts[] = {
        u"NOT AD B OR C _m XOR 4O", u"(A)_m+(2)_s", u"2_m ^2", u"R _m ^Z", u"2_(m/s) \u00B2",
        u"\u221A2_m ^2 + A NTHROOT 3_s ^2", u"LOCAL a:=0\u00B0, b:=0",
    };
    for (const char16_t *text : kTexts)
        CheckText(text);
}

namespace {
TLanguageSettings DecimalComma() { return {5, 2, 32, 0}; }
} // namespace

// With the decimal comma, ";" separates and "," is part of numbers.
TEST_F(LinearTextRoundTrip, TextsWithTheDecimalComma)
{
    // The source is set outside the fixture and would also govern texts read later, so it must be
    // in place before the first read and taken back after the last.
    SetLanguageSettingsSource(DecimalComma);
    // In "{1,5;2}/3" the list has the two items 1.5 and 2. With the decimal point the same comma
    // would separate.
    for (const char16_t *text : {u"{1,5;2}/3", u"MAX(1,5;2)^2+\u221A(0,25)", u"[[1,5;2];[3;4/5]]", u"(2,5;3)/4"})
        CheckText(text);
    // This is reached after a failed text too, since the assertions in CheckText do not leave the
    // test body.
    SetLanguageSettingsSource(nullptr);
}
