// The running network: the connection table, the scheduler that serves one
// calculator at a time between beacons, and the exchange states.
#include "source/device/message_codes.h"
#include "source/device/wireless/rf_dongle.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace {

// A bulk connection goes back this many places (plus the bulk count) from
// the front of the normal list, so that it is served again sooner.
constexpr int kBulkRequeueDistance = 8;
// A bit test, so the other bits are free: 0x13 & 0x10 is non-zero and counts as a refusal, 0x03
// gives zero and counts as an acceptance.
constexpr std::uint8_t kNegativeAck = 0x10;

// The parameter of a timer message is the timer's id. A timeout left over from an earlier state
// carries another id, so it matches nothing in the present state and ends in drop_message.
bool is_timer(int code, std::uint64_t param, std::uint32_t value)
{
    return code == MSG_TIMER && param == value;
}

} // namespace

// Handles the messages that mean the same in every state; each state calls it first. True means
// the message is used up: its parameter may already have been taken, so the caller must return
// without touching it.
bool RF_dongle::network_common(int code, std::uint64_t param)
{
    switch (code) {
    case MSG_RF_SCAN:
        scan_start();
        return true;
    case MSG_RF_START_NETWORK:
        network_start(take_param<SSID>(param));
        return true;
    case MSG_DEVICE_DEPARTED:
        stop();
        return true;
    case MSG_DEVICE_ARRIVED:
        // The payload is taken only to be let go; the arrival itself serves to start the scheduler
        // through end_exchange.
        take_param<Device_arrived>(param);
        end_exchange();
        return true;
    default:
        return false;
    }
}

// ---- states

void RF_dongle::on_network(int code, std::uint64_t param)
{
    if (network_common(code, param))
        return;
    // Two cues lead to the next scheduler step: the message end_exchange posts after an exchange,
    // and the timer network_step starts after a beacon.
    if (code == MSG_RF_CONNECTING || is_timer(code, param, TID_SCHEDULE)) {
        network_step();
        return;
    }
    if (code != MSG_RECEIVED) {
        drop_message(code, param);
        return;
    }
    // A data packet outside an exchange, and anything else, is dropped.
    Ref<Device_data> report = take_param<Device_data>(param);
    // Both leading bytes are read below, so a shorter report is dropped first.
    if (!report || report->size() < 2)
        return;
    const std::uint8_t first = report->bytes()[0], second = report->bytes()[1];
    if (first == RF_REPORT_FW_VERSION)
        firmware_version_report(*report);
    else if (first < RF_OWN_REPORT && second == RF_NET_JOIN)
        join(*report);
}

// Entered from join. Only a connect that is accepted or the timeout leads back to the scheduler;
// other reports are ignored and the wait goes on.
void RF_dongle::on_connect_wait(int code, std::uint64_t param)
{
    if (network_common(code, param))
        return;
    if (is_timer(code, param, TID_CONNECT_TIMEOUT)) {
        end_exchange();
        return;
    }
    if (code != MSG_RECEIVED) {
        drop_message(code, param);
        return;
    }
    Ref<Device_data> report = take_param<Device_data>(param);
    if (report && report->size() >= 2 && report->bytes()[0] < RF_OWN_REPORT &&
        report->bytes()[1] == RF_NET_CONNECT)
        connect(*report);
}

