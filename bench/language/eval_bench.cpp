// The evaluator on two everyday loads: a counting loop that stores into
// home variables a million times, and SIN mapped over a 10,000-item list.
// giac_eval_bench.cpp runs the same computations through giac's evaluator.
#include "Tamsk/language/builtin_table.h"
#include "Tamsk/language/eval_services.h"
#include "Tamsk/language/interpreter.h"
#include "Tamsk/language/objects.h"
#include "Tamsk/language/parser.h"
#include "Tamsk/numbers/real_convert.h"
#include "bench/language/eval_bench_sizes.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

TVexaObj *g_home[27];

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
    for (auto _ : state) {
        TVexaObj *value = EvalObject(program);
        TBcdReal got;
        if (!GetRealValue(value, &got) || static_cast<long long>(RealToDouble(&got)) != kLoopCount * (kLoopCount + 1) / 2)
            state.SkipWithError("wrong sum");
        ReleaseObject(value);
    }
    ReleaseObjectRef(program);
    state.SetItemsProcessed(state.iterations() * kLoopCount);
}
BENCHMARK(FirmwareForLoop)->Unit(benchmark::kMillisecond);

void FirmwareSinOverList(benchmark::State &state)
{
    TVexaObj *list = NewList(kListSize);
    for (int i = 0; i < kListSize; ++i) {
        TBcdReal x;
        TVexaObj *n = NewRealFromInt(i + 1, true);
        RealObjectValue(n, &x);
        ReleaseObject(n);
        x.exponent -= 3;   // (i + 1) / 1000
        ListReplaceItem(list, i, NewRealObject(&x, 0, true));
    }
    TVexaObj *call = NewCallNode(FindBuiltinByName(u"SIN", 0), &list, 1);
    RetainObject(call);
    for (auto _ : state) {
        TVexaObj *value = EvalObject(call);
        if (!IsObjectOfType(value, ObjList) || ListCount(value) != kListSize)
            state.SkipWithError("no list of results");
        ReleaseObject(value);
    }
    ReleaseObjectRef(call);
    state.SetItemsProcessed(state.iterations() * kListSize);
}
BENCHMARK(FirmwareSinOverList)->Unit(benchmark::kMillisecond);

} // namespace
