// A full-screen replot of a Function-style plot view: the repaint step of
// its framebuffer sketch (clearing, grid and axes, every curve by the
// "Method" setting, labels, the cursor sprite taken off and put back), for
// one and ten curves and each of the three methods.
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/plot/sketch/sketch_x_function.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/byte_io.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/timer_table.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

TVexaObj *g_home[27];
const char16_t *const kCurves[10] = {u"SIN(X)", u"X^2-4",  u"COS(2*X)", u"X/3",      u"TAN(X)",
                                     u"1/X",    u"X^3/20", u"e^(X/5)",  u"ABS(X)-3", u"SIN(X)*X"};
TObjRef g_definitions[10];

TVexaObj *Definition(int curve, int) { return g_definitions[curve].Get(); }
// The shift cycles through 0, 8 and 16 bits: curve 0 gives 0x0000FF, curve 1 0x00FF00, curve 2
// 0xFF0000, and curve 3 starts again.
std::uint32_t Colour(int curve, int) { return 0x0000FFu << (8 * (curve % 3)); }
const TCurveSetOps kOps = {0, nullptr, nullptr, Definition, nullptr, Colour, nullptr};

// The least a view must supply for this benchmark. Its x range comes from the app data that
// TBenchCalculator writes, so a calculator must exist before the view is used.
class BenchGrapher : public Grapher {
public:
    const char16_t *GetIndependentVarName() const override { return u"X"; }
    CSketch *CreateSketch(const TGeometry &geometry, std::uint32_t flags) override
    {
        return new CXSketch(geometry, this, flags);
    }
    TRealRange GetXRange() const override
    {
        const TPlotAppHead head = ReadPlotAppHead();
        return {head.window.xMin, head.window.xMax};
    }
    // The :: is needed: the member of the same name hides the free function, and it takes no
    // argument.
    TBcdReal GetXPixelWidth() const override { return ::GetXPixelWidth(GetXRange()); }
    int GetPlotHelpId() const override { return 0; }
};

TBcdReal RealOf(double v)
{
    TBcdReal r{};
    DoubleToReal(v, &r);
    return r;
}

// One calculator with the Function app current and its window set.
struct TBenchCalculator {
    // The globals g_timers, g_desktop and g_system point at these members, so one calculator at a
    // time can be alive.
    TTimerTable timers;
    std::unique_ptr<CDesktop> desktop;
    std::unique_ptr<CSystem> system;
    std::unique_ptr<CApp> app;

    explicit TBenchCalculator(int method)
    {
        const std::string root = (std::filesystem::temp_directory_path() / "linkdesk_replot_bench").string();
        std::filesystem::create_directories(root);
        SetHostFileRoot(root);
        g_timers = &timers;
        desktop = std::make_unique<CDesktop>(kScreenWidth, kScreenHeight);
        g_desktop = desktop.get();
        system = std::make_unique<CSystem>();
        g_system = system.get();
        for (TVexaObj *&slot : g_home) {
            // Slots filled by an earlier calculator are kept; the destructor leaves g_home alone.
            if (!slot) {
                slot = StaticZero();
                RetainObject(slot);
            }
        }
        TEvalServices s;
        s.homeVarSlot = [](int i) { return &g_home[i]; };
        SetEvalServices(s);
        for (int i = 0; i < 10; ++i) {
            const char16_t *position = nullptr;
            g_definitions[i].Set(ParseText(kCurves[i], &position, nullptr, nullptr, nullptr, false, true));
        }
        app = std::make_unique<CApp>(*AppTableEntry(AppFunction));
        // The data is loaded before the window and options are written, so that the values below
        // replace what was loaded.
        app->LoadData();
        auto *state = static_cast<std::uint8_t *>(app->GetDataForWrite());
        const double window[4] = {-10.406525665, 10.406525665, -10.9, 10.9};
        // The index counts in units of four bytes and each real takes four of them, so the limits
        // go to 0, 4, 8 and 12. The tick offset is divided by 4 for the same reason, and the
        // second tick follows 4 units later.
        for (int i = 0; i < 4; ++i)
            WriteStateReal(state, PlotHeadBytes, 4 * i, RealOf(window[i]));
        WriteStateReal(state, PlotHeadBytes, int(PlotHeadTickOffset / 4), RealOf(1));
        WriteStateReal(state, PlotHeadBytes, int(PlotHeadTickOffset / 4) + 4, RealOf(1));
        tamsk::TByteWriter options(state + PlotHeadOptionsOffset, 4);
        // The shift binds tighter than the |, so just the method number is moved, to its place
        // above the low bits.
        options.U32LE(0x00Fu | std::uint32_t(method) << PlotOptionMethodShift);
        system->currentApp = app.get();
    }
    // Takes everything down in reverse order. The system lets go of the app before the app is
    // destroyed, and each global is cleared only after its object's destructor has run, so that
    // destructor still finds it set.
    ~TBenchCalculator()
    {
        system->currentApp = nullptr;
        app.reset();
        system.reset();
        g_system = nullptr;
        desktop.reset();
        g_desktop = nullptr;
        g_timers = nullptr;
        // The definitions are globals and would otherwise keep their parsed objects after this
        // calculator is gone.
        for (TObjRef &d : g_definitions)
            d.Set(nullptr);
        SetEvalServices(TEvalServices{});
    }
};

void BM_Replot(benchmark::State &state)
{
    const int method = static_cast<int>(state.range(0));
    const int curves = static_cast<int>(state.range(1));
    // Declared outside the inner block so that the view, which reads the app's data, is destroyed
    // first.
    TBenchCalculator calculator(method);
    {
        BenchGrapher view;
        view.LoadCurves(&kOps, (1u << curves) - 1);
        view.StartPlot(PlotLayoutFull);
        Grapher::CSketch *sketch = view.primarySketch;
        for (auto _ : state) {
            // The flag is raised anew in each iteration, so that FlushPending() has a repaint to
            // do each time. Loading the curves and starting the plot stay outside the timing.
            sketch->flags |= SketchRepaintPending;
            sketch->FlushPending();
            benchmark::DoNotOptimize(calculator.desktop->pixels[0]);
        }
    }
    // Indexed by the method number, in the same order as the values 0, 1 and 2 given below.
    static const char *const kNames[] = {"adaptive", "segments", "dots"};
    state.SetLabel(kNames[method]);
}
BENCHMARK(BM_Replot)->ArgsProduct({{0, 1, 2}, {1, 10}})->Unit(benchmark::kMillisecond);

} // namespace
