// Geometry speed: a recompute from the first object of constructions of
// 50 and 200 objects ending with a locus, and one animation tick of a
// construction of 50 objects with an animated point, against the 62 ms
// period of the animation timer.
#include "Tamsk/apps/geometry/geo_app.h"
#include "Tamsk/apps/geometry/geo_data.h"
#include "Tamsk/apps/geometry/geo_parameters.h"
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

struct TGeoBench {
    std::unique_ptr<CDesktop> desktop;
    std::unique_ptr<CSystem> system;
    TGeoAppData *data = nullptr;
    TGeoBench()
    {
        const std::string root = (std::filesystem::temp_directory_path() / "geometry_bench").string();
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
    }
    ~TGeoBench()
    {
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
    // Points in pairs with the segment through each pair, a circle, a point
    // on it and, with a locus, the locus of the midpoint of that point and
    // the first point: objects in all.
    void Build(int objects, bool locus)
    {
        data->Clear();
        Add("point(0)");
        Add("circle(GA,2)");
        Add("element(GB,1/4)");
        Add("midpoint(GA,GC)");
        if (locus)
            Add("locus(GD,GC)");
        for (int k = 0; data->ObjectCount() + 3 <= objects; ++k) {
            Add("point(" + std::to_string(k) + "+i)");
            Add("point(" + std::to_string(k) + "-i)");
            const int n = data->ObjectCount();
            Add("segment(" + data->Object(n - 2)->NameUtf8() + "," + data->Object(n - 1)->NameUtf8() + ")");
        }
    }
};

TGeoBench &Bench()
{
    static TGeoBench bench;
    return bench;
}

void BM_RecomputeWithLocus(benchmark::State &state)
{
    TGeoBench &b = Bench();
    b.Build(static_cast<int>(state.range(0)), true);
    for (auto _ : state)
        b.data->Recompute(0, false);
    state.counters["objects"] = b.data->ObjectCount();
}
BENCHMARK(BM_RecomputeWithLocus)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

// One tick that steps the animated point on the circle: its budget is the
// timer's period of 62 ms.
void BM_AnimationTick(benchmark::State &state)
{
    TGeoBench &b = Bench();
    b.Build(50, false);
    TGeoObject &point = *b.data->Object(2);
    point.animationFlags = GeoParamLoop | 0x04;
    point.pauseTicks = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(GeoAnimationTick(*b.data, true));
    state.counters["period_ms"] = GeoAnimationPeriodMs;
}
BENCHMARK(BM_AnimationTick)->Unit(benchmark::kMillisecond);

} // namespace
