// Feeds the calc.settings reader with arbitrary files. Whatever it reads
// must stay within its bounds (history counts at most 128, every user
// variable with a value, texts ended), every object read prints and writes
// a stream that reads back, and once written back, the file must read and
// write again unchanged.
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/content/calc_settings_file.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/toolboxes/wide_text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "fuzz/fuzz_checks.h"
#include "fuzz/object_consumers.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using fuzz::Check;

std::string Folder()
{
    static const std::string folder = [] {
        const std::string dir = fuzz::ScratchFolder("fuzz_calc_settings").string();
        SetHostFileRoot(dir);
        static CDesktop desktop(kScreenWidth, kScreenHeight);
        g_desktop = &desktop;
        return dir;
    }();
    return folder;
}

std::vector<std::uint8_t> Contents(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void CheckBounds(const CSystem &system)
{
    Check(system.settings.historyCount <= HistoryCapacity && system.settings.rpnCount <= HistoryCapacity);
    for (std::uint32_t i = 0; i < system.settings.historyCount; ++i)
        Check(system.history[i] != nullptr);
    Check(system.userVarCount >= 0);
    for (int i = 0; i < system.userVarCount; ++i)
        Check(system.userVars[i].value != nullptr && system.userVars[i].name[UserVarNameUnits - 1] == 0);
    Check(system.settings.appCount == 0 || system.apps);
    // Texts end within their blocks (the sanitizer watches the walk).
    for (const char16_t *text : system.entryHistory)
        Check(!text || WStrLen(text) < 0x40000000);
}

// What Home does next with the objects read: shows them and writes them.
void ShowObjects(const CSystem &system)
{
    auto show = [](const TVexaObj *obj) {
        if (!obj)
            return;
        fuzz::PrintCapped(obj, SinkSingleLine);
        fuzz::PrintCapped(obj, SinkMultiLine);
        fuzz::CheckFlatRoundTrip(obj, false);
    };
    for (std::uint32_t i = 0; i < system.settings.historyCount; ++i)
        show(system.history[i]);
    for (std::uint32_t i = 0; i < system.settings.rpnCount; ++i)
        show(system.rpnStack[i]);
    for (int i = 0; i < system.userVarCount; ++i)
        show(system.userVars[i].value);
    show(system.ans);
}

// Reads the file into a new system, checks it and writes it back.
std::vector<std::uint8_t> ReadAndWrite(const std::string &path)
{
    CSystem system;
    SelectSystem(&system);
    ReadCalcSettingsFile(system);
    CheckBounds(system);
    ShowObjects(system);
    WriteCalcSettingsFile(system);
    return Contents(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string path = Folder() + "/calc.settings";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    // The first pass settles what the file left open (missing values, the
    // shared static objects written for them); from then on a file reads
    // and writes back unchanged.
    ReadAndWrite(path);
    const std::vector<std::uint8_t> settled = ReadAndWrite(path);
    Check(ReadAndWrite(path) == settled);
    return 0;
}
