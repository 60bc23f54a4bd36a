// The CAS and the Home variables on a calculator started as the desktop
// starts one: the reserved Home names (A-Z, θ, L0-L9, M0-M9, Z0-Z9) read
// and store the Home variables from CAS text whenever the CAS holds no value
// of its own for them; lower-case names stay the CAS's. What the CAS stored
// is Home's after the calculator is turned off and on. A CAS program run under the debugger answers
// without waiting for anyone.
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CasHomeNames : public StartedCalculator {
protected:
    std::string Shown(const char16_t *text) { return Narrow(m_context->evaluateToText(text).c_str()); }
    // Each text in turn on one calculator, with the answer it shows.
    struct TStep {
        const char16_t *text;
        const char16_t *shown;  // null: not looked at
    };
    template <std::size_t N> void Run(const TStep (&steps)[N])
    {
        for (const TStep &step : steps) {
            const std::string shown = Shown(step.text);
            if (step.shown) {
                EXPECT_EQ(shown, Narrow(step.shown)) << Narrow(step.text);
            }
        }
    }
};

TEST_F(CasHomeNames, ReservedNamesAreHomesVariables)
{
    const TStep steps[] = {
        {u"A:=5", u"5"},
        {u"CAS(\"A+1\")", u"6"},
        {u"CAS(\"A:=9\")", u"9"},
        {u"A", u"9"},
        {u"θ:=2", u"2"},
        {u"CAS(\"3*θ\")", u"6"},
        {u"M1:=[[1,2],[3,4]]", u"[[1, 2],[3, 4]]"},
        {u"CAS(\"det(M1)\")", u"\u22122"},
        {u"CAS(\"L1:=[1,2]\")", u"[1, 2]"},
        {u"L1", u"{1, 2}"},
        // The CAS's brackets count from 1 in the calculator's mode, as the
        // calculator's parentheses do.
        {u"CAS(\"L1[1]\")", u"1"},
        {u"CAS(\"L1(2)\")", u"2"},
        {u"CAS(\"M1[2]\")", u"[3, 4]"},
        {u"CAS(\"M1[2,1]\")", u"3"},
        {u"CAS(\"L1[3]\")", u"\"Error: Invalid input\""},
        {u"CAS(\"L1[1]:=8\")", u"8"},
        {u"L1", u"{8, 2}"},
        {u"CAS(\"L1(2):=1\")", u"1"},
        {u"L1", u"{8, 1}"},
        {u"CAS(\"L1:=[1,2]\")", u"[1, 2]"},
        {u"CAS(\"Z1:=3+4*i\")", u"3+4*\uE003"},
        {u"Z1", u"3+4*\uE003"},
        // Lower-case names are the CAS's own; Home does not see them.
        {u"CAS(\"b:=7\")", u"7"},
        {u"CAS(\"b+1\")", u"8"},
        {u"CAS(\"factor(y^2-1)\")", u"(y-1)*(y+1)"},
        // The CAS's program parameters and locals are the program's, even
        // when named as a Home variable.
        {u"CAS(\"g(A):=A^2\")", u"program(A,0,A^2)"},
        {u"CAS(\"g(3)\")", u"9"},
        {u"A", u"9"},
    };
    Run(steps);
    // Turned off, which writes Home's variables, and on again.
    m_context->System()->SaveAll();
    Restart();
    const TStep after[] = {{u"A", u"9"}, {u"L1", u"{1, 2}"}, {u"CAS(\"A*L1\")", u"{9, 18}"}};
    Run(after);
}

// A store into a Home variable writes the whole value or nothing, and one
// the variable cannot take says why.
TEST_F(CasHomeNames, AStoreHomeCannotTakeChangesNothingAndSaysWhy)
{
    const TStep steps[] = {
        {u"L4:={7}", u"{7}"},
        {u"M1:=[[1,2]]", u"[[1, 2]]"},
        {u"A:=3", u"3"},
        {u"CAS(\"q:=1\")", u"1"},
        // Nested deeper than a calculator list may be.
        {u"CAS(\"for k from 1 to 1900 do q:=[q]; od; 0\")", nullptr},
        {u"CAS(\"L4:=q;0\")", u"\"Error: Bad Argument Value\""},
        {u"CAS(\"L4[0]:=q;0\")", u"\"Error: Bad Argument Value\""},
        {u"CAS(\"M1:=[q];0\")", u"\"Error: Bad Argument Value\""},
        {u"L4", u"{7}"},
        {u"M1", u"[[1, 2]]"},
        // Symbolic values, lists and strings are no real number.
        {u"CAS(\"A:=x+1\")", u"\"Error: Bad argument type\""},
        {u"CAS(\"A:=y\")", u"\"Error: Bad argument type\""},
        {u"CAS(\"A:=[1,2]\")", u"\"Error: Bad argument type\""},
        {u"CAS(\"b:=A:=x+1\")", u"\"Error: Bad argument type\""},
        {u"CAS(\"b\")", u"b"},
        {u"A", u"3"},
        {u"CAS(\"A\")", u"3"},
        {u"CAS(\"A:=2+3\")", u"5"},
        {u"A", u"5"},
    };
    Run(steps);
    // Turned off, which writes Home's variables, and on again.
    m_context->System()->SaveAll();
    Restart();
    const TStep after[] = {{u"L4", u"{7}"}, {u"M1", u"[[1, 2]]"}, {u"A", u"5"}};
    Run(after);
}

TEST_F(CasHomeNames, ADebuggedProgramAnswersWithoutWaiting)
{
    const TStep steps[] = {
        {u"CAS(\"f(x):=BEGIN LOCAL a; a:=x+1; RETURN a*2; END\")", nullptr},
        {u"CAS(\"debug(f(2))\")", u"6"},
        {u"CAS(\"f(5)\")", u"12"},
    };
    Run(steps);
}

} // namespace
