/*
 * Cuts outgoing messages into numbered packets and rebuilds incoming ones. On the transmit side
 * queue() stores messages, finish_check() lines the link up with what the calculator reports and
 * starts the next message, send_window() emits packets, and the acknowledgement methods decide
 * what is sent again. On the receive side receive() stores packets until a message is whole, and
 * take_completed() must then hand it over before the next can start. Packet indices count from 0
 * in each message, while sequences run on across messages through a base per direction. One set,
 * m_out_of_order, serves both directions, and either side's reset empties it.
 */
#include "source/device/wireless/rf_link.h"

#include "source/device/message_codes.h"
#include "source/device/wireless/rf_clock.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// Report id, sequence, address (to the calculator); the two bytes before
// the payload of a report from it.
constexpr std::size_t kPacketHead = 3;
// Message id and 16-bit size in front of the first packet's bytes.
constexpr std::size_t kFirstPacketHead = 3;

} // namespace

// Activity starts at the current time, so a new link does not count as silent. Both report lengths
// must exceed the 3 head bytes, or no room is left for data.
RF_link::RF_link(RF_clock &clock, std::uint8_t address, int receive_report_length,
                 int transmit_report_length)
    : m_clock(clock), m_last_activity(clock.now_ms()), m_rx_packet_size(receive_report_length),
      m_tx_packet_size(transmit_report_length), m_address(address)
{
}

void RF_link::touch() { m_last_activity = m_clock.now_ms(); }

std::uint32_t RF_link::packet_count(std::size_t size, int report_length)
{
    const std::size_t room = static_cast<std::size_t>(report_length) - kPacketHead;
    // Rounds up, counting the first packet's extra head as data. With 64-byte reports the room is
    // 61, so 100 bytes need (100 + 3 + 60) / 61 = 2 packets; an empty message still takes one.
    return static_cast<std::uint32_t>((size + kFirstPacketHead + room - 1) / room);
}

std::int64_t RF_link::extend(std::uint32_t base, std::uint32_t r, std::uint8_t sequence)
{
    // Takes the index nearest to r. With base 14 and r 3 the expected sequence is 1; sequence 15
    // gives 14, corrected to -2, so the result is index 1. A negative result means a packet of an
    // earlier message. A distance of 8 could lie on either side and is refused.
    int d = (sequence % 16) - static_cast<int>((base + r) % 16);
    if (d > 7)
        d -= 16;
    if (d < -7)
        d += 16;
    if (d < -7 || d > 7)
        throw std::runtime_error("Sequence number out of range");
    return std::int64_t{r} + d;
}

void RF_link::raise_past(std::uint32_t &index, std::set<std::uint32_t> &beyond)
{
    ++index;
    // Skips the packets that came ahead of the gap: index 2 with {3, 4, 6} ends at 5 and leaves
    // {6}.
    for (auto it = beyond.find(index); it != beyond.end() && *it == index; it = beyond.find(index)) {
        beyond.erase(it);
        ++index;
    }
}

// Packet 0 carries the message from its start after the message id and
// size; packet i from where the earlier ones end.
std::size_t RF_link::offset_of(std::uint32_t index, int packet_size)
{
    if (index == 0)
        return 0;
    // With 64-byte reports packet 1 starts at 61 - 3 = 58 and packet 2 at 119.
    return std::size_t{index} * (static_cast<std::size_t>(packet_size) - kPacketHead) - kFirstPacketHead;
}

// ---- transmit side

void RF_link::queue(const Ref<Device_data> &message)
{
    if (!message)
        return;
    const std::size_t length = message->serialiser().position();
    // A completely filled message within the limit is shared, not copied, so its bytes must stay
    // unchanged until it is sent.
    if (length == message->size() && length <= RF_MAX_LINK_MESSAGE) {
        m_tx_queue.push_back(message);
        m_bytes_pending += static_cast<std::uint32_t>(length);
        return;
    }
    // Copying also trims a partly filled message, since sending goes by size() and not by the
    // cursor. A cursor at 2000 gives parts of 980, 980 and 40; a cursor at 0 in a non-empty
    // message queues nothing.
    for (std::size_t at = 0; at < length; at += RF_MAX_LINK_MESSAGE) {
        const std::size_t n = std::min(RF_MAX_LINK_MESSAGE, length - at);
        auto part = make_ref<Device_data>(n);
        std::memcpy(part->bytes(), message->bytes() + at, n);
        part->serialiser().reset(n);
        m_tx_queue.push_back(std::move(part));
        m_bytes_pending += static_cast<std::uint32_t>(n);
    }
}

bool RF_link::finish_check(std::uint32_t completed, std::uint32_t next_index)
{
    // m_tx_started includes the message in progress, so equality means the calculator has all of
    // them. Only then are the bytes taken off the pending count; acknowledged packets alone do not
    // finish a message.
    if (completed == m_tx_started) {
        if (m_tx_current) {
            m_bytes_pending -= static_cast<std::uint32_t>(m_tx_current->size());
            m_tx_current.reset();
        }
        start_next();
    }
    // Sending resumes at the packet the calculator expects, even if later ones had already gone
    // out. This must follow start_next, which sets both indices to 0.
    m_next_new = next_index;
    m_lowest_unacked = next_index;
    return !m_tx_current;
}

