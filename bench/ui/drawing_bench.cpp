// Drawing speed on the 320 x 240 screen: a whole repaint of a window tree,
// measured against a memset of the screen, and single full-screen primitives.
#include "Tamsk/ui/windows/desktop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

// The yardstick: one memset of a whole screen of 16-bit pixels. The buffer
// is made visible first: a local buffer nobody reads would let the compiler
// drop the memset altogether.
void MemsetScreen(std::vector<std::uint16_t> &screen, int value)
{
    benchmark::DoNotOptimize(screen.data());
    std::memset(screen.data(), value & 0xFF, screen.size() * sizeof screen[0]);
    benchmark::ClobberMemory();
}

void BM_MemsetScreen(benchmark::State &state)
{
    std::vector<std::uint16_t> screen(std::size_t(kScreenWidth) * kScreenHeight);
    int value = 0;
    for (auto _ : state)
        MemsetScreen(screen, ++value);
    benchmark::DoNotOptimize(screen.data());
}
BENCHMARK(BM_MemsetScreen);

// Nanoseconds of one MemsetScreen: the median of a few timed batches.
double MemsetScreenNanoseconds()
{
    constexpr int kBatches = 9, kPerBatch = 2000;
    std::vector<std::uint16_t> screen(std::size_t(kScreenWidth) * kScreenHeight);
    std::vector<double> batches;
    int value = 0;
    for (int b = 0; b <= kBatches; ++b) {
        TClock::time_point start = TClock::now();
        for (int i = 0; i < kPerBatch; ++i)
            MemsetScreen(screen, ++value);
        std::chrono::duration<double, std::nano> spent = TClock::now() - start;
        if (b > 0)   // the first batch only warms up
            batches.push_back(spent.count() / kPerBatch);
    }
    std::nth_element(batches.begin(), batches.begin() + kBatches / 2, batches.end());
    return batches[kBatches / 2];
}

class CBoxWindow : public Cwindow {
public:
    CBoxWindow(Cbitmap *parentNode, int px, int py, int w, int h, std::uint16_t colour)
        : Cwindow(parentNode, px, py, w, h), m_colour(colour) {}
    void Paint() override
    {
        Rect(0, 0, width, height, 0x0000, m_colour);
        DrawLine(0, 0, width - 1, height - 1, 0x7C00);
    }

private:
    std::uint16_t m_colour;
};

void BM_RepaintTreeOf50Children(benchmark::State &state)
{
    CDesktop desktop(kScreenWidth, kScreenHeight);
    std::vector<std::unique_ptr<CBoxWindow>> children;
    for (int i = 0; i < 50; ++i)
        children.push_back(std::make_unique<CBoxWindow>(&desktop, (i * 37) % 260, (i * 23) % 190,
                                                        60, 50, std::uint16_t(i * 613 & 0x7FFF)));
    const double memsetNs = MemsetScreenNanoseconds();
    TClock::time_point start = TClock::now();
    for (auto _ : state)
        desktop.PaintTree();
    std::chrono::duration<double, std::nano> spent = TClock::now() - start;
    benchmark::DoNotOptimize(desktop.pixels[0]);
    const auto iterations = std::max<benchmark::IterationCount>(state.iterations(), 1);
    const double repaintNs = spent.count() / double(iterations);
    state.counters["memset_ns"] = memsetNs;
    state.counters["x_memset"] = repaintNs / memsetNs;   // the goal is 10 or less
    while (!children.empty())
        children.pop_back();
}
BENCHMARK(BM_RepaintTreeOf50Children);

void BM_FillRectAlphaFullScreen(benchmark::State &state)
{
    CDesktop desktop(kScreenWidth, kScreenHeight);
    for (auto _ : state)
        desktop.FillRectAlpha(0, 0, kScreenWidth, kScreenHeight, 0x03E0, 128);
    benchmark::DoNotOptimize(desktop.pixels[0]);
}
BENCHMARK(BM_FillRectAlphaFullScreen);

void BM_DrawLineFullScreenDiagonal(benchmark::State &state)
{
    CDesktop desktop(kScreenWidth, kScreenHeight);
    for (auto _ : state)
        desktop.DrawLine(0, 0, kScreenWidth - 1, kScreenHeight - 1, 0x001F);
    benchmark::DoNotOptimize(desktop.pixels[0]);
}
BENCHMARK(BM_DrawLineFullScreenDiagonal);

void BM_DrawPolygonFullScreen(benchmark::State &state)
{
    CDesktop desktop(kScreenWidth, kScreenHeight);
    const TPoint points[] = {{0, 0}, {319, 20}, {300, 239}, {160, 200}, {10, 230}};
    for (auto _ : state)
        desktop.DrawPolygon(points, 5, 0x7C1F, 255);
    benchmark::DoNotOptimize(desktop.pixels[0]);
}
BENCHMARK(BM_DrawPolygonFullScreen);

} // namespace
