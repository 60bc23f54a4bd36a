// Graph commands that end the program for some kinds of argument, by an
// assertion of giac's own or by reading past what they hold; each is
// refused with giac's error for a bad argument value for exactly those:
// - counting triangles (clique covers, clustering, transitivity) copies a
//   weighted graph into one that cannot hold weights, which giac asserts
//   against; with a vertex named, clustering counts no triangles.
// - closeness and harmonic centrality of a directed graph reverse it into
//   a graph that is not empty, which giac asserts against; the neighbours
//   of every vertex of a directed graph look for edges that are not there.
// - the graph products, and identify_graph, read their first graph without
//   looking whether there is one.
// - the spectrum, characteristic polynomial, powers, spanning tree, st
//   ordering and travelling salesman tour of a graph without vertices,
//   identify_graph of one and whether two of them are isomorphic read from
//   the vertices they do not have.
// - the randomised clique searches (greedy_clique, greedy_independent_set,
//   a clique cover with a bound) pick a vertex past the last one in the
//   calculator's mode, the one the binding evaluates in.
// - lcf_graph reads its argument as a list of jumps unchecked.
// - make_directed takes its second argument for a square matrix with a row
//   per vertex unchecked, make_weighted for a matrix.
// - get_edge_weight of an edge the graph does not have, and highlight_vertex
//   with a list of colours that does not go with its vertices, look up
//   what is not there.
// - random_graph and random_digraph of a negative number of vertices make
//   vertices from a negative count.
#include "Tamsk/builtins/cas/guards/cas_graph_assert_guard.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"

GIAC_HEADERS_BEGIN
#include <giac/graphtheory.h>
GIAC_HEADERS_END

#include <cstddef>

using casbind::Library;

