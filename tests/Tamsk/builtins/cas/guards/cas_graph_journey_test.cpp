// On a calculator started as the desktop starts one: graph commands that
// giac checks only by its own assertions, which end the whole program,
// answer an error for the graphs that would meet them and go on answering
// the rest.
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "tests/Tamsk/builtins/cas/core/cas_limit_kept.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using CasGraph = CasLimitKeptCalculator;

// The limit the searches below are given, and what a stopped one may take
// past it: far more than it needs, so that a busy machine passes, and far
// less than any of them would run unstopped.
constexpr int kSearchLimitMs = 400;
constexpr int kGraceMs = 30000;

TEST_F(CasGraph, GraphsGiacWouldAbortOnAreRefused)
{
    const struct {
        const char16_t *text;
        const char *shown;
    } cases[] = {
        // A directed graph: giac asserts that the graph is undirected.
        {u"CAS(\"independence_number(digraph(%{[1,2],[2,3],[3,1]%}))\")",
         "\"independence_number(digraph(set[[1,2],[2,3],[3,1]])) \n Error: Bad Argument Value\""},
        {u"CAS(\"independence_number(graph(%{[1,2],[2,3]%}))\")", "2"},
        // Edge colourings in the calculator's mode: giac looks a vertex up
        // out of range, save for the chromatic index of a bipartite graph.
        {u"CAS(\"chromatic_index(cycle_graph(5))\")", "\"chromatic_index(cycle_graph(5)) \n Error: Bad Argument Value\""},
        {u"CAS(\"chromatic_index(complete_graph(4))\")", "\"chromatic_index(complete_graph(4)) \n Error: Bad Argument Value\""},
        {u"CAS(\"minimal_edge_coloring(cycle_graph(5))\")", "\"minimal_edge_coloring(cycle_graph(5)) \n Error: Bad Argument Value\""},
        {u"CAS(\"minimal_edge_coloring(cycle_graph(4))\")", "\"minimal_edge_coloring(cycle_graph(4)) \n Error: Bad Argument Value\""},
        {u"CAS(\"minimal_edge_coloring(graph(1))\")", "\"minimal_edge_coloring(graph(1)) \n Error: Bad Argument Value\""},
        {u"CAS(\"chromatic_index(cycle_graph(4))\")", "2"},
        {u"CAS(\"chromatic_index(star_graph(3))\")", "3"},
        {u"CAS(\"chromatic_index(graph(1))\")", "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Shown(c.text), c.shown) << Narrow(c.text);
}

// A Tutte polynomial the time limit stops leaves giac's cache of them
// filled; the next polynomial of a graph is computed all the same.
TEST_F(CasGraph, PolynomialsOfAGraphFollowOneTheLimitStopped)
{
    SetCasTimeLimit(1000);
    EXPECT_EQ(Shown(u"CAS(\"tutte_polynomial(complete_graph(13))\")"), "\"Error: Timeout\"");
    SetCasTimeLimit(m_savedLimit);
    EXPECT_EQ(Shown(u"CAS(\"tutte_polynomial(cycle_graph(3))\")"), "x^2+x+y");
    SetCasTimeLimit(1000);
    EXPECT_EQ(Shown(u"CAS(\"chromatic_polynomial(complete_graph(13))\")"), "\"Error: Timeout\"");
    SetCasTimeLimit(m_savedLimit);
    EXPECT_EQ(Shown(u"CAS(\"chromatic_polynomial(cycle_graph(3))\")"), "x^3-3*x^2+2*x");
    EXPECT_EQ(Shown(u"CAS(\"flow_polynomial(cycle_graph(3))\")"), "x-1");
    EXPECT_EQ(Shown(u"CAS(\"reliability_polynomial(cycle_graph(3))\")"), "2*x^3-3*x^2+1");
}

// Graph searches whose loops never look at giac's interruption end with the
// time limit.
TEST_F(CasGraph, SearchesEndWithTheTimeLimit)
{
    const char16_t *const cases[] = {
        u"CAS(\"maximum_clique(random_graph(300,0.9))\")",
        u"CAS(\"clique_number(random_graph(300,0.9))\")",
        u"CAS(\"find_cliques(random_graph(300,0.9))\")",
        u"CAS(\"independence_number(random_graph(300,0.1))\")",
        u"CAS(\"maximum_independent_set(random_graph(300,0.1))\")",
        u"CAS(\"is_hamiltonian(hypercube_graph(9))\")",
        u"CAS(\"is_hamiltonian(hypercube_graph(9),hc)\")",
        // Building the graph is the long part.
        u"CAS(\"hypercube_graph(12)\")",
        u"CAS(\"graph_automorphisms(hypercube_graph(12))\")",
    };
    SetCasTimeLimit(kSearchLimitMs);
    for (const char16_t *text : cases) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Shown(text), "\"Error: Timeout\"") << Narrow(text);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, std::chrono::milliseconds(kSearchLimitMs + kGraceMs)) << Narrow(text);
    }
    SetCasTimeLimit(m_savedLimit);
    EXPECT_EQ(Shown(u"CAS(\"clique_number(cycle_graph(5))\")"), "2");
}

// Within the limit the searches answer as giac does, side effects included.
TEST_F(CasGraph, SearchesWithinTheLimitAnswerAsGiacDoes)
{
    const struct {
        const char16_t *text;
        const char *shown;
    } cases[] = {
        {u"CAS(\"clique_number(graph(%{[a,b],[b,c],[c,a],[c,d]%}))\")", "3"},
        {u"CAS(\"maximum_clique(graph(%{[a,b],[b,c],[c,a],[c,d]%}))\")", "{a, b, c}"},
        {u"CAS(\"find_cliques(graph(%{[a,b],[b,c],[c,a],[c,d]%}))\")", "[[2, 1],[3, 1]]"},
        {u"CAS(\"independence_number(cycle_graph(5))\")", "2"},
        {u"CAS(\"maximum_independent_set(cycle_graph(5))\")", "[3, 5]"},
        {u"CAS(\"is_hamiltonian(cycle_graph(5))\")", "1"},
        {u"CAS(\"is_hamiltonian(star_graph(3))\")", "0"},
        // The cycle found is stored as giac stores it.
        {u"CAS(\"is_hamiltonian(cycle_graph(4),hc);hc\")", "{1, [1, 2, 3, 4, 1]}"},
        {u"CAS(\"size(vertices(hypercube_graph(4)))\")", "16"},
        {u"CAS(\"graph_automorphisms(cycle_graph(4))\")",
         "\"nauty library is required for finding graph automorphisms Error: Bad Argument Value\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Shown(c.text), c.shown) << Narrow(c.text);
}

} // namespace
