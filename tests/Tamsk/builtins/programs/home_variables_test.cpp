// The Home settings, clock, Z, M and L variables, Ans and the subscripted
// read and store through the parser and the interpreter, on a system object
// of its own: accepted values and errors of each setting, dates and times,
// list positions that append and insert, matrices that grow, bit fields
// and characters, and the bounds that keep shifts and sizes in range.
#include "Tamsk/builtins/lists_matrices/subscripted_values.h"
#include "Tamsk/language/interpreter/builtin_routines.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/builtins/core/builtin_fixture.h"
#include "tests/Tamsk/ui/fake_host.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test gets its own desktop and system object, put into the globals that the built-ins use.
// Settings, variables and history therefore start fresh, and the previous globals come back
// afterwards.
class HomeVariables : public BuiltinFixture {
protected:
    void SetUp() override
    {
        BuiltinFixture::SetUp();
        InstallFakeHost();
        m_previousDesktop = g_desktop;
        // The desktop is installed before the system object is built, so g_desktop is already
        // valid while CSystem is constructed.
        m_desktop = std::make_unique<CDesktop>(kScreenWidth, kScreenHeight);
        g_desktop = m_desktop.get();
        m_previous = g_system;
        m_system = std::make_unique<CSystem>();
        g_system = m_system.get();
    }
    void TearDown() override
    {
        // Teardown runs in reverse. The global is put back before its object is destroyed, so
        // g_system never points at a dead system, and the desktop goes last because it has to
        // outlive the system built on top of it.
        g_system = m_previous;
        m_system.reset();
        g_desktop = m_previousDesktop;
        m_desktop.reset();
        // The clock offset storage and the host source are global, so they are reset here and do
        // not carry over into the next test.
        SetClockOffsetStorage(nullptr, nullptr);
        ResetHostSource();
        BuiltinFixture::TearDown();
    }
    CSystem &System() { return *m_system; }
    // Stores keep their objects in the system's variables: values only.
    void ExpectTable(std::initializer_list<TEvalCase> cases)
    {
        // Eval is compared directly instead of going through CheckTable, because objects stored by
        // a row are still held when the row ends.
        for (const TEvalCase &c : cases)
            EXPECT_EQ(Eval(c.text), c.shown) << Narrow(c.text);
    }

private:
    std::unique_ptr<CDesktop> m_desktop;
    std::unique_ptr<CSystem> m_system;
    CDesktop *m_previousDesktop = nullptr;
    CSystem *m_previous = nullptr;
};

TEST_F(HomeVariables, SettingsAcceptTheirRangesOnly)
{
    // Both sides of a limit are tried where it matters: HDigits refuses 12 and takes 11, Base
    // refuses 4 and takes 3, Language refuses 0 and 9 and takes 8. A value of the wrong type gives
    // error 47, one out of range error 24. HComplex is the exception: storing 7 echoes 7 but reads
    // back as 1.
    ExpectTable({
        {u"12▶HDigits", "error 24"},
        {u"11▶HDigits", "11"},
        {u"HDigits", "11"},
        {u"3.5▶HFormat", "error 47"},
        {u"\"A\"▶HFormat", "error 47"},
        {u"5▶HFormat", "5"},
        {u"6▶HFormat", "error 24"},
        {u"-1▶HAngle", "error 24"},
        {u"1▶HAngle", "1"},
        {u"HAngle", "1"},
        {u"11▶HSeparator", "error 24"},
        {u"9▶Language", "error 24"},
        {u"0▶Language", "error 24"},
        {u"8▶Language", "8"},
        {u"4▶Base", "error 24"},
        {u"3▶Base", "3"},
        {u"65▶Bits", "error 24"},
        {u"3▶Entry", "error 24"},
        {u"7▶HComplex", "7"},
        {u"HComplex", "1"},
        {u"0▶HComplex", "0"},
        {u"HComplex", "0"},
    });
    // Reading the fields directly shows that the stores reached the system object and did not
    // merely echo their argument.
    EXPECT_EQ(System().settings.digits, 11u);
    EXPECT_EQ(System().settings.language, 8u);
}

TEST_F(HomeVariables, BitsAndSignedShareTheWidth)
{
    // Signed shows up as the sign of Bits: after 1▶Signed a width of 32 reads as −32. Storing a
    // plain width drops the sign again, which is why Signed reads 0 after 16▶Bits.
    ExpectTable({
        {u"32▶Bits", "32"},
        {u"1▶Signed", "1"},
        {u"Bits", "\u221232"},
        {u"Signed", "1"},
        {u"16▶Bits", "16"},
        {u"Signed", "0"},
        {u"64▶Bits", "64"},
        {u"1▶Signed", "1"},
        {u"Bits", "\u221264"},
    });
}

