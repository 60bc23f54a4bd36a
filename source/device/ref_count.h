// Ref_count is the base of every payload that travels between threads as a
// message parameter. Counts change atomically; the last release deletes.
// Rule: the poster adds one reference per message, the final handler
// releases it (or hands it on inside another message).
#pragma once

#include <atomic>
#include <cstdint>

class Ref_count {
public:
    Ref_count() = default;
    virtual ~Ref_count() = default;
    Ref_count(const Ref_count &) = delete;
    Ref_count &operator=(const Ref_count &) = delete;

    void add_ref() { m_count.fetch_add(1, std::memory_order_relaxed); }
    void release()
    {
        if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    std::int32_t count() const { return m_count.load(std::memory_order_acquire); }

private:
    std::atomic<std::int32_t> m_count{0};
};

// A payload pointer carried in a message's 64-bit parameter, and back.
inline std::uint64_t param_of(Ref_count *payload)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(payload));
}

template <typename T>
T *payload_of(std::uint64_t param)
{
    return static_cast<T *>(reinterpret_cast<Ref_count *>(static_cast<std::uintptr_t>(param)));
}

// Releases the reference a message owns, when it carries one.
inline void release_param(std::uint64_t param)
{
    if (Ref_count *payload = payload_of<Ref_count>(param))
        payload->release();
}
