/*
 * Runs Named_pipe_manager on its own thread against real local sockets in a temporary folder, with
 * a Device_manager between it and a recording app. The manager scans for sockets of known names,
 * connects, and reports each as an arrival whose id is the socket's path. Bytes read come back to
 * the app as whole messages, and sends go either through the device manager or straight to the
 * pipe manager. The later tests cover peers that stop reading, an app that holds on to its
 * messages, and stopping in the middle of a write.
 */
#include "source/device/device_layer.h"
#include "source/device/device_manager.h"
#include "source/device/message_codes.h"
#include "source/device/payloads.h"
#include "source/device/pipe/named_pipe_manager.h"
#include "source/device/pipe/socket_folder.h"
#include "source/device/tamsk_calculator.h"
#include "tests/source/device/support/recording_target.h"
#include "tests/source/device/support/scripted_transport.h"
#include "tests/source/device/support/socket_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>

using namespace std::chrono_literals;

namespace {

std::vector<std::uint8_t> pipe_message(std::uint8_t command, std::size_t body)
{
    // The header is the command, version 2 and the body length with its highest byte first, so the
    // whole message is the body plus 6 bytes. The body's pattern repeats only every 256 bytes,
    // which makes lost or misplaced pieces show.
    std::vector<std::uint8_t> m = {command, 2,
                                   static_cast<std::uint8_t>(body >> 24), static_cast<std::uint8_t>(body >> 16),
                                   static_cast<std::uint8_t>(body >> 8), static_cast<std::uint8_t>(body)};
    for (std::size_t i = 0; i < body; ++i)
        m.push_back(static_cast<std::uint8_t>(i * 7));
    return m;
}

// The pipe manager points to the device manager, the table and the folder's path comes from this
// object too, so pipes is declared last and destroyed first. It stays null until start, since a
// test may want its servers listening before the first scan or may pass its own user check.
struct Pipes : ::testing::Test {
    Temp_folder folder;
    Device_table table = default_device_table();
    Recording_target app;
    Device_factory_map factories{{KIND_CALCULATOR, &Tamsk_calculator::create}};
    Device_manager dm{&app, &factories};
    std::unique_ptr<Named_pipe_manager> pipes;

    std::string path(const std::string &suffix = "") { return folder.path() + "/vexa89" + suffix; }
    void start(Peer_uid_check check = {})
    {
        dm.start();
        pipes = std::make_unique<Named_pipe_manager>(&dm, &table, std::string(), folder.path(),
                                                     std::move(check));
        pipes->start();
        pipes->post_no_device(MSG_START, 0);
    }
    // Both managers get their stop before either is joined. A test may already have stopped and
    // joined the pipe manager itself, so a second stop and a second join must do no harm.
    void TearDown() override
    {
        dm.post_no_device(MSG_STOP, 0);
        if (pipes)
            pipes->post_no_device(MSG_STOP, 0);
        dm.join();
        if (pipes)
            pipes->join();
    }
};

} // namespace

TEST_F(Pipes, TheTenNamesOfABaseName)
{
    start();
    const auto names = pipes->socket_paths("vexa89");
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names[0], path());
    EXPECT_EQ(names[1], path("_1"));
    EXPECT_EQ(names[9], path("_9"));
}

TEST_F(Pipes, AServerStartedWhileRunningIsFoundQuickly)
{
    start();
    // Longer than the 100 ms between scans, so the server appears only after a scan has found
    // nothing.
    std::this_thread::sleep_for(150ms); // a few empty scans first
    const auto started = std::chrono::steady_clock::now();
    Socket_server server(path());
    ASSERT_TRUE(app.wait_for(MSG_DEVICE_ARRIVED));
    const auto found = std::chrono::steady_clock::now() - started;
    // Scans run on every 100 ms time-out; one at start only would never find it.
    EXPECT_LT(found, 5000ms);
    const auto arrival = app.of(MSG_DEVICE_ARRIVED)[0];
    EXPECT_EQ(arrival.device_id, path());
    const auto *notice = payload_of<Device_arrived>(arrival.param);
    EXPECT_EQ(notice->kind, KIND_CALCULATOR);
    EXPECT_EQ(notice->input_report_length, 10240);
    EXPECT_EQ(notice->output_report_length, 0) << "an unsegmented link";
    EXPECT_TRUE(server.accept_client());
}

