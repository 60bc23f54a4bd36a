// End to end over the emulator socket: the desktop's device layer and
// protocol commands talk to a simulated calculator whose firmware answers
// through the calculator side of the link, run by its own event loop.
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/link/link_header.h"
#include "Tamsk/link/link_senders.h"
#include "Tamsk/system/exam/exam_identity.h"
#include "Tamsk/system/content/note_table.h"
#include "source/device/device_layer.h"
#include "source/device/message_codes.h"
#include "source/device/message_queue.h"
#include "source/device/payloads.h"
#include "source/device/protocol/calc_commands.h"
#include "source/device/protocol/calc_protocol.h"
#include "tests/Tamsk/language/objects/object_leak_guard.h"
#include "tests/Tamsk/link/link_test_support.h"
#include "tests/Tamsk/link/png_reading.h"
#include "tests/Tamsk/link/simulated_calculator.h"
#include "tests/source/device/support/recording_host.h"
#include "tests/source/device/support/scripted_transport.h"
#include "tests/source/device/support/socket_server.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// receive only queues the message, so nothing is handled until the test body pops it. Protocol
// dispatch therefore runs inside pump_until, in step with the checks on the host.
class Queued_app : public Message_target {
public:
    Message_queue queue;
    void receive(int code, const std::string &id, std::uint64_t param) override { queue.push(code, id, param); }
};

// What the calculator sent of one object, by type and name.
const Stored_object *Find(const Recording_host &host, int type, std::u16string_view name, std::size_t from = 0)
{
    // Walks back from the newest object down to index from, so of several copies the latest is
    // found. With 5 objects and from 3 it looks at 4, then 3, and stops. With from equal to the
    // size it looks at none and gives nullptr. Passing an earlier size thus leaves out everything
    // that had already come.
    for (std::size_t i = host.objects.size(); i-- > from;)
        if (host.objects[i].type == type && host.objects[i].name == name)
            return &host.objects[i];
    return nullptr;
}

