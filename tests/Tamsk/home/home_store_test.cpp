/*
 * Runs typed lines through EvaluateHomeText on a started system and checks what they leave behind
 * in the history, its flags and ans. Entry 0 is the newest, and settings.historyFlags runs
 * parallel to the entries, holding the serial, the result bit and the display override of each. A
 * line normally adds an input and then its result, so a result sits one index below its input. The
 * later tests turn that flags word into other display texts and ask for indexes that hold no
 * entry.
 */
#include "Tamsk/home/history/home_entry_flags.h"
#include "Tamsk/home/history/home_rows.h"
#include "Tamsk/home/history/home_store.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "tests/Tamsk/home/home_test_support.h"

#include <gtest/gtest.h>

namespace {

using HomeStore = HomeTest;

// Two lines leave four entries: 0 is the result 10, 1 its input 2*5, 2 the result 3 and 3 its
// input 1+2. The first pair of a fresh store has serial 0, the second serial 1, and only the
// results carry EntryIsResult.
TEST_F(HomeStore, AnInputAndItsResultShareASerial)
{
    int error = -1;
    ASSERT_TRUE(EvaluateHomeText(*system, u"1+2", &error, false));
    ASSERT_TRUE(EvaluateHomeText(*system, u"2*5", &error, false));
    ASSERT_EQ(HomeEntryCount(*system, HomeStoreAlgebraic), 4);
    EXPECT_EQ(Text(HomeStoreAlgebraic, 0), u"10");
    EXPECT_EQ(Text(HomeStoreAlgebraic, 2), u"3");
    const std::uint32_t *flags = system->settings.historyFlags;
    EXPECT_EQ(flags[0], SerialFlags(1) | EntryIsResult);
    EXPECT_EQ(flags[1], SerialFlags(1));
    EXPECT_EQ(flags[2], SerialFlags(0) | EntryIsResult);
    EXPECT_EQ(flags[3], SerialFlags(0));
    EXPECT_EQ(system->ans, system->history[0]);
}

// The error is a character index into the line: in 1+2+) the stray bracket is at 4. CloseMessage
// also closes the box it reads, so none is left on show.
TEST_F(HomeStore, ASyntaxErrorAppendsNothingAndTellsWhere)
{
    int error = -1;
    EXPECT_FALSE(EvaluateHomeText(*system, u"1+2+)", &error, false));
    EXPECT_EQ(error, 4);
    EXPECT_EQ(HomeEntryCount(*system, HomeStoreAlgebraic), 0);
    EXPECT_NE(CloseMessage(), u"<none>");
}

// With the last argument true the input is not stored, so the second call raises the count from 2
// to 3, not 4. The new result takes serial 0, that of the input already there.
TEST_F(HomeStore, NoInputAddsOnlyAResultUnderThePreviousInput)
{
    int error = -1;
    ASSERT_TRUE(EvaluateHomeText(*system, u"1+2", &error, false));
    ASSERT_TRUE(EvaluateHomeText(*system, u"1+2", &error, true));
    ASSERT_EQ(HomeEntryCount(*system, HomeStoreAlgebraic), 3);
    EXPECT_EQ(system->settings.historyFlags[0], SerialFlags(0) | EntryIsResult);
    EXPECT_EQ(Text(HomeStoreAlgebraic, 0), u"3");
}

// The line parses, so the call succeeds and stores the usual pair; the failure of ABS is kept as
// an error object in the result's place.
TEST_F(HomeStore, AnErrorResultIsShownAndBecomesAns)
{
    int error = -1;
    ASSERT_TRUE(EvaluateHomeText(*system, u"ABS(\"a\")", &error, false));
    ASSERT_EQ(HomeEntryCount(*system, HomeStoreAlgebraic), 2);
    EXPECT_TRUE(IsErrorObject(system->history[0]));
    EXPECT_EQ(system->ans, system->history[0]);
    EXPECT_EQ(CloseMessage(), u"<none>") << "an error result is a result, not a message";
}

// The second line yields the list that the variable L5 holds. Were ans that very object, a later
// change of either would show in the other, so the two pointers must differ.
TEST_F(HomeStore, AResultHeldElsewhereBecomesAPrivateAns)
{
    int error = -1;
    ASSERT_TRUE(EvaluateHomeText(*system, u"{1,2}▶L5", &error, false));
    ASSERT_TRUE(EvaluateHomeText(*system, u"L5", &error, false));
    EXPECT_NE(system->ans, *system->ListVarSlot(5));
    EXPECT_EQ(Text(HomeStoreAlgebraic, 0), u"{1,2}");
}

// The loop fills the store exactly, with the pair of 1+0 as the oldest. One more line pushes that
// pair out, which leaves 1+1 at the last index.
TEST_F(HomeStore, APairPastCapacityDropsTheTwoOldestFromStoreAndRows)
{
    CHomeRowCache rows;
    int error = -1;
    for (int i = 0; i < HistoryCapacity / 2; ++i) {
        ASSERT_TRUE(EvaluateHomeText(*system, std::u16string(u"1+" + std::u16string(1, char16_t(u'0' + i % 10))).c_str(),
                                     &error, false));
        // Rows are matched to entries by index alone, so each added pair needs a shift by two. The
        // width i then tells which pair a row belongs to.
        rows.ShiftRows(2);
        rows[0].text = static_cast<char16_t *>(std::calloc(2, 2));
        rows[1].text = static_cast<char16_t *>(std::calloc(2, 2));
        rows[0].width = rows[1].width = i;
    }
    ASSERT_EQ(HomeEntryCount(*system, HomeStoreAlgebraic), HistoryCapacity);
    EXPECT_EQ(Text(HomeStoreAlgebraic, HistoryCapacity - 1), u"1+0");
    ASSERT_TRUE(EvaluateHomeText(*system, u"7", &error, false));
    rows.ShiftRows(2);
    EXPECT_EQ(HomeEntryCount(*system, HomeStoreAlgebraic), HistoryCapacity);
    EXPECT_EQ(Text(HomeStoreAlgebraic, HistoryCapacity - 1), u"1+1") << "the first pair is gone";
    // The last row now has the width set in round i = 1, so the rows dropped the same pair as the
    // store; the shift also leaves row 0 without a text.
    EXPECT_EQ(rows[HistoryCapacity - 1].width, 1);
    EXPECT_EQ(rows[0].text, nullptr);
}

// The counters belong to each calculator: another calculator's evaluations
// never move the serial that a no-input result joins.
TEST_F(HomeStore, EachSystemKeepsItsOwnSerial)
{
    std::unique_ptr<CSystem> other = NewSystem();
    int error = -1;
    ASSERT_TRUE(EvaluateHomeText(*system, u"1", &error, false));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(EvaluateHomeText(*other, u"2", &error, false));
    // A counter shared by both systems would have been moved on by the three evaluations above,
    // and this result would not match its input's serial.
    ASSERT_TRUE(EvaluateHomeText(*system, u"1", &error, true));
    EXPECT_EQ(EntrySerial(system->settings.historyFlags[0]), EntrySerial(system->settings.historyFlags[1]));
    // The second system is not the fixture's, so the test itself empties its history and gives up
    // the reference in ans before the system is destroyed.
    other->ClearHistory(false);
    DropObjectRef(other->ans);
    other->ans = nullptr;
}

// Entries put in directly with serial 41 stand for a history that was there before the first
// evaluation. The next line must continue at 42, or its entries would share a serial with older
// ones.
TEST_F(HomeStore, ACounterStartsFromTheNewestSerialOfItsStore)
{
    system->AddHistoryEntry(StaticReal(1), SerialFlags(41), false);
    system->AddHistoryEntry(StaticReal(1), SerialFlags(41) | EntryIsResult, false);
    int error = -1;
    ASSERT_TRUE(EvaluateHomeText(*system, u"5", &error, false));
    EXPECT_EQ(EntrySerial(system->settings.historyFlags[0]), 42u);
}

struct TOverrideCase {
    const char16_t *text;
    std::vector<std::uint32_t> cycle; // overrides after each K_Abc
};

class HomeDisplayOverride : public HomeTest, public ::testing::WithParamInterface<TOverrideCase> {};

// Each step feeds the flags word back into NextDisplayOverride. The cycles end in 0, no override,
// so the display text must be the first one again.
TEST_P(HomeDisplayOverride, KAbcCycles)
{
    int error = -1;
    ASSERT_TRUE(EvaluateHomeText(*system, GetParam().text, &error, false));
    std::uint32_t *flags = HomeEntryFlags(*system, HomeStoreAlgebraic, 0);
    const std::u16string plain = Text(HomeStoreAlgebraic, 0, HomeTextDisplay);
    for (std::uint32_t want : GetParam().cycle) {
        *flags = NextDisplayOverride(*flags, HomeEntryObject(*system, HomeStoreAlgebraic, 0));
        EXPECT_EQ(*flags & EntryOverrideMask, want);
    }
    EXPECT_EQ(Text(HomeStoreAlgebraic, 0, HomeTextDisplay), plain);
}

// Only 2.5 has the mixed step, as 2+1/2; 0.25 and -1 go from the fraction straight back to no
// override.
INSTANTIATE_TEST_SUITE_P(Cases, HomeDisplayOverride,
                         ::testing::Values(TOverrideCase{u"0.25", {EntryOverrideFraction, 0}},
                                           TOverrideCase{u"-1", {EntryOverrideFraction, 0}},
                                           TOverrideCase{u"2.5", {EntryOverrideFraction, EntryOverrideMixed, 0}}));

TEST_F(HomeStore, DisplayTextsFollowTheOverride)
{
    int error = -1;
    ASSERT_TRUE(EvaluateHomeText(*system, u"2.5", &error, false));
    std::uint32_t *flags = HomeEntryFlags(*system, HomeStoreAlgebraic, 0);
    EXPECT_EQ(Text(HomeStoreAlgebraic, 0, HomeTextDisplay), u"2.5");
    *flags |= EntryOverrideFraction;
    // Only the display mode follows the override: the same entry reads 5/2 there and still 2.5 as
    // plain text.
    EXPECT_EQ(Text(HomeStoreAlgebraic, 0, HomeTextDisplay), u"5/2");
    EXPECT_EQ(Text(HomeStoreAlgebraic, 0, HomeTextPlain), u"2.5");
    *flags = (*flags & ~EntryOverrideMask) | EntryOverrideMixed;
    EXPECT_EQ(Text(HomeStoreAlgebraic, 0, HomeTextDisplay), u"2+1/2");
}

// The store is empty, so even index 0 is out of range. Lookups answer null and the deletion
// answers false.
TEST_F(HomeStore, OutOfRangeIndexesAreRefused)
{
    EXPECT_EQ(HomeEntryObject(*system, HomeStoreAlgebraic, 0), nullptr);
    EXPECT_EQ(HomeEntryFlags(*system, HomeStoreRpn, -1), nullptr);
    EXPECT_FALSE(DeleteHomeEntry(*system, HomeStoreAlgebraic, 0));
    EXPECT_EQ(HomeEntryText(*system, HomeStoreAlgebraic, 3, HomeTextDisplay), nullptr);
}

} // namespace
