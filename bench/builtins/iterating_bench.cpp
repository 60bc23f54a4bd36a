// MAKELIST and Σ over 10,000 terms, ITERATE of 1000 passes and EXECON over
// 10,000 list elements through the parser and the interpreter. The first two
// carry counter x_giac: our time over giac's seq and sum of the same terms
// (giac_iterating_bench.cpp).
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "bench/builtins/iterating_bench_loads.h"
#include "bench/support/thread_cpu_clock.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

TVexaObj *g_home[27];

std::u16string Number(int n)
{
    std::u16string text;
    for (char c : std::to_string(n))
        text += static_cast<char16_t>(c);
    return text;
}

// Times text per evaluation; with a giac load, sets x_giac. With a list, the
// second argument of the call is that list.
void Run(benchmark::State &state, const std::u16string &text, TObjType expected, int items, char giacLoad,
         TVexaObj *list = nullptr)
{
    TEvalServices services;
    services.homeVarSlot = [](int i) { return &g_home[i]; };
    SetEvalServices(services);
    TVexaObj *program = ParseText(text.c_str(), nullptr);
    RetainObject(program);
    if (list && IsObjectOfType(program, ObjCall) && CallArgCount(program) == 2) {
        RetainObject(list);
        ReleaseObjectRef(CallArgs(program)[1]);
        CallArgs(program)[1] = list;
    }
    const auto start = ThreadCpuSeconds();
    for (auto _ : state) {
        TVexaObj *value = EvalObject(program);
        if (!IsObjectOfType(value, expected))
            state.SkipWithError("unexpected result");
        ReleaseObject(value);
    }
    const double ours = (ThreadCpuSeconds() - start) /
                        static_cast<double>(state.iterations());
    if (giacLoad)
        state.counters["x_giac"] = ours / GiacIteratingSeconds(giacLoad);
    ReleaseObjectRef(program);
    for (TVexaObj *&slot : g_home) {
        ReleaseObjectRef(slot);
        slot = nullptr;
    }
    state.SetItemsProcessed(state.iterations() * items);
    SetEvalServices(TEvalServices{});
}

void MakeListSquares(benchmark::State &state)
{
    Run(state, u"MAKELIST(X^2,X,1," + Number(kIteratingTerms) + u")", ObjList, kIteratingTerms, 'l');
}
BENCHMARK(MakeListSquares)->Unit(benchmark::kMillisecond);

void SigmaTerms(benchmark::State &state)
{
    Run(state, u"Σ(1/(X^2+1),X,1," + Number(kIteratingTerms) + u")", ObjReal, kIteratingTerms, 's');
}
BENCHMARK(SigmaTerms)->Unit(benchmark::kMillisecond);

void IteratePasses(benchmark::State &state) { Run(state, u"ITERATE(X/2+1,X,1,1000)", ObjReal, 1000, 0); }
BENCHMARK(IteratePasses)->Unit(benchmark::kMillisecond);

void ExeconElements(benchmark::State &state)
{
    TVexaObj *list = NewList(kIteratingTerms);
    for (int i = 0; i < kIteratingTerms; ++i)
        ListReplaceItem(list, i, NewRealFromInt(i + 1, false));
    Run(state, u"EXECON(\"&1*2+1\",{0})", ObjList, kIteratingTerms, 0, list);
}
BENCHMARK(ExeconElements)->Unit(benchmark::kMillisecond);

} // namespace
