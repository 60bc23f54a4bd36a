// Moving over recorded data: horizontal zoom within 320 .. capacity in
// twelfths, vertical zoom that stops at the smallest band, the export point
// count rule, the screen that follows new data, the cursor that scrolls the
// screen, and the rising trigger on a sine.
#include "Tamsk/apps/dezizezavure/streamer_navigation.h"
#include "tests/Tamsk/apps/dezizezavure/streamer_test_support.h"

#include <cstdint>

namespace {

class StreamerNavigation : public StreamerRig {
protected:
    // A sine (or another wave) on channel 1, recording until the trace
    // holds `samples`; stopped unless asked to keep running.
    void Record(std::uint32_t samples, bool keepRunning = false, TFakeSensor::TWave wave = TFakeSensor::Sine)
    {
        fake.channel[0] = {100, wave, 2048};
        OpenLink();
        StartStreaming();
        for (int i = 0; i < 4000 && app->Held(0) < samples; ++i)
            Tick();
        ASSERT_GE(app->Held(0), samples);
        if (!keepRunning) {
            ASSERT_TRUE(app->StartStop());
            Tick();
            ASSERT_FALSE(app->running);
        }
    }
};

TEST_F(StreamerNavigation, HorizontalZoomStaysWithinTheScreenAndTheCapacity)
{
    Record(2000);
    app->SetWindow(12000);
    const std::uint32_t before = app->window;
    StreamerZoom(*app, 1, 0);
    const std::uint32_t twelfth = std::uint32_t(app->SamplesForMs(app->MsOfSamples(before) / 12));
    EXPECT_EQ(app->window, before + twelfth);
    EXPECT_EQ(app->width, std::max<std::uint32_t>(320, std::uint32_t(std::uint64_t(app->capacity) * 320 / app->window)));
    for (int i = 0; i < 200; ++i)
        StreamerZoom(*app, -20, 0);
    EXPECT_EQ(app->window, 320u);
    for (int i = 0; i < 400; ++i)
        StreamerZoom(*app, 20, 0);
    EXPECT_EQ(app->window, app->capacity);
    EXPECT_EQ(app->width, 320u);
}

TEST_F(StreamerNavigation, VerticalZoomStopsAtTheSmallestBand)
{
    Record(500);
    TStreamerBuffer &b = link->buffers[0];
    b.viewMin = 0;
    b.viewMax = 4095;
    app->traceMode = 0;
    StreamerZoom(*app, 0, 12);   // twice the range, about the same middle
    EXPECT_EQ(b.viewMax - b.viewMin, 8190);
    EXPECT_NEAR((b.viewMin + b.viewMax) / 2.0, 2047.5, 1.0);
    // In trace mode the value under the cursor keeps its row.
    app->traceMode = 1;
    app->cursor = 40;
    const double value = app->Sample(0, 40);
    auto row = [&] { return (b.viewMin - value) * 218.0 / (b.viewMax - b.viewMin) + 218.0; };
    const double before = row();
    StreamerZoom(*app, 0, -3);
    EXPECT_EQ(b.viewMax - b.viewMin, 8190 - 8190 * 3 / 12);
    EXPECT_NEAR(row(), before, 1.0);
    b.viewMin = 1000;
    b.viewMax = 1230;
    StreamerZoom(*app, 0, -1);   // 230 -> 211: below 218 rows, refused
    EXPECT_EQ(b.viewMin, 1000);
    EXPECT_EQ(b.viewMax, 1230);
}

TEST_F(StreamerNavigation, ExportPointsStayWithinTenAndNineHundredNinetyNine)
{
    Record(1500);
    struct TCase {
        std::uint32_t asked, left, right, points, span;
    };
    const TCase cases[] = {
        {5, 0, 1000, 10, 1000},       // raised to 10
        {5000, 0, 1400, 999, 1400},   // cut to 999
        {100, 200, 250, 100, 100},    // the marks widen to 100 samples
        {300, 1450, 1490, 300, 300},  // widened backwards from the end of the data
    };
    for (const TCase &c : cases) {
        app->leftMark = c.left;
        app->rightMark = c.right;
        app->exportRange = 1;
        StreamerSetExportSamples(*app, c.asked);
        EXPECT_EQ(app->exportSamples, c.points) << c.asked;
        EXPECT_EQ(app->rightMark - app->leftMark, c.span) << c.asked;
        EXPECT_LE(app->rightMark, app->Held(0)) << c.asked;
    }
}

TEST_F(StreamerNavigation, AShortTraceExportsTheSamplesItHolds)
{
    Record(20);
    link->buffers[0].writeIndex = 7;   // a trace that holds seven samples
    const std::uint32_t held = app->Held(0);
    ASSERT_EQ(held, 7u);
    StreamerSetExportSamples(*app, 10);
    EXPECT_EQ(app->exportSamples, held);
    EXPECT_EQ(app->exportRange, held ? 1 : 0);
}

TEST_F(StreamerNavigation, WhileRecordingTheScreenEndsAtTheNewestSample)
{
    Record(3000, true);
    app->SetWindow(320);
    for (int i = 0; i < 3; ++i) {
        Tick(5);
        const TStreamerVisible v = StreamerVisibleRange(*app);
        EXPECT_EQ(v.first + 320, v.newest);
    }
}

TEST_F(StreamerNavigation, TheCursorPastTheRightEdgeScrollsTenColumns)
{
    Record(2000);
    app->SetWindow(320);
    app->traceMode = 1;
    app->menuMode = StreamerMenuTrace;
    app->scroll = 100;
    app->cursor = 100 + 319;   // one sample per column: the last column
    StreamerMoveCursor(*app, 1);
    EXPECT_EQ(app->cursor, 420u);
    EXPECT_EQ(app->scroll, 110u);
    StreamerVisibleRange(*app);
    EXPECT_EQ(app->scroll, 110u);
    // Left past the first column: back by ten.
    app->cursor = 110;
    StreamerMoveCursor(*app, -1);
    EXPECT_EQ(app->scroll, 100u);
}

TEST_F(StreamerNavigation, ARisingTriggerStandsAtTheTriggerLine)
{
    Record(4000, true);
    app->SetWindow(320);
    link->scope = 1;
    app->triggerEdge = 1;
    app->triggerLevel = 2048;
    app->triggerX = 20;
    app->scrollEnd = 0;
    ASSERT_TRUE(StreamerTriggerSearch(*app));
    EXPECT_EQ(link->triggerFound, 1);
    // The sample at the crossing is the first at or above the level after
    // one below it.
    const std::uint32_t at = app->cursorSample;
    ASSERT_GT(at, 0u);
    EXPECT_GE(app->Sample(0, at), 2048);
    EXPECT_LT(app->Sample(0, at - 1), 2048);
    EXPECT_EQ(StreamerColumnOfSample(*app, at) - app->scroll, 20u);
    EXPECT_EQ(app->scrollEnd, app->scroll + 320);
    // A falling trigger finds where the sine goes down through the level.
    app->triggerEdge = 2;
    app->scrollEnd = 0;
    ASSERT_TRUE(StreamerTriggerSearch(*app));
    EXPECT_LE(app->Sample(0, app->cursorSample), 2048);
    EXPECT_GT(app->Sample(0, app->cursorSample - 1), 2048);
}

} // namespace
