// A CAS value inside a calculator object is an opaque handle: the object layer
// stores it, copies it in and lets go of it only through these hooks, which
// the CAS binding installs. Without a binding a handle is kept as given and
// nothing is done when it is dropped.
#pragma once

#include <cstddef>
#include <cstdint>

struct TCasHooks {
    // A new handle that holds its own reference to the value of gen.
    void *(*acquire)(const void *gen) = nullptr;
    // Drops the reference that a handle holds.
    void (*release)(void *handle) = nullptr;
    // The CAS library's archive of a value: its size, and writing it into
    // exactly that many bytes (false on failure).
    std::uint32_t (*archiveSize)(const void *handle) = nullptr;
    bool (*archiveWrite)(const void *handle, std::uint8_t *out, std::uint32_t size) = nullptr;
    // A new handle read from an archive of size bytes; null when it does not
    // read.
    void *(*archiveRead)(const std::uint8_t *archive, std::uint32_t size) = nullptr;
};

void SetCasHooks(const TCasHooks &hooks);
const TCasHooks &CasHooks();
