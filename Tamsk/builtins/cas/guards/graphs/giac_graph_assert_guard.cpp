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
// - the spectrum, characteristic polynomial, powers, spanning trees, st
//   ordering, weights and travelling salesman tour of a graph without
//   vertices, identify_graph, is_forest, is_hamiltonian, is_integer_graph and
//   is_subgraph_isomorphic of one, and whether two of them are isomorphic,
//   read from the vertices they do not have; so does is_planar asked for
//   the faces of a graph of fewer than three vertices.
// - the randomised searches pick a vertex past the last one now and then:
//   greedy_clique, greedy_independent_set, a clique cover or a vertex
//   cover with a bound, a random tree with a largest degree.
// - lcf_graph reads its argument as a list of jumps unchecked.
// - make_directed and make_weighted take their second argument for a
//   square matrix with a row per vertex unchecked.
// - get_edge_weight and subdivide_edges of an edge the graph does not
//   have (subdivide_edges checks a list of them), and highlight_vertex with a list of colours that does not go
//   with its vertices, look up what is not there.
// - random graphs of a negative number of vertices (random_graph,
//   random_digraph, random_regular_graph) make vertices from a negative
//   count, a Sierpinski graph of order below one reads what it has not
//   made, a random sequence graph of degrees that are all zero divides by
//   their sum, and a random bipartite graph with a side without vertices
//   divides by its size; with more edges than its sides have pairs, giac
//   looks for them without end.
// A power of a graph above its number of vertices, which giac would
// compute one matrix product at a time without looking at the time limit,
// is computed as the power of its number of vertices, the same graph.
#include "Tamsk/builtins/cas/guards/graphs/cas_graph_assert_guard.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"
#include "Tamsk/builtins/cas/guards/graphs/giac_graph_command.h"

GIAC_HEADERS_BEGIN
#include <giac/graphtheory.h>
GIAC_HEADERS_END

#include <cstddef>

using casbind::Library;

