// The sensor link against the scripted sensor: the full exchange, resends and
// the restart with identify, the configuration packet, data in each state,
// sensor recognition and the interface's faults.
#include "tests/Tamsk/apps/dezizezavure/streamer_test_support.h"

#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

// Tests that need a sensor fill in fake.channel before OpenLink, because the ID exchange runs
// there and fixes the types and traces that the link works with.
class StreamerProtocol : public StreamerRig {};

TEST_F(StreamerProtocol, FullExchangeRecordsAndStops)
{
    fake.channel[0] = {100, TFakeSensor::Constant, 3000};  // type 0, voltage
    OpenLink();
    EXPECT_EQ(link->type[0], 0u);
    EXPECT_EQ(link->type[1], kNoSensor);
    EXPECT_EQ(app->traceCount, 1);
    StartStreaming();
    // Twenty ticks with the stream running bring in more than the 100 samples that the sampling
    // loop below relies on.
    Tick(20);
    ASSERT_GT(app->Held(0), 100u);
    for (std::uint32_t k = 0; k < app->Held(0); k += 37)
        ASSERT_EQ(app->Sample(0, k), 3000) << k;  // the noise nibble is ignored
    ASSERT_TRUE(app->StartStop());   // stop: the next tick sends command 2
    Tick();
    EXPECT_FALSE(app->running);
    EXPECT_EQ(link->state, StreamerReported);

    const std::vector<std::uint8_t> expected = {17, 2, 8, 4, 250, 1, 2};
    EXPECT_EQ(fake.SentCommands(), expected);
    const std::vector<std::size_t> sizes = {4, 4, 5, 4, 34, 4, 32};
    // The loop is bounded by both lists so that a short exchange cannot index past either one; a
    // wrong number of packets already shows up in the command comparison above.
    for (std::size_t i = 0; i < fake.sent.size() && i < sizes.size(); ++i)
        EXPECT_EQ(fake.sent[i].size(), sizes[i]) << "packet " << i;
    const TBytes &stop = fake.sent.back();
    ASSERT_EQ(stop.size(), 32u);
    // The stop packet is the same four-byte frame sent twice and then padded with zeros to 32
    // bytes. The third byte of a frame is its size less one: 3 for four bytes, 4 for the five-byte
    // packet below and 0x21 for the 34-byte configuration.
    EXPECT_EQ(TBytes(stop.begin(), stop.begin() + 8), (TBytes{0xBC, 0x9E, 3, 2, 0xBC, 0x9E, 3, 2}));
    EXPECT_EQ(TBytes(stop.begin() + 8, stop.end()), TBytes(24, 0));  // nothing stale goes out
    EXPECT_EQ(fake.sent[2], (TBytes{0xBC, 0x9E, 4, 8, 2}));
}

TEST_F(StreamerProtocol, ResendsAfterTwoSecondsAndRestartsWithIdentify)
{
    // No reply may get through here, since an answer would move the link on to its next command
    // instead of letting it time out.
    fake.dropReplies = 100;
    Tick(2);  // opens (17, 2, identify), then the ready-state tick
    ASSERT_EQ(fake.CountSent(8), 1);
    fake.sent.clear();
    // Both times are set to the present so that the time-out runs from a known moment: one tick
    // 2000 ms later stays silent, and one more millisecond brings the resend.
    link->lastActivityTicks = link->lastCommandTicks = std::uint32_t(fake.now);
    Tick(1, 2000);
    EXPECT_TRUE(fake.sent.empty()) << "exactly 2000 ms is not past the time-out";
    Tick(1, 1);
    ASSERT_EQ(fake.sent.size(), 1u);
    EXPECT_EQ(fake.sent[0][3], 8);

    // Waiting for the ID report: five sends of 4, then identify.
    link->state = StreamerIdentified;
    // The waiting state is set up by hand with no tries used. Each tick below is 2001 ms long,
    // just past the time-out, so each of the six ticks sends one command.
    link->pending = StreamerCmdReportIds;
    link->tries = 0;
    fake.sent.clear();
    for (int i = 0; i < 6; ++i)
        Tick(1, 2001);
    EXPECT_EQ(fake.SentCommands(), (std::vector<std::uint8_t>{4, 4, 4, 4, 4, 8}));
    EXPECT_EQ(link->state, StreamerStartingOver);
}