TEST_F(Pipes, BaseAndBase3AreTwoCalculators)
{
    // Both servers listen before the manager starts. The checks below also expect the arrivals in
    // the order of the names, the base before "_3".
    Socket_server first(path()), third(path("_3"));
    start();
    ASSERT_TRUE(app.wait_for(MSG_DEVICE_ARRIVED, 2));
    const auto arrivals = app.of(MSG_DEVICE_ARRIVED);
    EXPECT_EQ(arrivals[0].device_id, path());
    EXPECT_EQ(arrivals[1].device_id, path("_3"));
}

TEST_F(Pipes, MessagesTravelBothWaysAndLargeOnesReassemble)
{
    Socket_server server(path());
    start();
    ASSERT_TRUE(app.wait_for(MSG_DEVICE_ARRIVED));
    ASSERT_TRUE(server.accept_client());

    // With its header this is 30006 bytes, so it takes at least three reads. The single byte sent
    // after it must come out as a message of its own, which shows that the end of the large one
    // was found exactly.
    const auto big = pipe_message(247, 30000); // arrives in several reads of at most 10240
    server.send_bytes(big);
    server.send_bytes({89});
    ASSERT_TRUE(app.wait_for(MSG_RECEIVED, 2));
    const auto got = app.data_of(MSG_RECEIVED);
    EXPECT_EQ(got[0], big);
    EXPECT_EQ(got[1], std::vector<std::uint8_t>{89});

    const auto out = pipe_message(250, 50000);
    auto *message = new Device_data(out.size());
    std::memcpy(message->bytes(), out.data(), out.size());
    message->serialiser().reset(out.size());
    message->add_ref();
    // Sent through the device manager, so the calculator device has to pass the message on to the
    // pipe manager. The later tests hand their sends to the pipe manager directly.
    dm.receive(MSG_SEND, path(), param_of(message));
    EXPECT_EQ(server.read_bytes(out.size()), out);
}

TEST_F(Pipes, EndOfStreamDepartsAndARestartedServerIsFoundAgain)
{
    auto server = std::make_unique<Socket_server>(path());
    start();
    ASSERT_TRUE(app.wait_for(MSG_DEVICE_ARRIVED));
    ASSERT_TRUE(server->accept_client());
    // Destroying the server closes the connection, which the manager sees as end of stream. The
    // path must become free for scanning again, or the second server on the same name would not be
    // found.
    server.reset();
    ASSERT_TRUE(app.wait_for(MSG_DEVICE_DEPARTED));
    EXPECT_EQ(app.of(MSG_DEVICE_DEPARTED)[0].device_id, path());

    Socket_server again(path());
    // The count includes the first arrival, so 2 means one new arrival.
    ASSERT_TRUE(app.wait_for(MSG_DEVICE_ARRIVED, 2));
    EXPECT_TRUE(again.accept_client());
}

TEST_F(Pipes, ASocketOfAnotherUserIsRefused)
{
    std::atomic<int> asked{0};
    Socket_server server(path());
    start([&](uid_t) {
        ++asked;
        return false;
    });
    ASSERT_TRUE(server.accept_client());
    EXPECT_TRUE(server.peer_closed()) << "the manager hangs up at once";
    // Leaves time for further scans, so a refused socket that was let in on a later try would show
    // up as an arrival.
    std::this_thread::sleep_for(250ms);
    EXPECT_GE(asked, 1);
    EXPECT_EQ(app.count(MSG_DEVICE_ARRIVED), 0u);
}

TEST(SocketFolder, OnlyPrivateFoldersOfThisUserQualify)
{
    Temp_folder folder;
    EXPECT_TRUE(is_private_folder(folder.path()));
    chmod(folder.path().c_str(), 0777);
    EXPECT_FALSE(is_private_folder(folder.path())) << "others may write there";
    // The mode must be private again before the link is tested. Otherwise the folder's own
    // permissions could explain the refusal, and the test would say nothing about links.
    chmod(folder.path().c_str(), 0700);
    const std::string link = folder.path() + "/link";
    ASSERT_EQ(symlink(folder.path().c_str(), link.c_str()), 0);
    EXPECT_FALSE(is_private_folder(link)) << "a link may point anywhere";
    EXPECT_FALSE(is_private_folder("relative/path"));
    EXPECT_FALSE(is_private_folder(""));
}