// Waits for the answer to a poll, which may be data, a poll answer or a disconnect. It also serves
// as a plain pause when serve_next found no connection, and then m_current is null.
void RF_dongle::on_poll_wait_rx(int code, std::uint64_t param)
{
    if (network_common(code, param))
        return;
    // A missed answer alone does not cost the connection its place: it is dropped only once its
    // silence has reached the limit, otherwise its turn just ends.
    if (is_timer(code, param, TID_POLL_TIMEOUT)) {
        if (m_current && silent_too_long(RF_SILENCE_LIMIT_MS))
            disconnect_current();
        else
            end_exchange();
        return;
    }
    if (code != MSG_RECEIVED) {
        drop_message(code, param);
        return;
    }
    Ref<Device_data> report = take_param<Device_data>(param);
    // Serving nobody: the wait only paces the scheduler.
    if (!report || report->size() < 1 || !m_current)
        return;
    const std::uint8_t first = report->bytes()[0];
    if (first == RF_REPORT_POLL_SENT) {
        m_current->second.touch();
        return;
    }
    // A failed poll does not end the wait, the timer still does. The extra millisecond makes the
    // limit exclusive here: a silence of exactly RF_SILENCE_LIMIT_MS disconnects on the timeout
    // above but not on this report.
    if (first == RF_REPORT_POLL_FAILED) {
        if (silent_too_long(RF_SILENCE_LIMIT_MS + 1))
            disconnect_current();
        return;
    }
    if (first >= RF_OWN_REPORT || report->size() < 2)
        return;
    const std::uint8_t type = report->bytes()[1];
    // Values below the limit are not a packet type but the sequence number of a data packet. The
    // cancel must come before data_packet, which starts the timer of the next state.
    if (type < RF_NET_DATA_LIMIT) {
        m_timer->cancel();
        data_packet(type, *report);
    } else if (type == RF_NET_DISCONNECT) {
        disconnect_current();
    } else if (type == RF_NET_POLL_ANSWER) {
        poll_answer(*report);
    }
}

// Entered with m_current set and a window already sent; each acknowledgement may send more, until
// send_window reports the end.
void RF_dongle::on_tx_burst(int code, std::uint64_t param)
{
    if (network_common(code, param))
        return;
    if (is_timer(code, param, TID_TX_TIMEOUT)) {
        if (silent_too_long(RF_SILENCE_LIMIT_MS)) {
            disconnect_current();
        } else {
            // The connection stays, but its transmission is reset so that a later turn does not go
            // on from a burst that got no answer.
            m_current->second.reset_transmit();
            end_exchange();
        }
        return;
    }
    if (code != MSG_RECEIVED) {
        drop_message(code, param);
        return;
    }
    Ref<Device_data> report = take_param<Device_data>(param);
    if (!report || report->size() < 1)
        return;
    const std::uint8_t *bytes = report->bytes();
    // The acknowledgement is byte 0 in a report below RF_OWN_REPORT and byte 1 in the others, so
    // only the latter need two bytes.
    if (bytes[0] >= RF_OWN_REPORT && report->size() < 2)
        return;
    acknowledgement(bytes[0] < RF_OWN_REPORT ? bytes[0] : bytes[1]);
}

void RF_dongle::on_rx_burst(int code, std::uint64_t param)
{
    if (network_common(code, param))
        return;
    if (is_timer(code, param, TID_RX_TIMEOUT)) {
        if (silent_too_long(RF_SILENCE_LIMIT_MS)) {
            disconnect_current();
        } else {
            // The partly received message is given up, while the connection itself is kept for a
            // later turn.
            m_current->second.reset_receive();
            wait_channel_idle();
        }
        return;
    }
    if (code != MSG_RECEIVED) {
        drop_message(code, param);
        return;
    }
    Ref<Device_data> report = take_param<Device_data>(param);
    if (!report || report->size() < 2 || report->bytes()[0] >= RF_OWN_REPORT)
        return;
    m_timer->cancel();
    data_packet(report->bytes()[1], *report);
}

// A pause after an exchange, with no current connection. Reports that arrive meanwhile are
// dropped, and only the timer leads back to the scheduler.
void RF_dongle::on_channel_idle_wait(int code, std::uint64_t param)
{
    if (network_common(code, param))
        return;
    if (is_timer(code, param, TID_CHANNEL_IDLE_TIMEOUT))
        end_exchange();
    else
        drop_message(code, param);
}

// ---- scheduler

