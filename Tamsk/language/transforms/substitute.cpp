/*
 * Replaces matching parts of object trees, and tests or edits trees by similar walks.
 * SubstituteObject runs one TSubstitution, whose Walk looks a node up among the finished results,
 * tries the replacement, then hands lists and calls to helpers that call Walk again for their
 * parts. The helpers build a new node only if a child pointer changed, and finished results stay
 * held until the walk object is destroyed. The dependency test, the store check and the flag
 * toggles share VisitTree, which visits a parent before its children and stops when its visitor
 * returns true.
 */
#include "Tamsk/language/transforms/substitute.h"

#include "Tamsk/language/interpreter/builtin_routines.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/transforms/tree_depth.h"
#include "Tamsk/language/transforms/tree_nodes.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kEqual = 0;

// One substitution: the results of the parts seen so far, each holding one
// reference while the walk runs, so that shared parts are done once and a
// failed walk gives back everything it made.
class TSubstitution {
public:
    TSubstitution(const TVexaObj *pattern, TVexaObj *value, bool elementWise)
        : m_pattern(pattern), m_value(value),
          m_pairs(elementWise && IsObjectOfType(pattern, ObjList) && IsObjectOfType(value, ObjList) &&
                  ListCount(pattern) == ListCount(value) && ListCount(pattern) > 0)
    {
        // The value stays the caller's, used or not.
        HoldObject(m_value);
    }
    ~TSubstitution()
    {
        // Mirrors Remember, which takes a reference only when the result is not the tree itself.
        // Dropping the others as well would give up references the walk never took.
        for (auto &[from, to] : m_done)
            if (to.result != from)
                DropObjectRef(to.result);
        UnholdObject(m_value);
    }
    TSubstitution(const TSubstitution &) = delete;
    TSubstitution &operator=(const TSubstitution &) = delete;

    // The result of tree (held by the walk until it ends); *occurs tells
    // whether the pattern was found in it.
    TVexaObj *Walk(TVexaObj *tree, bool *occurs);

private:
    struct TDone {
        TVexaObj *result;
        bool occurs;
    };

    // The replacement of a tree equal to the pattern (or to one of its
    // items), or null.
    TVexaObj *Replacement(const TVexaObj *tree) const;
    TVexaObj *Remember(TVexaObj *tree, TVexaObj *result, bool occurs);
    TVexaObj *WalkCall(TVexaObj *tree, bool *occurs);
    TVexaObj *WalkList(TVexaObj *tree, bool *occurs);

    const TVexaObj *m_pattern;
    TVexaObj *m_value;
    bool m_pairs;
    // Keyed by address: a part shared by pointer is reused, while an equal but separate object is
    // walked on its own.
    std::unordered_map<const TVexaObj *, TDone> m_done;
};

TVexaObj *TSubstitution::Replacement(const TVexaObj *tree) const
{
    // The whole pattern is tried before its items, and the first equal item wins: with {a, b} and
    // {1, 2}, a part b becomes 2.
    if (ObjectsDiffer(tree, m_pattern) == kEqual)
        return m_value;
    if (m_pairs)
        for (int i = 0; i < ListCount(m_pattern); ++i)
            if (ObjectsDiffer(tree, ListItems(m_pattern)[i]) == kEqual)
                return ListItems(m_value)[i];
    return nullptr;
}

// Records the result of a finished part and takes the reference that the destructor gives back.
// Errors pass through unrecorded, because the first one ends the whole walk and no later lookup
// can need it.
TVexaObj *TSubstitution::Remember(TVexaObj *tree, TVexaObj *result, bool occurs)
{
    if (IsErrorObject(result))
        return result;
    if (result != tree)
        HoldObject(result);
    m_done[tree] = {result, occurs};
    return result;
}

// Kinds that Walk cannot look into. WalkList and WalkCall refuse a node that has one of them as a
// direct item or argument when the pattern occurs anywhere in that node.
bool IsUnsubstitutable(const TVexaObj *obj)
{
    switch (ObjectType(obj)) {
    case ObjUserFunction:
    case ObjListInProgress:
    case ObjEvaluateThis:
    case ObjCas: return true;
    default: return false;
    }
}