TEST(DeviceLayer, StartsAndStopsItsThreadsWithDevicesHeld)
{
    Temp_folder folder;
    Scripted_transport backend;
    backend.plug({"/dev/hidraw1", "C1", "M", "P", MAKER_VENDOR_ID, CALCULATOR_PRODUCT_ID, 65, 65});
    Recording_target app;
    Socket_server emulator(folder.path() + "/vexa89");
    {
        Device_layer layer(&app, {&backend, Hotplug::none, folder.path(), {}});
        layer.start(false);
        // One arrival comes from the scripted USB device and one from the emulator, so stop is
        // called with a device of each sort held. Afterwards no backend handle may be open and the
        // emulator must see its connection closed.
        ASSERT_TRUE(app.wait_for(MSG_DEVICE_ARRIVED, 2));
        ASSERT_TRUE(emulator.accept_client());
        layer.stop();
        EXPECT_EQ(layer.device_manager(), nullptr);
    }
    EXPECT_EQ(backend.open_handles(), 0);
    EXPECT_TRUE(emulator.peer_closed());
}

namespace {

// Copies the bytes into a new payload and takes the one reference that goes with the message, so
// the result is to be sent once.
std::uint64_t message_param(const std::vector<std::uint8_t> &bytes)
{
    auto *message = new Device_data(bytes.size());
    std::memcpy(message->bytes(), bytes.data(), bytes.size());
    message->serialiser().reset(bytes.size());
    message->add_ref();
    return param_of(message);
}

// An emulator that never reads but sends a key code every 50 ms, until told
// to stop or its deadline.
class Talker {
public:
    explicit Talker(int fd)
        : m_thread([this, fd] {
              const auto deadline = std::chrono::steady_clock::now() + 15s;
              const std::uint8_t key = 89;
              while (!m_stop && std::chrono::steady_clock::now() < deadline) {
                  // MSG_DONTWAIT keeps a full socket from blocking the loop; that key is simply
                  // not sent and the next round tries again. MSG_NOSIGNAL turns a closed peer into
                  // the EPIPE error, where a signal would end the whole test program.
                  if (::send(fd, &key, 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno == EPIPE)
                      break;
                  std::this_thread::sleep_for(50ms);
              }
          })
    {
    }
    // The thread uses the server's descriptor, so a Talker is declared after its server and joined
    // here before the server goes away.
    ~Talker()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    // Must stay declared before the thread: members are built in this order, and the thread reads
    // the flag as soon as it starts.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

TEST_F(Pipes, StopIsServedWhileAWriteWaitsOnAnEmulatorThatOnlyTalks)
{
    Socket_server server(path());
    start();
    ASSERT_TRUE(app.wait_for(MSG_DEVICE_ARRIVED));
    ASSERT_TRUE(server.accept_client());
    Talker talker(server.client_fd());
    // The body is 8 MiB, far more than a socket buffers by default, and nobody reads at the other
    // end, so the write cannot finish.
    pipes->receive(MSG_SEND, path(), message_param(pipe_message(250, 8 << 20)));
    // Four keys at 50 ms apart have to arrive while the write is still waiting, so the manager
    // cannot be blocked inside it.
    ASSERT_TRUE(app.wait_for(MSG_RECEIVED, 4)) << "the emulator's keys are read meanwhile";
    const auto asked = std::chrono::steady_clock::now();
    pipes->post_no_device(MSG_STOP, 0);
    // The join runs on another thread so that the test can stop waiting after a second. It must
    // have finished before the test ends, because TearDown joins the same manager again.
    auto joined = std::async(std::launch::async, [&] { pipes->join(); });
    const bool in_time = joined.wait_for(1s) == std::future_status::ready;
    if (!in_time)
        server.stop(); // frees a manager stuck in the write, so the test ends
    joined.wait();
    EXPECT_TRUE(in_time) << "stopped after "
                         << std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - asked).count()
                         << " ms";
}

TEST_F(Pipes, AnEmulatorThatTakesNothingIsGivenUpWhileAnotherIsServed)
{
    Socket_server stuck(path()), other(path("_1"));
    start();
    ASSERT_TRUE(app.wait_for(MSG_DEVICE_ARRIVED, 2));
    ASSERT_TRUE(stuck.accept_client());
    ASSERT_TRUE(other.accept_client());
    Talker talker(stuck.client_fd());
    // Built before the clock is read, so the time for filling 8 MiB does not count towards the
    // stall.
    const std::uint64_t big = message_param(pipe_message(250, 8 << 20));
    const auto sent = std::chrono::steady_clock::now();
    pipes->receive(MSG_SEND, path(), big);

    const auto out = pipe_message(247, 3000);
    pipes->receive(MSG_SEND, path("_1"), message_param(out));
    EXPECT_EQ(other.read_bytes(out.size()), out) << "the other emulator is written meanwhile";
    other.send_bytes({240, 7});
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    bool other_read = false;
    while (!other_read && std::chrono::steady_clock::now() < deadline) {
        // Waiting for a number of messages would not do, since the stuck emulator's keys are
        // recorded under the same code. The loop looks for the other emulator's id instead.
        for (const auto &m : app.of(MSG_RECEIVED))
            other_read = other_read || m.device_id == path("_1");
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(other_read) << "and read meanwhile";

    ASSERT_TRUE(app.wait_for(MSG_DEVICE_DEPARTED, 1, 10000ms));
    const auto waited = std::chrono::steady_clock::now() - sent;
    const auto departed = app.of(MSG_DEVICE_DEPARTED);
    ASSERT_EQ(departed.size(), 1u);
    EXPECT_EQ(departed[0].device_id, path()) << "only the stuck emulator";
    // The stall is timed by bytes written, not by traffic in general: the Talker keeps the link
    // busy in the other direction, yet the port must still be given up on time. The margins on
    // both sides allow for scheduling.
    EXPECT_GE(waited, PIPE_WRITE_STALL - 500ms) << "its talking does not count as progress";
    EXPECT_LT(waited, PIPE_WRITE_STALL + 3s);
    const auto errors = app.of(MSG_DEVICE_ERROR);
    ASSERT_EQ(errors.size(), 1u) << "the reason is told, not only logged";
    EXPECT_EQ(errors[0].device_id, path());
    EXPECT_NE(payload_of<Device_error>(errors[0].param)->text.find("took none of the data"), std::string::npos);
}

TEST_F(Pipes, AFloodIsHeldBackAtTheBoundAndArrivesWholeOnceTaken)
{
    Socket_server server(path());
    start();
    ASSERT_TRUE(app.wait_for(MSG_DEVICE_ARRIVED));
    ASSERT_TRUE(server.accept_client());
    app.release_all();
    // The app holds every message it gets, as a busy main window does. The
    // emulator sends one-byte messages, numbered so that their order shows,
    // until its socket takes no more: the manager has stopped reading.
    const std::size_t per_message = 1 + LINK_PAYLOAD_COST;
    std::vector<std::uint8_t> stream;
    const std::size_t limit = 64u << 20;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (stream.size() < limit && std::chrono::steady_clock::now() < deadline) {
        pollfd p{server.client_fd(), POLLOUT, 0};
        // Half a second without room to write may just mean a slow manager. It counts as held back
        // only if the app also holds more than the bound; otherwise the loop tries again.
        if (poll(&p, 1, 500) != 1) {
            if (app.count(MSG_RECEIVED) * per_message > LINK_QUEUE_BOUND)
                break;
            continue;
        }
        std::vector<std::uint8_t> keys(10240);
        // The numbering follows the position in the whole stream, so it carries on across chunks:
        // after 10240 bytes the next value is 10240 % 200 = 40.
        for (std::size_t i = 0; i < keys.size(); ++i)
            keys[i] = static_cast<std::uint8_t>((stream.size() + i) % 200);
        const ssize_t n = ::send(server.client_fd(), keys.data(), keys.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ASSERT_TRUE(n > 0 || errno == EAGAIN) << "the manager hung up after " << stream.size() << " bytes";
        // A send may take only part of the chunk. Just the accepted bytes are recorded, and the
        // next chunk is numbered from there, so stream stays an exact copy of what the manager was
        // sent.
        if (n > 0)
            stream.insert(stream.end(), keys.begin(), keys.begin() + n);
    }
    ASSERT_LT(stream.size(), limit) << "the manager never stopped reading";
    const std::size_t held = app.count(MSG_RECEIVED) * per_message;
    EXPECT_GT(held, LINK_QUEUE_BOUND);
    // At most what one chunk read within the bound turns into.
    EXPECT_LE(held, LINK_QUEUE_BOUND + PIPE_CHUNK_SIZE * per_message) << "memory held stays near the bound";

    // Held back, it cannot take what it is sent: that is not held against it.
    const auto out = pipe_message(247, 1 << 20);
    pipes->receive(MSG_SEND, path(), message_param(out));
    // Longer than the stall limit, so a manager that still timed the write while it was held back
    // would by now have reported an error and dropped the port.
    std::this_thread::sleep_for(PIPE_WRITE_STALL + 1s);
    EXPECT_EQ(app.count(MSG_DEVICE_ERROR), 0u);
    EXPECT_EQ(app.count(MSG_DEVICE_DEPARTED), 0u) << "held back, never dropped";

    // The app catches up: the manager reads on, and every message arrives
    // once, in order; the emulator then takes what it was sent.
    auto peer_reads = std::async(std::launch::async, [&] { return server.read_bytes(out.size(), 30000ms); });
    std::vector<std::uint8_t> arrived;
    const auto catch_up = std::chrono::steady_clock::now() + 60s;
    while (arrived.size() < stream.size() && std::chrono::steady_clock::now() < catch_up) {
        // take_all hands the recorded messages over with their references. The bytes are copied
        // out before drop_message gives the reference back, and it is these releases that bring
        // the total under the bound and let the manager read again.
        for (const Recorded_message &m : app.take_all()) {
            if (m.code == MSG_RECEIVED) {
                auto *d = payload_of<Device_data>(m.param);
                arrived.insert(arrived.end(), d->bytes(), d->bytes() + d->size());
            }
            drop_message(m.code, m.param);
        }
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(arrived == stream) << arrived.size() << " of " << stream.size() << " bytes arrived";
    EXPECT_TRUE(peer_reads.get() == out) << "the emulator took what it was sent";
    EXPECT_EQ(app.count(MSG_DEVICE_DEPARTED), 0u);
}

TEST_F(Pipes, AFailedWriteIsReportedAndThenThePortDeparts)
{
    Socket_server server(path());
    start();
    ASSERT_TRUE(app.wait_for(MSG_DEVICE_ARRIVED));
    ASSERT_TRUE(server.accept_client());
    // Closes only the direction towards the emulator. The manager's write fails while its reading
    // side sees no end of stream, so the departure stems from the failed write.
    ASSERT_EQ(shutdown(server.client_fd(), SHUT_RD), 0) << "the emulator takes nothing more";
    pipes->receive(MSG_SEND, path(), message_param(pipe_message(247, 100)));
    ASSERT_TRUE(app.wait_for(MSG_DEVICE_DEPARTED));
    const auto messages = app.messages();
    std::vector<int> codes;
    // Arrivals are left out so that the rest can be compared as one exact sequence: a second
    // error, or a departure ahead of the error, would fail.
    for (const auto &m : messages)
        if (m.code != MSG_DEVICE_ARRIVED)
            codes.push_back(m.code);
    EXPECT_EQ(codes, (std::vector<int>{MSG_DEVICE_ERROR, MSG_DEVICE_DEPARTED}))
        << "told once, as a USB write failure is, before the port ends";
    const auto error = app.of(MSG_DEVICE_ERROR);
    ASSERT_EQ(error.size(), 1u);
    EXPECT_EQ(error[0].device_id, path());
    EXPECT_NE(payload_of<Device_error>(error[0].param)->text.find("failed"), std::string::npos);
}
