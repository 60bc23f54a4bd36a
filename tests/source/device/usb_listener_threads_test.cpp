/*
 * Runs watch_device_changes on its own thread against a socket pair and checks what makes the
 * watch end. The test writes to one end or closes it, the watch gets the other, and a
 * Recording_target collects the rescan requests it posts. The destructor of a std::async future
 * waits for its thread, so the watch has to end before a test can return.
 */
#include "source/device/message_codes.h"
#include "source/device/platform/auto_reset_event.h"
#include "source/device/usb/usb_listener.h"
#include "tests/source/device/support/recording_target.h"

#include <gtest/gtest.h>

#include <future>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A change source: one end of a socket pair, the other end the "kernel".
struct Change_source {
    int fds[2] = {-1, -1};
    // SOCK_SEQPACKET keeps packet boundaries, so two announce calls stay two packets and each
    // one-byte recv takes exactly one.
    Change_source() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds), 0); }
    ~Change_source()
    {
        for (int fd : fds)
            if (fd >= 0)
                close(fd);
    }
    void announce() { EXPECT_EQ(send(fds[1], "x", 1, MSG_NOSIGNAL), 1); }
    void hang_up()
    {
        close(fds[1]);
        // Marks the end as closed, or the destructor would close the same number again.
        fds[1] = -1;
    }
    std::function<void()> take()
    {
        // MSG_DONTWAIT makes this return at once when nothing is waiting.
        return [fd = fds[0]] {
            char b;
            (void)recv(fd, &b, 1, MSG_DONTWAIT);
        };
    }
};

} // namespace

TEST(UsbListener, EachChangeAsksForOneRescanAndStopEndsTheWatch)
{
    Change_source source;
    Auto_reset_event stop;
    Recording_target manager;
    auto watch = std::async(std::launch::async, [&] {
        return watch_device_changes(source.fds[0], source.take(), stop, &manager);
    });
    source.announce();
    source.announce();
    ASSERT_TRUE(manager.wait_for(MSG_DEVICE_CHANGE, 2));
    stop.signal();
    ASSERT_EQ(watch.wait_for(2s), std::future_status::ready);
    EXPECT_EQ(watch.get(), Watch_end::stopped);
    EXPECT_EQ(manager.count(MSG_DEVICE_CHANGE), 2u);
}

TEST(UsbListener, AHungUpSourceEndsTheWatchInsteadOfSpinning)
{
    Change_source source;
    Auto_reset_event stop;
    Recording_target manager;
    source.hang_up();
    auto watch = std::async(std::launch::async, [&] {
        return watch_device_changes(source.fds[0], source.take(), stop, &manager);
    });
    const bool ended = watch.wait_for(2s) == std::future_status::ready;
    stop.signal(); // ends a watch that kept going, so the test cannot hang
    ASSERT_TRUE(ended) << "the watch gives up a source that hung up";
    EXPECT_EQ(watch.get(), Watch_end::source_failed);
    EXPECT_LE(manager.count(MSG_DEVICE_CHANGE), 1u) << "no stream of rescans";
}
