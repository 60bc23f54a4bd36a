// Graphs made from a count are refused past a million vertices. giac adds
// each vertex after comparing it with every one before it, so that a
// hundred thousand already take minutes; far larger counts are not even
// reached: giac first allocates them all, and fails there in ways that end
// the program (the star of a billion vertices frees a list it never made)
// or make a count overflow into an allocation no memory holds (a complete
// binary tree of depth a million). The families made from a count of
// vertices, a grid's sides, a tree's arity and depth, a Sierpinski graph's
// order and base are checked before giac allocates; each is refused with
// the error of a computation that ran out of memory.
#include "Tamsk/builtins/cas/guards/graphs/cas_graph_size_guard.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/giac_command_arguments.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"
#include "Tamsk/builtins/cas/guards/giac_refusal.h"

GIAC_HEADERS_BEGIN
#include <giac/graphe.h>
GIAC_HEADERS_END

#include <stdexcept>

using casbind::Required;

namespace {
namespace graphsize {

using TGraphCommand = giac::gen (*)(const giac::gen &, const giac::context *);

constexpr const char *kCompleteGraph = "_ZN4giac15_complete_graphERKNS_3genEPKNS_7contextE";
constexpr const char *kGridGraph = "_ZN4giac6graphe15make_grid_graphEiii";
constexpr const char *kKaryTree = "_ZN4giac6graphe23make_complete_kary_treeEii";
constexpr const char *kSierpinskiGraph = "_ZN4giac6graphe21make_sierpinski_graphEiib";

constexpr double kMostVertices = 1e6;
constexpr const char *kRefusal = "Insufficient memory";

// Whether a graph of that many vertices (a product of counts, computed
// without overflow) is past the bound.
bool TooMany(double vertices) { return !(vertices <= kMostVertices); }

// The vertices of a complete (multipartite) graph made from counts: the
// sum of its integer arguments. A list of vertex names was allocated by
// whoever wrote it.
bool TooManyVertices(const giac::gen &args)
{
    double vertices = 0;
    const auto count = [&vertices](const giac::gen &part) {
        if (part.type == giac::_INT_ && part.val > 0)
            vertices += part.val;
        else if (part.type == giac::_ZINT)
            vertices = kMostVertices + 1;
    };
    for (const giac::gen &part : casbind::TCommandArguments(args))
        count(part);
    return TooMany(vertices);
}

// k^0 + k^1 + ... + k^d vertices, stopped once past the bound.
bool TooDeep(int arity, int depth)
{
    double level = 1;
    double vertices = 1;
    for (int i = 0; i < depth && !TooMany(vertices); ++i) {
        level *= arity;
        vertices += level;
    }
    return TooMany(vertices);
}

// base^order vertices, stopped once past the bound.
bool TooHigh(int order, int base)
{
    double vertices = 1;
    for (int i = 0; i < order && !TooMany(vertices); ++i)
        vertices *= base;
    return TooMany(vertices);
}

} // namespace graphsize
} // namespace

bool InstallCasGraphSizeGuard()
{
    using namespace graphsize;
    return casbind::AllFound({kCompleteGraph, kGridGraph, kKaryTree, kSierpinskiGraph});
}

namespace giac {

// Complete graphs, complete multipartite graphs, and the stars made from
// them.
gen _complete_graph(const gen &args, const context *contextptr)
{
    static const auto library = Required<graphsize::TGraphCommand>(graphsize::kCompleteGraph, graphsize::kRefusal);
    if (graphsize::TooManyVertices(args))
        throw casbind::TCasRefusal(graphsize::kRefusal);
    return library(args, contextptr);
}

void graphe::make_grid_graph(int m, int n, int mode)
{
    using TGrid = void (*)(graphe *, int, int, int);
    static const auto library = Required<TGrid>(graphsize::kGridGraph, graphsize::kRefusal);
    if (graphsize::TooMany(static_cast<double>(m) * n))
        throw casbind::TCasRefusal(graphsize::kRefusal);
    library(this, m, n, mode);
}

void graphe::make_complete_kary_tree(int k, int d)
{
    using TTree = void (*)(graphe *, int, int);
    static const auto library = Required<TTree>(graphsize::kKaryTree, graphsize::kRefusal);
    if (graphsize::TooDeep(k, d))
        throw casbind::TCasRefusal(graphsize::kRefusal);
    library(this, k, d);
}

void graphe::make_sierpinski_graph(int n, int k, bool triangle)
{
    using TSierpinski = void (*)(graphe *, int, int, bool);
    static const auto library = Required<TSierpinski>(graphsize::kSierpinskiGraph, graphsize::kRefusal);
    if (graphsize::TooHigh(n, k))
        throw casbind::TCasRefusal(graphsize::kRefusal);
    library(this, n, k, triangle);
}

} // namespace giac
