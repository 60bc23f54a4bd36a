/*
 * Sends queued messages to a socket in order, keeping the place reached in the front one. push and
 * flush also maintain the moment from which stalled measures, so a message queued behind others
 * does not restart the wait.
 */
#include "source/device/pipe/pipe_output.h"

#include "source/device/payloads.h"

#include <cerrno>
#include <sys/socket.h>

void Pipe_output::push(Ref<Device_data> message, Clock::time_point now)
{
    if (!message || message->serialiser().position() == 0)
        return;
    if (m_messages.empty())
        m_last_taken = now; // the wait for the peer starts now
    m_messages.push_back(std::move(message));
}

Pipe_output::Flush Pipe_output::flush(int socket, Clock::time_point now)
{
    while (!m_messages.empty()) {
        Device_data *front = m_messages.front().get();
        const std::size_t size = front->serialiser().position();
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE, which by
        // default ends the process.
        const ssize_t n = send(socket, front->bytes() + m_offset, size - m_offset,
                               MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno == EAGAIN || errno == EWOULDBLOCK ? Flush::would_block : Flush::failed;
        }
        if (n == 0)
            return Flush::would_block;
        m_last_taken = now;
        // After a partial write the message stays in front: with 60 of 100 bytes taken, the next
        // send starts at byte 60.
        m_offset += static_cast<std::size_t>(n);
        if (m_offset == size) {
            m_messages.pop_front();
            m_offset = 0;
        }
    }
    return Flush::done;
}

bool Pipe_output::stalled(Clock::time_point now, std::chrono::milliseconds limit) const
{
    return pending() && now - m_last_taken > limit;
}

void Pipe_output::restart_wait(Clock::time_point now)
{
    if (pending())
        m_last_taken = now;
}
