// The wireless link transport of one calculator: cutting, windows,
// acknowledgements, reassembly in any order, repeats and sequence wrap.
#include "source/device/message_codes.h"
#include "source/device/payloads.h"
#include "source/device/wireless/rf_link.h"
#include "tests/source/device/support/recording_target.h"
#include "tests/source/device/support/scripted_rf_calculator.h"
#include "tests/source/device/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace {

using Bytes = std::vector<std::uint8_t>;
// At this size a message's first packet has a 6-byte head and 58 bytes of content, and each later
// one a 3-byte head and 61 bytes.
constexpr int kReport = 64;
constexpr std::uint8_t kAddress = 5;

// Since 7 is odd, the values repeat only after 256 bytes, so a packet lost, doubled or put in the
// wrong place changes the result.
Bytes bytes_by_sevens(std::size_t n, std::uint8_t seed)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(i * 7 + seed);
    return b;
}

Ref<Device_data> data_ref_of(const Bytes &bytes)
{
    auto d = make_ref<Device_data>(bytes.size());
    // An empty vector may give a null data pointer, which memcpy must not be handed even for zero
    // bytes.
    if (!bytes.empty())
        std::memcpy(d->bytes(), bytes.data(), bytes.size());
    d->serialiser().reset(bytes.size());
    return d;
}

// Drives one link by hand, without dongle or threads: what it sends is collected in io, and what
// the calculator would send goes in through receive().
struct Link : ::testing::Test {
    Virtual_clock clock;
    Recording_target io;
    RF_link link{clock, kAddress, kReport, kReport};
    std::size_t seen = 0;

    // The packets sent since the last call.
    std::vector<Bytes> sent()
    {
        // The target keeps every send since the test began, so seen marks how far earlier calls
        // have read.
        const auto all = io.data_of(MSG_SEND, true);
        std::vector<Bytes> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
        seen = all.size();
        return fresh;
    }
    // True once all packets of the current message are acknowledged, false while some are still
    // outstanding.
    bool send_window() { return link.send_window("dongle", &io); }
    // Acknowledges every packet as it comes until the message is through;
    // the packets in send order.
    std::vector<Bytes> transmit_acknowledging_all()
    {
        std::vector<Bytes> all;
        for (bool done = send_window(); !done;) {
            const auto fresh = sent();
            // Nothing new although the message is not through means the link is stuck; leaving the
            // loop gives the test a short list to fail on instead of an endless loop.
            if (fresh.empty())
                break;
            for (const Bytes &p : fresh) {
                all.push_back(p);
                link.acknowledge(p[1]);
                done = send_window();
            }
        }
        // Picks up whatever the last send_window() calls sent after the batch was read, so that a
        // surplus packet shows in the caller's count.
        const auto rest = sent();
        all.insert(all.end(), rest.begin(), rest.end());
        return all;
    }
    // A packet from the calculator as the dongle hands it to the link.
    bool receive(const Bytes &report)
    {
        auto d = make_ref<Device_data>(report.size());
        std::memcpy(d->bytes(), report.data(), report.size());
        // The link gets the sequence number as an argument, so reading starts behind the report id
        // and the sequence, at index 2.
        d->serialiser().reset(2);
        return link.receive(report[1], *d);
    }
    Bytes taken()
    {
        // Call only after receive() has returned true; the result is used without a check for
        // null.
        Ref<Device_data> m = link.take_completed();
        return Bytes(m->bytes(), m->bytes() + m->size());
    }
};

} // namespace

