// The system's time limit passing in work whose answer is kept rather than
// shown, on a calculator started as the desktop starts one: a program's
// declarations stored with it, a polar literal worked out while a program
// is read, a Function app definition Home evaluates. The CAS answers a stop
// with text of its own ("Error: Timeout"); none of it becomes a stored value,
// and the calculator says "Program interrupted". The limit is short here;
// what is asserted is what the stop says, never when it came.
#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/language/programs/program_syntax_error.h"
#include "tests/Tamsk/home/long_work_calculator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace {

// SPIN(x) never ends.
constexpr const char16_t *kSpin = u"EXPORT SPIN(x)\nBEGIN\n WHILE 1 DO END;\n RETURN x;\nEND;";

struct TDeclarationCase {
    const char *name;
    const char16_t *text;
};

void PrintTo(const TDeclarationCase &c, std::ostream *out) { *out << c.name; }

// Each declares QL first; what the stop leaves in it is the 0 it starts with.
const TDeclarationCase kDeclarationCases[] = {
    {"SizeOfCasCallBack", u"EXPORT QL:=SIZE(CAS(\"SPIN(1)\"));"},
    {"SizeOfCasLoop", u"EXPORT QL:=SIZE(CAS(\"b:=0; for k from 1 to 10^10 do b:=b+k; od\"));"},
    {"CasText", u"EXPORT QL:=CAS(\"SPIN(1)\");"},
    {"CasSolver", u"EXPORT QL:=CAS(\"fsolve(SPIN(x)=1,x=0.5)\");"},
    {"TextJoinedToCas", u"EXPORT QL:=\"a\"+CAS(\"SPIN(1)\");"},
    {"DeclarationAfter", u"EXPORT QL:=CAS(\"SPIN(1)\");\nEXPORT QM:=2;"},
};

std::string DeclarationCaseName(const testing::TestParamInfo<TDeclarationCase> &info) { return info.param.name; }

class StoppedWork : public LongWorkCalculator {
protected:
    // A program stored as the program editor stores it: not quietly, so a
    // syntax error or a stop is told.
    bool Store(const char16_t *name, std::u16string_view text)
    {
        auto *program = new CProgram;
        program->Init(name, true, nullptr, 0);
        if (!System().AddProgram(program))
            return false;
        auto *owned = static_cast<char16_t *>(std::malloc(2 * (text.size() + 1)));
        std::memcpy(owned, text.data(), 2 * text.size());
        owned[text.size()] = 0;
        return program->SetText(owned, false, false);
    }
};

class StoppedDeclarations : public StoppedWork, public testing::WithParamInterface<TDeclarationCase> {};

TEST_P(StoppedDeclarations, StoreNoValueAndAreToldStopped)
{
    ASSERT_TRUE(AddProgram(u"SPIN", kSpin));
    ShortLimit();
    EXPECT_TRUE(Store(u"DECL", GetParam().text)) << "the text compiles";
    EXPECT_TRUE(LastProgramDeclarationsStopped());
    EXPECT_EQ(LastProgramSyntaxErrorLine(), 0);
    RunLoopActions();
    EXPECT_EQ(TakeMessage(), "Program interrupted");
    EXPECT_EQ(Entered(u"QL"), "0");
}

INSTANTIATE_TEST_SUITE_P(Programs, StoppedDeclarations, testing::ValuesIn(kDeclarationCases), DeclarationCaseName);

// The reader works out a polar literal's angle as it reads it; stopped
// there, the program is not compiled, and that is told as a stop.
TEST_F(StoppedWork, StopWhileReadingIsAStop)
{
    const struct {
        const char *name;
        const char16_t *text;
    } cases[] = {
        {"in a function", u"EXPORT BQF(n)\nBEGIN\n IF n>0 THEN RETURN (2,\u2221SPIN(1)); END;\n RETURN 5;\nEND;"},
        {"in a declaration", u"EXPORT QP:=(2,\u2221SPIN(1));"},
    };
    ASSERT_TRUE(AddProgram(u"SPIN", kSpin));
    ShortLimit();
    for (const auto &c : cases) {
        const std::u16string name = u"P" + std::u16string(1, char16_t(u'A' + (&c - cases)));
        EXPECT_FALSE(Store(name.c_str(), c.text)) << c.name;
        EXPECT_EQ(LastProgramSyntaxErrorLine(), 0) << c.name;
        EXPECT_TRUE(LastProgramDeclarationsStopped()) << c.name;
        RunLoopActions();
        EXPECT_EQ(TakeMessage(), "Program interrupted") << c.name;
    }
}

// A Function app definition Home evaluates: the CAS's answer to the stop is
// no number.
TEST_F(StoppedWork, FunctionDefinitionOnHomeIsInterrupted)
{
    ASSERT_TRUE(AddProgram(u"SPIN", kSpin));
    Entered(u"Function.F1:='SIZE(CAS(\"SPIN(1)\"))+X'");
    ShortLimit();
    EXPECT_EQ(Entered(u"Function.F1(1)"), "Program interrupted");
    EXPECT_EQ(Entered(u"6*7"), "42") << "Home goes on";
}

} // namespace
