// The capture engine: trace capacities, decimation with each combining
// filter, wrapping and the fixed history, the time base and the measured
// rate of long runs, the live filters, and the timed experiment.
#include "tests/Tamsk/apps/dezizezavure/streamer_test_support.h"

#include "Tamsk/numbers/real/real_convert.h"

#include <cmath>

namespace {

// Checks the engine's sample storage and time arithmetic against a fake sensor. Some tests call
// Record and then feed AddSample by hand; others tick the clock so that samples arrive through the
// link. AddSample collects raw samples in a trace's pending slots until a group of `decimation` is
// complete and stores one value for it, which Held counts and Sample reads back. The set-up for
// the current sensors and DecimateFor settle capacity and decimation. Sensors must be in place
// before OpenLink, and the link open before StartStop.
class StreamerEngine : public StreamerRig {
protected:
    // Sensors on the first n channels (voltage, fast class), recording.
    void Record(int n)
    {
        const std::uint16_t ids[4] = {100, 200, 300, 400};
        for (int i = 0; i < 4; ++i)
            fake.channel[i].id = i < n ? ids[i] : 0;
        OpenLink();
        ASSERT_TRUE(app->StartStop());
        // Puts the engine straight into the state in which AddSample stores, so that the tests
        // need not tick the link up to streaming first.
        app->status = 0;
        app->running = 1;
    }

