/*
 * Prints object trees and compares the text, for operators, literals, statements, user functions,
 * complex numbers and CAS values, and then tests the text sink on its own. Trees come from small
 * builders where the parser would not produce the shape, and from the parser where option bits or
 * nested content are needed. CheckAll takes a list of trees with their expected text, prints each
 * and gives up its reference. Settings reach the printer through print data, flags or a global
 * source that has to be reset.
 */
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/language/printer/text_sink.h"
#include "Tamsk/numbers/format/print_data.h"
#include "tests/Tamsk/language/objects/cas_test_hooks.h"
#include "tests/Tamsk/language/objects/object_leak_guard.h"
#include "tests/Tamsk/language/printer/printer_test_support.h"
#include "tests/support/tree_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

struct BuiltCase {
    // CheckAll releases this tree, so a case must not be used again after the call.
    TVexaObj *tree;
    const char16_t *expected;
};

// Widens unit by unit, which is enough for the ASCII digits passed in, and lets the parser build
// the number.
TVexaObj *Real(const char *text)
{
    const std::u16string wide(text, text + std::strlen(text));
    return ParseOrNull(wide);
}

TVexaObj *NegativeReal(int n)
{
    TBcdReal value;
    TVexaObj *magnitude = Num(n);
    RealObjectValue(magnitude, &value);
    ReleaseObject(magnitude);
    value.kind = KindNegative;
    return NewRealObject(&value, 0, true);
}

// The options go to the object unchanged; 0x6 makes it print in polar form, so 0+1i shows as
// magnitude 1 and angle 90.
TVexaObj *Complex(int re, int im, int options = 0)
{
    TBcdComplex z;
    TVexaObj *a = NewRealFromInt(re < 0 ? -re : re, true);
    TVexaObj *b = NewRealFromInt(im < 0 ? -im : im, true);
    RealObjectValue(a, &z.re);
    RealObjectValue(b, &z.im);
    ReleaseObject(a);
    ReleaseObject(b);
    // The parts are built from magnitudes and get their sign here, in the copied values, after the
    // temporary objects are released.
    if (re < 0)
        z.re.kind = KindNegative;
    if (im < 0)
        z.im.kind = KindNegative;
    return NewComplexObject(&z, options);
}

class PrinterTest : public ObjectLeakGuard {
protected:
    void CheckAll(std::initializer_list<BuiltCase> cases)
    {
        for (const BuiltCase &c : cases) {
            ASSERT_NE(c.tree, nullptr) << Narrow(c.expected);
            // The reference is held until after the comparison, because a failure message still
            // reads the tree through TreeText.
            RetainObject(c.tree);
            EXPECT_EQ(Narrow(PrintStd(c.tree).c_str()), Narrow(c.expected)) << TreeText(c.tree);
            ReleaseObjectRef(c.tree);
        }
    }
};

} // namespace

TEST_F(PrinterTest, OperatorsTakeTheParenthesesTheirMeaningNeeds)
{
    CheckAll({
        {Call(u"+", {Num(2), Call(u"*", {Num(3), Num(4)})}), u"2+3*4"},
        {Call(u"*", {Call(u"+", {Num(2), Num(3)}), Num(4)}), u"(2+3)*4"},
        {Call(u"-", {Num(2), Call(u"-", {Num(3), Num(4)})}), u"2-(3-4)"},
        {Call(u"-", {Call(u"-", {Num(2), Num(3)}), Num(4)}), u"2-3-4"},
        {Call(u"^", {Num(2), Call(u"^", {Num(3), Num(2)})}), u"2^(3^2)"},
        {Call(u"*", {Num(2), Call(u"NEG", {Num(3)})}), u"2*-3"},
        {Call(u"NEG", {Call(u"+", {Num(2), Num(3)})}), u"-(2+3)"},
        {Call(u".*", {Num(2), Num(3)}), u"2 .*3"},
        {Call(u"AND", {Var(u"A"), Var(u"B")}), u"A AND B"},
        {Call(u"OR", {Var(u"A"), Call(u"AND", {Var(u"B"), Var(u"C")})}), u"A OR B AND C"},
        {Call(u"NOT", {Call(u"=", {Var(u"A"), Var(u"B")})}), u"NOT (A=B)"},
        {Call(u"+", {Num(1), Call(u"NOT", {Var(u"A")})}), u"1+ NOT A"},
        {Call(u"!", {Call(u"+", {Num(2), Num(3)})}), u"(2+3)!"},
        {Call(u"√", {Call(u"^", {Num(4), Num(2)})}), u"√(4^2)"},
        {Call(u"SIN", {Call(u"+", {Var(u"A"), Num(1)})}), u"SIN(A+1)"},
        {Call(u"MAX", {Num(1), Num(2), Num(3)}), u"MAX(1,2,3)"},
        {Call(u"(", {Call(u"+", {Num(1), Num(2)})}), u"(1+2)"},
        {Call(u"QUOTE", {Call(u"+", {Var(u"A"), Var(u"B")})}), u"'A+B'"},
    });
}

