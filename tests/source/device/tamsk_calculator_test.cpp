/*
 * Checks how a Tamsk_calculator cuts outgoing messages into reports, rebuilds incoming ones and
 * limits what a peer may pile up. Each test feeds messages straight into handle_message and then
 * looks at what reached three recording targets, which take the places of the app, the I/O manager
 * and the device manager. The lengths given on arrival pick the link's form: 65 and 65 for
 * numbered reports, 10240 and 0 for a plain byte stream. Arrival has to come first, since the
 * device ignores traffic before it.
 */
#include "Tamsk/link/link_header.h"
#include "source/device/message_codes.h"
#include "source/device/payloads.h"
#include "source/device/tamsk_calculator.h"
#include "tests/source/device/support/recording_target.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Wraps bytes as a message parameter holding one reference for the handler. The cursor differs by
// direction: a payload to send has it at the end, where it marks the length, and a received one
// has it at 0, ready to be read from the start.
std::uint64_t data_param(const Bytes &bytes, std::size_t cursor)
{
    auto *d = new Device_data(bytes.size());
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (!bytes.empty())
        std::memcpy(d->bytes(), bytes.data(), bytes.size());
    d->serialiser().reset(cursor);
    d->add_ref();
    return param_of(d);
}

// Builds a six-byte head, with the body length big-endian in bytes 2 to 5, and a body of rising
// values, so that lost or swapped bytes show in a comparison. For example, a body of 200 gives 206
// bytes with 0, 0, 0, 200 in the length field.
Bytes link_message(std::uint8_t command, std::size_t body, std::uint8_t fill = 0x11)
{
    Bytes m = {command, 2, 0, 0, 0, 0};
    WriteBigEndian32(m.data() + 2, static_cast<std::uint32_t>(body));
    for (std::size_t i = 0; i < body; ++i)
        m.push_back(static_cast<std::uint8_t>(fill + i));
    return m;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct Calculator : ::testing::Test {
    Recording_target app, io, dm;
    // Declared after the targets so that it is destroyed before them, as it holds pointers to all
    // three.
    std::unique_ptr<Device> calc{Tamsk_calculator::create("calc", &app, &io, &dm)};

    void arrive(int input_length, int output_length)
    {
        auto *notice = new Device_arrived(16, input_length, output_length, &io);
        notice->add_ref();
        calc->handle_message(MSG_DEVICE_ARRIVED, param_of(notice));
    }
    void send(const Bytes &message) { calc->handle_message(MSG_SEND, data_param(message, message.size())); }
    // One input report as the USB manager delivers it (no report-id byte).
    void packet(std::uint8_t sequence, const Bytes &payload, std::size_t report_payload)
    {
        Bytes p = {sequence};
        p.insert(p.end(), payload.begin(), payload.end());
        // Fills the report with 0xEE rather than zeros, so filler taken for message data would be
        // noticed. A small report_payload gives a short report, which is how a head gets cut off.
        p.resize(report_payload + 1, 0xEE);
        calc->handle_message(MSG_RECEIVED, data_param(p, 0));
    }
    void chunk(const Bytes &bytes) { calc->handle_message(MSG_RECEIVED, data_param(bytes, 0)); }
    // This list and the one below grow through the whole test, so the tests look at the last entry
    // or remember how many they have seen.
    std::vector<Bytes> received() { return app.data_of(MSG_RECEIVED); }
    std::vector<Bytes> packets_sent() { return io.data_of(MSG_SEND, true); }
};

// The report payloads of a message cut into reports of size report - 2.
std::vector<Bytes> as_reports(const Bytes &m, std::size_t payload)
{
    std::vector<Bytes> out;
    // The last piece may be short: 206 bytes at 64 a piece give 64, 64, 64 and 14. An empty
    // message gives no pieces.
    for (std::size_t at = 0; at < m.size(); at += payload)
        out.emplace_back(m.begin() + at, m.begin() + std::min(m.size(), at + payload));
    return out;
}

} // namespace

