// Printing then parsing gives the object back, over generated corpora of
// every kind of object that the language reads: integers, strings, lists,
// vectors and matrices, identifiers, calls, expressions, statements and
// blocks, quoted expressions and values with units; and trees built by hand
// with operators of every precedence, which must keep their meaning.
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/objects.h"
#include "tests/Tamsk/language/objects/object_leak_guard.h"
#include "tests/Tamsk/language/printer/printer_test_support.h"
#include "tests/support/program_text_generator.h"
#include "tests/support/same_tree.h"
#include "tests/support/tree_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using ProgramText = std::u16string;

class PrinterRoundTrip : public ObjectLeakGuard {
protected:
    // parse(print(x)) is x, and printing that again gives the same text.
    // Trees built by hand come back with their signed numbers as negations
    // and are checked for their meaning only.
    void Check(TVexaObj *x, unsigned options, const std::string &label)
    {
        ASSERT_NE(x, nullptr) << label;
        RetainObject(x);
        const ProgramText printed = PrintStd(x);
        TVexaObj *y = ParseOrNull(printed);
        EXPECT_NE(y, nullptr) << label << " printed as " << Narrow(printed.c_str());
        if (y) {
            RetainObject(y);
            EXPECT_TRUE(SameTree(x, y, options))
                << label << "\n printed " << Narrow(printed.c_str()) << "\n was  " << TreeText(x) << "\n read "
                << TreeText(y);
            if (!(options & kSignsAsNegation)) {
                EXPECT_EQ(Narrow(PrintStd(y).c_str()), Narrow(printed.c_str())) << label;
            }
            ReleaseObjectRef(y);
        }
        ReleaseObjectRef(x);
    }

    void CheckText(const ProgramText &text, unsigned options = kThroughParentheses)
    {
        TVexaObj *x = ParseOrNull(text);
        ASSERT_NE(x, nullptr) << "corpus text does not parse: " << Narrow(text.c_str());
        Check(x, options, Narrow(text.c_str()));
    }
};

} // namespace

TEST_F(PrinterRoundTrip, IntegersKeepBaseAndWidth)
{
    ProgramTextGenerator g(1);
    for (int i = 0; i < 400; ++i) {
        const int width = g.Below(2) ? 1 + g.Below(64) : -1 - g.Below(63);
        const std::uint64_t value = (static_cast<std::uint64_t>(g.Below(1 << 30)) << 34) ^ static_cast<std::uint64_t>(g.Below(1 << 30));
        Check(NewInteger(value >> g.Below(64), width, 1 + g.Below(4)), kStrict, "integer " + std::to_string(i));
    }
}

TEST_F(PrinterRoundTrip, StringsWithQuotesAndMarks)
{
    ProgramTextGenerator g(2);
    static const char16_t kUnits[] = u"ab\"; ,{}'()_\u00E9\u2212";
    for (int i = 0; i < 200; ++i) {
        ProgramText text;
        for (int n = g.Below(12); n > 0; --n)
            text += kUnits[g.Below(static_cast<int>(std::size(kUnits)) - 1)];
        Check(NewStringFromText(text.c_str(), static_cast<int>(text.size()), false), kStrict, Narrow(text.c_str()));
    }
}

TEST_F(PrinterRoundTrip, ListsVectorsAndMatrices)
{
    ProgramTextGenerator g(3);
    for (int i = 0; i < 150; ++i) {
        ProgramText list = u"{";
        for (int n = g.Below(4); n > 0; --n) {
            list.append(list.size() > 1 ? u"," : u"");
            if (g.Below(3))
                list += g.Number();
            else
                list.append(u"{").append(g.Number()).append(u",\"t\"}");
        }
        CheckText(list + u"}", kStrict);

        const int rows = 1 + g.Below(3), columns = 1 + g.Below(3);
        ProgramText vector = u"[", matrix = u"[";
        for (int c = 0; c < columns; ++c)
            vector.append(c ? u"," : u"").append(g.Number());
        for (int r = 0; r < rows; ++r) {
            matrix += r ? u",[" : u"[";
            for (int c = 0; c < columns; ++c)
                matrix.append(c ? u"," : u"").append(g.Number());
            matrix += u"]";
        }
        CheckText(vector + u"]", kStrict);
        CheckText(matrix + u"]", kStrict);
    }
}

