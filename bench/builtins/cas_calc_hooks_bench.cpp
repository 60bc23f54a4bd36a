// giac asking the calculator for its names while it computes: the sum of
// F1(k) for k from 1 to 1000 with F1(X) = X^2+1 a function of the Function
// app, while that app is current (F1 comes back once per term as a CAS
// function of X, which giac applies) and while another app is (the
// calculator computes each F1(k)), beside giac alone summing its own
// f(k). Counter x_giac: our time over giac's.
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/native/host_files.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"
#include "bench/support/thread_cpu_clock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

TVexaObj *F1(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    if (argc == 0) {
        const char16_t *position = nullptr;
        return ParseText(u"X^2+1", &position);
    }
    TVexaObj *square = NewBinaryCallByName(u"^", args[0], StaticReal(2));
    TVexaObj *sum = NewBinaryCallByName(u"+", square, StaticReal(1));
    HoldObject(sum);
    TVexaObj *value = EvalObject(sum);
    HoldObject(value);
    DropObjectRef(sum);
    UnholdObject(value);
    return value;
}

const TBuiltinDesc g_functions[] = {
    {u"F1", F1, nullptr, 0, 1, 0xFFFF, 0, nullptr, BuiltinAppFunction, nullptr, 0, 0, 0, nullptr, nullptr, 0},
};
const TAppVarGroup g_group = {1, 1, g_functions, 0};

// One calculator with the Function app's F1, made once.
CFirmwareContext &Calculator()
{
    static CFirmwareContext *context = [] {
        const std::string root = (std::filesystem::temp_directory_path() / "linkdesk_cas_calc_hooks_bench").string();
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        SetHostFileRoot(root);
        TAppClass functionClass;
        functionClass.functionGroupCount = 1;
        functionClass.functionGroups = &g_group;
        InstallAppClass(0, functionClass, nullptr);
        auto *c = new CFirmwareContext;
        c->select();
        std::snprintf(c->System()->folderName, sizeof c->System()->folderName, "%s", "B");
        c->System()->Start(false);
        return c;
    }();
    context->select();
    return *context;
}

void StartApp(int number)
{
    CFirmwareContext &c = Calculator();
    c.System()->StartApp(c.findApp(AppEnglishName(number)), false);
}

constexpr const char *kGiacSum = "sum(h8f(k),k,1,1000)";

double GiacSeconds()
{
    CasHooks().release(CasHandleFromText("h8f(x):=x^2+1", true));
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        const double start = ThreadCpuSeconds();
        void *value = CasHandleFromText(kGiacSum, true);
        best = std::min(best, ThreadCpuSeconds() - start);
        CasHooks().release(value);
    }
    return best;
}

void Run(benchmark::State &state, int app)
{
    StartApp(app);
    TVexaObj *program = ParseText(u"CAS(\"sum(F1(k),k,1,1000)\")", nullptr);
    RetainObject(program);
    // The sum of k^2+1 for k = 1..1000.
    std::int64_t answer = 0;
    TVexaObj *first = EvalObjectWith(program, 0, 0);
    RetainObject(first);
    const bool right = GetInt64Value(first, &answer, false) && answer == 333834500;
    ReleaseObjectRef(first);
    if (!right) {
        ReleaseObjectRef(program);
        state.SkipWithError("wrong sum");
        return;
    }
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

void HookSumFunctionCurrent(benchmark::State &state) { Run(state, 0); }
BENCHMARK(HookSumFunctionCurrent)->Unit(benchmark::kMillisecond);

void HookSumOtherApp(benchmark::State &state) { Run(state, 1); }
BENCHMARK(HookSumOtherApp)->Unit(benchmark::kMillisecond);

void GiacAloneFunctionSum(benchmark::State &state)
{
    Calculator();
    CasHooks().release(CasHandleFromText("h8f(x):=x^2+1", true));
    for (auto _ : state) {
        void *value = CasHandleFromText(kGiacSum, true);
        benchmark::DoNotOptimize(value);
        CasHooks().release(value);
    }
}
BENCHMARK(GiacAloneFunctionSum)->Unit(benchmark::kMillisecond);

} // namespace
