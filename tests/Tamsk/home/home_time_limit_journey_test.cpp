// Lines typed on Home of a calculator started as the desktop starts one run
// until they finish, as on a calculator, however many calls and statements
// they take; only a loop that never ends is stopped, by Home's time limit
// (nobody presses the On key on the PC), with "Program interrupted".
#include "tests/Tamsk/home/home_journey_calculator.h"
#include "tests/Tamsk/system/core/short_eval_limit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct THomeLine {
    const char16_t *line;
    const char *shown;
};

class HomeTimeLimit : public HomeJourneyCalculator {
};

// Home gives the value of work that takes more than the million calls and
// statements that once ended a line typed there (a term of the sum is one,
// a round of the loop eight).
TEST_F(HomeTimeLimit, LongWorkGivesItsValue)
{
    ASSERT_TRUE(AddProgram(u"LOOPN", u"EXPORT LOOPN(n)\nBEGIN\n LOCAL k,s:=0;\n FOR k FROM 1 TO n DO\n  s:=s+k;\n"
                                     u" END;\n RETURN s;\nEND;"));
    const THomeLine cases[] = {
        {u"\u03A3(1,K,1,1000000)", "1\xEF\xB9\x90" "000\xEF\xB9\x90" "000"},
        {u"LOOPN(140000)", "9\xEF\xB9\x90" "800\xEF\xB9\x90" "070\xEF\xB9\x90" "000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Entered(c.line), c.shown) << Narrow(c.line);
}

class HomeStopped : public HomeJourneyCalculator {
    ShortEvalLimit m_limit;
};

// A loop that never ends is stopped, and Home goes on answering.
TEST_F(HomeStopped, AnEndlessLoopIsStoppedAndHomeGoesOn)
{
    const THomeLine cases[] = {
        {u"WHILE 1 DO END", "Program interrupted"},
        {u"6*7", "42"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Entered(c.line), c.shown) << Narrow(c.line);
}

} // namespace