// Trees that no parse makes but evaluation and substitution do; each
// printed without these parentheses would read back with another meaning.
TEST_F(PrinterTest, OperandsThatWouldReadBackDifferentlyAreEnclosed)
{
    CheckAll({
        {Call(u"AND", {Call(u"OR", {Var(u"A"), Var(u"B")}), Var(u"C")}), u"(A OR B) AND C"},
        {Call(u"AND", {Var(u"A"), Call(u"OR", {Var(u"B"), Var(u"C")})}), u"A AND (B OR C)"},
        {Call(u"MOD", {Call(u"+", {Var(u"A"), Var(u"B")}), Var(u"C")}), u"(A+B) MOD C"},
        {Call(u"OR", {Var(u"A"), Call(u"XOR", {Var(u"B"), Var(u"C")})}), u"A OR (B XOR C)"},
        {Call(u"^", {Call(u"^", {Num(2), Num(3)}), Num(2)}), u"(2^3)^2"},
        {Call(u"!", {Call(u"NEG", {Num(3)})}), u"(-3)!"},
        {Call(u"!", {NegativeReal(3)}), u"(\u22123)!"},
        {Call(u"^", {NegativeReal(2), Num(2)}), u"(\u22122)^2"},
        {Call(u"*", {Num(2), NegativeReal(3)}), u"2*\u22123"},
        {Call(u"*", {Complex(3, 2), Var(u"A")}), u"(3+2*\uE003)*A"},
        {Call(u"+", {Var(u"A"), Call(u"\u25B6", {Num(1), Var(u"B")})}), u"A+(1\u25B6B)"},
    });
}

TEST_F(PrinterTest, NumbersStringsAndLiterals)
{
    CheckAll({
        {NewInteger(255, 32, 4), u"#FFh"},
        {NewInteger(255, 8, 4), u"#FF:8h"},
        {NewInteger(0xFF, -8, 4), u"#\u22121:-8h"},
        {NewInteger(0, 32, 1), u"#0b"},
        {NewInteger(5, 64, 1), u"#101:64b"},
        {NewInteger(9, 32, 0), u"#9d"},
        {NewStringFromText(u"a\"b", 3, false), u"\"a\"\"b\""},
        {NewList(0), u"{}"},
        {Block({}), u""},
        {Real("0.5"), u"0.5"},
        {Complex(3, 2), u"3+2*\uE003"},
        {Complex(2, -3), u"2\u22123*\uE003"},
        {Complex(0, -1), u"-\uE003"},
        {Complex(0, 1), u"\uE003"},
        {Complex(4, 1), u"4+\uE003"},
        {Complex(0, 0), u"0"},
        {Complex(0, 1, 0x6), u"1\u222190"},
        {NewIdentifier(u"P.X", -1, u'.'), u"P.X"},
        {ParseOrNull(u"[1,2]"), u"[1,2]"},
        {ParseOrNull(u"[[1,2],[3,4]]"), u"[[1,2],[3,4]]"},
        {ParseOrNull(u"{1,\"s\",{}}"), u"{1,\"s\",{}}"},
        {ParseOrNull(u"5_m"), u"5_m"},
        {ErrorObject(ErrSyntax), u"Error: Syntax Error"},
    });
}

