// What the app-file fuzz targets share: the file the fuzzer's bytes go to,
// in the target's scratch folder, and one load, check and save of it.
#pragma once

#include "Tamsk/native/host_files.h"
#include "Tamsk/system/app_instance.h"
#include "fuzz/fuzz_checks.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fuzz {

// The app file of the target's run. On first use its scratch folder becomes
// the host's file root and setup (when given) runs.
inline const std::string &FuzzedAppFile(const char *target, void (*setup)() = nullptr)
{
    static const std::string path = [&] {
        const std::string dir = ScratchFolder(target).string();
        SetHostFileRoot(dir);
        if (setup)
            setup();
        return dir + "/Fuzzed.vexaapp";
    }();
    return path;
}

// Loads the app from path (a FuzzedAppFile), hands it to check, saves it and
// answers the file as written.
template <class TCheck>
std::vector<std::uint8_t> LoadCheckSave(const std::string &path, TCheck check)
{
    CApp *app = CApp::Load(u"Fuzzed");
    Check(app != nullptr, "an existing file loads");
    check(app);
    app->flags |= AppFlagStateChanged;
    app->Save();
    delete app;
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace fuzz
