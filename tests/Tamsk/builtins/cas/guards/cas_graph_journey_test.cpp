// On a calculator started as the desktop starts one: graph commands that
// giac checks only by its own assertions, which end the whole program,
// answer an error for the graphs that would meet them and go on answering
// the rest.
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "tests/Tamsk/builtins/cas/core/cas_limit_kept.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>

namespace {

// The limit the searches below are given, and what a stopped one may take
// past it: far more than it needs, so that a busy machine passes, and far
// less than any of them would run unstopped.
constexpr int kSearchLimitMs = 400;
constexpr int kGraceMs = 30000;

class CasGraph : public CasLimitKeptCalculator {
protected:
    // Each computation, given the searches' limit, answers that it ran out
    // of time, and does so soon after; the limit is put back afterwards.
    template <std::size_t N>
    void ExpectEachStopsAtTheLimit(const char16_t *const (&texts)[N])
    {
        SetCasTimeLimit(kSearchLimitMs);
        for (const char16_t *text : texts) {
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(Shown(text), "\"Error: Timeout\"") << Narrow(text);
            const auto took = std::chrono::steady_clock::now() - start;
            EXPECT_LT(took, std::chrono::milliseconds(kSearchLimitMs + kGraceMs)) << Narrow(text);
        }
        SetCasTimeLimit(m_savedLimit);
    }
};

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
        // Triangles of a weighted graph: giac copies it into a graph that
        // holds no weights, and asserts against the weights; clustering at
        // named vertices counts none.
        {u"CAS(\"clique_cover(graph(%{[[1,2],3],[[2,3],4],[[3,1],5]%}))\")",
         "\"clique_cover(graph(set[[[1,2],3],[[2,3],4],[[3,1],5]])) \n Error: Bad Argument Value\""},
        {u"CAS(\"clique_cover_number(graph(%{[[1,2],3],[[2,3],4],[[3,1],5]%}))\")",
         "\"clique_cover_number(graph(set[[[1,2],3],[[2,3],4],[[3,1],5]])) \n Error: Bad Argument Value\""},
        {u"CAS(\"number_of_triangles(graph(%{[[1,2],3],[[2,3],4],[[3,1],5]%}))\")",
         "\"number_of_triangles(graph(set[[[1,2],3],[[2,3],4],[[3,1],5]])) \n Error: Bad Argument Value\""},
        {u"CAS(\"network_transitivity(graph(%{[[1,2],3],[[2,3],4],[[3,1],5]%}))\")",
         "\"network_transitivity(graph(set[[[1,2],3],[[2,3],4],[[3,1],5]])) \n Error: Bad Argument Value\""},
        {u"CAS(\"clustering_coefficient(graph(%{[[1,2],3],[[2,3],4],[[3,1],5]%}))\")",
         "\"clustering_coefficient(graph(set[[[1,2],3],[[2,3],4],[[3,1],5]])) \n Error: Bad Argument Value\""},
        {u"CAS(\"clustering_coefficient(graph(%{[[1,2],3],[[2,3],4],[[3,1],5]%}),[])\")",
         "\"clustering_coefficient(graph(set[[[1,2],3],[[2,3],4],[[3,1],5]]),[]) \n Error: Bad Argument Value\""},
        {u"CAS(\"clustering_coefficient(graph(%{[[1,2],3],[[2,3],4],[[3,1],5]%}),1)\")", "1"},
        {u"CAS(\"clique_cover_number(cycle_graph(5))\")", "3"},
        {u"CAS(\"number_of_triangles(complete_graph(4))\")", "4"},
        // Centralities of a directed graph reverse it into a graph giac
        // asserts empty; the neighbours of all its vertices look for edges.
        {u"CAS(\"closeness_centrality(digraph(%{[1,2],[2,3],[3,1]%}))\")",
         "\"closeness_centrality(digraph(set[[1,2],[2,3],[3,1]])) \n Error: Bad Argument Value\""},
        {u"CAS(\"harmonic_centrality(digraph(%{[1,2],[2,3],[3,1]%}),1)\")",
         "\"harmonic_centrality(digraph(set[[1,2],[2,3],[3,1]]),1) \n Error: Bad Argument Value\""},
        {u"CAS(\"neighbors(digraph(%{[1,2],[2,3],[3,1]%}))\")",
         "\"neighbors(digraph(set[[1,2],[2,3],[3,1]])) \n Error: Bad Argument Value\""},
        {u"CAS(\"neighbors(digraph(%{[1,2],[2,3],[3,1]%}),1)\")", "[2, 3]"},
        {u"CAS(\"closeness_centrality(path_graph(3),2)\")", "1"},
        // No graph at all, and graphs without vertices.
        {u"CAS(\"cartesian_product()\")", "\"cartesian_product(seq[]) \n Error: Bad Argument Value\""},
        {u"CAS(\"tensor_product()\")", "\"tensor_product(seq[]) \n Error: Bad Argument Value\""},
        {u"CAS(\"identify_graph()\")", "\"identify_graph(seq[]) \n Error: Bad Argument Value\""},
        {u"CAS(\"identify_graph(graph(0))\")", "\"identify_graph(graph(0)) \n Error: Bad Argument Value\""},
        {u"CAS(\"graph_spectrum(graph(0))\")", "\"graph_spectrum(graph(0)) \n Error: Bad Argument Value\""},
        {u"CAS(\"graph_charpoly(graph([]),x)\")", "\"graph_charpoly(graph([]),x) \n Error: Bad Argument Value\""},
        {u"CAS(\"graph_power(graph(0),2)\")", "\"graph_power(graph(0),2) \n Error: Bad Argument Value\""},
        {u"CAS(\"is_isomorphic(graph(0),graph(0))\")",
         "\"is_isomorphic(graph(0),graph(0)) \n Error: Bad Argument Value\""},
        {u"CAS(\"spanning_tree(graph(0))\")", "\"spanning_tree(graph(0)) \n Error: Bad Argument Value\""},
        {u"CAS(\"st_ordering(graph(0),a)\")", "\"st_ordering(graph(0),a) \n Error: Bad Argument Value\""},
        {u"CAS(\"traveling_salesman(graph(0))\")", "\"traveling_salesman(graph(0)) \n Error: Bad Argument Value\""},
        {u"CAS(\"is_isomorphic(graph(1),graph(0))\")", "0"},
        {u"CAS(\"graph_spectrum(graph(1))\")", "[[0, 1]]"},
        // The randomised clique searches pick a vertex past the last one now
        // and then.
        {u"CAS(\"greedy_clique(graph(%{[1,2],[2,3],[3,1],[3,4]%}))\")",
         "\"greedy_clique(graph(set[[1,2],[2,3],[3,1],[3,4]])) \n Error: Bad Argument Value\""},
        {u"CAS(\"greedy_independent_set(path_graph(4))\")",
         "\"greedy_independent_set(path_graph(4)) \n Error: Bad Argument Value\""},
        {u"CAS(\"clique_cover(graph(%{[1,2],[2,3],[3,1],[3,4]%}),2)\")",
         "\"clique_cover(graph(set[[1,2],[2,3],[3,1],[3,4]]),2) \n Error: Bad Argument Value\""},
        {u"CAS(\"clique_cover(graph(%{[1,2],[2,3],[3,1],[3,4]%}))\")", "{[1, 2], [3, 4]}"},
        // Arguments of the wrong kind, read unchecked.
        {u"CAS(\"lcf_graph(5)\")", "\"lcf_graph(5) \n Error: Bad Argument Value\""},
        {u"CAS(\"lcf_graph([3,-3],4)\")", "\"an undirected unweighted graph with 8 vertices and 12 edges\""},
        {u"CAS(\"make_directed(graph(%{[1,2],[2,3],[3,1]%}),[1,2,3])\")",
         "\"make_directed(graph(set[[1,2],[2,3],[3,1]]),[1,2,3]) \n Error: Bad Argument Value\""},
        {u"CAS(\"make_weighted(graph(%{[1,2],[2,3],[3,1]%}),1)\")",
         "\"make_weighted(graph(set[[1,2],[2,3],[3,1]]),1) \n Error: Bad Argument Value\""},
        {u"CAS(\"make_weighted(graph([a,b,c],%{[a,b],[b,c]%}),[1,2,3])\")",
         "\"make_weighted(graph([a,b,c],set[[a,b],[b,c]]),[1,2,3]) \n Error: Bad Argument Value\""},
        {u"CAS(\"make_weighted(cycle_graph(3),[[0,1,1],[1,0,1],[1,1,0]])\")",
         "\"an undirected weighted graph with 3 vertices and 3 edges\""},
        {u"CAS(\"make_directed(cycle_graph(3),[[0,1,1],[1,0,1],[1,1,0]])\")",
         "\"a directed weighted graph with 3 vertices and 6 arcs\""},
        {u"CAS(\"get_edge_weight(graph(%{[[1,2],3],[[2,3],4],[[3,1],5]%}),[1,1])\")",
         "\"get_edge_weight(graph(set[[[1,2],3],[[2,3],4],[[3,1],5]]),[1,1]) \n Error: Bad Argument Value\""},
        {u"CAS(\"get_edge_weight(digraph(%{[[1,2],3],[[2,3],4]%}),[2,1])\")",
         "\"get_edge_weight(digraph(set[[[1,2],3],[[2,3],4]]),[2,1]) \n Error: Bad Argument Value\""},
        {u"CAS(\"get_edge_weight(digraph(%{[[1,2],3],[[2,3],4]%}),[1,2])\")", "3"},
        {u"CAS(\"highlight_vertex(graph(%{[1,2],[3,4]%}),1,[2,3])\")",
         "\"highlight_vertex(graph(set[[1,2],[3,4]]),1,[2,3]) \n Error: Bad Argument Value\""},
        {u"CAS(\"highlight_vertex(graph(%{[1,2],[3,4]%}),[1,2],[2,3])\")",
         "\"an undirected unweighted graph with 4 vertices and 2 edges\""},
        {u"CAS(\"random_graph(-5,2)\")", "\"random_graph(\xe2\x88\x92"
                                         "5,2) \n Error: Bad Argument Value\""},
        {u"CAS(\"random_digraph(-1,2)\")", "\"random_digraph(\xe2\x88\x92"
                                           "1,2) \n Error: Bad Argument Value\""},
        // More graphs without vertices, and is_planar asked for the faces of
        // a graph of fewer than three vertices.
        {u"CAS(\"is_forest(graph(0))\")", "\"is_forest(graph(0)) \n Error: Bad Argument Value\""},
        {u"CAS(\"is_forest(graph(1))\")", "1"},
        {u"CAS(\"is_hamiltonian(graph(0))\")", "\"is_hamiltonian(graph(0)) \n Error: Bad Argument Value\""},
        {u"CAS(\"is_hamiltonian(graph([]))\")", "\"is_hamiltonian(graph([])) \n Error: Bad Argument Value\""},
        {u"CAS(\"is_hamiltonian(graph(1))\")", "0"},
        {u"CAS(\"minimal_spanning_tree(graph([]))\")",
         "\"minimal_spanning_tree(graph([])) \n Error: Bad Argument Value\""},
        {u"CAS(\"make_weighted(graph(0))\")", "\"make_weighted(graph(0)) \n Error: Bad Argument Value\""},
        {u"CAS(\"make_weighted(graph(1))\")", "\"an undirected weighted graph with 1 vertex and 0 edges\""},
        {u"CAS(\"is_integer_graph(graph([]))\")", "\"is_integer_graph(graph([])) \n Error: Bad Argument Value\""},
        {u"CAS(\"is_subgraph_isomorphic(graph(0),complete_graph(3))\")",
         "\"is_subgraph_isomorphic(graph(0),complete_graph(3)) \n Error: Bad Argument Value\""},
        {u"CAS(\"is_subgraph_isomorphic(complete_graph(3),graph(0))\")", "0"},
        {u"CAS(\"is_planar(graph(1),a)\")", "\"is_planar(graph(1),a) \n Error: Bad Argument Value\""},
        {u"CAS(\"is_planar(path_graph(2),a)\")", "\"is_planar(path_graph(2),a) \n Error: Bad Argument Value\""},
        {u"CAS(\"is_planar(cycle_graph(3),a)\")", "1"},
        // Edges the graph does not have.
        {u"CAS(\"subdivide_edges(digraph(%{[1,2],[2,3]%}),[2,1])\")",
         "\"subdivide_edges(digraph(set[[1,2],[2,3]]),[2,1]) \n Error: Bad Argument Value\""},
        {u"CAS(\"subdivide_edges(graph(%{[1,2],[3,4]%}),[1,99])\")",
         "\"99: Vertex not found. Error: Bad Argument Value\""},
        {u"CAS(\"subdivide_edges(graph(%{[1,2],[3,4]%}),[1,2])\")",
         "\"an undirected unweighted graph with 5 vertices and 3 edges\""},
        // More random picks past the last vertex.
        {u"CAS(\"find_vertex_cover(complete_graph(4),2)\")",
         "\"find_vertex_cover(complete_graph(4),2) \n Error: Bad Argument Value\""},
        {u"CAS(\"find_vertex_cover(complete_graph(3,3))\")", "[1, 2, 3]"},
        {u"CAS(\"random_tree(3,2)\")", "\"random_tree(3,2) \n Error: Bad Argument Value\""},
        {u"CAS(\"random_tree(3)\")", "\"an undirected unweighted graph with 3 vertices and 2 edges\""},
        // Random graphs that cannot be made: negative counts, a side without
        // vertices, degrees all zero, more edges than pairs (which giac
        // looks for without end).
        {u"CAS(\"random_regular_graph(-1,2)\")",
         "\"random_regular_graph(\xe2\x88\x92" "1,2) \n Error: Bad Argument Value\""},
        {u"CAS(\"random_bipartite_graph(1,0.5)\")", "\"random_bipartite_graph(1,0.5) \n Error: Bad Argument Value\""},
        {u"CAS(\"random_bipartite_graph(1,1)\")", "\"random_bipartite_graph(1,1) \n Error: Bad Argument Value\""},
        {u"CAS(\"random_bipartite_graph(2,3)\")", "\"random_bipartite_graph(2,3) \n Error: Bad Argument Value\""},
        {u"CAS(\"random_bipartite_graph(5,2)\")", "\"an undirected unweighted graph with 5 vertices and 2 edges\""},
        {u"CAS(\"random_sequence_graph(0,0)\")", "\"random_sequence_graph(0,0) \n Error: Bad Argument Value\""},
        {u"CAS(\"random_sequence_graph([0,0])\")", "\"random_sequence_graph([0,0]) \n Error: Bad Argument Value\""},
        {u"CAS(\"random_sequence_graph(1,1)\")", "\"an undirected unweighted graph with 2 vertices and 1 edge\""},
        {u"CAS(\"sierpinski_graph(0)\")", "\"sierpinski_graph(0) \n Error: Bad Argument Value\""},
        {u"CAS(\"sierpinski_graph(1)\")", "\"an undirected unweighted graph with 3 vertices and 3 edges\""},
        // A power of a graph above its number of vertices, which giac would
        // compute one product at a time without looking at the limit, is the
        // same graph as that power.
        {u"CAS(\"graph_power(graph(1),10^9)\")", "\"an undirected unweighted graph with 1 vertex and 0 edges\""},
        {u"CAS(\"edges(graph_power(path_graph(4),10^9))\")", "{[1, 2], [1, 3], [1, 4], [2, 3], [2, 4], [3, 4]}"},
        {u"CAS(\"edges(graph_power(path_graph(4),2))\")", "{[1, 2], [1, 3], [2, 3], [2, 4], [3, 4]}"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Shown(c.text), c.shown) << Narrow(c.text);
}