void RF_dongle::network_step()
{
    drain_own_queue();
    const std::uint32_t now = m_clock.now_ms();
    if (now - m_last_beacon > RF_BEACON_AFTER_MS) {
        send(beacon_command(m_output_report_length, m_next_free_address, m_network->name));
        m_last_beacon = now;
        const bool listed = !m_normal.empty() || !m_priority.empty();
        // A beacon takes the whole turn. The state stays on_network, and this timer brings the
        // next step; with no connection listed it may wait the idle time.
        start_timer(TID_SCHEDULE, listed ? RF_SCHEDULE_BUSY_MS : RF_SCHEDULE_IDLE_MS);
        return;
    }
    serve_next();
}

// Sends and mode changes wait in this queue until no exchange runs, so the lists and links do not
// change under a burst.
void RF_dongle::drain_own_queue()
{
    int code;
    std::string name;
    std::uint64_t param;
    while (m_own_queue.try_pop(code, name, param)) {
        if (code == MSG_SEND)
            queue_send(name, take_param<Device_data>(param));
        else if (code == MSG_LINK_BUSY)
            set_link_mode(name, param);
        else
            drop_message(code, param);
    }
}

void RF_dongle::queue_send(const std::string &name, Ref<Device_data> data)
{
    auto found = m_connections.find(name);
    if (found == m_connections.end()) {
        // Its calculator is gone (or was just disconnected): the stale
        // device departs again.
        m_device_manager->receive(MSG_DEVICE_DEPARTED, name, 0);
    } else {
        Connection connection = &*found;
        connection->second.queue(data);
        if (connection->second.mode() == LINK_BUSY_BULK) {
            // Removed from both lists before it is added, so a connection is listed once however
            // many messages are queued for it.
            m_normal.remove(connection);
            m_priority.remove(connection);
            m_priority.push_back(connection);
        }
    }
    data.reset();
    post_tx_pending();
}

// Values other than the two the main window sends change nothing.
void RF_dongle::set_link_mode(const std::string &name, std::uint64_t value)
{
    if (value != LINK_BUSY_BULK && value != LINK_BUSY_IDLE)
        return;
    auto found = m_connections.find(name);
    // A repeated mode returns here, before the count below, or two bulk messages in a row would
    // count one connection twice.
    if (found == m_connections.end() || found->second.mode() == static_cast<int>(value))
        return;
    found->second.set_mode(static_cast<int>(value));
    m_bulk_count += value == LINK_BUSY_BULK ? 1 : -1;
}

// Takes the front of the priority list, or of the normal list if that is empty, and puts the
// connection back into the normal list at once. A place in the priority list thus lasts for one
// turn. Returns null when both lists are empty.
RF_dongle::Connection RF_dongle::pick_next()
{
    std::list<Connection> &from = !m_priority.empty() ? m_priority : m_normal;
    if (from.empty())
        return nullptr;
    Connection next = from.front();
    from.pop_front();
    if (next->second.mode() == LINK_BUSY_BULK) {
        // With one bulk connection the distance is 1 + 8 = 9: among twelve others it goes in after
        // the ninth, ahead of the last three. In a shorter list it ends up at the back.
        const int distance = m_bulk_count + kBulkRequeueDistance;
        auto at = m_normal.begin();
        for (int i = 0; i < distance && at != m_normal.end(); ++i)
            ++at;
        m_normal.insert(at, next);
    } else {
        m_normal.push_back(next);
    }
    return next;
}

void RF_dongle::serve_next()
{
    m_current = pick_next();
    if (!m_current) {
        start_timer(TID_POLL_TIMEOUT, RF_EXCHANGE_TIMEOUT_MS);
        enter(&RF_dongle::on_poll_wait_rx);
        return;
    }
    RF_link &link = m_current->second;
    // A message under way in either direction is settled by a poll first: the answer tells
    // poll_answer how far the calculator has got, and sending resumes from there.
    if (link.receiving() || link.transmit_started()) {
        send_poll();
        return;
    }
    // Makes the next queued message the current one.
    link.finish_check(link.messages_started(), 0);
    if (!link.transmitting()) {
        send_poll();
        return;
    }
    link.send_window(m_device_id, m_io_manager);
    start_timer(TID_TX_TIMEOUT, RF_EXCHANGE_TIMEOUT_MS);
    enter(&RF_dongle::on_tx_burst);
}

