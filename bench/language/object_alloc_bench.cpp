// Allocation and release of the interpreter's many short-lived objects: small
// reals (object pool) and small lists, with the live-object registry on as in
// normal runs, and once with it off to show its cost.
#include "Tamsk/language/objects/object_memory.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_convert.h"

#include <benchmark/benchmark.h>

namespace {

void RealsInALoop(benchmark::State &state)
{
    SetObjRegistryEnabled(state.range(0) != 0);
    TBcdReal value;
    DoubleToReal(12.5, &value);
    for (auto _ : state) {
        TVexaObj *r = NewRealObject(&value, 0, false);
        benchmark::DoNotOptimize(r);
        ReleaseObject(r);
    }
    SetObjRegistryEnabled(true);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RealsInALoop)->Arg(1)->Arg(0)->ArgName("registry");

// Many reals alive at once: the pool runs out and the reserve of small
// blocks takes over; the registry holds hundreds of entries, or (10,000, a
// full list) overflows into its last slot.
void ManyLiveReals(benchmark::State &state)
{
    TBcdReal value;
    DoubleToReal(12.5, &value);
    std::vector<TVexaObj *> live(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        for (auto &r : live)
            r = NewRealObject(&value, 0, false);
        for (auto it = live.rbegin(); it != live.rend(); ++it)
            ReleaseObject(*it);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ManyLiveReals)->Arg(64)->Arg(1024)->Arg(10000);

void SmallListsInALoop(benchmark::State &state)
{
    TBcdReal a, b;
    DoubleToReal(1.5, &a);
    DoubleToReal(-2.25, &b);
    for (auto _ : state) {
        TVexaObj *list = NewList2(NewRealObject(&a, 0, false), NewRealObject(&b, 0, false));
        benchmark::DoNotOptimize(list);
        ReleaseObject(list);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SmallListsInALoop);

} // namespace
