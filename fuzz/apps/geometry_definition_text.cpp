// Geometry definitions typed or pasted as text, on a started calculator:
// bytes are Latin-1 characters, one definition a line (at most eight). Each
// line the CAS reads becomes an object of an empty construction, which is
// recomputed; every view of the app is then opened and painted, the
// construction is saved, and the file read back gives as many objects that
// save again to the same file. The scratch folder is made in the working
// folder. While giac reads and computes the objects the guard of cas_text
// (cas_text_guard.h) aborts on any file touched outside the scratch folder,
// the fuzzer's own findings aside, and any program started, and a watchdog
// aborts work, painting included, that never ends: one that computes far
// past the time limits it runs under (fuzz_checks.h).
#include "Tamsk/apps/geometry/geo_app.h"
#include "Tamsk/apps/geometry/geo_data.h"
#include "Tamsk/apps/geometry/geo_symbolic_view.h"
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/language/interpreter/eval_time_limit.h"
#include "Tamsk/language/objects/object_memory.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "fuzz/apps/app_file_support.h"
#include "fuzz/firmware/cas_text_guard.h"
#include "fuzz/fuzz_checks.h"
#include "fuzz/started_calculator.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using fuzz::Check;

constexpr int kCasLimitMs = 250;
constexpr std::size_t kTextLimit = 2048;
constexpr int kLines = 8;
constexpr char16_t kName[] = u"Fuzzed";

// Watches the work under way; made with the calculator.
fuzz::TWorkWatchdog *g_watchdog = nullptr;

// Arms the watchdog, and the guard when asked, over one piece of work. The
// guard covers the CAS's own work; views also read the host (the clock,
// the battery) while they paint.
template <class TWork>
void Watched(const char *piece, bool guard, TWork work)
{
    g_watchdog->Start(piece);
    CasTextGuardArm(guard ? 1 : 0);
    work();
    CasTextGuardArm(0);
    g_watchdog->End();
}

CFirmwareContext &Calculator()
{
    static const bool prepared = [] {
        // The scratch folder (the calculator's too) is made in the temporary
        // folder: here, the working folder, which stays the fuzzer's.
        setenv("TMPDIR", std::filesystem::current_path().c_str(), 1);
        const std::filesystem::path made =
            std::filesystem::canonical(fuzz::ScratchFolder("fuzz_geometry_definition_text"));
        CasTextGuardScratch(made.c_str());
        SetCasTimeLimit(kCasLimitMs);
        g_watchdog = new fuzz::TWorkWatchdog(std::max<long long>(kCasLimitMs, SystemEvalTimeLimit()),
                                             "work on a construction ends within its time limits");
        return true;
    }();
    (void)prepared;
    return fuzz::StartedCalculator("fuzz_geometry_definition_text");
}

std::vector<std::uint8_t> FileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Loads the app file into the library, starts it, opens and paints every
// view, saves it and takes it out again; answers its object count.
int RunViews(CSystem &system, const std::vector<std::u16string> &lines)
{
    CApp *app = CApp::Load(kName);
    Check(app != nullptr, "the app file loads");
    Check(system.AppendApp(app, system.settings.appCount), "the library takes the app");
    system.StartApp(app, true);
    fuzz::SettleCalculator(system);
    geometry::TGeoAppData *data = geometry::GeoDataOf(app);
    Check(data != nullptr, "the construction is made");
    Watched("the definitions", true, [&] {
        for (const std::u16string &line : lines) {
            // The entry line commits no empty definition, and its text
            // ends at its first NUL.
            if (line.empty() || line[0] == 0)
                continue;
            int errorAt = -1;
            geometry::TCasRef definition = geometry::GeoParseDefinition(line.c_str(), &errorAt);
            if (!definition.Get()) {
                Check(errorAt >= 0 && errorAt <= static_cast<int>(line.size()), "an error lies within its text");
                continue;
            }
            data->AddObject(definition.Get(), true, geometry::GeoAppend);
        }
    });
    Watched("the views", false, [&] {
        const TAppClass &c = app->Class();
        for (std::uint32_t v = 0; v < c.viewCount; ++v) {
            if (!c.views[v].enter)
                continue;
            system.ShowAppView(static_cast<int>(v), nullptr);
            fuzz::SettleCalculator(system);
            fuzz::PaintWholeScreen();
        }
        system.GoHome();
        fuzz::SettleCalculator(system);
    });
    const int count = data->ObjectCount();
    for (int i = 0; i < count; ++i)
        (void)geometry::GeoPrintedValue(data->Object(i)->definition.Get());
    app->flags |= AppFlagStateChanged;
    app->Save();
    system.StartApp(system.apps[0], false);
    Check(system.AppIndex(app) == static_cast<int>(system.settings.appCount) - 1, "the app is the library's last");
    --system.settings.appCount;
    delete app;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    CFirmwareContext &calculator = Calculator();
    g_watchdog->Input(data, size);
    CSystem &system = *calculator.System();
    std::vector<std::u16string> lines(1);
    for (std::size_t i = 0; i < size && i < kTextLimit; ++i) {
        if (data[i] == '\n') {
            if (lines.size() == kLines)
                break;
            lines.emplace_back();
            continue;
        }
        lines.back() += static_cast<char16_t>(data[i]);
    }
    const std::string path = HostFilePath(FileKindApp, kName);
    fuzz::WriteAppFile(path, AppGeometry, nullptr, 0);
    const int live = ObjRegistryLiveCount();
    const int made = RunViews(system, lines);
    const std::vector<std::uint8_t> saved = FileBytes(path);
    const int reread = RunViews(system, {});
    if (reread != made) {
        std::fprintf(stderr, "objects made %d, read back %d\n", made, reread);
        fuzz::Fail("every object saved reads back");
    }
    Check(FileBytes(path) == saved, "a construction read back saves to the same file");
    Check(ObjRegistryLiveCount() == live, "no calculator object is left behind");
    return 0;
}
