/*
 * Checks the calculator protocol in both directions without a device or a thread. Outgoing calls
 * end up as messages in a recording target, where their bytes are compared with ones written out
 * by hand. Incoming bytes are wrapped in a reference-counted payload and dispatched, and the
 * effects are read from a recording host. The host's version table steers both directions: "calc"
 * starts at version 2, and an id without an entry is an unknown calculator. Table-driven tests
 * clear or replace the recorders for each case, so that no result leaks into the next one.
 */
#include "Tamsk/link/link_header.h"
#include "Tamsk/toolboxes/crc16.h"
#include "source/device/message_codes.h"
#include "source/device/payloads.h"
#include "source/device/protocol/calc_commands.h"
#include "source/device/protocol/calc_protocol.h"
#include "tests/source/device/support/link_message_head.h"
#include "tests/source/device/support/recording_host.h"
#include "tests/source/device/support/recording_target.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The CRC field filled in the way a receiver checks it, computed here with
// the plain CRC-16 over the covered bytes.
Bytes with_crc(Bytes m)
{
    // The CRC field lies inside the covered bytes, so it must be zero while the sum is computed.
    // The message needs at least ten bytes.
    m[8] = m[9] = 0;
    // Version 1 leaves out the last six bytes: of a 20-byte message only the first 14 are covered.
    const std::size_t covered = m[1] == 1 ? m.size() - 6 : m.size();
    const std::uint16_t crc = CalcCrc16(m.data(), covered);
    // Low byte first here; screen answers store theirs high byte first.
    m[8] = static_cast<std::uint8_t>(crc);
    m[9] = static_cast<std::uint8_t>(crc >> 8);
    return m;
}

// Joins the parts untouched. A length written in a head is not adjusted, which lets tests make it
// disagree with the bytes that follow.
Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// [247][version][len][type][name length][crc][name][data], CRC set.
Bytes object_message_with_crc(std::uint8_t command, std::uint8_t version, std::uint8_t type,
                              const Bytes &name, const Bytes &data)
{
    // The name comes as raw bytes, so its length is a byte count: {'Z', 0} is one character and
    // gives 2.
    return with_crc(cat({message_head(command, version, static_cast<std::uint32_t>(4 + name.size() + data.size())),
                         {type, static_cast<std::uint8_t>(name.size()), 0, 0}, name, data}));
}

// Returns a payload with one reference held for the receiver; dispatch releases it.
Device_data *device_data_of(const Bytes &bytes)
{
    auto *d = new Device_data(bytes.size());
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (!bytes.empty())
        std::memcpy(d->bytes(), bytes.data(), bytes.size());
    d->add_ref();
    return d;
}

const std::uint8_t kClock[6] = {26, 12, 13, 14, 15, 16};

// The protocol keeps pointers to the two recorders, so they are declared before it and outlive it.
struct Protocol : ::testing::Test {
    Recording_target dm;
    Recording_host host;
    Calc_protocol protocol{&dm, &host};

    void SetUp() override { host.versions["calc"] = 2; }
    // What the builders posted: bytes up to the cursor, or "busy N".
    std::vector<Bytes> posted()
    {
        std::vector<Bytes> out;
        for (const auto &m : dm.messages()) {
            if (m.code == MSG_LINK_BUSY) {
                // 0xBB is a marker used only in these tests. It lets busy notices stand in the
                // same list as the sent bytes, so that their order is compared too.
                out.push_back({0xBB, static_cast<std::uint8_t>(m.param)});
            } else {
                auto *d = payload_of<Device_data>(m.param);
                // The serialiser's cursor shows how much was really written, whatever the size of
                // the buffer.
                out.emplace_back(d->bytes(), d->bytes() + d->serialiser().position());
            }
        }
        return out;
    }
    // Makes a new payload for each call, because dispatch gives up the reference it receives.
    void receive(const Bytes &bytes) { protocol.dispatch("calc", device_data_of(bytes)); }
};

const Bytes kBusyBulk = {0xBB, 2}, kBusyIdle = {0xBB, 1};

} // namespace

