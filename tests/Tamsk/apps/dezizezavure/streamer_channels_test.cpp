// The channel queries that decide when the engine is set up again: active
// channels, the trace layout and its mismatches.
#include "tests/Tamsk/apps/dezizezavure/streamer_test_support.h"

namespace {

class StreamerChannels : public StreamerRig {};

struct TLayoutCase {
    const char *what;
    std::uint32_t types[4];     // after the set-up for {0, 255, 22, 255}
    std::uint8_t enabled[4];
    int countActive;
    int secondActive;
    bool mismatch;
};

TEST_F(StreamerChannels, LayoutMismatchAndActiveChannels)
{
    const TLayoutCase cases[] = {
        {"as set up", {0, 255, 22, 255}, {1, 1, 1, 1}, 2, 2, false},
        {"sensor removed", {0, 255, 255, 255}, {1, 1, 1, 1}, 1, -1, true},
        {"sensor added", {0, 4, 22, 255}, {1, 1, 1, 1}, 3, 1, true},
        {"sensor replaced", {0, 255, 23, 255}, {1, 1, 1, 1}, 2, 2, true},
        {"channel disabled", {0, 255, 22, 255}, {1, 1, 0, 1}, 1, -1, true},
        {"nothing at all", {255, 255, 255, 255}, {1, 1, 1, 1}, 1, -1, true},
    };
    link->type[0] = 0;
    link->type[2] = 22;
    Tick();
    ASSERT_EQ(app->traceCount, 2);
    ASSERT_EQ(link->TraceOf(2), 1);
    ASSERT_FALSE(link->HasTrace(1));
    for (const TLayoutCase &c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 4; ++i) {
            link->type[i] = c.types[i];
            link->enabled[i] = c.enabled[i];
        }
        EXPECT_EQ(link->CountActive(), c.countActive);
        EXPECT_EQ(link->ActiveChannel(1), c.secondActive);
        EXPECT_EQ(link->LayoutMismatch(), c.mismatch);
    }
}

TEST_F(StreamerChannels, SelectingAChannelNeedsATrace)
{
    link->type[1] = 0;
    link->type[3] = 17;
    Tick();
    EXPECT_EQ(app->currentChannel, 1);   // trace 0's channel
    link->SelectChannel(2);
    EXPECT_EQ(app->currentChannel, 1);
    link->SelectChannel(3);
    EXPECT_EQ(app->currentChannel, 3);
    EXPECT_TRUE(link->buffers[1].inverted);   // a curve type is drawn inverted
    EXPECT_FALSE(link->buffers[0].inverted);
    // Stacked bands: trace 0 on top (its range reaches further below), equal spans.
    EXPECT_LT(link->buffers[0].viewMin, link->buffers[1].viewMin);
    EXPECT_EQ(link->buffers[0].viewMax - link->buffers[0].viewMin,
              link->buffers[1].viewMax - link->buffers[1].viewMin);
}

} // namespace
