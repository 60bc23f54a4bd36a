// The CAS view's history of one calculator: up to 128 CAS values, newest
// first, each with the flag word of the Home histories, the serial counter
// of its evaluations and the last answer of the CAS view. Values are CAS
// value handles, let go of through the handle hooks. The history is read
// from cas.settings once, when the calculator first needs the CAS; the
// chunks of that file that did not read are kept here as they were, so that
// they go back out unchanged until what they hold is changed here.
#pragma once

#include "Tamsk/language/objects/cas_handle.h"

#include <cstdint>
#include <vector>

inline constexpr int CasHistoryCapacity = 128;

struct TCasHistorySlot {
    void *value = nullptr;
    std::uint32_t flags = 0;
};

struct TCasHistoryStore {
    TCasHistoryStore() = default;
    TCasHistoryStore(const TCasHistoryStore &) = delete;
    TCasHistoryStore &operator=(const TCasHistoryStore &) = delete;
    ~TCasHistoryStore() { Reset(); }

    // Lets go of every value; the store is not loaded again.
    void Reset()
    {
        for (TCasHistorySlot &slot : entries)
            Drop(slot.value);
        Drop(answer);
        count = -1;
        serial = -1;
        historyChanged = settingsChanged = false;
        fileBytes.clear();
        historyChunk.clear();
        settingsChunk.clear();
        loadedSettings.clear();
    }
    static void Drop(void *&handle)
    {
        if (handle && CasHooks().release)
            CasHooks().release(handle);
        handle = nullptr;
    }

    // -1: not loaded yet, else 0-128.
    std::int32_t count = -1;
    TCasHistorySlot entries[CasHistoryCapacity];
    // The serial of the last evaluation; -1: taken from the store's newest.
    std::int32_t serial = -1;
    // The CAS view's last answer (a handle), null: none.
    void *answer = nullptr;
    // Set once the history changes after it was read.
    bool historyChanged = false;
    bool settingsChanged = false;
    // The whole file when some chunk did not read, else empty.
    std::vector<std::uint8_t> fileBytes;
    // The bytes of chunk 0 and chunk 1 when they did not read.
    std::vector<std::uint8_t> historyChunk;
    std::vector<std::uint8_t> settingsChunk;
    // The archive of the CAS settings as they were right after reading.
    std::vector<std::uint8_t> loadedSettings;
};