// The guard's helpers live in a namespace of their own: the guards are
// compiled together, and their neighbours have helpers of the same names.
namespace {
namespace graphassert {

using TGraphCommand = giac::gen (*)(const giac::gen &, const giac::context *);

constexpr const char *kCliqueCover = "_ZN4giac13_clique_coverERKNS_3genEPKNS_7contextE";
constexpr const char *kCliqueCoverNumber = "_ZN4giac20_clique_cover_numberERKNS_3genEPKNS_7contextE";
constexpr const char *kClusteringCoefficient = "_ZN4giac23_clustering_coefficientERKNS_3genEPKNS_7contextE";
constexpr const char *kNetworkTransitivity = "_ZN4giac21_network_transitivityERKNS_3genEPKNS_7contextE";
constexpr const char *kNumberOfTriangles = "_ZN4giac20_number_of_trianglesERKNS_3genEPKNS_7contextE";
constexpr const char *kClosenessCentrality = "_ZN4giac21_closeness_centralityERKNS_3genEPKNS_7contextE";
constexpr const char *kHarmonicCentrality = "_ZN4giac20_harmonic_centralityERKNS_3genEPKNS_7contextE";
constexpr const char *kNeighbors = "_ZN4giac10_neighborsERKNS_3genEPKNS_7contextE";
constexpr const char *kCartesianProduct = "_ZN4giac18_cartesian_productERKNS_3genEPKNS_7contextE";
constexpr const char *kTensorProduct = "_ZN4giac15_tensor_productERKNS_3genEPKNS_7contextE";
constexpr const char *kIdentifyGraph = "_ZN4giac15_identify_graphERKNS_3genEPKNS_7contextE";
constexpr const char *kGraphCharpoly = "_ZN4giac15_graph_charpolyERKNS_3genEPKNS_7contextE";
constexpr const char *kGraphPower = "_ZN4giac12_graph_powerERKNS_3genEPKNS_7contextE";
constexpr const char *kGraphSpectrum = "_ZN4giac15_graph_spectrumERKNS_3genEPKNS_7contextE";
constexpr const char *kIsIsomorphic = "_ZN4giac14_is_isomorphicERKNS_3genEPKNS_7contextE";
constexpr const char *kSpanningTree = "_ZN4giac14_spanning_treeERKNS_3genEPKNS_7contextE";
constexpr const char *kStOrdering = "_ZN4giac12_st_orderingERKNS_3genEPKNS_7contextE";
constexpr const char *kTravelingSalesman = "_ZN4giac19_traveling_salesmanERKNS_3genEPKNS_7contextE";
constexpr const char *kGreedyClique = "_ZN4giac14_greedy_cliqueERKNS_3genEPKNS_7contextE";
constexpr const char *kGreedyIndependentSet = "_ZN4giac23_greedy_independent_setERKNS_3genEPKNS_7contextE";
constexpr const char *kLcfGraph = "_ZN4giac10_lcf_graphERKNS_3genEPKNS_7contextE";
constexpr const char *kMakeDirected = "_ZN4giac14_make_directedERKNS_3genEPKNS_7contextE";
constexpr const char *kMakeWeighted = "_ZN4giac14_make_weightedERKNS_3genEPKNS_7contextE";
constexpr const char *kGetEdgeWeight = "_ZN4giac16_get_edge_weightERKNS_3genEPKNS_7contextE";
constexpr const char *kHighlightVertex = "_ZN4giac17_highlight_vertexERKNS_3genEPKNS_7contextE";
constexpr const char *kRandomGraph = "_ZN4giac13_random_graphERKNS_3genEPKNS_7contextE";
constexpr const char *kRandomDigraph = "_ZN4giac15_random_digraphERKNS_3genEPKNS_7contextE";

// How many arguments a command is given, and the one at index.
std::size_t Count(const giac::gen &args)
{
    if (args.type == giac::_VECT && args.subtype == giac::_SEQ__VECT)
        return args._VECTptr->size();
    return 1;
}

giac::gen Argument(const giac::gen &args, std::size_t index)
{
    if (args.type == giac::_VECT && args.subtype == giac::_SEQ__VECT)
        return (*args._VECTptr)[index];
    return args;
}

// The graph a command is given: its first argument.
giac::gen GraphOf(const giac::gen &args) { return Argument(args, 0); }

// Whether giac's own question answers true; for anything that is no graph
// giac raises its own error, as the command itself would.
bool Holds(giac::gen (*question)(const giac::gen &, const giac::context *), const giac::gen &of,
           const giac::context *contextptr)
{
    const giac::gen answer = question(of, contextptr);
    return answer.type == giac::_INT_ && answer.val == 1;
}

bool Weighted(const giac::gen &args, const giac::context *contextptr)
{
    return Holds(giac::_is_weighted, GraphOf(args), contextptr);
}

bool Directed(const giac::gen &args, const giac::context *contextptr)
{
    return Holds(giac::_is_directed, GraphOf(args), contextptr);
}

int VertexCount(const giac::gen &graph, const giac::context *contextptr)
{
    const giac::gen count = giac::_number_of_vertices(graph, contextptr);
    return count.type == giac::_INT_ ? count.val : -1;
}

bool WithoutVertices(const giac::gen &graph, const giac::context *contextptr)
{
    return VertexCount(graph, contextptr) == 0;
}

bool InCalculatorMode(const giac::context *contextptr) { return giac::calc_mode(contextptr) != 0; }

bool NoArguments(const giac::gen &args)
{
    return args.type == giac::_VECT && args.subtype == giac::_SEQ__VECT && args._VECTptr->empty();
}

// Whether the arguments after the graph name vertices: a vertex, or a list
// of them that is not empty (an option, such as exact or approx, names
// none).
bool NamesVertices(const giac::gen &args)
{
    if (Count(args) < 2)
        return false;
    const giac::gen named = Argument(args, 1);
    if (named.type == giac::_FUNC)
        return false;
    return named.type != giac::_VECT || !named._VECTptr->empty();
}

// Whether the second argument is a square matrix with a row per vertex.
bool MatrixOfGraph(const giac::gen &args, const giac::context *contextptr)
{
    const giac::gen matrix = Argument(args, 1);
    if (matrix.type != giac::_VECT || !giac::ckmatrix(matrix))
        return false;
    const std::size_t rows = matrix._VECTptr->size();
    const int vertices = VertexCount(GraphOf(args), contextptr);
    return vertices >= 0 && rows == static_cast<std::size_t>(vertices) &&
           (rows == 0 || matrix._VECTptr->front()._VECTptr->size() == rows);
}

// giac's answer to the command, or its error for a bad argument value when
// refused.
giac::gen Answer(TGraphCommand library, bool refused, const giac::gen &args, const giac::context *contextptr)
{
    if (!library || refused)
        return giac::gensizeerr(contextptr);
    return library(args, contextptr);
}

giac::gen CliqueCover(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kCliqueCover);
    const bool refused = Weighted(args, contextptr) || (Count(args) > 1 && InCalculatorMode(contextptr));
    return Answer(library, refused, args, contextptr);
}

giac::gen CliqueCoverNumber(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kCliqueCoverNumber);
    return Answer(library, Weighted(args, contextptr), args, contextptr);
}