// A 65-byte report carries the report id, the sequence number and 63 message bytes, so the count
// is the length divided by 63, rounded up: 63 bytes fit in one report, 64 need two, and 0 need
// none.
TEST_F(Calculator, SegmentsIntoNumberedZeroPaddedReports)
{
    const struct {
        std::size_t length;
        std::size_t packets;
    } cases[] = {{1, 1}, {63, 1}, {64, 2}, {63 * 3, 3}, {63 * 3 + 1, 4}, {0, 0}};
    arrive(65, 65);
    std::size_t seen = 0;
    for (const auto &c : cases) {
        Bytes m = link_message(247, c.length > 6 ? c.length - 6 : 0);
        // Cuts the message to the exact length under test, even inside its head; a length of 1
        // leaves just the command byte.
        m.resize(c.length);
        send(m);
        const auto all = packets_sent();
        const std::vector<Bytes> sent(all.begin() + seen, all.end());
        seen = all.size();
        ASSERT_EQ(sent.size(), c.packets) << "length " << c.length;
        Bytes joined;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            ASSERT_EQ(sent[i].size(), 65u);
            EXPECT_EQ(sent[i][0], 0) << "report id";
            // The index restarts with each case, so this also checks that numbering begins at 0
            // again for every message.
            EXPECT_EQ(sent[i][1], i) << "sequence";
            joined.insert(joined.end(), sent[i].begin() + 2, sent[i].end());
        }
        if (c.length) {
            EXPECT_TRUE(std::equal(m.begin(), m.end(), joined.begin())) << "length " << c.length;
            // Whatever follows the message must be zero: 64 bytes travel in two reports with room
            // for 126, which leaves 62 zeros.
            EXPECT_TRUE(std::all_of(joined.begin() + c.length, joined.end(),
                                    [](std::uint8_t b) { return b == 0; }));
        }
    }
}

TEST_F(Calculator, SequenceWrapsFrom254ToZeroAndNeverSends255)
{
    arrive(65, 65);
    // The six head bytes are taken off the body, so the message fills exactly 300 reports.
    send(link_message(247, 63 * 300 - 6));
    const auto sent = packets_sent();
    ASSERT_EQ(sent.size(), 300u);
    // Packet 254 carries 254, packet 255 carries 0 and the last one, 299, carries 44. The number
    // 255 has to stay unused because a receiver drops packets that bear it, as a later test shows.
    for (std::size_t i = 0; i < sent.size(); ++i)
        ASSERT_EQ(sent[i][1], i % 255) << "packet " << i;
}

TEST_F(Calculator, UnsegmentedLinksPassTheWholeMessage)
{
    // An output length of 0 turns cutting off: all 20006 bytes go out as one payload, with no
    // report id or sequence number added.
    arrive(10240, 0);
    const Bytes m = link_message(247, 20000);
    send(m);
    const auto sent = packets_sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], m);
}

TEST_F(Calculator, NothingIsSentOrReceivedBeforeArrival)
{
    send({255});
    chunk({89});
    EXPECT_TRUE(packets_sent().empty());
    EXPECT_TRUE(received().empty());
}

// The first byte decides the length: some commands are complete after one or two bytes, while the
// others used here have a six-byte head that states the body length. The 128-byte case fills two
// reports with no filler, so it must be delivered without waiting for another packet.
TEST_F(Calculator, ReassemblesPacketsByTheMessageLengthRule)
{
    arrive(65, 65);
    const Bytes big = link_message(247, 200);
    const struct {
        const char *name;
        Bytes message;
    } cases[] = {
        {"hello reply", {89}},
        {"239 is one byte", {239}},
        {"251 is one byte", {251}},
        {"237 is two bytes", {237, 4}},
        {"240 is two bytes", {240, 9}},
        {"headed, one report", link_message(250, 30)},
        {"headed, four reports", big},
        {"headed, exactly two reports", link_message(252, 128 - 6)},
    };
    for (const auto &c : cases) {
        const auto reports = as_reports(c.message, 64);
        for (std::size_t i = 0; i < reports.size(); ++i)
            packet(static_cast<std::uint8_t>(i), reports[i], 64);
        const auto got = received();
        ASSERT_FALSE(got.empty()) << c.name;
        EXPECT_EQ(got.back(), c.message) << c.name;
    }
    // A total equal to the number of cases shows that no filler was read as the start of a further
    // message.
    EXPECT_EQ(received().size(), std::size(cases)) << "one message each, filler dropped";
}

