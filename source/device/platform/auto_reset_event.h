// An auto-reset event that a thread can also wait on together with file
// descriptors: signal() wakes one waiter; a wait consumes the signal.
// Backed by an eventfd, so poll() on fd() sees it become readable.
#pragma once

#include <chrono>

class Auto_reset_event {
public:
    Auto_reset_event();
    ~Auto_reset_event();
    Auto_reset_event(const Auto_reset_event &) = delete;
    Auto_reset_event &operator=(const Auto_reset_event &) = delete;

    void signal();
    // Blocks until signalled and resets the event.
    void wait();
    // Waits at most timeout; true when the event was signalled (and reset).
    bool wait_for(std::chrono::milliseconds timeout);
    // Resets without waiting; true when it was signalled.
    bool consume();
    int fd() const { return m_fd; }

private:
    int m_fd;
};
