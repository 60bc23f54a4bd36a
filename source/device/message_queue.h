// Message_queue is the inbox of one manager thread: push from any thread,
// pop on the owner. Its event is exposed so the owner can wait on it
// together with I/O. Messages left at destruction release their payloads.
#pragma once

#include "source/device/platform/auto_reset_event.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

struct Queued_message {
    int code = 0;
    std::string device_id;
    std::uint32_t param_low = 0;
    std::uint32_t param_high = 0;

    std::uint64_t param() const { return (std::uint64_t{param_high} << 32) | param_low; }
};

class Message_queue {
public:
    Message_queue() = default;
    ~Message_queue();
    Message_queue(const Message_queue &) = delete;
    Message_queue &operator=(const Message_queue &) = delete;

    void push(int code, const std::string &device_id, std::uint64_t param);
    bool try_pop(int &code, std::string &device_id, std::uint64_t &param);
    // Blocks until a message is there.
    void pop(int &code, std::string &device_id, std::uint64_t &param);
    Auto_reset_event &event() { return m_event; }

private:
    std::mutex m_mutex;
    std::deque<Queued_message> m_messages;
    Auto_reset_event m_event;
};
