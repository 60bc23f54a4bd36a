// A store in place (giac's =<, array_sto) writes into the vector or table
// that the name holds, which every other value holding it shares: storing
// there a value that reaches that vector or table would make a value that
// holds itself, which giac's walks (printing, sizes, comparisons) follow
// without end. giac's entry is replaced here, as the size guard replaces
// its own: the replacement finds the vector or table the store writes into
// as giac's store does, refuses the store with the nesting error when the
// value reaches it (or is too large to tell), and otherwise hands giac's
// store the value and index it evaluated once.
#include "Tamsk/builtins/cas/guards/cas_store_guard.h"

#include "Tamsk/builtins/cas/conversion/giac_value_walk.h"
#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/cas_size_guard.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"

#include <stdexcept>
#include <unordered_set>

using casbind::Library;

namespace {

using TCommand = giac::gen (*)(const giac::gen &, const giac::context *);

constexpr char kArrayStore[] = "_ZN4giac10_array_stoERKNS_3genEPKNS_7contextE";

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

// Whether value reaches the container, or is too large to tell.
bool Reaches(const giac::gen &value, const void *container)
{
    using namespace casbind;
    std::unordered_set<const void *> seen;
    const auto visit = [&](const giac::gen &part, int &) {
        const void *record = ValuePartsRecord(part, TValueReach::EveryContainer);
        if (!record)
            return TPartVisit::Pass;
        if (record == container)
            return TPartVisit::Stop;
        return seen.insert(record).second ? TPartVisit::Enter : TPartVisit::Pass;
    };
    return WalkValueParts(value, 0, false, visit, TValueReach::EveryContainer) != TValueWalkEnd::Finished;
}

} // namespace

bool InstallCasStoreGuard() { return Library<TCommand>(kArrayStore) != nullptr; }

namespace giac {

// value =< name[index] (and name(index), counted from 1).
gen _array_sto(const gen &args, const context *ctx)
{
    static const auto library = Library<TCommand>(kArrayStore);
    if (!library)
        throw std::runtime_error(kCasNestingRefusal);
    if (args.type != _VECT || args._VECTptr->size() != 2)
        return library(args, ctx);
    const gen &target = args._VECTptr->back();
    const bool fromOne = target.is_symb_of_sommet(at_of);
    if (!(fromOne || target.is_symb_of_sommet(at_at)) || target._SYMBptr->feuille.type != _VECT ||
        target._SYMBptr->feuille._VECTptr->size() != 2)
        return library(args, ctx);
    const gen &name = target._SYMBptr->feuille._VECTptr->front();
    if (name.type != _IDNT)
        return library(args, ctx);
    // In giac's order: the value, the name's value, the index.
    const gen value = args._VECTptr->front().eval(eval_level(ctx), ctx);
    const gen current = name.eval(1, ctx);
    gen index = target._SYMBptr->feuille._VECTptr->back().eval(eval_level(ctx), ctx);
    if (index.type == _VECT && index.subtype == _SEQ__VECT && index._VECTptr->size() == 1)
        index = index._VECTptr->front();
    const void *written = WrittenContainer(current, index, fromOne);
    if (written && Reaches(value, written))
        throw std::runtime_error(kCasNestingRefusal);
    const gen evaluatedTarget = symbolic(target._SYMBptr->sommet, gen(makevecteur(name, index), _SEQ__VECT));
    return sto(value, evaluatedTarget, true, ctx);
}

} // namespace giac
