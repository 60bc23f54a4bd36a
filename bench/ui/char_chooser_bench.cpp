// Character chooser speed: building the pages over every code the regular
// face draws, and repainting a page of Chinese characters.
#include "Tamsk/ui/popups/char_chooser.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event_queue.h"

#include "bench/ui/bench_screen.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CharChooserBuildPages(benchmark::State &state)
{
    TBenchScreen screen;
    auto *chooser = new CCharChooser(&screen.desktop, 0, 0, kScreenWidth, 219);
    for (auto _ : state) {
        chooser->BuildPages();
        benchmark::DoNotOptimize(chooser->PageMarkCount());
    }
    delete chooser;
}
BENCHMARK(BM_CharChooserBuildPages)->Unit(benchmark::kMillisecond);

void BM_CharChooserPageRepaint(benchmark::State &state)
{
    TBenchScreen screen;
    auto *chooser = new CCharChooser(&screen.desktop, 0, 0, kScreenWidth, 219);
    chooser->SelectCharacter(0x767D);
    for (auto _ : state)
        chooser->Paint();
    delete chooser;
}
BENCHMARK(BM_CharChooserPageRepaint);

} // namespace