// The guard's helpers live in a namespace of their own: the guards are
// compiled together, and their neighbours have helpers of the same names.
namespace {
namespace graphassert {

using casbind::graphcommand::Answer;
using casbind::graphcommand::Argument;
using casbind::graphcommand::Count;
using casbind::graphcommand::GraphOf;
using casbind::graphcommand::Holds;
using casbind::graphcommand::Sequence;
using casbind::graphcommand::TGraphCommand;

constexpr char kCliqueCover[] = "_ZN4giac13_clique_coverERKNS_3genEPKNS_7contextE";
constexpr char kCliqueCoverNumber[] = "_ZN4giac20_clique_cover_numberERKNS_3genEPKNS_7contextE";
constexpr char kClusteringCoefficient[] = "_ZN4giac23_clustering_coefficientERKNS_3genEPKNS_7contextE";
constexpr char kNetworkTransitivity[] = "_ZN4giac21_network_transitivityERKNS_3genEPKNS_7contextE";
constexpr char kNumberOfTriangles[] = "_ZN4giac20_number_of_trianglesERKNS_3genEPKNS_7contextE";
constexpr char kClosenessCentrality[] = "_ZN4giac21_closeness_centralityERKNS_3genEPKNS_7contextE";
constexpr char kHarmonicCentrality[] = "_ZN4giac20_harmonic_centralityERKNS_3genEPKNS_7contextE";
constexpr char kNeighbors[] = "_ZN4giac10_neighborsERKNS_3genEPKNS_7contextE";
constexpr char kCartesianProduct[] = "_ZN4giac18_cartesian_productERKNS_3genEPKNS_7contextE";
constexpr char kTensorProduct[] = "_ZN4giac15_tensor_productERKNS_3genEPKNS_7contextE";
constexpr char kIdentifyGraph[] = "_ZN4giac15_identify_graphERKNS_3genEPKNS_7contextE";
constexpr char kGraphCharpoly[] = "_ZN4giac15_graph_charpolyERKNS_3genEPKNS_7contextE";
constexpr char kGraphPower[] = "_ZN4giac12_graph_powerERKNS_3genEPKNS_7contextE";
constexpr char kGraphSpectrum[] = "_ZN4giac15_graph_spectrumERKNS_3genEPKNS_7contextE";
constexpr char kIsIsomorphic[] = "_ZN4giac14_is_isomorphicERKNS_3genEPKNS_7contextE";
constexpr char kSpanningTree[] = "_ZN4giac14_spanning_treeERKNS_3genEPKNS_7contextE";
constexpr char kStOrdering[] = "_ZN4giac12_st_orderingERKNS_3genEPKNS_7contextE";
constexpr char kTravelingSalesman[] = "_ZN4giac19_traveling_salesmanERKNS_3genEPKNS_7contextE";
constexpr char kGreedyClique[] = "_ZN4giac14_greedy_cliqueERKNS_3genEPKNS_7contextE";
constexpr char kGreedyIndependentSet[] = "_ZN4giac23_greedy_independent_setERKNS_3genEPKNS_7contextE";
constexpr char kLcfGraph[] = "_ZN4giac10_lcf_graphERKNS_3genEPKNS_7contextE";
constexpr char kMakeDirected[] = "_ZN4giac14_make_directedERKNS_3genEPKNS_7contextE";
constexpr char kMakeWeighted[] = "_ZN4giac14_make_weightedERKNS_3genEPKNS_7contextE";
constexpr char kGetEdgeWeight[] = "_ZN4giac16_get_edge_weightERKNS_3genEPKNS_7contextE";
constexpr char kHighlightVertex[] = "_ZN4giac17_highlight_vertexERKNS_3genEPKNS_7contextE";
constexpr char kRandomGraph[] = "_ZN4giac13_random_graphERKNS_3genEPKNS_7contextE";
constexpr char kRandomDigraph[] = "_ZN4giac15_random_digraphERKNS_3genEPKNS_7contextE";
constexpr char kIsForest[] = "_ZN4giac10_is_forestERKNS_3genEPKNS_7contextE";
constexpr char kIsIntegerGraph[] = "_ZN4giac17_is_integer_graphERKNS_3genEPKNS_7contextE";
constexpr char kIsSubgraphIsomorphic[] = "_ZN4giac23_is_subgraph_isomorphicERKNS_3genEPKNS_7contextE";
constexpr char kRandomRegularGraph[] = "_ZN4giac21_random_regular_graphERKNS_3genEPKNS_7contextE";
constexpr char kSubdivideEdges[] = "_ZN4giac16_subdivide_edgesERKNS_3genEPKNS_7contextE";
constexpr char kRandomTree[] = "_ZN4giac12_random_treeERKNS_3genEPKNS_7contextE";
constexpr char kFindVertexCover[] = "_ZN4giac18_find_vertex_coverERKNS_3genEPKNS_7contextE";
constexpr char kIsPlanar[] = "_ZN4giac10_is_planarERKNS_3genEPKNS_7contextE";
constexpr char kRandomBipartiteGraph[] = "_ZN4giac23_random_bipartite_graphERKNS_3genEPKNS_7contextE";
constexpr char kRandomSequenceGraph[] = "_ZN4giac22_random_sequence_graphERKNS_3genEPKNS_7contextE";
constexpr char kMinimalSpanningTree[] = "_ZN4giac22_minimal_spanning_treeERKNS_3genEPKNS_7contextE";
constexpr char kSierpinskiGraph[] = "_ZN4giac17_sierpinski_graphERKNS_3genEPKNS_7contextE";
constexpr char kIsHamiltonian[] = "_ZN4giac15_is_hamiltonianERKNS_3genEPKNS_7contextE";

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

bool NoArguments(const giac::gen &args)
{
    return Sequence(args) && args._VECTptr->empty();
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

bool NegativeInteger(const giac::gen &value) { return value.type == giac::_INT_ && value.val < 0; }

// Whether the edge the second argument names is one of the graph's (giac
// checks a list of edges itself); anything else giac answers itself.
bool EdgeOfGraph(const giac::gen &args, const giac::context *contextptr)
{
    const giac::gen named = Argument(args, 1);
    if (named.type != giac::_VECT || named._VECTptr->size() != 2)
        return true;
    for (const giac::gen &end : *named._VECTptr)
        if (end.type == giac::_VECT)
            return true;
    const auto question = Directed(args, contextptr) ? giac::_has_arc : giac::_has_edge;
    return Holds(question, giac::makesequence(GraphOf(args), giac::gen(*named._VECTptr)), contextptr);
}

// Whether a random bipartite graph of n vertices (split into n/2 and the
// rest) cannot be made: a side without vertices, or more edges asked for
// than the two sides have pairs, which giac tries for without end (sides
// given as a list giac checks itself).
bool BipartiteImpossible(const giac::gen &args)
{
    const giac::gen order = GraphOf(args);
    if (order.type != giac::_INT_)
        return false;
    const long long first = order.val / 2;
    const long long second = order.val - first;
    if (first < 1)
        return true;
    const giac::gen edges = Count(args) > 1 ? Argument(args, 1) : giac::gen(0);
    return edges.type == giac::_INT_ && edges.val > first * second;
}

// Whether the degree sequence (a list, or the arguments themselves) is
// made of zeros only: giac divides by the sum of the degrees.
bool ZeroDegrees(const giac::gen &args)
{
    const giac::gen first = GraphOf(args);
    const giac::vecteur degrees = (Count(args) == 1 && first.type == giac::_VECT)
                                      ? *first._VECTptr
                                      : (args.type == giac::_VECT ? *args._VECTptr : giac::vecteur(1, args));
    if (degrees.empty())
        return false;
    for (const giac::gen &degree : degrees)
        if (degree.type != giac::_INT_ || degree.val != 0)
            return false;
    return true;
}

// When each command is refused.
using TRefused = bool (*)(const giac::gen &args, const giac::context *contextptr);

bool Always(const giac::gen &, const giac::context *) { return true; }

bool OfGraphWithoutVertices(const giac::gen &args, const giac::context *contextptr)
{
    return WithoutVertices(GraphOf(args), contextptr);
}

bool WithoutArguments(const giac::gen &args, const giac::context *) { return NoArguments(args); }

bool WithMoreThanTheGraph(const giac::gen &args, const giac::context *) { return Count(args) > 1; }

bool OfNegativeOrder(const giac::gen &args, const giac::context *) { return NegativeInteger(GraphOf(args)); }

bool CliqueCoverRefused(const giac::gen &args, const giac::context *contextptr)
{
    return Weighted(args, contextptr) || Count(args) > 1;
}

bool ClusteringRefused(const giac::gen &args, const giac::context *contextptr)
{
    return !NamesVertices(args) && Weighted(args, contextptr);
}

bool NeighborsRefused(const giac::gen &args, const giac::context *contextptr)
{
    return Count(args) == 1 && Directed(args, contextptr);
}

bool IdentifyRefused(const giac::gen &args, const giac::context *contextptr)
{
    return NoArguments(args) || WithoutVertices(GraphOf(args), contextptr);
}

bool IsomorphicRefused(const giac::gen &args, const giac::context *contextptr)
{
    return Count(args) > 1 && WithoutVertices(GraphOf(args), contextptr) &&
           WithoutVertices(Argument(args, 1), contextptr);
}

bool LcfRefused(const giac::gen &args, const giac::context *)
{
    return NoArguments(args) || GraphOf(args).type != giac::_VECT;
}

bool MakeDirectedRefused(const giac::gen &args, const giac::context *contextptr)
{
    return Count(args) > 1 && !MatrixOfGraph(args, contextptr);
}

bool MakeWeightedRefused(const giac::gen &args, const giac::context *contextptr)
{
    return Count(args) > 1 ? !MatrixOfGraph(args, contextptr) : WithoutVertices(GraphOf(args), contextptr);
}

bool EdgeWeightRefused(const giac::gen &args, const giac::context *contextptr)
{
    if (Count(args) != 2)
        return false;
    const giac::gen edge = giac::makesequence(GraphOf(args), Argument(args, 1));
    return !Holds(Directed(args, contextptr) ? giac::_has_arc : giac::_has_edge, edge, contextptr);
}

bool HighlightRefused(const giac::gen &args, const giac::context *)
{
    if (Count(args) != 3 || Argument(args, 2).type != giac::_VECT)
        return false;
    const giac::gen vertices = Argument(args, 1);
    return vertices.type != giac::_VECT || vertices._VECTptr->size() != Argument(args, 2)._VECTptr->size();
}

bool PlanarRefused(const giac::gen &args, const giac::context *contextptr)
{
    return Count(args) > 1 && VertexCount(GraphOf(args), contextptr) < 3;
}

bool SubdivideRefused(const giac::gen &args, const giac::context *contextptr)
{
    return Count(args) > 1 && !EdgeOfGraph(args, contextptr);
}

bool BipartiteRefused(const giac::gen &args, const giac::context *) { return BipartiteImpossible(args); }

bool SequenceRefused(const giac::gen &args, const giac::context *) { return ZeroDegrees(args); }

bool SierpinskiRefused(const giac::gen &args, const giac::context *)
{
    const giac::gen order = GraphOf(args);
    return order.type == giac::_INT_ && order.val < 1;
}

// giac's command of that symbol, refused when Refused holds.
template <const char *Symbol, TRefused Refused>
giac::gen Guarded(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(Symbol);
    return Answer(library, Refused(args, contextptr), args, contextptr);
}

constexpr TGraphCommand CliqueCover = Guarded<kCliqueCover, CliqueCoverRefused>;
constexpr TGraphCommand CliqueCoverNumber = Guarded<kCliqueCoverNumber, Weighted>;
constexpr TGraphCommand ClusteringCoefficient = Guarded<kClusteringCoefficient, ClusteringRefused>;
constexpr TGraphCommand NetworkTransitivity = Guarded<kNetworkTransitivity, Weighted>;
constexpr TGraphCommand NumberOfTriangles = Guarded<kNumberOfTriangles, Weighted>;
constexpr TGraphCommand ClosenessCentrality = Guarded<kClosenessCentrality, Directed>;
constexpr TGraphCommand HarmonicCentrality = Guarded<kHarmonicCentrality, Directed>;
constexpr TGraphCommand Neighbors = Guarded<kNeighbors, NeighborsRefused>;
constexpr TGraphCommand CartesianProduct = Guarded<kCartesianProduct, WithoutArguments>;
constexpr TGraphCommand TensorProduct = Guarded<kTensorProduct, WithoutArguments>;
constexpr TGraphCommand IdentifyGraph = Guarded<kIdentifyGraph, IdentifyRefused>;
constexpr TGraphCommand GraphCharpoly = Guarded<kGraphCharpoly, OfGraphWithoutVertices>;
constexpr TGraphCommand GraphSpectrum = Guarded<kGraphSpectrum, OfGraphWithoutVertices>;
constexpr TGraphCommand IsIsomorphic = Guarded<kIsIsomorphic, IsomorphicRefused>;
constexpr TGraphCommand SpanningTree = Guarded<kSpanningTree, OfGraphWithoutVertices>;
constexpr TGraphCommand StOrdering = Guarded<kStOrdering, OfGraphWithoutVertices>;
constexpr TGraphCommand TravelingSalesman = Guarded<kTravelingSalesman, OfGraphWithoutVertices>;
constexpr TGraphCommand GreedyClique = Guarded<kGreedyClique, Always>;
constexpr TGraphCommand GreedyIndependentSet = Guarded<kGreedyIndependentSet, Always>;
constexpr TGraphCommand LcfGraph = Guarded<kLcfGraph, LcfRefused>;
constexpr TGraphCommand MakeDirected = Guarded<kMakeDirected, MakeDirectedRefused>;
constexpr TGraphCommand MakeWeighted = Guarded<kMakeWeighted, MakeWeightedRefused>;
constexpr TGraphCommand GetEdgeWeight = Guarded<kGetEdgeWeight, EdgeWeightRefused>;
constexpr TGraphCommand HighlightVertex = Guarded<kHighlightVertex, HighlightRefused>;
constexpr TGraphCommand RandomGraph = Guarded<kRandomGraph, OfNegativeOrder>;
constexpr TGraphCommand RandomDigraph = Guarded<kRandomDigraph, OfNegativeOrder>;
constexpr TGraphCommand MinimalSpanningTree = Guarded<kMinimalSpanningTree, OfGraphWithoutVertices>;
constexpr TGraphCommand IsForest = Guarded<kIsForest, OfGraphWithoutVertices>;
constexpr TGraphCommand IsHamiltonian = Guarded<kIsHamiltonian, OfGraphWithoutVertices>;
constexpr TGraphCommand IsIntegerGraph = Guarded<kIsIntegerGraph, OfGraphWithoutVertices>;
constexpr TGraphCommand IsSubgraphIsomorphic = Guarded<kIsSubgraphIsomorphic, OfGraphWithoutVertices>;
constexpr TGraphCommand IsPlanar = Guarded<kIsPlanar, PlanarRefused>;
constexpr TGraphCommand SubdivideEdges = Guarded<kSubdivideEdges, SubdivideRefused>;
constexpr TGraphCommand FindVertexCover = Guarded<kFindVertexCover, WithMoreThanTheGraph>;
constexpr TGraphCommand RandomTree = Guarded<kRandomTree, WithMoreThanTheGraph>;
constexpr TGraphCommand RandomRegularGraph = Guarded<kRandomRegularGraph, OfNegativeOrder>;
constexpr TGraphCommand RandomBipartiteGraph = Guarded<kRandomBipartiteGraph, BipartiteRefused>;
constexpr TGraphCommand RandomSequenceGraph = Guarded<kRandomSequenceGraph, SequenceRefused>;
constexpr TGraphCommand SierpinskiGraph = Guarded<kSierpinskiGraph, SierpinskiRefused>;

// giac multiplies the adjacency matrix once per unit of the power without
// looking at the interruption; no two vertices are further apart than the
// number of vertices, so a higher power is the same graph as that one.
giac::gen GraphPower(const giac::gen &args, const giac::context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kGraphPower);
    const int vertices = VertexCount(GraphOf(args), contextptr);
    if (vertices == 0 || Count(args) != 2 || Argument(args, 1).type != giac::_INT_ || Argument(args, 1).val <= vertices)
        return Answer(library, vertices == 0, args, contextptr);
    return Answer(library, false, giac::makesequence(GraphOf(args), giac::gen(vertices)), contextptr);
}

} // namespace graphassert
} // namespace

