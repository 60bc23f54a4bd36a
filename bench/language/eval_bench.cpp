// The evaluator on two everyday loads: a counting loop that stores into
// home variables a million times, and SIN mapped over a 10,000-item list
// (beside it the bare SIN arithmetic over the same values, and the unary
// minus mapped over the list, so that the mapping's own cost shows).
// giac_eval_bench.cpp runs the same computations through giac's evaluator;
// counter x_giac is our CPU time over giac's.
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "bench/language/eval_bench_sizes.h"
#include "bench/support/thread_cpu_clock.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

TVexaObj *g_home[27];

// Times the benchmark's loop; at the end sets x_giac, the CPU time per
// iteration over giac's time for the same load (timed then).
class CGiacRatio {
public:
    explicit CGiacRatio(double (*giacSeconds)()) : m_giac(giacSeconds), m_start(ThreadCpuSeconds()) {}
    void Report(benchmark::State &state) const
    {
        const double ours = (ThreadCpuSeconds() - m_start) /
                            static_cast<double>(state.iterations());
        state.counters["x_giac"] = ours / m_giac();
    }

private:
    double (*m_giac)();
    double m_start;
};

// The benchmark's inputs (i + 1) / 1000 for i below kListSize.
std::vector<TBcdReal> SinInputs()
{
    std::vector<TBcdReal> values(kListSize);
    for (int i = 0; i < kListSize; ++i) {
        TVexaObj *n = NewRealFromInt(i + 1, true);
        RealObjectValue(n, &values[i]);
        ReleaseObject(n);
        values[i].exponent -= 3;
    }
    return values;
}

void InstallHomeVariables()
{
    TEvalServices services;
    services.homeVarSlot = [](int i) { return &g_home[i]; };
    SetEvalServices(services);
}

void FirmwareForLoop(benchmark::State &state)
{
    InstallHomeVariables();
    TVexaObj *program = ParseText(u"A:=0;FOR I FROM 1 TO 1000000 DO A:=A+I END;A", nullptr);
    RetainObject(program);
    const CGiacRatio ratio(GiacForLoopSeconds);
    for (auto _ : state) {
        TVexaObj *value = EvalObject(program);
        TBcdReal got;
        if (!GetRealValue(value, &got) || static_cast<long long>(RealToDouble(&got)) != kLoopCount * (kLoopCount + 1) / 2)
            state.SkipWithError("wrong sum");
        ReleaseObject(value);
    }
    ratio.Report(state);
    ReleaseObjectRef(program);
    state.SetItemsProcessed(state.iterations() * kLoopCount);
}
BENCHMARK(FirmwareForLoop)->Unit(benchmark::kMillisecond);

// A built-in mapped over the benchmark's list, its answers checked for count.
void MapOverList(benchmark::State &state, const char16_t *name)
{
    const std::vector<TBcdReal> inputs = SinInputs();
    TVexaObj *list = NewList(kListSize);
    for (int i = 0; i < kListSize; ++i)
        ListReplaceItem(list, i, NewRealObject(&inputs[i], 0, true));
    TVexaObj *call = NewCallNode(FindBuiltinByName(name, 0), &list, 1);
    RetainObject(call);
    const CGiacRatio ratio(GiacSinOverListSeconds);
    for (auto _ : state) {
        TVexaObj *value = EvalObject(call);
        if (!IsObjectOfType(value, ObjList) || ListCount(value) != kListSize)
            state.SkipWithError("no list of results");
        ReleaseObject(value);
    }
    ratio.Report(state);
    ReleaseObjectRef(call);
    state.SetItemsProcessed(state.iterations() * kListSize);
}

void FirmwareSinOverList(benchmark::State &state) { MapOverList(state, u"SIN"); }
BENCHMARK(FirmwareSinOverList)->Unit(benchmark::kMillisecond);

// The mapping alone: a new real for each item, next to no arithmetic.
void FirmwareNegOverList(benchmark::State &state) { MapOverList(state, u"NEG"); }
BENCHMARK(FirmwareNegOverList)->Unit(benchmark::kMillisecond);

// The SIN arithmetic alone over the same values: no objects, no evaluator.
void FirmwareSinArithmetic(benchmark::State &state)
{
    const std::vector<TBcdReal> inputs = SinInputs();
    const auto mode = static_cast<TAngleMode>(CurrentLanguageSettings().angleMode);
    const CGiacRatio ratio(GiacSinOverListSeconds);
    for (auto _ : state) {
        for (const TBcdReal &x : inputs) {
            TBcdReal out;
            benchmark::DoNotOptimize(SinRealRounded(&x, &out, mode));
            benchmark::DoNotOptimize(out);
        }
    }
    ratio.Report(state);
    state.SetItemsProcessed(state.iterations() * kListSize);
}
BENCHMARK(FirmwareSinArithmetic)->Unit(benchmark::kMillisecond);

} // namespace
