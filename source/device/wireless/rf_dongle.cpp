/*
 * Runs the dongle from plug-in to the start of a network, and its removal. handle_message passes
 * each message to the handler in m_state; an arrival leads from on_unplugged to on_ready, and from
 * there the application asks for a scan or a network. The scan advances by messages the dongle
 * posts to the Device_manager and by its single timer, so no handler waits. Scan start, network
 * start and stop each cancel that timer and clear the connections before the state changes.
 */
#include "source/device/wireless/rf_dongle.h"

#include "source/device/message_codes.h"

#include <stdexcept>

RF_dongle::RF_dongle(const std::string &id, Message_target *app, Message_target *io_manager,
                     Message_target *device_manager, RF_clock &clock)
    : Device(id, app, io_manager, device_manager), m_clock(clock), m_timer(clock.make_timer())
{
}

RF_dongle::~RF_dongle()
{
    m_timer->cancel();
    // Sends still waiting here for calculators that are gone.
    int code;
    std::string id;
    std::uint64_t param;
    // A queued message carries its payload as a bare number, so emptying the queue is not enough:
    // each one goes through drop_message.
    while (m_own_queue.try_pop(code, id, param))
        drop_message(code, param);
}

Device *RF_dongle::create(const std::string &id, Message_target *app, Message_target *io_manager,
                          Message_target *device_manager)
{
    return new RF_dongle(id, app, io_manager, device_manager, system_rf_clock());
}

Device_factory RF_dongle::factory(RF_clock &clock)
{
    // The lambda holds the clock by reference, so the clock must outlive the factory and every
    // dongle made by it.
    return [&clock](const std::string &id, Message_target *app, Message_target *io_manager,
                    Message_target *device_manager) -> Device * {
        return new RF_dongle(id, app, io_manager, device_manager, clock);
    };
}

void RF_dongle::receive(int code, const std::string &device_id, std::uint64_t param)
{
    m_own_queue.push(code, device_id, param);
}

void RF_dongle::handle_message(int code, std::uint64_t param)
{
    // Every handler owns its payload through a Ref from its first line, so
    // a malformed report dropped here leaks nothing; the Device_manager
    // thread goes on.
    try {
        (this->*m_state)(code, param);
    } catch (const std::runtime_error &) {
    }
}

void RF_dongle::send(Ref<Device_data> command)
{
    post_payload(m_io_manager, MSG_SEND, m_device_id, std::move(command));
}

void RF_dongle::start_timer(std::uint32_t value, std::uint32_t delay_ms)
{
    // There is one timer for all purposes, so arming it replaces whatever was pending. The high
    // word is 0, which lets handlers compare param directly with a timer value.
    m_timer->set(value, 0, m_device_id, m_device_manager);
    m_timer->start(delay_ms);
}

// ---- states before the network

void RF_dongle::on_unplugged(int code, std::uint64_t param)
{
    if (code == MSG_DEVICE_ARRIVED)
        arrived(take_param<Device_arrived>(param));
    else if (code == MSG_DEVICE_DEPARTED)
        stop();
    else
        drop_message(code, param);
}

void RF_dongle::on_ready(int code, std::uint64_t param)
{
    switch (code) {
    case MSG_RECEIVED: {
        Ref<Device_data> report = take_param<Device_data>(param);
        if (report && report->size() >= 1 && report->bytes()[0] == RF_REPORT_FW_VERSION)
            firmware_version_report(*report);
        break;
    }
    case MSG_RF_DEVICE_TABLE:
        // The table is only borrowed: no Ref takes it over, so it must stay alive until this
        // message has been handled.
        rebuild_kind_map(reinterpret_cast<const Device_table *>(static_cast<std::uintptr_t>(param)));
        break;
    case MSG_RF_SCAN:
        scan_start();
        break;
    case MSG_RF_START_NETWORK:
        network_start(take_param<SSID>(param));
        break;
    case MSG_DEVICE_DEPARTED:
        stop();
        break;
    default:
        drop_message(code, param);
        break;
    }
}

void RF_dongle::on_scan(int code, std::uint64_t param)
{
    switch (code) {
    case MSG_RF_NETWORK:
        scan_step();
        break;
    case MSG_TIMER:
        // The timer value holds the channel asked for, m_channel the one the dongle confirmed.
        // With channel 30 asked for and confirmed both sides are 4096 + 30 * 65536 = 1970176; an
        // expiry for another channel is ignored.
        if (param == scan_timer_value(m_channel))
            channel_found_free();
        break;
    case MSG_RECEIVED: {
        Ref<Device_data> report = take_param<Device_data>(param);
        if (!report || report->size() < 2)
            break;
        const std::uint8_t first = report->bytes()[0], second = report->bytes()[1];
        // The first byte separates network packets from the dongle's own reports, so it is tested
        // before the second byte is read as a type.
        if (first < RF_OWN_REPORT && announcement_kind(second) != 0)
            heard_announcement(*report, second);
        else if (first == RF_REPORT_CHANNEL && report->size() >= 3)
            m_channel = report->bytes()[2];
        else if (first == RF_REPORT_FW_VERSION)
            firmware_version_report(*report);
        break;
    }
    case MSG_DEVICE_ARRIVED:
        // Taken only to release the payload; the scan then starts over.
        take_param<Device_arrived>(param);
        scan_start();
        break;
    case MSG_RF_SCAN:
        scan_start();
        break;
    case MSG_RF_START_NETWORK:
        network_start(take_param<SSID>(param));
        break;
    case MSG_DEVICE_DEPARTED:
        stop();
        break;
    default:
        drop_message(code, param);
        break;
    }
}