// The 156-byte message takes three reports, of 64, 64 and 28 bytes. The stray packet sits between
// the first two, so using its bytes or counting it in the sequence would spoil the result.
TEST_F(Calculator, PacketNumbered255IsDroppedMidMessage)
{
    arrive(65, 65);
    const Bytes m = link_message(247, 150);
    const auto reports = as_reports(m, 64);
    packet(0, reports[0], 64);
    packet(255, Bytes(64, 0x99), 64);
    packet(1, reports[1], 64);
    packet(2, reports[2], 64);
    ASSERT_EQ(received().size(), 1u);
    EXPECT_EQ(received()[0], m);
}

TEST_F(Calculator, MalformedHeadsAreDroppedAndReassemblyGoesOn)
{
    arrive(65, 65);
    Bytes too_long = link_message(247, 0);
    WriteBigEndian32(too_long.data() + 2, LINK_MAX_MESSAGE_LENGTH + 1);
    const struct {
        // Each case breaks the head in its own way. In the second, 6 plus 0xFFFFFFFF would wrap to
        // 5 in 32-bit arithmetic and pass for a short message; in the third, only four of the six
        // head bytes arrive.
        const char *name;
        Bytes payload;
        std::size_t report_payload;
    } cases[] = {
        {"length above the limit", too_long, 64},
        {"6 + L past 32 bits", {247, 2, 0xFF, 0xFF, 0xFF, 0xFF}, 64},
        {"head cut by the report end", {247, 2, 0, 0}, 4},
    };
    for (const auto &c : cases) {
        packet(0, c.payload, c.report_payload);
        // A good one-byte message, again numbered 0, shows that the bad packet left no half-built
        // state behind.
        packet(0, {89}, 64);
        const auto got = received();
        ASSERT_FALSE(got.empty()) << c.name;
        EXPECT_EQ(got.back(), Bytes{89}) << c.name;
    }
    EXPECT_EQ(received().size(), std::size(cases));
}

TEST_F(Calculator, StreamWithTwoAndAHalfMessagesYieldsTwoAndKeepsTheHalf)
{
    arrive(10240, 0);
    const Bytes a = link_message(242, 10), b = {89}, c = link_message(247, 40);
    const Bytes stream = concat({a, b, c});
    // The messages are 16, 1 and 46 bytes long, so the first chunk ends after 40 bytes, with 23
    // bytes of the third held for the next chunk.
    const std::size_t half = a.size() + b.size() + c.size() / 2;
    chunk(Bytes(stream.begin(), stream.begin() + half));
    ASSERT_EQ(received().size(), 2u);
    EXPECT_EQ(received()[0], a);
    EXPECT_EQ(received()[1], b);
    chunk(Bytes(stream.begin() + half, stream.end()));
    ASSERT_EQ(received().size(), 3u);
    EXPECT_EQ(received()[2], c);
}

TEST_F(Calculator, StreamMessageOverThreeChunksIsDeliveredOnceAfterTheThird)
{
    arrive(10240, 0);
    const Bytes m = link_message(247, 25000);
    // The 25006 bytes arrive as 10240, 10240 and 4526; the two full chunks alone must not deliver
    // anything.
    chunk(Bytes(m.begin(), m.begin() + 10240));
    chunk(Bytes(m.begin() + 10240, m.begin() + 20480));
    EXPECT_TRUE(received().empty());
    chunk(Bytes(m.begin() + 20480, m.end()));
    ASSERT_EQ(received().size(), 1u);
    EXPECT_EQ(received()[0], m);
}