void RF_link::start_next()
{
    if (m_tx_queue.empty())
        return;
    m_tx_current = std::move(m_tx_queue.front());
    m_tx_queue.pop_front();
    // Moves the base past the previous message's packets, so sequences continue: after a first
    // message of 14 packets the next one starts at sequence 14. m_tx_count must still hold the old
    // count here.
    m_tx_base += m_tx_count;
    m_tx_count = packet_count(m_tx_current->size(), m_tx_packet_size);
    m_next_new = 0;
    m_lowest_unacked = 0;
    m_sent.clear();
    m_out_of_order.clear();
    m_retransmit.clear();
    ++m_tx_started;
}

bool RF_link::may_send() const
{
    if (!m_tx_current)
        return false;
    // Signed 64-bit, so the difference cannot wrap. With 2 the lowest unacknowledged and 9 the
    // next new packet, 7 are in flight and only resends may go out.
    const std::int64_t in_flight = std::int64_t{m_next_new} - m_lowest_unacked;
    return (in_flight < RF_LINK_WINDOW && m_next_new < m_tx_count) || !m_retransmit.empty();
}

bool RF_link::send_window(const std::string &dongle_id, Message_target *io_manager)
{
    if (!m_tx_current)
        return true;
    // Ends because each send either removes a resend or advances m_next_new towards a limit.
    while (may_send())
        send_one(dongle_id, io_manager);
    return m_lowest_unacked == m_tx_count;
}

void RF_link::send_one(const std::string &dongle_id, Message_target *io_manager)
{
    std::uint32_t index;
    if (!m_retransmit.empty()) {
        // Resends go before new packets, lowest index first, since the lowest gap is what holds
        // the window back.
        index = *m_retransmit.begin();
        m_retransmit.erase(m_retransmit.begin());
    } else {
        index = m_next_new++;
    }
    const auto size = static_cast<std::size_t>(m_tx_packet_size);
    auto packet = make_ref<Device_data>(size);
    // The packet always has the full report length; what the message does not fill stays zero.
    std::memset(packet->bytes(), 0, size);
    Serialiser &s = packet->serialiser();
    s << Serialiser::big_endian << std::uint8_t{0}
      << static_cast<std::uint8_t>((m_tx_base + index) % 16) << m_address;
    const std::size_t message_size = m_tx_current->size();
    std::size_t from = 0;
    // The message id is the low byte of the number of messages started before this one. The size
    // lets the receiver tell data from filler.
    if (index == 0)
        s << static_cast<std::uint8_t>(m_tx_started - 1) << static_cast<std::uint16_t>(message_size);
    else
        from = std::min(offset_of(index, m_tx_packet_size), message_size);
    const std::size_t n = std::min(s.remaining(), message_size - from);
    s.write(m_tx_current->bytes() + from, n);
    s.reset(size);
    post_payload(io_manager, MSG_SEND, dongle_id, std::move(packet));
    // Kept in the order of sending, not of index; acknowledge relies on this to tell which packets
    // were overtaken.
    m_sent.push_back(index);
}

void RF_link::acknowledge(std::uint8_t ack)
{
    touch();
    std::int64_t i;
    try {
        // Only the low 4 bits are the sequence. One that cannot be placed near the lowest
        // unacknowledged packet is ignored, though it still counts as activity.
        i = extend(m_tx_base, m_lowest_unacked, ack & 0x0F);
    } catch (const std::runtime_error &) {
        return;
    }
    // Skips packets already acknowledged and indices past the message.
    if (i < m_lowest_unacked || i >= m_tx_count || m_out_of_order.count(static_cast<std::uint32_t>(i)))
        return;
    const auto index = static_cast<std::uint32_t>(i);
    auto found = std::find(m_sent.begin(), m_sent.end(), index);
    if (found == m_sent.end())
        return;
    // Everything sent before it was overtaken, so it counts as lost.
    for (auto it = m_sent.begin(); it != found; ++it)
        m_retransmit.insert(*it);
    m_sent.erase(m_sent.begin(), std::next(found));
    if (index == m_lowest_unacked)
        raise_past(m_lowest_unacked, m_out_of_order);
    else
        m_out_of_order.insert(index);
}

void RF_link::negative_acknowledge(std::uint8_t ack)
{
    std::int64_t i;
    try {
        i = extend(m_tx_base, m_lowest_unacked, ack & 0x0F);
    } catch (const std::runtime_error &) {
        return;
    }
    if (i < m_lowest_unacked || i >= m_tx_count)
        return;
    // Marks everything sent up to and including the refused packet. If that packet is not in the
    // list, the whole list is marked.
    while (!m_sent.empty()) {
        const std::uint32_t index = m_sent.front();
        m_sent.pop_front();
        m_retransmit.insert(index);
        if (index == i)
            break;
    }
}

