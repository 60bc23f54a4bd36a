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
//
// giac's searches of a graph (its largest clique, from which the clique and
// independence numbers and the largest independent set are found; its
// cliques counted by size; a Hamiltonian cycle) are recursions that never
// look at the interruption, and take exponential time. Each runs in a child
// process (giac_child_process.h), which is killed when the computation runs
// out of time. The searches work on vertex numbers: the child answers
// numbers, each vertex checked against the graph before giac reads it, and
// giac makes its answer from the graph in the program, as without the
// child.
#include "Tamsk/builtins/cas/guards/graphs/cas_graph_guard.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"
#include "Tamsk/builtins/cas/guards/giac_refusal.h"
#include "Tamsk/builtins/cas/guards/graphs/giac_graph_command.h"
#include "Tamsk/builtins/cas/guards/time/giac_child_process.h"

GIAC_HEADERS_BEGIN
#include <giac/graphe.h>
#include <giac/graphtheory.h>
GIAC_HEADERS_END

#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

using casbind::Library;
namespace graphcommand = casbind::graphcommand;

namespace {

// The maximal cliques a graph keeps, which only giac's own search fills:
// reached through the one access to a private member the language grants
// (naming it in an explicit instantiation).
giac::graphe::ivectors &KeptCliques(giac::graphe &graph);

template <giac::graphe::ivectors giac::graphe::*Member>
struct TKeptCliques {
    friend giac::graphe::ivectors &KeptCliques(giac::graphe &graph) { return graph.*Member; }
};

template struct TKeptCliques<&giac::graphe::maxcliques>;

} // namespace

