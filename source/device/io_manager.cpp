#include "source/device/io_manager.h"

#include "source/device/message_codes.h"
#include "source/device/payloads.h"
#include "source/device/ref.h"

#include <cstring>
#include <iostream>
#include <poll.h>

namespace {

// Reads taken from one port per wake-up, so the inbox is never starved.
constexpr int kReadsPerWake = 64;
// The wait list: the inbox's event, the budgets' wake, then the ports.
constexpr std::size_t kFirstPort = 2;

} // namespace

Io_manager::Io_manager(Message_target *target, const Device_table *table, Transport *transport,
                       std::unique_ptr<Transport> owned)
    : m_target(target), m_table(table), m_owned_transport(std::move(owned)),
      m_transport(m_owned_transport ? m_owned_transport.get() : transport),
      m_drained(std::make_shared<Auto_reset_event>())
{
}

Io_manager::~Io_manager()
{
    join();
    m_ports.clear();
}

void Io_manager::receive(int code, const std::string &device_id, std::uint64_t param)
{
    m_queue.push(code, device_id, param);
}

void Io_manager::run() { io_loop(); }

void Io_manager::io_loop()
{
    m_running = true;
    std::vector<pollfd> wait_list;
    std::vector<std::string> polled;
    while (m_running) {
        wait_list.assign({pollfd{m_queue.event().fd(), POLLIN, 0}, pollfd{m_drained->fd(), POLLIN, 0}});
        polled.clear();
        const auto now = Transport::Clock::now();
        for (const auto &held : m_ports) {
            Link_handle *link = held.second->link();
            const Poll_handle handle = m_transport->poll_handle(link);
            // A peer held back is not read; it cannot take our output
            // meanwhile either, so that wait is not counted against it.
            const bool reading = !held_back(*held.second);
            if (!reading)
                m_transport->restart_output_wait(link, now);
            const short events = static_cast<short>((reading ? POLLIN : 0) | (handle.wants_write ? POLLOUT : 0));
            wait_list.push_back({handle.fd, events, 0});
            polled.push_back(held.first);
        }
        const int ready = poll(wait_list.data(), wait_list.size(), wait_timeout_ms());
        if (ready == 0)
            depart_stalled();
        after_wait(ready == 0);
        if (ready <= 0)
            continue;
        if (wait_list[1].revents)
            m_drained->consume();
        // Ports first: a queued rescan may end the ports in the list.
        for (std::size_t i = 0; i < polled.size(); ++i) {
            const short revents = wait_list[i + kFirstPort].revents;
            auto it = m_ports.find(polled[i]);
            if (!revents || it == m_ports.end())
                continue;
            const bool peer_gone = (revents & (POLLHUP | POLLERR)) != 0;
            if ((revents & ~POLLOUT) && !read_ready(*it->second, peer_gone))
                continue;
            if (revents & POLLOUT)
                flush(*it->second);
        }
        if (wait_list[0].revents && m_queue.event().consume())
            drain_queue();
        depart_stalled();
    }
}

void Io_manager::drain_queue()
{
    int code;
    std::string id;
    std::uint64_t param;
    while (m_running && m_queue.try_pop(code, id, param)) {
        switch (code) {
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
            handle_control(code, param);
            break;
        }
    }
}

void Io_manager::handle_control(int code, std::uint64_t param) { drop_message(code, param); }

bool Io_manager::held_back(const Device_port &port) const
{
    return port.budget && port.budget->holds_back() && port.budget->exceeded();
}