giac::gen ClusteringCoefficient(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kClusteringCoefficient);
    return Answer(library, !NamesVertices(args) && Weighted(args, contextptr), args, contextptr);
}

giac::gen NetworkTransitivity(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kNetworkTransitivity);
    return Answer(library, Weighted(args, contextptr), args, contextptr);
}

giac::gen NumberOfTriangles(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kNumberOfTriangles);
    return Answer(library, Weighted(args, contextptr), args, contextptr);
}

giac::gen ClosenessCentrality(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kClosenessCentrality);
    return Answer(library, Directed(args, contextptr), args, contextptr);
}

giac::gen HarmonicCentrality(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kHarmonicCentrality);
    return Answer(library, Directed(args, contextptr), args, contextptr);
}

giac::gen Neighbors(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kNeighbors);
    return Answer(library, Count(args) == 1 && Directed(args, contextptr), args, contextptr);
}

giac::gen CartesianProduct(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kCartesianProduct);
    return Answer(library, NoArguments(args), args, contextptr);
}

giac::gen TensorProduct(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kTensorProduct);
    return Answer(library, NoArguments(args), args, contextptr);
}

giac::gen IdentifyGraph(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kIdentifyGraph);
    return Answer(library, NoArguments(args) || WithoutVertices(GraphOf(args), contextptr), args, contextptr);
}

giac::gen GraphCharpoly(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kGraphCharpoly);
    return Answer(library, WithoutVertices(GraphOf(args), contextptr), args, contextptr);
}

giac::gen GraphPower(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kGraphPower);
    return Answer(library, WithoutVertices(GraphOf(args), contextptr), args, contextptr);
}

giac::gen GraphSpectrum(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kGraphSpectrum);
    return Answer(library, WithoutVertices(GraphOf(args), contextptr), args, contextptr);
}

giac::gen IsIsomorphic(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kIsIsomorphic);
    const bool refused = Count(args) > 1 && WithoutVertices(GraphOf(args), contextptr) &&
                         WithoutVertices(Argument(args, 1), contextptr);
    return Answer(library, refused, args, contextptr);
}

giac::gen SpanningTree(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kSpanningTree);
    return Answer(library, WithoutVertices(GraphOf(args), contextptr), args, contextptr);
}

giac::gen StOrdering(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kStOrdering);
    return Answer(library, WithoutVertices(GraphOf(args), contextptr), args, contextptr);
}

giac::gen TravelingSalesman(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kTravelingSalesman);
    return Answer(library, WithoutVertices(GraphOf(args), contextptr), args, contextptr);
}

giac::gen GreedyClique(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kGreedyClique);
    return Answer(library, InCalculatorMode(contextptr), args, contextptr);
}

giac::gen GreedyIndependentSet(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kGreedyIndependentSet);
    return Answer(library, InCalculatorMode(contextptr), args, contextptr);
}

giac::gen LcfGraph(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kLcfGraph);
    return Answer(library, NoArguments(args) || GraphOf(args).type != giac::_VECT, args, contextptr);
}

giac::gen MakeDirected(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kMakeDirected);
    return Answer(library, Count(args) > 1 && !MatrixOfGraph(args, contextptr), args, contextptr);
}

giac::gen MakeWeighted(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kMakeWeighted);
    return Answer(library, Count(args) > 1 && Argument(args, 1).type != giac::_VECT, args, contextptr);
}

giac::gen GetEdgeWeight(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kGetEdgeWeight);
    bool refused = false;
    if (Count(args) == 2) {
        const giac::gen edge = giac::makesequence(GraphOf(args), Argument(args, 1));
        refused = !Holds(Directed(args, contextptr) ? giac::_has_arc : giac::_has_edge, edge, contextptr);
    }
    return Answer(library, refused, args, contextptr);
}

giac::gen HighlightVertex(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kHighlightVertex);
    bool refused = false;
    if (Count(args) == 3 && Argument(args, 2).type == giac::_VECT) {
        const giac::gen vertices = Argument(args, 1);
        refused = vertices.type != giac::_VECT || vertices._VECTptr->size() != Argument(args, 2)._VECTptr->size();
    }
    return Answer(library, refused, args, contextptr);
}

giac::gen RandomGraph(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kRandomGraph);
    const giac::gen order = GraphOf(args);
    return Answer(library, order.type == giac::_INT_ && order.val < 0, args, contextptr);
}

