#include "source/device/usb/usb_manager.h"

#include "source/device/message_codes.h"
#include "source/device/payloads.h"
#include "source/device/usb/hid_backend.h"
#include "source/device/usb/usb_listener.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <poll.h>
#include <thread>
#include <vector>

namespace {

// Reports taken from one device per wake-up, so the queue is never starved.
constexpr int kReadsPerWake = 64;
// Keeps a calculator's receive side from being flooded with reports.
constexpr std::chrono::milliseconds kCalculatorWritePause{1};

} // namespace

USB_manager::USB_manager(Message_target *target, const Device_table *table, Hid_backend *backend,
                         Hotplug hotplug)
    : m_target(target), m_table(table), m_backend(backend), m_hotplug(hotplug)
{
}

USB_manager::~USB_manager()
{
    join();
    for (auto &port : m_ports)
        close_port(*port.second);
}

void USB_manager::receive(int code, const std::string &device_id, std::uint64_t param)
{
    m_queue.push(code, device_id, param);
}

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

void USB_manager::io_loop()
{
    m_running = true;
    std::vector<pollfd> wait_list;
    std::vector<std::string> polled;
    while (m_running) {
        wait_list.assign(1, pollfd{m_queue.event().fd(), POLLIN, 0});
        polled.clear();
        for (auto &entry : m_ports) {
            wait_list.push_back({m_backend->read_fd(entry.second->hid), POLLIN, 0});
            polled.push_back(entry.first);
        }
        int timeout = -1;
        if (m_rescan_due) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                *m_rescan_due - std::chrono::steady_clock::now());
            timeout = static_cast<int>(std::max<std::int64_t>(left.count(), 0));
        }
        const int ready = poll(wait_list.data(), wait_list.size(), timeout);
        if (m_rescan_due && std::chrono::steady_clock::now() >= *m_rescan_due) {
            m_rescan_due.reset();
            rescan();
        }
        if (ready <= 0)
            continue;
        // Reports first: a queued rescan may close the ports in the list.
        for (std::size_t i = 0; i < polled.size(); ++i) {
            auto it = m_ports.find(polled[i]);
            if (wait_list[i + 1].revents && it != m_ports.end())
                read_complete(*it->second);
        }
        if (wait_list[0].revents && m_queue.event().consume())
            drain_queue();
    }
}

void USB_manager::drain_queue()
{
    int code;
    std::string id;
    std::uint64_t param;
    while (m_running && m_queue.try_pop(code, id, param)) {
        switch (code) {
        case MSG_START:
        case MSG_DEVICE_CHANGE:
            rescan();
            break;
        case MSG_STOP:
            m_running = false;
            break;
        case MSG_SEND:
            write(id, param);
            break;
        case MSG_DROP_DEVICE:
            drop(id);
            break;
        default:
            drop_message(code, param);
            break;
        }
    }
}

bool USB_manager::read_complete(Device_port &port)
{
    const int length = port.input_report_length - 1;
    for (int i = 0; i < kReadsPerWake; ++i) {
        if (port.budget && port.budget->exceeded()) {
            drop(port.device_id);
            return false;
        }
        auto *data = new Device_data(length > 0 ? static_cast<std::size_t>(length) : 0);
        data->add_ref(); // the message's reference, or dropped below
        const int n = m_backend->read(port.hid, data->bytes(), data->size());
        if (n <= 0 || n != length) {
            data->release(); // a short report is dropped
            if (n < 0) {
                // Unplugged, or a handle that no longer works: end the port
                // now; a device still there arrives again, freshly opened.
                depart(port.device_id);
                m_rescan_due = std::chrono::steady_clock::now() + USB_RESCAN_AFTER_READ_FAILURE;
                return false;
            }
            if (n == 0)
                return true;
            continue;
        }
        data->charge_to(port.budget);
        m_target->receive(MSG_RECEIVED, port.device_id, param_of(data));
    }
    return true;
}

