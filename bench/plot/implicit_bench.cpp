// The region subdivision and the bit-plane store: the time to refine a
// relation to level 0 on a 320 x 219 sketch (X^2+Y^2=1 and
// SIN(X^2+Y^2)=COS(X*Y)) beside a brute-force sampler that evaluates 4 x 4
// points per pixel and marks a pixel where the sign of the relation
// changes, and a full commit of the store with 1, 5 and 10 relations.
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_value_ops.h"
#include "Tamsk/plot/implicit/onion.h"
#include "Tamsk/plot/implicit/quarry.h"
#include "Tamsk/plot/drawing/plot_axis.h"
#include "Tamsk/ui/windows/desktop.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

namespace {

class BenchOnion : public ABCOnion {
public:
    using ABCOnion::ABCOnion;
    // Shifts by 0, 5 or 10 bits, giving 0x7C00, 0x03E0 and 0x001F in turn; layer 3 gets the colour
    // of layer 0 again.
    std::uint16_t GetLayerColour(int k) const override { return std::uint16_t(0x7C00 >> (k % 3 * 5)); }
};

// The relation is released on success and failure alike, and callers go on running the program
// afterwards. An error object never reaches Compile, because && stops at the first test.
bool Compile(TIntervalProgram &program, const char16_t *text)
{
    const char16_t *error = nullptr;
    TVexaObj *relation = ParseText(text, &error, nullptr, nullptr, nullptr, false, true);
    const bool ok = !IsErrorObject(relation) && program.Compile(relation, false);
    ReleaseObject(relation);
    return ok;
}

// The divisor lets integer arguments express fractions: (-16, 16, -11, 11, 10) is -1.6..1.6 by
// -1.1..1.1, while a divisor of 1 leaves the bounds as they are. It must not be zero.
TPlotWindow Window(int xmin, int xmax, int ymin, int ymax, int tenths)
{
    TPlotWindow w{};
    w.xMin = realv::Div(realv::Int(xmin), realv::Int(tenths));
    w.xMax = realv::Div(realv::Int(xmax), realv::Int(tenths));
    w.yMin = realv::Div(realv::Int(ymin), realv::Int(tenths));
    w.yMax = realv::Div(realv::Int(ymax), realv::Int(tenths));
    return w;
}

void Subdivide(benchmark::State &state, const char16_t *relation, const TPlotWindow &window)
{
    CDesktop desktop(320, 240);
    Cwindow sketch(&desktop, 0, 21, 320, 219);
    TIntervalProgram program;
    if (!Compile(program, relation)) {
        state.SkipWithError("the relation did not compile");
        return;
    }
    TPlotAxes axes;
    axes.SetUp(window, 320, 219, false, false);
    long steps = 0, runs = 0;
    for (auto _ : state) {
        // A fresh onion and holder on each pass make every run start from an unrefined picture;
        // their construction is part of the measured time.
        BenchOnion onion(&sketch, true);
        onion.RefineLayers(1);
        // The box and the starting region both take their size from the layer's own shape, so
        // plane positions and coordinates agree.
        const TPlaneShape shape = onion.LayerShape();
        TQuarryBox box;
        box.FromAxes(axes, onion.layerOriginX, onion.layerOriginY, shape.Width(), shape.Height());
        TQuarryHolder holder;
        int highest = 0;
        holder.Rebuild({0, 0, shape.Width(), shape.Height()}, shape, &highest);
        TQuarryWork work;
        // The work object only points at the onion, box and program, which therefore have to
        // outlive it.
        work.onion = &onion;
        work.box = &box;
        work.program = &program;
        // The largest possible deadline keeps the clock from cutting the refinement short.
        work.deadline = UINT64_MAX;
        // Steps until the holder's list is empty, that is, until no region is left to refine.
        while (holder.first)
            work.Step(holder);
        // Assigned, not added up, so the counters describe a single refinement, the last one.
        steps = work.steps;
        runs = work.runs;
    }
    state.counters["steps"] = double(steps);
    state.counters["runs"] = double(runs);
}

// 4 x 4 points per window pixel through the program of the inequality:
// a pixel is marked where the answers differ.
void BruteForce(benchmark::State &state, const char16_t *inequality, const TPlotWindow &window)
{
    TIntervalProgram program;
    if (!Compile(program, inequality)) {
        state.SkipWithError("the relation did not compile");
        return;
    }
    const double x0 = RealToDouble(&window.xMin), x1 = RealToDouble(&window.xMax);
    const double y0 = RealToDouble(&window.yMin), y1 = RealToDouble(&window.yMax);
    // There are 318 steps between the centres of columns 1 and 319, and 218 between rows 0 and
    // 218. Column 1 is centred on xMin, column 319 on xMax, row 0 on yMax and row 218 on yMin.
    const double px = (x1 - x0) / 318, py = (y1 - y0) / 218;
    long marked = 0;
    for (auto _ : state) {
        marked = 0;
        for (int j = 0; j < 219; ++j)
            for (int i = 0; i < 320; ++i) {
                int yes = 0;
                for (int s = 0; s < 16; ++s) {
                    // The low two bits of s choose the sample's column and the next two its row,
                    // at offsets 0.125, 0.375, 0.625 and 0.875 of a pixel. s = 6 is 0.625 across
                    // and 0.375 down.
                    const double x = x0 + (i - 1.5 + ((s & 3) + 0.5) / 4) * px;
                    const double y = y1 - (j - 0.5 + ((s >> 2) + 0.5) / 4) * py;
                    // An interval with equal ends turns the interval program into a point
                    // evaluator.
                    program.SetXInterval(x, x);
                    program.SetYInterval(y, y);
                    // Any verdict other than VerdictTrue counts as no.
                    yes += program.Run() == VerdictTrue;
                }
                // 5 yes answers out of 16 mark the pixel; 0 or 16 mean the samples saw no
                // boundary.
                marked += yes != 0 && yes != 16;
            }
    }
    state.counters["pixels"] = double(marked);
    state.counters["runs"] = 320.0 * 219 * 16;
}

void BM_SubdivideCircle(benchmark::State &s) { Subdivide(s, u"X^2+Y^2=1", Window(-16, 16, -11, 11, 10)); }
// Takes the inequality because point samples would hardly ever meet the equation exactly; the edge
// of the region it describes is the curve that the subdivision draws.
void BM_BruteForceCircle(benchmark::State &s) { BruteForce(s, u"X^2+Y^2<1", Window(-16, 16, -11, 11, 10)); }
void BM_SubdivideSinCos(benchmark::State &s) { Subdivide(s, u"SIN(X^2+Y^2)=COS(X*Y)", Window(-4, 4, -3, 3, 1)); }
void BM_BruteForceSinCos(benchmark::State &s) { BruteForce(s, u"SIN(X^2+Y^2)<COS(X*Y)", Window(-4, 4, -3, 3, 1)); }
BENCHMARK(BM_SubdivideCircle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BruteForceCircle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubdivideSinCos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BruteForceSinCos)->Unit(benchmark::kMillisecond);

// A full commit: every plane scrambled, the whole sketch composed.
void BM_CommitAll(benchmark::State &state)
{
    CDesktop desktop(320, 240);
    Cwindow sketch(&desktop, 0, 21, 320, 219);
    BenchOnion onion(&sketch, true);
    onion.RefineLayers(int(state.range(0)));
    for (int p = 0; p < OnionOverlayCount; ++p)
        onion.SetOverlayPlane(p, true);
    std::srand(7);
    // Planes without storage are skipped. ANDing two draws keeps a bit only where both have it, so
    // about a quarter of the bits rand() supplies are set. The fixed seed repeats the pattern from
    // run to run.
    for (int i = 0; i < onion.PlaneCount(); ++i)
        if (std::uint32_t *plane = onion.PlaneAt(i))
            for (std::size_t w = 0; w < onion.ShapeOf(i).Words(); ++w)
                plane[w] = std::uint32_t(std::rand()) & std::uint32_t(std::rand());
    for (auto _ : state)
        onion.CommitAll();
    // Items are window pixels whatever the number of layers, so the rates for 1, 5 and 10
    // relations compare directly.
    state.SetItemsProcessed(state.iterations() * 320 * 219);
}
BENCHMARK(BM_CommitAll)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMicrosecond);

} // namespace
