// A Message_target for tests: records every message it receives (with an
// optional shared journal to check ordering against other parties) and lets
// a test wait until a message of some code has arrived.
#pragma once

#include "source/device/message_codes.h"
#include "source/device/message_target.h"
#include "source/device/payloads.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct Recorded_message {
    int code;
    std::string device_id;
    std::uint64_t param;
};

// A thread-safe list of events shared by several test parties.
class Journal {
public:
    void add(std::string entry)
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back(std::move(entry));
    }
    std::vector<std::string> entries()
    {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_entries;
};

class Recording_target : public Message_target {
public:
    explicit Recording_target(Journal *journal = nullptr, std::string name = "app")
        : m_journal(journal), m_name(std::move(name))
    {
    }
    // Releases the payloads it still holds, as a final handler would.
    ~Recording_target() override { release_all(); }

    // Lets go of every message received so far, as a handler that has
    // caught up would.
    void release_all()
    {
        std::lock_guard lock(m_mutex);
        for (const Recorded_message &m : m_messages)
            drop_message(m.code, m.param);
        m_messages.clear();
    }

    // Takes every message received so far out of the record; the caller
    // releases their payloads.
    std::vector<Recorded_message> take_all()
    {
        std::lock_guard lock(m_mutex);
        std::vector<Recorded_message> out;
        out.swap(m_messages);
        return out;
    }

    void receive(int code, const std::string &device_id, std::uint64_t param) override
    {
        if (m_journal)
            m_journal->add(m_name + ":" + std::to_string(code) + ":" + device_id);
        std::lock_guard lock(m_mutex);
        m_messages.push_back({code, device_id, param});
        m_changed.notify_all();
    }

    // Waits until n messages of the code are there; false on time-out.
    bool wait_for(int code, std::size_t n = 1,
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(30000))
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return count_locked(code) >= n; });
    }
    std::size_t count(int code)
    {
        std::lock_guard lock(m_mutex);
        return count_locked(code);
    }
    std::vector<Recorded_message> messages()
    {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }
    std::vector<Recorded_message> of(int code)
    {
        std::lock_guard lock(m_mutex);
        std::vector<Recorded_message> out;
        for (const auto &m : m_messages)
            if (m.code == code)
                out.push_back(m);
        return out;
    }
    // The bytes of every MSG_RECEIVED / MSG_SEND payload of a code, in order.
    std::vector<std::vector<std::uint8_t>> data_of(int code, bool up_to_cursor = false)
    {
        std::vector<std::vector<std::uint8_t>> out;
        for (const auto &m : of(code)) {
            auto *d = payload_of<Device_data>(m.param);
            std::size_t n = up_to_cursor ? d->serialiser().position() : d->size();
            out.emplace_back(d->bytes(), d->bytes() + n);
        }
        return out;
    }

private:
    std::size_t count_locked(int code) const
    {
        std::size_t n = 0;
        for (const auto &m : m_messages)
            n += m.code == code;
        return n;
    }

    Journal *m_journal;
    std::string m_name;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Recorded_message> m_messages;
};
