// The CAS time limit's watchdog is a thread of its own beside the
// computation it stops: computations stopped where giac loops on after its
// interruption and where PARI factors or giac searches a graph in a child
// process, then one within the limit, each with a fresh budget.
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/language/objects/cas_handle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

// giac's text evaluated in the CAS, shown as the binding's value tree.
std::string Evaluated(const char *text)
{
    void *handle = CasHandleFromText(text, true);
    const std::string tree = handle ? CasValueTree(handle) : "null";
    if (handle)
        CasHooks().release(handle);
    return tree;
}

TEST(CasDeadlineThreads, WatchdogStopsRunawayComputationsAndNothingElse)
{
    constexpr int kLimitMs = 300;
    const int saved = CasTimeLimit();
    SetCasTimeLimit(kLimitMs);
    // The time-out is an error value carrying the text the calculator shows.
    const std::string timeout = "error\"Error: Timeout\"";
    // Graph searches and giac's calls of PARI by name run in a child too; a
    // hypercube graph is built up to a stop point.
    for (const char *runaway : {"f1(x):=f1(x+1);f1(1)", "ifactor(2^512+1)", "repeat a:=1; until false",
                                "maximum_clique(random_graph(300,0.9))", "znorder(3,2^607-1)", "hypercube_graph(12)"}) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Evaluated(runaway), timeout) << runaway;
        // Unstopped, each would run for hours.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << runaway;
        // What answers after it is given a limit a busy machine never
        // comes near.
        SetCasTimeLimit(saved);
        EXPECT_EQ(Evaluated("sum(k,k,1,100)"), Evaluated("5050"));
        SetCasTimeLimit(kLimitMs);
    }
    SetCasTimeLimit(saved);
}

} // namespace
