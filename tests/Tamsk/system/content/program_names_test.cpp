// Names inside running programs, on a calculator started as the desktop
// starts one: a program's functions and variables, exported or not, declared
// ahead or not, come before other programs' exported names, also after the
// calculator was restarted on the same folder; stores subscripted by locals,
// parameters and program variables; what a program may not see stays hidden.
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/language/programs/program_store.h"
#include "tests/Tamsk/system/core/started_calculator.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

struct TProgramFile {
    const char16_t *name;
    const char16_t *text;
};

class ProgramNames : public StartedCalculator {
protected:
    bool Add(const TProgramFile &file) { return AddProgram(file.name, file.text); }

    // The answer as the calculator prints it, or the error's message.
    std::string Run(const char16_t *text)
    {
        TVexaObj *result = m_context->evaluate(text, false, false);
        std::string answer;
        if (IsErrorObject(result)) {
            answer = Narrow(ErrorMessageEnglish(ErrorObjectCode(result)));
        } else {
            char16_t *printed = nullptr;
            if (ObjectToNewTextChecked(result, nullptr, 0, &printed) == ErrNone && printed)
                answer = Narrow(printed);
            std::free(printed);
        }
        DropObjectRef(result);
        return answer;
    }
};

TEST_F(ProgramNames, AProgramUsesItsOwnFunctionsAndVariables)
{
    const struct {
        TProgramFile program;
        const char16_t *call;
        const char *answer;
        const char *afterRestart;
    } cases[] = {
        // A helper before its caller, and one after it, declared ahead.
        {{u"Before", u"LH(X) BEGIN RETURN X*3; END; EXPORT FI() BEGIN RETURN LH(3); END;"}, u"FI()", "9", "9"},
        {{u"Ahead", u"FA(X); EXPORT FB() BEGIN RETURN FA(2); END; FA(X) BEGIN RETURN X+1; END;"}, u"FB()", "3", "3"},
        // Variables: private, private and changed (the change is kept), exported.
        {{u"Private", u"c7:=2; EXPORT FM() BEGIN RETURN c7*10; END;"}, u"FM()", "20", "20"},
        {{u"Counter", u"N7:=0; EXPORT BUMP() BEGIN N7:=N7+1; RETURN N7; END;"}, u"BUMP()", "1", "2"},
        {{u"Exported", u"EXPORT e7:=4; EH(X) BEGIN RETURN X+e7; END; EXPORT FE() BEGIN RETURN EH(1); END;"},
         u"FE()", "5", "5"},
        // The top level computes an initial value with a private helper.
        {{u"Initial", u"H8(X) BEGIN RETURN X+1; END; v8:=H8(4); EXPORT FIV() BEGIN RETURN v8; END;"}, u"FIV()", "5", "5"},
        // Private names equal to the exported ones of Shared (added first).
        {{u"Mine", u"KV:=7; DBL(X) BEGIN RETURN 3*X; END; EXPORT FK() BEGIN RETURN DBL(KV); END;"}, u"FK()", "21", "21"},
        // Recursion through private helpers, one of them declared ahead.
        {{u"Fact", u"FACT(N) BEGIN IF N<=1 THEN RETURN 1; END; RETURN N*FACT(N-1); END;"
                   u"EXPORT FCT5() BEGIN RETURN FACT(5); END;"},
         u"FCT5()", "120", "120"},
        {{u"Parity", u"ODD(N); EVN(N) BEGIN IF N==0 THEN RETURN 1; END; RETURN ODD(N-1); END;"
                     u"ODD(N) BEGIN IF N==0 THEN RETURN 0; END; RETURN EVN(N-1); END;"
                     u"EXPORT PAR() BEGIN RETURN EVN(7); END;"},
         u"PAR()", "0", "0"},
        // Without an end the calculator's own frame limit ends it.
        {{u"Deep", u"PING(N); PONG(N) BEGIN RETURN PING(N+1); END; PING(N) BEGIN RETURN PONG(N+1); END;"
                   u"EXPORT FL() BEGIN RETURN PING(1); END;"},
         u"FL()", "Error: Insufficient memory", "Error: Insufficient memory"},
        // A function of another program runs with its own program's names:
        // each PZ below is private to its program.
        {{u"Inner", u"PZ:=1; EXPORT INR() BEGIN RETURN PZ; END;"}, u"INR()", "1", "1"},
        {{u"Outer", u"PZ:=2; EXPORT OUTR() BEGIN RETURN INR()+10*PZ; END;"}, u"OUTR()", "21", "21"},
    };
    ASSERT_TRUE(Add({u"Shared", u"EXPORT KV:=100; EXPORT DBL(X) BEGIN RETURN 2*X; END;"}));
    for (const auto &c : cases)
        ASSERT_TRUE(Add(c.program)) << Narrow(c.program.name) << " does not compile";
    for (const auto &c : cases)
        EXPECT_EQ(Run(c.call), c.answer) << Narrow(c.program.name);
    EXPECT_EQ(Run(u"DBL(5)"), "10") << "outside Mine, DBL is Shared's";

    Restart();
    for (const auto &c : cases)
        EXPECT_EQ(Run(c.call), c.afterRestart) << Narrow(c.program.name) << " after a restart";
    EXPECT_EQ(Run(u"DBL(5)"), "10") << "outside Mine, DBL is Shared's, after a restart";
}

