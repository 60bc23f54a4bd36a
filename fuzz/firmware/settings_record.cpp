// Feeds the "settings" record parser with arbitrary bytes. A record it
// accepts must take over into a state that writes back the same 84 bytes
// (up to the name's units after its terminating 0), and the name shown
// from the record and the state ends within its field.
#include "Tamsk/language/files/settings_record.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TSettingsRecord record;
    if (!ParseSettingsRecord({data, size}, &record))
        return 0;
    if (record.language < LanguageFirst || record.language > LanguageLast || record.accent > 7)
        std::abort();
    if (std::char_traits<char16_t>::find(record.calcName, CalcNameUnits + 1, 0) == nullptr)
        std::abort();
    TSettingsState state;
    ApplySettingsRecord(record, state);
    if (std::char_traits<char16_t>::find(state.calcName, CalcNameUnits + 1, 0) == nullptr)
        std::abort();
    std::uint8_t out[SettingsRecordSize];
    BuildSettingsRecord(state, out);
    TSettingsRecord again;
    if (!ParseSettingsRecord(out, &again) || again.language != record.language || again.dark != record.dark ||
        again.accent != record.accent || std::memcmp(again.calcName, record.calcName, sizeof again.calcName) != 0)
        std::abort();
    return 0;
}
