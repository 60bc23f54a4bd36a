// Matrices typed on Home of a calculator started as the desktop starts one
// stay below the calculator's bound of 20000 elements whatever makes them:
// MAKEMAT refuses a larger one with "Insufficient memory", and so do a
// product, ADDROW and ADDCOL whose result would pass it, before computing
// anything; the operands are left as they were.
#include "tests/Tamsk/home/home_journey_calculator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TMatrixLine {
    const char16_t *line;
    const char *shown;
};

constexpr const char *kMatrixRefused = "Error: Insufficient memory";

class MatrixBoundJourney : public HomeJourneyCalculator {};

TEST_F(MatrixBoundJourney, MatricesPastTheBoundAreRefused)
{
    // Home groups digits by three with U+FE50.
    const TMatrixLine cases[] = {
        {u"SIZE(MAKEMAT(1,200,200))", kMatrixRefused},
        {u"SIZE(M1:=MAKEMAT(1,3000,1))", "{3\xEF\xB9\x90" "000, 1}"},
        {u"SIZE(M2:=MAKEMAT(1,1,3000))", "{1, 3\xEF\xB9\x90" "000}"},
        {u"SIZE(M1*M2)", kMatrixRefused},
        {u"M2*M1", "[[3\xEF\xB9\x90" "000]]"},
        {u"SIZE(MAKEMAT(1,100,1)*MAKEMAT(1,1,200))", kMatrixRefused},
        {u"SIZE(MAKEMAT(1,141,1)*MAKEMAT(1,1,141))", "{141, 141}"},
        {u"SIZE(M3:=MAKEMAT(1,100,199))", "{100, 199}"},
        {u"SIZE(ADDROW(M3,MAKEMAT(2,199),101))", kMatrixRefused},
        {u"SIZE(ADDCOL(M3,MAKEMAT(2,100),200))", kMatrixRefused},
        {u"SIZE(M3)", "{100, 199}"},
        {u"SIZE(M4:=MAKEMAT(1,19999))", "{19\xEF\xB9\x90" "999}"},
        {u"SIZE(ADDROW(M4,2,5))", kMatrixRefused},
        {u"SIZE(M4)", "{19\xEF\xB9\x90" "999}"},
        {u"SIZE(M5:=MAKEMAT(1,19998))", "{19\xEF\xB9\x90" "998}"},
        {u"SIZE(ADDROW(M5,2,5))", "{19\xEF\xB9\x90" "999}"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Entered(c.line), c.shown) << Narrow(c.line);
}

} // namespace
