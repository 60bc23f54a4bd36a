// A write in place writes into the vector or table that a name holds,
// which every other value holding it shares: writing there a value that
// reaches that vector or table would make a value that holds itself, which
// giac's walks (printing, sizes, comparisons) follow without end. giac
// writes in place through three of its routines, replaced here as the size
// guard replaces its own:
// - its store with in_place set, which =< (array_sto) and the assignments
//   that combine (+=, -=, *=, /=, ^= and their kin on name[index]) end in:
//   the replacement finds the vector or table the store writes into as
//   giac's store does, refuses the store with the nesting error when the
//   value or an index reaches it (or is too large to tell), and otherwise
//   hands giac's store the index it evaluated once;
// - heappush, which pushes into the heap's own vector;
// - the dot's append (list.append(x)), which appends to the list's own
//   vector.
// giac's other writers in place (pop, suppress, heappop, heapify) remove or
// reorder what the list or table already holds.
#include "Tamsk/builtins/cas/guards/values/cas_store_guard.h"

#include "Tamsk/builtins/cas/conversion/giac_value_walk.h"
#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"
#include "Tamsk/builtins/cas/guards/giac_refusal.h"
#include "Tamsk/builtins/cas/guards/names/giac_variable_keys.h"
#include "Tamsk/builtins/cas/guards/values/cas_size_guard.h"
#include "Tamsk/builtins/cas/guards/values/giac_kept_measure.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>
#include <vector>

using casbind::AllFound;
using casbind::Library;

