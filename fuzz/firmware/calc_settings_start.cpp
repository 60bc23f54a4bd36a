// Feeds calc.settings to a calculator that starts from it: the system is
// started on the file, Home (with its history, Ans, the entry line and the
// view record the file gave), the Home settings form, the CAS settings form
// and the poll view (the poll the file held) are shown and painted, and
// everything is saved again. A calculator
// started from what it saved saves the same file once it has settled.
#include "Tamsk/home/messages/poll_screens.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/content/calc_settings_file.h"
#include "Tamsk/system/views_keys/views.h"
#include "fuzz/started_calculator.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using fuzz::Check;

std::vector<std::uint8_t> FileBytes(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Show(CSystem &system, int view)
{
    system.SetView(SystemViewEntry(view));
    fuzz::SettleCalculator(system);
    fuzz::PaintWholeScreen();
}

// Starts the system on the folder's calc.settings, shows the three screens
// and saves; answers the file as written.
std::vector<std::uint8_t> StartShowSave(CSystem &system, const std::filesystem::path &path)
{
    system.Start(false);
    fuzz::SettleCalculator(system);
    fuzz::PaintWholeScreen();
    Show(system, SystemViewHomeSettings);
    Show(system, SystemViewCasSettings);
    // The poll or quiz the settings held, with its answers.
    Show(system, PollViewIndex);
    system.GoHome();
    fuzz::SettleCalculator(system);
    fuzz::PaintWholeScreen();
    Check(system.settings.historyCount <= HistoryCapacity && system.settings.rpnCount <= HistoryCapacity,
          "the histories stay within their capacity");
    system.SaveAll();
    return FileBytes(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 65536)
        return 0;
    CFirmwareContext &calculator = fuzz::StartedCalculator("fuzz_calc_settings_start");
    CSystem &system = *calculator.System();
    const std::filesystem::path path = HostFilePath(FileKindSystem, CalcSettingsFileName);
    Check(!path.empty(), "calc.settings has a path");
    fuzz::WriteBytesTo(path, data, size);
    StartShowSave(system, path);
    const std::vector<std::uint8_t> settled = StartShowSave(system, path);
    if (StartShowSave(system, path) != settled)
        fuzz::Fail("a calculator started on its saved settings saves them unchanged");
    return 0;
}
