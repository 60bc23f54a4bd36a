// The data streamer's Plot face painted as one 50 ms tick paints it: four
// traces of 30,720 samples each across the 320 columns, while recording
// (at most about 64 samples read per column) and stopped (every sample).
#include "Tamsk/apps/dezizezavure/streamer_engine.h"
#include "Tamsk/apps/dezizezavure/streamer_plot.h"
#include "Tamsk/ui/windows/desktop.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

struct TStreamerBench {
    std::unique_ptr<CDesktop> desktop;
    TStreamerApp *app = nullptr;

    TStreamerBench()
    {
        desktop = std::make_unique<CDesktop>(320, 240);
        g_desktop = desktop.get();
        g_streamerHooks = TStreamerHooks();
        app = StreamerCreate(false);
        // Four voltage sensors known when the link opens: four traces.
        for (int c = 0; c < kStreamerChannels; ++c)
            app->channels->type[c] = 0;
        app->Tick();
        app->mode = StreamerModeRunning;
        for (int t = 0; t < app->traceCount; ++t) {
            TStreamerBuffer &b = app->channels->buffers[t];
            for (std::uint32_t k = 0; k < app->capacity; ++k)
                b.blocks[k / kStreamerBlockSamples][k % kStreamerBlockSamples] =
                    static_cast<std::uint16_t>(2048 + 1800 * std::sin(0.001 * k * (t + 1)));
            b.writeIndex = 0;
            b.wrapped = 1;
        }
        app->SetWindow(app->capacity);
        app->plot = new CStreamerPlot;
        app->plot->flags |= kStreamerPainting;
    }
    ~TStreamerBench()
    {
        delete app->plot;
        app->plot = nullptr;
        StreamerDestroy();
        g_desktop = nullptr;
        desktop.reset();
    }
};

void PaintPlot(benchmark::State &state, bool running)
{
    TStreamerBench bench;
    bench.app->running = running ? 1 : 0;
    bench.app->traceMode = running ? 0 : 1;
    for (auto _ : state)
        StreamerPaint(*bench.app);
    state.counters["traces"] = bench.app->traceCount;
    state.counters["samples"] = bench.app->Held(0);
}

void BM_StreamerPaintRecording(benchmark::State &state) { PaintPlot(state, true); }
void BM_StreamerPaintStopped(benchmark::State &state) { PaintPlot(state, false); }

} // namespace

BENCHMARK(BM_StreamerPaintRecording)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamerPaintStopped)->Unit(benchmark::kMillisecond);