    double Seconds(std::uint32_t sample) const
    {
        TBcdReal t;
        app->SampleTime(sample, &t);
        return RealToDouble(&t);
    }
};

TEST_F(StreamerEngine, TracesShareThePool)
{
    // The pool has 122880 places. A trace's share is 122880 / n, and its capacity is that share
    // less the decimation: 122880 / 3 - 1 = 40959.
    const std::pair<int, std::uint32_t> cases[] = {{1, 122879}, {2, 61439}, {3, 40959}, {4, 30719}};
    for (auto [n, capacity] : cases) {
        SCOPED_TRACE(n);
        // A fresh engine for each count; `app` and `link` must be taken anew because the old ones
        // belong to the destroyed instance.
        StreamerDestroy();
        app = StreamerCreate(false);
        link = app->channels;
        for (int i = 0; i < n; ++i)
            link->type[i] = 4;   // light sensors (5 s window) known at opening
        Tick();
        ASSERT_EQ(app->traceCount, n);
        EXPECT_EQ(app->capacity, capacity);
        EXPECT_EQ(app->decimation, 1u);
        // Trace t starts at block t x blocksPerTrace of the pool.
        for (int t = 0; t < n; ++t)
            EXPECT_EQ(link->buffers[t].blocks, &app->blocks[t * app->blocksPerTrace]);
    }
}

// A second sensor halves each trace's share: decimation keeps the duration.
TEST_F(StreamerEngine, NewLayoutKeepsTheBufferDuration)
{
    fake.channel[0].id = 100;
    OpenLink();
    std::uint64_t before = app->CapacityMs();
    fake.ChangeIds(100, 200, 0, 0, true);
    Tick();
    ASSERT_EQ(app->traceCount, 2);
    // Each of the two traces has 122880 / 2 = 61440 places now, so two raw samples go into each
    // stored value to cover the same time.
    EXPECT_EQ(app->decimation, 2u);
    EXPECT_EQ(app->capacity, 61440u - 2);
    EXPECT_GE(app->CapacityMs(), before);
}

struct TDecimationCase {
    std::uint8_t filter;
    std::uint16_t group[4];
    std::uint16_t stored;
};

TEST_F(StreamerEngine, DecimationCombinesGroupsByTheFilter)
{
    Record(1);
    // The average case is 29 / 4 = 7.25, stored as 7.
    const TDecimationCase cases[] = {
        {StreamerAverage, {10, 3, 7, 9}, 7},
        {StreamerFirst, {10, 3, 7, 9}, 10},
        {StreamerMinimum, {10, 3, 7, 9}, 3},
        {StreamerMaximum, {10, 3, 7, 9}, 10},
        {StreamerMinimum, {4095, 4095, 4000, 4095}, 4000},
    };
    for (const TDecimationCase &c : cases) {
        SCOPED_TRACE(int(c.filter));
        // At 128 / 567 ms per raw sample, 100 s are about 442,969 samples. Three per stored value
        // would cover only some 368,600 and four some 491,500, hence decimation 4. The call must
        // also empty the trace, since each case expects exactly two stored values.
        app->DecimateFor(100000);  // 100 s do not fit at one sample each
        ASSERT_EQ(app->decimation, 4u);
        EXPECT_EQ(app->capacity, 122880u - 4);
        app->displayFilter = c.filter;
        // The same group twice: the second result matches the first only if the combining starts
        // afresh after each stored value.
        for (int round = 0; round < 2; ++round)
            for (std::uint16_t v : c.group)
                app->AddSample(0, v);
        ASSERT_EQ(app->Held(0), 2u);
        EXPECT_EQ(app->Sample(0, 0), c.stored);
        EXPECT_EQ(app->Sample(0, 1), c.stored);
        // Three more raw samples wait in the pending slots.
        for (int k = 0; k < 3; ++k)
            app->AddSample(0, 1);
        EXPECT_EQ(app->Held(0), 2u);
        EXPECT_EQ(link->buffers[0].pending, 3);
    }
}

TEST_F(StreamerEngine, TraceWrapsOldestFirstAndClampsRawValues)
{
    Record(1);
    std::uint32_t capacity = app->capacity;
    // Five samples more than fit overwrite the five oldest, so index 0 now reads sample 5 and the
    // last index reads sample capacity + 4.
    for (std::uint32_t k = 0; k < capacity + 5; ++k)
        app->AddSample(0, std::int32_t(k % 4000));
    EXPECT_TRUE(link->buffers[0].wrapped);
    EXPECT_EQ(link->buffers[0].writeIndex, 5u);
    EXPECT_EQ(app->Held(0), capacity);
    EXPECT_EQ(app->Sample(0, 0), 5 % 4000);
    EXPECT_EQ(app->Sample(0, capacity - 1), (capacity + 4) % 4000);
    app->AddSample(0, 70000);
    EXPECT_EQ(app->Sample(0, capacity - 1), 4095);
}

TEST_F(StreamerEngine, FixedHistoryStopsWhenFull)
{
    Record(1);
    app->fixedHistory = 1;
    app->DecimateFor(100000);
    app->fixedHistory = 1;
    std::uint32_t capacity = app->capacity;
    // Fifty groups too many. The four raw samples of a group are equal, so the stored value is the
    // group's number whatever the filter, and the last one held shows that the surplus was
    // dropped.
    for (std::uint32_t k = 0; k < (capacity + 50) * 4; ++k)
        app->AddSample(0, std::int32_t(k / 4 % 4096));
    EXPECT_FALSE(link->buffers[0].wrapped);
    EXPECT_EQ(app->Held(0), capacity);
    EXPECT_EQ(app->Sample(0, capacity - 1), (capacity - 1) % 4096);
}

TEST_F(StreamerEngine, SamplesGoOnlyToRunningTraces)
{
    Record(2);
    struct {
        const char *what;
        int channel;
        std::uint16_t status;
        std::uint8_t running;
        bool stored;
    } cases[] = {
        {"recording", 0, 0, 1, true},
        {"channel without trace", 3, 0, 1, false},
        {"status set", 0, 1, 1, false},
        {"not running", 1, 0, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        app->ResetRun();
        app->status = c.status;
        app->running = c.running;
        std::uint32_t before = app->samplesSinceLive;
        app->AddSample(c.channel, 1000);
        EXPECT_EQ(app->samplesSinceLive, before + 1);  // every sample feeds the filter
        // A channel without a trace has no buffer. Elsewhere a stored sample shows up either in
        // writeIndex or in pending, so their sum counts it.
        const TStreamerBuffer *b = link->TraceBuffer(c.channel);
        EXPECT_EQ(b ? b->writeIndex + b->pending : 0u, c.stored ? 1u : 0u);
    }
}

TEST_F(StreamerEngine, LiveValueFollowsWithHysteresis)
{
    Record(1);
    app->SetFilters(50);
    // Starts at the raw maximum, so the first comparison holds for any value; afterwards the live
    // value may only fall towards 1000.
    std::int32_t previous = 4095;
    int changes = 0;
    for (int k = 0; k < 200; ++k) {
        app->AddSample(0, 1000);
        link->UpdateLive();
        std::int32_t v = app->live[0];
        EXPECT_LE(v, previous);
        changes += v != previous;
        previous = v;
    }
    EXPECT_EQ(app->live[0], 1000);
    EXPECT_GT(changes, 5);
    // Within 0.75 raw units of the accumulator the value holds still.
    link->filter[0].accumulator = 1000 * 65536 + 0xBFFF;
    // The accumulator carries 16 fraction bits: 0xBFFF is just under 0.75 and leaves the value at
    // 1000, while 0xC000 is exactly 0.75 and moves it to 1001.
    EXPECT_EQ(link->FilterLive(0), 1000);
    link->filter[0].accumulator = 1000 * 65536 + 0xC000;
    EXPECT_EQ(link->FilterLive(0), 1001);
}

TEST_F(StreamerEngine, MeasuredRateAfterTenSeconds)
{
    Record(1);
    app->ResetRun();
    for (int k = 0; k < 1000; ++k) {
        fake.now += k % 4 == 0 ? 13 : 12;  // 12.5 ms per sample on average
        app->AddSample(0, 2000);
    }
    std::uint32_t first = app->startTicks;
    // Makes the 1000 samples span exactly 12500 ms, or 12.5 ms each, so that 400 samples come to
    // 5000 ms.
    fake.now = first + 12500;
    fake.Push(TFakeSensor::Header(18, 4));
    link->ReceivePending();   // any packet moves the last-sample time on
    ASSERT_EQ(app->lastSampleTicks - app->startTicks, 12500u);
    ASSERT_TRUE(app->UsesMeasuredRate());
    EXPECT_EQ(app->MsOfSamples(400), 5000u);
    EXPECT_EQ(app->SamplesForMs(5000), 400u);
    EXPECT_DOUBLE_EQ(Seconds(400), 5.0);
    // Before 10 s the time base rules: 128 / 567 ms per raw sample.
    fake.now = first + 9000;
    // The measured span ends at the last packet received, so moving the clock alone would not
    // shorten it to 9 s.
    fake.Push(TFakeSensor::Header(18, 4));
    link->ReceivePending();
    EXPECT_FALSE(app->UsesMeasuredRate());
    EXPECT_EQ(app->MsOfSamples(567), 128u);
}

// Long runs: the stored-sample span times large counts passes 32 bits.
TEST_F(StreamerEngine, TenHourBufferByTheTimeBase)
{
    const std::uint64_t tenHours = 10ull * 3600 * 1000;
    Record(1);
    // Ten hours are 36,000,000 x 567 / 128 = 159,468,750 raw samples, so roughly 1300 of them must
    // share each stored value.
    app->DecimateFor(std::uint32_t(tenHours));
    EXPECT_GT(app->decimation, 1000u);
    EXPECT_GE(app->CapacityMs(), tenHours);
    EXPECT_LE(app->CapacityMs(), tenHours + tenHours / 1000);
    // TenthsOfSamples counts tenths of a millisecond: adding 5 rounds to whole milliseconds, and
    // both sides are then compared in steps of 100 ms.
    EXPECT_EQ(app->MsOfSamples(app->capacity) / 100, (app->TenthsOfSamples(app->capacity) + 5) / 1000);
    EXPECT_LE(app->SamplesForMs(tenHours), app->capacity);
    EXPECT_GE(app->SamplesForMs(tenHours) + 50, app->capacity);
}

TEST_F(StreamerEngine, TenHourRunThroughTheLink)
{
    fake.channel[0].id = 3821;   // Geiger counter, 1000 ms per sample
    OpenLink();
    ASSERT_EQ(link->type[0], 30u);
    StartStreaming();
    // One tick per second of sensor time gives about 36000 samples, which fit into a single trace
    // without decimation.
    for (int s = 0; s < 36000; ++s)
        Tick(1, 1000);
    std::uint32_t held = app->Held(0);
    ASSERT_EQ(app->decimation, 1u);
    ASSERT_NEAR(double(held), 36000.0, 3.0);
    ASSERT_TRUE(app->UsesMeasuredRate());
    for (std::uint32_t k : {0u, 1000u, 18000u, held - 1})
        EXPECT_NEAR(Seconds(k), double(k), 2.0) << k;
    EXPECT_NEAR(double(app->SamplesForMs(9ull * 3600 * 1000)), 32400.0, 3.0);
}

TEST_F(StreamerEngine, DefaultWindowFollowsTheSlowestSensor)
{
    fake.ChangeIds(100, 900, 0, 0, true);  // voltage 10 s, temperature 60 s
    Tick(2);
    EXPECT_EQ(app->experimentLength, 60000u);
    EXPECT_GE(app->CapacityMs(), 60000u);
    EXPECT_GT(app->decimation, 1u);
}

TEST_F(StreamerEngine, ExperimentFinishesAtItsEnd)
{
    int finished = 0;
    // The hook's lambda captures nothing, so it reaches the local count through a static pointer,
    // which is set again on each run.
    static int *counter;
    counter = &finished;
    g_streamerHooks.experimentFinished = [](TStreamerApp &) { ++*counter; };
    fake.channel[0].id = 100;
    OpenLink();
    app->experimentSamples = 50;
    app->ArmExperiment(2000);
    StartStreaming();
    Tick(30);
    ASSERT_NE(app->experimentEnd, 0u);
    Tick(20);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(app->exportSamples, 50u);
    EXPECT_EQ(app->leftMark, 0u);
    EXPECT_EQ(app->rightMark, app->SamplesForMs(2000));
    EXPECT_TRUE(app->exportRange);
    EXPECT_EQ(app->experimentSamples, 0u);
    EXPECT_FALSE(app->running);
    EXPECT_EQ(fake.CountSent(StreamerCmdStop), 2);  // at open, and the stop
}

TEST_F(StreamerEngine, SecondsAndMilliseconds)
{
    // 0.4 ms rounds to 0, and a negative time keeps its sign.
    const std::pair<double, std::int64_t> cases[] = {{1.5, 1500}, {0.0004, 0}, {-2.25, -2250}, {36000, 36000000}};
    for (auto [seconds, ms] : cases) {
        TBcdReal s;
        DoubleToReal(seconds, &s);
        EXPECT_EQ(TStreamerApp::SecondsToMs(&s), ms) << seconds;
    }
    TBcdReal s;
    TStreamerApp::MsToSeconds(12345, &s);
    EXPECT_DOUBLE_EQ(RealToDouble(&s), 12.345);
}

TEST_F(StreamerEngine, CurrentInstanceAndTimer)
{
    EXPECT_EQ(StreamerCreate(true), app);   // one instance at a time
    EXPECT_EQ(StreamerTimerCallback(1, nullptr), int(app->tickPeriod));
    StreamerDestroy();
    EXPECT_EQ(g_streamerApp, nullptr);
    EXPECT_EQ(StreamerTimerCallback(1, nullptr), 0);
    // Leaves the fixture with a live engine again, as `app` and `link` pointed into the one
    // destroyed above.
    app = StreamerCreate(false);
    link = app->channels;
}

} // namespace

namespace {

class StreamerStartStop : public StreamerRig {};

TEST_F(StreamerStartStop, RefusesWithoutASensorAndTogglesWithOne)
{
    OpenLink();   // the interface answers, no channel has a sensor
    std::uint32_t refused = 0;
    EXPECT_FALSE(app->StartStop(&refused));
    EXPECT_EQ(refused, 1669u);
    EXPECT_TRUE(app->paused);

    fake.ChangeIds(0, 0, 100, 0, true);
    Tick();
    ASSERT_TRUE(app->StartStop());
    EXPECT_FALSE(app->paused);
    EXPECT_EQ(app->tickPeriod, 50u);
    Tick(6);
    EXPECT_EQ(link->state, StreamerStreaming);
    // The same call stops a running recording; the state is checked after one more tick.
    ASSERT_TRUE(app->StartStop());
    Tick();
    EXPECT_TRUE(app->paused);
    EXPECT_FALSE(app->running);
    EXPECT_EQ(app->menuMode, StreamerMenuTrace);   // the recording can be read
    EXPECT_EQ(app->cursor + 1, app->Held(0));      // at the last sample
}

} // namespace
