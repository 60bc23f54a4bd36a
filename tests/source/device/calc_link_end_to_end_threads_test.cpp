// The desktop's protocol core talks through the whole device layer (device
// manager, emulator socket manager, calculator device) to a small scripted
// calculator on a Unix socket: hello, information, version handshake,
// clock, a content list, objects both ways, a screen, chat and a poll.
#include "Tamsk/link/link_header.h"
#include "Tamsk/toolboxes/crc16.h"
#include "source/device/device_layer.h"
#include "source/device/message_codes.h"
#include "source/device/message_queue.h"
#include "source/device/payloads.h"
#include "source/device/protocol/calc_commands.h"
#include "source/device/protocol/calc_protocol.h"
#include "tests/source/device/support/link_message_head.h"
#include "tests/source/device/support/queued_app.h"
#include "tests/source/device/support/recording_host.h"
#include "tests/source/device/support/scripted_transport.h"
#include "tests/source/device/support/socket_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds an object message as a version 2 sender would. The six-byte head comes first, then four
// object bytes, the name as little-endian UTF-16 and the data. The CRC has to be set before
// compressing, because receivers check it over the decompressed message.
Bytes compressed_object_message(std::uint8_t command, std::uint8_t version, std::uint8_t type,
                                const std::u16string &name, const Bytes &data)
{
    Bytes m = message_head(command, version, static_cast<std::uint32_t>(4 + 2 * name.size() + data.size()));
    // The name length counts bytes, not characters: "Notes" gives 10. The two zeros hold the place
    // of the CRC.
    m.insert(m.end(), {type, static_cast<std::uint8_t>(2 * name.size()), 0, 0});
    for (char16_t c : name)
        m.insert(m.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8)});
    m.insert(m.end(), data.begin(), data.end());
    std::uint16_t crc;
    TLinkHeader(m.data(), m.size()).SetCrc(crc);
    // Compress returns the size of what follows the six-byte head, so the head is added back
    // before the unused tail is cut off.
    m.resize(TLinkHeader(m.data(), m.size()).Compress() + 6);
    return m;
}

// Repetitive text that compresses well. The seed shifts the start within the 20 characters, so
// seed 1 begins "he quick" and seed 3 begins with the space after "The"; objects that get mixed up
// therefore differ in content.
Bytes fox_text(std::size_t n, std::uint8_t seed)
{
    Bytes d(n);
    for (std::size_t i = 0; i < n; ++i)
        d[i] = static_cast<std::uint8_t>("The quick brown fox "[(i + seed) % 20]);
    return d;
}

// The calculator's end: reads whole messages (by the length rule, with the
// desktop's short requests) and answers them from a script.
class Scripted_calculator {
public:
    // Filled before the thread starts and constant afterwards, so the test may compare against
    // them without taking the lock.
    const Bytes program = fox_text(300, 1), note = fox_text(20000, 2);

