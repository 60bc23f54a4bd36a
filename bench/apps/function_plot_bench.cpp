// The Function app's Plot view drawn whole: one and ten checked curves, for
// each "Method" (adaptive, fixed-step segments, fixed-step dots), beside the
// same samples (one per pixel column) computed on doubles.
#include "Tamsk/apps/function/function_app.h"
#include "Tamsk/apps/function/function_plot.h"
#include "Tamsk/apps/function/function_state.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/ui/windows/desktop.h"
#include "bench/support/ten_curves.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Sets up a 320 by 240 desktop and a started system with the Function app current, stores ten
// curves in the app's function variables, then times the plot view from opening to deletion. The
// benchmark first writes the method and the checked curves into the app's state block, because the
// view is opened afresh on each pass and has to find them there. A second benchmark sums the same
// curves on plain doubles for comparison. Both fixture and desktop are reached through globals, so
// setup and teardown keep a fixed order.
struct TFunctionBench {
    std::unique_ptr<CDesktop> desktop;
    std::unique_ptr<CSystem> system;
    CApp *app = nullptr;
    TFunctionBench()
    {
        const std::string root = (std::filesystem::temp_directory_path() / "function_plot_bench").string();
        // Leftovers of an earlier run are removed, so the system starts from an empty folder.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        SetHostFileRoot(root);
        desktop = std::make_unique<CDesktop>(320, 240);
        g_desktop = desktop.get();
        InstallFunctionApp();
        system = std::make_unique<CSystem>();
        std::snprintf(system->folderName, sizeof system->folderName, "%s", "Calc");
        system->Start(false);
        SelectSystem(system.get());
        for (std::uint32_t i = 0; i < system->settings.appCount; ++i)
            if (system->apps[i]->Number() == AppFunction)
                system->currentApp = app = system->apps[i];
        for (int k = 0; k < 10; ++k) {
            std::u16string line = u"F";
            // The digit runs 1 to 9 and then 0: k = 0 defines F1, k = 8 defines F9 and k = 9
            // defines F0.
            line += char16_t(u'0' + (k + 1) % 10);
            line += u":=\"";
            line += kTenCurves[k];
            line += u'"';
            system->EvaluateToReal(line.c_str());
        }
    }
    ~TFunctionBench()
    {
        // The grapher goes while the system and desktop still exist. The system is deselected
        // before it is destroyed, and g_desktop is cleared before its desktop is freed.
        delete GetCurrentGrapher();
        SelectSystem(nullptr);
        system.reset();
        g_desktop = nullptr;
        desktop.reset();
    }
};

void FunctionPlotView(benchmark::State &state)
{
    // Kept to the end of the program: the object store's own cleanup runs
    // before static destructors would.
    static TFunctionBench &bench = *new TFunctionBench;
    const int method = static_cast<int>(state.range(0));
    const int curves = static_cast<int>(state.range(1));
    auto *block = static_cast<std::uint8_t *>(bench.app->GetDataForWrite());
    const std::uint32_t flags = functionapp::StateWord(block, functionapp::OffsetFlags);
    // The method sits in bits 6 and 7, so method 2 stores 0x80; the other flags keep their values.
    functionapp::SetStateWord(block, functionapp::OffsetFlags,
                              (flags & ~0xC0u) | (static_cast<std::uint32_t>(method) << 6));
    const std::uint32_t checked = functionapp::StateWord(block, functionapp::OffsetChecked);
    // The low ten bits are the check marks: 1 curve gives 0x001 and 10 curves give 0x3FF.
    functionapp::SetStateWord(block, functionapp::OffsetChecked, (checked & ~0x3FFu) | ((1u << curves) - 1));
    int loaded = 0;
    for (auto _ : state) {
        functionapp::CFunctionPlotUI *view = functionapp::OpenFunctionPlot(0);
        loaded = view->curves.loaded;
        // Cleared on every pass, so that no paint starts with the desktop marked as unchanged.
        g_desktop->flags &= ~kDesktopUnchanged;
        g_desktop->PaintTree();
        benchmark::DoNotOptimize(g_desktop->pixels);
        delete view;
    }
    state.counters["curves"] = loaded;
    state.SetLabel(method == 0 ? "adaptive" : method == 1 ? "segments" : "dots");
}
// Six runs: each of the three methods with 1 and with 10 curves.
BENCHMARK(FunctionPlotView)->ArgsProduct({{0, 1, 2}, {1, 10}})->Unit(benchmark::kMillisecond);

// The floor: the same curves sampled once per column on doubles.
void FunctionPlotDoubles(benchmark::State &state)
{
    const int curves = static_cast<int>(state.range(0));
    for (auto _ : state) {
        double sum = 0;
        // 320 columns have 319 gaps between them, so column 0 samples -15.9 and column 319 samples
        // 15.9.
        for (int k = 0; k < curves; ++k)
            for (int column = 0; column < 320; ++column)
                sum += TenCurvesOnDoubles(k, -15.9 + column * (31.8 / 319));
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(FunctionPlotDoubles)->Arg(1)->Arg(10);

} // namespace