void RF_link::reset_transmit()
{
    // Forgets only what is in flight. The message, its base and its indices stay, and the next
    // finish_check sets where sending resumes.
    m_sent.clear();
    m_out_of_order.clear();
    m_retransmit.clear();
}

// ---- receive side

bool RF_link::receive(std::uint8_t sequence, Device_data &packet)
{
    touch();
    const std::int64_t i = extend(m_rx_base, m_next_expected, sequence);
    if (i < m_next_expected) {
        // Already stored, or (below 0) from a message already taken.
        if (i >= 0 && m_rx_current && !same_as_stored(static_cast<std::uint32_t>(i), packet))
            throw std::runtime_error("Resent packet differs from original");
        return false;
    }
    const auto index = static_cast<std::uint32_t>(i);
    if (index == 0) {
        std::uint8_t id;
        std::uint16_t size;
        packet.serialiser() >> Serialiser::big_endian >> id >> size;
        m_rx_message_id = id;
        m_rx_count = packet_count(size, m_rx_packet_size);
        m_rx_current = make_ref<Device_data>(size);
        // Early packets go in before packet 0, once the count and buffer exist; storing packet 0
        // then moves the expected index past all of them in one go.
        take_early_packets();
        store(0, packet);
    } else if (m_next_expected > 0) {
        store(index, packet);
    } else {
        // Before the message's first packet: kept until it comes, as many
        // as a window holds.
        if (m_early.size() < RF_LINK_WINDOW) {
            Ref<Device_data> early(&packet);
            m_early.push_back(std::move(early));
        }
        return false;
    }
    if (m_next_expected != m_rx_count)
        return false;
    // The id has 8 bits, so only the low byte of the count is compared: after 256 messages the
    // next id is 0 again.
    if (static_cast<std::uint8_t>(m_rx_completed) == m_rx_message_id)
        return true;
    // A repeat of a message already delivered.
    m_rx_current.reset();
    m_next_expected = 0;
    return false;
}

void RF_link::take_early_packets()
{
    std::deque<Ref<Device_data>> early;
    // Emptied into a local list first, so each early packet is tried once and none is left for a
    // later message.
    early.swap(m_early);
    for (const Ref<Device_data> &packet : early) {
        try {
            Serialiser &s = packet->serialiser();
            // Rereads the two head bytes, which leaves the cursor just after the sequence, where
            // store expects it.
            s.reset(0);
            std::uint8_t first, sequence;
            s >> first >> sequence;
            const std::int64_t i = extend(m_rx_base, m_next_expected, sequence);
            if (i > 0 && i < m_rx_count)
                store(static_cast<std::uint32_t>(i), *packet);
        } catch (const std::runtime_error &) {
            // A packet that no longer fits the message is dropped.
        }
    }
}

void RF_link::store(std::uint32_t index, Device_data &packet)
{
    // An index past the message would never let it complete.
    if (index >= m_rx_count)
        throw std::runtime_error("Serialiser reset overrun");
    Serialiser &message = m_rx_current->serialiser();
    message.reset(offset_of(index, m_rx_packet_size));
    Serialiser &in = packet.serialiser();
    // Cuts off the last packet's filler: for 100 bytes in 64-byte reports, packet 1 starts at 58
    // and only 42 of its 61 bytes are taken.
    const std::size_t n = std::min(in.remaining(), message.remaining());
    message.write(in.data() + in.position(), n);
    in.skip(n);
    if (index == m_next_expected)
        raise_past(m_next_expected, m_out_of_order);
    else
        m_out_of_order.insert(index);
}

bool RF_link::same_as_stored(std::uint32_t index, Device_data &packet)
{
    Serialiser &in = packet.serialiser();
    in << Serialiser::big_endian;
    // A resent first packet must also repeat the id and size, which are not part of the stored
    // bytes.
    if (index == 0) {
        std::uint8_t id;
        std::uint16_t size;
        in >> id >> size;
        if (id != m_rx_message_id || size != m_rx_current->size())
            return false;
    }
    const std::size_t offset = offset_of(index, m_rx_packet_size);
    if (offset > m_rx_current->size())
        return false;
    // Compares message bytes only; filler after the end may differ.
    const std::size_t n = std::min(in.remaining(), m_rx_current->size() - offset);
    return std::memcmp(in.data() + in.position(), m_rx_current->bytes() + offset, n) == 0;
}

// Call it only after receive returned true. The cursor goes back to 0 for the reader, and the base
// moves past this message so that the next packet 0 continues the sequence.
Ref<Device_data> RF_link::take_completed()
{
    Ref<Device_data> message = std::move(m_rx_current);
    m_rx_current.reset();
    if (message)
        message->serialiser().reset(0);
    m_rx_base += m_rx_count;
    ++m_rx_completed;
    m_next_expected = 0;
    return message;
}

void RF_link::reset_receive()
{
    // A partly received message and its expected index are kept, so poll_state still tells the
    // calculator where to resume.
    m_early.clear();
    m_out_of_order.clear();
}