TEST_F(StreamerProtocol, StreamingLinkOnlyRefreshesItsTimes)
{
    fake.channel[0].id = 100;
    OpenLink();
    StartStreaming();
    fake.streaming = false;   // the interface falls silent
    fake.sent.clear();
    // 3001 ms is well past the 2000 ms resend limit, yet a streaming link sends nothing. It moves
    // lastCommandTicks up to the present, so the silence does not count towards a later time-out.
    Tick(1, 3001);
    EXPECT_TRUE(fake.sent.empty());
    EXPECT_EQ(link->lastCommandTicks, std::uint32_t(fake.now));
}

// One row gives the sensor IDs on the four channels (0 for none) and what must follow from them.
// The last timing byte is the number of sample sets in a packet less one: 28 means 29 sets, and 4
// + 29 * 2 = 62 bytes fit in a 64-byte packet. With four channels it is 6, so 7 sets make 4 + 7 *
// 8 = 60 bytes.
struct TConfigCase {
    const char *what;
    std::uint16_t ids[4];
    TBytes timing;          // bytes 21-26
    std::uint8_t modes[4];  // high nibble of bytes 5, 7, 9, 11 (0x0F: off)
    std::uint32_t a, b, shared;
};

// In the fast rows, timing bytes 3 and 4 grow with the number of channels: 0x152A is 5418 for one,
// and 0x3F7E is 16254, three times that, for three.
const TConfigCase kConfigCases[] = {
    {"one fast", {100, 0, 0, 0}, {0, 0, 0, 0x15, 0x2A, 28}, {1, 0xF, 0xF, 0xF}, 567, 128, 1},
    {"two fast", {100, 0, 0, 200}, {0, 0, 0, 0x2A, 0x54, 13}, {1, 0xF, 0xF, 1}, 567, 128, 2},
    {"three fast", {100, 200, 300, 0}, {0, 0, 0, 0x3F, 0x7E, 8}, {1, 1, 1, 0xF}, 567, 128, 3},
    {"four fast", {100, 200, 300, 400}, {0, 0, 0, 0x54, 0xA8, 6}, {1, 1, 1, 1}, 567, 128, 4},
    {"distance", {0, 1500, 100, 0}, {5, 0, 1, 0x92, 0x80, 0}, {0xF, 4, 1, 0xF}, 1, 100, 1},
    {"pulley", {140, 0, 0, 0}, {3, 0, 0, 0x76, 0x00, 0}, {2, 0xF, 0xF, 0xF}, 1, 10, 1},
    {"geiger", {3821, 100, 0, 0}, {5, 0, 22, 0x7F, 0xFF, 0}, {3, 1, 0xF, 0xF}, 1, 1000, 1},
};

