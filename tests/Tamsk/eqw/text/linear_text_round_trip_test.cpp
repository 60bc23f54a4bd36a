// Text taken into the equation writer and written back as linear text means
// what it meant: over the generated corpora of the printer's round trip
// (expressions of every operator, statements and blocks, lists, vectors and
// matrices, calls, quotes and units), the language reads the linear text of
// the nodes of t to the same object as t, and a second pass through the
// nodes gives the same linear text.
#include "Tamsk/eqw/text/eqw_linear_text.h"
#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/eqw/text/eqw_text_parser.h"
#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/printer.h"
#include "tests/Tamsk/eqw/text/eqw_text_support.h"
#include "tests/Tamsk/language/objects/object_leak_guard.h"
#include "tests/support/program_text_generator.h"
#include "tests/support/same_tree.h"
#include "tests/support/tree_text.h"
#include "tests/support/utf16_text.h"
#include "tests/support/language_settings_scope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace {

using Text = std::u16string;

// What the language reads from text; null when it does not read.
TVexaObj *ReadObject(const Text &text)
{
    const char16_t *position = nullptr;
    TVexaObj *obj = ParseText(text.c_str(), &position);
    if (IsErrorObject(obj)) {
        ReleaseObject(obj);
        return nullptr;
    }
    RetainObject(obj);
    return obj;
}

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
    void CheckText(const Text &text)
    {
        TVexaObj *meant = ReadObject(text);
        ASSERT_NE(meant, nullptr) << "corpus text does not read: " << Narrow(text.c_str());
        const Text once = ThroughNodes(text);
        TVexaObj *read = ReadObject(once);
        EXPECT_NE(read, nullptr) << "text " << Narrow(text.c_str()) << "\n linear " << Narrow(once.c_str());
        if (read) {
            EXPECT_TRUE(SameTree(meant, read, kThroughParentheses))
                << "text " << Narrow(text.c_str()) << "\n linear " << Narrow(once.c_str()) << "\n meant "
                << TreeText(meant) << "\n read  " << TreeText(read);
            ReleaseObjectRef(read);
        }
        ReleaseObjectRef(meant);
        EXPECT_EQ(Narrow(ThroughNodes(once).c_str()), Narrow(once.c_str())) << "text " << Narrow(text.c_str());
    }
};

} // namespace

TEST_F(LinearTextRoundTrip, ListsVectorsAndMatrices)
{
    ProgramTextGenerator g(3);
    for (int i = 0; i < 150; ++i) {
        Text list = u"{";
        for (int n = g.Below(4); n > 0; --n) {
            list.append(list.size() > 1 ? u"," : u"");
            if (g.Below(3))
                list += g.Number();
            else
                list.append(u"{").append(g.Number()).append(u",\"t\"}");
        }
        CheckText(list + u"}");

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
    for (const Text &text : {Text(u"LOCAL abc, d:=2; abc+d*SIN(abc)"), Text(u"MAX(1,2,3)"), Text(u"'A+B*C'"),
                             Text(u"5_m"), Text(u"2.5_km"), Text(u"3_(m/s)"), Text(u"{1_s,2}"),
                             Text(u"#FFh+#101:8b"), Text(u"\"a\"\"b\"")})
        CheckText(text);
}

TEST_F(LinearTextRoundTrip, ExpressionsOfEveryOperator)
{
    ProgramTextGenerator g(4);
    for (int i = 0; i < 600; ++i)
        CheckText(g.Expression(3));
}

TEST_F(LinearTextRoundTrip, StatementsAndBlocks)
{
    ProgramTextGenerator g(5);
    for (int i = 0; i < 300; ++i)
        CheckText(g.Sequence(3));
}

TEST_F(LinearTextRoundTrip, TextsThatOnceDrifted)
{
    static const char16_t *const kTexts[] = {
        u"NOT AD B OR C _m XOR 4O", u"(A)_m+(2)_s", u"2_m ^2", u"R _m ^Z", u"2_(m/s) \u00B2",
        u"\u221A2_m ^2 + A NTHROOT 3_s ^2", u"LOCAL a:=0\u00B0, b:=0",
    };
    for (const char16_t *text : kTexts)
        CheckText(text);
}

// With the decimal comma, ";" separates and "," is part of numbers.
TEST_F(LinearTextRoundTrip, TextsWithTheDecimalComma)
{
    const TLanguageSettingsScope comma(eqw_test::DecimalComma);
    for (const char16_t *text : {u"{1,5;2}/3", u"MAX(1,5;2)^2+\u221A(0,25)", u"[[1,5;2];[3;4/5]]", u"(2,5;3)/4"})
        CheckText(text);
}