TVexaObj *TSubstitution::Walk(TVexaObj *tree, bool *occurs)
{
    *occurs = false;
    if (!tree)
        return tree;
    if (const auto found = m_done.find(tree); found != m_done.end()) {
        *occurs = found->second.occurs;
        return found->second.result;
    }
    // The replacement is not walked in turn, so a value containing the pattern goes in once and
    // the walk ends: replacing x by x + 1 turns x·x into (x + 1)·(x + 1).
    if (TVexaObj *replacement = Replacement(tree)) {
        *occurs = true;
        return Remember(tree, replacement, true);
    }
    const TTreeDepth depth;
    if (depth.Exceeded())
        return ErrorObject(ErrInsufficientMemory);
    switch (ObjectType(tree)) {
    case ObjList:
    case ObjProgram: return WalkList(tree, occurs);
    case ObjCall: return WalkCall(tree, occurs);
    case ObjUnit: {
        TVexaObj *value = Walk(As<TUnitObj>(tree)->value, occurs);
        // An unchanged pointer means that the unit itself can serve as the result, without a copy.
        if (IsErrorObject(value) || value == As<TUnitObj>(tree)->value)
            return IsErrorObject(value) ? value : Remember(tree, tree, *occurs);
        TVexaObj *copy = CopyUnitWithValue(tree, value);
        return IsErrorObject(copy) ? copy : Remember(tree, copy, true);
    }
    default: return Remember(tree, tree, false);
    }
}

TVexaObj *TSubstitution::WalkList(TVexaObj *tree, bool *occurs)
{
    const int n = ListCount(tree);
    // Results go into a copy of the pointers, so the original list stays intact for its other
    // owners.
    std::vector<TVexaObj *> items(ListItems(tree), ListItems(tree) + n);
    bool any = false, changed = false, blocked = false;
    for (TVexaObj *&item : items) {
        bool found = false;
        TVexaObj *result = Walk(item, &found);
        if (IsErrorObject(result))
            return result;
        any = any || found;
        changed = changed || result != item;
        // Judged on the old item, so this has to come before the item is overwritten with its
        // result.
        blocked = blocked || IsUnsubstitutable(item);
        item = result;
    }
    *occurs = any;
    if (any && blocked)
        return ErrorObject(ErrInvalidInput);
    // Occurrence and change are separate: when the value is the very object it replaces, any is
    // true although no copy is needed.
    if (!changed)
        return Remember(tree, tree, any);
    return Remember(tree, CopyListLike(tree, items.data()), true);
}

TVexaObj *TSubstitution::WalkCall(TVexaObj *tree, bool *occurs)
{
    const int n = CallArgCount(tree);
    TVexaObj *const *args = CallArgs(tree);
    const TBuiltinDesc *desc = As<TCallObj>(tree)->desc;
    // A binding of the pattern in ∂(e, X = v) or e | X = v: only v changes.
    const TVexaObj *left = nullptr;
    // With pattern x and value 3, ∂(x^2, x = x + 1) becomes ∂(x^2, x = 3 + 1): x^2 and the left
    // side mean the bound x and stay. The order of the tests matters, since left may be read only
    // after IsEquationNode has shown that args[1] has two arguments.
    if (desc && n == 2 && (desc == BuiltinAt(RowDerivative) || desc == BuiltinAt(RowWhere)) &&
        IsEquationNode(args[1]) && SameVariable(left = CallArgs(args[1])[0], m_pattern)) {
        TVexaObj *binding = args[1];
        TVexaObj *bound = CallArgs(binding)[1];
        TVexaObj *result = Walk(bound, occurs);
        if (IsErrorObject(result) || result == bound)
            return IsErrorObject(result) ? result : Remember(tree, tree, *occurs);
        TVexaObj *const equationArgs[2] = {CallArgs(binding)[0], result};
        TVexaObj *equation = CopyCallNode(binding, equationArgs);
        if (IsErrorObject(equation))
            return equation;
        TVexaObj *const nodeArgs[2] = {args[0], equation};
        TVexaObj *copy = CopyCallNode(tree, nodeArgs);
        // Until the outer node exists nothing else owns the new equation, so a failed outer copy
        // has to release it here.
        if (IsErrorObject(copy))
            ReleaseObject(equation);
        return Remember(tree, copy, true);
    }
    std::vector<TVexaObj *> results(args, args + n);
    const TVexaObj *leading = As<TCallObj>(tree)->leading;
    // A match in the leading name counts as an occurrence, and so can lead to the refusal below,
    // but the name itself is not replaced: only arguments change.
    bool any = leading && ObjectsDiffer(leading, m_pattern) == kEqual, changed = false, blocked = false;
    for (TVexaObj *&arg : results) {
        bool found = false;
        TVexaObj *result = Walk(arg, &found);
        if (IsErrorObject(result))
            return result;
        any = any || found;
        changed = changed || result != arg;
        // A null argument passes through Walk unchanged and is kept out of the type test.
        blocked = blocked || (arg && IsUnsubstitutable(arg));
        arg = result;
    }
    *occurs = any;
    if (any && blocked)
        return ErrorObject(ErrInvalidInput);
    if (!changed)
        return Remember(tree, tree, any);
    return Remember(tree, CopyCallNode(tree, results.data()), true);
}

