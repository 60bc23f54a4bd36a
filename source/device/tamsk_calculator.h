// Tamsk_calculator is the device object of one calculator on any transport.
// It cuts each whole message from the main window into HID output reports
// (or passes it whole on unsegmented links), and rebuilds whole messages
// from the reports or stream chunks its I/O manager reads, posting each
// straight to the main window. Each message is charged to the budget of the
// chunks it came from; past the bound the device stops delivering and asks
// its I/O manager to drop it. Runs only on the Device_manager thread.
#pragma once

#include "source/device/device.h"
#include "source/device/payloads.h"
#include "source/device/ref.h"

#include <cstdint>
#include <deque>

class Tamsk_calculator : public Device {
public:
    using Device::Device;
    ~Tamsk_calculator() override;

    void handle_message(int code, std::uint64_t param) override;

    static Device *create(const std::string &id, Message_target *app, Message_target *io_manager,
                          Message_target *device_manager);

private:
    enum class Header { complete, need_more, malformed };
    using State = void (Tamsk_calculator::*)(int, std::uint64_t);

    void on_idle(int code, std::uint64_t param);
    void on_connected(int code, std::uint64_t param);
    void on_overrun(int code, std::uint64_t param);
    void device_arrived(const Ref<Device_arrived> &notice);
    void device_departed();
    void send(Ref<Device_data> message);
    void send_segmented(Device_data &message);
    void receive_packet(Ref<Device_data> packet);
    void receive_stream(Ref<Device_data> chunk);
    // Delivers every whole message the held chunks hold.
    void split_stream();
    Header parse_length(bool header_may_span_chunks);
    bool peek(std::uint8_t *out, std::size_t n) const;
    void end_io_event();
    void overrun();
    void discard_rx_queue();

    State m_state = &Tamsk_calculator::on_idle;
    int m_input_report_length = 0;
    int m_output_report_length = 0;
    std::deque<Ref<Device_data>> m_rx_queue;
    std::uint8_t m_command = 0;
    std::uint8_t m_version = 0;
    std::size_t m_expected_total = 0;
    std::size_t m_bytes_held = 0;
};