TEST_F(Link, CutsMessagesAndCountsPacketsByTheReportSize)
{
    // The first packet holds 58 bytes and the others 61. Sixteen packets reach 58 + 15 * 61 = 973
    // bytes, so 980 need a seventeenth. An empty message still takes one packet for its head.
    EXPECT_EQ(RF_link::packet_count(980, 64), 17u);
    EXPECT_EQ(RF_link::packet_count(0, 64), 1u);
    EXPECT_EQ(RF_link::packet_count(58, 64), 1u);
    EXPECT_EQ(RF_link::packet_count(59, 64), 2u);

    // One byte more than a link message holds, so the cut leaves a second message of a single
    // byte.
    const Bytes m = bytes_by_sevens(981, 1);
    link.queue(data_ref_of(m));
    EXPECT_EQ(link.bytes_pending(), 981u);
    ASSERT_FALSE(link.finish_check(link.messages_started(), 0));
    const auto first = transmit_acknowledging_all();
    ASSERT_EQ(first.size(), 17u) << "980 bytes at P = 64";

    // Rebuilt by the packet rules, the first link message is the first 980 bytes.
    Bytes rebuilt;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const Bytes &p = first[i];
        ASSERT_EQ(p.size(), 64u);
        EXPECT_EQ(p[0], 0) << "report id";
        // Sequence numbers have four bits: packet 16, the last one here, carries 0 again.
        EXPECT_EQ(p[1], i % 16) << "sequence of packet " << i;
        EXPECT_EQ(p[2], kAddress);
        if (i == 0) {
            EXPECT_EQ(p[3], 0) << "message id";
            EXPECT_EQ((p[4] << 8) | p[5], 980);
        }
        rebuilt.insert(rebuilt.end(), p.begin() + (i == 0 ? 6 : 3), p.end());
    }
    // The 17 packets have room for 58 + 16 * 61 = 1034 bytes, so the last 54 rebuilt bytes are
    // filling and are left out of the comparison.
    EXPECT_TRUE(std::equal(m.begin(), m.begin() + 980, rebuilt.begin()));
    EXPECT_EQ(link.bytes_pending(), 981u) << "pending until the calculator has it whole";

    // The calculator has it: the one remaining byte follows as message 1.
    ASSERT_FALSE(link.finish_check(1, 0));
    EXPECT_EQ(link.bytes_pending(), 1u);
    const auto second = transmit_acknowledging_all();
    ASSERT_EQ(second.size(), 1u);
    Bytes expected(64, 0);
    // The sequence runs on across messages while the message id counts up: after packets 0 to 16
    // this is number 17, sent as 1. The rest of the report stays zero.
    expected[1] = 17 % 16;
    expected[2] = kAddress;
    expected[3] = 1;
    expected[5] = 1;
    expected[6] = m[980];
    EXPECT_EQ(second[0], expected);
    EXPECT_TRUE(link.finish_check(2, 0));
    EXPECT_EQ(link.bytes_pending(), 0u);
}

TEST_F(Link, AnAcknowledgementThatOvertakesResendsTheSkippedPacketsFirst)
{
    link.queue(data_ref_of(bytes_by_sevens(980, 2)));
    link.finish_check(link.messages_started(), 0);
    send_window();
    ASSERT_EQ(sent().size(), 7u) << "the window";
    link.acknowledge(0);
    // Acknowledging 3 while 1 and 2 are open marks those two as lost. The window of seven then
    // reaches from packet 1 to packet 7, so just one new packet fits although two were
    // acknowledged.
    link.acknowledge(3);
    send_window();
    const auto resent = sent();
    ASSERT_EQ(resent.size(), 3u);
    EXPECT_EQ(resent[0][1], 1);
    EXPECT_EQ(resent[1][1], 2);
    EXPECT_EQ(resent[2][1], 7) << "then the next new packet";
}

