// The evaluator on two everyday loads: a counting loop that stores into
// home variables a million times, and SIN mapped over a 10,000-item list;
// each beside the same computation run by giac's own evaluator.
#include "Tamsk/language/builtin_table.h"
#include "Tamsk/language/eval_services.h"
#include "Tamsk/language/interpreter.h"
#include "Tamsk/language/objects.h"
#include "Tamsk/language/parser.h"
#include "Tamsk/numbers/real_convert.h"

#include <benchmark/benchmark.h>
#include <giac/config.h>
#include <giac/giac.h>

#include <cstdlib>

namespace {

constexpr long long kLoopCount = 1000000;
constexpr int kListSize = 10000;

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

void GiacForLoop(benchmark::State &state)
{
    giac::context context;
    giac::gen function = giac::gen("f()", &context);
    giac::gen body("f():={local A,I; A:=0; for I from 1 to 1000000 do A:=A+I; od; return A;}", &context);
    giac::eval(body, 1, &context);
    for (auto _ : state) {
        giac::gen value = giac::eval(function, 1, &context);
        if (value.type != giac::_INT_ && value.type != giac::_ZINT)
            state.SkipWithError("giac: no integer sum");
        else if (value != giac::gen(kLoopCount * (kLoopCount + 1) / 2))
            state.SkipWithError("giac: wrong sum");
    }
    state.SetItemsProcessed(state.iterations() * kLoopCount);
}
BENCHMARK(GiacForLoop)->Unit(benchmark::kMillisecond);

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

void GiacSinOverList(benchmark::State &state)
{
    giac::context context;
    giac::vecteur items;
    for (int i = 0; i < kListSize; ++i)
        items.push_back(giac::gen((i + 1) / 1000.0));
    giac::sto(giac::gen(items, 0), giac::gen("L", &context), &context);
    giac::gen expression("sin(L)", &context);
    for (auto _ : state) {
        giac::gen value = giac::eval(expression, 1, &context);
        if (value.type != giac::_VECT || value._VECTptr->size() != kListSize)
            state.SkipWithError("giac: no list of results");
    }
    state.SetItemsProcessed(state.iterations() * kListSize);
}
BENCHMARK(GiacSinOverList)->Unit(benchmark::kMillisecond);

} // namespace
