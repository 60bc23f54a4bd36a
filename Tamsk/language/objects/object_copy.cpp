#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/object_memory.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/toolboxes/wide_text.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Native bytes of the fixed part of an object that is copied byte for byte.
std::size_t FixedBytes(const TVexaObj *obj)
{
    switch (ObjectType(obj)) {
    case ObjReal:
    case ObjInteger:
        return 16;
    case ObjString:
        return 8 + 2 * static_cast<std::size_t>(StringLength(obj));
    case ObjComplex:
        return sizeof(TComplexObj);
    case ObjError:
        return sizeof(TErrorObj);
    case ObjIdentifier:
        return 10 + 2 * static_cast<std::size_t>(QualifierLength(obj) + IdentifierNameLength(obj));
    case ObjUnit:
        return UnitTextOffset + 2 * (static_cast<std::size_t>(UnitObjectTextLength(obj)) + 1) +
               static_cast<std::size_t>(UnitItemBytes(obj));
    case ObjUserFunction:
        return UserFunctionTextOffset + 2 * UserFunctionTextUnits(obj);
    case ObjList:
    case ObjProgram:
        return ListItemsOffset + sizeof(TVexaObj *) * static_cast<std::size_t>(ListCount(obj));
    case ObjCall:
        return CallArgsOffset +
               sizeof(TVexaObj *) * static_cast<std::size_t>(CallArgCount(obj) + (CallHasSpareSlot(obj) ? 1 : 0));
    default:
        return 0;
    }
}

TVexaObj *CopyBytes(const TVexaObj *obj, std::size_t size)
{
    // Complexes never come from the pool.
    void *block = ObjectType(obj) == ObjComplex ? std::malloc(size) : AllocObject(size);
    if (!block)
        return nullptr;
    if (ObjectType(obj) == ObjComplex)
        ObjRegistryAdd(block);
    std::memcpy(block, obj, size);
    auto *copy = static_cast<TVexaObj *>(block);
    copy->refCount = 0;
    copy->type |= ObjHeapBit;
    return copy;
}

// The child slots of a container: list and program items; a call node's
// leading object, its arguments and its spare slot; the value of a unit;
// the body of a user function. Leaves have none.
int ChildCount(const TVexaObj *obj)
{
    switch (ObjectType(obj)) {
    case ObjList:
    case ObjProgram: return ListCount(obj);
    case ObjCall: return 1 + CallArgCount(obj) + (CallHasSpareSlot(obj) ? 1 : 0);
    case ObjUnit:
    case ObjUserFunction: return 1;
    default: return 0;
    }
}

TVexaObj **ChildSlot(TVexaObj *obj, int i)
{
    switch (ObjectType(obj)) {
    case ObjList:
    case ObjProgram: return &ListItems(obj)[i];
    case ObjCall: return i == 0 ? &As<TCallObj>(obj)->leading : &CallArgs(obj)[i - 1];
    case ObjUnit: return &As<TUnitObj>(obj)->value;
    default: return &As<TUserFunctionObj>(obj)->body;
    }
}

TVexaObj *ChildAt(const TVexaObj *obj, int i) { return *ChildSlot(const_cast<TVexaObj *>(obj), i); }

// A new object with obj's own bytes; every child slot of the copy starts
// out as the static zero (list slots) or null (elsewhere) and is filled
// when its child has been copied. Types 12-15 give error 24.
TVexaObj *CopyShell(const TVexaObj *obj)
{
    const TObjType type = ObjectType(obj);
    if (type >= ObjListInProgress)
        return ErrorObject(ErrInvalidInput);
    if (type == ObjMatrix) {
        TVexaMatrice *block = CloneMatrix(MatrixOf(obj));
        return block ? AdoptMatrix(block) : ErrorObject(ErrInsufficientMemory);
    }
    TVexaObj *copy = CopyBytes(obj, FixedBytes(obj));
    if (!copy)
        return ErrorObject(ErrInsufficientMemory);
    const bool list = type == ObjList || type == ObjProgram;
    for (int i = ChildCount(copy); i-- > 0;)
        *ChildSlot(copy, i) = list ? StaticZero() : nullptr;
    return copy;
}

// Objects held more than once are visited once: a value that contains
// itself repeatedly is small as a graph but exponential as a tree.
bool IsShared(const TVexaObj *obj) { return obj && IsHeapObject(obj) && obj->refCount > 1; }

