// Calc_protocol_host is what the protocol core needs of the main window and
// its content models: recorded protocol versions, the status bar, and where
// received objects, screens, polls, chat and calculator details go. Texts
// are UTF-8; calculator names and chat are UTF-16 as on the wire.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct Calc_info {
    std::u16string name;
    std::uint32_t version_low = 0;
    std::uint32_t version_high = 0;
    std::uint32_t revision = 0;
    std::string text;
    std::string model;
};

class Calc_protocol_host {
public:
    virtual ~Calc_protocol_host() = default;

    // The version recorded for a calculator; 1 when it is unknown.
    virtual int protocol_version(const std::string &id) = 0;
    // Whether the calculator is in the connected content model.
    virtual bool is_known_calculator(const std::string &id) = 0;
    virtual void set_protocol_version(const std::string &id, int version) = 0;
    // Shown in the status bar with no time-out, replacing the previous text.
    virtual void show_status(const std::string &text) = 0;

    virtual void on_short_message(const std::string &id, std::uint8_t byte) = 0;
    virtual void on_content_list_done(const std::string &id) = 0;
    // to_local: the local virtual calculator's model, else the connected one.
    virtual void store_received_object(bool to_local, const std::string &id, int type,
                                       const std::u16string &name, const std::uint8_t *data,
                                       std::size_t size, const std::string &text) = 0;
    virtual void store_poll_answer(const std::string &id, const std::uint8_t *data,
                                   std::size_t size, std::uint32_t answer) = 0;
    virtual void add_poll_result(const std::string &id, std::uint32_t answer) = 0;
    virtual void show_screen(const std::string &id, const std::uint8_t *image, std::size_t size) = 0;
    // An empty chat message: the calculator asks for help.
    virtual void toggle_help_request(const std::string &id) = 0;
    virtual void add_chat_message(const std::string &id, const std::u16string &text) = 0;
    virtual void set_calculator_label(const std::string &id, const std::u16string &name) = 0;
    virtual void set_calculator_info(const std::string &id, const Calc_info &info) = 0;
    virtual void check_firmware_version(const std::string &id) = 0;
};