TEST_F(Protocol, BuildersWriteTheExactBytes)
{
    // Each case lists all that one call posts, in order. Lengths leave out the six-byte head: the
    // clock has four object bytes and six clock bytes, so 10, while the chat "Hi" has three
    // two-byte characters with its terminator, so 6.
    const struct {
        const char *name;
        std::function<void(Calc_protocol &)> build;
        std::vector<Bytes> want;
    } cases[] = {
        {"hello", [](Calc_protocol &p) { p.send_hello("calc"); }, {{255}}},
        {"calc info", [](Calc_protocol &p) { p.request_calc_info("calc"); }, {{250}}},
        {"content list", [](Calc_protocol &p) { p.request_content_list("calc"); }, {{249}}},
        {"reset carries version 1", [](Calc_protocol &p) { p.send_protocol_reset("calc"); },
         {{254, 1, 0, 0, 0, 0}}},
        {"screen", [](Calc_protocol &p) { p.request_screen("calc", 8); }, {{252, 8}}},
        {"command byte", [](Calc_protocol &p) { p.send_command_byte("calc", 30); }, {{30}}},
        {"command pair", [](Calc_protocol &p) { p.send_command_pair("calc", 237, 4); }, {{237, 4}}},
        {"clock, busy around it", [](Calc_protocol &p) { p.send_clock("calc", kClock); },
         {kBusyBulk, with_crc(cat({message_head(231, 2, 10), {0, 0, 0, 0}, {26, 12, 13, 14, 15, 16}})), kBusyIdle}},
        {"mode", [](Calc_protocol &p) { p.send_mode("calc", MODE_FIRMWARE_UPDATE); },
         {with_crc(cat({message_head(232, 2, 5), {0, 0, 0, 0, 3}}))}},
        {"exam mode: no object fields, busy around it",
         [](Calc_protocol &p) {
             // The length is 3 data bytes plus 6 clock bytes, so 9; no CRC is expected in this
             // message.
             const std::uint8_t data[] = {1, 2, 3};
             p.send_exam_mode("calc", data, 3, kClock);
         },
         {kBusyBulk, cat({message_head(234, 2, 9), {1, 2, 3}, {26, 12, 13, 14, 15, 16}}), kBusyIdle}},
        {"delete object", [](Calc_protocol &p) { p.send_delete_object("calc", 6, u"AB"); },
         {with_crc(cat({message_head(235, 2, 8), {6, 4, 0, 0, 'A', 0, 'B', 0}}))}},
        {"chat: no object fields", [](Calc_protocol &p) { p.send_chat_message("calc", u"Hi"); },
         {cat({message_head(242, 2, 6), {'H', 0, 'i', 0, 0, 0}})}},
        {"poll",
         [](Calc_protocol &p) {
             // The data follows the name directly. Length 8 is four object bytes, two for "Q" and
             // two of data.
             const std::uint8_t data[] = {9, 8};
             p.send_poll("calc", u"Q", data, 2);
         },
         {with_crc(cat({message_head(243, 2, 8), {0, 2, 0, 0, 'Q', 0, 9, 8}}))}},
        {"calc name: the calculator checks its crc", [](Calc_protocol &p) { p.send_calc_name("calc", u"Bob"); },
         {with_crc(cat({message_head(244, 2, 10), {0, 6, 0, 0, 'B', 0, 'o', 0, 'b', 0}}))}},
        {"request object: crc 0", [](Calc_protocol &p) { p.request_object("calc", 3, u"L1"); },
         {cat({message_head(248, 2, 8), {3, 4, 0, 0, 'L', 0, '1', 0}})}},
        {"object",
         [](Calc_protocol &p) {
             const std::uint8_t data[] = {'a', 'b', 'c'};
             p.send_object("calc", 6, u"P", data, 3, false, "");
         },
         {with_crc(cat({message_head(247, 2, 9), {6, 2, 0, 0, 'P', 0, 'a', 'b', 'c'}}))}},
        {"text object", [](Calc_protocol &p) { p.send_text_object("calc", 5, u"N", u"xy"); },
         {with_crc(cat({message_head(247, 2, 10), {5, 2, 0, 0, 'N', 0, 'x', 0, 'y', 0}}))}},
        {"object at version 1 of an unknown calculator: CRC leaves out the last six bytes",
         [](Calc_protocol &p) {
             // "other" has no version entry and is therefore written to as version 1. Of the 20
             // bytes the CRC covers 14, ending with data byte 2; bytes 3 to 8 are left out.
             const std::uint8_t data[] = {1, 2, 3, 4, 5, 6, 7, 8};
             p.send_object("other", 6, u"P", data, 8, false, "");
         },
         {with_crc(cat({message_head(247, 1, 14), {6, 2, 0, 0, 'P', 0, 1, 2, 3, 4, 5, 6, 7, 8}}))}},
    };
    for (const auto &c : cases) {
        // A new target for each case keeps the messages apart. The host is shared because it
        // supplies the recorded versions.
        Recording_target target;
        Calc_protocol p(&target, &host);
        c.build(p);
        std::vector<Bytes> got;
        for (const auto &m : target.messages())
            got.push_back(m.code == MSG_LINK_BUSY
                              ? Bytes{0xBB, static_cast<std::uint8_t>(m.param)}
                              : Bytes(payload_of<Device_data>(m.param)->bytes(),
                                      payload_of<Device_data>(m.param)->bytes() +
                                          payload_of<Device_data>(m.param)->serialiser().position()));
        EXPECT_EQ(got, c.want) << c.name;
        for (const auto &m : target.messages()) {
            if (m.code == MSG_SEND) {
                // The comparison above stops at the cursor and would not notice a buffer that is
                // too large; this check does.
                EXPECT_EQ(payload_of<Device_data>(m.param)->size(),
                          payload_of<Device_data>(m.param)->serialiser().position())
                    << c.name << ": the message fills its data exactly";
            }
        }
    }
}

