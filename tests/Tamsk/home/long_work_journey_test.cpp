// Work that takes more than a million calls and statements, on a calculator
// started as the desktop starts one: a program's declarations run when it
// is stored, a polar literal's modulus is worked out while the line is read,
// and FNROOT evaluates its function, each until it is done, as on a
// calculator. Only work that never ends is stopped, at the system's time
// limit (nobody presses the On key on the PC), and the stop is told as
// "Program interrupted", never as a value.
#include "Tamsk/home/programs/program_catalog.h"
#include "Tamsk/home/programs/program_editor.h"
#include "tests/Tamsk/home/long_work_calculator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The sum 1 + 2 + ... + n, eight calls and statements a round.
constexpr const char16_t *kLoopProgram = u"EXPORT LOOPN(n)\nBEGIN\n LOCAL k,s:=0;\n FOR k FROM 1 TO n DO\n  s:=s+k;\n"
                                         u" END;\n RETURN s;\nEND;";

class LongWorkJourney : public LongWorkCalculator {
protected:
    // The Program Catalog, the arrows onto the program, Edit.
    void EditProgram(const char16_t *name)
    {
        Press(kKeyPrograms);
        for (int i = 0; i < 8 && programs::SelectedEntry() && programs::SelectedEntry()->name != name; ++i)
            Press(kKeyDown);
        ASSERT_NE(programs::SelectedEntry(), nullptr);
        ASSERT_EQ(programs::SelectedEntry()->name, name);
        SoftKey(0);
        ASSERT_NE(programs::ProgramEditor(), nullptr);
    }
};

// Lines typed on Home whose work passes the old bounds of their kind: a
// program's declarations stored with it (2.4 million steps), a polar
// literal's modulus (a hundred thousand), FNROOT's function (a million an
// evaluation).
TEST_F(LongWorkJourney, LongWorkGivesItsValue)
{
    ASSERT_TRUE(AddProgram(u"LOOPN", kLoopProgram));
    ASSERT_TRUE(AddProgram(u"DECL", u"EXPORT TT1:=LOOPN(300000);"));
    const struct {
        const char16_t *line;
        const char *shown;
    } cases[] = {
        {u"TT1", "45\xEF\xB9\x90" "000\xEF\xB9\x90" "150\xEF\xB9\x90" "000"},
        {u"(LOOPN(13000),\u22210)", "84\xEF\xB9\x90" "506\xEF\xB9\x90" "500"},
        {u"FNROOT(X-\u03A3(1,K,1,1000001)/1000001,X,0)", "1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Entered(c.line), c.shown) << Narrow(c.line);
}

// Declarations that never end, stored from the program editor, are stopped
// at the limit and the calculator says so.
TEST_F(LongWorkJourney, DeclarationsThatNeverEndAreToldStopped)
{
    ASSERT_TRUE(AddProgram(u"FOREVER", u""));
    ASSERT_NO_FATAL_FAILURE(EditProgram(u"FOREVER"));
    Type(u"EXPORT NEVER() BEGIN WHILE 1 DO END; END; EXPORT TT2:=NEVER();");
    ShortLimit();
    Press(kKeyHome);
    RunLoopActions();
    EXPECT_EQ(TakeMessage(), "Program interrupted");
}

} // namespace
