// The screen monitor watching 30 calculators: each round every calculator's
// answer arrives and is decoded into its view and icon, as the automatic
// refresh brings them. Reported: decodes per second of wall time and the
// process's CPU time over that wall time, in percent of one core. Whole half-size palette
// screens (mode 11) beside the changed rectangles of later answers (mode 7)
// and their full-size forms (modes 9 and 5).
#include "bench/desktop/bench_application.h"
#include "source/desktop/content/content_tree_model.h"
#include "source/desktop/screens/screen_image.h"
#include "source/desktop/screens/screen_monitor.h"

#include "Tamsk/link/screen_answer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kCalculators = 30;

// Two screens of a class at work: the same page, a line of text that changed.
std::vector<std::uint16_t> Screen(int variant)
{
    std::vector<std::uint16_t> screen(ScreenImagePixels, 0x7FFF);
    for (std::size_t i = 0; i < screen.size(); ++i) {
        const std::size_t row = i / ScreenImageWidth, column = i % ScreenImageWidth;
        if (row < 20)
            screen[i] = 0x001F;
        else if (row % 12 < 8 && (column * 7 + row * 3) % 5 == 0)
            screen[i] = 0x0000;
        if (variant && row >= 100 && row < 112 && column < 160 && (column + row) % 3 == 0)
            screen[i] = 0x7C00;
    }
    return screen;
}

// The answer in the mode; for a changes-only mode, the change from the
// first screen to the second.
std::vector<std::uint8_t> Answer(int mode)
{
    TScreenEncoder encoder;
    const std::uint16_t reference[3] = {0, 0x7FFF, 0x4210};
    const std::vector<std::uint16_t> first = Screen(0), second = Screen(1);
    std::size_t size = LinkBuildScreenAnswer(encoder, mode, first.data(), ScreenImageWidth, ScreenImageHeight,
                                             reference);
    if (mode < 8)
        size = LinkBuildScreenAnswer(encoder, mode, second.data(), ScreenImageWidth, ScreenImageHeight, reference);
    return std::vector<std::uint8_t>(encoder.output.begin() + ScreenAnswerHeadSize - 1,
                                     encoder.output.begin() + static_cast<std::ptrdiff_t>(size));
}

void BM_MonitorThirtyCalculators(benchmark::State &state)
{
    Application();
    const int mode = static_cast<int>(state.range(0));
    const std::vector<std::uint8_t> whole = Answer(mode == 5 ? 9 : 11);
    const std::vector<std::uint8_t> answer = Answer(mode);
    CCalcTreeModel model;
    CCalcScreenMonitorWindow monitor;
    monitor.setContentModel(&model);
    monitor.setImageScale(mode == 5 || mode == 9 ? 1 : 3);
    QStringList ids, names;
    for (int i = 0; i < kCalculators; ++i) {
        ids << QStringLiteral("calc-%1").arg(i);
        names << QStringLiteral("Student %1").arg(i);
        monitor.screenReceived(whole.data(), whole.size(), ids.last(), names.last());
    }
    QElapsedTimer wall;
    wall.start();
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state)
        for (int i = 0; i < kCalculators; ++i)
            monitor.screenReceived(answer.data(), answer.size(), ids[i], names[i]);
    const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    const double decodes = double(state.iterations()) * kCalculators;
    state.counters["decodes_per_s"] = benchmark::Counter(decodes / wallSeconds);
    state.counters["cpu_percent"] = benchmark::Counter(wallSeconds > 0 ? 100.0 * cpuSeconds / wallSeconds : 0.0);
    state.counters["answer_bytes"] = benchmark::Counter(double(answer.size()));
}
BENCHMARK(BM_MonitorThirtyCalculators)->Arg(11)->Arg(7)->Arg(9)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