TEST_F(Protocol, BuildersRefuseWhatDoesNotFit)
{
    // 128 characters take 256 bytes, one more than the one-byte name length can hold. The 127
    // characters tried at the end take 254 and fit.
    const std::u16string long_name(128, u'n');
    const std::uint8_t exam[EXAM_MODE_DATA_MAX + 1] = {};
    EXPECT_FALSE(protocol.send_object("calc", 6, long_name, nullptr, 0, false, ""));
    EXPECT_FALSE(protocol.request_object("calc", 6, long_name));
    EXPECT_FALSE(protocol.send_delete_object("calc", 6, long_name));
    EXPECT_FALSE(protocol.send_calc_name("calc", std::u16string(33, u'c')));
    EXPECT_FALSE(protocol.send_exam_mode("calc", exam, sizeof exam, kClock));
    // A refused call must leave nothing behind, not even the busy notice that normally comes
    // before an exam mode message.
    EXPECT_TRUE(dm.messages().empty());
    // The largest accepted sizes, which fix the limits from the other side. Null data is fine with
    // size 0.
    EXPECT_TRUE(protocol.send_object("calc", 6, std::u16string(127, u'n'), nullptr, 0, false, ""));
    EXPECT_TRUE(protocol.send_calc_name("calc", std::u16string(32, u'c')));
}

TEST_F(Protocol, LargeObjectsAreCompressedOnlyAtVersion2)
{
    const Bytes data(4096, 'x');
    protocol.send_object("calc", 6, u"P", data.data(), data.size(), false, "");
    // "v1" is just an id without a recorded version, so it is treated as version 1.
    protocol.send_object("v1", 6, u"P", data.data(), data.size(), false, "");
    const auto sent = posted();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_LT(sent[0].size(), 200u);
    // A zlib stream starts at offset 10, where the name would otherwise begin. The head and the
    // four object bytes stay uncompressed, so a receiver can read them first.
    EXPECT_EQ(sent[0][10], 0x78);
    EXPECT_EQ(sent[0][11], 0x01);
    // Uncompressed, the message is ten bytes of head and object fields, two for the name and the
    // 4096 data bytes.
    EXPECT_EQ(sent[1].size(), 10u + 2 + 4096);
}

