// RF_link carries whole messages reliably between the desktop and one
// wireless calculator over the dongle's radio packets: each message is cut
// into numbered packets of the dongle's report size, at most RF_LINK_WINDOW
// of them in flight; received packets are put back in place whatever their
// order, and a resent packet that differs from the stored one is refused.
// Sequences on the air have 4 bits; both sides extend them to full packet
// indices. The dongle decides when a link sends, is polled or receives.
// Transport errors are std::runtime_error; used on the Device_manager
// thread only.
#pragma once

#include "source/device/message_codes.h"
#include "source/device/payloads.h"
#include "source/device/ref.h"
#include "source/device/wireless/dongle_commands.h"

#include <cstdint>
#include <deque>
#include <list>
#include <set>
#include <string>

class Message_target;
class RF_clock;

// Longer messages travel as several link messages of at most this size.
constexpr std::size_t RF_MAX_LINK_MESSAGE = 980;
// Packets of one message in flight at once.
constexpr std::uint32_t RF_LINK_WINDOW = 7;

class RF_link {
public:
    // Report lengths include the report-id byte.
    RF_link(RF_clock &clock, std::uint8_t address, int receive_report_length,
            int transmit_report_length);
    RF_link(const RF_link &) = delete;
    RF_link &operator=(const RF_link &) = delete;

    // Transmit side.
    // Bytes 0 .. cursor-1 of message, cut into link messages.
    void queue(const Ref<Device_data> &message);
    // A = messages the calculator has completed, B = the packet index it
    // expects next. True when no message is being transmitted afterwards.
    bool finish_check(std::uint32_t completed, std::uint32_t next_index);
    bool may_send() const;
    // Sends what the window allows; true when every packet is acknowledged.
    bool send_window(const std::string &dongle_id, Message_target *io_manager);
    void acknowledge(std::uint8_t ack);
    void negative_acknowledge(std::uint8_t ack);
    void reset_transmit();
    std::uint32_t messages_started() const { return m_tx_started; }
    bool transmitting() const { return static_cast<bool>(m_tx_current); }
    bool transmit_started() const { return transmitting() && m_next_new > 0; }

    // Receive side. The packet's cursor is just after its sequence byte.
    // True when a whole message is ready for take_completed.
    bool receive(std::uint8_t sequence, Device_data &packet);
    Ref<Device_data> take_completed();
    void reset_receive();
    bool receiving() const { return m_next_expected != 0; }

    RF_poll_state poll_state() const { return {m_rx_completed, m_next_expected}; }
    std::uint8_t address() const { return m_address; }
    std::uint32_t bytes_pending() const { return m_bytes_pending; }
    std::uint32_t last_activity() const { return m_last_activity; }
    void touch();
    int mode() const { return m_mode; }
    void set_mode(int mode) { m_mode = mode; }

    // The packet index that a 4-bit sequence stands for, near reference
    // index r of a message whose first packet has index base.
    static std::int64_t extend(std::uint32_t base, std::uint32_t r, std::uint8_t sequence);
    static std::uint32_t packet_count(std::size_t size, int report_length);

private:
    void start_next();
    void send_one(const std::string &dongle_id, Message_target *io_manager);
    void store(std::uint32_t index, Device_data &packet);
    static std::size_t offset_of(std::uint32_t index, int packet_size);
    bool same_as_stored(std::uint32_t index, Device_data &packet);
    void take_early_packets();
    static void raise_past(std::uint32_t &index, std::set<std::uint32_t> &beyond);

    RF_clock &m_clock;
    std::deque<Ref<Device_data>> m_tx_queue;
    Ref<Device_data> m_tx_current;
    Ref<Device_data> m_rx_current;
    std::uint32_t m_last_activity;
    std::uint32_t m_tx_started = 0;
    std::uint32_t m_bytes_pending = 0;
    std::uint32_t m_rx_completed = 0;
    std::uint8_t m_rx_message_id = 0;
    std::uint32_t m_tx_base = 0;
    std::uint32_t m_rx_base = 0;
    std::uint32_t m_tx_count = 0;
    std::uint32_t m_rx_count = 0;
    std::uint32_t m_next_new = 0;
    std::uint32_t m_next_expected = 0;
    std::uint32_t m_lowest_unacked = 0;
    int m_rx_packet_size;
    int m_tx_packet_size;
    std::list<std::uint32_t> m_sent;
    std::set<std::uint32_t> m_out_of_order;
    std::set<std::uint32_t> m_retransmit;
    std::deque<Ref<Device_data>> m_early;
    std::uint8_t m_address;
    int m_mode = LINK_BUSY_IDLE;
};