giac::gen RandomDigraph(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kRandomDigraph);
    const giac::gen order = GraphOf(args);
    return Answer(library, order.type == giac::_INT_ && order.val < 0, args, contextptr);
}

} // namespace graphassert
} // namespace

bool InstallCasGraphAssertGuard()
{
    using namespace graphassert;
    for (const char *symbol : {kCliqueCover,       kCliqueCoverNumber,   kClusteringCoefficient, kNetworkTransitivity,
                               kNumberOfTriangles, kClosenessCentrality, kHarmonicCentrality,    kNeighbors,
                               kCartesianProduct,  kTensorProduct,       kIdentifyGraph,         kGraphCharpoly,
                               kGraphPower,        kGraphSpectrum,       kIsIsomorphic,          kSpanningTree,
                               kStOrdering,        kTravelingSalesman,   kGreedyClique,          kGreedyIndependentSet,
                               kLcfGraph,          kMakeDirected,        kMakeWeighted,          kGetEdgeWeight,
                               kHighlightVertex,   kRandomGraph,         kRandomDigraph})
        if (!Library<TGraphCommand>(symbol))
            return false;
    return true;
}

namespace giac {

gen _clique_cover(const gen &args, const context *contextptr) { return graphassert::CliqueCover(args, contextptr); }

gen _clique_cover_number(const gen &args, const context *contextptr)
{
    return graphassert::CliqueCoverNumber(args, contextptr);
}

gen _clustering_coefficient(const gen &args, const context *contextptr)
{
    return graphassert::ClusteringCoefficient(args, contextptr);
}

gen _network_transitivity(const gen &args, const context *contextptr)
{
    return graphassert::NetworkTransitivity(args, contextptr);
}

gen _number_of_triangles(const gen &args, const context *contextptr)
{
    return graphassert::NumberOfTriangles(args, contextptr);
}

gen _closeness_centrality(const gen &args, const context *contextptr)
{
    return graphassert::ClosenessCentrality(args, contextptr);
}

gen _harmonic_centrality(const gen &args, const context *contextptr)
{
    return graphassert::HarmonicCentrality(args, contextptr);
}

gen _neighbors(const gen &args, const context *contextptr) { return graphassert::Neighbors(args, contextptr); }

gen _cartesian_product(const gen &args, const context *contextptr)
{
    return graphassert::CartesianProduct(args, contextptr);
}

gen _tensor_product(const gen &args, const context *contextptr) { return graphassert::TensorProduct(args, contextptr); }

gen _identify_graph(const gen &args, const context *contextptr) { return graphassert::IdentifyGraph(args, contextptr); }

gen _graph_charpoly(const gen &args, const context *contextptr) { return graphassert::GraphCharpoly(args, contextptr); }

gen _graph_power(const gen &args, const context *contextptr) { return graphassert::GraphPower(args, contextptr); }

gen _graph_spectrum(const gen &args, const context *contextptr) { return graphassert::GraphSpectrum(args, contextptr); }

gen _is_isomorphic(const gen &args, const context *contextptr) { return graphassert::IsIsomorphic(args, contextptr); }

gen _spanning_tree(const gen &args, const context *contextptr) { return graphassert::SpanningTree(args, contextptr); }

gen _st_ordering(const gen &args, const context *contextptr) { return graphassert::StOrdering(args, contextptr); }

gen _traveling_salesman(const gen &args, const context *contextptr)
{
    return graphassert::TravelingSalesman(args, contextptr);
}

gen _greedy_clique(const gen &args, const context *contextptr) { return graphassert::GreedyClique(args, contextptr); }

gen _greedy_independent_set(const gen &args, const context *contextptr)
{
    return graphassert::GreedyIndependentSet(args, contextptr);
}

gen _lcf_graph(const gen &args, const context *contextptr) { return graphassert::LcfGraph(args, contextptr); }

gen _make_directed(const gen &args, const context *contextptr) { return graphassert::MakeDirected(args, contextptr); }

gen _make_weighted(const gen &args, const context *contextptr) { return graphassert::MakeWeighted(args, contextptr); }

gen _get_edge_weight(const gen &args, const context *contextptr)
{
    return graphassert::GetEdgeWeight(args, contextptr);
}

gen _highlight_vertex(const gen &args, const context *contextptr)
{
    return graphassert::HighlightVertex(args, contextptr);
}

gen _random_graph(const gen &args, const context *contextptr) { return graphassert::RandomGraph(args, contextptr); }

gen _random_digraph(const gen &args, const context *contextptr) { return graphassert::RandomDigraph(args, contextptr); }

} // namespace giac
