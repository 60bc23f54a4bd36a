// Io_manager is the thread behind one Transport: it waits on its inbox and
// every open port at once, hands what the ports read to the Device_manager,
// writes what devices send, and reports arrivals, departures and failures
// (a failed write as MSG_DEVICE_ERROR). A peer that sends faster than the
// program takes its bytes is held back or dropped (Link_budget).
// USB_manager and Named_pipe_manager configure it: when to look for devices
// and what to call them.
#pragma once

#include "source/device/device_port.h"
#include "source/device/device_table.h"
#include "source/device/link_budget.h"
#include "source/device/message_queue.h"
#include "source/device/message_target.h"
#include "source/device/platform/thread.h"
#include "source/device/transport.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Io_manager : public Message_target, public Thread {
public:
    ~Io_manager() override;

    void receive(int code, const std::string &device_id, std::uint64_t param) override;

protected:
    // Uses transport, or owned when one is given (kept until the ports
    // that use it are closed).
    Io_manager(Message_target *target, const Device_table *table, Transport *transport,
               std::unique_ptr<Transport> owned = nullptr);

    void run() override;
    // Serves the inbox and the ports until MSG_STOP.
    void io_loop();

    // How long one wait may last, in milliseconds; -1: no limit.
    virtual int wait_timeout_ms() = 0;
    // After every wait; timed_out when nothing became ready.
    virtual void after_wait(bool timed_out) = 0;
    // A queued message other than a stop, a send or a drop; the default
    // releases its payload.
    virtual void handle_control(int code, std::uint64_t param);
    virtual void after_write(const Device_port &) {}
    // A port has just been ended because its link failed.
    virtual void after_link_lost() {}

    bool holds(const std::string &id) const { return m_ports.count(id) != 0; }
    const Device_port *port(const std::string &id) const;
    // False while what a former opening under id sent still waits to be
    // taken: the device is not taken back before.
    bool may_open(const std::string &id) const;
    // Opens the endpoint, holds it as a port under id and reports its
    // arrival; false (failure says why) when it cannot be opened.
    bool open_port(const Device_table_entry &entry, const std::string &id,
                   const Link_record &record, Open_failure &failure);
    // Ends the port and reports its departure; by value: id may name the
    // port it erases.
    void depart(std::string id);
    void report_error(const std::string &id, const std::string &text);
    std::vector<std::string> port_ids() const;
    const Device_table &table() const { return *m_table; }
    Transport &transport() const { return *m_transport; }

private:
    void drain_queue();
    // Not read now: its peer sent more than the bound and waits to send.
    bool held_back(const Device_port &port) const;
    // False when the port ended (and was forgotten).
    bool read_ready(Device_port &port, bool peer_gone);
    void write(const std::string &id, std::uint64_t param);
    void flush(Device_port &port);
    void depart_stalled();
    void drop(const std::string &id);

    Message_target *m_target;
    const Device_table *m_table;
    std::unique_ptr<Transport> m_owned_transport;
    Transport *m_transport;
    std::map<std::string, std::unique_ptr<Device_port>> m_ports;
    // Kept across reopenings: what a former opening left queued counts.
    std::map<std::string, std::shared_ptr<Link_budget>> m_budgets;
    // Signalled by a budget whose peer may be read again.
    std::shared_ptr<Auto_reset_event> m_drained;
    std::vector<std::uint8_t> m_read_buffer;
    Message_queue m_queue;
    bool m_running = false;
};
