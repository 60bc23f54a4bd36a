// What the app-file fuzz targets share: the file the fuzzer's bytes go to,
// in the target's scratch folder, and one load, check and save of it.
#pragma once

#include "Tamsk/native/host_files.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "fuzz/fuzz_checks.h"

#include <cstddef>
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

// Writes path as a file of the app numbered appNumber: the header of this
// app and its table version, then the fuzzer's bytes as the records.
inline void WriteAppFile(const std::string &path, int appNumber, const std::uint8_t *data, std::size_t size)
{
    const std::uint32_t header[6] = {static_cast<std::uint32_t>(appNumber),
                                     static_cast<std::uint32_t>(AppTableEntry(appNumber)->version), 0, 0, 0, 0};
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (std::uint32_t word : header)
        for (int i = 0; i < 4; ++i)
            out.put(static_cast<char>(word >> (8 * i)));
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}

// Loads and saves path through loadAndSave (a LoadCheckSave) until it
// settles: once saved, the file loads and saves again unchanged.
template <class TLoadAndSave>
void CheckSettles(const std::string &path, TLoadAndSave loadAndSave)
{
    loadAndSave(path);
    const std::vector<std::uint8_t> settled = loadAndSave(path);
    Check(loadAndSave(path) == settled, "a saved file loads and saves unchanged");
}

// Checks that each data column holds at most 999 items and reads every one
// of them, under the sanitizer's watch.
template <class TColumns>
void CheckColumnItems(const TColumns &columns)
{
    std::uint64_t sum = 0;
    for (const auto &c : columns) {
        Check(c.count <= 999, "a column holds at most 999 items");
        for (std::uint32_t i = 0; i < c.count; ++i)
            sum += c.elements[i];
    }
    (void)sum;
}

} // namespace fuzz
