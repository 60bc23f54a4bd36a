// Full-screen plots through the three plotting loops, one curve and ten
// curves a run, beside the same sampling done on doubles (the floor a
// binary renderer would have); and one stretched frame of a full-screen
// picture, enlarging and shrinking.
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/numbers/real/real_literal.h"
#include "Tamsk/plot/curves/curve_set.h"
#include "Tamsk/plot/drawing/plot_loops.h"
#include "Tamsk/plot/drawing/stretch_map.h"
#include "Tamsk/ui/drawing/bitmap.h"
#include "bench/support/ten_curves.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 219;

// The slots outlive each sketch, so objects stored here serve all benchmark rows of this program.
TVexaObj *g_home[27];

void InstallSystem()
{
    // The fill runs once, on the first call, while the services below are set again on each call.
    // Each slot takes a reference of its own on its zero.
    if (!g_home[0])
        for (TVexaObj *&slot : g_home) {
            slot = StaticZero();
            RetainObject(slot);
        }
    TEvalServices s;
    s.homeVarSlot = [](int i) { return &g_home[i]; };
    SetEvalServices(s);
}

TObjRef g_definitions[10];

TVexaObj *Definition(int curve, int) { return g_definitions[curve].Get(); }
const TCurveSetOps kOps = {0, nullptr, nullptr, Definition, nullptr, nullptr, nullptr};

struct TBenchSketch {
    Cbitmap bitmap{kWidth, kHeight};
    TPlotAxes axes;
    TCurveSet set;

    explicit TBenchSketch(int curves)
    {
        InstallSystem();
        for (int i = 0; i < 10; ++i) {
            const char16_t *position = nullptr;
            // All ten definitions are parsed whatever the curve count is, and a later sketch
            // replaces those of the one before. The mask given to LoadFrom() decides which are
            // used.
            g_definitions[i].Set(ParseText(kTenCurves[i], &position, nullptr, nullptr, nullptr, false, true));
        }
        constexpr TBcdReal kX = RealLiteral("10.406525665"), kY = RealLiteral("10.9");
        TBcdReal xMin = kX, yMin = kY;
        // Changing the kind negates both copies, so x runs from -10.406525665 to 10.406525665 and
        // y from -10.9 to 10.9.
        xMin.kind = yMin.kind = KindNegative;
        axes.SetUp({xMin, kX, yMin, kY}, kWidth, kHeight, false, false);
        TObjRef x;
        x.FromChar(u'X');
        // One bit per curve from bit 0 up: 1 curve gives 1, 10 curves give 0x3FF.
        set.LoadFrom(&kOps, x, (1u << curves) - 1);
    }
};

// The values are the first benchmark argument and also index kNames in BM_PlotLoop, so both must
// keep the same order.
enum TLoop { LoopFunction, LoopByStep, LoopIncremental };

void BM_PlotLoop(benchmark::State &state)
{
    const auto loop = static_cast<TLoop>(state.range(0));
    const int curves = static_cast<int>(state.range(1));
    TBenchSketch sketch(curves);
    const TBcdReal step = GetXPixelWidth(sketch.axes.x.range);
    for (auto _ : state) {
        for (int k = 0; k < curves; ++k) {
            // The evaluator and plotter are made inside the timed loop, so their set-up counts in
            // the result.
            auto f = MakeFunctionEvaluator(sketch.set, k);
            ABCPlotter plotter(&sketch.bitmap, &sketch.axes, static_cast<std::uint16_t>(0x001F + k));
            if (loop == LoopFunction)
                plotter.PlotFunction(*f, step, true);
            else if (loop == LoopByStep)
                plotter.PlotByStep(sketch.axes.x.range, *f, step, true);
            else
                plotter.PlotIncremental(sketch.axes.x.range, *f, kWidth, 8);
        }
        benchmark::DoNotOptimize(sketch.bitmap.pixels[0]);
    }
    static const char *const kNames[] = {"function", "by step", "incremental"};
    state.SetLabel(kNames[loop]);
}
BENCHMARK(BM_PlotLoop)->ArgsProduct({{LoopFunction, LoopByStep, LoopIncremental}, {1, 10}})->Unit(benchmark::kMicrosecond);

// The same columns, values and pixel lines on doubles.
void BM_PlotOnDoubles(benchmark::State &state)
{
    const int curves = static_cast<int>(state.range(0));
    Cbitmap bitmap(kWidth, kHeight);
    // Here yScale is 10 rows per unit and step about 0.06545 per column.
    const double xMin = -10.406525665, step = 2 * 10.406525665 / 318, yScale = 218 / 21.8;
    for (auto _ : state) {
        for (int k = 0; k < curves; ++k) {
            int previous = -1;
            for (int c = 0; c < kWidth; ++c) {
                // Column 1 lies at xMin and column 319, 318 steps on, at the right limit; column 0
                // is one step outside.
                const double y = TenCurvesOnDoubles(k, xMin + (c - 1) * step);
                // Row 0 is y = 10.9, row 109 is y = 0 and row 218 is y = -10.9.
                const double row = (10.9 - y) * yScale;
                // Codes count 128ths of a pixel: row 109 gives 13952. A value that is not finite
                // or lies far off the picture gives -1, so no line is drawn to it or from it.
                const int code = std::isfinite(row) && row > -16 && row < kHeight + 16 ? static_cast<int>(row * 128) : -1;
                if (code >= 0 && previous >= 0)
                    bitmap.DrawLineFine((c - 1) * 128 + 64, previous, c * 128 + 64, code, 0x001F);
                previous = code;
            }
        }
        benchmark::DoNotOptimize(bitmap.pixels[0]);
    }
}
BENCHMARK(BM_PlotOnDoubles)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

void BM_StretchedFrame(benchmark::State &state)
{
    Cbitmap screen(kWidth, 240);
    // Rows 20 to 238 fit into the screen's 240.
    Cbitmap window(&screen, 0, 20, kWidth, kHeight);
    Cbitmap picture(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture.Row(y)[x] = static_cast<std::uint16_t>((x * 31 + y * 7) & 0x7FFF);
    const TBcdReal r = state.range(0) ? RealLiteral("0.5") : RealLiteral("2.5");
    // The map is made once, before timing, so only the drawing is measured.
    const TStretchMap map = TStretchMap::Make(r, 160, 109, 160, 109);
    for (auto _ : state) {
        DrawStretchedFramebuffer(&window, &picture, map, 0x7FFF);
        benchmark::DoNotOptimize(screen.pixels[0]);
    }
    state.SetLabel(state.range(0) ? "enlarging 2x" : "shrinking 2.5x");
}
BENCHMARK(BM_StretchedFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
