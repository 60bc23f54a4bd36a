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

#include <map>
#include <memory>
#include <set>
#include <string>

class Hid_backend;
class USB_listener;

// Where device changes come from: a udev monitor (or a periodic rescan where
// udev is absent), or nowhere (the caller posts MSG_DEVICE_CHANGE itself).
enum class Hotplug { udev, none };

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
    void read_complete(Device_port &port);
    void write(const std::string &device_id, std::uint64_t param);
    void rescan();
    void enumerate_entry(std::set<std::string> &unseen, std::set<std::string> &present,
                         const Device_table_entry &entry);
    std::string id_for(const std::string &serial, const std::string &path,
                       const std::set<std::string> &claimed) const;
    void report_open_failure(const std::string &path, const struct Hid_open_failure &failure);
    void close_port(Device_port &port);

    Message_target *m_target;
    const Device_table *m_table;
    Hid_backend *m_backend;
    Hotplug m_hotplug;
    std::map<std::string, std::unique_ptr<Device_port>> m_ports;
    std::set<std::string> m_refused_paths; // told once while they stay present
    Message_queue m_queue;
    bool m_running = false;
};
