#include "source/device/usb/usb_manager.h"

#include "source/device/message_codes.h"
#include "source/device/usb/usb_listener.h"

#include <algorithm>
#include <iostream>
#include <thread>

namespace {

// Keeps a calculator's receive side from being flooded with reports.
constexpr std::chrono::milliseconds kCalculatorWritePause{1};

} // namespace

USB_manager::USB_manager(Message_target *target, const Device_table *table, Transport *transport,
                         Hotplug hotplug)
    : Io_manager(target, table, transport), m_hotplug(hotplug)
{
}

USB_manager::~USB_manager() { join(); }

void USB_manager::run()
{
    std::unique_ptr<USB_listener> listener;
    if (m_hotplug == Hotplug::udev) {
        listener = std::make_unique<USB_listener>(this);
        listener->start();
    }
    set_priority(Thread_priority::time_critical);
    io_loop();
    if (listener) {
        listener->stop();
        listener->join();
    }
}

int USB_manager::wait_timeout_ms()
{
    if (!m_rescan_due)
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        *m_rescan_due - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::int64_t>(left.count(), 0));
}

void USB_manager::after_wait(bool)
{
    if (m_rescan_due && std::chrono::steady_clock::now() >= *m_rescan_due) {
        m_rescan_due.reset();
        rescan();
    }
}

void USB_manager::handle_control(int code, std::uint64_t param)
{
    if (code == MSG_START || code == MSG_DEVICE_CHANGE)
        rescan();
    else
        Io_manager::handle_control(code, param);
}

void USB_manager::after_write(const Device_port &port)
{
    if (port.entry.kind == KIND_CALCULATOR)
        std::this_thread::sleep_for(kCalculatorWritePause);
}

// A device still plugged in comes back freshly opened, without a failing
// one being reopened in a tight loop.
void USB_manager::after_link_lost()
{
    m_rescan_due = std::chrono::steady_clock::now() + USB_RESCAN_AFTER_READ_FAILURE;
}

void USB_manager::rescan()
{
    const std::vector<std::string> held = port_ids();
    std::set<std::string> unseen(held.begin(), held.end());
    std::set<std::string> present;
    for (const Device_table_entry &entry : table())
        enumerate_entry(unseen, present, entry);
    // A refused device that went away is told about again when it returns.
    for (auto it = m_refused_paths.begin(); it != m_refused_paths.end();)
        it = present.count(*it) ? std::next(it) : m_refused_paths.erase(it);
    for (const std::string &id : unseen)
        depart(id);
}

// The id of a device: its serial number, or its path when it has none. A
// second device reporting a serial number already taken by another path gets
// the path appended, so two devices never share one id.
std::string USB_manager::id_for(const std::string &serial, const std::string &path,
                                const std::set<std::string> &claimed) const
{
    if (serial.empty())
        return path;
    const std::string qualified = serial + "@" + path;
    if (holds(qualified))
        return qualified;
    auto taken = [&](const std::string &id) {
        if (claimed.count(id))
            return true;
        const Device_port *held = port(id);
        return held && held->path != path;
    };
    return taken(serial) ? qualified : serial;
}

void USB_manager::enumerate_entry(std::set<std::string> &unseen, std::set<std::string> &present,
                                  const Device_table_entry &entry)
{
    std::set<std::string> claimed;
    for (const Link_record &record : transport().enumerate(entry)) {
        present.insert(record.path);
        const std::string id = id_for(record.serial_number, record.path, claimed);
        claimed.insert(id);
        if (unseen.erase(id) || holds(id))
            continue;
        // Not taken back while much of what it sent before still waits.
        if (!may_open(id))
            continue;
        // Without its report lengths the device would be taken for an
        // unsegmented stream and sent whole messages.
        if (record.input_report_length < HID_MIN_REPORT_LENGTH ||
            record.output_report_length < HID_MIN_REPORT_LENGTH) {
            report_unusable(record.path);
            continue;
        }
        Open_failure failure;
        if (!open_port(entry, id, record, failure)) {
            report_open_failure(record.path, failure);
            continue;
        }
        m_refused_paths.erase(record.path);
    }
}

// A device we may not open is worth one clear word, not silence: the usual
// cause is a missing udev rule.
void USB_manager::report_open_failure(const std::string &path, const Open_failure &failure)
{
    if (!failure.permission_denied || !m_refused_paths.insert(path).second)
        return;
    const std::string text = "No permission to open the calculator at " + path +
                             ": install " + UDEV_RULE_FILE + " as " + UDEV_RULE_INSTALLED +
                             ", then unplug and replug the calculator";
    std::clog << "linkdesk: " << text << '\n';
    report_error(path, text);
}

void USB_manager::report_unusable(const std::string &path)
{
    if (!m_refused_paths.insert(path).second)
        return;
    const std::string text = "The device at " + path +
                             " gives no usable report lengths (its report descriptor could not"
                             " be read); it is not used";
    std::clog << "linkdesk: " << text << '\n';
    report_error(path, text);
}
