/*
 * Copies objects deeply and searches their trees, in both cases by recursion over the child slots.
 * CopyObject duplicates a node's own bytes through FixedBytes and CopyBytes, blanks the child
 * pointers that came along, and fills them through CopyChild, which calls CopyObject again. The
 * first failure stops the filling, frees the partial copy and comes back as an error object.
 * TreeContains and TreeHasOperand only read and stop at the first hit.
 */
#include "Tamsk/language/builtin_desc.h"
#include "Tamsk/language/error_objects.h"
#include "Tamsk/language/object_memory.h"
#include "Tamsk/language/objects.h"
#include "Tamsk/toolboxes/wide_text.h"

#include <cstdlib>
#include <cstring>

namespace {

// Native bytes of the fixed part of an object that is copied byte for byte.
std::size_t FixedBytes(const TVexaObj *obj)
{
    // These sizes must agree with what the constructors allocate: a string of 3 units takes 8 + 2
    // * 3 = 14 bytes here and in NewString.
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
        // The spare slot lies behind the counted arguments, so it is added to the size separately.
        return CallArgsOffset +
               sizeof(TVexaObj *) * static_cast<std::size_t>(CallArgCount(obj) + (CallHasSpareSlot(obj) ? 1 : 0));
    // CopyObject handles matrices and the types from ObjListInProgress on before it asks for a
    // size.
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
    // The header bytes brought the source's count along. The copy has no holder yet, and it needs
    // the heap bit for retain and release to act on it even when the source was static.
    copy->refCount = 0;
    copy->type |= ObjHeapBit;
    return copy;
}

// A copied child, retained by its new parent; null children stay null. On
// failure the error object is answered through failure.
TVexaObj *CopyChild(TVexaObj *child, TVexaObj **failure)
{
    // After a failure further calls do nothing, so the first error is the one reported.
    if (!child || *failure)
        return nullptr;
    TVexaObj *copy = CopyObject(child);
    // An error object may be an ordinary child, so an error result means failure only when the
    // child was not an error itself.
    if (IsErrorObject(copy) && !IsErrorObject(child)) {
        *failure = copy;
        return nullptr;
    }
    RetainObject(copy);
    return copy;
}

} // namespace

TVexaObj *CopyObject(const TVexaObj *obj)
{
    if (!obj)
        return nullptr;
    const TObjType type = ObjectType(obj);
    if (type >= ObjListInProgress)
        return ErrorObject(ErrInvalidInput);
    if (type == ObjMatrix) {
        // The clone is a bare block until AdoptMatrix registers it and gives it a heap header with
        // count 0.
        TVexaMatrice *block = CloneMatrix(MatrixOf(obj));
        return block ? AdoptMatrix(block) : ErrorObject(ErrInsufficientMemory);
    }
    TVexaObj *copy = CopyBytes(obj, FixedBytes(obj));
    if (!copy)
        return ErrorObject(ErrInsufficientMemory);

    // Children are copied deeply; until every copy is stored the slots of the
    // new object must not point at the source's children.
    TVexaObj *failure = nullptr;
    switch (type) {
    case ObjList:
    case ObjProgram: {
        TVexaObj **items = ListItems(copy);
        const int n = ListCount(copy);
        // List slots use the static zero as placeholder where call slots use null, in line with
        // HoldOrZero, which keeps null out of lists.
        for (int i = 0; i < n; ++i)
            items[i] = StaticZero();
        for (int i = 0; i < n && !failure; ++i) {
            TVexaObj *item = CopyChild(ListItems(obj)[i], &failure);
            items[i] = item ? item : StaticZero();
        }
        break;
    }
    case ObjCall: {
        auto *node = As<TCallObj>(copy);
        TVexaObj **args = CallArgs(copy);
        const int n = CallArgCount(copy) + (CallHasSpareSlot(copy) ? 1 : 0);
        node->leading = nullptr;
        for (int i = 0; i < n; ++i)
            args[i] = nullptr;
        node->leading = CopyChild(As<TCallObj>(obj)->leading, &failure);
        for (int i = 0; i < n && !failure; ++i)
            args[i] = CopyChild(CallArgs(obj)[i], &failure);
        break;
    }
    case ObjUnit:
        As<TUnitObj>(copy)->value = nullptr;
        As<TUnitObj>(copy)->value = CopyChild(As<TUnitObj>(obj)->value, &failure);
        break;
    case ObjUserFunction:
        As<TUserFunctionObj>(copy)->body = nullptr;
        As<TUserFunctionObj>(copy)->body = CopyChild(As<TUserFunctionObj>(obj)->body, &failure);
        break;
    default:
        break;
    }
    if (failure) {
        // The copy still has count 0, which ReleaseObject requires. Freeing it also drops the
        // children stored so far.
        ReleaseObject(copy);
        return failure;
    }
    return copy;
}

// Searches by identity: an equal object at another address does not match. Inside a call only the
// counted arguments are searched, not the leading object or the spare slot.
bool TreeContains(const TVexaObj *tree, const TVexaObj *obj)
{
    if (!tree)
        return false;
    if (tree == obj)
        return true;
    switch (ObjectType(tree)) {
    case ObjList:
    case ObjProgram:
        for (int i = 0; i < ListCount(tree); ++i) {
            if (TreeContains(ListItems(tree)[i], obj))
                return true;
        }
        return false;
    case ObjCall:
        for (int i = 0; i < CallArgCount(tree); ++i) {
            if (TreeContains(CallArgs(tree)[i], obj))
                return true;
        }
        return false;
    case ObjUnit:
        return TreeContains(As<TUnitObj>(tree)->value, obj);
    case ObjUserFunction:
        return TreeContains(As<TUserFunctionObj>(tree)->body, obj);
    default:
        return false;
    }
}

// Lists, programs and units answer for their children, so an empty list gives false and {5} gives
// true. A call answers true at once when it has a leading object or its descriptor has store set,
// and otherwise asks its arguments. Any other object, a user function included, counts as an
// operand without a look inside.
bool TreeHasOperand(const TVexaObj *tree)
{
    if (!tree)
        return false;
    switch (ObjectType(tree)) {
    case ObjList:
    case ObjProgram:
        for (int i = 0; i < ListCount(tree); ++i) {
            if (TreeHasOperand(ListItems(tree)[i]))
                return true;
        }
        return false;
    case ObjCall: {
        const auto *node = As<TCallObj>(tree);
        if (node->leading || (node->desc && node->desc->store))
            return true;
        for (int i = 0; i < CallArgCount(tree); ++i) {
            if (TreeHasOperand(CallArgs(tree)[i]))
                return true;
        }
        return false;
    }
    case ObjUnit:
        return TreeHasOperand(As<TUnitObj>(tree)->value);
    default:
        return true;
    }
}