TEST_F(PrinterTest, StatementsAndDeclarations)
{
    // Layout follows the tree and not the source: a STEP of 1 and a start value of 0 are omitted,
    // and DEFAULT gets a ";" in front. RETURN, BREAK and CONTINUE keep their ";" before END, since
    // the parser refuses "RETURN X END". The DOWNTO case is parsed because its direction is an
    // option bit that Call is not given.
    CheckAll({
        {Call(u"IF", {Var(u"A"), Block({Var(u"B")})}), u"IF A THEN B END "},
        {Call(u"IF", {Var(u"A"), Block({Var(u"B")}), Block({Var(u"C")})}), u"IF A THEN B ELSE C END "},
        {Call(u"FOR", {Var(u"I"), Num(1), Num(10), Num(1), Block({Var(u"X")})}), u"FOR I FROM 1 TO 10 DO X END "},
        {Call(u"FOR", {Var(u"I"), Num(1), Num(10), Num(2), Block({Var(u"X")})}),
         u"FOR I FROM 1 TO 10 STEP 2 DO X END "},
        {ParseOrNull(u"FOR I:=3 DOWNTO 1 DO X END"), u"FOR I FROM 3 DOWNTO 1 DO X END "},
        {ParseOrNull(u"LOCAL a,b:=2"), u"LOCAL a, b:= 2"},
        {ParseOrNull(u"WHILE A<3 DO A:=A+1; B END"), u"WHILE A<3 DO A:=A+1; B END "},
        {ParseOrNull(u"REPEAT X UNTIL A;"), u"REPEAT X UNTIL A END "},
        {ParseOrNull(u"IFERR X THEN Y ELSE Z END"), u"IFERR X THEN Y ELSE Z END "},
        {ParseOrNull(u"CASE IF A THEN 1 END; IF B THEN 2 END DEFAULT 3 END"),
         u"CASE IF A THEN 1 END; IF B THEN 2 END; DEFAULT 3 END "},
        {ParseOrNull(u"WHILE 1 DO BREAK; CONTINUE 2; END"), u"WHILE 1 DO BREAK; CONTINUE 2; END "},
        {ParseOrNull(u"IF A THEN RETURN B; END"), u"IF A THEN RETURN B; END "},
        {ParseOrNull(u"KILL"), u"KILL"},
        {ParseOrNull(u"WHILE 1 DO A:=2; BREAK; END"), u"WHILE 1 DO A:=2; BREAK; END "},
    });
}

TEST_F(PrinterTest, UserFunctionsWithTheirModifiers)
{
    struct Case {
        const char16_t *program;
        const char16_t *expected;
    } cases[] = {
        {u"EXPORT MYF(X) BEGIN RETURN X; END;", u" EXPORT MYF(X) BEGIN RETURN X; END;"},
        {u"VIEW \"Setup\" SETUP1() BEGIN RETURN 0; END;", u" VIEWS \"Setup\" SETUP1 BEGIN RETURN 0; END;"},
        {u"F2(A,B) BEGIN A+B END;", u" F2(A,B) BEGIN A+B END;"},
    };
    for (const Case &c : cases) {
        const char16_t *position = nullptr;
        TVexaObj *program = ParseText(c.program, &position, ProgramContext());
        ASSERT_TRUE(IsObjectOfType(program, ObjProgram)) << Narrow(c.program);
        // The function is the program's first item and belongs to it, so the program is released
        // only after printing. The expected text starts with a blank.
        EXPECT_EQ(Narrow(PrintStd(ListItems(program)[0]).c_str()), Narrow(c.expected));
        ReleaseObject(program);
    }
}

TEST_F(PrinterTest, ListsFollowTheDigitGroupingOfThePrintSettings)
{
    TVexaObj *list = ParseOrNull(u"{1,2,[3,4]}");
    ASSERT_NE(list, nullptr);
    CVexaPrintData plain;
    EXPECT_EQ(Narrow(PrintWith(list, &plain).c_str()), "{1,2,[3,4]}");
    CVexaPrintData grouped;
    // Once a grouping pattern is set, list and vector separators are followed by a blank; the
    // plain settings above print them without one.
    grouped.groupPattern = DecimalMarkStyle(0).groupPattern;
    EXPECT_EQ(Narrow(PrintWith(list, &grouped).c_str()), "{1, 2, [3, 4]}");
    ReleaseObject(list);
}

