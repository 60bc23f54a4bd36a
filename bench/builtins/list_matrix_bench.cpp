// The list built-ins that search and match items, on lists of 10,000 items:
// POS of the last item, INTERSECT of two such lists and DIFFERENCE of two
// halves (each beside the pairwise matching that they answer exactly like),
// and SORT of 10,000 random reals beside std::sort on the same values as
// doubles (counter x_std: our time over std::sort's).
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/builtins/lists_matrices/list_builtins.h"
#include "Tamsk/builtins/lists_matrices/list_set_operations.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_convert.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace {

constexpr int kItems = 10000;

// A held list of n reals: first, first + step, ... shuffled when asked.
TVexaObj *RealList(int n, int first, int step, bool shuffled, std::vector<double> *values = nullptr)
{
    std::vector<TVexaObj *> items;
    std::vector<int> numbers;
    for (int i = 0; i < n; ++i)
        numbers.push_back(first + i * step);
    if (shuffled)
        std::shuffle(numbers.begin(), numbers.end(), std::mt19937(12345));
    for (int x : numbers) {
        // A fraction keeps every item a heap real, as user data would be.
        TBcdReal value;
        DoubleToReal(x + 0.25, &value);
        items.push_back(NewRealObject(&value, 0, true));
        if (values)
            values->push_back(x + 0.25);
    }
    TVexaObj *list = NewListFromItems(items.data(), n);
    RetainObject(list);
    return list;
}

TVexaObj *CallHandler(const char16_t *name, TVexaObj *a, TVexaObj *b)
{
    const TBuiltinDesc *desc = RecordNamed(name);
    TVexaObj *args[3] = {a, b, nullptr};
    return desc->handler(desc, args, b ? 2 : 1);
}

void Pos(benchmark::State &state)
{
    TVexaObj *list = RealList(kItems, 1, 1, false);
    TVexaObj *last = ListItems(list)[kItems - 1];
    for (auto _ : state) {
        TVexaObj *answer = CallHandler(u"POS", list, last);
        benchmark::DoNotOptimize(answer);
        ReleaseObject(answer);
    }
    ReleaseObjectRef(list);
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(Pos)->Unit(benchmark::kMicrosecond);

void Intersect(benchmark::State &state)
{
    TVexaObj *a = RealList(kItems, 1, 1, true);
    TVexaObj *b = RealList(kItems, 1, 2, true);
    for (auto _ : state) {
        TVexaObj *answer = CallHandler(u"INTERSECT", a, b);
        benchmark::DoNotOptimize(answer);
        ReleaseObject(answer);
    }
    ReleaseObjectRef(a);
    ReleaseObjectRef(b);
}
BENCHMARK(Intersect)->Unit(benchmark::kMillisecond);

void Difference(benchmark::State &state)
{
    TVexaObj *a = RealList(kItems / 2, 1, 1, true);
    TVexaObj *b = RealList(kItems / 2, 1, 2, true);
    for (auto _ : state) {
        TVexaObj *answer = CallHandler(u"DIFFERENCE", a, b);
        benchmark::DoNotOptimize(answer);
        ReleaseObject(answer);
    }
    ReleaseObjectRef(a);
    ReleaseObjectRef(b);
}
BENCHMARK(Difference)->Unit(benchmark::kMillisecond);

// The pairwise matching on the same lists: every item against every item.
void PairwiseMatching(benchmark::State &state, bool intersect)
{
    const int n = intersect ? kItems : kItems / 2;
    TVexaObj *a = RealList(n, 1, 1, true);
    TVexaObj *b = RealList(n, 1, 2, true);
    const TItemSpan spans[2] = {{ListItems(a), n}, {ListItems(b), n}};
    for (auto _ : state) {
        std::vector<TVexaObj *> kept =
            intersect ? IntersectSpansPairwise(spans, 2) : DifferenceSpansPairwise(spans, 2);
        benchmark::DoNotOptimize(kept.data());
    }
    ReleaseObjectRef(a);
    ReleaseObjectRef(b);
}
void IntersectPairwise(benchmark::State &state) { PairwiseMatching(state, true); }
void DifferencePairwise(benchmark::State &state) { PairwiseMatching(state, false); }
BENCHMARK(IntersectPairwise)->Unit(benchmark::kMillisecond);
BENCHMARK(DifferencePairwise)->Unit(benchmark::kMillisecond);

void Sort(benchmark::State &state)
{
    std::vector<double> values;
    TVexaObj *list = RealList(kItems, 0, 7, true, &values);
    double theirs = 0;
    for (int i = 0; i < 5; ++i) {
        std::vector<double> copy = values;
        const auto start = std::chrono::steady_clock::now();
        std::sort(copy.begin(), copy.end());
        benchmark::DoNotOptimize(copy.data());
        theirs += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 5;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        TVexaObj *answer = CallHandler(u"SORT", list, nullptr);
        benchmark::DoNotOptimize(answer);
        ReleaseObject(answer);
    }
    const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                        static_cast<double>(state.iterations());
    state.counters["x_std"] = ours / theirs;
    ReleaseObjectRef(list);
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(Sort)->Unit(benchmark::kMillisecond);

} // namespace