// At the bound a peer that waits to send is held back, one whose bytes
// would be lost unread is dropped. A peer that has hung up sends nothing
// more: what it left (no more than its socket holds) is read all the same,
// so that its end is seen.
bool Io_manager::read_ready(Device_port &port, bool peer_gone)
{
    const std::size_t size = port.read_size();
    if (m_read_buffer.size() < size)
        m_read_buffer.resize(size);
    for (int i = 0; i < kReadsPerWake; ++i) {
        if (port.budget && port.budget->exceeded()) {
            if (!port.budget->holds_back()) {
                drop(port.device_id);
                return false;
            }
            if (!peer_gone)
                return true;
        }
        const int n = m_transport->read(port.link(), m_read_buffer.data(), size);
        if (n < 0) {
            // Unplugged, closed by the peer, or a handle that no longer
            // works: the port ends now.
            depart(port.device_id);
            after_link_lost();
            return false;
        }
        if (n == 0)
            return true;
        const auto got = static_cast<std::size_t>(n);
        if (port.segmented() && got != size)
            continue; // a short report is dropped
        auto data = make_ref<Device_data>(got);
        std::memcpy(data->bytes(), m_read_buffer.data(), got);
        data->charge_to(port.budget, !port.segmented());
        post_payload(m_target, MSG_RECEIVED, port.device_id, std::move(data));
    }
    return true;
}

void Io_manager::write(const std::string &id, std::uint64_t param)
{
    const Ref<Device_data> data = take_param<Device_data>(param);
    auto it = m_ports.find(id);
    if (!data || it == m_ports.end())
        return;
    Device_port &port = *it->second;
    const int written = m_transport->write(port.link(), data);
    after_write(port);
    if (written == -1)
        report_error(id, m_transport->error(port.link()));
}

void Io_manager::flush(Device_port &port)
{
    if (m_transport->flush(port.link()) == -1)
        report_error(port.device_id, m_transport->error(port.link()));
}

// Only bytes the peer takes count: one that keeps talking but never reads
// is given up all the same.
void Io_manager::depart_stalled()
{
    const auto now = Transport::Clock::now();
    std::vector<std::string> stalled;
    for (const auto &held : m_ports)
        if (m_transport->stalled(held.second->link(), now))
            stalled.push_back(held.first);
    for (const std::string &id : stalled) {
        const std::string text = "The device " + id + " took none of the data sent to it; it was disconnected";
        std::clog << "linkdesk: " << text << '\n';
        report_error(id, text);
        depart(id);
    }
}

// The device's peer sent more than the program may hold for it.
void Io_manager::drop(const std::string &id)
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

const Device_port *Io_manager::port(const std::string &id) const
{
    auto it = m_ports.find(id);
    return it == m_ports.end() ? nullptr : it->second.get();
}

bool Io_manager::may_open(const std::string &id) const
{
    auto budget = m_budgets.find(id);
    return budget == m_budgets.end() || budget->second->drained();
}

bool Io_manager::open_port(const Device_table_entry &entry, const std::string &id,
                           const Link_record &record, Open_failure &failure)
{
    Link_handle *link = m_transport->open(record, failure);
    if (!link)
        return false;
    auto port = std::make_unique<Device_port>(m_transport, link);
    port->entry = entry;
    port->device_id = id;
    port->manufacturer = record.manufacturer;
    port->product = record.product;
    port->path = record.path;
    port->input_report_length = record.input_report_length;
    port->output_report_length = record.output_report_length;
    auto &budget = m_budgets[id];
    if (!budget)
        budget = std::make_shared<Link_budget>(
            LINK_QUEUE_BOUND, m_transport->holds_peer_back() ? At_bound::hold_back : At_bound::drop, m_drained);
    port->budget = budget;
    m_ports[id] = std::move(port);
    post_payload(m_target, MSG_DEVICE_ARRIVED, id,
                 make_ref<Device_arrived>(entry.kind, record.input_report_length,
                                          record.output_report_length, this));
    return true;
}

void Io_manager::depart(std::string id)
{
    auto it = m_ports.find(id);
    if (it == m_ports.end())
        return;
    m_ports.erase(it);
    m_target->receive(MSG_DEVICE_DEPARTED, id, 0);
}

void Io_manager::report_error(const std::string &id, const std::string &text)
{
    post_payload(m_target, MSG_DEVICE_ERROR, id, make_ref<Device_error>(text));
}

std::vector<std::string> Io_manager::port_ids() const
{
    std::vector<std::string> ids;
    for (const auto &held : m_ports)
        ids.push_back(held.first);
    return ids;
}
