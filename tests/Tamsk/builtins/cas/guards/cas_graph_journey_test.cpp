// On a calculator started as the desktop starts one: graph commands that
// giac checks only by its own assertions, which end the whole program,
// answer an error for the graphs that would meet them and go on answering
// the rest.
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "tests/Tamsk/builtins/cas/core/cas_limit_kept.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

namespace {

using CasGraph = CasLimitKeptCalculator;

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

} // namespace
