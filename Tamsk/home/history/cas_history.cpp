/*
 * Keeps the CAS history as an array of slots, newest at index 0, and moves the value handles
 * between slots when entries come and go. Adding, deleting, clearing, counting, looking up and
 * numbering entries first go through LoadCasSettings, which can fill the store only while its
 * count is negative; the size query and the last answer skip that step. Changes to the list set
 * historyChanged, so that saving builds the history anew instead of reusing bytes kept from the
 * file.
 */
#include "Tamsk/home/history/cas_history.h"

#include "Tamsk/home/history/cas_settings_file.h"
#include "Tamsk/home/history/home_entry_flags.h"
#include "Tamsk/language/files/calc_file.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/core/cas_history_store.h"
#include "Tamsk/system/core/system_object.h"

#include <algorithm>

bool CasHistoryPush(CSystem &system, void *value, std::uint32_t flags)
{
    LoadCasSettings(system);
    TCasHistoryStore &store = system.casHistory;
    // Without a file of its own the history still works, as an empty one.
    if (store.count < 0)
        store.count = 0;
    // The shift below overwrites the last slot, so its handle is let go first; in a full history
    // that is the oldest entry.
    TCasHistoryStore::Drop(store.entries[CasHistoryCapacity - 1].value);
    for (int i = CasHistoryCapacity - 1; i > 0; --i)
        store.entries[i] = store.entries[i - 1];
    store.entries[0] = {value, flags};
    store.count = std::min(store.count + 1, CasHistoryCapacity);
    store.historyChanged = true;
    return true;
}

bool CasHistoryDelete(CSystem &system, int i)
{
    LoadCasSettings(system);
    TCasHistoryStore &store = system.casHistory;
    if (i < 0 || i >= store.count)
        return false;
    TCasHistoryStore::Drop(store.entries[i].value);
    for (int k = i; k + 1 < store.count; ++k)
        store.entries[k] = store.entries[k + 1];
    // After a shift the last two slots hold the same handle, so the last one is emptied without
    // dropping the value.
    store.entries[store.count - 1] = {};
    --store.count;
    store.historyChanged = true;
    return true;
}

void CasHistoryClear(CSystem &system)
{
    LoadCasSettings(system);
    TCasHistoryStore &store = system.casHistory;
    store.count = std::max(0, store.count);
    for (int i = 0; i < store.count; ++i) {
        TCasHistoryStore::Drop(store.entries[i].value);
        store.entries[i].flags = 0;
    }
    store.count = 0;
    store.historyChanged = true;
}

int CasHistoryCount(CSystem &system)
{
    LoadCasSettings(system);
    return std::max(0, system.casHistory.count);
}

TCasHistorySlot *CasHistoryEntry(CSystem &system, int i)
{
    LoadCasSettings(system);
    return i >= 0 && i < system.casHistory.count ? &system.casHistory.entries[i] : nullptr;
}

std::uint32_t CasHistorySize(CSystem &system)
{
    const TCasHistoryStore &store = system.casHistory;
    if (store.count < 0) {
        // CalcFileSize takes no system, so the global one is switched for the call and put back.
        CSystem *const saved = g_system;
        g_system = &system;
        const std::uint32_t size = CalcFileSize(FileKindSystem, CasSettingsFileName);
        g_system = saved;
        return size;
    }
    std::uint64_t total = 0;
    const TCasHooks &hooks = CasHooks();
    for (int i = 0; i < store.count && hooks.archiveSize; ++i)
        total += hooks.archiveSize(store.entries[i].value);
    return total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(total);
}

std::int32_t CasHistoryNextSerial(CSystem &system)
{
    LoadCasSettings(system);
    TCasHistoryStore &store = system.casHistory;
    // A serial of -1 is replaced by the highest one in the slots: 5, 4 and 4 give 5, and the call
    // returns 6. An empty history gives 0, and 8191 is followed by 0.
    if (store.serial == -1 && store.count > 0) {
        for (int i = 0; i < store.count; ++i)
            store.serial = std::max(store.serial, static_cast<std::int32_t>(EntrySerial(store.entries[i].flags)));
    }
    // The serial keeps to the 13 bits of the flag word.
    store.serial = (store.serial + 1) & 0x1FFF;
    return store.serial;
}

void SetCasLastAnswer(CSystem &system, void *value)
{
    TCasHistoryStore::Drop(system.casHistory.answer);
    system.casHistory.answer = value;
}
