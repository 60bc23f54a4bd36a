// The calculator's ways into the CAS beside giac alone: the same sum of 1000
// terms through the CAS built-in (its argument read as CAS text, the answer
// converted back), through a CAS-qualified call (arguments converted from
// calculator objects) and evaluated by the binding directly from giac's
// text. Counter x_giac: our time over giac's.
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "bench/support/thread_cpu_clock.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

TVexaObj *g_home[27];
constexpr const char *kGiacSum = "sum(k^2,k,1,1000)";

double GiacSeconds()
{
    double best = 1e30;
    for (int i = 0; i < 5; ++i) {
        const double start = ThreadCpuSeconds();
        void *value = CasHandleFromText(kGiacSum, true);
        best = std::min(best, ThreadCpuSeconds() - start);
        CasHooks().release(value);
    }
    return best;
}

void Run(benchmark::State &state, const char16_t *text)
{
    TEvalServices services = EvalServices();
    services.homeVarSlot = [](int i) { return &g_home[i]; };
    SetEvalServices(services);
    TVexaObj *program = ParseText(text, nullptr);
    RetainObject(program);
    double total = 0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        TVexaObj *value = EvalObjectWith(program, 0, 0);
        total += ThreadCpuSeconds() - start;
        ++runs;
        benchmark::DoNotOptimize(value);
        RetainObject(value);
        ReleaseObjectRef(value);
    }
    ReleaseObjectRef(program);
    if (runs > 0)
        state.counters["x_giac"] = total / static_cast<double>(runs) / GiacSeconds();
}

void CasBuiltinSum(benchmark::State &state) { Run(state, u"CAS(\"sum(k^2,k,1,1000)\")"); }
BENCHMARK(CasBuiltinSum)->Unit(benchmark::kMillisecond);

void CasNameSum(benchmark::State &state) { Run(state, u"CAS.sum(K^2,K,1,1000)"); }
BENCHMARK(CasNameSum)->Unit(benchmark::kMillisecond);

void GiacAloneSum(benchmark::State &state)
{
    for (auto _ : state) {
        void *value = CasHandleFromText(kGiacSum, true);
        benchmark::DoNotOptimize(value);
        CasHooks().release(value);
    }
}
BENCHMARK(GiacAloneSum)->Unit(benchmark::kMillisecond);

} // namespace