TEST_F(Protocol, ALocalCopyReachesTheLocalModelAndIsAlsoPosted)
{
    // Version 2 makes the message travel compressed, so the local copy has to be inflated again
    // before it is stored.
    host.versions[LOCAL_CALCULATOR_ID] = 2;
    const Bytes data(1000, 'q');
    protocol.send_object(LOCAL_CALCULATOR_ID, 6, u"Prog", data.data(), data.size(), true, "hint");
    // The object is stored during the call itself; nothing has been dispatched.
    ASSERT_EQ(host.objects.size(), 1u);
    const Stored_object &o = host.objects[0];
    EXPECT_TRUE(o.to_local);
    EXPECT_EQ(o.name, u"Prog");
    EXPECT_EQ(o.data, data) << "decompressed from the message that is sent";
    EXPECT_EQ(o.text, "hint");
    ASSERT_EQ(dm.of(MSG_SEND).size(), 1u);
    EXPECT_EQ(dm.of(MSG_SEND)[0].device_id, LOCAL_CALCULATOR_ID);
}

TEST_F(Protocol, ObjectSizeLimitIsExact)
{
    // The same limit whether the object comes as it is or compressed (and
    // then inflates past it).
    for (const bool compressed : {false, true})
    for (std::size_t size : {std::size_t{LINK_MAX_OBJECT_DATA}, std::size_t{LINK_MAX_OBJECT_DATA} + 1}) {
        host.statuses.clear();
        host.objects.clear();
        // The compressed form needs version 2, as version 1 messages are not inflated.
        Bytes message = object_message_with_crc(247, compressed ? 2 : 1, 6, {'A', 0}, Bytes(size, 0x5A));
        if (compressed) {
            message.resize(TLinkHeader(message.data(), message.size()).Compress() + 6);
            // Makes sure the second round really tests inflation and does not just repeat the
            // plain one.
            ASSERT_TRUE(TLinkHeader(message.data(), message.size()).IsCompressed());
        }
        receive(message);
        const bool accepted = size == LINK_MAX_OBJECT_DATA;
        EXPECT_EQ(host.objects.size(), accepted ? 1u : 0u) << size << (compressed ? " compressed" : "");
        if (accepted) {
            EXPECT_TRUE(host.statuses.empty());
            EXPECT_EQ(host.objects[0].data.size(), size);
            EXPECT_FALSE(host.objects[0].to_local);
        } else {
            // One byte too many gives the same status in both forms and stores nothing.
            EXPECT_EQ(host.statuses, std::vector<std::string>{"Size error (too big) - message dropped"});
        }
    }
}

TEST_F(Protocol, ObjectsAreCheckedAndDecompressed)
{
    Bytes compressed = object_message_with_crc(247, 2, 6, {'Z', 0}, Bytes(3000, 'k'));
    compressed.resize(TLinkHeader(compressed.data(), compressed.size()).Compress() + 6);
    // Only the version byte changes; the body stays compressed.
    Bytes compressed_v1 = compressed;
    compressed_v1[1] = 1;
    Bytes corrupt = object_message_with_crc(247, 2, 6, {'B', 0, 'a', 0, 'd', 0}, {1, 2, 3});
    // Turns the last data byte from 3 into 2. At version 2 the CRC reaches the end of the message,
    // so this is noticed; at version 1 the last six bytes are not covered.
    corrupt.back() ^= 1;
    const struct {
        const char *name;
        Bytes message;
        std::size_t stored;
        const char *status; // the expected status text, up to its end or its name
    } cases[] = {
        {"plain", object_message_with_crc(247, 2, 3, {'L', 0, '1', 0}, {7, 7}), 1, nullptr},
        {"compressed", compressed, 1, nullptr},
        {"CRC mismatch names the object", corrupt, 0,
         "CRC mismatch (receive file: Bad) - message dropped"},
        // Looks compressed, but version 1 is not inflated: read as it is, so
        // its "name" is whatever follows the head, and its CRC fails.
        {"compressed at version 1", compressed_v1, 0, "CRC mismatch (receive file: "},
        // Name starting U+0178: counts as compressed, fails to inflate, is read as it is.
        {"name starting with U+0178", object_message_with_crc(247, 2, 6, {0x78, 0x01}, {1, 2, 3}), 1,
         nullptr},
    };
    for (const auto &c : cases) {
        host.objects.clear();
        host.statuses.clear();
        receive(c.message);
        EXPECT_EQ(host.objects.size(), c.stored) << c.name;
        if (!c.status) {
            EXPECT_TRUE(host.statuses.empty()) << c.name;
        } else {
            ASSERT_EQ(host.statuses.size(), 1u) << c.name;
            // A search from position 0 that returns 0 means "starts with". The version 1 case
            // needs this, since the name in its status is made of compressed bytes.
            EXPECT_EQ(host.statuses[0].rfind(c.status, 0), 0u) << c.name << ": " << host.statuses[0];
        }
    }
    // The loop only counted objects, so the compressed one is received again to compare its
    // content.
    host.objects.clear();
    receive(compressed);
    ASSERT_EQ(host.objects.size(), 1u);
    EXPECT_EQ(host.objects[0].data, Bytes(3000, 'k'));
    EXPECT_EQ(host.objects[0].name, u"Z");
}

