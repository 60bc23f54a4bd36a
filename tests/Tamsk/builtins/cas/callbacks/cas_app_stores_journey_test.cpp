// On a calculator started as the desktop starts one: a value stored into a
// calculator variable from CAS text is held to what the calculator itself
// can store. giac's floats reach infinity where the calculator's reals
// overflow to their largest (Home's 9E499*10); such a value is refused as
// an app's variable refuses a value out of its range, and the variable
// keeps what it held.
#include "tests/Tamsk/builtins/cas/core/cas_limit_kept.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CasAppStores : public CasLimitKeptCalculator {};

TEST_F(CasAppStores, NoInfinityReachesAVariable)
{
    SetCasTimeLimit(kAmpleLimitMs);
    ASSERT_EQ(Shown(u"Function.Xmin:=-7"), "\u22127");
    // Home's overflow stores the largest real, never an infinity.
    EXPECT_EQ(Shown(u"A:=9E499*10"), "9.99999999999\u1D07499");
    ASSERT_EQ(Shown(u"A:=5"), "5");
    const char *const outOfBounds = "\"Error: Out of bounds\"";
    const struct {
        const char16_t *text;
        const char16_t *variable;
    } cases[] = {
        {u"CAS(\"Function.Xmin:=1e400\")", u"Function.Xmin"},
        {u"CAS(\"Function.Xmin:=-1e400\")", u"Function.Xmin"},
        {u"CAS(\"Function.Xmin:=inf\")", u"Function.Xmin"},
        {u"CAS(\"Function.Xmin:=-inf\")", u"Function.Xmin"},
        {u"CAS(\"Function::Xmin:=1e400\")", u"Function.Xmin"},
        {u"CAS(\"Function.Xtick:=1e400\")", u"Function.Xtick"},
        {u"CAS(\"Function.Xmin:=1e400+2*i\")", u"Function.Xmin"},
        {u"CAS(\"A:=1e400\")", u"A"},
        {u"CAS(\"L1:=[1,1e400]\")", u"L1"},
        {u"CAS(\"M1:=[[1,-1e400]]\")", u"M1"},
    };
    for (const auto &c : cases) {
        const std::string before = Shown(c.variable);
        EXPECT_EQ(Shown(c.text), outOfBounds) << Narrow(c.text);
        EXPECT_EQ(Shown(c.variable), before) << Narrow(c.text);
    }
    EXPECT_EQ(Shown(u"Function.Xmin"), "\u22127");
    EXPECT_EQ(Shown(u"A"), "5");
    // Finite values are stored as before, the largest the calculator holds
    // among them.
    EXPECT_EQ(Shown(u"CAS(\"Function.Xmin:=-2.5\")"), "\u22122.5");
    EXPECT_EQ(Shown(u"Function.Xmin"), "\u22122.5");
    EXPECT_EQ(Shown(u"CAS(\"Function.Xmax:=1e300\")"), Shown(u"1E300"));
    EXPECT_EQ(Shown(u"Function.Xmax"), Shown(u"1E300"));
}

} // namespace
