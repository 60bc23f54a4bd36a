// The tree routines on large expressions: the symbolic derivative of a
// 1,000-term polynomial (as a tree and evaluated at a point), and the
// definition-expanding transform over a 10,000-node tree that it leaves
// unchanged, which must cost a walk and no allocation.
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/transforms/derivative.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/transforms/tree_transform.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

TVexaObj *g_home[27];

void InstallHome()
{
    TEvalServices services;
    services.homeVarSlot = [](int i) { return &g_home[i]; };
    SetEvalServices(services);
}

TVexaObj *X() { return NewCallNode(FindBuiltinByName(u"X", 0), nullptr, 0); }

// The sum of the nodes, paired up level by level so that the tree stays
// shallow.
TVexaObj *BalancedSum(std::vector<TVexaObj *> nodes)
{
    while (nodes.size() > 1) {
        std::vector<TVexaObj *> next;
        for (std::size_t i = 0; i + 1 < nodes.size(); i += 2)
            next.push_back(NewCallNode2(BuiltinAt(RowAdd), nodes[i], nodes[i + 1]));
        if (nodes.size() % 2)
            next.push_back(nodes.back());
        nodes.swap(next);
    }
    RetainObject(nodes[0]);
    return nodes[0];
}

// c1·X^1 + c2·X^2 + ... + cn·X^n.
TVexaObj *Polynomial(int terms)
{
    std::vector<TVexaObj *> nodes;
    for (int i = 1; i <= terms; ++i) {
        TVexaObj *power = NewCallNode2(BuiltinAt(RowPower), X(), NewRealFromInt(i, false));
        nodes.push_back(NewCallNode2(BuiltinAt(RowMultiply), NewRealFromInt(i % 7 + 1, false), power));
    }
    return BalancedSum(nodes);
}

void BM_DerivativeOfPolynomial(benchmark::State &state)
{
    InstallHome();
    TVexaObj *polynomial = Polynomial(1000);
    TVexaObj *x = X();
    RetainObject(x);
    const bool evaluate = state.range(0) != 0;
    g_home[23] = NewRealFromInt(1, false);
    RetainObject(g_home[23]);
    for (auto _ : state) {
        TVexaObj *d = DifferentiateObject(polynomial, x, !evaluate);
        benchmark::DoNotOptimize(d);
        ReleaseObject(d);
    }
    ReleaseObjectRef(g_home[23]);
    g_home[23] = nullptr;
    ReleaseObjectRef(x);
    ReleaseObjectRef(polynomial);
    SetEvalServices(TEvalServices{});
}
BENCHMARK(BM_DerivativeOfPolynomial)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TransformUnchangedTree(benchmark::State &state)
{
    InstallHome();
    std::vector<TVexaObj *> leaves;
    // Each leaf SIN(X·k) is four nodes; with the sums about 10,000 in all.
    for (int i = 0; i < 2000; ++i) {
        TVexaObj *product = NewCallNode2(BuiltinAt(RowMultiply), X(), NewRealFromInt(i, false));
        leaves.push_back(NewCallNode(FindBuiltinByName(u"SIN", 0), &product, 1));
    }
    TVexaObj *tree = BalancedSum(leaves);
    for (auto _ : state) {
        TVexaObj *result = TransformObject(tree, 40, nullptr, nullptr, 0, nullptr);
        if (result != tree)
            state.SkipWithError("an unchanged tree came back as another object");
        benchmark::DoNotOptimize(result);
    }
    ReleaseObjectRef(tree);
    SetEvalServices(TEvalServices{});
}
BENCHMARK(BM_TransformUnchangedTree)->Unit(benchmark::kMicrosecond);

} // namespace
