// One sample of a curve, as plots, tables and the curve tools take it:
// EvalToReal of the curve compiled once against its value slot, beside the
// way without compiling (the variable substituted by the sample in the tree,
// then the copy evaluated), for X^2-4, SIN(X)/X and a user function.
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/transforms/substitute.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/plot/curves/curve_eval.h"
#include "Tamsk/plot/curves/lazy_context.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TVexaObj *g_home[27];
std::vector<std::u16string> g_userNames;
std::vector<TVexaObj *> g_userValues;

int LowerCaseArity(const char16_t *name, int, void *) { return name[0] >= u'a' && name[0] <= u'z' ? 0x200 : -1; }

TVexaObj *Parse(const char16_t *text, bool expression)
{
    const char16_t *position = nullptr;
    return ParseText(text, &position, nullptr, LowerCaseArity, nullptr, false, expression);
}

// Home variables and one user function, g(n) = n*n - 3*n + 1, computed by a
// small program (a local and two statements).
void InstallSystem()
{
    if (g_userValues.empty()) {
        for (TVexaObj *&slot : g_home) {
            slot = StaticZero();
            RetainObject(slot);
        }
        TVexaObj *body = Parse(u"LOCAL t:=n*n; t-3*n+1", false);
        const char16_t *texts[2] = {u"g", u"n"};
        TVexaObj *g = NewUserFunctionFromTexts(texts, 1, nullptr, body);
        RetainObject(g);
        g_userNames.emplace_back(u"g");
        g_userValues.push_back(g);
    }
    TEvalServices s;
    s.homeVarSlot = [](int i) { return &g_home[i]; };
    s.userVarCount = [] { return static_cast<int>(g_userNames.size()); };
    s.userVarName = [](int i) { return g_userNames[static_cast<std::size_t>(i)].c_str(); };
    s.userVarSlot = [](int i) { return &g_userValues[static_cast<std::size_t>(i)]; };
    SetEvalServices(s);
}

const char16_t *const kCurves[] = {u"X^2-4", u"SIN(X)/X", u"g(X)"};
const char *const kLabels[] = {"X^2-4", "SIN(X)/X", "g(X)"};

// The samples of one sweep of the plot's columns: 320 values across -10 .. 10.
constexpr std::int64_t kSweep = 320;

TBcdReal Sample(std::int64_t i)
{
    TBcdReal x;
    DoubleToReal(-10.0 + 20.0 * static_cast<double>(i % kSweep) / (kSweep - 1) + 1e-7, &x);
    return x;
}

void BM_EvalToReal(benchmark::State &state)
{
    InstallSystem();
    TVexaObj *expression = Parse(kCurves[state.range(0)], true);
    RetainObject(expression);
    {
        TCurveEval curve(u"X", expression);
        // One context per sweep of 320 samples, as a plot opens one per
        // drawing; its budget covers one sweep, not the whole run.
        auto lazy = std::make_unique<TLazyEvalContext>();
        curve.SetFirstValue(Sample(1));
        if (EvalToReal(curve.expr.Get(), *lazy).kind == KindUndefined)
            state.SkipWithError("the curve has no value");
        std::int64_t i = 0;
        bool failed = false;
        for (auto _ : state) {
            if (i % kSweep == 0) {
                failed = failed || lazy->failed;
                lazy = std::make_unique<TLazyEvalContext>();
            }
            curve.SetFirstValue(Sample(i++));
            TBcdReal y = EvalToReal(curve.expr.Get(), *lazy);
            benchmark::DoNotOptimize(y);
        }
        if (failed || lazy->failed)
            state.SkipWithError("the curve did not evaluate");
    }
    ReleaseObjectRef(expression);
    state.SetLabel(kLabels[state.range(0)]);
}
BENCHMARK(BM_EvalToReal)->DenseRange(0, 2);

void BM_SubstituteAndEvaluate(benchmark::State &state)
{
    InstallSystem();
    TVexaObj *expression = Parse(kCurves[state.range(0)], true);
    TVexaObj *x = Parse(u"X", true);
    RetainObject(expression);
    RetainObject(x);
    std::int64_t i = 0;
    for (auto _ : state) {
        const TBcdReal value = Sample(i++);
        TVexaObj *sample = NewRealObject(&value, 0, false);
        TVexaObj *tree = SubstituteObject(expression, x, sample, false);
        RetainObject(tree);
        TVexaObj *result = EvalObjectWith(tree, EvalFlagNoInteraction, 1000000);
        RetainObject(result);
        TBcdReal y;
        benchmark::DoNotOptimize(GetRealValue(result, &y));
        ReleaseObjectRef(result);
        ReleaseObjectRef(tree);
        ReleaseObject(sample);
    }
    ReleaseObjectRef(x);
    ReleaseObjectRef(expression);
    state.SetLabel(kLabels[state.range(0)]);
}
BENCHMARK(BM_SubstituteAndEvaluate)->DenseRange(0, 2);

} // namespace
