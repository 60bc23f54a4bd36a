// The data streamer's app file: the 120-byte block and the target name come
// back byte for byte, a name record counts only as whole UTF-16 text ending
// in a 0 unit, and a block of another size is not the app's.
#include "tests/Tamsk/apps/dezizezavure/streamer_app_test_support.h"
#include "tests/Tamsk/apps/stats/core/stat_file_test_support.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace streamer_state_test {

using namespace stat_file_test;

// The base class does the saving and loading, and StateOf tells it how to reach the streamer's
// block in a loaded app.
class StreamerStateTest : public StatFileTest<StreamerAppTest, const std::uint8_t, streamer::StateOf> {
protected:
    StreamerStateTest() : StatFileTest("Dezi") {}
};

TEST_F(StreamerStateTest, TheInitialImageIsStoredAndComesBackByteForByte)
{
    const Bytes file = SavedFile();
    const std::vector<Bytes> records = Records(file);
    // The app's data is always two records here, first the block and then the target name.
    ASSERT_EQ(records.size(), 2u);
    ASSERT_EQ(records[0].size(), 120u);
    // Time to C1, CH 1..CH 4 to C2..C5, all exported; seven reserved zeros.
    const Bytes columns = {0, 0xFF, 0xFF, 0, 0, 1, 0xFF, 0xFF, 0, 0, 2, 0xFF, 0xFF, 0, 0, 3, 0xFF, 0xFF, 0, 0,
                           4, 0,    0,    0, 0, 0, 0,    0,    0, 0, 0, 0};
    // A column takes five bytes, the first its index and the last 0 while it is exported. Five
    // columns fill 25 bytes, and the seven reserved ones bring the reals to offset 32.
    EXPECT_EQ(Bytes(records[0].begin(), records[0].begin() + 32), columns);
    // The five reals of 16 bytes each end at 32 + 80 = 112, where the flag bytes begin.
    EXPECT_EQ(records[0][112], 0x81);
    EXPECT_EQ(records[0][113], 0x02);
    for (int at = 114; at < 120; ++at)
        EXPECT_EQ(records[0][at], 0) << at;
    const double reals[5] = {0, 10, 10, 5, 100};
    for (int i = 0; i < 5; ++i) {
        const TBcdReal r = streamer::StateReal(records[0].data(), 32 + 16 * std::size_t(i));
        EXPECT_EQ(RealToDouble(&r), reals[i]) << i;
    }
    EXPECT_EQ(records[1], Utf16LeBytes(u"Statistics 2Var", true));
    EXPECT_EQ(LoadAndSave(file), file);
}

TEST_F(StreamerStateTest, ANameRecordCountsOnlyAsWholeTextEndingInZero)
{
    struct TCase {
        const char *what;
        Bytes record;
        std::u16string name;   // "" : the app has no name
    };
    // A terminated "Stats" is 12 bytes; the extra one makes 13, which is no whole number of UTF-16
    // units, so the record is refused although its text is intact.
    const Bytes odd = [] {
        Bytes b = Utf16LeBytes(u"Stats", true);
        b.push_back(0);
        return b;
    }();
    const Bytes unterminated = Utf16LeBytes(u"Stats", false);
    // The last case shows that a record may hold more than one 0 unit: it ends in one, so it
    // counts, and the name stops at the first.
    const TCase cases[] = {
        {"a name", Utf16LeBytes(u"My Stats", true), u"My Stats"},
        {"odd length", odd, u""},
        {"no terminator", unterminated, u""},
        {"empty", {}, u""},
        {"one byte", {0}, u""},
        {"text after the terminator", [] {
             Bytes b = Utf16LeBytes(u"AB", true);
             const Bytes more = Utf16LeBytes(u"CD", true);
             b.insert(b.end(), more.begin(), more.end());
             return b;
         }(), u"AB"},
    };
    // Header and block are the same valid ones in each case, so only the name record can decide
    // the result.
    const Bytes header = Header(SavedFile());
    const Bytes block(streamer::DefaultStateBlock(), streamer::DefaultStateBlock() + 120);
    for (const TCase &c : cases) {
        std::u16string name = u"<unread>";
        WriteFile("Data.vexaapp", Join(header, {block, c.record}));
        CApp *copy = CApp::Load(u"Data");
        ASSERT_NE(copy, nullptr);
        // The name is copied out before the app is deleted, because the state it is read from
        // belongs to that app.
        name = streamer::TargetName(streamer::StateOf(copy));
        delete copy;
        EXPECT_EQ(name, c.name) << c.what;
    }
}