    explicit Scripted_calculator(Socket_server &server) : m_server(server) {}
    // The loop looks at the stop flag after each wait of at most 20 ms, so the join is short. The
    // thread is not joinable when a test assertion failed before run was called.
    ~Scripted_calculator()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // Call this only once the server has accepted a client, because the loop reads from the
    // client's descriptor straight away.
    void run()
    {
        m_thread = std::thread([this] { loop(); });
    }
    // Returns a copy made under the lock, since the calculator's thread may still be appending.
    std::vector<Bytes> received()
    {
        std::lock_guard lock(m_mutex);
        return m_received;
    }
    int version() const { return m_version; }

private:
    // The stream has no message borders: one read may hold several short requests or just a piece
    // of a large object. Bytes therefore collect in the buffer, and whole messages are taken off
    // its front until only an incomplete one is left.
    void loop()
    {
        Bytes buffer;
        while (!m_stop) {
            pollfd p{m_server.client_fd(), POLLIN, 0};
            if (poll(&p, 1, 20) != 1)
                continue;
            std::uint8_t chunk[4096];
            const ssize_t n = recv(m_server.client_fd(), chunk, sizeof chunk, 0);
            // Zero means the desktop closed its end and a negative value is an error; both finish
            // the thread.
            if (n <= 0)
                return;
            buffer.insert(buffer.end(), chunk, chunk + n);
            while (std::size_t size = whole_message(buffer)) {
                Bytes message(buffer.begin(), buffer.begin() + size);
                buffer.erase(buffer.begin(), buffer.begin() + size);
                {
                    // The lock covers only the append, so the test can read the list while an
                    // answer is being sent.
                    std::lock_guard lock(m_mutex);
                    m_received.push_back(message);
                }
                answer(message);
            }
        }
    }
    // Gives the size of the first message in the buffer, or 0 while more bytes are needed. The
    // short forms must be sorted out first, as they have no length field to read.
    static std::size_t whole_message(const Bytes &b)
    {
        if (b.empty())
            return 0;
        const std::uint8_t c = b[0];
        // From the desktop, the content list and information requests are
        // one byte long as well.
        if (c <= 221 || c == 239 || c == 251 || c == 255 || c == CMD_LIST_CONTENT || c == CMD_CALC_INFO)
            return 1;
        if (c == 237 || c == 240 || c == CMD_SCREEN)
            return b.size() >= 2 ? 2 : 0;
        if (b.size() < 6)
            return 0;
        // The big-endian length leaves out the six-byte head: a clock message with length 10 is
        // complete at 16 bytes.
        const std::size_t total = 6 + std::size_t{ReadBigEndian32(b.data() + 2)};
        return b.size() >= total ? total : 0;
    }
    void send(const Bytes &m) { m_server.send_bytes(m); }
    // Runs on the calculator's thread. Commands without a case, such as the clock and incoming
    // objects, are only recorded.
    void answer(const Bytes &m)
    {
        // Information is requested before the reset, so that reply still carries version 0. The
        // handshake replies write their version bytes themselves.
        const std::uint8_t v = static_cast<std::uint8_t>(m_version.load());
        switch (m[0]) {
        case CMD_HELLO:
            send({HELLO_REPLY_EMULATOR});
            break;
        case CMD_CALC_INFO: {
            Bytes info = message_head(CMD_CALC_INFO, v, 108);
            // The zeros also serve as terminators for the name and the model, and as the values of
            // the fields not set below.
            Bytes block(108, 0);
            const char16_t name[] = u"Ada";
            for (int i = 0; i < 3; ++i)
                block[2 * i] = static_cast<std::uint8_t>(name[i]);
            block[64] = 0x10; // version code low word
            block[72] = 0x07; // revision
            std::memcpy(block.data() + 92, "Vexa_Orvane", 11);
            info.insert(info.end(), block.begin(), block.end());
            send(info);
            break;
        }
        // The reset puts the calculator at version 1 and makes it offer version 2, which starts
        // the handshake.
        case CMD_PROTOCOL_RESET:
            m_version = 1;
            send(Bytes{CMD_PROTOCOL_VERSION, 1, 0, 0, 0, 1, 2});
            break;
        case CMD_PROTOCOL_VERSION:
            // Only a higher version is taken over and offered back. Without this strict
            // comparison, two ends that echo each other's version could go on forever.
            if (m[6] > m_version) {
                m_version = m[6];
                send(Bytes{CMD_PROTOCOL_VERSION, m[6], 0, 0, 0, 1, m[6]});
            }
            break;
        case CMD_LIST_CONTENT:
            send(compressed_object_message(CMD_OBJECT, v, OBJ_TYPE_PROGRAM, u"P1", program));
            send(compressed_object_message(CMD_OBJECT, v, OBJ_TYPE_NOTE, u"Notes", note));
            // A message with length 0 marks the end of the list, so it has to follow the last
            // object.
            send(message_head(CMD_LIST_CONTENT, v, 0));
            break;
        case CMD_SCREEN: {
            // The requested byte is echoed as the first image byte, which shows that the request's
            // argument arrived.
            const Bytes image = {m[1], 1, 2, 3, 4, 5, 6, 7};
            const std::uint16_t crc = CalcCrc16(image.data(), image.size());
            Bytes answer = message_head(CMD_SCREEN, v, static_cast<std::uint32_t>(image.size() + 2));
            // A screen's CRC goes high byte first, unlike the CRC of an object. The length counts
            // these two bytes: 8 + 2 = 10.
            answer.insert(answer.end(), {static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)});
            answer.insert(answer.end(), image.begin(), image.end());
            send(answer);
            break;
        }
        case CMD_POLL: {
            // The first four bytes are the answer word, low byte first, here 42; the rest is the
            // answer's data.
            const Bytes data = {42, 0, 0, 0, 'y', 'e', 's'};
            send(compressed_object_message(CMD_POLL, v, 0, u"Q", data));
            const char16_t hello[] = u"Hi!";
            Bytes chat = message_head(CMD_CHAT_MESSAGE, v, 8);
            // Four rounds for three characters, so that the terminator is sent too and the length
            // of 8 is right.
            for (int i = 0; i < 4; ++i)
                chat.insert(chat.end(), {static_cast<std::uint8_t>(hello[i]), 0});
            send(chat);
            break;
        }
        default:
            break;
        }
    }

    Socket_server &m_server;
    // Joined in the destructor's body, before the members it uses are destroyed.
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    // Atomic because the test polls it while the calculator's thread changes it.
    std::atomic<int> m_version{0};
    std::mutex m_mutex;
    std::vector<Bytes> m_received;
};

} // namespace

