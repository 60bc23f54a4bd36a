// The Sequence app's term computation: U1(32767) of a first-order
// recurrence from an empty term cache, beside the same recurrence run as a
// FOR loop in the interpreter.
#include "Tamsk/apps/sequence/sequence_app.h"
#include "Tamsk/apps/sequence/sequence_cache.h"
#include "Tamsk/apps/sequence/sequence_model.h"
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
#include <string>

namespace {

// Compares computing one far term of a recurrence through the Sequence app with running the same
// recurrence as an interpreted loop. Both benchmarks evaluate text in one shared system, created
// on first use with the Sequence app current and U1 already defined. The app's term cache is
// global state, so the first benchmark empties it before each evaluation.
struct TSequenceBench {
    std::unique_ptr<CDesktop> desktop;
    std::unique_ptr<CSystem> system;
    TSequenceBench()
    {
        const std::string root = (std::filesystem::temp_directory_path() / "sequence_bench").string();
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        SetHostFileRoot(root);
        desktop = std::make_unique<CDesktop>(320, 240);
        g_desktop = desktop.get();
        InstallSequenceApp();
        system = std::make_unique<CSystem>();
        std::snprintf(system->folderName, sizeof system->folderName, "%s", "Calc");
        system->Start(false);
        SelectSystem(system.get());
        for (std::uint32_t i = 0; i < system->settings.appCount; ++i)
            if (system->apps[i]->Number() == AppSequence)
                system->currentApp = system->apps[i];
        // The list holds the rule as text and the first term 0, so the terms run 0, 1, 1.5, 1.75
        // and approach 2.
        system->EvaluateToReal(u"U1:={\"U1(N-1)*0.5+1\",0}");
    }
    ~TSequenceBench()
    {
        // The system is deselected and destroyed while the desktop still exists.
        SelectSystem(nullptr);
        system.reset();
        g_desktop = nullptr;
        desktop.reset();
    }
};

TSequenceBench &Bench()
{
    // Kept to the end of the program: the object store's own cleanup runs
    // before static destructors would.
    static TSequenceBench &bench = *new TSequenceBench;
    return bench;
}

void SequenceTermFromEmptyCache(benchmark::State &state)
{
    TSequenceBench &bench = Bench();
    double value = 0;
    for (auto _ : state) {
        // Without this, later passes could be answered from terms the first pass had stored.
        sequenceapp::TermCache().Clear();
        const TBcdReal r = bench.system->EvaluateToReal(u"U1(32767)");
        value = RealToDouble(&r);
    }
    state.counters["U1(32767)"] = value;
    // Terms 2 to 32767 come from the rule, which makes 32766 items; the first term is given.
    state.SetItemsProcessed(state.iterations() * 32766);
}

void SequenceAsForLoop(benchmark::State &state)
{
    TSequenceBench &bench = Bench();
    double value = 0;
    for (auto _ : state) {
        // A starts as the first term and N = 2 gives 1, so the loop does the same 32766 steps. The
        // closing A makes the final value the result of the line.
        const TBcdReal r = bench.system->EvaluateToReal(u"A:=0;FOR N FROM 2 TO 32767 DO A:=A*0.5+1; END;A");
        value = RealToDouble(&r);
    }
    state.counters["A"] = value;
    state.SetItemsProcessed(state.iterations() * 32766);
}

} // namespace

BENCHMARK(SequenceTermFromEmptyCache)->Unit(benchmark::kMillisecond);
BENCHMARK(SequenceAsForLoop)->Unit(benchmark::kMillisecond);