// The distance and geiger rows pair ID 100, which is fast on its own, with a slower sensor. The
// periods 567 and 128 then give way to 1 and 100, or to 1 and 1000, for the whole link.
TEST_F(StreamerProtocol, ConfigurationFollowsTheSlowestSensor)
{
    for (const TConfigCase &c : kConfigCases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 4; ++i)
            fake.channel[i].id = c.ids[i];
        fake.ChangeIds(c.ids[0], c.ids[1], c.ids[2], c.ids[3], true);
        // Report bytes 13-20 go back as reported.
        fake.queue.back()[13] = 0x5A;
        fake.queue.back()[20] = 0xA5;
        Tick(2);
        // The state is forced back to reported so that each row asks for its configuration from
        // the same point, whatever the row before left behind.
        link->state = StreamerReported;
        link->RequestConfiguration();
        fake.sent.clear();
        Tick();
        ASSERT_EQ(fake.CountSent(250), 1);
        const TBytes &p = fake.sent.back();
        ASSERT_EQ(p.size(), 34u);
        EXPECT_EQ(TBytes(p.begin(), p.begin() + 5), (TBytes{0xBC, 0x9E, 0x21, 0xFA, 1}));
        EXPECT_EQ(TBytes(p.begin() + 21, p.begin() + 27), c.timing);
        EXPECT_EQ(TBytes(p.begin() + 27, p.end()), TBytes(7, 0));
        EXPECT_EQ(p[13], 0x5A);
        EXPECT_EQ(p[20], 0xA5);
        for (int i = 0; i < 4; ++i) {
            // A channel that is off carries 0x0F 0xFF in place of a mode and an ID.
            if (c.modes[i] == 0xF) {
                EXPECT_EQ(p[std::size_t(5 + 2 * i)], 0x0F) << i;
                EXPECT_EQ(p[std::size_t(6 + 2 * i)], 0xFF) << i;
            } else {
                // Mode and ID share two bytes: four bits of mode, then twelve bits of ID. In the
                // distance row mode 4 and ID 1500 (0x5DC) give 0x45 0xDC.
                EXPECT_EQ(p[std::size_t(5 + 2 * i)], (c.modes[i] << 4) | (c.ids[i] >> 8)) << i;
                EXPECT_EQ(p[std::size_t(6 + 2 * i)], c.ids[i] & 0xFF) << i;
            }
        }
        // The link keeps the set count in rx[65], one more than the byte it sent, and later uses
        // it to read data packets.
        EXPECT_EQ(link->rx[65], c.timing[5] + 1);
        EXPECT_EQ(app->periodA, c.a);
        EXPECT_EQ(app->periodB, c.b);
        EXPECT_EQ(app->channelsShared, c.shared);
        EXPECT_EQ(app->traceCount, c.shared == 1 && c.a == 567 ? 1 : app->traceCount);
    }
}

TEST_F(StreamerProtocol, ThreeFastChannelsStreamNineSetsPerPacket)
{
    fake.channel[0] = {100, TFakeSensor::Ramp, 0};
    fake.channel[1] = {200, TFakeSensor::Constant, 7};
    fake.channel[2] = {300, TFakeSensor::Sine, 2048};
    OpenLink();
    StartStreaming();
    ASSERT_EQ(app->traceCount, 3);
    fake.queue.clear();
    // Time advances by single milliseconds so that the wait ends with exactly one packet in the
    // queue.
    while (fake.queue.empty())
        fake.Advance(1);
    ASSERT_EQ(fake.queue.size(), 1u);
    EXPECT_EQ(fake.queue.front().size(), 4u + 9 * 6);
    // Raw samples taken by a trace, stored or waiting for decimation.
    auto taken = [&](int t) { return link->buffers[t].writeIndex * app->decimation + link->buffers[t].pending; };
    // Counting raw samples makes the check independent of where decimation stands. At decimation
    // 4, 2 stored and 3 pending are 11 taken; nine more make 20, which is 5 stored and none
    // pending.
    std::uint32_t before[3] = {taken(0), taken(1), taken(2)};
    link->ReceivePending();
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(taken(t), before[t] + 9) << t;
}

struct TDataStateCase {
    std::uint8_t state;
    bool stored;
    std::uint8_t stateAfter;
};

TEST_F(StreamerProtocol, DataStartsStreamingOnlyWhenConfigured)
{
    const TDataStateCase cases[] = {
        {StreamerConfigured, true, StreamerStreaming},
        {StreamerStreaming, true, StreamerStreaming},
        {StreamerIdentified, false, StreamerIdentified},
        {StreamerConfigWanted, false, StreamerConfigWanted},
        {StreamerReported, false, StreamerReported},
    };
    fake.channel[0].id = 100;
    OpenLink();
    link->RefreshActiveTypes();
    // No configuration goes out in this test, so the set count that one would leave here is
    // written by hand.
    link->rx[65] = 29;
    for (const TDataStateCase &c : cases) {
        SCOPED_TRACE(int(c.state));
        // The run is reset for each state so that Held(0) counts only the packet pushed below.
        app->ResetRun();
        app->status = 0;
        link->state = c.state;
        TFakeSensor::TPacket p = TFakeSensor::Header(9, 4 + 2 * 29);
        for (std::size_t k = 4; k < p.size(); k += 2)
            p[k + 1] = 0x21;
        fake.Push(p);
        link->ReceivePending();
        EXPECT_EQ(app->Held(0), c.stored ? 29u : 0u);
        EXPECT_EQ(link->state, c.stateAfter);
        if (c.stored) {
            EXPECT_TRUE(app->running);
            EXPECT_FALSE(app->paused);
        }
    }
}