// ---- set-up

void RF_dongle::arrived(const Ref<Device_arrived> &notice)
{
    if (!notice)
        return;
    // Without room for its commands the dongle is not used.
    if (notice->input_report_length < RF_MIN_REPORT_LENGTH ||
        notice->output_report_length < RF_MIN_REPORT_LENGTH)
        return;
    m_input_report_length = notice->input_report_length;
    m_output_report_length = notice->output_report_length;
    // The answer comes later as a report, which both on_ready and on_scan accept, so a scan may
    // start before it arrives.
    send(fw_version_command(m_output_report_length));
    m_bulk_count = 0;
    enter(&RF_dongle::on_ready);
}

// Calculators are told apart by the USB ids they report about themselves
// in their Connect record: the radio gives nothing better, so the kind is
// taken on trust.
void RF_dongle::rebuild_kind_map(const Device_table *table)
{
    // Cleared before the null check, so a missing table leaves no kinds from an earlier one. If
    // two entries share the same ids, the later one wins.
    m_kind_map.clear();
    if (!table)
        return;
    for (const Device_table_entry &entry : *table)
        if (entry.kind != KIND_RF_DONGLE)
            m_kind_map[{static_cast<std::uint32_t>(entry.vendor_id),
                        static_cast<std::uint32_t>(entry.product_id)}] = entry.kind;
}

void RF_dongle::scan_start()
{
    m_timer->cancel();
    clear_connections();
    // Scanned channels are below 100, so 120 matches no scan timer: an expiry posted before the
    // restart is ignored until the dongle confirms a channel.
    m_channel = RF_SCAN_START_CHANNEL;
    m_device_manager->receive(MSG_RF_NETWORK, m_device_id, 0);
    enter(&RF_dongle::on_scan);
}

// The stored channel changes only when the dongle confirms one, so a
// channel it never confirms is not reported free.
void RF_dongle::scan_step()
{
    // From the start value 120 this gives 130 % 100 = 30, then 40 and so on to 90, 0, 10, 20 and
    // 30 again.
    const auto channel = static_cast<std::uint8_t>((m_channel + RF_CHANNEL_STEP) % RF_CHANNEL_COUNT);
    send(set_channel_command(m_output_report_length, channel));
    send(select_peer_command(m_output_report_length, 0));
    start_timer(scan_timer_value(channel), RF_SCAN_LISTEN_MS);
}

void RF_dongle::channel_found_free()
{
    // The listening time passed with no announcement heard. The scan moves on at once and keeps
    // circling until another message ends it.
    m_app->receive(MSG_RF_CHANNEL, m_device_id, m_channel);
    scan_step();
}

void RF_dongle::heard_announcement(Device_data &report, std::uint8_t type)
{
    auto heard = make_ref<SSID>();
    // Read before the timer is cancelled: if a short report raises an error here, the timer still
    // runs and the scan goes on.
    heard->name = read_announced_name(report);
    heard->channel = m_channel;
    heard->announcement_kind = announcement_kind(type);
    // Without this the channel could also be reported as free when its listening time ends.
    m_timer->cancel();
    post_payload(m_app, MSG_RF_SSID, std::string(), std::move(heard));
    m_device_manager->receive(MSG_RF_NETWORK, m_device_id, 0);
}

void RF_dongle::network_start(Ref<SSID> network)
{
    if (!network)
        return;
    m_timer->cancel();
    clear_connections();
    m_network = std::move(network);
    send(set_channel_command(m_output_report_length, m_network->channel));
    // Numbering can restart at 1 because clear_connections has just removed the links that held
    // addresses.
    m_next_free_address = 1;
    // Dated 200 ms back, beyond the 180 ms beacon interval, so the first beacon is due at once.
    // Should the subtraction go below zero, it wraps and an unsigned difference still gives 200.
    m_last_beacon = m_clock.now_ms() - RF_SCHEDULE_IDLE_MS;
    m_device_manager->receive(MSG_RF_CONNECTING, m_device_id, 0);
    enter(&RF_dongle::on_network);
}

void RF_dongle::firmware_version_report(Device_data &report)
{
    m_firmware_version = read_fw_version(report);
    post_payload(m_app, MSG_RF_FW_VERSION, m_device_id, make_ref<RF_fw_version>(m_firmware_version));
}

// Every wireless calculator departs before the dongle asks to be removed,
// so none is left holding the dongle as its I/O manager.
void RF_dongle::stop()
{
    m_timer->cancel();
    clear_connections();
    post_tx_pending();
    request_removal();
    // From here late reports and expiries are dropped, and a new arrival can set the dongle up
    // again.
    enter(&RF_dongle::on_unplugged);
}
