// A store in place (giac's =<, array_sto) writes into the vector or table
// that the name holds, which every other value holding it shares: storing
// there a value that reaches that vector or table would make a value that
// holds itself, which giac's walks (printing, sizes, comparisons) follow
// without end. giac's entry is replaced here, as the size guard replaces
// its own: the replacement finds the vector or table the store writes into
// as giac's store does, refuses the store with the nesting error when the
// value or an index reaches it (or is too large to tell), and otherwise
// hands giac's store the value and index it evaluated once.
#include "Tamsk/builtins/cas/guards/cas_store_guard.h"

#include "Tamsk/builtins/cas/conversion/giac_value_walk.h"
#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/cas_size_guard.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>
#include <vector>

using casbind::Library;

namespace {

using TCommand = giac::gen (*)(const giac::gen &, const giac::context *);

constexpr char kArrayStore[] = "_ZN4giac10_array_stoERKNS_3genEPKNS_7contextE";

// The element of current at index (counted from 1 when fromOne): a table's
// entry, a vector's item, or for a matrix index the item its indices lead
// to. The record of every vector or table passed through is added to
// passed. False when there is no such element.
bool Element(const giac::gen &current, const giac::gen &index, bool fromOne, std::vector<const void *> *passed,
             giac::gen *out)
{
    if (current.type == giac::_MAP) {
        passed->push_back(current._MAPptr);
        const auto found = current._MAPptr->find(index);
        if (found == current._MAPptr->end())
            return false;
        *out = found->second;
        return true;
    }
    giac::gen at = current;
    const giac::vecteur single(1, index);
    const giac::vecteur &path = index.type == giac::_VECT ? *index._VECTptr : single;
    for (const giac::gen &i : path) {
        if (at.type != giac::_VECT || i.type != giac::_INT_)
            return false;
        const giac::vecteur *v = at._VECTptr;
        passed->push_back(v);
        const long n = static_cast<long>(i.val) - (fromOne ? 1 : 0);
        if (n < 0 || n >= static_cast<long>(v->size()))
            return false;
        at = (*v)[static_cast<std::size_t>(n)];
    }
    *out = at;
    return true;
}

// The record of the vector or table that a store at index into a name
// holding current writes into: the table, the vector, or for a matrix
// index the vector its leading indices lead to (counted from 1 when
// fromOne). Null when the store writes into nothing shared: giac then makes
// a new value, or refuses the store.
const void *WrittenContainer(const giac::gen &current, const giac::gen &index, bool fromOne)
{
    if (current.type == giac::_MAP)
        return current._MAPptr;
    if (current.type != giac::_VECT)
        return nullptr;
    if (index.type != giac::_VECT)
        return current._VECTptr;
    const giac::vecteur *v = current._VECTptr;
    const giac::vecteur &path = *index._VECTptr;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        if (path[i].type != giac::_INT_)
            return nullptr;
        const long at = static_cast<long>(path[i].val) - (fromOne ? 1 : 0);
        if (at < 0 || at >= static_cast<long>(v->size()))
            return nullptr;
        const giac::gen &next = (*v)[static_cast<std::size_t>(at)];
        if (next.type != giac::_VECT)
            return nullptr;
        v = next._VECTptr;
    }
    return v;
}

// Whether value reaches one of the containers, or is too large to tell.
bool Reaches(const giac::gen &value, const std::vector<const void *> &containers)
{
    using namespace casbind;
    std::unordered_set<const void *> seen;
    const auto visit = [&](const giac::gen &part, int &) {
        const void *record = ValuePartsRecord(part, TValueReach::EveryContainer);
        if (!record)
            return TPartVisit::Pass;
        if (std::find(containers.begin(), containers.end(), record) != containers.end())
            return TPartVisit::Stop;
        return seen.insert(record).second ? TPartVisit::Enter : TPartVisit::Pass;
    };
    return WalkValueParts(value, 0, false, visit, TValueReach::EveryContainer) != TValueWalkEnd::Finished;
}

// One index of a store's target, name[index] or name(index).
struct TTargetIndex {
    const giac::unary_function_ptr *op;
    giac::gen index;
};