namespace {

constexpr const char *kIndependenceNumber = "_ZN4giac20_independence_numberERKNS_3genEPKNS_7contextE";
constexpr const char *kChromaticIndex = "_ZN4giac16_chromatic_indexERKNS_3genEPKNS_7contextE";
constexpr const char *kMinimalEdgeColoring = "_ZN4giac22_minimal_edge_coloringERKNS_3genEPKNS_7contextE";
constexpr const char *kTuttePolynomial = "_ZN4giac17_tutte_polynomialERKNS_3genEPKNS_7contextE";
constexpr const char *kChromaticPolynomial = "_ZN4giac21_chromatic_polynomialERKNS_3genEPKNS_7contextE";
constexpr const char *kFlowPolynomial = "_ZN4giac16_flow_polynomialERKNS_3genEPKNS_7contextE";
constexpr const char *kReliabilityPolynomial = "_ZN4giac23_reliability_polynomialERKNS_3genEPKNS_7contextE";
constexpr const char *kMaximumClique = "_ZN4giac6graphe14maximum_cliqueERSt6vectorIiSaIiEE";
constexpr const char *kCliqueStats = "_ZN4giac6graphe12clique_statsERSt3mapIiiSt4lessIiESaISt4pairIKiiEEEi";
constexpr const char *kIsHamiltonian = "_ZN4giac6graphe14is_hamiltonianERSt6vectorIiSaIiEE";
constexpr const char *kHamiltonianCycle = "_ZN4giac6graphe8hamcycleERSt6vectorIiSaIiEE";

// The searches run in a child, each replaced below.
constexpr const char *kSearchesInChild[] = {kMaximumClique, kCliqueStats, kIsHamiltonian, kHamiltonianCycle};

using TVertexSearch = int (*)(giac::graphe *, giac::graphe::ivector &);
using TCycleSearch = bool (*)(giac::graphe *, giac::graphe::ivector &);
using TCliqueCount = void (*)(giac::graphe *, std::map<int, int> &, int);

// The most bytes a search's child may answer: 750,000 numbers.
constexpr std::size_t kSearchAnswerLimit = 3000000;
// What a search answers when its child ended without an answer.
constexpr const char *kSearchFailure = "Insufficient memory";

// A child's answer: numbers in the program's own form.
class TNumbersOut {
public:
    void Put(int n)
    {
        char bytes[sizeof n];
        std::memcpy(bytes, &n, sizeof n);
        m_bytes.append(bytes, sizeof n);
    }
    void Put(const giac::graphe::ivector &v)
    {
        Put(static_cast<int>(v.size()));
        for (int n : v)
            Put(n);
    }
    const std::string &Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// The numbers a child answered, read back; each read false past their end.
class TNumbersIn {
public:
    explicit TNumbersIn(std::string bytes) : m_bytes(std::move(bytes)) {}
    bool Get(int *n)
    {
        if (m_bytes.size() - m_at < sizeof *n)
            return false;
        std::memcpy(n, m_bytes.data() + m_at, sizeof *n);
        m_at += sizeof *n;
        return true;
    }
    // A count of items of at least one number each that the answer holds.
    bool GetCount(int *n) { return Get(n) && *n >= 0 && static_cast<std::size_t>(*n) <= Left() / sizeof(int); }
    // A list of vertices of a graph of count vertices.
    bool GetVertices(int count, giac::graphe::ivector *v)
    {
        int size = 0;
        if (!GetCount(&size))
            return false;
        v->assign(static_cast<std::size_t>(size), 0);
        for (int &vertex : *v)
            if (!Get(&vertex) || vertex < 0 || vertex >= count)
                return false;
        return true;
    }
    bool AtEnd() const { return m_at == m_bytes.size(); }

private:
    std::size_t Left() const { return m_bytes.size() - m_at; }
    std::string m_bytes;
    std::size_t m_at = 0;
};

// The numbers a search answered in its child; giac's error for a child that
// answered none.
std::string Searched(const std::function<void(TNumbersOut &)> &search)
{
    return casbind::InChildProcess(
        [&search] {
            TNumbersOut out;
            search(out);
            return out.Bytes();
        },
        kSearchAnswerLimit, kSearchFailure);
}

[[noreturn]] void Unreadable() { throw casbind::TCasRefusal(kSearchFailure); }

// In the calculator's mode, the one the binding evaluates in, giac's edge
// colourings look a vertex up past the last one, except where the
// chromatic index needs no colouring: a bipartite graph (a graph without
// edges among them), whose index is its largest degree.
bool InCalculatorMode(const giac::context *contextptr) { return giac::calc_mode(contextptr) != 0; }

giac::gen Polynomial(const char *symbol, const giac::gen &args, const giac::context *contextptr)
{
    const auto library = Library<graphcommand::TGraphCommand>(symbol);
    if (!library)
        return giac::gensizeerr(contextptr);
    giac::graphe::cache.clear();
    return library(args, contextptr);
}

} // namespace

bool InstallCasGraphGuard()
{
    return casbind::AllFound({kIndependenceNumber, kChromaticIndex, kMinimalEdgeColoring, kTuttePolynomial,
                              kChromaticPolynomial, kFlowPolynomial, kReliabilityPolynomial}) &&
           casbind::AllFound(kSearchesInChild);
}

namespace giac {

gen _independence_number(const gen &args, const context *contextptr)
{
    static const auto library = Library<graphcommand::TGraphCommand>(kIndependenceNumber);
    const bool refused = graphcommand::Holds(_is_directed, graphcommand::GraphOf(args), contextptr);
    return graphcommand::Answer(library, refused, args, contextptr);
}

gen _chromatic_index(const gen &args, const context *contextptr)
{
    static const auto library = Library<graphcommand::TGraphCommand>(kChromaticIndex);
    const bool refused =
        InCalculatorMode(contextptr) && !graphcommand::Holds(_is_bipartite, graphcommand::GraphOf(args), contextptr);
    return graphcommand::Answer(library, refused, args, contextptr);
}

gen _minimal_edge_coloring(const gen &args, const context *contextptr)
{
    static const auto library = Library<graphcommand::TGraphCommand>(kMinimalEdgeColoring);
    return graphcommand::Answer(library, InCalculatorMode(contextptr), args, contextptr);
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

int graphe::maximum_clique(ivector &clique)
{
    static const auto library = casbind::Required<TVertexSearch>(kMaximumClique, kSearchFailure);
    TNumbersIn in(Searched([this, &clique](TNumbersOut &out) {
        out.Put(library(this, clique));
        out.Put(clique);
    }));
    int size = 0;
    if (!in.Get(&size) || !in.GetVertices(node_count(), &clique) || !in.AtEnd())
        Unreadable();
    return size;
}

// The counts by size, and the cliques themselves that some counts keep in
// the graph.
void graphe::clique_stats(std::map<int, int> &m, int mode)
{
    static const auto library = casbind::Required<TCliqueCount>(kCliqueStats, kSearchFailure);
    TNumbersIn in(Searched([this, &m, mode](TNumbersOut &out) {
        library(this, m, mode);
        out.Put(static_cast<int>(m.size()));
        for (const auto &[size, count] : m) {
            out.Put(size);
            out.Put(count);
        }
        const ivectors &cliques = KeptCliques(*this);
        out.Put(static_cast<int>(cliques.size()));
        for (const ivector &c : cliques)
            out.Put(c);
    }));
    int sizes = 0;
    if (!in.GetCount(&sizes))
        Unreadable();
    std::map<int, int> counts;
    for (int i = 0; i < sizes; ++i) {
        int size = 0;
        int count = 0;
        if (!in.Get(&size) || !in.Get(&count))
            Unreadable();
        counts[size] = count;
    }
    int kept = 0;
    if (!in.GetCount(&kept))
        Unreadable();
    ivectors cliques(static_cast<std::size_t>(kept));
    for (ivector &c : cliques)
        if (!in.GetVertices(node_count(), &c))
            Unreadable();
    if (!in.AtEnd())
        Unreadable();
    m.swap(counts);
    KeptCliques(*this).swap(cliques);
}

namespace {

// A search for a Hamiltonian cycle of the graph, in a child.
bool CycleSearched(TCycleSearch library, graphe *graph, graphe::ivector &cycle)
{
    TNumbersIn in(Searched([library, graph, &cycle](TNumbersOut &out) {
        out.Put(library(graph, cycle) ? 1 : 0);
        out.Put(cycle);
    }));
    int found = 0;
    if (!in.Get(&found) || !in.GetVertices(graph->node_count(), &cycle) || !in.AtEnd())
        Unreadable();
    return found != 0;
}

} // namespace

bool graphe::is_hamiltonian(ivector &hc)
{
    static const auto library = casbind::Required<TCycleSearch>(kIsHamiltonian, kSearchFailure);
    return CycleSearched(library, this, hc);
}

bool graphe::hamcycle(ivector &path)
{
    static const auto library = casbind::Required<TCycleSearch>(kHamiltonianCycle, kSearchFailure);
    return CycleSearched(library, this, path);
}

} // namespace giac
