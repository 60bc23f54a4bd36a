// SIN, LN and ^ per call: each applied 100,000 times to a home variable
// inside a FOR loop, the value stored in another. giac_function_bench.cpp
// runs the same loops through giac's evaluator; counter x_giac is our time
// over giac's.
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "bench/builtins/function_bench_loads.h"
#include "bench/support/thread_cpu_clock.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

TVexaObj *g_home[27];

void FirmwareFunction(benchmark::State &state, char function)
{
    TEvalServices services;
    services.homeVarSlot = [](int i) { return &g_home[i]; };
    SetEvalServices(services);
    const std::u16string call = function == 's' ? u"SIN(A)" : function == 'l' ? u"LN(A)" : u"A^1.0000001";
    const std::u16string text = u"A:=0.7;FOR I FROM 1 TO " + std::u16string(u"100000") + u" DO B:=" + call +
                                u" END;B";
    TVexaObj *program = ParseText(text.c_str(), nullptr);
    RetainObject(program);
    const auto start = ThreadCpuSeconds();
    for (auto _ : state) {
        TVexaObj *value = EvalObject(program);
        if (!IsObjectOfType(value, ObjReal))
            state.SkipWithError("no real result");
        ReleaseObject(value);
    }
    const double ours = (ThreadCpuSeconds() - start) /
                        static_cast<double>(state.iterations());
    state.counters["x_giac"] = ours / GiacFunctionSeconds(function);
    ReleaseObjectRef(program);
    state.SetItemsProcessed(state.iterations() * kFunctionCalls);
    SetEvalServices(TEvalServices{});
}
BENCHMARK_CAPTURE(FirmwareFunction, sin, 's')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirmwareFunction, ln, 'l')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirmwareFunction, power, '^')->Unit(benchmark::kMillisecond);

} // namespace
