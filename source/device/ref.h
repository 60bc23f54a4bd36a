// Ref holds one reference to a reference-counted payload and gives it back
// when it goes away, so that no path through a handler can leak a payload or
// release it twice. make_ref creates a payload, take_param takes over the
// reference a message carries, post_payload hands a reference on in a
// message (which then owns it).
#pragma once

#include "source/device/message_target.h"
#include "source/device/ref_count.h"

#include <cstdint>
#include <string>
#include <utility>

template <typename T>
class Ref {
public:
    Ref() = default;
    // Adds a reference of its own.
    explicit Ref(T *payload) : m_payload(payload)
    {
        if (m_payload)
            m_payload->add_ref();
    }
    // Takes over a reference the caller owns, such as a message's.
    static Ref adopt(T *payload)
    {
        Ref held;
        held.m_payload = payload;
        return held;
    }
    Ref(const Ref &other) : Ref(other.m_payload) {}
    Ref(Ref &&other) noexcept : m_payload(std::exchange(other.m_payload, nullptr)) {}
    Ref &operator=(Ref other) noexcept
    {
        std::swap(m_payload, other.m_payload);
        return *this;
    }
    ~Ref() { reset(); }

    void reset()
    {
        if (T *payload = std::exchange(m_payload, nullptr))
            payload->release();
    }
    T *get() const { return m_payload; }
    T *operator->() const { return m_payload; }
    T &operator*() const { return *m_payload; }
    explicit operator bool() const { return m_payload != nullptr; }
    // Gives the reference up into a message parameter.
    std::uint64_t into_param() { return param_of(std::exchange(m_payload, nullptr)); }

private:
    T *m_payload = nullptr;
};

template <typename T, typename... Args>
Ref<T> make_ref(Args &&...args)
{
    return Ref<T>(new T(std::forward<Args>(args)...));
}

// The reference a message's parameter carries; empty for a parameter of 0.
template <typename T>
Ref<T> take_param(std::uint64_t param)
{
    return Ref<T>::adopt(payload_of<T>(param));
}

template <typename T>
void post_payload(Message_target *target, int code, const std::string &device_id, Ref<T> payload)
{
    target->receive(code, device_id, payload.into_param());
}
