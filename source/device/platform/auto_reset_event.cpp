/*
 * Builds the event on an eventfd counter: signal() adds one, and a successful read takes the whole
 * counter back to zero, so several signals before a wait count as one. Waiters poll and then
 * compete to read; a loser goes on waiting until its own time is up.
 */
#include "source/device/platform/auto_reset_event.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <unistd.h>

Auto_reset_event::Auto_reset_event()
    : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_fd < 0)
        throw std::runtime_error("Cannot create an event");
}

Auto_reset_event::~Auto_reset_event() { close(m_fd); }

void Auto_reset_event::signal()
{
    const std::uint64_t one = 1;
    // Only fails when the counter would overflow, which leaves it signalled.
    while (write(m_fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

bool Auto_reset_event::consume()
{
    std::uint64_t value = 0;
    ssize_t n;
    while ((n = read(m_fd, &value, sizeof value)) < 0 && errno == EINTR) {
    }
    return n == static_cast<ssize_t>(sizeof value);
}

void Auto_reset_event::wait()
{
    while (!wait_for(std::chrono::milliseconds(-1))) {
    }
}

bool Auto_reset_event::wait_for(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (consume())
            return true;
        int ms = -1;
        if (timeout.count() >= 0) {
            // Worked out anew on each pass, so an interrupted poll or a signal taken by another
            // waiter does not lengthen the wait.
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() < 0)
                return false;
            ms = static_cast<int>(left.count());
        }
        pollfd p{m_fd, POLLIN, 0};
        int r = poll(&p, 1, ms);
        if (r == 0)
            return consume();
    }
}
