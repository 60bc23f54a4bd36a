// Numbers in CAS text, typed in the CAS view and handed to the CAS on Home
// by a calculator started as the desktop starts one, at a decimal point
// and at a decimal comma: the CAS reads them as the calculator writes them
// (the exponent mark U+1D07, a minus U+2212 in the exponent, the decimal
// mark of the separator setting, ";" between items under a comma), what
// the CAS view shows reads back as the same value, and numbers below
// giac's smallest normal double come to Home as the numbers they are.
#include "Tamsk/builtins/cas/calls/cas_home_calls.h"
#include "Tamsk/home/history/cas_history.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/programs/program_store.h"
#include "tests/Tamsk/home/home_journey_calculator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class CasNumberMarksJourney : public HomeJourneyCalculator {
protected:
    void SetUp() override
    {
        HomeJourneyCalculator::SetUp();
        m_queue.SetInputSource(true);
        // A program that hands CAS text it is given to the CAS.
        const char16_t text[] = u"EXPORT CASOF(s)\nBEGIN\n RETURN CAS(s);\nEND;";
        auto *owned = static_cast<char16_t *>(std::malloc(sizeof text));
        std::memcpy(owned, text, sizeof text);
        auto *program = new CProgram;
        program->Init(u"CASOF", true, nullptr, 0);
        ASSERT_TRUE(program->SetText(owned, true, false));
        ASSERT_TRUE(System().AddProgram(program));
    }
    // A line typed on an empty entry line of Home or the CAS view and
    // entered: the answer as the view shows it (Home's without digit
    // groups), or the message shown instead.
    std::string Typed(bool home, const std::u16string &line)
    {
        Press(home ? kKeyHome : kKeyCas);
        System().commandLine.Clear();
        // Room in the CAS view's history for the answer.
        if (!home)
            CasHistoryClear(System());
        const int before = home ? HomeEntryCount(System(), HomeStoreAlgebraic) : CasHistoryCount(System());
        Type(line.c_str());
        Press(kKeyEnter);
        if (auto *box = dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus())) {
            const std::string message = Narrow(box->Text());
            MessageBoxOk();
            return "message: " + message;
        }
        if ((home ? HomeEntryCount(System(), HomeStoreAlgebraic) : CasHistoryCount(System())) == before)
            return "<none>";
        char16_t *text = home ? HomeEntryText(System(), HomeStoreAlgebraic, 0, HomeTextStandard)
                              : CasServices().casValueToText(CasHistoryEntry(System(), 0)->value);
        const std::string out = text ? Narrow(text) : "<none>";
        std::free(text);
        return out;
    }
};

// One line typed, where, and what it answers at separator settings 0 (a
// decimal point) and 4 (a decimal comma).
struct TMarkCase {
    bool home;
    const char16_t *typed;
    const char *atPoint;
    const char *atComma;
};

// U+1D07 is the exponent mark, U+2212 the minus sign.
const TMarkCase kMarkCases[] = {
    // The exponent mark, and a minus in the exponent.
    {false, u"1\u1D073", "1000", "1000"},
    {false, u"1\u1D07\u22123+1", "1.001", "1,001"},
    {true, u"CAS(\"1\u1D073\")", "1000", "1000"},
    {true, u"CAS(\"1\u1D07\u22123+1\")", "1.001", "1,001"},
    // A number a program writes into CAS text.
    {true, u"CASOF(\"x+\"+STRING(1\u1D0720))", "x+1\u1D07" "20", "x+1\u1D07" "20"},
    {true, u"CASOF(\"x+\"+STRING(1/2))", "x+0.5", "x+0,5"},
    // The decimal mark, and what separates items and arguments.
    {false, u"1,5+1", "1,6", "2,5"},
    {false, u"[1,5;2]", "message: [1,5;2]", "[1,5;2]"},
    {false, u"max(1;2)", "message: max(1;2)", "2"},
    {false, u"1.5*2", "3", "message: 1.5*2"},
    {false, u"evalf(2/3)", "0.666666666667", "0,666666666667"},
    {false, u"evalf(solve(x^2=1/4))", "{-0.5,0.5}", "{-0,5;0,5}"},
    {true, u"CAS(\"1,5+1\")", "[1,6]", "2,5"},
    {true, u"CAS(\"max(1;2)\")", "Error: Invalid input", "2"},
    // Under a comma ";" separates items only within "(" and "[" and a
    // list's braces; at the top level and in a block it ends a statement,
    // and the statements' values show as a sequence.
    {false, u"a:=1,5;", "1,5", "1,5"},
    {false, u"x1:=1;y1:=2", "1,2", "1;2"},
    {false, u"x2:=1:;y2:=2", "nodisp(1),2", "nodisp(1);2"},
    {false, u"g(x):=begin local a; a:=x*2; return a; end", "(x)->BEGIN  \n LOCAL a; \n  a:=x*2;  \n  RETURN(a);  \nEND;",
     "(x)->BEGIN  \n LOCAL a; \n  a:=x*2;  \n  RETURN(a);  \nEND;"},
    {false, u"g(1,5)", "10", "3"},
    {false, u"(x)->IF x>0 THEN 1,5; ELSE 2,5; END", "(x)->IF x>0 THEN 1,5; ELSE 2,5;  END ",
     "(x)->IF x>0 THEN 1,5; ELSE 2,5;  END "},
    {true, u"CAS(\"a:=1,5;a+1\")", "[1,5,7]", "[1,5;2,5]"},
    {false, u"b:=[1,5;2]:;b", "message: b:=[1,5;2]:;b", "nodisp([1,5;2]);[1,5;2]"},
    {false, u"{1,5;2}", "message: {1,5;2}", "{1,5;2}"},
    // A name may hold any letter.
    {false, u"size([\u30421,5])", "2", "2"},
    {false, u"size([\uD55C1,5])", "2", "2"},
    // A string and a name keep their text.
    {false, u"\"1,5;2\u1D073\"", "\"1,5;2\u1D073\"", "\"1,5;2\u1D073\""},
    {false, u"size([a1,5])", "2", "2"},
    // Below the smallest normal double, the number giac holds (its reader
    // leaves 1E-320 a few units of the last of its few bits off), never
    // the smallest normal double.
    {false, u"1E-320", "9.96e\u2212" "321", "9,96e\u2212" "321"},
    {true, u"CAS(\"1E-320\")", "9.96\u1D07\u2212" "321", "9,96\u1D07\u2212" "321"},
    {true, u"CAS(\"5E-315+0\")", "4.999999987\u1D07\u2212" "315", "4,999999987\u1D07\u2212" "315"},
    {true, u"CAS(\"1e-308*1\")", "1\u1D07\u2212" "308", "1\u1D07\u2212" "308"},
};

TEST_F(CasNumberMarksJourney, TheCasReadsNumbersAsTheCalculatorWritesThem)
{
    for (const char16_t *setting : {u"0\u25B6HSeparator", u"4\u25B6HSeparator"}) {
        const bool comma = setting[0] == u'4';
        Typed(true, setting);
        ASSERT_EQ(System().settings.separator, comma ? 4u : 0u);
        for (const TMarkCase &c : kMarkCases) {
            SCOPED_TRACE(Narrow(setting) + ": " + Narrow(c.typed));
            const std::string shown = Typed(c.home, c.typed);
            EXPECT_EQ(shown, comma ? c.atComma : c.atPoint);
            // What the CAS view shows, typed again, is the same value.
            if (!c.home && shown.find("message") == std::string::npos) {
                EXPECT_EQ(Typed(false, Utf8ToUtf16(shown)), shown);
            }
        }
    }
}

} // namespace
