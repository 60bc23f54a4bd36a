#include "source/device/tamsk_calculator.h"

#include "Tamsk/link/link_header.h"
#include "source/device/message_codes.h"
#include "source/device/message_length.h"
#include "source/device/payloads.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint8_t kNeverSentSequence = 255;

} // namespace

Tamsk_calculator::~Tamsk_calculator() { discard_rx_queue(); }

Device *Tamsk_calculator::create(const std::string &id, Message_target *app,
                                 Message_target *io_manager, Message_target *device_manager)
{
    return new Tamsk_calculator(id, app, io_manager, device_manager);
}

void Tamsk_calculator::handle_message(int code, std::uint64_t param)
{
    (this->*m_state)(code, param);
}

void Tamsk_calculator::on_idle(int code, std::uint64_t param)
{
    if (code == MSG_DEVICE_ARRIVED)
        device_arrived(take_param<Device_arrived>(param));
    else if (code == MSG_DEVICE_DEPARTED)
        device_departed();
    else
        drop_message(code, param);
}

void Tamsk_calculator::on_connected(int code, std::uint64_t param)
{
    switch (code) {
    case MSG_RECEIVED:
        if (m_output_report_length != 0)
            receive_packet(take_param<Device_data>(param));
        else
            receive_stream(take_param<Device_data>(param));
        break;
    case MSG_SEND:
        send(take_param<Device_data>(param));
        break;
    case MSG_DEVICE_DEPARTED:
        device_departed();
        break;
    case MSG_LINK_BUSY:
        m_io_manager->receive(MSG_LINK_BUSY, m_device_id, param);
        break;
    default:
        drop_message(code, param);
        break;
    }
}

// The peer sent more than the program may hold for one device and cannot be
// held back: nothing more is taken from it until its I/O manager has ended
// the port.
void Tamsk_calculator::on_overrun(int code, std::uint64_t param)
{
    if (code == MSG_DEVICE_DEPARTED)
        device_departed();
    else
        drop_message(code, param);
}

void Tamsk_calculator::device_arrived(const Ref<Device_arrived> &notice)
{
    if (!notice)
        return;
    m_input_report_length = notice->input_report_length;
    m_output_report_length = notice->output_report_length;
    discard_rx_queue();
    m_expected_total = 0;
    m_state = &Tamsk_calculator::on_connected;
}

void Tamsk_calculator::device_departed()
{
    discard_rx_queue();
    request_removal();
    m_state = &Tamsk_calculator::on_idle;
}

void Tamsk_calculator::send(Ref<Device_data> message)
{
    if (!message)
        return;
    if (m_output_report_length == 0)
        post_payload(m_io_manager, MSG_SEND, m_device_id, std::move(message));
    else
        send_segmented(*message);
}

void Tamsk_calculator::send_segmented(Device_data &message)
{
    const std::size_t report = static_cast<std::size_t>(std::max(m_output_report_length, 0));
    // A report must hold its id, a sequence number and at least one byte.
    if (report < 3)
        return;
    const std::size_t room = report - 2;
    const std::uint8_t *bytes = message.bytes();
    std::size_t left = message.serialiser().position();
    std::size_t offset = 0;
    std::uint8_t sequence = 0;
    while (left > 0) {
        if (sequence == kNeverSentSequence)
            sequence = 0;
        auto packet = make_ref<Device_data>(report);
        std::uint8_t *out = packet->bytes();
        const std::size_t n = std::min(left, room);
        out[0] = 0;
        out[1] = sequence++;
        std::memcpy(out + 2, bytes + offset, n);
        std::memset(out + 2 + n, 0, room - n);
        packet->serialiser().reset(report);
        offset += n;
        left -= n;
        post_payload(m_io_manager, MSG_SEND, m_device_id, std::move(packet));
    }
}

void Tamsk_calculator::receive_packet(Ref<Device_data> packet)
{
    if (!packet)
        return;
    Serialiser &s = packet->serialiser();
    if (s.remaining() < 1)
        return;
    std::uint8_t sequence;
    s >> sequence;
    if (sequence == kNeverSentSequence)
        return;
    const std::size_t payload = s.remaining();
    m_rx_queue.push_back(std::move(packet));
    m_bytes_held += payload;
    if (m_expected_total == 0) {
        // Every message starts a new packet, so its head lies inside this one.
        if (m_rx_queue.size() != 1 || parse_length(false) != Header::complete) {
            discard_rx_queue();
            return;
        }
    }
    if (m_bytes_held >= m_expected_total) {
        end_io_event();
        discard_rx_queue();
    }
}