TEST_F(Calculator, StreamHeadSplitAcrossChunksIsJoined)
{
    // A byte stream may be cut anywhere, also inside a six-byte head.
    arrive(10240, 0);
    const Bytes a = link_message(250, 5), b = link_message(247, 300);
    const Bytes stream = concat({a, b});
    // The first message is 11 bytes, so cuts at 12 to 16 leave one to five bytes of the second
    // head in the first chunk. Five rounds of two messages give the ten expected below.
    for (std::size_t cut = a.size() + 1; cut < a.size() + 6; ++cut) {
        chunk(Bytes(stream.begin(), stream.begin() + cut));
        chunk(Bytes(stream.begin() + cut, stream.end()));
    }
    const auto got = received();
    ASSERT_EQ(got.size(), 10u);
    for (std::size_t i = 0; i < got.size(); i += 2) {
        EXPECT_EQ(got[i], a);
        EXPECT_EQ(got[i + 1], b);
    }
}

TEST_F(Calculator, StreamWithAnOversizedLengthIsDropped)
{
    arrive(10240, 0);
    Bytes bad = {247, 2, 0, 0, 0, 0, 1, 2, 3};
    WriteBigEndian32(bad.data() + 2, 0xFFFFFFFF);
    // The three bytes after the bad head go with it, and the next chunk is read as the start of a
    // new message.
    chunk(bad);
    chunk({89});
    ASSERT_EQ(received().size(), 1u);
    EXPECT_EQ(received()[0], Bytes{89});
}

TEST_F(Calculator, DepartureAsksForRemovalAndLinkBusyGoesToTheIoManager)
{
    arrive(65, 65);
    calc->handle_message(MSG_LINK_BUSY, LINK_BUSY_BULK);
    ASSERT_EQ(io.of(MSG_LINK_BUSY).size(), 1u);
    EXPECT_EQ(io.of(MSG_LINK_BUSY)[0].param, 2u);
    EXPECT_EQ(io.of(MSG_LINK_BUSY)[0].device_id, "calc");
    calc->handle_message(MSG_DEVICE_DEPARTED, 0);
    ASSERT_EQ(dm.of(MSG_REMOVE_DEVICE).size(), 1u);
    EXPECT_EQ(dm.of(MSG_REMOVE_DEVICE)[0].device_id, "calc");
    send({255});
    EXPECT_TRUE(packets_sent().empty()) << "idle again: sends are ignored";
}

TEST_F(Calculator, AHalfMessageIsReleasedWithTheDevice)
{
    arrive(10240, 0);
    const Bytes m = link_message(247, 100);
    // Leaves 50 of 106 bytes waiting inside the device when it is destroyed; a leak would only
    // show in a build with LeakSanitizer.
    chunk(Bytes(m.begin(), m.begin() + 50));
    calc.reset();
    SUCCEED() << "LeakSanitizer checks the held chunk was freed";
}