void RF_dongle::send_poll()
{
    RF_link &link = m_current->second;
    send(poll_command(m_output_report_length, link.address(), link.poll_state()));
    start_timer(TID_POLL_TIMEOUT, RF_EXCHANGE_TIMEOUT_MS);
    enter(&RF_dongle::on_poll_wait_rx);
}

// The common way back to the scheduler. The message posted to the dongle's own id makes on_network
// run the next step, so a path that leaves an exchange without it or a running timer would stall
// the network.
void RF_dongle::end_exchange()
{
    m_device_manager->receive(MSG_RF_CONNECTING, m_device_id, 0);
    m_timer->cancel();
    m_current = nullptr;
    enter(&RF_dongle::on_network);
}

void RF_dongle::wait_channel_idle()
{
    m_current = nullptr;
    start_timer(TID_CHANNEL_IDLE_TIMEOUT, RF_EXCHANGE_TIMEOUT_MS);
    // Address 0 selects no peer, so the dongle listens to no calculator in particular during the
    // pause.
    send(select_peer_command(m_output_report_length, 0));
    enter(&RF_dongle::on_channel_idle_wait);
}

bool RF_dongle::silent_too_long(std::uint32_t limit_ms) const
{
    return m_current && m_clock.now_ms() - m_current->second.last_activity() >= limit_ms;
}

// Posts the total over all connections, not the change, so it can be called after any step that
// may have altered a link's queue.
void RF_dongle::post_tx_pending()
{
    std::uint64_t pending = 0;
    for (const auto &connection : m_connections)
        pending += connection.second.bytes_pending();
    m_app->post_no_device(MSG_RF_TX_PENDING, pending);
}

// ---- connections

void RF_dongle::join(Device_data &report)
{
    const Connect record = read_connect(report);
    // The beacon offers this address, and it moves on only when a calculator takes it. With 5 on
    // offer, a join with 5 makes the next beacon offer 6; a second join with 5 is accepted again
    // and leaves 6.
    if (record.address == m_next_free_address) {
        // Address 0 means "no peer": it is never handed out.
        if (++m_next_free_address == 0)
            m_next_free_address = 1;
    }
    send(join_accept_command(m_output_report_length, record));
    send(select_peer_command(m_output_report_length, record.address));
    start_timer(TID_CONNECT_TIMEOUT, RF_CONNECT_TIMEOUT_MS);
    enter(&RF_dongle::on_connect_wait);
}

// The calculator's name becomes its device id. Names are not proven: a
// connect under a name already connected replaces that connection (a
// calculator that joins again keeps its device). Only names that could
// never be a wireless calculator's device id are refused: the empty one
// and the dongle's own.
void RF_dongle::connect(Device_data &report)
{
    const Connect record = read_connect(report);
    auto kind = m_kind_map.find({record.vendor_id, record.product_id});
    // A refusal does not end the exchange: on_connect_wait keeps waiting for another connect until
    // its timeout.
    if (kind == m_kind_map.end() || record.name.empty() || record.name == m_device_id)
        return;
    create_connection(record);
    post_payload(m_device_manager, MSG_DEVICE_ARRIVED, record.name,
                 make_ref<Device_arrived>(kind->second, 0, 0, static_cast<Message_target *>(this)));
    end_exchange();
}

void RF_dongle::create_connection(const Connect &record)
{
    auto held = m_connections.find(record.name);
    // The old entry must go first, since try_emplace leaves an existing entry untouched and the
    // new address would be lost.
    if (held != m_connections.end())
        remove_connection(&*held);
    auto made = m_connections.try_emplace(record.name, m_clock, record.address,
                                          m_input_report_length, m_output_report_length);
    m_normal.push_back(&*made.first);
}

