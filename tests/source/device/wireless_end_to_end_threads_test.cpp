// The desktop's protocol commands reach a scripted calculator through the
// whole device layer and the wireless dongle (USB_manager, Device_manager,
// RF_dongle, the calculator's device), and its answer comes back the same
// way. The fake dongle answers behind the scripted HID backend; protocol
// time runs on a virtual clock, moved on only while the layer is quiet.
#include "Tamsk/link/link_header.h"
#include "source/device/device_layer.h"
#include "source/device/message_codes.h"
#include "source/device/payloads.h"
#include "source/device/protocol/calc_commands.h"
#include "source/device/protocol/calc_protocol.h"
#include "tests/source/device/support/fake_dongle.h"
#include "tests/source/device/support/queued_app.h"
#include "tests/source/device/support/recording_host.h"
#include "tests/source/device/support/socket_server.h"
#include "tests/source/device/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<std::uint8_t>;
// One path names the plugged dongle, its transport and the report log whose length pump_until
// watches, so all three must agree.
constexpr const char *kDonglePath = "/dev/hidraw7";

// Repeats an 18-character phrase, with the seed choosing where it starts. Seed 1 begins "ver the"
// and seed 2 "er the", so the two payloads of the test differ from their first byte and cannot be
// mistaken for each other.
Bytes dog_text(std::size_t n, std::uint8_t seed)
{
    Bytes d(n);
    for (std::size_t i = 0; i < n; ++i)
        d[i] = static_cast<std::uint8_t>("Over the lazy dog "[(i + seed) % 18]);
    return d;
}

// An object message at protocol version 1, uncompressed.
Bytes object_message_v1(std::uint8_t type, const std::u16string &name, const Bytes &data)
{
    // The length leaves out the six bytes before the body: command, version and the length field
    // itself. For the name "P1" and 1500 bytes of data it is 4 + 4 + 1500 = 1508, and the whole
    // message has 1514 bytes.
    const auto length = static_cast<std::uint32_t>(4 + 2 * name.size() + data.size());
    Bytes m = {CMD_OBJECT, 1, 0, 0, 0, 0};
    WriteBigEndian32(m.data() + 2, length);
    m.insert(m.end(), {type, static_cast<std::uint8_t>(2 * name.size()), 0, 0});
    // The characters of the name go low byte first, unlike the big-endian length above.
    for (char16_t c : name)
        m.insert(m.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8)});
    m.insert(m.end(), data.begin(), data.end());
    std::uint16_t crc;
    // Comes last because the header is given the finished buffer and its full size; a byte changed
    // afterwards would no longer match the checksum.
    TLinkHeader(m.data(), m.size()).SetCrc(crc);
    return m;
}

} // namespace

