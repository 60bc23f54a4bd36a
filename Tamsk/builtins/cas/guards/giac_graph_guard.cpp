// Graph commands giac checks only by an assertion of its own, which aborts
// the program:
// - independence_number of a directed graph asserts that the graph is
//   undirected (its neighbours maximum_independent_set, clique_number and
//   the rest answer such a graph with an error); it is refused.
// - the edge colourings (chromatic_index, minimal_edge_coloring) look a
//   vertex up out of range whenever they colour the edges in the
//   calculator's mode: minimal_edge_coloring is refused there, and
//   chromatic_index of a graph that is not bipartite (an odd cycle, a
//   complete graph), whose index needs a colouring.
// - the Tutte polynomial and the polynomials computed from it (chromatic,
//   flow, reliability) keep a static cache that giac asserts empty when a
//   computation starts and empties when one ends; a computation the time
//   limit stopped leaves it filled, so each starts by emptying it.
#include "Tamsk/builtins/cas/guards/cas_graph_guard.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"

GIAC_HEADERS_BEGIN
#include <giac/graphe.h>
#include <giac/graphtheory.h>
GIAC_HEADERS_END

using casbind::Library;

namespace {

using TGraphCommand = giac::gen (*)(const giac::gen &, const giac::context *);

constexpr const char *kIndependenceNumber = "_ZN4giac20_independence_numberERKNS_3genEPKNS_7contextE";
constexpr const char *kChromaticIndex = "_ZN4giac16_chromatic_indexERKNS_3genEPKNS_7contextE";
constexpr const char *kMinimalEdgeColoring = "_ZN4giac22_minimal_edge_coloringERKNS_3genEPKNS_7contextE";
constexpr const char *kTuttePolynomial = "_ZN4giac17_tutte_polynomialERKNS_3genEPKNS_7contextE";
constexpr const char *kChromaticPolynomial = "_ZN4giac21_chromatic_polynomialERKNS_3genEPKNS_7contextE";
constexpr const char *kFlowPolynomial = "_ZN4giac16_flow_polynomialERKNS_3genEPKNS_7contextE";
constexpr const char *kReliabilityPolynomial = "_ZN4giac23_reliability_polynomialERKNS_3genEPKNS_7contextE";

// The graph a command is given: the argument itself, or the first of a
// sequence of arguments.
giac::gen GraphOf(const giac::gen &args)
{
    if (args.type == giac::_VECT && args.subtype == giac::_SEQ__VECT && !args._VECTptr->empty())
        return args._VECTptr->front();
    return args;
}

// Whether giac's own question about the graph answers true; for anything
// that is no graph giac raises its own error, as the command itself would.
bool Holds(giac::gen (*question)(const giac::gen &, const giac::context *), const giac::gen &graph,
           const giac::context *contextptr)
{
    const giac::gen answer = question(graph, contextptr);
    return answer.type == giac::_INT_ && answer.val == 1;
}

// In the calculator's mode, the one the binding evaluates in, giac's edge
// colourings look a vertex up past the last one, except where the
// chromatic index needs no colouring: a bipartite graph (a graph without
// edges among them), whose index is its largest degree.
bool InCalculatorMode(const giac::context *contextptr) { return giac::calc_mode(contextptr) != 0; }

giac::gen Polynomial(const char *symbol, const giac::gen &args, const giac::context *contextptr)
{
    const auto library = Library<TGraphCommand>(symbol);
    if (!library)
        return giac::gensizeerr(contextptr);
    giac::graphe::cache.clear();
    return library(args, contextptr);
}

} // namespace

bool InstallCasGraphGuard()
{
    for (const char *symbol : {kIndependenceNumber, kChromaticIndex, kMinimalEdgeColoring, kTuttePolynomial,
                               kChromaticPolynomial, kFlowPolynomial, kReliabilityPolynomial})
        if (!Library<TGraphCommand>(symbol))
            return false;
    return true;
}

namespace giac {

gen _independence_number(const gen &args, const context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kIndependenceNumber);
    if (!library || Holds(_is_directed, GraphOf(args), contextptr))
        return gensizeerr(contextptr);
    return library(args, contextptr);
}

gen _chromatic_index(const gen &args, const context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kChromaticIndex);
    if (!library || (InCalculatorMode(contextptr) && !Holds(_is_bipartite, GraphOf(args), contextptr)))
        return gensizeerr(contextptr);
    return library(args, contextptr);
}

gen _minimal_edge_coloring(const gen &args, const context *contextptr)
{
    static const auto library = Library<TGraphCommand>(kMinimalEdgeColoring);
    if (!library || InCalculatorMode(contextptr))
        return gensizeerr(contextptr);
    return library(args, contextptr);
}

gen _tutte_polynomial(const gen &args, const context *contextptr)
{
    return Polynomial(kTuttePolynomial, args, contextptr);
}

gen _chromatic_polynomial(const gen &args, const context *contextptr)
{
    return Polynomial(kChromaticPolynomial, args, contextptr);
}

gen _flow_polynomial(const gen &args, const context *contextptr)
{
    return Polynomial(kFlowPolynomial, args, contextptr);
}

gen _reliability_polynomial(const gen &args, const context *contextptr)
{
    return Polynomial(kReliabilityPolynomial, args, contextptr);
}

} // namespace giac