TEST_F(ProgramNames, WhatAProgramMayNotSeeStaysAnError)
{
    ASSERT_TRUE(Add({u"Owner", u"LH(X) BEGIN RETURN X*3; END; c7:=2; EXPORT FM() BEGIN RETURN c7*10; END;"}));
    ASSERT_EQ(Run(u"FM()"), "20");
    // Another program's private names are unknown to a program file.
    for (const char16_t *text : {u"EXPORT PEEK() BEGIN RETURN LH(1); END;", u"EXPORT PEEK() BEGIN RETURN c7; END;"})
        EXPECT_FALSE(Add({u"Peek", text})) << Narrow(text);
    // After a program ran, Home still does not know its private names.
    for (const char16_t *text : {u"LH(3)", u"c7*10"})
        EXPECT_EQ(Run(text), "Error: Syntax Error") << Narrow(text);
}

TEST_F(ProgramNames, StoresSubscriptedByLocalsParametersAndProgramVariables)
{
    const struct {
        TProgramFile program;
        const char16_t *call;
        const char *answer;
    } cases[] = {
        {{u"Local", u"EXPORT ST1() BEGIN LOCAL s:=2; L1:={1,2,3}; L1(s):=7; RETURN L1; END;"}, u"ST1()", "{1, 7, 3}"},
        {{u"LocalList", u"EXPORT ST2() BEGIN LOCAL a:={1,2,3}, s:=2; a(s):=9; RETURN a; END;"}, u"ST2()", "{1, 9, 3}"},
        {{u"Matrix", u"EXPORT ST3() BEGIN LOCAL s:=2; M1:=[[1,2],[3,4]]; M1(s,1):=0; RETURN M1; END;"}, u"ST3()",
         "[[1, 2],[0, 4]]"},
        {{u"Parameter", u"EXPORT ST4(s) BEGIN L1:={1,2,3}; L1(s):=5; RETURN L1; END;"}, u"ST4(3)", "{1, 2, 5}"},
        {{u"Computed", u"EXPORT ST5(s) BEGIN LOCAL a:={0,0,0,0}; a(s+1):=s; RETURN a; END;"}, u"ST5(2)",
         "{0, 0, 2, 0}"},
        {{u"ProgramIndex", u"IX:=2; EXPORT ST6() BEGIN L2:={5,5,5}; L2(IX):=1; RETURN L2; END;"}, u"ST6()",
         "{5, 1, 5}"},
        {{u"IntoArrow", u"EXPORT ST7(s) BEGIN L1:={1,2,3}; 8\u25B6L1(s); RETURN L1; END;"}, u"ST7(1)", "{8, 2, 3}"},
        {{u"ProgramList", u"PL:={1,2,3}; EXPORT ST8() BEGIN LOCAL k:=3; PL(k):=0; RETURN PL; END;"}, u"ST8()",
         "{1, 2, 0}"},
    };
    for (const auto &c : cases)
        ASSERT_TRUE(Add(c.program)) << Narrow(c.program.name) << " does not compile";
    for (const auto &c : cases)
        EXPECT_EQ(Run(c.call), c.answer) << Narrow(c.program.name);
    EXPECT_EQ(Run(u"LOCAL s:=2; L1:={1,2,3}; L1(s):=7"), "{1, 7, 3}") << "typed on Home";
}

} // namespace
