/*
 * Reads and writes the CAS settings file, a row of chunks that each start with a 32-bit length:
 * first the archived history, then the archived settings. Loading happens once, while the store's
 * count is negative, and only for a system whose context comes from the remembered maker. Chunks
 * that cannot be read are kept as raw bytes, and saving writes them back as long as the part they
 * stand for has not changed. Handles made here for archiving or unarchiving are released again in
 * the same function.
 */
#include "Tamsk/home/history/cas_settings_file.h"

#include "Tamsk/builtins/cas/calls/cas_home_calls.h"
#include "Tamsk/home/history/home_entry_flags.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/core/cas_history_store.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/byte_io.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A new handle of the value of an archive (null without a binding).
void *Unarchive(std::span<const std::uint8_t> bytes)
{
    const TCasHooks &hooks = CasHooks();
    if (!hooks.archiveRead || bytes.size() > 0xFFFFFFFFu)
        return nullptr;
    // Bytes the binding does not read give a handle that holds only them,
    // which neither reader below takes.
    return hooks.archiveRead(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

// An empty result covers a null handle, a missing hook, a size of zero and a failed write alike.
Bytes Archive(const void *handle)
{
    const TCasHooks &hooks = CasHooks();
    if (!handle || !hooks.archiveSize || !hooks.archiveWrite)
        return {};
    const std::uint32_t size = hooks.archiveSize(handle);
    Bytes out(size);
    if (size == 0 || !hooks.archiveWrite(handle, out.data(), size))
        return {};
    return out;
}

void Release(void *handle)
{
    if (handle && CasHooks().release)
        CasHooks().release(handle);
}

bool ReadHistory(TCasHistoryStore &store, std::span<const std::uint8_t> chunk)
{
    void *handle = Unarchive(chunk);
    void *values[CasHistoryVectorLimit] = {};
    bool results[CasHistoryVectorLimit] = {};
    int n = 0;
    const bool ok = handle && CasHistoryFromVector(handle, values, results, &n);
    // The vector's handle goes away before the values are stored, and on failure the store is
    // still untouched.
    Release(handle);
    if (!ok)
        return false;
    // Filled from the oldest: an input starts the next serial, its results
    // share it.
    store.serial = 0;
    // Slots that hold, newest first, result, input, result, input are walked from index 3 down and
    // get the serials 2, 2, 1, 1. The store's serial ends at 2, so the next evaluation gets 3.
    for (int i = n - 1; i >= 0; --i) {
        if (!results[i])
            ++store.serial;
        store.entries[i].value = values[i];
        store.entries[i].flags = SerialFlags(store.serial) | (results[i] ? EntryIsResult : 0u);
    }
    store.count = n;
    return true;
}

bool ReadSettings(std::span<const std::uint8_t> chunk)
{
    void *handle = Unarchive(chunk);
    const bool ok = handle && ApplyCasSettingsVector(handle);
    Release(handle);
    return ok;
}

Bytes CurrentSettingsArchive()
{
    void *handle = CasSettingsVector();
    Bytes out = Archive(handle);
    Release(handle);
    return out;
}

Bytes HistoryArchive(const TCasHistoryStore &store)
{
    const int n = std::max(0, store.count);
    void *values[CasHistoryCapacity] = {};
    bool results[CasHistoryCapacity] = {};
    // Only the value and the input or result mark go into the archive; ReadHistory counts the
    // serials anew.
    for (int i = 0; i < n; ++i) {
        values[i] = store.entries[i].value;
        results[i] = (store.entries[i].flags & EntryIsResult) != 0;
    }
    void *handle = CasHistoryVector(values, results, n);
    Bytes out = Archive(handle);
    Release(handle);
    return out;
}

void AppendChunk(Bytes &out, const Bytes &chunk)
{
    // The length goes out lowest byte first, as U32LE reads it: 300 bytes give 2C 01 00 00. An
    // empty chunk still gets its four length bytes, which keeps the settings in second place.
    const auto n = static_cast<std::uint32_t>(chunk.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    out.insert(out.end(), chunk.begin(), chunk.end());
}

// The system current while its context is read or written.
class TCurrentSystem {
public:
    // The file calls and the settings calls take no system and so depend on the global one. The
    // destructor restores the previous system on every way out of the scope.
    explicit TCurrentSystem(CSystem &system) : m_saved(g_system) { g_system = &system; }
    ~TCurrentSystem() { g_system = m_saved; }
    TCurrentSystem(const TCurrentSystem &) = delete;
    TCurrentSystem &operator=(const TCurrentSystem &) = delete;

private:
    CSystem *m_saved;
};

// The maker of the CAS contexts whose settings this file holds: the CAS
// binding's, as installed with the firmware's hooks. A system whose context
// came from elsewhere (or that has none) has nothing the file could be
// applied to, and its file is neither read nor written.
void *(*g_contextMaker)() = nullptr;

// Until RememberCasContextMaker has stored a maker this is false, and loading leaves the count
// negative so that a later call can still read the file.
bool HasOwnContext(const CSystem &system)
{
    return system.casContext && g_contextMaker && CasContextHooks().create == g_contextMaker;
}

} // namespace

void RememberCasContextMaker() { g_contextMaker = CasContextHooks().create; }

void ReadCasSettingsBytes(TCasHistoryStore &store, std::span<const std::uint8_t> bytes)
{
    if (store.count >= 0)
        return;
    // Set before any parsing, so that even an empty or unreadable file counts as read and is not
    // tried again.
    store.count = 0;
    store.serial = -1;
    bool historyRead = false, settingsRead = false;
    tamsk::TByteReader reader(bytes);
    for (int chunk = 0; reader.Remaining() >= 4; ++chunk) {
        const std::uint32_t length = reader.U32LE();
        // A length beyond the remaining bytes ends the reading; the chunks before it stay in
        // effect.
        if (length > reader.Remaining())
            break;
        const std::span<const std::uint8_t> body = bytes.subspan(reader.Position(), length);
        reader.Skip(length);
        if (chunk == 0) {
            historyRead = ReadHistory(store, body);
            if (!historyRead)
                store.historyChunk.assign(body.begin(), body.end());
        } else if (chunk == 1) {
            settingsRead = ReadSettings(body);
            if (!settingsRead)
                store.settingsChunk.assign(body.begin(), body.end());
        }
    }
    // Taken after the file's settings were applied, as the state against which saving detects a
    // change.
    store.loadedSettings = CurrentSettingsArchive();
    const bool empty = bytes.empty();
    // The whole file is kept only if one of the two parts was not read, so that an unchanged state
    // can be written back byte for byte.
    if (!empty && !(historyRead && settingsRead))
        store.fileBytes.assign(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> CasSettingsBytes(const TCasHistoryStore &store)
{
    const Bytes settings = CurrentSettingsArchive();
    const bool settingsKept = settings == store.loadedSettings;
    if (!store.fileBytes.empty() && !store.historyChanged && settingsKept)
        return store.fileBytes;
    Bytes out;
    // The two parts are decided separately: with an unread history and a changed setting, the old
    // history chunk is written again next to the new settings.
    if (!store.historyChunk.empty() && !store.historyChanged)
        AppendChunk(out, store.historyChunk);
    else
        AppendChunk(out, HistoryArchive(store));
    AppendChunk(out, !store.settingsChunk.empty() && settingsKept ? store.settingsChunk : settings);
    return out;
}

void LoadCasSettings(CSystem &system)
{
    if (system.casHistory.count >= 0 || !HasOwnContext(system))
        return;
    TCurrentSystem current(system);
    Bytes bytes;
    TCalcFile *file = nullptr;
    if (FileOpen(FileKindSystem, CasSettingsFileName, &file, false, false)) {
        const std::uint32_t size = FileSize(file);
        if (size <= CasSettingsFileLimit) {
            bytes.resize(size);
            // Cuts the buffer to the bytes really read. If the file is missing or over the limit,
            // the buffer stays empty and the history starts empty.
            bytes.resize(FileRead(file, bytes.data(), size));
        }
        FileClose(file);
    }
    ReadCasSettingsBytes(system.casHistory, bytes);
}

void SaveCasSettings(CSystem &system)
{
    // A history never read would be written empty over the file's.
    LoadCasSettings(system);
    // Still negative after the load means that the system has no context of its own, so its file
    // is left alone.
    if (system.casHistory.count < 0)
        return;
    TCurrentSystem current(system);
    const Bytes bytes = CasSettingsBytes(system.casHistory);
    TCalcFile *file = nullptr;
    if (!FileOpen(FileKindSystem, CasSettingsFileName, &file, true, true))
        return;
    FileWrite(file, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    FileClose(file);
}

void StartCasSettings()
{
    if (!g_system)
        return;
    // The reset has to come first, since loading does nothing once the count is zero or more.
    g_system->casHistory.Reset();
    LoadCasSettings(*g_system);
}
