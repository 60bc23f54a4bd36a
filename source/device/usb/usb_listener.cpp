#include "source/device/usb/usb_listener.h"

#include "source/device/message_codes.h"
#include "source/device/message_target.h"

#include <libudev.h>
#include <poll.h>

namespace {

constexpr std::chrono::milliseconds kFallbackPeriod{2000};

} // namespace

USB_listener::~USB_listener()
{
    stop();
    join();
}

void USB_listener::stop() { m_stop.signal(); }

void USB_listener::run()
{
    udev *context = udev_new();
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
    pollfd fds[2] = {{m_stop.fd(), POLLIN, 0}, {udev_monitor_get_fd(monitor), POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[0].revents)
            break;
        if (fds[1].revents) {
            // Any add, remove or change is worth a rescan.
            if (udev_device *d = udev_monitor_receive_device(monitor))
                udev_device_unref(d);
            m_manager->post_no_device(MSG_DEVICE_CHANGE, 0);
        }
    }
    udev_monitor_unref(monitor);
    udev_unref(context);
}

void USB_listener::poll_periodically()
{
    while (!m_stop.wait_for(kFallbackPeriod))
        m_manager->post_no_device(MSG_DEVICE_CHANGE, 0);
}