bool InstallCasGraphAssertGuard()
{
    using namespace graphassert;
    return casbind::AllFound({kCliqueCover,
                              kCliqueCoverNumber,
                              kClusteringCoefficient,
                              kNetworkTransitivity,
                              kNumberOfTriangles,
                              kClosenessCentrality,
                              kHarmonicCentrality,
                              kNeighbors,
                              kCartesianProduct,
                              kTensorProduct,
                              kIdentifyGraph,
                              kGraphCharpoly,
                              kGraphPower,
                              kGraphSpectrum,
                              kIsIsomorphic,
                              kSpanningTree,
                              kStOrdering,
                              kTravelingSalesman,
                              kGreedyClique,
                              kGreedyIndependentSet,
                              kLcfGraph,
                              kMakeDirected,
                              kMakeWeighted,
                              kGetEdgeWeight,
                              kHighlightVertex,
                              kRandomGraph,
                              kRandomDigraph,
                              kIsForest,
                              kIsHamiltonian,
                              kIsIntegerGraph,
                              kIsSubgraphIsomorphic,
                              kIsPlanar,
                              kSubdivideEdges,
                              kFindVertexCover,
                              kRandomTree,
                              kRandomRegularGraph,
                              kRandomBipartiteGraph,
                              kRandomSequenceGraph,
                              kSierpinskiGraph});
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

gen _is_forest(const gen &args, const context *contextptr) { return graphassert::IsForest(args, contextptr); }

gen _is_hamiltonian(const gen &args, const context *contextptr)
{
    return graphassert::IsHamiltonian(args, contextptr);
}

gen _is_integer_graph(const gen &args, const context *contextptr)
{
    return graphassert::IsIntegerGraph(args, contextptr);
}

gen _is_subgraph_isomorphic(const gen &args, const context *contextptr)
{
    return graphassert::IsSubgraphIsomorphic(args, contextptr);
}

gen _is_planar(const gen &args, const context *contextptr) { return graphassert::IsPlanar(args, contextptr); }

gen _subdivide_edges(const gen &args, const context *contextptr)
{
    return graphassert::SubdivideEdges(args, contextptr);
}

gen _find_vertex_cover(const gen &args, const context *contextptr)
{
    return graphassert::FindVertexCover(args, contextptr);
}

gen _random_tree(const gen &args, const context *contextptr) { return graphassert::RandomTree(args, contextptr); }

gen _random_regular_graph(const gen &args, const context *contextptr)
{
    return graphassert::RandomRegularGraph(args, contextptr);
}

gen _random_bipartite_graph(const gen &args, const context *contextptr)
{
    return graphassert::RandomBipartiteGraph(args, contextptr);
}

gen _random_sequence_graph(const gen &args, const context *contextptr)
{
    return graphassert::RandomSequenceGraph(args, contextptr);
}

gen _sierpinski_graph(const gen &args, const context *contextptr)
{
    return graphassert::SierpinskiGraph(args, contextptr);
}

gen _minimal_spanning_tree(const gen &args, const context *contextptr)
{
    return graphassert::MinimalSpanningTree(args, contextptr);
}

} // namespace giac
