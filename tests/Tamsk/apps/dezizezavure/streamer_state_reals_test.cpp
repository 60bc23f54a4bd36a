// The reals of the data streamer's block read from a file, which its forms
// show and its engine computes with: a zero reads with exponent 0 whatever
// exponent it was written with, a real that is no finished value reads as
// the initial one, and the rest of the block stays byte for byte.
#include "tests/Tamsk/apps/dezizezavure/streamer_app_test_support.h"
#include "tests/Tamsk/apps/stats/core/stat_file_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace streamer_state_reals_test {

using namespace stat_file_test;

class StreamerStateRealsTest : public StatFileTest<StreamerAppTest, const std::uint8_t, streamer::StateOf> {
protected:
    StreamerStateRealsTest() : StatFileTest("Dezi") {}
};

namespace {

constexpr TBcdReal Rec(std::int8_t kind, std::int32_t exponent, std::uint64_t mantissa)
{
    return TBcdReal{0, 0x10, kind, exponent, mantissa};
}

struct TRealCase {
    const char *what;
    std::size_t offset;
    TBcdReal stored;
    bool initial;      // reads as the initial real of that offset
    TBcdReal read;     // else reads as this
};

constexpr std::uint64_t kSeven = 0x0700000000000000;

const TRealCase kCases[] = {
    {"length zero at exponent 70", streamer::OffsetExperimentLength, Rec(1, 70, 0), false, Rec(1, 0, 0)},
    {"samples zero at exponent 499", streamer::OffsetExperimentSamples, Rec(1, 499, 0), false, Rec(1, 0, 0)},
    {"view start zero at exponent -3", streamer::OffsetViewStart, Rec(1, -3, 0), false, Rec(1, 0, 0)},
    {"length 7", streamer::OffsetExperimentLength, Rec(1, 0, kSeven), false, Rec(1, 0, kSeven)},
    {"view end -7E-2", streamer::OffsetViewEnd, Rec(-1, -2, kSeven), false, Rec(-1, -2, kSeven)},
    {"length zero past the exponents", streamer::OffsetExperimentLength, Rec(1, INT_MAX, 0), true, {}},
    {"samples past the exponents", streamer::OffsetExperimentSamples, Rec(1, 500, kSeven), true, {}},
    {"view end with a digit past 9", streamer::OffsetViewEnd, Rec(1, 0, 0x07B0000000000000), true, {}},
    {"reserved with a leading zero", streamer::OffsetReserved, Rec(1, 0, 0x0070000000000000), true, {}},
    {"length of an unknown kind", streamer::OffsetExperimentLength, Rec(9, 0, kSeven), true, {}},
    {"samples a negative zero", streamer::OffsetExperimentSamples, Rec(-1, 0, 0), true, {}},
};

std::vector<std::uint8_t> RealBytes(const TBcdReal &r)
{
    std::vector<std::uint8_t> block(streamer::StateBytes, 0);
    streamer::SetStateReal(block.data(), 0, r);
    return {block.begin(), block.begin() + 16};
}

} // namespace

TEST_F(StreamerStateRealsTest, ARealReadIsAFinishedValueAndTheRestStaysAsStored)
{
    const Bytes file = SavedFile();
    const std::vector<Bytes> records = Records(file);
    ASSERT_EQ(records.size(), 2u);
    for (const TRealCase &c : kCases) {
        Bytes block = records[0];
        block[25] = 0x5A;   // a reserved byte: kept as stored
        streamer::SetStateReal(block.data(), c.offset, c.stored);
        WriteFile("Data.vexaapp", Join(Header(file), {block, records[1]}));
        CApp *copy = CApp::Load(u"Data");
        ASSERT_NE(copy, nullptr) << c.what;
        const std::uint8_t *state = streamer::StateOf(copy);
        ASSERT_NE(state, nullptr) << c.what;
        const TBcdReal want = c.initial ? streamer::StateReal(streamer::DefaultStateBlock(), c.offset) : c.read;
        EXPECT_EQ(RealBytes(streamer::StateReal(state, c.offset)), RealBytes(want)) << c.what;
        EXPECT_EQ(state[25], 0x5A) << c.what;
        for (std::size_t other : {streamer::OffsetViewStart, streamer::OffsetViewEnd, streamer::OffsetReserved,
                                  streamer::OffsetExperimentLength, streamer::OffsetExperimentSamples})
            if (other != c.offset) {
                EXPECT_EQ(std::memcmp(state + other, block.data() + other, 16), 0) << c.what << " at " << other;
            }
        delete copy;
    }
}

} // namespace streamer_state_reals_test