TEST_F(HomeVariables, DateAndTimeStores)
{
    // A date is year.MMDD, so 2014.0331 is 31 March 2014, and 2014.0231 is refused because
    // February has no 31st. A time is in hours and its size must stay below 24 whichever sign it
    // has.
    ExpectTable({
        {u"2014.0331▶Date", "2014.0331"},
        {u"Date", "2014.0331"},
        {u"2014.0231▶Date", "error 24"},
        {u"1999.0101▶Date", "error 24"},
        {u"\"X\"▶Date", "error 24"},
        {u"24▶Time", "error 24"},
        {u"-24.5▶Time", "error 24"},
    });
    // The answer only echoes the input, so the clock itself is read back: 13.5 hours is 13:30. A
    // negative time answers with its sign, yet the clock is set to 5:00.
    EXPECT_EQ(Eval(u"13.5▶Time"), "13.5");
    int h = 0, m = 0, s = 0;
    GetTime(h, m, s);
    EXPECT_EQ(h, 13);
    EXPECT_EQ(m, 30);
    EXPECT_EQ(Eval(u"-5▶Time"), "\u22125");
    GetTime(h, m, s);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(m, 0);
    // While the exam state is active, values that would otherwise be accepted are refused with
    // error 67. The flag is cleared again afterwards.
    System().examState.active = 1;
    EXPECT_EQ(Eval(u"2015.0101▶Date"), "error 67");
    EXPECT_EQ(Eval(u"1▶Time"), "error 67");
    System().examState.active = 0;
}

TEST_F(HomeVariables, ClockFunctions)
{
    // The tick count is injected, so TICKS has a known answer. TIME of an expression gives the
    // elapsed time as a value with a unit, and here that is 0 because the fake ticks stand still
    // during the evaluation.
    TFakeTime::ticks = 4321;
    CheckTable({
        {u"TICKS", "4321"},
        {u"TIME(2+3)", "0_s"},
        {u"TYPE(TIME(1))", "9"},
    });
    // With the local time held fixed, both evaluations see the same instant and the comparison
    // cannot fall on either side of a second.
    TFakeTime::local = {2024, 3, 15, 13, 30, 0, 0};
    EXPECT_EQ(Eval(u"TIME()"), Eval(u"Time"));
}

TEST_F(HomeVariables, RealAndComplexVariables)
{
    // A real stored in Z1 becomes complex: TYPE(Z1) gives 3, the same as TYPE(i). The other way is
    // closed, since A refuses a complex value.
    ExpectTable({
        {u"(1+2*i)▶A", "error 47"},
        {u"5▶Z1", "5"},
        {u"TYPE(Z1)", "3"},
        {u"\"S\"▶Z1", "error 47"},
        {u"TYPE(i)", "3"},
        {u"TYPE(\"a\")", "2"},
        {u"TYPE({1})", "6"},
    });
}

TEST_F(HomeVariables, ListPositionsAppendInsertAndGrow)
{
    // Position 0 reads the last element but appends on a store, and a negative position inserts:
    // -2 puts 7 before the 2. A range is clipped to the list, so {2,5} gives {2,3} and {4,5} gives
    // an empty list, while a reversed range is an error. A deeper subscript turns the element 9
    // into a list padded with 0, {0,3}. Each row builds on the stores before it.
    ExpectTable({
        {u"L1:={1,2,3}", "{1,2,3}"},
        {u"L1(0)", "3"},
        {u"L1({2,5})", "{2,3}"},
        {u"L1({4,5})", "{}"},
        {u"L1({3,2})", "error 24"},
        {u"L1(4)", "error 24"},
        {u"L1(1.5)", "error 47"},
        {u"L1(0):=9", "{1,2,3,9}"},
        {u"L1(-2):=7", "{1,7,2,3,9}"},
        {u"L1", "{1,7,2,3,9}"},
        {u"L1(5,2):=3", "{1,7,2,3,{0,3}}"},
        {u"L1(5,2)", "3"},
        {u"L2:=5", "{5}"},
        {u"L2:=[[1,2],[3,4]]", "{{1,2},{3,4}}"},
        {u"L3(10001):=1", "error 38"},
        {u"L3(70000):=1", "error 47"},
    });
}

TEST_F(HomeVariables, MatricesGrowAndStayBounded)
{
    // Growing fills with zeros, so storing at (3,3) turns a 2 by 2 matrix into 3 by 3. A negative
    // subscript addresses a column, and a vector stored as a row replaces the whole row, so [7]
    // becomes [7,0,0]. The M1 row after the refused stores shows that they changed nothing.
    ExpectTable({
        {u"M1:=[[1,2],[3,4]]", "[[1,2],[3,4]]"},
        {u"M1(3,3):=5", "[[1,2,0],[3,4,0],[0,0,5]]"},
        {u"M1(-1):=[9,9]", "[[9,2,0],[9,4,0],[0,0,5]]"},
        {u"M1(2):=[7]", "[[9,2,0],[7,0,0],[0,0,5]]"},
        {u"M1(1,65536):=1", "error 38"},
        {u"M1(40,40):=1", "error 38"},
        {u"M1(0,1):=1", "error 24"},
        {u"M1(1,1):=\"A\"", "error 47"},
        {u"M1", "[[9,2,0],[7,0,0],[0,0,5]]"},
        {u"M2:={1,2}", "[1,2]"},
        {u"M2(4):=3", "[1,2,0,3]"},
        {u"M2:={{1},{2,3}}", "error 47"},
        {u"M2:=4", "[[4]]"},
        {u"M2:=\"A\"", "error 47"},
    });
}

