// Decoding whole calculator screens as the desktop receives them: a mode-0
// run-length frame and mode-8 (16-bit words) and mode-9 (palette) PNG
// frames, each beside LodePNG's decode of the same PNG alone, which bounds
// what the PNG modes can cost.
#include "source/desktop/screens/screen_image.h"

#include "Tamsk/link/screen_answer.h"

#include <benchmark/benchmark.h>
#include <lodepng.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

// A screen with text-like detail: flat areas, runs and single pixels.
std::vector<std::uint16_t> SampleScreen()
{
    std::mt19937 random(5);
    std::vector<std::uint16_t> screen(ScreenImagePixels, 0x7FFF);
    for (std::size_t i = 0; i < screen.size(); ++i) {
        const std::size_t row = i / ScreenImageWidth;
        if (row < 20)
            screen[i] = 0x001F;
        else if (row % 12 < 8 && random() % 3 == 0)
            screen[i] = static_cast<std::uint16_t>(random() % 4 == 0 ? 0x7C00 : 0x0000);
    }
    return screen;
}

// The image of one whole frame in the mode (mode byte first).
std::vector<std::uint8_t> Frame(int mode)
{
    static const std::vector<std::uint16_t> screen = SampleScreen();
    TScreenEncoder encoder;
    const std::uint16_t reference[3] = {0, 0x7FFF, 0x4210};
    const std::size_t size = LinkBuildScreenAnswer(encoder, mode, screen.data(), ScreenImageWidth,
                                                   ScreenImageHeight, reference);
    return std::vector<std::uint8_t>(encoder.output.begin() + ScreenAnswerHeadSize - 1,
                                     encoder.output.begin() + static_cast<std::ptrdiff_t>(size));
}

void BM_DecodeFrame(benchmark::State &state)
{
    const std::vector<std::uint8_t> image = Frame(static_cast<int>(state.range(0)));
    std::vector<std::uint16_t> pixels(ScreenImageBufferWords);
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeScreenImage(pixels.data(), image.data(), image.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_DecodeFrame)->Arg(0)->Arg(8)->Arg(9)->Unit(benchmark::kMicrosecond);

void BM_LodePngAlone(benchmark::State &state)
{
    const int mode = static_cast<int>(state.range(0));
    const std::vector<std::uint8_t> image = Frame(mode);
    const bool words = mode == 8;
    for (auto _ : state) {
        unsigned char *out = nullptr;
        unsigned width = 0, height = 0;
        benchmark::DoNotOptimize(lodepng_decode_memory(&out, &width, &height, image.data() + 5, image.size() - 5,
                                                       words ? LCT_GREY : LCT_RGBA, words ? 16 : 8));
        std::free(out);
    }
}
BENCHMARK(BM_LodePngAlone)->Arg(8)->Arg(9)->Unit(benchmark::kMicrosecond);

} // namespace
