// Encoding one screen answer per frame: the whole-screen PNG modes the
// desktop asks for (8 for captures, 9 for the screen monitor) and the
// partial mode 4 on a screen where a small part changes each frame.
#include "Tamsk/link/screen_answer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

const std::uint16_t kReference[3] = {0x0000, 0x77BD, 0x7FFF};

// A screen like a Home view: title bar, text rows, a plot.
std::vector<std::uint16_t> TypicalScreen()
{
    std::vector<std::uint16_t> screen(320 * 240, 0x7FFF);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 320; ++x)
            screen[static_cast<std::size_t>(y * 320 + x)] = 0x573F;
    for (int y = 30; y < 200; ++y)
        for (int x = 10; x < 310; ++x)
            if ((x * 13 + y * 7) % 17 < 3)
                screen[static_cast<std::size_t>(y * 320 + x)] = static_cast<std::uint16_t>((x * 31) ^ (y * 97));
    for (int y = 218; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            screen[static_cast<std::size_t>(y * 320 + x)] = 0x4631;
    return screen;
}

void EncodeMode(benchmark::State &state)
{
    const int mode = static_cast<int>(state.range(0));
    std::vector<std::uint16_t> screen = TypicalScreen();
    TScreenEncoder encoder;
    std::size_t bytes = 0;
    int frame = 0;
    for (auto _ : state) {
        // A blinking cursor's worth of change per frame.
        screen[static_cast<std::size_t>(100 * 320 + frame % 300)] ^= 0x7FFF;
        ++frame;
        bytes = LinkBuildScreenAnswer(encoder, mode, screen.data(), 320, 240, kReference);
        benchmark::DoNotOptimize(encoder.output.data());
    }
    state.counters["answer_bytes"] = static_cast<double>(bytes);
}

} // namespace

BENCHMARK(EncodeMode)->Arg(8)->Arg(9)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond);