TEST_F(PrinterTest, ComplexPairsFollowTheHomeSetting)
{
    // This source is global and makes complex values print as pairs. A zero imaginary part still
    // prints as a plain real, and the polar form is put in parentheses.
    SetComplexPairSource([] { return true; });
    CheckAll({
        {Complex(3, 2), u"(3,2)"},
        {Complex(3, 0), u"3"},
        {Complex(0, 1, 0x6), u"(1\u222190)"},
    });
    // Resets the global source for the tests that follow. A fatal assertion in CheckAll leaves
    // only CheckAll, so this line still runs.
    SetComplexPairSource(nullptr);
}

TEST_F(PrinterTest, CasValuesWithAndWithoutTheirWrapper)
{
    // Static, so that the callback can use it without a capture. Its size includes the terminating
    // zero, which the copy therefore has too.
    static const char16_t kText[] = u"x^2";
    TCasServices services;
    services.casValueToText = [](const void *) {
        auto *text = static_cast<char16_t *>(std::malloc(sizeof kText));
        std::memcpy(text, kText, sizeof kText);
        return text;
    };
    cas_test::ScopedFakeCas fakeCas({}, services);
    static int gen = 0;
    TVexaObj *cas = NewCasObject(&gen);
    RetainObject(cas);
    CVexaPrintData plain;
    EXPECT_EQ(Narrow(PrintWith(cas, &plain).c_str()), "CAS(\"x^2\")");
    // The flag drops the CAS("...") wrapper and leaves the bare text.
    EXPECT_EQ(Narrow(PrintWith(cas, &plain, PrintCasBareFlag).c_str()), "x^2");
    ReleaseObjectRef(cas);
}

TEST_F(PrinterTest, NullPrintsNothingAndAFullFixedSinkFails)
{
    CVexaPrintData plain;
    TTextSink growable(&plain, SinkSingleLine);
    // A null object counts as success with empty output, not as a failure.
    EXPECT_TRUE(ObjectToText(nullptr, &growable));
    EXPECT_TRUE(growable.IsEmpty());

    TVexaObj *sum = Call(u"+", {Num(12), Num(34)});
    RetainObject(sum);
    // "12+34" takes five units and a terminator, so four cannot hold it. The call returns false,
    // yet the buffer still holds terminated text, here "12"; a caller must go by the result and
    // not by the text.
    char16_t buffer[4];
    TTextSink fixed(buffer, 4, &plain, SinkSingleLine);
    EXPECT_FALSE(ObjectToText(sum, &fixed));
    EXPECT_EQ(Narrow(buffer), "12");
    char16_t roomy[16];
    TTextSink enough(roomy, 16, &plain, SinkSingleLine);
    EXPECT_TRUE(ObjectToText(sum, &enough));
    EXPECT_EQ(Narrow(roomy), "12+34");
    ReleaseObjectRef(sum);
}

TEST(TextSink, LeadingBlanksAndLineBreaks)
{
    // A leading blank is dropped at the start of the text and after another blank, so " A "
    // followed by " THEN" leaves one blank between them. In single-line mode a line break becomes
    // a blank.
    TTextSink sink(nullptr, SinkSingleLine);
    EXPECT_TRUE(sink.AppendText(u" IF"));
    EXPECT_TRUE(sink.AppendText(u" A "));
    EXPECT_TRUE(sink.AppendText(u" THEN"));
    EXPECT_TRUE(sink.LineBreak());
    EXPECT_EQ(Narrow(sink.Text()), "IF A THEN ");

    TTextSink multi(nullptr, SinkMultiLine);
    // The indent is written after the line break, as two blanks in front of the X.
    multi.indent = 2;
    EXPECT_TRUE(multi.Append(u"BEGIN") && multi.LineBreak() && multi.Append(u"X"));
    EXPECT_EQ(Narrow(multi.Text()), "BEGIN\n  X");

    // Growth keeps the text across many reallocations.
    TTextSink big(nullptr, SinkSingleLine);
    for (int i = 0; i < 5000; ++i)
        ASSERT_TRUE(big.AppendUnit(static_cast<char16_t>(u'a' + i % 26)));
    // The caller now owns the buffer and must give it back with std::free. Its length of 5000 also
    // shows that it is terminated.
    char16_t *text = big.TakeText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::char_traits<char16_t>::length(text), 5000u);
    // 4999 % 26 is 7, so the last unit must be "h".
    EXPECT_EQ(text[4999], static_cast<char16_t>(u'a' + 4999 % 26));
    std::free(text);
}
