// USB_listener watches for HID devices coming and going (a udev monitor on
// the hidraw subsystem) and asks its USB_manager to rescan. Where udev is
// not available, or its monitor fails, it asks for a rescan every two
// seconds instead.
#pragma once

#include "source/device/platform/auto_reset_event.h"
#include "source/device/platform/thread.h"

#include <functional>

class Message_target;

enum class Watch_end { stopped, source_failed };

// Posts a rescan to manager for every event that take_event reads from the
// change source behind fd, until stop is signalled or the source reports an
// error or a hang-up.
Watch_end watch_device_changes(int fd, const std::function<void()> &take_event,
                               Auto_reset_event &stop, Message_target *manager);

class USB_listener : public Thread {
public:
    explicit USB_listener(Message_target *manager) : m_manager(manager) {}
    ~USB_listener() override;
    // Ends the thread, also when it is still starting.
    void stop();

protected:
    void run() override;

private:
    void poll_periodically();
    Message_target *m_manager;
    Auto_reset_event m_stop;
};