// Graphs too large to be built in any time limit are refused before giac
// allocates them, which ends the program for some; smaller ones are built.
TEST_F(CasGraph, GraphsTooLargeToBuildAreRefused)
{
    const struct {
        const char16_t *text;
        const char *shown;
    } cases[] = {
        {u"CAS(\"star_graph(10^9)\")", "\"Insufficient memory\""},
        {u"CAS(\"complete_graph(10^9,10^9)\")", "\"Insufficient memory\""},
        {u"CAS(\"complete_binary_tree(10^6)\")", "\"Insufficient memory\""},
        {u"CAS(\"complete_kary_tree(3,10^6)\")", "\"Insufficient memory\""},
        {u"CAS(\"grid_graph(10^5,10^5)\")", "\"Insufficient memory\""},
        {u"CAS(\"torus_grid_graph(10^4,10^4)\")", "\"Insufficient memory\""},
        {u"CAS(\"complete_kary_tree(2000,2)\")", "\"Insufficient memory\""},
        {u"CAS(\"sierpinski_graph(2,2000)\")", "\"Insufficient memory. Error: Bad Argument Value\""},
        {u"CAS(\"sierpinski_graph(2,10^9)\")", "\"Insufficient memory. Error: Bad Argument Value\""},
        {u"CAS(\"star_graph(3)\")", "\"an undirected unweighted graph with 4 vertices and 3 edges\""},
        {u"CAS(\"complete_graph(2,3)\")", "\"an undirected unweighted graph with 5 vertices and 6 edges\""},
        {u"CAS(\"complete_binary_tree(3)\")", "\"an undirected unweighted graph with 15 vertices and 14 edges\""},
        {u"CAS(\"grid_graph(3,4)\")", "\"an undirected unweighted graph with 12 vertices and 17 edges\""},
        {u"CAS(\"sierpinski_graph(2,3)\")", "\"an undirected unweighted graph with 9 vertices and 12 edges\""},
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
    ExpectEachStopsAtTheLimit(cases);
    EXPECT_EQ(Shown(u"CAS(\"clique_number(cycle_graph(5))\")"), "2");
}

// Building a graph, laying it out, drawing it and walking it never look at
// giac's interruption either: each ends with the time limit.
TEST_F(CasGraph, BuildingAndWalkingGraphsEndWithTheTimeLimit)
{
    const char16_t *const cases[] = {
        // Each vertex added is compared with every one before it.
        u"CAS(\"cycle_graph(10^5)\")",
        u"CAS(\"path_graph(10^5)\")",
        u"CAS(\"graph(10^5)\")",
        u"CAS(\"digraph(10^5)\")",
        u"CAS(\"wheel_graph(10^5)\")",
        u"CAS(\"petersen_graph(10^5)\")",
        u"CAS(\"prism_graph(10^5)\")",
        u"CAS(\"antiprism_graph(10^5)\")",
        u"CAS(\"random_tree(10^5)\")",
        u"CAS(\"random_planar_graph(10^5)\")",
        u"CAS(\"grid_graph(900,900)\")",
        u"CAS(\"torus_grid_graph(900,900)\")",
        u"CAS(\"complete_kary_tree(900,2)\")",
        u"CAS(\"line_graph(random_graph(300,0.9))\")",
        u"CAS(\"random_network(100,2)\")",
        u"CAS(\"sierpinski_graph(10)\")",
        u"CAS(\"sierpinski_graph(2,900)\")",
        // Edges, layouts, drawings, flows, random picks.
        u"CAS(\"random_tournament(10^5)\")",
        u"CAS(\"star_graph(3*10^4)\")",
        u"CAS(\"complete_graph(10^4)\")",
        u"CAS(\"complete_graph(2000,2000,2000)\")",
        u"CAS(\"web_graph(100,100)\")",
        u"CAS(\"draw_graph(random_graph(300,0.9))\")",
        u"CAS(\"vertex_connectivity(random_graph(300,0.9))\")",
        u"CAS(\"traveling_salesman(random_graph(300,0.1))\")",
        u"CAS(\"clustering_coefficient(graph(%{[1,2],[2,3],[3,1],[3,4]%}),approx)\")",
        u"CAS(\"random_graph(2000,2000,2000)\")",
    };
    ExpectEachStopsAtTheLimit(cases);
    EXPECT_EQ(Shown(u"CAS(\"size(vertices(cycle_graph(100)))\")"), "100");
}

// Walks of a graph already built: distances from every vertex, the search
// for a subgraph.
TEST_F(CasGraph, WalksOfAStoredGraphEndWithTheTimeLimit)
{
    EXPECT_EQ(Shown(u"CAS(\"number_of_vertices(graphdense:=random_graph(450,0.9))\")"), "450");
    EXPECT_EQ(Shown(u"CAS(\"number_of_vertices(graphsparse:=random_graph(300,0.1))\")"), "300");
    const char16_t *const cases[] = {
        u"CAS(\"girth(graphdense)\")",
        u"CAS(\"odd_girth(graphdense)\")",
        u"CAS(\"is_subgraph_isomorphic(graphsparse,graphdense)\")",
    };
    ExpectEachStopsAtTheLimit(cases);
    EXPECT_EQ(Shown(u"CAS(\"girth(petersen_graph(5))\")"), "5");
    Shown(u"CAS(\"purge(graphdense,graphsparse)\")");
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
