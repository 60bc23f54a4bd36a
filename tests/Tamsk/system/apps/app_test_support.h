// Helpers of the app library and exam tests: app files built byte by byte,
// and UI string tables installed for other languages.
#pragma once

#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "tests/Tamsk/system/core/system_fixture.h"

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The app table as a test found it: each app's class and default state block,
// put back over whatever the test installed or reset, so that the next test
// in the process starts from the same table.
class AppTableSnapshot {
public:
    AppTableSnapshot()
    {
        for (int n = 0; n < AppCount; ++n) {
            m_classes[n] = *AppTableEntry(n)->appClass;
            m_states[n] = AppTableEntry(n)->state;
        }
    }
    void Restore() const
    {
        ResetAppTable();
        for (int n = 0; n < AppCount; ++n)
            InstallAppClass(n, m_classes[n], m_states[n]);
    }

private:
    std::array<TAppClass, AppCount> m_classes;
    std::array<const void *, AppCount> m_states{};
};

// Header words 0-5 and the chunks of an app file.
inline Bytes AppFileBytes(std::vector<std::int32_t> header, const std::vector<Bytes> &chunks)
{
    Bytes out;
    for (std::int32_t word : header)
        AppendU32(out, static_cast<std::uint32_t>(word));
    for (const Bytes &chunk : chunks)
        AppendChunk(out, chunk);
    return out;
}

// Installs loaded string tables: per language slot (0 English ...) the
// texts by id. The caller frees them (FreeLoadedStrings).
inline bool InstallStrings(const std::map<int, std::map<int, std::u16string>> &languages, int strings)
{
    Bytes block;
    AppendU32(block, static_cast<std::uint32_t>(languages.rbegin()->first + 1));
    AppendU32(block, static_cast<std::uint32_t>(strings));
    for (int slot = 0; slot <= languages.rbegin()->first; ++slot) {
        AppendU32(block, static_cast<std::uint32_t>(slot));
        const auto found = languages.find(slot);
        for (int id = 0; id < strings; ++id) {
            std::u16string text;
            if (found != languages.end() && found->second.count(id))
                text = found->second.at(id);
            const Bytes units = Utf16LeBytes(text, true);
            block.insert(block.end(), units.begin(), units.end());
        }
    }
    return LoadStringTables(block.data(), block.size());
}

inline std::vector<std::uint32_t> Positions(const CSystem &system)
{
    return std::vector<std::uint32_t>(system.appOrder, system.appOrder + system.settings.appCount);
}
