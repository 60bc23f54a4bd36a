// Statistics 1Var computations over 10,000 values that a list expression
// makes: the statistics with quartiles (plain and weighted), and the
// histogram's bins, evaluated as a Results variable or the Plot view does
// after a data edit.
#include "Tamsk/apps/stats/one_var/stat1_analysis.h"
#include "Tamsk/apps/stats/one_var/stat1_app.h"
#include "Tamsk/apps/stats/one_var/stat1_compute.h"
#include "Tamsk/apps/stats/one_var/stat1_plot_model.h"
#include "Tamsk/apps/stats/one_var/stat1_state.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/ui/windows/desktop.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

// Runs the one-variable statistics on a calculator that both benchmarks share. Bench builds it on
// first use, and each benchmark then takes the app's data, sets the plot type, the data expression
// and the frequency, and times the passes. Each pass clears what the previous one left in the
// analyses, so the list expressions are part of the measured work.
struct TStat1Bench {
    std::unique_ptr<CDesktop> desktop;
    std::unique_ptr<CSystem> system;
    CApp *app = nullptr;
    TStat1Bench()
    {
        const std::string root = (std::filesystem::temp_directory_path() / "stat1_bench").string();
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        SetHostFileRoot(root);
        desktop = std::make_unique<CDesktop>(320, 240);
        g_desktop = desktop.get();
        // The app class is installed before the system is made, so the search of the system's app
        // table below can find it.
        InstallStatistics1VarApp();
        system = std::make_unique<CSystem>();
        std::snprintf(system->folderName, sizeof system->folderName, "%s", "Calc");
        system->Start(false);
        SelectSystem(system.get());
        for (std::uint32_t i = 0; i < system->settings.appCount; ++i)
            if (system->apps[i]->Number() == AppStatistics1Var)
                system->currentApp = app = system->apps[i];
    }
    ~TStat1Bench()
    {
        SelectSystem(nullptr);
        system.reset();
        g_desktop = nullptr;
        desktop.reset();
    }
};

// Start-up happens once, at the first call, which both benchmarks make before their timed loops.
// The app's data outlives a benchmark, so each one has to set everything it depends on.
TStat1Bench &Bench()
{
    // Kept to the end of the process: the object pools go first at exit.
    static TStat1Bench &bench = *new TStat1Bench;
    return bench;
}

// 10007 is prime, so the 10,000 values are all different and in scattered order, from 0.01 to
// 100.06: I=1 gives 79.19 and I=2 gives 58.31.
constexpr const char16_t *kData = u"MAKELIST((I*7919 MOD 10007)/100,I,1,10000)";
constexpr const char16_t *kFreq = u"MAKELIST(I MOD 5+1,I,1,10000)";

// range(0): 0 plain, 1 weighted by a frequency list.
void Stat1StatisticsAndQuartiles(benchmark::State &state)
{
    stat1::TStat1VarAppData &data = *stat1::DataForWrite(Bench().app);
    stat1::SetPlotType(data, 0, stat1::PlotHistogram);
    stat1::SetExprText(data, 0, 0, kData);
    // Removes the frequency list that an earlier weighted run may have left in the shared data;
    // only after that does the weighted case set its own expression.
    stat1::SetFrequency(data, 0, nullptr);
    if (state.range(0))
        stat1::SetExprText(data, 0, 1, kFreq);
    int failing = -1;
    for (auto _ : state) {
        // Together with the clearing below, this puts the app in the state that follows a data
        // edit, so a pass doesn't reuse finished results.
        data.SetFlags(0, stat1::FlagResultsValid);
        for (stat1::TStat1Analysis &a : data.analyses)
            stat1::ClearAnalysisData(a);
        // Codes up to ErrInexact count as success, so a merely inexact result goes on. If the
        // evaluation fails, ComputeAll is not called.
        if (stat1::EvaluateAll(data, &failing) > ErrInexact || stat1::ComputeAll(data, false, &failing) > ErrInexact) {
            state.SkipWithError("the computation failed");
            // SkipWithError only marks the run as failed; the loop has to be left explicitly.
            break;
        }
    }
}
BENCHMARK(Stat1StatisticsAndQuartiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// range(0): the bin width in thousandths.
void Stat1Histogram(benchmark::State &state)
{
    stat1::TStat1VarAppData &data = *stat1::DataForWrite(Bench().app);
    stat1::SetPlotType(data, 0, stat1::PlotHistogram);
    stat1::SetExprText(data, 0, 0, kData);
    stat1::SetFrequency(data, 0, nullptr);
    TBcdReal width{};
    // Argument 1 becomes a width of 0.001 and 1000 a width of 1. The data spans about 100, which
    // is some 100,000 widths in the first case and 100 in the second.
    DoubleToReal(static_cast<double>(state.range(0)) / 1000, &width);
    int failing = -1;
    for (auto _ : state) {
        // Written again before every Compute, so each pass starts from the width asked for.
        data.SetReal(stat1::WordHwidth, width);
        for (stat1::TStat1Analysis &a : data.analyses)
            stat1::ClearAnalysisData(a);
        // A new model for each pass, so no bins are carried over and its construction and
        // destruction are timed too.
        stat1::TStat1PlotModel model;
        if (model.Compute(data, stat1::PlotHistogram, true, &failing) > ErrInexact) {
            state.SkipWithError("the histogram failed");
            break;
        }
        benchmark::DoNotOptimize(model.histogram.bins.size());
    }
}
BENCHMARK(Stat1Histogram)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