// Names carry no terminator: a NUL inside one is handed on with the rest,
// so the receiver never takes it for the shorter name before it.
TEST_F(Protocol, AnObjectNameIsHandedOnWholeWithANulInside)
{
    // The expected strings with a NUL are given their length, because a plain literal would end at
    // the NUL and hide the difference.
    const struct {
        const char *what;
        Bytes name;
        std::u16string handed;
    } cases[] = {
        {"plain", {'V', 0, 'i', 0}, u"Vi"},
        {"a NUL inside", {'V', 0, 'i', 0, 0, 0, 'x', 0}, std::u16string(u"Vi\0x", 4)},
        {"a NUL at the end", {'V', 0, 'i', 0, 0, 0}, std::u16string(u"Vi\0", 3)},
    };
    for (const auto &c : cases) {
        host.objects.clear();
        receive(object_message_with_crc(247, 2, 6, c.name, {'d', 0}));
        ASSERT_EQ(host.objects.size(), 1u) << c.what;
        EXPECT_EQ(host.objects[0].name, c.handed) << c.what;
        // The data must start right after the declared name length, not after the first NUL.
        EXPECT_EQ(host.objects[0].data, (Bytes{'d', 0})) << c.what;
    }
}

TEST_F(Protocol, ScreenAnswersAreCheckedAtTheirBounds)
{
    // The length is passed separately from the image so that the two can disagree; it counts the
    // two CRC bytes as well. A nonzero delta spoils the CRC.
    auto screen = [](std::uint32_t length, const Bytes &image, int crc_delta = 0) {
        const std::uint16_t crc = static_cast<std::uint16_t>(CalcCrc16(image.data(), image.size()) + crc_delta);
        return cat({message_head(252, 2, length),
                    {static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)}, image});
    };
    const Bytes largest(LINK_MAX_SCREEN_IMAGE, 3), small = {1, 2, 3, 4};
    // The image size is the length minus 2 in 32-bit unsigned arithmetic. Length 1 thus becomes
    // 4294967295 and fails the upper limit, while length 5 claims 3 bytes where 4 follow.
    const struct {
        const char *name;
        Bytes message;
        bool shown;
        const char *status;
    } cases[] = {
        {"largest image", screen(LINK_MAX_SCREEN_IMAGE + 2, largest), true, nullptr},
        {"one byte more", screen(LINK_MAX_SCREEN_IMAGE + 3, Bytes(LINK_MAX_SCREEN_IMAGE + 1, 3)), false,
         "Size error: 307201 (too big) - message dropped"},
        {"length 1 wraps", screen(1, {}), false, "Size error: 4294967295 (too big) - message dropped"},
        {"size differs from the bytes", screen(5, small), false, "Size != remaining - message dropped"},
        {"CRC mismatch", screen(6, small, 1), false, "CRC mismatch (screen large) - message dropped"},
        {"good", screen(6, small), true, nullptr},
    };
    for (const auto &c : cases) {
        host.screens.clear();
        host.statuses.clear();
        receive(c.message);
        EXPECT_EQ(host.screens.size(), c.shown ? 1u : 0u) << c.name;
        if (c.status)
            EXPECT_EQ(host.statuses, std::vector<std::string>{c.status}) << c.name;
        else
            EXPECT_TRUE(host.statuses.empty()) << c.name;
    }
}