// Visits every object of a tree once (parts shared by several parents are
// seen once), through lists, programs, call arguments, unit values and,
// when asked, user-function bodies. The visitor answers true to stop.
template <typename Visit>
bool VisitTree(const TVexaObj *tree, bool functionBodies, int *status, Visit &&visit)
{
    // Keeps the work in step with the number of objects, not of paths: when each of 20 nodes uses
    // the next one twice, 21 visits stand in for about a million paths to the last.
    std::unordered_set<const TVexaObj *> seen;
    const auto walk = [&](const auto &self, const TVexaObj *obj) -> bool {
        if (!obj || !seen.insert(obj).second)
            return false;
        const TTreeDepth depth;
        // Excess depth ends the walk just like a visitor's stop, so callers must read *status to
        // tell the two apart.
        if (depth.Exceeded()) {
            *status = ErrInsufficientMemory;
            return true;
        }
        if (visit(obj))
            return true;
        switch (ObjectType(obj)) {
        case ObjList:
        case ObjProgram:
            for (int i = 0; i < ListCount(obj); ++i)
                if (self(self, ListItems(obj)[i]))
                    return true;
            return false;
        case ObjCall:
            for (int i = 0; i < CallArgCount(obj); ++i)
                if (self(self, CallArgs(obj)[i]))
                    return true;
            return false;
        case ObjUnit: return self(self, As<TUnitObj>(obj)->value);
        case ObjUserFunction: return functionBodies && self(self, As<TUserFunctionObj>(obj)->body);
        default: return false;
        }
    };
    return walk(walk, tree);
}

bool IsStoreTarget(const TVexaObj *target)
{
    if (!IsObjectOfType(target, ObjCall))
        return false;
    const TBuiltinDesc *desc = As<TCallObj>(target)->desc;
    return !desc || desc->store;
}

// Toggles flag on the numbers whose types take it.
bool ToggleFlag(TVexaObj *tree, std::uint8_t flag, bool withReals, int *status)
{
    int ignored = 0;
    int &code = status ? *status : ignored;
    code = 0;
    const auto takes = [&](const TVexaObj *obj) {
        const TObjType t = ObjectType(obj);
        // Static objects are neither tested nor changed; only heap numbers take part.
        return IsHeapObject(obj) && ((withReals && t == ObjReal) || t == ObjComplex || t == ObjMatrix);
    };
    // The first walk sees the whole tree, so that one too deep to walk is
    // refused before any number changes.
    bool any = false;
    VisitTree(tree, false, &code, [&](const TVexaObj *obj) {
        any = any || (takes(obj) && (obj->type & flag));
        return false;
    });
    if (code != 0)
        return false;
    // Every number is reached through a mutable parent: the walk only reads
    // the tree's shape, the flags are the numbers' own.
    VisitTree(tree, false, &code, [&](const TVexaObj *obj) {
        if (takes(obj)) {
            auto *number = const_cast<TVexaObj *>(obj);
            // One flagged number among three clears the flag on all three and answers true. The
            // next call finds none flagged, sets all three and answers false.
            number->type = static_cast<std::uint8_t>(any ? number->type & ~flag : number->type | flag);
        }
        return false;
    });
    return any;
}

} // namespace

TVexaObj *SubstituteObject(TVexaObj *tree, const TVexaObj *pattern, TVexaObj *value, bool elementWise)
{
    TVexaObj *result;
    {
        // The inner block ends the walk while the result has a hold of its own. Without that order
        // the destructor could free a new result before it is returned.
        TSubstitution substitution(pattern, value, elementWise);
        bool occurs = false;
        result = substitution.Walk(tree, &occurs);
        // The walk's references go when it ends; the result survives them.
        HoldObject(result);
    }
    UnholdObject(result);
    return result;
}

