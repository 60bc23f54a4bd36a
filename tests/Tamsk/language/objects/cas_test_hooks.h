// Test helper: CAS hooks whose "values" are byte strings, so CAS objects can
// be made, archived and read back without the CAS library. A handle is a
// malloc'ed block {u32 length, bytes}; every handle is counted.
#pragma once

#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/interpreter/cas_services.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace cas_test {

inline int g_live = 0;

inline void *Make(const std::uint8_t *bytes, std::uint32_t n)
{
    auto *block = static_cast<std::uint8_t *>(std::malloc(4 + n));
    std::memcpy(block, &n, 4);
    if (n)
        std::memcpy(block + 4, bytes, n);
    ++g_live;
    return block;
}
inline std::uint32_t Length(const void *handle)
{
    std::uint32_t n;
    std::memcpy(&n, handle, 4);
    return n;
}
inline void *Acquire(const void *gen) { return Make(static_cast<const std::uint8_t *>(gen) + 4, Length(gen)); }
inline void Release(void *handle)
{
    --g_live;
    std::free(handle);
}
inline bool Write(const void *handle, std::uint8_t *out, std::uint32_t size)
{
    std::memcpy(out, static_cast<const std::uint8_t *>(handle) + 4, size);
    return true;
}
// A value to hand to NewCasObject (the object acquires its own copy).
inline std::string Value(const std::string &bytes)
{
    const auto n = static_cast<std::uint32_t>(bytes.size());
    return std::string(reinterpret_cast<const char *>(&n), 4) + bytes;
}

inline TCasHooks Hooks()
{
    return {.acquire = Acquire, .release = Release, .archiveSize = Length, .archiveWrite = Write, .archiveRead = Make};
}

// Puts fake CAS hooks and services in place of the installed binding for a
// scope, and the binding back at its end.
class ScopedFakeCas {
public:
    explicit ScopedFakeCas(const TCasHooks &hooks, const TCasServices &services = {})
    {
        SetCasHooks(hooks);
        SetCasServices(services);
    }
    ~ScopedFakeCas()
    {
        SetCasHooks(m_hooks);
        SetCasServices(m_services);
    }
    ScopedFakeCas(const ScopedFakeCas &) = delete;
    ScopedFakeCas &operator=(const ScopedFakeCas &) = delete;

private:
    TCasHooks m_hooks = CasHooks();
    TCasServices m_services = CasServices();
};

} // namespace cas_test
