/*
 * Hands messages to one thread through a deque under a mutex, with an event as the wake-up. A
 * payload's reference travels with its message: popping passes it to the caller, and what is still
 * queued at destruction is released here.
 */
#include "source/device/message_queue.h"

#include "source/device/message_codes.h"
#include "source/device/ref_count.h"

void drop_message(int code, std::uint64_t param)
{
    if (carries_payload(code))
        release_param(param);
}

Message_queue::~Message_queue()
{
    for (const Queued_message &m : m_messages)
        drop_message(m.code, m.param());
}

void Message_queue::push(int code, const std::string &device_id, std::uint64_t param)
{
    std::lock_guard lock(m_mutex);
    m_messages.push_back({code, device_id, static_cast<std::uint32_t>(param),
                          static_cast<std::uint32_t>(param >> 32)});
    m_event.signal();
}

bool Message_queue::try_pop(int &code, std::string &device_id, std::uint64_t &param)
{
    std::lock_guard lock(m_mutex);
    if (m_messages.empty())
        return false;
    Queued_message &m = m_messages.front();
    code = m.code;
    device_id = std::move(m.device_id);
    param = m.param();
    m_messages.pop_front();
    return true;
}

void Message_queue::pop(int &code, std::string &device_id, std::uint64_t &param)
{
    // One signal may stand for several pushes or for a message already popped, so the deque
    // decides and the wait repeats.
    while (!try_pop(code, device_id, param))
        m_event.wait();
}
