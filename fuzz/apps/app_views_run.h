// One run of an app file through a started calculator's app screens, for
// the fuzz targets of app files: the file is loaded into the library, the
// app started, every view (then the note view) shown, driven and painted,
// and back on Home the app is saved and taken out of the library again.
#pragma once

#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/views_keys/views.h"
#include "fuzz/started_calculator.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fuzz {

inline std::vector<std::uint8_t> FileContents(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Loads the app named name (its file at path) into the library, shows and
// paints every view of the app and its note, calling drive(app, view) while
// each view is on show, goes Home, saves and takes the app out of the
// library (its files stay). Answers the file as saved.
template <class TDrive>
std::vector<std::uint8_t> RunAppViews(CSystem &system, const char16_t *name, const std::string &path, TDrive drive)
{
    CApp *app = CApp::Load(name);
    Check(app != nullptr, "an existing file loads");
    Check(system.AppendApp(app, system.settings.appCount), "the library takes the app");
    system.StartApp(app, true);
    SettleCalculator(system);
    PaintWholeScreen();
    const TAppClass &c = app->Class();
    for (std::uint32_t v = 0; v < c.viewCount; ++v) {
        if (!c.views[v].enter)
            continue;
        system.ShowAppView(static_cast<int>(v), nullptr);
        SettleCalculator(system);
        PaintWholeScreen();
        drive(app, static_cast<int>(v));
        SettleCalculator(system);
        PaintWholeScreen();
    }
    system.SetView(SystemViewEntry(SystemViewAppInfo));
    PaintWholeScreen();
    SettleCalculator(system);
    system.GoHome();
    SettleCalculator(system);
    PaintWholeScreen();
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
    return FileContents(path);
}

} // namespace fuzz