void Tamsk_calculator::receive_stream(Ref<Device_data> chunk)
{
    if (!chunk)
        return;
    m_bytes_held += chunk->serialiser().remaining();
    m_rx_queue.push_back(chunk);
    split_stream();
    // Charged for the most it could become until the messages made from it
    // were charged themselves: what is left of it costs its bytes.
    chunk->settle_charge();
}

void Tamsk_calculator::split_stream()
{
    while (!m_rx_queue.empty()) {
        if (m_expected_total == 0) {
            const Header header = parse_length(true);
            if (header == Header::need_more)
                return;
            if (header == Header::malformed) {
                discard_rx_queue();
                return;
            }
        }
        if (m_bytes_held < m_expected_total)
            return;
        end_io_event();
        if (m_state == &Tamsk_calculator::on_overrun)
            return;
    }
}

// Copies the next n held bytes without consuming them.
bool Tamsk_calculator::peek(std::uint8_t *out, std::size_t n) const
{
    if (n > m_bytes_held)
        return false;
    for (const Ref<Device_data> &d : m_rx_queue) {
        if (n == 0)
            break;
        const Serialiser &s = d->serialiser();
        const std::size_t take = std::min(n, s.remaining());
        std::memcpy(out, d->bytes() + s.position(), take);
        out += take;
        n -= take;
    }
    return n == 0;
}

// Finds the length of the message that starts at the front of the receive
// queue. On a stream the head may span chunks (reads cut a byte stream
// anywhere); in a packet it must lie in the first packet of the message.
Tamsk_calculator::Header Tamsk_calculator::parse_length(bool header_may_span_chunks)
{
    std::uint8_t head[LINK_HEAD_SIZE];
    const std::size_t visible =
        header_may_span_chunks ? m_bytes_held : m_rx_queue.front()->serialiser().remaining();
    if (visible < 1 || !peek(head, 1))
        return header_may_span_chunks ? Header::need_more : Header::malformed;
    m_command = head[0];
    switch (message_form(m_command)) {
    case Message_form::one_byte:
        m_expected_total = 1;
        return Header::complete;
    case Message_form::two_bytes:
        m_expected_total = 2;
        return Header::complete;
    case Message_form::headed:
        break;
    }
    if (visible < LINK_HEAD_SIZE || !peek(head, LINK_HEAD_SIZE))
        return header_may_span_chunks ? Header::need_more : Header::malformed;
    m_version = head[1];
    const std::uint32_t length = ReadBigEndian32(head + 2);
    // No well-formed message is longer; refusing it here also keeps the
    // allocation of the whole message bounded.
    if (length > LINK_MAX_MESSAGE_LENGTH)
        return Header::malformed;
    m_expected_total = std::size_t{length} + LINK_HEAD_SIZE;
    return Header::complete;
}

void Tamsk_calculator::end_io_event()
{
    auto message = make_ref<Device_data>(m_expected_total);
    message->charge_to(m_rx_queue.empty() ? nullptr : m_rx_queue.front()->budget());
    std::uint8_t *out = message->bytes();
    std::size_t need = m_expected_total;
    while (need > 0 && !m_rx_queue.empty()) {
        Serialiser &s = m_rx_queue.front()->serialiser();
        const std::size_t take = std::min(need, s.remaining());
        s.read(out, take);
        out += take;
        need -= take;
        m_bytes_held -= take;
        if (s.remaining() == 0)
            m_rx_queue.pop_front();
    }
    m_expected_total = 0;
    // A peer that is held back at the bound sends no more until the main
    // window has taken what it holds; any other is dropped there.
    const std::shared_ptr<Link_budget> &budget = message->budget();
    if (budget && budget->exceeded() && !budget->holds_back()) {
        message.reset();
        overrun();
        return;
    }
    post_payload(m_app, MSG_RECEIVED, m_device_id, std::move(message));
}

void Tamsk_calculator::overrun()
{
    discard_rx_queue();
    m_io_manager->receive(MSG_DROP_DEVICE, m_device_id, 0);
    m_state = &Tamsk_calculator::on_overrun;
}

void Tamsk_calculator::discard_rx_queue()
{
    m_rx_queue.clear();
    m_bytes_held = 0;
    m_expected_total = 0;
}