namespace {

using TCommand = giac::gen (*)(const giac::gen &, const giac::context *);
using TStore = giac::gen (*)(const giac::gen &, const giac::gen &, bool, const giac::context *);

constexpr char kStore[] = "_ZN4giac3stoERKNS_3genES2_bPKNS_7contextE";
constexpr char kHeapPush[] = "_ZN4giac9_heappushERKNS_3genEPKNS_7contextE";
constexpr char kDot[] = "_ZN4giac11_struct_dotERKNS_3genEPKNS_7contextE";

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

bool InstallCasStoreGuard()
{
    return AllFound({kStore, kHeapPush, kDot});
}

namespace giac {

namespace {

// A store in place into name[index]: the value and the target as giac's
// store would take them, the indices evaluated once here and handed on
// evaluated. Refused when what is written reaches the vector or table the
// store writes into.
gen CheckedStoreInPlace(TStore library, const gen &value, const gen &target, const context *ctx)
{
    gen name;
    std::vector<TTargetIndex> indices;
    bool refused = false;
    if (!SplitTarget(target, &name, &indices, &refused)) {
        casbind::RefuseTooDeepToKeep(value);
        return library(value, target, true, ctx);
    }
    // Indices past the limit, or a chain of them into what an expression
    // evaluates to: what the store would write into is not known before it
    // writes.
    if (refused)
        throw casbind::TCasRefusal(kCasNestingRefusal);
    // The value was evaluated before the store; the indices now. An index
    // may run code that stores into the name, so what the name holds is
    // read only after them, as giac's store reads it when it writes.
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
    // What is written lies as deep in the name's value as its indices go.
    std::size_t under = 0;
    for (const gen &index : evaluated)
        under += index.type == _VECT ? index._VECTptr->size() : 1;
    casbind::RefuseTooDeepToKeep(value, under);
    for (const gen &index : evaluated)
        casbind::RefuseTooDeepToKeep(index, under);
    if (!passed.empty()) {
        if (Reaches(value, passed))
            throw casbind::TCasRefusal(kCasNestingRefusal);
        for (const gen &index : evaluated)
            if (Reaches(index, passed))
                throw casbind::TCasRefusal(kCasNestingRefusal);
    }
    return library(value, evaluatedTarget, true, ctx);
}

// Refuses a write into the vector or table that container holds of the
// values from first on, when one reaches it (or is too large to tell).
void RefuseWriteReachingItself(const gen &container, const vecteur &values, std::size_t first)
{
    const void *record = casbind::ValuePartsRecord(container, casbind::TValueReach::EveryContainer);
    if (!record)
        return;
    const std::vector<const void *> written{record};
    for (std::size_t i = first; i < values.size(); ++i) {
        if (Reaches(values[i], written))
            throw casbind::TCasRefusal(kCasNestingRefusal);
        casbind::RefuseTooDeepToKeep(values[i], 1);
    }
}

// The methods that giac's dot (list.append(x)) applies by writing into the
// list itself.
bool WritesIntoItsObject(const gen &method)
{
    return method.type == _SYMB && method._SYMBptr->sommet == at_append;
}

} // namespace

// Every store in place goes through giac's store with in_place set: value
// =< name[index] (and name(index), counted from 1), the assignments that
// combine (name[index] += value, -=, *=, /=, ^=, ...), and through indices
// into what a name holds: name[i][j] writes into the vector or table that
// name[i] holds. A store that is not in place copies what it writes into.
// A store into a name giac had no variable of makes one, which giac keys by
// the name's own text: the key is made one that lasts.
gen sto(const gen &value, const gen &target, bool inPlace, const context *ctx)
{
    static const auto library = Library<TStore>(kStore);
    if (!library)
        throw casbind::TCasRefusal(kCasNestingRefusal);
    // A new variable's entry is keyed by a text that outlives the name.
    const casbind::TKeptVariableKey key(target, ctx);
    if (!inPlace) {
        casbind::RefuseTooDeepToKeep(value);
        return library(value, target, false, ctx);
    }
    // A write in place may put a deeper value inside one whose depth was
    // measured.
    casbind::ForgetKeptDepths();
    return CheckedStoreInPlace(library, value, target, ctx);
}

// heappush(heap, item) pushes its item into the heap's own vector, which
// the name that held the heap shares.
gen _heappush(const gen &args, const context *ctx)
{
    static const auto library = Library<TCommand>(kHeapPush);
    if (!library)
        throw casbind::TCasRefusal(kCasNestingRefusal);
    casbind::ForgetKeptDepths();
    if (args.type == _VECT && args._VECTptr->size() >= 2)
        RefuseWriteReachingItself(args._VECTptr->front(), *args._VECTptr, 1);
    return library(args, ctx);
}

// object.method(arguments): giac evaluates the object and the arguments
// itself, and appends to the object's own vector. The arguments are
// evaluated once here and handed on quoted, so that giac takes them as they
// are. Only arguments that hold a list, table or call can reach the
// object's vector: for those the object is evaluated here as well, to find
// that vector (giac evaluates it again: a name, or an index into one).
gen _struct_dot(const gen &args, const context *ctx)
{
    static const auto library = Library<TCommand>(kDot);
    if (!library)
        throw casbind::TCasRefusal(kCasNestingRefusal);
    casbind::ForgetKeptDepths();
    if (args.type != _VECT || args._VECTptr->size() != 2 || !WritesIntoItsObject(args._VECTptr->back()))
        return library(args, ctx);
    const symbolic &call = *args._VECTptr->back()._SYMBptr;
    gen arguments = call.feuille.eval(eval_level(ctx), ctx);
    vecteur items = arguments.type == _VECT && arguments.subtype == _SEQ__VECT ? *arguments._VECTptr
                                                                             : vecteur(1, arguments);
    const bool holdsContainers = std::any_of(items.begin(), items.end(), [](const gen &item) {
        return casbind::ValuePartsRecord(item, casbind::TValueReach::EveryContainer) != nullptr;
    });
    if (holdsContainers)
        RefuseWriteReachingItself(args._VECTptr->front().eval(eval_level(ctx), ctx), items, 0);
    for (gen &item : items)
        item = symbolic(at_quote, item);
    const gen quoted = items.size() == 1 && !(arguments.type == _VECT && arguments.subtype == _SEQ__VECT)
                           ? items.front()
                           : gen(items, _SEQ__VECT);
    return library(gen(makevecteur(args._VECTptr->front(), symbolic(call.sommet, quoted)), args.subtype), ctx);
}

} // namespace giac
