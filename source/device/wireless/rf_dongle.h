// RF_dongle is the device object of the wireless classroom dongle (kind
// KIND_RF_DONGLE). As a Device it drives the dongle through the USB_manager,
// one output report per command: firmware version, channel scan, network
// start, beacons, joins and the exchanges with each joined calculator. As a
// Message_target it is the I/O manager of those calculators: each gets a
// Tamsk_calculator with an unsegmented link whose sends land in the dongle's
// own queue, drained by the network step. One handler per state; all run on
// the Device_manager thread, and timer expiries come back through it.
#pragma once

#include "source/device/device.h"
#include "source/device/device_table.h"
#include "source/device/message_queue.h"
#include "source/device/payloads.h"
#include "source/device/ref.h"
#include "source/device/wireless/dongle_commands.h"
#include "source/device/wireless/rf_clock.h"
#include "source/device/wireless/rf_link.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>

class RF_dongle : public Device, public Message_target {
public:
    RF_dongle(const std::string &id, Message_target *app, Message_target *io_manager,
              Message_target *device_manager, RF_clock &clock);
    ~RF_dongle() override;

    void handle_message(int code, std::uint64_t param) override;
    // The calculators' side: MSG_SEND and MSG_LINK_BUSY wait here until the
    // next network step. Called on the Device_manager thread.
    void receive(int code, const std::string &device_id, std::uint64_t param) override;

    // On the system clock.
    static Device *create(const std::string &id, Message_target *app, Message_target *io_manager,
                          Message_target *device_manager);
    static Device_factory factory(RF_clock &clock);

    const std::string &firmware_version() const { return m_firmware_version; }
    std::size_t connection_count() const { return m_connections.size(); }
    int bulk_count() const { return m_bulk_count; }

private:
    using State = void (RF_dongle::*)(int, std::uint64_t);
    using Connection = std::map<std::string, RF_link>::value_type *;
    using Kind_map = std::map<std::pair<std::uint32_t, std::uint32_t>, int>;

    // States (rf_dongle.cpp).
    void on_unplugged(int code, std::uint64_t param);
    void on_ready(int code, std::uint64_t param);
    void on_scan(int code, std::uint64_t param);
    // Exchange states (rf_network.cpp).
    void on_network(int code, std::uint64_t param);
    void on_connect_wait(int code, std::uint64_t param);
    void on_poll_wait_rx(int code, std::uint64_t param);
    void on_tx_burst(int code, std::uint64_t param);
    void on_rx_burst(int code, std::uint64_t param);
    void on_channel_idle_wait(int code, std::uint64_t param);
    // What every state from the network on takes alike; true when handled.
    bool network_common(int code, std::uint64_t param);

    // Dongle set-up (rf_dongle.cpp).
    void arrived(const Ref<Device_arrived> &notice);
    void rebuild_kind_map(const Device_table *table);
    void scan_start();
    void scan_step();
    void channel_found_free();
    void heard_announcement(Device_data &report, std::uint8_t type);
    void network_start(Ref<SSID> network);
    void firmware_version_report(Device_data &report);
    void stop();

    // Network (rf_network.cpp).
    void network_step();
    void drain_own_queue();
    void queue_send(const std::string &name, Ref<Device_data> data);
    void set_link_mode(const std::string &name, std::uint64_t value);
    void serve_next();
    Connection pick_next();
    void send_poll();
    void end_exchange();
    void wait_channel_idle();
    void join(Device_data &report);
    void connect(Device_data &report);
    void create_connection(const Connect &record);
    void remove_connection(Connection connection);
    void disconnect_current();
    void clear_connections();
    void data_packet(std::uint8_t sequence, Device_data &report);
    void deliver();
    void poll_answer(Device_data &report);
    void acknowledgement(std::uint8_t ack);
    bool silent_too_long(std::uint32_t limit_ms) const;
    void post_tx_pending();

    // Output and timer.
    void send(Ref<Device_data> command);
    void start_timer(std::uint32_t value, std::uint32_t delay_ms);
    void enter(State state) { m_state = state; }

    RF_clock &m_clock;
    std::unique_ptr<RF_timer> m_timer;
    State m_state = &RF_dongle::on_unplugged;
    int m_input_report_length = 0;
    int m_output_report_length = 0;
    Message_queue m_own_queue;
    Ref<SSID> m_network;
    Kind_map m_kind_map;
    std::map<std::string, RF_link> m_connections;
    std::list<Connection> m_normal;
    std::list<Connection> m_priority;
    int m_bulk_count = 0;
    Connection m_current = nullptr;
    std::uint8_t m_next_free_address = 1;
    std::uint8_t m_channel = 0;
    std::string m_firmware_version;
    std::uint32_t m_last_beacon = 0;
};
