// Feeds the app loader with arbitrary app files (.vexaapp). Whatever the
// file holds, the instance is one of the eighteen apps, its overrides lie in
// their ranges and its state block has its class's size; once saved, the
// file loads and saves again unchanged.
#include "Tamsk/system/apps/app_table.h"
#include "fuzz/apps/app_file_support.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

using fuzz::Check;

// Loads the app, checks it, saves it and answers the file as written.
std::vector<std::uint8_t> LoadAndSave(const std::string &path)
{
    return fuzz::LoadCheckSave(path, [](CApp *app) {
        Check(AppTableEntry(app->Number()) != nullptr, "the app number is in the table");
        const auto *state = static_cast<const std::uint8_t *>(app->GetData());
        Check(state != nullptr, "the state block is valid");
        // The sanitizer watches this read of the whole block.
        std::uint32_t sum = 0;
        for (std::uint32_t i = 0; i < app->Class().stateSize; ++i)
            sum += state[i];
        (void)sum;
        const TAppDescriptor &d = app->Descriptor();
        Check(d.angle >= 0 && d.angle <= 2 && d.format >= 0 && d.format <= 6 && d.digits >= 0 && d.digits <= 11 &&
                  d.complex >= 0 && d.complex <= 2,
              "overrides in range");
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string &path = fuzz::FuzzedAppFile("fuzz_app_file");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    const std::vector<std::uint8_t> settled = LoadAndSave(path);
    Check(LoadAndSave(path) == settled, "a saved file loads and saves unchanged");
    return 0;
}
