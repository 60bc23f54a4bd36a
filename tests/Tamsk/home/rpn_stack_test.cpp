/*
 * Runs RPN texts and stack operations on a test system and compares the levels they leave.
 * Levels() writes the oldest level first, so the last value shown is level 1, while the operations
 * take an index from 0, with index 0 being level 1. The fixture's row cache goes into the calls
 * that change the stack. Where a command is refused, the test reads and closes its message before
 * it goes on and then checks which levels survived.
 */
#include "Tamsk/home/history/home_entry_flags.h"
#include "Tamsk/home/history/home_rows.h"
#include "Tamsk/home/history/rpn_stack.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "tests/Tamsk/home/home_test_support.h"

#include <gtest/gtest.h>

namespace {

class RpnStack : public HomeTest {
protected:
    void Run(const char16_t *text)
    {
        int error = -1;
        // The assertion ends only this helper, not the test that called it. The failure message
        // carries just the first character of the text.
        ASSERT_TRUE(EvaluateRpnText(*system, text, &error, &rows)) << "running " << std::string(text, text + 1);
    }
    void FiveLevels() { Run(u"1 2 3 4 5"); }
    std::u16string BadCount() const { return UiString(StringBadArgumentCount); }
    CHomeRowCache rows;
};

TEST_F(RpnStack, ValuesArePushedAsLevelsOfTheirOwn)
{
    Run(u"2 3");
    EXPECT_EQ(Levels(), u"2 3");
    const std::uint32_t *flags = system->settings.rpnFlags;
    // Both values came from one text, yet each level has its own serial.
    EXPECT_NE(EntrySerial(flags[0]), EntrySerial(flags[1]));
    EXPECT_TRUE(flags[0] & EntryIsResult);
}

TEST_F(RpnStack, ACommandWithTooFewLevelsKeepsTheStack)
{
    Run(u"2");
    int error = -1;
    EXPECT_FALSE(EvaluateRpnText(*system, u"+", &error, &rows));
    EXPECT_EQ(CloseMessage(), BadCount());
    // Pins the wording, since the comparison above uses the same string source on both sides.
    EXPECT_EQ(BadCount(), u"Error: Bad argument count");
    EXPECT_EQ(Levels(), u"2");
}

TEST_F(RpnStack, ACommandTakesItsLevelsInOrderAndKeepsThemAsLastArguments)
{
    Run(u"2 3");
    Run(u"-");
    // Level 2 minus level 1: 2 - 3 gives -1; the reverse order would give 1.
    EXPECT_EQ(Levels(), u"\u22121");
    ASSERT_TRUE(RpnPushLastArguments(*system, &rows));
    // The arguments come back on top of the result, in the order they were in before the command.
    EXPECT_EQ(Levels(), u"\u22121 2 3");
}

TEST_F(RpnStack, AnErrorResultLeavesTheStackAsItWas)
{
    Run(u"\"a\"");
    int error = -1;
    EXPECT_FALSE(EvaluateRpnText(*system, u"ABS", &error, &rows));
    EXPECT_NE(CloseMessage(), u"<none>");
    EXPECT_EQ(Levels(), u"\"a\"");
}

TEST_F(RpnStack, TheFirstFailureEndsASequence)
{
    int error = -1;
    // 4 is pushed, + finds one level where it needs two and fails, so 5 is never reached.
    EXPECT_FALSE(EvaluateRpnText(*system, u"4 + 5", &error, &rows));
    CloseMessage();
    EXPECT_EQ(Levels(), u"4") << "items done stay done, later ones never run";
}

TEST_F(RpnStack, ASyntaxErrorTellsWhere)
{
    int error = -1;
    EXPECT_FALSE(EvaluateRpnText(*system, u"1 )", &error, &rows));
    // The place counts from 0: in "1 )" the bracket is character 2.
    EXPECT_EQ(error, 2);
    EXPECT_NE(CloseMessage(), u"<none>");
    // Unlike a command that fails midway, a syntax error keeps even the valid 1 before it off the
    // stack.
    EXPECT_EQ(HomeEntryCount(*system, HomeStoreRpn), 0);
}

struct TStackCase {
    const char *name;
    bool (*op)(CSystem &, int, CHomeRowCache *);
    int index;
    const char16_t *after;
};

// Leaves out the selection argument so that the function fits the op pointer of TStackCase.
bool DropN(CSystem &s, int n, CHomeRowCache *rows) { return RpnDropN(s, n, rows, nullptr); }

class RpnStackOps : public RpnStack, public ::testing::WithParamInterface<TStackCase> {};

// Five levels 1 2 3 4 5 (5 is level 1); the operation works on index n,
// level n + 1.
TEST_P(RpnStackOps, GiveTheHandWorkedStacks)
{
    FiveLevels();
    EXPECT_TRUE(GetParam().op(*system, GetParam().index, &rows)) << GetParam().name;
    EXPECT_EQ(Levels(), GetParam().after) << GetParam().name;
}

// Index 2 is level 3, which holds 3. ROLL up takes that 3 out and puts it at level 1, giving 1 2 4
// 5 3; ROLL down moves level 1, the 5, to that place, giving 1 2 5 3 4. The N operations work on
// index + 1 levels, so DROPN at index 1 removes 4 and 5. Tests are named by number because the
// case names hold spaces and an arrow, which test names may not.
INSTANTIATE_TEST_SUITE_P(
    Cases, RpnStackOps,
    ::testing::Values(TStackCase{"ROLL up level 3", RpnRollUp, 2, u"1 2 4 5 3"},
                      TStackCase{"ROLL up level 2 is SWAP", RpnRollUp, 1, u"1 2 3 5 4"},
                      TStackCase{"ROLL down level 3", RpnRollDown, 2, u"1 2 5 3 4"},
                      TStackCase{"ROLL down level 5", RpnRollDown, 4, u"5 1 2 3 4"},
                      TStackCase{"PICK level 4", RpnPick, 3, u"1 2 3 4 5 2"},
                      TStackCase{"DUPN on level 3", RpnDupN, 2, u"1 2 3 4 5 3 4 5"},
                      TStackCase{"DROPN on level 2", DropN, 1, u"1 2 3"},
                      TStackCase{"DROPN on level 5", DropN, 4, u""},
                      TStackCase{"→LIST of level 3", RpnToList, 2, u"1 2 {3,4,5}"}),
    [](const auto &info) { return "Case" + std::to_string(info.index); });

TEST_F(RpnStack, OperationsWithoutALevelShowBadArgumentCount)
{
    FiveLevels();
    using TOp = bool (*)(CSystem &, int, CHomeRowCache *);
    for (TOp op : {RpnRollUp, RpnRollDown, RpnPick, RpnDupN, RpnToList, DropN}) {
        // With five levels the valid indexes are 0 to 4, so these are the nearest values outside
        // at either end.
        for (int n : {-1, 5}) {
            EXPECT_FALSE(op(*system, n, &rows));
            EXPECT_EQ(CloseMessage(), BadCount());
        }
    }
    EXPECT_EQ(Levels(), u"1 2 3 4 5");
}

TEST_F(RpnStack, DropNSelectsTheLevelNowAtItsIndex)
{
    FiveLevels();
    // Starts at a value that neither call answers, so a selection left unwritten would show.
    int select = -2;
    ASSERT_TRUE(RpnDropN(*system, 1, &rows, &select));
    // Dropping two levels leaves 1 2 3, so index 1 still has a level. The next call drops those
    // three.
    EXPECT_EQ(select, 1);
    ASSERT_TRUE(RpnDropN(*system, 2, &rows, &select));
    EXPECT_EQ(select, -1) << "nothing left";
}

TEST_F(RpnStack, PickPushesAPrivateCopy)
{
    Run(u"{1,2}");
    ASSERT_TRUE(RpnPick(*system, 0, &rows));
    // The same pointer twice would mean that both levels share one list object.
    EXPECT_NE(system->rpnStack[0], system->rpnStack[1]);
}

TEST_F(RpnStack, The129thPushDropsTheOldestLevelAndItsRow)
{
    for (int i = 0; i < HistoryCapacity; ++i) {
        RpnEvaluateAndPush(*system, StaticReal(i % 10), &rows);
        // The test doesn't free this text; it is left to the row cache.
        rows[0].text = static_cast<char16_t *>(std::calloc(2, 2));
        // The width tags each row with its push number, so the checks can tell which row moved
        // where.
        rows[0].width = i;
    }
    EXPECT_EQ(rows[HistoryCapacity - 1].width, 0);
    RpnEvaluateAndPush(*system, StaticReal(9), &rows);
    EXPECT_EQ(HomeEntryCount(*system, HomeStoreRpn), HistoryCapacity);
    // The level dropped was push 0 with value 0; push 1 with value 1 is now the oldest, and its
    // row has moved with it.
    EXPECT_EQ(Text(HomeStoreRpn, HistoryCapacity - 1), u"1");
    EXPECT_EQ(rows[HistoryCapacity - 1].width, 1);
    // The new level starts with an empty row, not with the text of the level it displaced.
    EXPECT_EQ(rows[0].text, nullptr);
}

TEST_F(RpnStack, ALocalEvaluationLeavesTheStackAlone)
{
    Run(u"7");
    int error = -1;
    TVexaObj *top = EvaluateRpnTextLocally(*system, u"2 3 +", &error);
    ASSERT_NE(top, nullptr);
    char16_t *text = ObjectToNewTextStd(top);
    EXPECT_EQ(std::u16string(text), u"5");
    std::free(text);
    // The caller owns the returned object and has to release it.
    ReleaseObject(top);
    EXPECT_EQ(Levels(), u"7");
    // The 7 on the stack isn't borrowed as the second argument, so + fails here.
    EXPECT_EQ(EvaluateRpnTextLocally(*system, u"2 +", &error), nullptr);
    EXPECT_EQ(CloseMessage(), BadCount());
}

TEST_F(RpnStack, TheEntryLineIsReadOnlyInRpnEntry)
{
    system->commandLine.SetText(u"4 5 *");
    system->settings.homeFlags &= ~HomeFlagEntryMask;
    EXPECT_EQ(EvaluateRPNEntryText(nullptr), nullptr);
    // 2 is the value for RPN entry; with the field cleared above, the call answered null.
    system->settings.homeFlags |= 2u << HomeFlagEntryShift;
    TVexaObj *top = EvaluateRPNEntryText(&system->commandLine);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(system->commandLine.flags & WindowRpnTextTaken);
    TBcdReal value;
    ASSERT_TRUE(GetRealValue(top, &value));
    ReleaseObject(top);
}

} // namespace