// Builds an exam state record that is zero except for the active flag in byte 0, the seconds in
// bytes 8 to 15 and the identity in bytes 16 to 23, both low byte first. 600 seconds is 0x258, so
// byte 8 is 0x58 and byte 9 is 0x02.
Bytes ExamData(bool active, std::uint64_t identity, std::int64_t seconds)
{
    Bytes state(1112, 0);
    state[0] = active ? 1 : 0;
    for (int i = 0; i < 8; ++i) {
        state[8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(seconds) >> (8 * i));
        state[16 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(identity >> (8 * i));
    }
    return state;
}

class CalcSideEndToEnd : public ObjectLeakGuard {};

TEST_F(CalcSideEndToEnd, DesktopTalksToASimulatedCalculator)
{
    using namespace std::chrono_literals;

    Temp_folder folder;
    Scripted_transport no_usb;
    // The socket lies in the folder that the device layer is given below, and it is there before
    // the layer starts looking.
    Socket_server server(folder.path() + "/vexa89");
    Queued_app app;
    Recording_host host;
    Device_layer layer(&app, {&no_usb, Hotplug::none, folder.path(), {}});
    layer.start(false);
    Calc_protocol protocol(layer.device_manager(), &host);
    std::string id;

    // Handles queued messages until done holds or the limit passes. done is tested first, so a
    // condition already met returns at once and leaves the queue as it is. An empty queue is
    // waited on for at most 10 ms at a time, so that the deadline is still looked at when nothing
    // arrives.
    auto pump_until = [&](const std::function<bool()> &done, std::chrono::milliseconds limit = 8000ms) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            int code;
            std::string from;
            std::uint64_t param;
            if (!app.queue.try_pop(code, from, param)) {
                app.queue.event().wait_for(10ms);
                continue;
            }
            if (code == MSG_DEVICE_ARRIVED) {
                id = from;
                // The device starts at the default version; the handshake further down is awaited
                // by watching this entry become 2.
                host.versions[id] = PROTOCOL_VERSION_DEFAULT;
                // The message carries a reference to its payload in param, and whoever pops the
                // message has to give it up.
                payload_of<Device_arrived>(param)->release();
            } else if (code == MSG_RECEIVED) {
                protocol.dispatch(from, payload_of<Device_data>(param));
            } else {
                drop_message(code, param);
            }
        }
        return true;
    };
    // Waits a while for what must not come; true when nothing came.
    auto quiet = [&](const std::function<bool()> &came) { return !pump_until(came, 400ms); };
    // Posts bytes to the device manager as they stand, without Calc_protocol building the message.
    // The reference moves into the post, so d must not be used afterwards.
    auto post_raw = [&](const Bytes &bytes) {
        auto d = make_ref<Device_data>(bytes.size());
        d->serialiser().write(bytes.data(), bytes.size());
        post_payload(layer.device_manager(), MSG_SEND, id, std::move(d));
    };

    ASSERT_TRUE(pump_until([&] { return !id.empty(); })) << "the emulator socket is found";
    ASSERT_TRUE(server.accept_client());
    // The calculator answers on the accepted connection, so it can be made only once accept_client
    // has succeeded.
    CSimulatedCalculator calculator(folder.path(), "Calc", server.client_fd());
    calculator.Run();

    // Hello, information, the version handshake to 2.
    protocol.send_hello(id);
    protocol.request_calc_info(id);
    protocol.send_protocol_reset(id);
    ASSERT_TRUE(pump_until([&] { return !host.short_messages.empty() && !host.infos.empty() && host.versions[id] == 2; }));
    EXPECT_EQ(host.short_messages[0], 189);
    EXPECT_EQ(host.infos[0].model, "Vexa_Orvane");
    EXPECT_EQ(host.infos[0].revision, 6026u);
    EXPECT_EQ(host.infos[0].version_high, 0x73312014u);

    // The content list ends with 249.
    protocol.set_link_busy(id, LINK_BUSY_BULK);
    protocol.request_content_list(id);
    ASSERT_TRUE(pump_until([&] { return host.contents_done == 1; }));
    protocol.set_link_busy(id, LINK_BUSY_IDLE);
    ASSERT_NE(Find(host, 0, u"calc.settings"), nullptr);
    ASSERT_NE(Find(host, 3, u"L9"), nullptr);
    ASSERT_NE(Find(host, 4, u"M0"), nullptr);
    ASSERT_NE(Find(host, 11, u"Default Exam"), nullptr);
    ASSERT_NE(Find(host, 2, u"&Function"), nullptr);

    // Round trips: each object sent under a name, then asked for again.
    protocol.request_object(id, 10, u"A");
    protocol.request_object(id, 9, u"Z1");
    // The content list checks above do not cover types 9 and 10. These two are fetched by name
    // because the trips below send their records back as Z5 and B.
    ASSERT_TRUE(pump_until([&] { return Find(host, 10, u"A") && Find(host, 9, u"Z1"); }));
    Bytes exam = Find(host, 11, u"Default Exam")->data;
    // The name fills the first 64 bytes as 32 UTF-16 units. The units after "Exam2" must be
    // cleared, or the old name would show through as "Exam2lt Exam". Only low bytes are written,
    // which is enough as both names are ASCII.
    for (std::size_t i = 0; i < 32; ++i)
        exam[2 * i] = static_cast<std::uint8_t>(i < 5 ? u"Exam2"[i] : 0);
    Bytes app_data = Find(host, 2, u"&Function")->data;
    const Bytes note = {'N', 0, 'o', 0, 't', 0, 'e', 0};
    const Bytes program = {'E', 0, 'X', 0, 'P', 0, 'O', 0, 'R', 0, 'T', 0, ' ', 0, 'F', 0, '(', 0, ')', 0,
                           '\n', 0, 'B', 0, 'E', 0, 'G', 0, 'I', 0, 'N', 0, '\n', 0, 'E', 0, 'N', 0, 'D', 0, ';', 0};
    struct Trip {
        int type;
        std::u16string name;
        Bytes data;
    };
    // Each trip keeps its own copy of the bytes, so it does not depend on host.objects while new
    // answers are added there.
    const std::vector<Trip> trips = {
        {0, u"settings", Find(host, 0, u"settings")->data},
        {2, u"MyApp", app_data},
        {3, u"L5", Find(host, 3, u"L1")->data},
        {4, u"M5", Find(host, 4, u"M1")->data},
        {5, u"Greeting", note},
        {6, u"Prog", program},
        {9, u"Z5", Find(host, 9, u"Z1")->data},
        {10, u"B", Find(host, 10, u"A")->data},
        {11, u"Exam2", exam},
    };
    // The content list already brought objects such as settings and L5. Without this mark they
    // would satisfy the wait below before any round trip was made.
    const std::size_t before = host.objects.size();
    for (const Trip &t : trips) {
        ASSERT_TRUE(protocol.send_object(id, t.type, t.name, t.data.data(), t.data.size(), false, ""));
        protocol.request_object(id, t.type, t.name);
    }
    ASSERT_TRUE(pump_until([&] {
        for (const Trip &t : trips)
            if (!Find(host, t.type, t.name, before))
                return false;
        return true;
    })) << "every object comes back";
    for (const Trip &t : trips) {
        const Bytes &back = Find(host, t.type, t.name, before)->data;
        if (t.type == 5) {
            Bytes with_nul = t.data;
            with_nul.insert(with_nul.end(), {0, 0});
            EXPECT_EQ(back, with_nul) << "a note comes back with its terminator";
        } else if (t.type == 9 || t.type == 10) {
            ASSERT_EQ(back.size(), t.data.size());
            // The first three bytes are left out of the comparison for these types. The sizes are
            // asserted equal first because std::equal reads as many bytes from t.data as it does
            // from back.
            EXPECT_TRUE(std::equal(back.begin() + 3, back.end(), t.data.begin() + 3)) << "type " << t.type;
        } else if (t.type == 2) {
            EXPECT_EQ(back.size(), t.data.size()) << "the app's file, note and program";
        } else {
            EXPECT_EQ(back, t.data) << "type " << t.type;
        }
    }

    // Deletes: L5 becomes an empty list, the note is gone.
    ASSERT_TRUE(protocol.send_delete_object(id, 3, u"L5"));
    ASSERT_TRUE(protocol.send_delete_object(id, 5, u"Greeting"));
    // Hides the L5 and Greeting that came back in the round trips, so that only answers given
    // after the deletes count.
    const std::size_t after_deletes = host.objects.size();
    protocol.request_object(id, 3, u"L5");
    ASSERT_TRUE(pump_until([&] { return Find(host, 3, u"L5", after_deletes) != nullptr; }));
    EXPECT_EQ(Find(host, 3, u"L5", after_deletes)->data, Find(host, 3, u"L9")->data) << "an empty list, as L9";
    protocol.request_object(id, 5, u"Greeting");
    EXPECT_TRUE(quiet([&] { return Find(host, 5, u"Greeting", after_deletes) != nullptr; }));

    // Screens in every mode.
    for (int mode = 0; mode <= 11; ++mode)
        protocol.request_screen(id, static_cast<std::uint8_t>(mode));
    ASSERT_TRUE(pump_until([&] { return host.screens.size() == 12; }));
    // The streamed front() is evaluated only when the expectation fails, so it is not called on an
    // empty list.
    EXPECT_TRUE(host.statuses.empty()) << host.statuses.front();
    for (int mode = 0; mode <= 11; ++mode) {
        // Screens are expected in the order they were asked for, so the index is the mode, which
        // byte 0 repeats. The PNG data starts after a head of 5 bytes.
        const Bytes &image = host.screens[static_cast<std::size_t>(mode)];
        ASSERT_EQ(image[0], mode);
        if (mode < 4)
            continue;
        const TDecodedPng png = DecodePng(image.data() + 5, image.size() - 5);
        ASSERT_TRUE(png.ok) << "mode " << mode;
        if (mode >= 8) {
            EXPECT_EQ(image[1] | image[2] << 8, 0xFFFF);
            // Bit 1 of the mode halves the width and bit 0 chooses a palette over grey: mode 8 is
            // 320 grey, 9 is 320 palette, 10 is 160 grey and 11 is 160 palette.
            EXPECT_EQ(png.width, mode & 2 ? 160u : 320u) << "mode " << mode;
            EXPECT_EQ(png.colourType, mode & 1 ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_GRAY);
        }
    }

    // A new name, checked by its CRC; chat to the calculator, and a script
    // with a screen in it (answered after both, in order).
    ASSERT_TRUE(protocol.send_calc_name(id, u"Desk 7"));
    protocol.send_chat_message(id, u"Hello calculator");
    const Bytes script = {237, 0, 252, 9};
    // The last byte of this head is the script's length, 4 here, so the whole message is 10 bytes.
    // The 9 that ends the script is the mode the thirteenth screen must report.
    Bytes m = {236, 2, 0, 0, 0, static_cast<std::uint8_t>(script.size())};
    m.insert(m.end(), script.begin(), script.end());
    post_raw(m);
    ASSERT_TRUE(pump_until([&] { return host.screens.size() == 13; }));
    EXPECT_EQ(host.screens[12][0], 9);

    // Exam mode: begun over the link, screens refused, information still
    // given; ended by a message carrying the exam's identity.
    const std::uint8_t clock[6] = {26, 12, 14, 9, 0, 0};
    const Bytes begin = ExamData(true, 0x5151, 600);
    ASSERT_TRUE(protocol.send_exam_mode(id, begin.data(), begin.size(), clock));
    protocol.request_calc_info(id);
    // The first information came with the greeting, so a second one shows that the calculator
    // still answers after the exam message.
    ASSERT_TRUE(pump_until([&] { return host.infos.size() == 2; }));
    protocol.request_screen(id, 8);
    EXPECT_TRUE(quiet([&] { return host.screens.size() > 13; })) << "no screen in exam mode";
    const Bytes end = ExamData(false, 0x5151, 0);
    ASSERT_TRUE(protocol.send_exam_mode(id, end.data(), end.size(), clock));
    protocol.request_screen(id, 8);
    ASSERT_TRUE(pump_until([&] { return host.screens.size() == 14; })) << "screens again once the exam ended";

    // The calculator's event loop has to end before its system is read directly below.
    calculator.Stop();
    CSystem &system = calculator.System();
    EXPECT_EQ(system.linkProtocolVersion, 2);
    EXPECT_TRUE(system.linkHello);
    EXPECT_EQ(system.examState.active, 0);
    EXPECT_EQ(std::u16string(system.calcName), u"Desk 7");
    ASSERT_GE(system.chatCount, 1);
    bool chatted = false;
    for (int i = 0; i < system.chatCount; ++i)
        chatted |= std::u16string(system.chatMessages[i]) == u"Hello calculator";
    EXPECT_TRUE(chatted);
    EXPECT_NE(system.FindApp(u"MyApp"), nullptr);
    EXPECT_LT(system.FindNoteIndex(u"Greeting"), 0);

    // The layer stops before the queue is drained, so that it adds nothing behind the loop.
    // Messages still waiting hold payload references, which drop_message disposes of.
    layer.stop();
    int code;
    std::string from;
    std::uint64_t param;
    while (app.queue.try_pop(code, from, param))
        drop_message(code, param);
}

} // namespace