// The subscripted routines on a slot, as program and user variables reach them.
TEST_F(HomeVariables, StringAndIntegerSubscripts)
{
    // The value is retained while its text is made and released after that, so a result nobody
    // else holds is freed and one still held elsewhere survives.
    auto shown = [](TVexaObj *value) {
        RetainObject(value);
        const std::string text = Shown(value);
        ReleaseObjectRef(value);
        return text;
    };
    TVexaObj *slot = nullptr;
    // With no subscripts the whole value goes into the slot, which the stores below then change in
    // place.
    StoreSubscripted(&slot, NewStringFromText(u"HELLO", -1, false), nullptr, 0);
    TVexaObj *two = StaticReal(2), *three = StaticReal(3), *four = StaticReal(4), *six = StaticReal(6);
    TVexaObj *twoThree[2] = {two, three};
    // Characters count from 1. One subscript answers the character code, 69 for the E of HELLO,
    // and two give start and length, so 2 and 3 give ELL.
    EXPECT_EQ(shown(RecallSubscripted(slot, twoThree, 1)), "69");
    EXPECT_EQ(shown(RecallSubscripted(slot, twoThree, 2)), "\"ELL\"");
    // The test keeps its own reference because the same string is passed to two stores.
    TVexaObj *ab = NewStringFromText(u"AB", -1, false);
    RetainObject(ab);
    // Storing at 4 overwrites the last two letters, HELLO to HELAB. Position 6 lies past the five
    // characters and is refused.
    EXPECT_EQ(shown(StoreSubscripted(&slot, ab, &four, 1)), "\"HELAB\"");
    EXPECT_EQ(shown(StoreSubscripted(&slot, ab, &six, 1)), "error 24");
    ReleaseObjectRef(ab);

    // Bit fields: positions above 63 and widths above 64 are refused.
    StoreSubscripted(&slot, NewInteger(0xF0, 16, 4), nullptr, 0);
    TVexaObj *seventy = NewRealFromInt(70, false), *sixtyFive = NewRealFromInt(65, false);
    TVexaObj *zero = StaticZero();
    // For integers the pair is a bit position, counted from 0, and a width. Position 4 and width 4
    // of 0xF0 give 0xF; storing 0 there clears the value, and storing 1 at bit 0 then leaves 1.
    TVexaObj *fourFour[2] = {four, four}, *wide[2] = {zero, sixtyFive};
    EXPECT_EQ(shown(RecallSubscripted(slot, &seventy, 1)), "error 24");
    EXPECT_EQ(shown(RecallSubscripted(slot, wide, 2)), "error 24");
    EXPECT_EQ(shown(RecallSubscripted(slot, fourFour, 2)), "#F:16h");
    EXPECT_EQ(shown(RecallSubscripted(slot, &four, 1)), "#1:16h");
    EXPECT_EQ(shown(StoreSubscripted(&slot, StaticReal(5), &seventy, 1)), "error 24");
    EXPECT_EQ(shown(StoreSubscripted(&slot, StaticZero(), fourFour, 2)), "#0:16h");
    EXPECT_EQ(shown(StoreSubscripted(&slot, StaticReal(1), &zero, 1)), "#1:16h");
    ReleaseObject(seventy);
    ReleaseObject(sixtyFive);
    ReleaseObjectRef(slot);

    // The history is still empty here, so -1 has no entry to reach either.
    ExpectTable({
        {u"Ans(129)", "error 24"},
        {u"Ans(-1)", "error 24"},
        {u"Ans(0.5)", "error 24"},
    });
}

TEST_F(HomeVariables, AnsReachesTheHistory)
{
    // The older value is added first. Negative subscripts count from the newest entry, so -1 is 22
    // and -2 is 11, while a positive subscript steps back from the newest, so 1 is also 11. Plain
    // Ans can be stored to, but a subscripted store is refused.
    TVexaObj *older = NewRealFromInt(11, false), *newer = NewRealFromInt(22, false);
    System().AddHistoryEntry(older, 1, false);
    System().AddHistoryEntry(newer, 0, false);
    ExpectTable({
        {u"Ans(-1)", "22"},
        {u"Ans(-2)", "11"},
        {u"Ans(-3)", "error 24"},
        {u"Ans(1)", "11"},
        {u"Ans(2)", "error 24"},
        {u"Ans:=7", "7"},
        {u"Ans", "7"},
        {u"Ans(1):=7", "error 24"},
    });
    System().ClearHistory(false);
}

} // namespace
