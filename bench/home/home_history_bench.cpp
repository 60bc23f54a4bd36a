// Home history speed: laying out and painting a full store of 128 entries
// (64 inputs with their results), as text and with textbook display. Layout
// measures every row from scratch; repaint draws from the row cache.
#include "Tamsk/home/history/home_views.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_services.h"

#include "bench/ui/bench_screen.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Sets up a running system with a filled history and an open Home view, then times layout, repaint
// or scrolling on it. The constructor works in a fixed order: file root, system start, selection,
// flags, evaluations, and the view last, so that it opens on a full history. The destructor goes
// the other way, closing the view while the system still exists. Each benchmark function builds
// its own fixture before its loop, so none of the setup is timed.
struct THomeBench {
    TBenchScreen screen;
    std::unique_ptr<CSystem> system;
    HomeScreen::CHomeList *home = nullptr;
    explicit THomeBench(bool textbook)
    {
        const std::string root = (std::filesystem::temp_directory_path() / "home_history_bench").string();
        std::filesystem::create_directories(root);
        SetHostFileRoot(root);
        system = std::make_unique<CSystem>();
        std::snprintf(system->folderName, sizeof system->folderName, "%s", "Calc");
        system->Start(true);
        SelectSystem(system.get());
        // The entry field is several bits wide, so it is cleared before the 1 is put in; or-ing
        // alone would mix with the old value, 2 becoming 3 for example.
        system->settings.homeFlags &= ~HomeFlagEntryMask;
        system->settings.homeFlags |= 1u << HomeFlagEntryShift;
        if (textbook)
            system->settings.homeFlags |= HomeFlagTextbook;
        else
            system->settings.homeFlags &= ~HomeFlagTextbook;
        const char16_t *const inputs[4] = {u"1/3+2/7", u"√(2)*π", u"{1,2,3}*2", u"[[1,2],[3,4]]^2"};
        int error = 0;
        // Each input also stores its result, so half the capacity in inputs fills the store: 64
        // evaluations, 16 of each text.
        for (int i = 0; i < HistoryCapacity / 2; ++i)
            EvaluateHomeText(*system, inputs[i % 4], &error, false);
        home = HomeScreen::OpenHomeView();
    }
    ~THomeBench()
    {
        HomeScreen::CloseHomeView();
        SelectSystem(nullptr);
        system.reset();
    }
};

void Layout(benchmark::State &state, bool textbook)
{
    THomeBench bench(textbook);
    for (auto _ : state) {
        // Drops the measured rows, so that each pass lays out everything again.
        bench.home->rows.InvalidateRows(-1, *bench.home);
        // LayoutGroup returns the row where the next group starts, which is why the loop has no
        // step of its own.
        for (int first = 0; first < bench.home->GetEntryCount();)
            first = bench.home->rows.LayoutGroup(first, *bench.home, bench.home->AreaWidth(), false);
        benchmark::DoNotOptimize(bench.home->rows[HistoryCapacity - 1].groupHeight);
    }
}

void Repaint(benchmark::State &state, bool textbook)
{
    THomeBench bench(textbook);
    // An untimed first paint, so that the loop finds the rows already laid out.
    bench.home->Paint();
    for (auto _ : state) {
        bench.home->Paint();
        benchmark::DoNotOptimize(bench.home->newestVisible);
    }
}

// Scrolled to the oldest entry: every group is laid out on the way.
void RepaintOldest(benchmark::State &state, bool textbook)
{
    THomeBench bench(textbook);
    for (auto _ : state) {
        bench.home->rows.InvalidateRows(-1, *bench.home);
        // Entries count from the newest at 0, so the last index is the oldest.
        bench.home->ScrollRowIntoView(bench.home->GetEntryCount() - 1);
        bench.home->Paint();
        benchmark::DoNotOptimize(bench.home->oldestVisible);
    }
}

} // namespace

// The second argument becomes part of the benchmark's name, and the third is the textbook flag
// passed on to the fixture.
BENCHMARK_CAPTURE(Layout, text, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Layout, textbook, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Repaint, text, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Repaint, textbook, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RepaintOldest, text, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RepaintOldest, textbook, true)->Unit(benchmark::kMicrosecond);
