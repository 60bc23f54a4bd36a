// Feeds the app loader with arbitrary app files (.vexaapp). Whatever the
// file holds, the instance is one of the eighteen apps, its overrides lie in
// their ranges and its state block has its class's size; once saved, the
// file loads and saves again unchanged.
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/app_instance.h"
#include "fuzz/fuzz_checks.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using fuzz::Check;

std::string Folder()
{
    static const std::string folder = [] {
        const std::string dir = fuzz::ScratchFolder("fuzz_app_file").string();
        SetHostFileRoot(dir);
        return dir;
    }();
    return folder;
}

std::vector<std::uint8_t> Contents(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Loads the app, checks it, saves it and answers the file as written.
std::vector<std::uint8_t> LoadAndSave(const std::string &path)
{
    CApp *app = CApp::Load(u"Fuzzed");
    Check(app != nullptr, "an existing file loads");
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
    app->flags |= AppFlagStateChanged;
    app->Save();
    delete app;
    return Contents(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string path = Folder() + "/Fuzzed.vexaapp";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    const std::vector<std::uint8_t> settled = LoadAndSave(path);
    Check(LoadAndSave(path) == settled, "a saved file loads and saves unchanged");
    return 0;
}
