// giac's graph code never looks at the interruption: building a graph, its
// layouts, its drawing, its flows and distances run to their end however
// long they take (a cycle of 100,000 vertices is built in minutes: each new
// vertex is compared with every one before it). Each routine below is
// called at every step of such a loop, and becomes a stop point once the
// computation's budget is spent (giac_deadline.cpp); before that it does
// what giac's own does, which it calls.
// - adding a vertex, an edge, a neighbour to a vertex: every graph built;
// - marking every vertex unvisited: each walk from a vertex (the
//   distances of a circular layout, the girth, the flows between every
//   two vertices of a connectivity);
// - drawing an edge; a flow between two vertices;
// - narrowing the candidates at each step of the search for a subgraph
//   (isomorphisms, subgraph isomorphisms);
// - drawing a random number: random graphs, and the searches that pick
//   their vertices at random (clustering coefficients approximated).
#include "Tamsk/builtins/cas/guards/graphs/cas_graph_stop_guard.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"

GIAC_HEADERS_BEGIN
#include <giac/graphe.h>
GIAC_HEADERS_END

using casbind::Library;
using casbind::TCasDeadline;

namespace {
namespace graphstop {

constexpr const char *kAddNode = "_ZN4giac6graphe8add_nodeERKNS_3genERKSt3mapIiS1_St4lessIiESaISt4pairIKiS1_EEE";
constexpr const char *kAddEdge = "_ZN4giac6graphe8add_edgeEiiRKNS_3genE";
constexpr const char *kAddEdgeWithAttributes =
    "_ZN4giac6graphe8add_edgeEiiRKSt3mapIiNS_3genESt4lessIiESaISt4pairIKiS2_EEE";
constexpr const char *kAddNeighbor =
    "_ZN4giac6graphe6vertex12add_neighborEiRKSt3mapIiNS_3genESt4lessIiESaISt4pairIKiS3_EEE";
constexpr const char *kUnvisitAllNodes = "_ZN4giac6graphe17unvisit_all_nodesEi";
constexpr const char *kDrawEdge =
    "_ZNK4giac6graphe9draw_edgeEiiRKSt6vectorIS1_IdSaIdEESaIS3_EE";
constexpr const char *kMaxflow = "_ZN4giac6graphe20maxflow_edmonds_karpEiiRSt6vectorISt3mapIiNS_3genESt4lessIiESaISt4"
                                 "pairIKiS3_EEESaISA_EERKS3_";
constexpr const char *kRandom = "_ZN4giac9giac_randEPKNS_7contextE";
constexpr const char *kSubgraphPrune = "_ZN4giac6graphe3sip5pruneEv";

constexpr const char *kStopPoints[] = {kAddNode,         kAddEdge,  kAddEdgeWithAttributes, kAddNeighbor,
                                       kUnvisitAllNodes, kDrawEdge, kMaxflow,               kRandom,
                                       kSubgraphPrune};

// giac's own routine of that name; a stop point ends the computation when it
// cannot be found, as when the budget is spent.
template <typename F>
F Own(const char *symbol)
{
    const auto library = Library<F>(symbol);
    if (!library)
        TCasDeadline::Stop();
    return library;
}

} // namespace graphstop
} // namespace

bool InstallCasGraphStopGuard()
{
    return casbind::AllFound(graphstop::kStopPoints);
}

namespace giac {

int graphe::add_node(const gen &v, const attrib &attr)
{
    using TAddNode = int (*)(graphe *, const gen &, const attrib &);
    static const auto library = graphstop::Own<TAddNode>(graphstop::kAddNode);
    TCasDeadline::StopPoint();
    return library(this, v, attr);
}

bool graphe::add_edge(int i, int j, const gen &w)
{
    using TAddEdge = bool (*)(graphe *, int, int, const gen &);
    static const auto library = graphstop::Own<TAddEdge>(graphstop::kAddEdge);
    TCasDeadline::StopPoint();
    return library(this, i, j, w);
}

bool graphe::add_edge(int i, int j, const attrib &attr)
{
    using TAddEdge = bool (*)(graphe *, int, int, const attrib &);
    static const auto library = graphstop::Own<TAddEdge>(graphstop::kAddEdgeWithAttributes);
    TCasDeadline::StopPoint();
    return library(this, i, j, attr);
}

void graphe::vertex::add_neighbor(int i, const attrib &attr)
{
    using TAddNeighbor = void (*)(vertex *, int, const attrib &);
    static const auto library = graphstop::Own<TAddNeighbor>(graphstop::kAddNeighbor);
    TCasDeadline::StopPoint();
    library(this, i, attr);
}

void graphe::unvisit_all_nodes(int sg)
{
    using TUnvisit = void (*)(graphe *, int);
    static const auto library = graphstop::Own<TUnvisit>(graphstop::kUnvisitAllNodes);
    TCasDeadline::StopPoint();
    library(this, sg);
}

vecteur graphe::draw_edge(int i, int j, const layout &x) const
{
    using TDrawEdge = vecteur (*)(const graphe *, int, int, const layout &);
    static const auto library = graphstop::Own<TDrawEdge>(graphstop::kDrawEdge);
    TCasDeadline::StopPoint();
    return library(this, i, j, x);
}

gen graphe::maxflow_edmonds_karp(int s, int t, std::vector<std::map<int, gen>> &flow, const gen &limit)
{
    using TMaxflow = gen (*)(graphe *, int, int, std::vector<std::map<int, gen>> &, const gen &);
    static const auto library = graphstop::Own<TMaxflow>(graphstop::kMaxflow);
    TCasDeadline::StopPoint();
    return library(this, s, t, flow, limit);
}

int giac_rand(const context *contextptr)
{
    using TRandom = int (*)(const context *);
    static const auto library = graphstop::Own<TRandom>(graphstop::kRandom);
    TCasDeadline::StopPoint();
    return library(contextptr);
}

void graphe::sip::prune()
{
    using TPrune = void (*)(sip *);
    static const auto library = graphstop::Own<TPrune>(graphstop::kSubgraphPrune);
    TCasDeadline::StopPoint();
    library(this);
}

} // namespace giac