TEST(StreamerSensorIds, RangesAndGaps)
{
    // The cases stand on both sides of the range borders, such as 133 and 134 or 3826 and 3827.
    // Zero and everything tried above 3826 count as no sensor.
    const std::pair<std::uint32_t, std::uint8_t> cases[] = {
        {0, kNoSensor}, {1, 0}, {133, 0}, {134, 34}, {165, 34}, {166, 1}, {1150, 15}, {1151, 16},
        {1500, 22}, {3823, 32}, {3826, 33}, {3827, kNoSensor}, {4095, kNoSensor}, {65535, kNoSensor},
    };
    for (auto [id, type] : cases)
        EXPECT_EQ(SensorTypeFromId(id), type) << id;
    // Every ID from 1 to 3826 names a sensor; 19 and 59-64 are never named.
    std::vector<bool> named(kStreamerSensorTypes, false);
    for (std::uint32_t id = 1; id <= 3826; ++id) {
        std::uint8_t t = SensorTypeFromId(id);
        // This must stop the test before an unknown type is used as an index into named.
        ASSERT_LT(t, kStreamerSensorTypes) << id;
        named[t] = true;
    }
    for (int t = 0; t < kStreamerSensorTypes; ++t)
        EXPECT_EQ(named[t], !(t == 19 || (t >= 59 && t <= 64))) << t;
}

TEST_F(StreamerProtocol, ReportedIdsSelectTypes)
{
    fake.channel[0].id = 133;
    fake.channel[1].id = 134;
    fake.channel[2].id = 0;
    // 3827 is one past the last known ID, so this channel counts as empty just like the one that
    // reports 0. That leaves two active channels, the last at index 1.
    fake.channel[3].id = 3827;
    fake.idReportType = 5;
    OpenLink();
    EXPECT_EQ(TBytes(link->idType, link->idType + 4), (TBytes{0, 34, kNoSensor, kNoSensor}));
    EXPECT_EQ(link->CountActive(), 2);
    EXPECT_EQ(link->lastChannel, 1);
    EXPECT_EQ(app->traceCount, 2);
    EXPECT_TRUE(app->anyChannel);
}

TEST_F(StreamerProtocol, RemovingTheSensorWhileStreamingPauses)
{
    fake.channel[0].id = 100;
    OpenLink();
    StartStreaming();
    Tick(4);
    ASSERT_TRUE(app->running);
    std::uint32_t held = app->Held(0);
    fake.ChangeIds(0, 0, 0, 0, true);
    Tick();
    EXPECT_TRUE(app->paused);
    EXPECT_FALSE(app->running);
    EXPECT_EQ(link->type[0], kNoSensor);
    // The count may grow, because samples can still arrive in the tick that sees the sensor go.
    EXPECT_GE(app->Held(0), held);  // what was recorded stays
    EXPECT_FALSE(app->anyChannel);
}

TEST_F(StreamerProtocol, NewSensorBeforeRecordingSetsTheEngineUpAgain)
{
    fake.channel[0].id = 100;
    OpenLink();
    ASSERT_EQ(app->traceCount, 1);
    fake.ChangeIds(100, 0, 1500, 0, true);
    Tick();
    EXPECT_EQ(app->traceCount, 2);
    // Traces are packed without gaps: channel index 1 is empty, so the sensor on channel index 2
    // takes trace 1.
    EXPECT_EQ(link->TraceOf(2), 1);
    EXPECT_EQ(app->channels->buffers[1].sensorType, 22);
    EXPECT_FALSE(app->running);  // nothing was recording: no stop is made of it
    EXPECT_EQ(app->menuMode, StreamerMenuPan);
}