TEST_F(Protocol, DispatchSortsByCommandAndIgnoresVersionsAbove2)
{
    receive({89});
    receive({189});
    receive(message_head(249, 2, 0));
    // The CRC is valid, so the version is the only reason for this object to be ignored.
    receive(with_crc(cat({message_head(247, 3, 6), {6, 2, 0, 0, 'P', 0}})));
    receive(cat({message_head(253, 3, 1), {2}}));
    receive(message_head(241, 2, 0)); // not a command the desktop handles
    EXPECT_EQ(host.short_messages, (std::vector<std::uint8_t>{89, 189}));
    EXPECT_EQ(host.contents_done, 1);
    EXPECT_TRUE(host.objects.empty());
    // None of these messages may cause a reply.
    EXPECT_TRUE(dm.messages().empty());
}

TEST_F(Protocol, TruncatedMessagesEndWithTheSerialiserErrorAndAreReleased)
{
    // Each message ends in a different read: inside the head, inside the name, after one of two
    // CRC bytes, before the offered version, and right after the command.
    const struct {
        const char *name;
        Bytes message;
    } cases[] = {
        {"object head cut", {247, 2, 0, 0}},
        {"name longer than the bytes", cat({message_head(247, 2, 10), {6, 40, 0, 0, 'a', 0}})},
        {"screen without its CRC", cat({message_head(252, 2, 2), {1}})},
        {"version offer without its byte", message_head(253, 2, 1)},
        {"no version byte", {250}},
    };
    for (const auto &c : cases) {
        Device_data *m = device_data_of(c.message);
        // With a second reference the payload outlives dispatch, and its count can still be read.
        m->add_ref(); // watch it
        try {
            protocol.dispatch("calc", m);
            // The single byte may return quietly or throw; the longer messages have to throw.
            if (c.message.size() > 1)
                ADD_FAILURE() << c.name << ": no error";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(std::string(e.what()), "Serialiser read underrun") << c.name;
        }
        // One of the two references is gone even when dispatch left by an exception, so a
        // truncated message does not leak.
        EXPECT_EQ(m->count(), 1) << c.name << ": the message's reference was released";
        m->release();
    }
}

TEST_F(Protocol, VersionHandshake)
{
    // An offer above the recorded version is answered with 2, the highest the desktop speaks, even
    // when 5 was offered. Equal or lower offers get no reply, which ends the exchange.
    const struct {
        const char *name;
        int recorded; // 0: unknown calculator
        std::uint8_t offer;
        Bytes reply;
        int recorded_after;
    } cases[] = {
        {"offer 5 at recorded 1", 1, 5, {253, 1, 0, 0, 0, 1, 2}, 2},
        {"offer 2 at recorded 1", 1, 2, {253, 1, 0, 0, 0, 1, 2}, 2},
        {"offer 2 at recorded 2", 2, 2, {}, 2},
        {"offer 1 at recorded 2", 2, 1, {}, 2},
        {"unknown calculator", 0, 2, {}, 0},
    };
    for (const auto &c : cases) {
        Recording_target target;
        Recording_host h;
        // Storing 0 would create an entry and make the calculator known, so the unknown case
        // stores nothing.
        if (c.recorded)
            h.versions["calc"] = c.recorded;
        Calc_protocol p(&target, &h);
        p.dispatch("calc", device_data_of(cat({message_head(253, 2, 1), {c.offer}})));
        const auto sent = target.data_of(MSG_SEND, true);
        if (c.reply.empty()) {
            EXPECT_TRUE(sent.empty()) << c.name;
        } else {
            ASSERT_EQ(sent.size(), 1u) << c.name;
            EXPECT_EQ(sent[0], c.reply) << c.name;
        }
        // For the unknown calculator the number of entries is checked, not the value: dispatch
        // must not add one, and reading through the index operator would add it here.
        EXPECT_EQ(c.recorded ? h.versions["calc"] : static_cast<int>(h.versions.count("calc")),
                  c.recorded_after)
            << c.name;
    }
}

TEST_F(Protocol, ChatMessages)
{
    receive(message_head(242, 2, 1)); // only one byte would follow
    // A text with nothing but its terminator is a request for help and not a chat line.
    receive(cat({message_head(242, 2, 2), {0, 0}}));
    receive(cat({message_head(242, 2, 6), {'H', 0, 'i', 0, 0, 0}}));
    receive(cat({message_head(242, 2, 4), {'N', 0, 'o', 0}})); // no terminator: up to the end
    // From here on the sender is unknown, so the last message leaves no chat line.
    host.versions.erase("calc");
    receive(cat({message_head(242, 2, 4), {'x', 0, 0, 0}}));
    EXPECT_EQ(host.statuses, std::vector<std::string>{"Size error (< 2) - message dropped"});
    EXPECT_EQ(host.help_requests, 1);
    EXPECT_EQ(host.chats, (std::vector<std::u16string>{u"Hi", u"No"})) << "unknown calculators are not shown";
}

