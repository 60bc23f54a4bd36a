// Statistics 2Var computations: every fit type (logistic and sine
// included) over 10,000 pairs that list expressions make, evaluated and
// computed as a Results variable does after a data edit.
#include "Tamsk/apps/stats/two_var/stat2_analysis.h"
#include "Tamsk/apps/stats/two_var/stat2_app.h"
#include "Tamsk/apps/stats/two_var/stat2_fits.h"
#include "Tamsk/apps/stats/two_var/stat2_state.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/ui/windows/desktop.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

// Fits one model per benchmark argument to a pair of generated lists, on a calculator made at the
// first run and kept for the others. The argument selects both the y expression and the fit type,
// so each model gets data of a suitable shape. Each pass drops the earlier lists and results,
// evaluates both expressions again and computes the fit, so making the lists is part of the time.
struct TStat2Bench {
    std::unique_ptr<CDesktop> desktop;
    std::unique_ptr<CSystem> system;
    CApp *app = nullptr;
    TStat2Bench()
    {
        const std::string root = (std::filesystem::temp_directory_path() / "stat2_bench").string();
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        SetHostFileRoot(root);
        desktop = std::make_unique<CDesktop>(320, 240);
        g_desktop = desktop.get();
        // Installed before the system is made, so that the loop over its apps can find this one by
        // number.
        InstallStatistics2VarApp();
        system = std::make_unique<CSystem>();
        std::snprintf(system->folderName, sizeof system->folderName, "%s", "Calc");
        system->Start(false);
        SelectSystem(system.get());
        for (std::uint32_t i = 0; i < system->settings.appCount; ++i)
            if (system->apps[i]->Number() == AppStatistics2Var)
                system->currentApp = app = system->apps[i];
    }
    ~TStat2Bench()
    {
        SelectSystem(nullptr);
        system.reset();
        g_desktop = nullptr;
        desktop.reset();
    }
};

// Data that every model accepts: x and y positive, y below the logistic's
// limit and around a sine.
constexpr const char16_t *kX = u"MAKELIST(I/1000,I,1,10000)";
// Indexed by fit type, so the order has to match the numbers that SetFitType takes. Entry 6 is the
// logistic curve, which reaches about 49.7 of its limit 50 at x = 10, and entry 10 is the sine,
// between 2 and 8. Most entries add a repeating step of 0 to 0.6, so the points don't lie exactly
// on the curve.
constexpr const char16_t *kY[12] = {
    u"MAKELIST(3*I/1000+1+(I MOD 7)/10,I,1,10000)", u"MAKELIST(2*LN(I/1000)+5+(I MOD 7)/10,I,1,10000)",
    u"MAKELIST(2*e^(I/5000)+(I MOD 7)/10,I,1,10000)", u"MAKELIST(2*(I/1000)^1.5+(I MOD 7)/10,I,1,10000)",
    u"MAKELIST(2*1.2^(I/1000)+(I MOD 7)/10,I,1,10000)", u"MAKELIST(3/(I/1000)+2+(I MOD 7)/10,I,1,10000)",
    u"MAKELIST(50/(1+20*e^(-0.8*I/1000)),I,1,10000)", u"MAKELIST((I/1000)^2-I/1000+(I MOD 7)/10,I,1,10000)",
    u"MAKELIST((I/1000)^3-I/1000+(I MOD 7)/10,I,1,10000)", u"MAKELIST((I/1000)^4-I/1000+(I MOD 7)/10,I,1,10000)",
    u"MAKELIST(3*SIN(0.7*I/1000+0.4)+5,I,1,10000)", u"MAKELIST(3*I/1000+1,I,1,10000)",
};

void Stat2ComputeAll(benchmark::State &state)
{
    // Kept to the end of the process: the object pools go first at exit.
    static TStat2Bench &bench = *new TStat2Bench;
    const int type = static_cast<int>(state.range(0));
    stat2::TStat2VarAppData &data = *stat2::DataForWrite(bench.app);
    // The shared app still holds the previous argument's setup, so both expressions and the fit
    // type are set on every run.
    stat2::SetExprText(data, 0, 0, kX);
    stat2::SetExprText(data, 0, 1, kY[type]);
    stat2::SetFitType(data, 0, type);
    int failing = -1;
    for (auto _ : state) {
        // Marks the results as out of date; with the lists cleared as well, each pass does the
        // full work.
        data.SetFlags(0, stat2::FlagResultsValid);
        for (stat2::TStat2Analysis &a : data.analyses)
            stat2::ClearAnalysisData(a);
        // An inexact result is accepted, and only codes above it stop the run. The fit is not
        // tried when a list could not be evaluated.
        if (stat2::EvaluateAll(data, &failing) > ErrInexact || stat2::ComputeAll(data, false) > ErrInexact) {
            state.SkipWithError("the computation failed");
            break;
        }
        // Uses the coefficients, so the compiler can't treat the computation as having no effect.
        benchmark::DoNotOptimize(data.results.slots[stat2::SlotCoef]);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

} // namespace

// Both ends are included, giving twelve runs that match the twelve entries of kY. A larger upper
// bound would read past the array.
BENCHMARK(Stat2ComputeAll)->DenseRange(0, 11)->Unit(benchmark::kMillisecond);
