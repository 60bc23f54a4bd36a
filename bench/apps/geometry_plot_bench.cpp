// Geometry Plot view speed: the hover update over an object drawn as a
// polyline of 1,000 points (it runs after every cursor step), and a full
// paint of a construction of 200 objects.
#include "Tamsk/apps/geometry/geo_app.h"
#include "Tamsk/apps/geometry/geo_plot_view.h"
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/ui/windows/desktop.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

using namespace geometry;

namespace {

// Times the hover update and the full paint of the geometry Plot view on constructions made
// through the app's own data. Each benchmark creates its own fixture, adds objects from definition
// text, recomputes them and only then enters the timed loop, so setup is not measured. The fixture
// shares its desktop through g_desktop and its system through SelectSystem, and the view is
// created last, once both are in place and the app's data has been found.
struct TPlotBench {
    std::unique_ptr<CDesktop> desktop;
    std::unique_ptr<CSystem> system;
    TGeoAppData *data = nullptr;
    std::unique_ptr<CGeoPlot2> view;
    TPlotBench()
    {
        const std::string root = (std::filesystem::temp_directory_path() / "geometry_plot_bench").string();
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        SetHostFileRoot(root);
        desktop = std::make_unique<CDesktop>(320, 240);
        g_desktop = desktop.get();
        InstallGeometryApp();
        system = std::make_unique<CSystem>();
        std::snprintf(system->folderName, sizeof system->folderName, "%s", "Calc");
        system->Start(false);
        SelectSystem(system.get());
        for (std::uint32_t i = 0; i < system->settings.appCount; ++i)
            if (system->apps[i]->Number() == AppGeometry)
                system->currentApp = system->apps[i];
        data = GeoDataOf(system->currentApp);
        view = std::make_unique<CGeoPlot2>();
    }
    ~TPlotBench()
    {
        // The view goes first, and the data is cleared while its system is still selected. The
        // desktop is freed last, by its own unique_ptr, after g_desktop no longer points to it.
        view.reset();
        data->Clear();
        SelectSystem(nullptr);
        system.reset();
        g_desktop = nullptr;
    }
    void Add(const std::string &definition)
    {
        TCasRef d(CasHandleFromText(definition.c_str(), false));
        data->AddObject(d.Get(), false, GeoAppend);
    }
};

void BM_UpdateHoverPolyline1000(benchmark::State &state)
{
    TPlotBench bench;
    bench.Add("point(0,0)");
    bench.data->Recompute(0, true);
    // The object's display list: one zig-zag polyline across the view.
    TGeoPrimitive p;
    p.kind = GeoPrimitivePolyline;
    // Integer division spreads the points over x = 0 to 319, three or four to a column, while y
    // alternates between 160 and 60. For example, k = 999 gives (319, 60).
    for (int k = 0; k < 1000; ++k)
        p.points.push_back({k * 320 / 1000, k % 2 ? 60 : 160});
    // Assigned after the recompute, and the timed loop does not recompute, so the hover update
    // keeps meeting this list.
    bench.data->Object(0)->displayList.assign(1, p);
    bench.data->cursorPx = 500;   // off the curve: every edge is tested
    bench.data->cursorPy = 500;
    for (auto _ : state)
        bench.view->UpdateHover();
}
BENCHMARK(BM_UpdateHoverPolyline1000)->Unit(benchmark::kMicrosecond);

void BM_PaintTwoHundredObjects(benchmark::State &state)
{
    TPlotBench bench;
    // Each group gets its own grid place, 25 to a row: k = 30 gives x = -7 and y = -3. The count
    // is tested only between groups, so a group is always added whole.
    for (int k = 0; bench.data->ObjectCount() < 200; ++k) {
        const std::string x = std::to_string(k % 25 - 12), y = std::to_string(k / 25 - 4);
        bench.Add("point(" + x + "," + y + ")");
        bench.Add("circle(point(" + x + "," + y + "),0.4)");
        bench.Add("segment(point(" + x + "," + y + "),point(" + x + "+0.5," + y + "+0.5))");
        bench.Add("triangle(point(" + x + "," + y + "),point(" + x + "+0.3," + y + "),point(" + x + "," + y + "+0.3))");
    }
    // One recompute after the last addition prepares the objects, leaving only the painting in the
    // loop.
    bench.data->Recompute(0, true);
    for (auto _ : state)
        bench.view->Paint();
}
BENCHMARK(BM_PaintTwoHundredObjects)->Unit(benchmark::kMicrosecond);

} // namespace