TEST_F(Protocol, PollAnswers)
{
    Bytes corrupt = object_message_with_crc(243, 2, 0, {'Q', 0}, {7, 0, 0, 0, 1});
    corrupt[corrupt.size() - 1] ^= 1;
    // Three bytes cannot hold the answer word. The message is dropped without a status, unlike the
    // CRC mismatch that follows.
    receive(object_message_with_crc(243, 2, 0, {'Q', 0}, {1, 2, 3}));
    EXPECT_TRUE(host.poll_answers.empty()) << "fewer than four data bytes";
    EXPECT_TRUE(host.statuses.empty());
    receive(corrupt);
    EXPECT_EQ(host.statuses, std::vector<std::string>{"CRC mismatch (PQ answer) - message dropped"});
    // The first four bytes form the word, lowest first, so 04 03 02 01 is read as 0x01020304. The
    // two nines remain as the answer's data.
    receive(object_message_with_crc(243, 2, 0, {'Q', 0}, {0x04, 0x03, 0x02, 0x01, 9, 9}));
    ASSERT_EQ(host.poll_answers.size(), 1u);
    EXPECT_EQ(host.poll_answers[0].second, 0x01020304u) << "little-endian answer word";
    EXPECT_EQ(host.poll_answers[0].first, (Bytes{9, 9}));
    EXPECT_EQ(host.poll_results, std::vector<std::uint32_t>{0x01020304u});
}

TEST_F(Protocol, CalculatorInformationBlock)
{
    Bytes block = message_head(250, 2, 108);
    // The revision bytes 0x39, 0x30 are low byte first: 0x3039 is 12345.
    Bytes name(64, 0), low = {1, 0, 0, 0}, high = {2, 0, 0, 0}, revision = {0x39, 0x30, 0, 0};
    const char16_t label[] = u"Ada";
    for (int i = 0; i < 3; ++i)
        name[2 * i] = static_cast<std::uint8_t>(label[i]);
    Bytes text(16, 0), model(16, 0);
    std::memcpy(model.data(), "Vexa_Orvane", 11);
    const Bytes full = cat({block, name, low, high, revision, text, model});
    // 64 name bytes, three four-byte numbers and two 16-byte texts make 108; with the head that is
    // 114.
    ASSERT_EQ(full.size(), 114u);
    receive(full);
    // A name filling its 64 bytes without a terminator stays within them.
    Bytes unterminated = full;
    // Writes only the low bytes. The high bytes are zero already, which gives 32 characters with
    // no room for a terminator.
    for (int i = 0; i < 64; i += 2)
        unterminated[6 + i] = 'w';
    // The model begins 92 bytes into the block, at 98 counted from the start of the message.
    std::memset(unterminated.data() + 98, 'm', 16);
    receive(unterminated);
    // A block of 4 bytes is still reported, with a placeholder as its model.
    receive(cat({message_head(250, 2, 4), {1, 2, 3, 4}}));

    ASSERT_EQ(host.infos.size(), 3u);
    EXPECT_EQ(host.labels[0], u"Ada");
    EXPECT_EQ(host.infos[0].version_low, 1u);
    EXPECT_EQ(host.infos[0].version_high, 2u);
    EXPECT_EQ(host.infos[0].revision, 12345u);
    EXPECT_EQ(host.infos[0].text, "");
    EXPECT_EQ(host.infos[0].model, "Vexa_Orvane");
    EXPECT_EQ(host.labels[1], std::u16string(32, u'w'));
    EXPECT_EQ(host.infos[1].model, std::string(16, 'm'));
    EXPECT_EQ(host.infos[2].model, "--") << "a block of another length";
    // The check is made for each of the three blocks, the one of unexpected length included.
    EXPECT_EQ(host.firmware_checks, 3);
}