// Indices deeper than this in one target are not followed: the store is
// refused.
constexpr std::size_t kTargetIndexLimit = 64;

// Splits a target name[i1][i2]... (or with round brackets) into the name
// and its indices, outermost last. False when the target is not an index
// into a name at all; *tooDeep when it is one but its indices are beyond
// the limit, or their chain does not end at a plain name.
bool SplitTarget(const giac::gen &target, giac::gen *name, std::vector<TTargetIndex> *indices, bool *tooDeep)
{
    *tooDeep = false;
    const giac::gen *at = &target;
    while (at->is_symb_of_sommet(giac::at_of) || at->is_symb_of_sommet(giac::at_at)) {
        const giac::gen &pair = at->_SYMBptr->feuille;
        if (pair.type != giac::_VECT || pair._VECTptr->size() != 2)
            break;
        if (indices->size() >= kTargetIndexLimit) {
            *tooDeep = true;
            return true;
        }
        indices->push_back({&at->_SYMBptr->sommet, pair._VECTptr->back()});
        at = &pair._VECTptr->front();
    }
    if (indices->empty())
        return false;
    if (at->type != giac::_IDNT) {
        *tooDeep = indices->size() > 1;
        return indices->size() > 1;
    }
    std::reverse(indices->begin(), indices->end());
    *name = *at;
    return true;
}

} // namespace

bool InstallCasStoreGuard() { return Library<TCommand>(kArrayStore) != nullptr; }

namespace giac {

// value =< name[index] (and name(index), counted from 1), and through
// indices into what a name holds: name[i][j] writes into the vector or
// table that name[i] holds.
gen _array_sto(const gen &args, const context *ctx)
{
    static const auto library = Library<TCommand>(kArrayStore);
    if (!library)
        throw std::runtime_error(kCasNestingRefusal);
    if (args.type != _VECT || args._VECTptr->size() != 2)
        return library(args, ctx);
    const gen &target = args._VECTptr->back();
    gen name;
    std::vector<TTargetIndex> indices;
    bool refused = false;
    if (!SplitTarget(target, &name, &indices, &refused))
        return library(args, ctx);
    // Indices past the limit, or a chain of them into what an expression
    // evaluates to: what the store would write into is not known before it
    // writes.
    if (refused)
        throw std::runtime_error(kCasNestingRefusal);
    // In giac's order: the value, then the indices. An index may run code
    // that stores into the name, so what the name holds is read only after
    // them, as giac's store reads it when it writes.
    const gen value = args._VECTptr->front().eval(eval_level(ctx), ctx);
    std::vector<gen> evaluated;
    gen evaluatedTarget = name;
    for (const TTargetIndex &target : indices) {
        gen index = target.index.eval(eval_level(ctx), ctx);
        if (index.type == _VECT && index.subtype == _SEQ__VECT && index._VECTptr->size() == 1)
            index = index._VECTptr->front();
        evaluatedTarget = symbolic(*target.op, gen(makevecteur(evaluatedTarget, index), _SEQ__VECT));
        evaluated.push_back(index);
    }
    gen current = name.eval(1, ctx);
    std::vector<const void *> passed;
    const void *written = nullptr;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const bool fromOne = *indices[i].op == at_of;
        if (i + 1 == indices.size()) {
            written = WrittenContainer(current, evaluated[i], fromOne);
            break;
        }
        gen next;
        if (!Element(current, evaluated[i], fromOne, &passed, &next))
            break;
        current = next;
    }
    // Storing there a value that reaches the container written into, or
    // any container that holds it, makes a value that holds itself; so
    // does an index that reaches one, which a table keeps as its key.
    if (written)
        passed.push_back(written);
    if (!passed.empty()) {
        if (Reaches(value, passed))
            throw std::runtime_error(kCasNestingRefusal);
        for (const gen &index : evaluated)
            if (Reaches(index, passed))
                throw std::runtime_error(kCasNestingRefusal);
    }
    return sto(value, evaluatedTarget, true, ctx);
}

} // namespace giac