bool SameVariable(const TVexaObj *node, const TVexaObj *variable)
{
    if (!IsObjectOfType(node, ObjCall) || !IsObjectOfType(variable, ObjCall))
        return false;
    const TCallObj *a = As<TCallObj>(node);
    const TCallObj *b = As<TCallObj>(variable);
    if (a->desc && a->desc == b->desc && CallArgCount(node) == 0 && CallArgCount(variable) == 0)
        return true;
    // From here only the names count and arguments are ignored, so f(1) and f(2) called by the
    // name f are the same variable.
    if (!IsObjectOfType(a->leading, ObjIdentifier) || !IsObjectOfType(b->leading, ObjIdentifier))
        return false;
    const auto text = [](const TVexaObj *id) {
        // Qualifier, one separator unit and name lie in a row, so a single view spans all three:
        // lengths 3 and 2 give 6 units. A qualified a.x therefore differs from x.
        return std::u16string_view(IdentifierQualifier(id), static_cast<std::size_t>(QualifierLength(id)) + 1 +
                                                                 static_cast<std::size_t>(IdentifierNameLength(id)));
    };
    return text(a->leading) == text(b->leading);
}

bool DependsOnVariable(const TVexaObj *tree, const TVexaObj *variable, int *status)
{
    int code = 0;
    bool found = false;
    VisitTree(tree, false, &code, [&](const TVexaObj *obj) {
        // Overwritten at each object, yet a match is not lost, because returning true stops the
        // walk at once.
        found = ObjectType(obj) == ObjCall && SameVariable(obj, variable);
        return found;
    });
    if (status)
        *status = code;
    return found || code != 0;
}

const TVexaObj *FindInvalidStore(const TVexaObj *tree)
{
    static const TBuiltinDesc *const storeInto = FindBuiltinByName(u"▶", 0);
    int code = 0;
    const TVexaObj *invalid = nullptr;
    VisitTree(tree, true, &code, [&](const TVexaObj *obj) {
        if (ObjectType(obj) != ObjCall || CallArgCount(obj) != 2)
            return false;
        const TBuiltinDesc *desc = As<TCallObj>(obj)->desc;
        const bool assign = desc && std::u16string_view(desc->name) == u":=";
        if (!assign && desc != storeInto)
            return false;
        // In 5 ▶ 3 the second argument is the target, and being a number it makes the node
        // invalid; in A := 5 the first argument is examined.
        const TVexaObj *target = CallArgs(obj)[assign ? 0 : 1];
        if (!IsStoreTarget(target))
            invalid = obj;
        return invalid != nullptr;
    });
    // A walk cut short may have missed an assignment, so the error must not be mistaken for the
    // null that means none was found.
    return code != 0 ? ErrorObject(ErrInsufficientMemory) : invalid;
}

TVexaObj *ListFirstError(TVexaObj *list)
{
    for (int i = ListCount(list); i-- > 0;) {
        TVexaObj *item = ListItems(list)[i];
        if (IsErrorObject(item)) {
            // The list may own the only reference to the item, so the item is held while the list
            // is released.
            HoldObject(item);
            ReleaseObject(list);
            UnholdObject(item);
            return item;
        }
    }
    return list;
}

void ListSetElement(TVexaObj *list, int i, TVexaObj *value)
{
    // An index out of range leaves value with the caller, neither stored nor released.
    if (i < 0 || i >= ListCount(list))
        return;
    // Storing a value that contains the list would make the list part of itself, a cycle that
    // reference counts could never free.
    TVexaObj *stored = TreeContains(value, list) ? CopyObject(value) : value;
    TVexaObj *&slot = ListItems(list)[i];
    TVexaObj *old = slot;
    // Retained before the old item is released: if value already sits in this slot, the reverse
    // order could free it first.
    RetainObject(stored);
    slot = stored;
    ReleaseObjectRef(old);
    if (stored != value)
        ReleaseObject(value);
}

bool ToggleTreeFlag20(TVexaObj *tree, int *status) { return ToggleFlag(tree, 0x20, true, status); }

bool ToggleTreeFlag40(TVexaObj *tree, int *status) { return ToggleFlag(tree, 0x40, false, status); }