TEST_F(Link, ANegativeAcknowledgementRequeuesUpToItsIndex)
{
    link.queue(data_ref_of(bytes_by_sevens(200, 3))); // 4 packets
    link.finish_check(link.messages_started(), 0);
    send_window();
    ASSERT_EQ(sent().size(), 4u);
    // The low four bits name packet 2. Packets 0 to 2 go out again, while packet 3 was sent but is
    // not covered.
    link.negative_acknowledge(0x10 | 2);
    send_window();
    const auto resent = sent();
    ASSERT_EQ(resent.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(resent[i][1], i);
    // 3 is still outstanding: acknowledging it is not yet the end.
    link.acknowledge(3);
    for (int i = 0; i < 3; ++i)
        link.acknowledge(static_cast<std::uint8_t>(i));
    EXPECT_TRUE(send_window());
}

TEST_F(Link, EarlyPacketsWaitForTheFirstAndTheMessageCompletesAtTheLastGap)
{
    Scripted_rf_calculator peer("calc", kAddress, 1, 2, kReport);
    const Bytes m = bytes_by_sevens(200, 4);
    peer.outgoing.push_back(m);
    // The arguments are the link's side of a poll: how many messages it has completed and the next
    // packet index it expects.
    const auto packets = peer.on_poll(0, 0);
    ASSERT_EQ(packets.size(), 4u);
    // The message size stands in packet 0, so packets that come earlier cannot be placed yet and
    // next_index does not move.
    EXPECT_FALSE(receive(packets[1]));
    EXPECT_FALSE(receive(packets[2]));
    EXPECT_EQ(link.poll_state().next_index, 0u) << "held back";
    EXPECT_FALSE(receive(packets[0]));
    EXPECT_EQ(link.poll_state().next_index, 3u) << "the early packets are stored with the first";
    EXPECT_TRUE(receive(packets[3]));
    EXPECT_EQ(taken(), m);
    // Completing a message raises the count and sets the index back to 0, ready for the first
    // packet of the next one.
    EXPECT_EQ(link.poll_state().messages, 1u);
    EXPECT_EQ(link.poll_state().next_index, 0u);
}

TEST_F(Link, RepeatsAndBadSequencesAreRefused)
{
    Scripted_rf_calculator peer("calc", kAddress, 1, 2, kReport);
    peer.outgoing.push_back(bytes_by_sevens(200, 5));
    const auto packets = peer.on_poll(0, 0);
    receive(packets[0]);
    receive(packets[1]);
    EXPECT_FALSE(receive(packets[1])) << "an identical resend is ignored";
    Bytes changed = packets[1];
    // Changes a content byte and leaves the sequence alone, so the packet still passes as a repeat
    // of number 1 but with other bytes.
    changed[10] ^= 0xFF;
    try {
        receive(changed);
        ADD_FAILURE() << "a differing resend is refused";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Resent packet differs from original");
    }
    Bytes far = packets[2];
    // Gives 10. With 16 sequence numbers, a distance of 8 is just as far ahead as behind, so the
    // link could not tell a new packet from an old one.
    far[1] = (2 + 8) % 16; // next expected is 2
    try {
        receive(far);
        ADD_FAILURE() << "a distance of 8 is refused";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Sequence number out of range");
    }
    EXPECT_EQ(link.poll_state().next_index, 2u) << "nothing stored";
}

TEST_F(Link, AWholeMessageWithAnotherIdIsDroppedAndTheNextStartsAtZero)
{
    // Ten bytes fit into one packet, so this message is complete at once and its wrong id is the
    // only reason to drop it.
    Bytes wrong(63, 0);
    wrong[1] = 0;  // sequence
    wrong[2] = 9;  // id; 0 is expected
    wrong[4] = 10; // size
    EXPECT_FALSE(receive(wrong));
    EXPECT_EQ(link.poll_state().next_index, 0u);
    EXPECT_EQ(link.poll_state().messages, 0u);
    Scripted_rf_calculator peer("calc", kAddress, 1, 2, kReport);
    peer.outgoing.push_back(bytes_by_sevens(10, 6));
    // The new calculator also begins at sequence 0 and id 0, so this passes only if the dropped
    // message used up neither number.
    EXPECT_TRUE(receive(peer.on_poll(0, 0).at(0)));
    EXPECT_EQ(taken(), bytes_by_sevens(10, 6));
}

TEST_F(Link, SequencesWrapAcrossMessagesBothWays)
{
    Scripted_rf_calculator peer("calc", kAddress, 1, 2, kReport);
    for (std::uint8_t k = 0; k < 6; ++k) {
        // Lengths 310 to 315 all need six packets, since five hold 58 + 4 * 61 = 302 bytes. Six
        // messages make 36 packets, which takes the sequence past 16 twice, both times in the
        // middle of a message.
        const Bytes m = bytes_by_sevens(310 + k, k); // 6 packets each
        peer.outgoing.push_back(m);
        // Reporting the completed messages lets the calculator go on to its next one.
        const auto packets = peer.on_poll(link.poll_state().messages, 0);
        ASSERT_EQ(packets.size(), 6u);
        for (std::size_t i = 0; i + 1 < packets.size(); ++i)
            ASSERT_FALSE(receive(packets[i]));
        ASSERT_TRUE(receive(packets.back())) << "message " << int(k);
        EXPECT_EQ(taken(), m);
        // Only queued here; all six messages are sent in the second loop, after receiving is over.
        link.queue(data_ref_of(m));
    }
    link.finish_check(link.messages_started(), 0);
    for (std::uint32_t k = 0; k < 6; ++k) {
        const auto packets = transmit_acknowledging_all();
        ASSERT_EQ(packets.size(), 6u);
        for (std::size_t i = 0; i < packets.size(); ++i)
            EXPECT_EQ(packets[i][1], (k * 6 + i) % 16) << "message " << k << " packet " << i;
        // Tells the link that the calculator has k + 1 messages, which releases the next one for
        // the following round.
        link.finish_check(k + 1, 0);
    }
}
