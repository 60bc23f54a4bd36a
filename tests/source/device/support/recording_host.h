// A Calc_protocol_host for tests: a table of known calculators with their
// recorded versions, and a record of everything the protocol handed over.
#pragma once

#include "source/device/protocol/calc_protocol_host.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

// One store_received_object call with its arguments. The bytes are a copy, so they can be checked
// after the caller's buffer is gone.
struct Stored_object {
    bool to_local;
    std::string id;
    int type;
    std::u16string name;
    std::vector<std::uint8_t> data;
    std::string text;
};

// The overrides append to a list or raise a counter, apart from the version calls, which work on
// the versions table. Nothing is locked here, so a test has to keep the protocol's calls and its
// own checks from running at the same time.
class Recording_host : public Calc_protocol_host {
public:
    // Having a key here is what makes a calculator known, whatever its version.
    std::map<std::string, int> versions; // the known calculators
    std::vector<std::string> statuses;
    std::vector<std::uint8_t> short_messages;
    // Counted over all calculators together, as the id is dropped.
    int contents_done = 0;
    std::vector<Stored_object> objects;
    // Answers that came with data; those handed over as a number alone go to poll_results.
    std::vector<std::pair<std::vector<std::uint8_t>, std::uint32_t>> poll_answers;
    std::vector<std::uint32_t> poll_results;
    std::vector<std::vector<std::uint8_t>> screens;
    int help_requests = 0;
    std::vector<std::u16string> chats;
    std::vector<std::u16string> labels;
    std::vector<Calc_info> infos;
    int firmware_checks = 0;

    int protocol_version(const std::string &id) override
    {
        // Using find leaves the table as it is; operator[] would add the id and so make it known.
        // An unknown id gets version 1.
        auto it = versions.find(id);
        return it == versions.end() ? 1 : it->second;
    }
    bool is_known_calculator(const std::string &id) override { return versions.count(id) != 0; }
    // Also makes an id known that was not in the table before.
    void set_protocol_version(const std::string &id, int version) override { versions[id] = version; }
    void show_status(const std::string &text) override { statuses.push_back(text); }
    void on_short_message(const std::string &, std::uint8_t byte) override { short_messages.push_back(byte); }
    void on_content_list_done(const std::string &) override { ++contents_done; }
    void store_received_object(bool to_local, const std::string &id, int type,
                               const std::u16string &name, const std::uint8_t *data,
                               std::size_t size, const std::string &text) override
    {
        objects.push_back({to_local, id, type, name, {data, data + size}, text});
    }
    void store_poll_answer(const std::string &, const std::uint8_t *data, std::size_t size,
                           std::uint32_t answer) override
    {
        // Copies size bytes from data; a size of 0 gives an empty list.
        poll_answers.push_back({{data, data + size}, answer});
    }
    void add_poll_result(const std::string &, std::uint32_t answer) override { poll_results.push_back(answer); }
    void show_screen(const std::string &, const std::uint8_t *image, std::size_t size) override
    {
        screens.emplace_back(image, image + size);
    }
    void toggle_help_request(const std::string &) override { ++help_requests; }
    void add_chat_message(const std::string &, const std::u16string &text) override { chats.push_back(text); }
    void set_calculator_label(const std::string &, const std::u16string &name) override { labels.push_back(name); }
    void set_calculator_info(const std::string &, const Calc_info &info) override { infos.push_back(info); }
    void check_firmware_version(const std::string &) override { ++firmware_checks; }
};
