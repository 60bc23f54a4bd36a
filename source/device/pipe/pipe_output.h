// Pipe_output holds the messages waiting to go out on one emulator socket
// and writes as much of them as the socket takes without blocking, so that
// the pipe thread never waits on one peer. It remembers when the peer last
// took a byte: only that counts towards a stall, not what the peer sends.
#pragma once

#include "source/device/payloads.h"
#include "source/device/ref.h"

#include <chrono>
#include <cstddef>
#include <deque>

class Pipe_output {
public:
    using Clock = std::chrono::steady_clock;
    enum class Flush { done, would_block, failed };

    Pipe_output() = default;
    Pipe_output(const Pipe_output &) = delete;
    Pipe_output &operator=(const Pipe_output &) = delete;

    // Keeps a reference to the message; bytes 0 .. cursor-1 go out.
    void push(Ref<Device_data> message, Clock::time_point now);
    bool pending() const { return !m_messages.empty(); }
    // Writes until done or the socket is full; failed on a broken socket.
    Flush flush(int socket, Clock::time_point now);
    // Output is waiting and the peer has taken nothing for longer than limit.
    bool stalled(Clock::time_point now, std::chrono::milliseconds limit) const;
    // The wait for the peer starts again at now (it could not take any).
    void restart_wait(Clock::time_point now);

private:
    std::deque<Ref<Device_data>> m_messages;
    std::size_t m_offset = 0; // bytes of the front message already written
    Clock::time_point m_last_taken{};
};
