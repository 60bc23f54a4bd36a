// Drawing speed on the 320 x 240 screen: a whole repaint of a window tree,
// and single full-screen primitives.
#include "Tamsk/ui/desktop.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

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
    for (auto _ : state)
        desktop.PaintTree();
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
