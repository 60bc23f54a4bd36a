// The data streamer's engine at its busiest: four fast channels streaming
// through the scripted sensor (one 50 ms tick's packets per iteration), and
// the per-column values a 320-column screen reads over 30,720 samples a trace.
#include "Tamsk/apps/dezizezavure/streamer_engine.h"
#include "tests/Tamsk/apps/dezizezavure/fake_sensor.h"

#include <benchmark/benchmark.h>

namespace {

// An engine recording four channels from the fake, each trace full.
struct TFourTraces {
    TFakeSensor fake;
    TStreamerApp *app;

    TFourTraces()
    {
        for (int i = 0; i < 4; ++i)
            fake.channel[i] = {std::uint16_t(100 + 100 * i), TFakeSensor::Sine, 2048};
        fake.Install();
        app = StreamerCreate(false);
        for (int k = 0; k < 8; ++k) {
            fake.Advance(50);
            app->Tick();
        }
        app->StartStop();
        for (int k = 0; k < 8 && app->channels->state != StreamerStreaming; ++k) {
            fake.Advance(50);
            app->Tick();
        }
    }
    ~TFourTraces() { StreamerDestroy(); }
};

void BM_StreamerTick(benchmark::State &state)
{
    TFourTraces rig;
    for (auto _ : state) {
        rig.fake.Advance(50);
        rig.app->Tick();
    }
    benchmark::DoNotOptimize(rig.app->Held(0));
}
BENCHMARK(BM_StreamerTick);

void BM_StreamerColumnValues(benchmark::State &state)
{
    TFourTraces rig;
    TStreamerApp &app = *rig.app;
    for (std::uint32_t k = 0; k < app.capacity * app.decimation; ++k)
        for (int c = 0; c < 4; ++c)
            app.AddSample(c, std::int32_t(k % 4096));
    std::uint32_t held = app.Held(0);
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (int t = 0; t < app.traceCount; ++t)
            for (std::uint32_t x = 0; x < 320; ++x)
                sum += app.ValueOver(t, x * held / 320, (x + 1) * held / 320 - 1, StreamerAverage);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_StreamerColumnValues);

} // namespace