TEST_F(PrinterRoundTrip, IdentifiersCallsQuotesAndUnits)
{
    for (const ProgramText &text :
         {ProgramText(u"LOCAL abc, d:=2; abc+d*SIN(abc)"), ProgramText(u"MAX(1,2,3)"), ProgramText(u"'A+B*C'"),
          ProgramText(u"5_m"), ProgramText(u"2.5_km"), ProgramText(u"3_(m/s)"), ProgramText(u"{1_s,2}"),
          ProgramText(u"#FFh+#101:8b"), ProgramText(u"\"a\"\"b\"")})
        CheckText(text);
}

TEST_F(PrinterRoundTrip, ExpressionsBuiltByTheParser)
{
    ProgramTextGenerator g(4);
    for (int i = 0; i < 600; ++i)
        CheckText(g.Expression(3));
}

TEST_F(PrinterRoundTrip, StatementsAndBlocks)
{
    ProgramTextGenerator g(5);
    for (int i = 0; i < 300; ++i)
        CheckText(g.Sequence(3));
}

// Trees made by evaluation or substitution rather than by the parser: any
// operator may stand under any other. Their text must read back to the same
// tree, give or take parentheses.
TEST_F(PrinterRoundTrip, HandBuiltTreesKeepTheirMeaning)
{
    static const char16_t *const kBinary[] = {u"+",  u"-",  u"*",   u"/",   u"^",  u".*", u".^", u"=",
                                              u"<",  u"≥",  u"<>",  u"AND", u"OR", u"XOR", u"MOD", u"NTHROOT",
                                              u"−"};
    static const char16_t *const kUnary[] = {u"NEG", u"NOT", u"√", u"!", u"²"};
    static const char16_t *const kLeaves[] = {u"A", u"B", u"C"};
    ProgramTextGenerator g(6);
    std::function<TVexaObj *(int)> tree = [&](int depth) -> TVexaObj * {
        const int kind = depth > 0 ? g.Below(6) : 5;
        if (kind < 3)
            return Call(g.Pick(kBinary), {tree(depth - 1), tree(depth - 1)});
        if (kind == 3)
            return Call(g.Pick(kUnary), {tree(depth - 1)});
        if (kind == 4) {
            TBcdReal value;
            RealObjectValue(StaticReal(1 + g.Below(9)), &value);
            if (g.Below(2))
                value.kind = KindNegative;
            return NewRealObject(&value, 0, true);
        }
        return Var(g.Pick(kLeaves));
    };
    for (int i = 0; i < 1500; ++i)
        Check(tree(4), kThroughParentheses | kSignsAsNegation, "tree " + std::to_string(i));
}

// Texts that once printed as something that did not read back, or read back
// to a tree that printed differently again.
TEST_F(PrinterRoundTrip, TextsThatOnceDriftedOrBroke)
{
    static const char16_t *const kTexts[] = {
        u"NOT AD B OR C _m XOR 4O", // the value of a unit in parentheses gained a pair per round
        u"(A)_m+(2)_s",
        // A power of a value with units came back as a power of its unit,
        // or did not read back; also after a bracketed unit, with a postfix
        // square, and where the unit ends the operand of a root.
        u"2_m ^2",
        u"R _m ^Z",
        u"2_(m/s) \u00B2",
        u"\u221A2_m ^2 + A NTHROOT 3_s ^2",
        u"LOCAL a:=0\u00B0, b:=0", // a zero in degrees lost its form with its ":="
    };
    for (const char16_t *text : kTexts)
        CheckText(text);
}