TEST(CalcLinkEndToEnd, DesktopTalksToAScriptedCalculatorOverTheEmulatorSocket)
{
    Temp_folder folder;
    Scripted_transport no_usb;
    Socket_server server(folder.path() + "/vexa89");
    Scripted_calculator calculator(server);
    Queued_app app;
    Recording_host host;
    // With no USB and no hotplug, the socket in the temporary folder is the only device to be
    // found.
    Device_layer layer(&app, {&no_usb, Hotplug::none, folder.path(), {}});
    layer.start(false);
    Calc_protocol protocol(layer.device_manager(), &host);
    std::string id;

    // Handles what arrives until the condition holds (false on time-out).
    auto pump_until = [&](const std::function<bool()> &done) {
        // Each call gets its own five seconds.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            int code;
            std::string from;
            std::uint64_t param;
            // The wait is bounded so that conditions which change without a queued message, such
            // as the calculator's version, are looked at again.
            if (!app.queue.try_pop(code, from, param)) {
                app.queue.event().wait_for(20ms);
                continue;
            }
            if (code == MSG_DEVICE_ARRIVED) {
                id = from;
                // Without an entry the calculator would count as unknown, and its version offer
                // would go unanswered.
                host.versions[id] = PROTOCOL_VERSION_DEFAULT; // now in the content tree
                payload_of<Device_arrived>(param)->release();
            } else if (code == MSG_RECEIVED) {
                // Dispatch releases the message's reference, so nothing is released here.
                protocol.dispatch(from, payload_of<Device_data>(param));
            } else {
                drop_message(code, param);
            }
        }
        return true;
    };

    ASSERT_TRUE(pump_until([&] { return !id.empty(); })) << "the emulator socket is found";
    ASSERT_TRUE(server.accept_client());
    calculator.run();

    // A calculator is found: hello, information, reset, clock.
    protocol.send_hello(id);
    protocol.request_calc_info(id);
    protocol.send_protocol_reset(id);
    const std::uint8_t clock[6] = {26, 12, 13, 14, 15, 16};
    protocol.send_clock(id, clock);
    // Both ends are waited for: the calculator reaches version 2 only when the desktop's answer to
    // its offer has arrived.
    ASSERT_TRUE(pump_until([&] {
        return !host.short_messages.empty() && !host.infos.empty() && host.versions[id] == 2 &&
               calculator.version() == 2;
    }));
    EXPECT_EQ(host.short_messages[0], HELLO_REPLY_EMULATOR);
    EXPECT_EQ(host.labels.at(0), u"Ada");
    EXPECT_EQ(host.infos[0].model, "Vexa_Orvane");
    EXPECT_EQ(host.infos[0].version_low, 0x10u);
    EXPECT_EQ(host.infos[0].revision, 7u);

    // Content listing ends with the end marker; the large note came compressed.
    protocol.set_link_busy(id, LINK_BUSY_BULK);
    protocol.request_content_list(id);
    // The end marker comes after both objects, so they are stored by the time it is counted.
    ASSERT_TRUE(pump_until([&] { return host.contents_done == 1; }));
    ASSERT_EQ(host.objects.size(), 2u);
    EXPECT_EQ(host.objects[0].name, u"P1");
    EXPECT_EQ(host.objects[0].type, OBJ_TYPE_PROGRAM);
    EXPECT_EQ(host.objects[0].data, calculator.program);
    EXPECT_EQ(host.objects[1].name, u"Notes");
    EXPECT_EQ(host.objects[1].data, calculator.note);
    EXPECT_FALSE(host.objects[1].to_local);

    // One object the other way, a screen, a poll with its answer and a chat.
    const Bytes mine = fox_text(50000, 3);
    ASSERT_TRUE(protocol.send_object(id, OBJ_TYPE_PROGRAM, u"Mine", mine.data(), mine.size(), false, ""));
    protocol.request_screen(id, 8);
    const std::uint8_t poll[] = {1, 2, 3};
    protocol.send_poll(id, u"Q", poll, sizeof poll);
    // The calculator answers in order and sends the chat last, so the poll answer has been handled
    // and the object received by then.
    ASSERT_TRUE(pump_until([&] { return !host.screens.empty() && !host.chats.empty(); }));
    EXPECT_EQ(host.screens[0], (Bytes{8, 1, 2, 3, 4, 5, 6, 7}));
    ASSERT_EQ(host.poll_answers.size(), 1u);
    EXPECT_EQ(host.poll_answers[0].second, 42u);
    EXPECT_EQ(host.poll_answers[0].first, (Bytes{'y', 'e', 's'}));
    EXPECT_EQ(host.chats[0], u"Hi!");
    EXPECT_TRUE(host.statuses.empty());

    // What the calculator got: the handshake answered once, the clock, the object.
    const auto got = calculator.received();
    int version_answers = 0;
    const Bytes *object = nullptr;
    for (const Bytes &m : got) {
        version_answers += m[0] == CMD_PROTOCOL_VERSION;
        // Points into the local copy, which stays unchanged while the pointer is used.
        if (m[0] == CMD_OBJECT)
            object = &m;
    }
    EXPECT_EQ(version_answers, 1) << "the calculator's second offer is left unanswered";
    ASSERT_NE(object, nullptr);
    Bytes sent = *object;
    TLinkHeader header(sent.data(), sent.size());
    ASSERT_TRUE(header.IsCompressed()) << "version 2 now: large objects travel compressed";
    // The CRC belongs to the uncompressed message, so it is checked on the decompressed copy.
    Bytes copy = header.Decompress();
    ASSERT_FALSE(copy.empty());
    EXPECT_TRUE(TLinkHeader(copy.data(), copy.size()).CheckCrc());
    // Skips the six-byte head, four object bytes and "Mine" as four two-byte characters.
    EXPECT_EQ(Bytes(copy.begin() + 10 + 8, copy.end()), mine);

    layer.stop();
    EXPECT_TRUE(server.peer_closed());
    int code;
    std::string from;
    std::uint64_t param;
    // Messages still queued after the stop may carry payloads, which are released here.
    while (app.queue.try_pop(code, from, param))
        drop_message(code, param);
}