TEST_F(Calculator, APeerOverrunningItsBudgetIsDroppedAndTheBudgetIsRefunded)
{
    // Room for 40 one-byte messages, each charged its byte plus a fixed cost. Ten are used up
    // first, so at most 30 of the next thousand may be delivered.
    const std::size_t bound = 40 * (1 + LINK_PAYLOAD_COST);
    auto budget = std::make_shared<Link_budget>(bound);
    arrive(10240, 0);
    auto charged_chunk = [&](const Bytes &bytes) {
        auto *d = new Device_data(bytes.size());
        std::memcpy(d->bytes(), bytes.data(), bytes.size());
        d->charge_to(budget);
        d->add_ref();
        calc->handle_message(MSG_RECEIVED, param_of(d));
    };
    charged_chunk(Bytes(10, 89)); // ten one-byte messages, well inside
    ASSERT_EQ(received().size(), 10u);
    EXPECT_TRUE(io.of(MSG_DROP_DEVICE).empty());
    charged_chunk(Bytes(1000, 89)); // the app takes none of them
    const std::size_t delivered = received().size();
    EXPECT_GT(delivered, 10u) << "messages within the bound are delivered";
    EXPECT_LE(delivered * (1 + LINK_PAYLOAD_COST), bound) << "nothing past the bound is delivered";
    ASSERT_EQ(io.of(MSG_DROP_DEVICE).size(), 1u) << "the I/O manager is asked to drop the device";
    EXPECT_EQ(io.of(MSG_DROP_DEVICE)[0].device_id, "calc");
    charged_chunk(Bytes(100, 89));
    send({89});
    EXPECT_EQ(received().size(), delivered) << "an overrun device takes nothing more";
    EXPECT_TRUE(packets_sent().empty());
    // Still one request: the traffic after the overrun must not ask for the drop again.
    EXPECT_EQ(io.of(MSG_DROP_DEVICE).size(), 1u);
    calc->handle_message(MSG_DEVICE_DEPARTED, 0);
    EXPECT_EQ(dm.of(MSG_REMOVE_DEVICE).size(), 1u);
    // The chunks' own charges are gone by now, while the messages recorded by the app target keep
    // theirs until release_all frees them.
    EXPECT_EQ(budget->held(), delivered * (1 + LINK_PAYLOAD_COST)) << "only the app's messages still count";
    app.release_all();
    EXPECT_EQ(budget->held(), 0u) << "every payload refunds its charge when freed";
}

// Same bound as in the test before, but with hold_back the device delivers everything and leaves
// it to the reader to pause. The budget may therefore go far past its bound.
TEST_F(Calculator, APeerHeldBackAtItsBudgetLosesNothingAndItsChunksCostTheirMessages)
{
    const std::size_t bound = 40 * (1 + LINK_PAYLOAD_COST);
    auto wake = std::make_shared<Auto_reset_event>();
    auto budget = std::make_shared<Link_budget>(bound, At_bound::hold_back, wake);
    arrive(10240, 0);
    // As the I/O manager reads a chunk: charged for the most it may become.
    auto unsplit_chunk = [&](const Bytes &bytes) {
        auto *d = new Device_data(bytes.size());
        std::memcpy(d->bytes(), bytes.data(), bytes.size());
        const std::size_t before = budget->held();
        // With true, the charge assumes that every byte becomes a message of its own: for 1000
        // bytes, 1000 times the cost of a one-byte message, plus the cost of the chunk itself.
        d->charge_to(budget, true);
        EXPECT_EQ(budget->held() - before, bytes.size() * (1 + LINK_PAYLOAD_COST) + LINK_PAYLOAD_COST)
            << "one message per byte, and the chunk";
        d->add_ref();
        calc->handle_message(MSG_RECEIVED, param_of(d));
    };
    const Bytes keys(1000, 89);
    unsplit_chunk(keys); // far past the bound; the app takes none of them
    unsplit_chunk(concat({link_message(247, 300), Bytes{89}}));
    const std::vector<Bytes> got = received();
    ASSERT_EQ(got.size(), keys.size() + 2) << "every message is delivered";
    EXPECT_EQ(got[keys.size()], link_message(247, 300));
    EXPECT_TRUE(io.of(MSG_DROP_DEVICE).empty()) << "held back by its I/O manager, not dropped";
    // 1001 one-byte messages and one of 306 bytes remain. The second chunk was charged as if it
    // held 307 messages but yielded two, so the surplus has to be given back.
    EXPECT_EQ(budget->held(), (keys.size() + 1) * (1 + LINK_PAYLOAD_COST) + 306 + LINK_PAYLOAD_COST)
        << "once split, the chunks cost only the messages made from them";
    send({89});
    EXPECT_EQ(packets_sent().size(), 1u) << "and it is still sent to";

    // Clears any earlier wake, so that the last check can only be met by the one release_all
    // causes.
    wake->consume(); // splitting a chunk may bring it within the bound for a while
    EXPECT_TRUE(budget->exceeded());
    app.release_all();
    EXPECT_EQ(budget->held(), 0u);
    EXPECT_TRUE(wake->consume()) << "its I/O manager is woken to read it again";
}