struct TVisit {
    const TVexaObj *obj;
    int next;
};

} // namespace

// Deep copy without recursion: the stack holds the containers whose children
// are being copied. A child held more than once in the source is copied once
// and the copy shared the same way, so the copy has the source's shape.
TVexaObj *CopyObject(const TVexaObj *obj)
{
    if (!obj)
        return nullptr;
    TVexaObj *root = CopyShell(obj);
    if (IsErrorObject(root) && !IsErrorObject(obj))
        return root;
    struct TCopyFrame {
        const TVexaObj *source;
        TVexaObj *copy;
        int next;
    };
    std::vector<TCopyFrame> stack;
    std::unordered_map<const TVexaObj *, TVexaObj *> copies;
    if (ChildCount(obj) > 0)
        stack.push_back({obj, root, 0});
    TVexaObj *failure = nullptr;
    while (!stack.empty() && !failure) {
        TCopyFrame &top = stack.back();
        if (top.next == ChildCount(top.source)) {
            stack.pop_back();
            continue;
        }
        const int i = top.next++;
        TVexaObj *child = ChildAt(top.source, i);
        if (!child)
            continue;
        TVexaObj **slot = ChildSlot(top.copy, i);
        if (IsShared(child)) {
            const auto known = copies.find(child);
            if (known != copies.end()) {
                RetainObject(known->second);
                *slot = known->second;
                continue;
            }
        }
        TVexaObj *copy = CopyShell(child);
        if (IsErrorObject(copy) && !IsErrorObject(child)) {
            failure = copy;
            break;
        }
        RetainObject(copy);
        *slot = copy;
        if (IsShared(child))
            copies.emplace(child, copy);
        if (ChildCount(child) > 0)
            stack.push_back({child, copy, 0});
    }
    if (failure) {
        ReleaseObject(root);
        return failure;
    }
    return root;
}

TVexaObj *CopyUnitWithValue(const TVexaObj *unit, TVexaObj *value)
{
    TVexaObj *copy = CopyObject(unit);
    if (IsErrorObject(copy))
        return copy;
    DropObjectRef(As<TUnitObj>(copy)->value);
    As<TUnitObj>(copy)->value = value;
    HoldObject(value);
    return copy;
}

namespace {

// Walks the tree under root depth first without recursion, visiting a
// shared object once; enter answers true to stop the walk (and the walk's
// answer is then true). Only the slots that follow answers descend into.
template <typename TEnter, typename TFollow>
bool WalkTree(const TVexaObj *root, TEnter enter, TFollow follow)
{
    if (!root)
        return false;
    if (enter(root))
        return true;
    std::vector<TVisit> stack{{root, 0}};
    std::unordered_set<const TVexaObj *> seen;
    while (!stack.empty()) {
        TVisit &top = stack.back();
        if (top.next == ChildCount(top.obj)) {
            stack.pop_back();
            continue;
        }
        const int i = top.next++;
        const TVexaObj *child = ChildAt(top.obj, i);
        if (!child || !follow(top.obj, i))
            continue;
        if (IsShared(child) && !seen.insert(child).second)
            continue;
        if (enter(child))
            return true;
        if (ChildCount(child) > 0)
            stack.push_back({child, 0});
    }
    return false;
}

// Call arguments only: neither the leading object nor the spare slot.
bool IsArgumentSlot(const TVexaObj *parent, int i)
{
    return ObjectType(parent) != ObjCall || (i >= 1 && i <= CallArgCount(parent));
}

} // namespace

bool TreeContains(const TVexaObj *tree, const TVexaObj *obj)
{
    return WalkTree(
        tree, [obj](const TVexaObj *node) { return node == obj; },
        [](const TVexaObj *parent, int i) { return IsArgumentSlot(parent, i); });
}

bool TreeHasOperand(const TVexaObj *tree)
{
    return WalkTree(
        tree,
        [](const TVexaObj *node) {
            switch (ObjectType(node)) {
            case ObjList:
            case ObjProgram:
            case ObjUnit: return false;
            case ObjCall: {
                const auto *call = As<TCallObj>(node);
                return call->leading || (call->desc && call->desc->store);
            }
            default: return true;
            }
        },
        [](const TVexaObj *parent, int i) {
            return ObjectType(parent) != ObjUserFunction && IsArgumentSlot(parent, i);
        });
}
