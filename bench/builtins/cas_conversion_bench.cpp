// The CAS converters on the two loads that matter: a 10,000-item list and an
// expression nested 200 deep, each converted to a CAS value and back. Beside
// them, giac's own copies of the same values: the shared copy of a handle
// acquired from another, and a deep copy rebuilt node by node from the
// binding's archive of the value.
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/real/real_convert.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

TVexaObj *BigList()
{
    std::vector<TVexaObj *> items;
    for (int i = 0; i < ListItemLimit; ++i) {
        TBcdReal x;
        DoubleToReal((i % 1000 - 500) / 10.0, &x);   // tenths: every item a double
        items.push_back(NewRealObject(&x, 0, true));
    }
    TVexaObj *list = NewListFromItems(items.data(), static_cast<int>(items.size()));
    RetainObject(list);
    return list;
}

TVexaObj *DeepExpression()
{
    TVexaObj *node = NewIdentifier(u"X", -1, u'.');
    for (int i = 0; i < 200; ++i)
        node = i % 2 ? NewCallNode(RecordNamed(u"SIN"), &node, 1) : NewCallNode2(RecordNamed(u"+"), node, StaticReal(1));
    RetainObject(node);
    return node;
}

void ToCas(benchmark::State &state, TVexaObj *(*make)())
{
    InstallCasBinding();
    TVexaObj *obj = make();
    for (auto _ : state) {
        void *handle = CasServices().objectToCas(obj);
        benchmark::DoNotOptimize(handle);
        CasHooks().release(handle);
    }
    ReleaseObjectRef(obj);
}

void FromCas(benchmark::State &state, TVexaObj *(*make)())
{
    InstallCasBinding();
    TVexaObj *obj = make();
    void *handle = CasServices().objectToCas(obj);
    for (auto _ : state) {
        TVexaObj *back = CasServices().casToObject(handle);
        RetainObject(back);
        ReleaseObjectRef(back);
    }
    CasHooks().release(handle);
    ReleaseObjectRef(obj);
}

void GiacCopy(benchmark::State &state, TVexaObj *(*make)())
{
    InstallCasBinding();
    TVexaObj *obj = make();
    void *handle = CasServices().objectToCas(obj);
    for (auto _ : state) {
        void *copy = CasHooks().acquire(handle);
        benchmark::DoNotOptimize(copy);
        CasHooks().release(copy);
    }
    CasHooks().release(handle);
    ReleaseObjectRef(obj);
}

void GiacRebuild(benchmark::State &state, TVexaObj *(*make)())
{
    InstallCasBinding();
    TVexaObj *obj = make();
    void *handle = CasServices().objectToCas(obj);
    std::vector<std::uint8_t> archive(CasHooks().archiveSize(handle));
    CasHooks().archiveWrite(handle, archive.data(), static_cast<std::uint32_t>(archive.size()));
    for (auto _ : state) {
        void *copy = CasHooks().archiveRead(archive.data(), static_cast<std::uint32_t>(archive.size()));
        benchmark::DoNotOptimize(copy);
        CasHooks().release(copy);
    }
    CasHooks().release(handle);
    ReleaseObjectRef(obj);
}

BENCHMARK_CAPTURE(ToCas, list10000, BigList);
BENCHMARK_CAPTURE(FromCas, list10000, BigList);
BENCHMARK_CAPTURE(GiacCopy, list10000, BigList);
BENCHMARK_CAPTURE(GiacRebuild, list10000, BigList);
BENCHMARK_CAPTURE(ToCas, depth200, DeepExpression);
BENCHMARK_CAPTURE(FromCas, depth200, DeepExpression);
BENCHMARK_CAPTURE(GiacCopy, depth200, DeepExpression);
BENCHMARK_CAPTURE(GiacRebuild, depth200, DeepExpression);

} // namespace
