// Feeds the app files of all eighteen apps to what reads them next on a
// started calculator: byte 0 picks the app, the rest are the records behind
// a good header of that app. The app is loaded into the library, started,
// and every one of its views (then its note view) is opened and painted
// with what the file held; back on Home the app is saved, and the file
// written loads, runs its views and saves again to the same bytes.
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/app_instance.h"
#include "Tamsk/system/app_table.h"
#include "Tamsk/system/views.h"
#include "fuzz/app_file_support.h"
#include "fuzz/started_calculator.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using fuzz::Check;

constexpr char16_t kName[] = u"Fuzzed";

std::vector<std::uint8_t> FileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Loads the file into the library, shows and paints every view of the app
// and its note, goes Home, saves and takes the app out of the library
// again (its files stay). Answers the file as saved.
std::vector<std::uint8_t> RunViews(CSystem &system, const std::string &path)
{
    CApp *app = CApp::Load(kName);
    Check(app != nullptr, "an existing file loads");
    Check(system.AppendApp(app, system.settings.appCount), "the library takes the app");
    system.StartApp(app, true);
    fuzz::SettleCalculator(system);
    fuzz::PaintWholeScreen();
    const TAppClass &c = app->Class();
    for (std::uint32_t v = 0; v < c.viewCount; ++v) {
        if (!c.views[v].enter)
            continue;
        system.ShowAppView(static_cast<int>(v), nullptr);
        fuzz::SettleCalculator(system);
        fuzz::PaintWholeScreen();
    }
    system.SetView(SystemViewEntry(SystemViewAppInfo));
    fuzz::PaintWholeScreen();
    fuzz::SettleCalculator(system);
    system.GoHome();
    fuzz::SettleCalculator(system);
    fuzz::PaintWholeScreen();
    Check(system.currentApp == app, "the app stays the current one");
    app->flags |= AppFlagStateChanged;
    app->Save();
    // Out of the library without deleting its files; Home's app is the
    // first one again.
    system.StartApp(system.apps[0], false);
    const int index = system.AppIndex(app);
    Check(index == static_cast<int>(system.settings.appCount) - 1, "the app is the library's last");
    --system.settings.appCount;
    delete app;
    return FileBytes(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0 || size > 16384)
        return 0;
    CFirmwareContext &calculator = fuzz::StartedCalculator("fuzz_app_file_views");
    CSystem &system = *calculator.System();
    const std::string path = HostFilePath(FileKindApp, kName);
    Check(!path.empty(), "the app file has a path");
    fuzz::WriteAppFile(path, data[0] % AppCount, data + 1, size - 1);
    std::remove(HostFilePath(FileKindAppNote, kName).c_str());
    RunViews(system, path);
    const std::vector<std::uint8_t> settled = RunViews(system, path);
    if (RunViews(system, path) != settled)
        fuzz::Fail("a saved file shows its views and saves unchanged");
    return 0;
}