TEST_F(StreamerStateTest, ABlockWithoutNameRecordHasNoNameAndSavesAnEmptyRecord)
{
    const Bytes file = SavedFile();
    // Only the block is passed on, so the file ends after its first record. Loading accepts that
    // as an app without a name, and saving writes the second record again with no bytes in it.
    const Bytes again = LoadAndSave(Join(Header(file), {Records(file)[0]}), [](CApp *copy) {
        EXPECT_EQ(streamer::TargetName(streamer::StateOf(copy)), u"");
    });
    const std::vector<Bytes> back = Records(again);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(back[1].empty());
}

TEST_F(StreamerStateTest, AChangedBlockAndNameRoundTripAndTheNameSlotIsNeverTrusted)
{
    std::uint8_t *block = Block();
    streamer::SetColumnIndex(block, 0, 9);
    streamer::SetColumnExported(block, 3, false);
    block[streamer::OffsetFlagsA] = 0xF5;
    block[25] = 0x5A;   // reserved bytes stay as stored
    streamer::StreamerSetTargetApp(app, u"Statistics 1Var");
    // This file is kept as the expected result, while the records taken from it are copies that
    // can be altered below.
    Bytes file = SavedFile();
    std::vector<Bytes> records = Records(file);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0][0], 9);
    // Column 3 starts at byte 15 and its flag byte is 19; a column that is not exported has 0x02
    // there.
    EXPECT_EQ(records[0][3 * 5 + 4], 0x02);
    EXPECT_EQ(records[0][25], 0x5A);
    EXPECT_EQ(records[1], Utf16LeBytes(u"Statistics 1Var", true));
    // A stored pointer in the name slot is read as nothing and written as 0.
    for (int at = 116; at < 120; ++at)
        records[0][std::size_t(at)] = 0xEE;
    const Bytes again = LoadAndSave(Join(Header(file), records), [](CApp *copy) {
        EXPECT_EQ(streamer::TargetName(streamer::StateOf(copy)), u"Statistics 1Var");
        EXPECT_EQ(streamer::ColumnIndex(streamer::StateOf(copy), 0), 9);
        EXPECT_FALSE(streamer::ColumnExported(streamer::StateOf(copy), 3));
    });
    // The result equals the file from before the 0xEE bytes went in, so the name slot is back to 0
    // and the rest, with the flags and the reserved 0x5A, is unchanged.
    EXPECT_EQ(again, file);
}

// The size must be exactly 120. One byte less, one byte more or none at all makes the load fall
// back to the default block, and the name record is then ignored too, although "Elsewhere" is well
// formed.
TEST_F(StreamerStateTest, ABlockOfAnotherSizeIsNotTheApps)
{
    const Bytes file = SavedFile();
    const std::vector<Bytes> records = Records(file);
    for (std::size_t size : {119u, 121u, 0u}) {
        Bytes block = records[0];
        block.resize(size, 0x33);
        // The first byte is made to differ from the default so that a block taken over in part
        // would show in the comparison. An empty block has no such byte.
        if (size)
            block[0] = 7;
        WriteFile("Data.vexaapp", Join(Header(file), {block, Utf16LeBytes(u"Elsewhere", true)}));
        CApp *copy = CApp::Load(u"Data");
        ASSERT_NE(copy, nullptr);
        const std::uint8_t *state = streamer::StateOf(copy);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(std::memcmp(state, streamer::DefaultStateBlock(), 120), 0) << size;
        EXPECT_EQ(streamer::TargetName(state), u"Statistics 2Var") << size;
        delete copy;
    }
}

// The digit is the last one of index + 1, so index 8 gives 9 and index 9 gives 0. The letter is D
// for the one-variable app and C otherwise.
TEST(StreamerColumnText, IndexesNameTheColumnsOfEitherApp)
{
    struct TCase {
        int index;
        bool oneVar;
        const char16_t *text;
    };
    for (const TCase &c : {TCase{0, false, u"C1"}, TCase{8, false, u"C9"}, TCase{9, false, u"C0"},
                           TCase{0, true, u"D1"}, TCase{9, true, u"D0"}})
        EXPECT_EQ(streamer::ColumnText(c.index, c.oneVar), c.text) << c.index;
}

} // namespace streamer_state_test
