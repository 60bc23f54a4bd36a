// Calc_protocol is the desktop's half of the calculator protocol, without
// Qt: builders that post requests to the Device_manager for one calculator,
// and the dispatcher and parsers of whole messages received from it. The
// main window owns one, calls it on its GUI thread and serves its host
// interface. Parsers read through the Serialiser: a message too short for
// a field ends with its std::runtime_error ("IO Error" for the caller).
#pragma once

#include "source/device/protocol/calc_protocol_host.h"
#include "source/device/ref.h"

#include <cstddef>
#include <cstdint>
#include <string>

class Device_data;
class Message_target;
class Serialiser;

class Calc_protocol {
public:
    Calc_protocol(Message_target *device_manager, Calc_protocol_host *host)
        : m_device_manager(device_manager), m_host(host)
    {
    }

    // Requests. Those with names return false, sending nothing, when the
    // name (or data) does not fit its field.
    void send_hello(const std::string &id);
    void request_calc_info(const std::string &id);
    void request_content_list(const std::string &id);
    void send_protocol_reset(const std::string &id);
    void request_screen(const std::string &id, std::uint8_t mode);
    void send_command_byte(const std::string &id, std::uint8_t byte);
    void send_command_pair(const std::string &id, std::uint8_t first, std::uint8_t second);
    void send_clock(const std::string &id, const std::uint8_t (&clock)[6]);
    void send_mode(const std::string &id, std::uint8_t mode);
    bool send_exam_mode(const std::string &id, const std::uint8_t *data, std::size_t size,
                        const std::uint8_t (&clock)[6]);
    bool send_delete_object(const std::string &id, int type, const std::u16string &name);
    void send_chat_message(const std::string &id, const std::u16string &text);
    bool send_poll(const std::string &id, const std::u16string &name, const std::uint8_t *data,
                   std::size_t size);
    bool send_calc_name(const std::string &id, const std::u16string &name);
    bool request_object(const std::string &id, int type, const std::u16string &name);
    bool send_object(const std::string &id, int type, const std::u16string &name,
                     const std::uint8_t *data, std::size_t size, bool local_copy,
                     const std::string &text);
    bool send_text_object(const std::string &id, int type, const std::u16string &name,
                          const std::u16string &text);
    void set_link_busy(const std::string &id, int value);

    // A whole message from a calculator; takes over its reference.
    void dispatch(const std::string &id, Device_data *message);

    // Parsers, with the read position just after command and version.
    void on_object_received(const std::string &id, Device_data &message, const std::string &text);
    void on_poll_answer(const std::string &id, Device_data &message);
    void on_screen_received(const std::string &id, Device_data &message);
    void on_protocol_version(const std::string &id, Device_data &message);
    void on_chat_message(const std::string &id, Device_data &message);
    void on_calc_info(const std::string &id, Device_data &message);

private:
    void post(const std::string &id, Ref<Device_data> message);

    Message_target *m_device_manager;
    Calc_protocol_host *m_host;
};

// Reads [u32 BE length][type][name length][crc][name]; leaves the position
// after the name.
struct Object_name {
    std::uint32_t length = 0;
    int type = 0;
    std::uint16_t crc = 0;
    std::u16string name;
};
Object_name read_object_name(Serialiser &s);

// UTF-8 form of a UTF-16 text, for status texts.
std::string utf8_of(const std::u16string &text);