// The lists and m_current hold pointers to the entry in m_connections, so they are cleared before
// the erase. The bulk count is corrected while the mode can still be read.
void RF_dongle::remove_connection(Connection connection)
{
    if (connection->second.mode() == LINK_BUSY_BULK)
        --m_bulk_count;
    m_normal.remove(connection);
    m_priority.remove(connection);
    if (m_current == connection)
        m_current = nullptr;
    m_connections.erase(connection->first);
}

void RF_dongle::disconnect_current()
{
    Connection gone = m_current;
    if (gone) {
        // The departure is sent before the removal, because the name belongs to the entry that is
        // about to go.
        m_device_manager->receive(MSG_DEVICE_DEPARTED, gone->first, 0);
        remove_connection(gone);
    }
    m_current = nullptr;
    // Comes after the removal, so the bytes the lost link still had queued are no longer in the
    // total.
    post_tx_pending();
    end_exchange();
}

// Each connection is in exactly one of the two lists, so walking both sends one departure for
// each. The map is cleared last, as the lists point into it.
void RF_dongle::clear_connections()
{
    for (std::list<Connection> *list : {&m_normal, &m_priority}) {
        while (!list->empty()) {
            Connection connection = list->front();
            list->pop_front();
            m_device_manager->receive(MSG_DEVICE_DEPARTED, connection->first, 0);
        }
    }
    m_bulk_count = 0;
    m_connections.clear();
    m_current = nullptr;
}

// ---- exchanges

void RF_dongle::data_packet(std::uint8_t sequence, Device_data &report)
{
    RF_link &link = m_current->second;
    bool complete;
    try {
        // Reading starts past the two leading bytes, which the state has already looked at.
        report.serialiser().reset(2);
        // A packet the link rejects with a runtime_error ends the exchange but not the connection.
        complete = link.receive(sequence, report);
    } catch (const std::runtime_error &) {
        wait_channel_idle();
        return;
    }
    if (complete) {
        // Must come before wait_channel_idle, which clears the m_current that deliver reads.
        deliver();
        wait_channel_idle();
        return;
    }
    start_timer(TID_RX_TIMEOUT, RF_EXCHANGE_TIMEOUT_MS);
    enter(&RF_dongle::on_rx_burst);
}

void RF_dongle::deliver()
{
    Ref<Device_data> message = m_current->second.take_completed();
    if (message)
        post_payload(m_device_manager, MSG_RECEIVED, m_current->first, std::move(message));
}

void RF_dongle::poll_answer(Device_data &report)
{
    const RF_poll_state state = read_poll_answer(report);
    RF_link &link = m_current->second;
    link.touch();
    // Taken before finish_check, which may retire a finished message: 300 bytes before and 180
    // after means that the total has changed.
    const std::uint32_t pending = link.bytes_pending();
    link.finish_check(state.messages, state.next_index);
    // The main window learns that a message has gone, or its last count
    // would stay on show after everything was delivered.
    if (link.bytes_pending() != pending)
        post_tx_pending();
    if (!link.transmitting()) {
        wait_channel_idle();
        return;
    }
    // True means that the burst is over and no acknowledgement is awaited, so the turn ends
    // without entering on_tx_burst.
    if (link.send_window(m_device_id, m_io_manager)) {
        end_exchange();
        return;
    }
    start_timer(TID_TX_TIMEOUT, RF_EXCHANGE_TIMEOUT_MS);
    enter(&RF_dongle::on_tx_burst);
}

void RF_dongle::acknowledgement(std::uint8_t ack)
{
    RF_link &link = m_current->second;
    if (ack & kNegativeAck) {
        link.negative_acknowledge(ack);
    } else {
        link.acknowledge(ack);
        // Only a positive acknowledgement restarts the timer. Refusals leave it running, so a
        // calculator that keeps refusing cannot hold the turn past the timeout.
        start_timer(TID_TX_TIMEOUT, RF_EXCHANGE_TIMEOUT_MS);
    }
    if (link.send_window(m_device_id, m_io_manager)) {
        post_tx_pending();
        end_exchange();
    }
}
