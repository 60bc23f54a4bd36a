// USB_manager is the thread that owns every USB HID device of the device
// table: it finds them (on start and on every device change), opens them,
// hands each complete input report to the Device_manager and writes the
// reports that device objects send. A USB_listener turns hot-plug events
// into rescans. All HID access goes through a Hid_backend.
#pragma once

#include "source/device/device_port.h"
#include "source/device/device_table.h"
#include "source/device/message_queue.h"
#include "source/device/message_target.h"
#include "source/device/platform/thread.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

class Hid_backend;
class USB_listener;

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

class USB_manager : public Message_target, public Thread {
public:
    USB_manager(Message_target *target, const Device_table *table, Hid_backend *backend,
                Hotplug hotplug = Hotplug::udev);
    ~USB_manager() override;

    void receive(int code, const std::string &device_id, std::uint64_t param) override;

protected:
    void run() override;

private:
    void io_loop();
    void drain_queue();
    // false when the port ended (and was forgotten).
    bool read_complete(Device_port &port);
    void write(const std::string &device_id, std::uint64_t param);
    void rescan();
    void enumerate_entry(std::set<std::string> &unseen, std::set<std::string> &present,
                         const Device_table_entry &entry);
    std::string id_for(const std::string &serial, const std::string &path,
                       const std::set<std::string> &claimed) const;
    void report_open_failure(const std::string &path, const struct Hid_open_failure &failure);
    void report_unusable(const std::string &path);
    void report_error(const std::string &id, const std::string &text);
    void close_port(Device_port &port);
    void depart(std::string id); // by value: it may name the port it erases
    void drop(const std::string &id);

    Message_target *m_target;
    const Device_table *m_table;
    Hid_backend *m_backend;
    Hotplug m_hotplug;
    std::map<std::string, std::unique_ptr<Device_port>> m_ports;
    std::set<std::string> m_refused_paths; // told once while they stay present
    // Kept across reopenings: what a former opening left queued counts.
    std::map<std::string, std::shared_ptr<Link_budget>> m_budgets;
    std::optional<std::chrono::steady_clock::time_point> m_rescan_due;
    Message_queue m_queue;
    bool m_running = false;
};
