// The arithmetic operators on everyday loads: + * / ^ applied a million
// times to a running home variable inside a FOR loop, + of two 10,000-item
// lists (mapped element by element), and .* of two 141x141 matrices.
// giac_operator_bench.cpp runs the same loads through giac's evaluator;
// counter x_giac is our time over giac's.
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"
#include "bench/builtins/operator_bench_loads.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

TVexaObj *g_home[27];

void InstallHomeVariables()
{
    TEvalServices services;
    // The interpreter gets the slot's address, so assignments in the timed program land in g_home.
    // i indexes the array directly and must stay within 0 to 26.
    services.homeVarSlot = [](int i) { return &g_home[i]; };
    SetEvalServices(services);
}

// Times the benchmark's loop; at the end sets x_giac, the time per
// iteration over giac's time for the same load, timed only then.
class CGiacRatio {
public:
    // The clock starts at construction, so the object is made after the setup and just before the
    // loop.
    CGiacRatio() : m_start(std::chrono::steady_clock::now()) {}
    template <typename F>
    void Report(benchmark::State &state, F giacSeconds) const
    {
        // Our time is fixed before giacSeconds runs, which keeps giac's work out of it. Ten
        // iterations in 5 s give 0.5 s; against 0.25 s for giac the counter reads 2.
        const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count() /
                            static_cast<double>(state.iterations());
        state.counters["x_giac"] = ours / giacSeconds();
    }

private:
    std::chrono::steady_clock::time_point m_start;
};

void FirmwareScalar(benchmark::State &state, char op)
{
    InstallHomeVariables();
    const std::u16string operand = op == '^' ? u"1.0000001" : u"1.0000003";
    // The count is written out here and must equal kScalarSteps, which the item total below uses.
    // The closing A makes the running value the program's result, which the type check needs.
    const std::u16string text = u"A:=1.5;FOR I FROM 1 TO " + std::u16string(u"1000000") + u" DO A:=A" +
                                static_cast<char16_t>(op) + operand + u" END;A";
    TVexaObj *program = ParseText(text.c_str(), nullptr);
    // This reference keeps the parsed program alive through all evaluations; ReleaseObjectRef
    // after the report gives it back.
    RetainObject(program);
    const CGiacRatio ratio;
    for (auto _ : state) {
        TVexaObj *value = EvalObject(program);
        // A result of another type turns the run into an error, so a failed evaluation is not
        // reported as a fast time.
        if (!IsObjectOfType(value, ObjReal))
            state.SkipWithError("no real result");
        ReleaseObject(value);
    }
    ratio.Report(state, [op] { return GiacScalarSeconds(op); });
    ReleaseObjectRef(program);
    state.SetItemsProcessed(state.iterations() * kScalarSteps);
}
BENCHMARK_CAPTURE(FirmwareScalar, add, '+')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirmwareScalar, multiply, '*')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirmwareScalar, divide, '/')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirmwareScalar, power, '^')->Unit(benchmark::kMillisecond);

void FirmwareListSum(benchmark::State &state)
{
    TVexaObj *list = NewList(kListItems);
    for (int i = 0; i < kListItems; ++i) {
        TVexaObj *n = NewRealFromInt(i + 1, true);
        // Lowering the decimal exponent by 3 divides by 1000 without rounding, so 2500 becomes 2.5
        // and the items match those of giac's list.
        As<TRealObj>(n)->exponent -= 3;
        ListReplaceItem(list, i, n);
    }
    // Both operands are the same list, and the call is built directly, so no parsing is involved.
    TVexaObj *call = NewCallNode2(RecordNamed(u"+"), list, list);
    RetainObject(call);
    const CGiacRatio ratio;
    for (auto _ : state) {
        TVexaObj *value = EvalObject(call);
        if (!IsObjectOfType(value, ObjList) || ListCount(value) != kListItems)
            state.SkipWithError("no list of sums");
        ReleaseObject(value);
    }
    ratio.Report(state, GiacListSumSeconds);
    ReleaseObjectRef(call);
    state.SetItemsProcessed(state.iterations() * kListItems);
}
BENCHMARK(FirmwareListSum)->Unit(benchmark::kMillisecond);

void FirmwareMatrixProduct(benchmark::State &state)
{
    TVexaMatrice *m = NewMatrix(2, kMatrixSide, kMatrixSide, MatrixFillZero, false);
    for (int i = 0; i < kMatrixSide * kMatrixSide; ++i) {
        // n only serves to make the number: its value is copied out, scaled to thousandths and
        // stored at position i, then n is released. Position 141 gets 0.142.
        TVexaObj *n = NewRealFromInt(i + 1, true);
        TBcdReal value;
        RealObjectValue(n, &value);
        value.exponent -= 3;
        SetRealMatrixItem(m, static_cast<std::uint32_t>(i), &value);
        ReleaseObject(n);
    }
    TVexaObj *matrix = AdoptMatrix(m);
    TVexaObj *call = NewCallNode2(RecordNamed(u".*"), matrix, matrix);
    RetainObject(call);
    const CGiacRatio ratio;
    for (auto _ : state) {
        TVexaObj *value = EvalObject(call);
        if (!IsObjectOfType(value, ObjMatrix))
            state.SkipWithError("no matrix");
        ReleaseObject(value);
    }
    ratio.Report(state, GiacMatrixProductSeconds);
    ReleaseObjectRef(call);
    // One item is one element product, 19,881 for each evaluation.
    state.SetItemsProcessed(state.iterations() * kMatrixSide * kMatrixSide);
}
BENCHMARK(FirmwareMatrixProduct)->Unit(benchmark::kMillisecond);

} // namespace
