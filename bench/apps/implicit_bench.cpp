// The Vezuzuza Varuzede app's background work: the time to refine
// X^2+Y^2<4 AND Y>X and SIN(X)=COS(Y) together to completion on a
// 320 x 219 sketch through 1-ms slices, and how many snap-search steps
// fit in the 30 ms a tick gives a search (line and plane).
#include "Tamsk/apps/implicit/implicit_refine.h"
#include "Tamsk/apps/implicit/implicit_snap.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/native/host_clock.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/plot/drawing/plot_axis.h"
#include "Tamsk/ui/windows/desktop.h"
#include "tests/Tamsk/apps/implicit/compiled_relation.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace implicitapp;

namespace {

// Times two kinds of background work on relations compiled from text: refining two relations on a
// sketch until nothing is left, and stepping snap searches against a 30 ms deadline. The
// refinement draws into layers of an onion over a sketch window and works through a quarry set
// built from that onion and the axes. The snap benchmarks share one function, which picks a line
// or a plane search by a flag and starts new searches until the time is up.
class BenchOnion : public ABCOnion {
public:
    using ABCOnion::ABCOnion;
    // Shifts of 0, 5 and 10 give 0x7C00, 0x03E0 and 0x001F, so layers 0 to 2 differ; layer 3
    // repeats layer 0.
    std::uint16_t GetLayerColour(int k) const override { return std::uint16_t(0x7C00 >> (k % 3 * 5)); }
};

TBcdReal Real(double v)
{
    TBcdReal r{};
    DoubleToReal(v, &r);
    return r;
}

// Passed to the refinement as its input test, so that no slice is cut short by a key.
bool NoInput() { return false; }

void BM_RefineBothToCompletion(benchmark::State &state)
{
    CDesktop desktop(320, 240);
    // The sketch starts 21 rows down and fills the remaining 219 of the 240.
    Cwindow sketch(&desktop, 0, 21, 320, 219);
    auto first = CompiledRelation(u"X^2+Y^2<4 AND Y>X");
    auto second = CompiledRelation(u"SIN(X)=COS(Y)");
    if (!first || !second) {
        state.SkipWithError("the relations did not compile");
        return;
    }
    TIntervalProgram *programs[2] = {first.get(), second.get()};
    TPlotWindow window{};
    window.xMin = Real(-4);
    window.xMax = Real(4);
    window.yMin = Real(-3);
    window.yMax = Real(3);
    TPlotAxes axes;
    axes.SetUp(window, 320, 219, false, false);
    long slices = 0;
    for (auto _ : state) {
        // The onion and quarry set are rebuilt on each pass, since a finished set would leave
        // nothing to refine. Their construction is part of the measured time.
        BenchOnion onion(&sketch, true);
        onion.RefineLayers(2);
        TImplicitQuarrySet set;
        set.Build(&onion, axes, 2);
        TImplicitQuarrySet *sets[1] = {&set};
        slices = 0;
        // Only unfinished slices are counted: if the third call completes the work, the count is
        // 2.
        while (!RefineFor(sets, 1, programs, 1, NoInput))
            ++slices;
    }
    state.counters["budgets"] = double(slices);
}

void SnapSteps(benchmark::State &state, bool plane)
{
    // A trial compile that ends the benchmark early on failure; each search below compiles its own
    // program.
    auto program = CompiledRelation(u"SIN(X)=COS(Y)");
    if (!program) {
        state.SkipWithError("the relation did not compile");
        return;
    }
    long steps = 0, searches = 0;
    for (auto _ : state) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
        steps = 0;
        while (std::chrono::steady_clock::now() < end) {
            std::unique_ptr<ABCSnap> snap;
            if (plane)
                snap = std::make_unique<CPlaneSnap>();
            else
                snap = std::make_unique<CLineSnap>();
            snap->program = CompiledRelation(u"SIN(X)=COS(Y)");
            snap->acceptMask = AcceptUndecided;
            snap->code = PoiCodeEdge;
            snap->searchesY = 1;
            snap->targetX = 0.3;
            snap->targetY = 0.7;
            // The line search gets a box of zero width at x = 0.3, the target's x, so only y can
            // vary. The plane search gets the full window.
            snap->Start(plane ? TSnapBox{-4, 4, -3, 3} : TSnapBox{0.3, 0.3, -3, 3}, 320, 219);
            // The step that finishes a search is not counted. A search cut off by the deadline
            // still counts as a search.
            while (!snap->Step() && std::chrono::steady_clock::now() < end)
                ++steps;
            ++searches;
        }
    }
    // Steps restart at 0 on each pass, so this is the last pass's figure, while searches add up
    // over all the passes.
    state.counters["steps_per_30ms"] = double(steps);
    state.counters["searches"] = double(searches);
}

void BM_LineSnapStepsPer30ms(benchmark::State &state) { SnapSteps(state, false); }
void BM_PlaneSnapStepsPer30ms(benchmark::State &state) { SnapSteps(state, true); }

} // namespace

BENCHMARK(BM_RefineBothToCompletion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineSnapStepsPer30ms)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaneSnapStepsPer30ms)->Iterations(5)->Unit(benchmark::kMillisecond);