void USB_manager::write(const std::string &device_id, std::uint64_t param)
{
    auto *data = payload_of<Device_data>(param);
    auto it = m_ports.find(device_id);
    if (data && it != m_ports.end()) {
        Device_port &port = *it->second;
        const int written = m_backend->write(port.hid, data->bytes(), data->serialiser().position());
        if (port.entry.kind == KIND_CALCULATOR)
            std::this_thread::sleep_for(kCalculatorWritePause);
        if (written == -1)
            report_error(device_id, m_backend->error(port.hid));
    }
    if (data)
        data->release();
}

void USB_manager::rescan()
{
    std::set<std::string> unseen;
    for (const auto &port : m_ports)
        unseen.insert(port.first);
    std::set<std::string> present;
    for (const Device_table_entry &entry : *m_table)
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
    if (m_ports.count(qualified))
        return qualified;
    auto taken = [&](const std::string &id) {
        if (claimed.count(id))
            return true;
        auto it = m_ports.find(id);
        return it != m_ports.end() && it->second->path != path;
    };
    return taken(serial) ? qualified : serial;
}

void USB_manager::enumerate_entry(std::set<std::string> &unseen, std::set<std::string> &present,
                                  const Device_table_entry &entry)
{
    std::set<std::string> claimed;
    for (const Hid_device_record &record : m_backend->enumerate(entry.vendor_id, entry.product_id)) {
        present.insert(record.path);
        const std::string id = id_for(record.serial_number, record.path, claimed);
        claimed.insert(id);
        if (unseen.erase(id) || m_ports.count(id))
            continue;
        // Not taken back while much of what it sent before still waits.
        if (auto budget = m_budgets.find(id); budget != m_budgets.end() && !budget->second->drained())
            continue;
        // Without its report lengths the device would be taken for an
        // unsegmented stream and sent whole messages.
        if (record.input_report_length < HID_MIN_REPORT_LENGTH ||
            record.output_report_length < HID_MIN_REPORT_LENGTH) {
            report_unusable(record.path);
            continue;
        }
        Hid_open_failure failure;
        Hid_handle *handle = m_backend->open(record.path, failure);
        if (!handle) {
            report_open_failure(record.path, failure);
            continue;
        }
        m_refused_paths.erase(record.path);
        auto port = std::make_unique<Device_port>();
        port->entry = entry;
        port->device_id = id;
        port->manufacturer = record.manufacturer;
        port->product = record.product;
        port->path = record.path;
        port->input_report_length = record.input_report_length;
        port->output_report_length = record.output_report_length;
        port->hid = handle;
        auto &budget = m_budgets[id];
        if (!budget)
            budget = std::make_shared<Link_budget>();
        port->budget = budget;
        m_ports[id] = std::move(port);
        auto *notice = new Device_arrived(entry.kind, record.input_report_length,
                                          record.output_report_length, this);
        notice->add_ref();
        m_target->receive(MSG_DEVICE_ARRIVED, id, param_of(notice));
    }
}

// A device we may not open is worth one clear word, not silence: the usual
// cause is a missing udev rule.
void USB_manager::report_open_failure(const std::string &path, const Hid_open_failure &failure)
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

void USB_manager::report_error(const std::string &id, const std::string &text)
{
    auto *error = new Device_error(text);
    error->add_ref();
    m_target->receive(MSG_DEVICE_ERROR, id, param_of(error));
}

void USB_manager::depart(std::string id)
{
    auto it = m_ports.find(id);
    if (it == m_ports.end())
        return;
    close_port(*it->second);
    m_ports.erase(it);
    m_target->receive(MSG_DEVICE_DEPARTED, id, 0);
}

// The device's peer sent more than the program may hold for it.
void USB_manager::drop(const std::string &id)
{
    auto it = m_ports.find(id);
    if (it == m_ports.end())
        return;
    const std::size_t bound = it->second->budget ? it->second->budget->bound() : LINK_QUEUE_BOUND;
    const std::string text = "The device " + id + " sent more than " + std::to_string(bound) +
                             " bytes that were not taken in time; it was disconnected";
    std::clog << "linkdesk: " << text << '\n';
    report_error(id, text);
    depart(id);
}

void USB_manager::close_port(Device_port &port)
{
    if (port.hid)
        m_backend->close(port.hid);
    port.hid = nullptr;
}
