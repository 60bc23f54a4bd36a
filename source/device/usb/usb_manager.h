// USB_manager is the I/O manager of the USB HID devices of the device
// table: it looks for them on start, on every device change and shortly
// after a port failed, names them by serial number, refuses the ones it
// cannot use, and paces the reports it writes to a calculator. A
// USB_listener turns hot-plug events into rescans.
#pragma once

#include "source/device/io_manager.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

// Where device changes come from: a udev monitor (or a periodic rescan where
// udev is absent), or nowhere (the caller posts MSG_DEVICE_CHANGE itself).
enum class Hotplug { udev, none };

// A report must hold its id, a sequence number and one message byte; a
// device whose report descriptor gives less is refused.
constexpr int HID_MIN_REPORT_LENGTH = 3;
// After a failed read the port is ended at once and the devices are looked
// for again this much later, so that a calculator still plugged in comes
// back fresh without a failing one being reopened in a tight loop.
constexpr std::chrono::milliseconds USB_RESCAN_AFTER_READ_FAILURE{500};

// Installing this file lets the logged-in user open the calculator.
constexpr const char *UDEV_RULE_FILE = "packaging/udev/70-linkdesk.rules";
constexpr const char *UDEV_RULE_INSTALLED = "/etc/udev/rules.d/70-linkdesk.rules";

class USB_manager : public Io_manager {
public:
    USB_manager(Message_target *target, const Device_table *table, Transport *transport,
                Hotplug hotplug = Hotplug::udev);
    ~USB_manager() override;

protected:
    void run() override;
    int wait_timeout_ms() override;
    void after_wait(bool timed_out) override;
    void handle_control(int code, std::uint64_t param) override;
    void after_write(const Device_port &port) override;
    void after_link_lost() override;

private:
    void rescan();
    void enumerate_entry(std::set<std::string> &unseen, std::set<std::string> &present,
                         const Device_table_entry &entry);
    std::string id_for(const std::string &serial, const std::string &path,
                       const std::set<std::string> &claimed) const;
    void report_open_failure(const std::string &path, const Open_failure &failure);
    void report_unusable(const std::string &path);

    Hotplug m_hotplug;
    std::set<std::string> m_refused_paths; // told once while they stay present
    std::optional<std::chrono::steady_clock::time_point> m_rescan_due;
};