// The report that answers a configuration names one more sensor than was
// configured: data packets are read no further than the bytes received.
TEST_F(StreamerProtocol, ChangedIdsDoNotReadPastThePacket)
{
    fake.channel[0] = {100, TFakeSensor::Constant, 1234};
    OpenLink();
    ASSERT_TRUE(app->StartStop());
    Tick();   // the configuration goes out for one channel: 29 sets
    ASSERT_EQ(link->rx[65], 29);
    ASSERT_FALSE(fake.queue.empty());
    // The reply is changed while it still waits in the queue, so the link has already fixed 29
    // sets when it learns of a second channel.
    TFakeSensor::TPacket &echo = fake.queue.back();
    echo[7] = std::uint8_t(echo[7] & 0xF0);  // channel 1 reports ID 200
    echo[8] = 200;
    Tick();
    ASSERT_EQ(link->activeType[1], 2);
    TFakeSensor::TPacket p = TFakeSensor::Header(9, 64);
    fake.Push(p);
    // Data is stored only by a configured or streaming link, so the state is set by hand for this
    // packet.
    link->state = StreamerStreaming;
    app->running = 1;
    std::uint32_t before = app->Held(0);
    link->ReceivePending();
    // Two channels need 4 bytes per set, so the 60 bytes after the header hold at most 15 sets.
    // Taking all 29 would need 4 + 29 * 4 = 120 bytes.
    EXPECT_LE(app->Held(0), before + (64 - 4) / 4);
}

// The faults act on one packet at a time: readLimit caps the bytes delivered, wrongType replaces
// the packet type unless it is -1, and lengthDelta is added to the length byte.
struct TFaultCase {
    const char *what;
    int readLimit, wrongType, lengthDelta;
    std::uint32_t sets;   // samples one 29-set packet adds
};

// A packet cut to 10 bytes has 6 after the header, which makes 3 sets; one of 3 bytes is shorter
// than its header and adds none. The wrong length byte changes nothing, since the count follows
// from the bytes received and the configured sets.
TEST_F(StreamerProtocol, FaultyPacketsAreBoundedOrIgnored)
{
    const TFaultCase cases[] = {
        {"whole", 64, -1, 0, 29},
        {"cut to 10 bytes", 10, -1, 0, 3},
        {"cut to 3 bytes", 3, -1, 0, 0},
        {"wrong length byte", 64, -1, 40, 29},
        {"wrong type", 64, 77, 0, 0},
    };
    fake.channel[0] = {100, TFakeSensor::Constant, 99};
    OpenLink();
    StartStreaming();
    for (const TFaultCase &c : cases) {
        SCOPED_TRACE(c.what);
        fake.readLimit = c.readLimit;
        fake.wrongType = c.wrongType;
        fake.lengthDelta = c.lengthDelta;
        // Older packets are dropped so that the difference in Held(0) comes from this case alone.
        fake.queue.clear();
        fake.Advance(7);   // one packet of 29 sets
        ASSERT_EQ(fake.queue.size(), 1u);
        std::uint32_t before = app->Held(0);
        link->ReceivePending();
        EXPECT_EQ(app->Held(0), before + c.sets);
        EXPECT_EQ(link->state, StreamerStreaming);
    }
}

TEST_F(StreamerProtocol, NoInterfaceNeverSends)
{
    fake.Install(false);
    Tick(3);
    EXPECT_TRUE(fake.sent.empty());
    EXPECT_EQ(link->state, StreamerOpened);
    EXPECT_FALSE(app->linkSeen);
    std::uint32_t refused = 0;
    EXPECT_FALSE(app->StartStop(&refused));
    EXPECT_EQ(refused, 1668u);
    // Sending without an interface still reports success.
    EXPECT_TRUE(link->SendPacket(StreamerCmdStop));
}

} // namespace