TEST(WirelessEndToEnd, AnObjectEachWayBetweenTheProtocolAndAWirelessCalculator)
{
    Temp_folder folder;
    Fake_dongle_transport usb(kDonglePath, 64);
    usb.plug({kDonglePath, "D1", "Maker", "Dongle", MAKER_VENDOR_ID, DONGLE_PRODUCT_ID, 64, 64});
    Scripted_rf_calculator *ada;
    {
        // The fake is shared with the code that answers for the dongle, so the test touches it,
        // and later the calculator behind ada, only while holding this mutex.
        std::lock_guard lock(usb.mutex);
        ada = &usb.fake.add_calculator("Ada", 1, MAKER_VENDOR_ID, CALCULATOR_PRODUCT_ID);
        usb.fake.join_after_beacon(*ada);
    }
    Virtual_clock clock;
    Queued_app app;
    Recording_host host;
    Device_layer_options options;
    options.usb_transport = &usb;
    options.hotplug = Hotplug::none;
    options.socket_folder = folder.path();
    options.rf_clock = &clock;
    // Declared after the transport, folder, clock and queue it is given, so that it is destroyed
    // before them.
    Device_layer layer(&app, options);
    layer.start(false);
    Calc_protocol protocol(layer.device_manager(), &host);
    std::string dongle, calculator;
    // Starts at 1 so that the final wait cannot end before a real MSG_RF_TX_PENDING has reported
    // zero.
    std::uint64_t pending = 1;

    // The main window's side, and protocol time moved on only while no
    // report has been written for a while.
    std::size_t writes_seen = 0;
    int quiet_rounds = 0;
    // Plays the main window's message loop until done() holds. The 20 seconds are real time, not
    // virtual, so a stalled exchange makes it return false instead of hanging the test program.
    auto pump_until = [&](const std::function<bool()> &done) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            int code;
            std::string from;
            std::uint64_t param;
            if (!app.queue.try_pop(code, from, param)) {
                app.queue.event().wait_for(5ms);
                const std::size_t writes = usb.writes(kDonglePath).size();
                // A round is quiet when the queue stayed empty and the number of written reports
                // did not change. Both a handled message and a new report start the count again.
                quiet_rounds = writes == writes_seen ? quiet_rounds + 1 : 0;
                writes_seen = writes;
                // After three quiet rounds in a row the exchange must be waiting for a timer, so
                // virtual time may move. Moving it earlier could run out a protocol time-out while
                // an answer is still on its way between threads.
                if (quiet_rounds >= 3) {
                    clock.fire_next(clock.now_ms() + 1000);
                    quiet_rounds = 0;
                }
                continue;
            }
            quiet_rounds = 0;
            if (code == MSG_DEVICE_ARRIVED) {
                auto notice = take_param<Device_arrived>(param);
                // The dongle's arrival is what sets up the network, and the calculator can join
                // only after that. Whatever arrives as another kind is taken to be the calculator.
                if (notice->kind == KIND_RF_DONGLE) {
                    dongle = from;
                    // The table travels as a bare address inside the 64-bit parameter, so the
                    // layer that owns it has to outlive its use by the manager.
                    layer.device_manager()->receive(
                        MSG_RF_DEVICE_TABLE, from,
                        static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&layer.device_table())));
                    auto network = make_ref<SSID>();
                    network->channel = 55;
                    network->name = L"Room 12";
                    post_payload(layer.device_manager(), MSG_RF_START_NETWORK, from, std::move(network));
                } else {
                    calculator = from;
                    host.versions[from] = PROTOCOL_VERSION_DEFAULT;
                }
            } else if (code == MSG_RECEIVED) {
                protocol.dispatch(from, payload_of<Device_data>(param));
            } else if (code == MSG_RF_TX_PENDING) {
                pending = param;
            } else {
                drop_message(code, param);
            }
        }
        return true;
    };

    ASSERT_TRUE(pump_until([&] { return !calculator.empty(); })) << "the calculator joins";
    EXPECT_EQ(calculator, "Ada");
    EXPECT_EQ(dongle, "D1");

    const Bytes mine = dog_text(2500, 1);
    // Both directions are loaded before the next pump, so the object going out and the one coming
    // in share the link.
    ASSERT_TRUE(protocol.send_object("Ada", OBJ_TYPE_PROGRAM, u"Mine", mine.data(), mine.size(), false, ""));
    const Bytes program = dog_text(1500, 2);
    const Bytes theirs = object_message_v1(OBJ_TYPE_PROGRAM, u"P1", program);
    {
        std::lock_guard lock(usb.mutex);
        // Cuts the calculator's message into link messages of at most 980 bytes: 1514 bytes become
        // 980 and 534.
        for (std::size_t at = 0; at < theirs.size(); at += 980)
            ada->outgoing.emplace_back(theirs.begin() + at,
                                       theirs.begin() + std::min(theirs.size(), at + 980));
    }
    ASSERT_TRUE(pump_until([&] {
        // Held for one check only, so that the fake can go on answering between checks.
        std::lock_guard lock(usb.mutex);
        std::size_t got = 0;
        for (const Bytes &m : ada->received)
            got += m.size();
        // The byte count is only a lower bound, since header and name come on top of the 2500 data
        // bytes. The wait for pending to reach zero covers the rest.
        return !host.objects.empty() && got >= mine.size() && pending == 0;
    }));

    ASSERT_EQ(host.objects.size(), 1u);
    EXPECT_EQ(host.objects[0].id, "Ada");
    EXPECT_EQ(host.objects[0].name, u"P1");
    EXPECT_EQ(host.objects[0].data, program);
    EXPECT_TRUE(host.statuses.empty());
    Bytes sent;
    {
        // The link messages are joined in order of arrival, because the protocol message is larger
        // than one of them and its header stands only in the first.
        std::lock_guard lock(usb.mutex);
        EXPECT_TRUE(ada->errors.empty());
        for (const Bytes &m : ada->received) {
            EXPECT_LE(m.size(), 980u);
            sent.insert(sent.end(), m.begin(), m.end());
        }
    }
    TLinkHeader header(sent.data(), sent.size());
    ASSERT_EQ(header.Command(), CMD_OBJECT);
    ASSERT_EQ(sent.size(), header.Length() + LINK_HEAD_SIZE);
    EXPECT_TRUE(header.CheckCrc());
    // The data is the last part of an object message, so comparing the tail skips header and name.
    // It also shows that the data went out uncompressed.
    EXPECT_EQ(Bytes(sent.end() - static_cast<std::ptrdiff_t>(mine.size()), sent.end()), mine);

    layer.stop();
    // Drained after the stop, so that messages the layer queued up to its end are handed to
    // drop_message too.
    int code;
    std::string from;
    std::uint64_t param;
    while (app.queue.try_pop(code, from, param))
        drop_message(code, param);
}
