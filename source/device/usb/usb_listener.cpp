/*
 * Runs a thread that turns udev events into MSG_DEVICE_CHANGE posts to the manager; it opens no
 * device itself. The thread blocks in poll on the stop event and the monitor together. If the
 * monitor cannot be set up or later fails, the same thread goes over to posting at a fixed period.
 * In both modes the stop event ends it.
 */
#include "source/device/usb/usb_listener.h"

#include "source/device/message_codes.h"
#include "source/device/message_target.h"

#include <cerrno>
#include <libudev.h>
#include <poll.h>

namespace {

constexpr std::chrono::milliseconds kFallbackPeriod{2000};

} // namespace

USB_listener::~USB_listener()
{
    // run uses m_stop and m_manager, so the thread must be over before the members go.
    stop();
    join();
}

void USB_listener::stop() { m_stop.signal(); }

void USB_listener::run()
{
    udev *context = udev_new();
    // The "udev" source delivers events after the rules have run, so the node's permissions are
    // already set when the rescan tries to open it.
    udev_monitor *monitor = context ? udev_monitor_new_from_netlink(context, "udev") : nullptr;
    if (!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor) < 0) {
        if (monitor)
            udev_monitor_unref(monitor);
        if (context)
            udev_unref(context);
        poll_periodically();
        return;
    }
    const Watch_end end = watch_device_changes(
        udev_monitor_get_fd(monitor),
        [monitor] {
            // Receiving takes the event off the socket; left there, it would keep the descriptor
            // readable and the loop spinning.
            if (udev_device *d = udev_monitor_receive_device(monitor))
                udev_device_unref(d);
        },
        m_stop, m_manager);
    udev_monitor_unref(monitor);
    udev_unref(context);
    if (end == Watch_end::source_failed)
        poll_periodically();
}

Watch_end watch_device_changes(int fd, const std::function<void()> &take_event,
                               Auto_reset_event &stop, Message_target *manager)
{
    pollfd fds[2] = {{stop.fd(), POLLIN, 0}, {fd, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return Watch_end::source_failed;
        }
        // Stop is looked at first, so it wins over a change that is waiting as well.
        if (fds[0].revents)
            return Watch_end::stopped;
        // Checked before the event is taken, because a broken descriptor would wake poll again at
        // once, for ever.
        if (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL))
            return Watch_end::source_failed;
        if (fds[1].revents) {
            // Any add, remove or change is worth a rescan.
            take_event();
            manager->post_no_device(MSG_DEVICE_CHANGE, 0);
        }
    }
}

void USB_listener::poll_periodically()
{
    // The wait comes first, so the first post is one period after the fallback starts; a stop cuts
    // the wait short.
    while (!m_stop.wait_for(kFallbackPeriod))
        m_manager->post_no_device(MSG_DEVICE_CHANGE, 0);
}
