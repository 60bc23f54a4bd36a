// Feeds the reader of cas.settings with arbitrary bytes. Whatever they hold,
// the history must load with 0 to 128 entries, and the file written back
// without a change must be the bytes read when part of them did not load,
// or else a file that reads back to the same history and is written again
// byte for byte.
#include "fuzz/fuzz_checks.h"

#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/builtins/cas/calls/cas_home_calls.h"
#include "Tamsk/home/history/cas_settings_file.h"
#include "Tamsk/language/objects/object_memory.h"
#include "Tamsk/system/core/cas_history_store.h"

#include <cstdint>
#include <vector>

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool installed = [] {
        InstallCasBinding();
        return true;
    }();
    (void)installed;
    if (size > 65536)
        return 0;
    const int live = ObjRegistryLiveCount();
    {
        SetCasSettings(TCasSettings{});
        TCasHistoryStore store;
        const std::vector<std::uint8_t> input(data, data + size);
        ReadCasSettingsBytes(store, input);
        Check(store.count >= 0 && store.count <= CasHistoryCapacity, "the history holds 0 to 128 entries");
        const std::vector<std::uint8_t> written = CasSettingsBytes(store);
        if (!store.fileBytes.empty()) {
            Check(written == input, "a file that did not load goes back out unchanged");
        } else {
            SetCasSettings(TCasSettings{});
            TCasHistoryStore again;
            ReadCasSettingsBytes(again, written);
            Check(again.count == store.count, "the written history reads back whole");
            Check(again.fileBytes.empty(), "the written file reads cleanly");
            Check(CasSettingsBytes(again) == written, "writing again gives the same bytes");
        }
    }
    SetCasSettings(TCasSettings{});
    Check(ObjRegistryLiveCount() == live, "no calculator object is left behind");
    return 0;
}
