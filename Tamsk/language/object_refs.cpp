/*
 * Counts the holders of heap objects and frees an object together with its children once nobody
 * holds it. ReleaseObjectRef gives up one reference and passes on to ReleaseObject at 0; that
 * drops the children, which run through the same path, so a tree is freed by recursion. Objects
 * without the heap bit are left untouched.
 */
#include "Tamsk/language/cas_handle.h"
#include "Tamsk/language/object_memory.h"
#include "Tamsk/language/objects.h"

namespace {

constexpr std::uint16_t kSaturatedCount = 0xFFFF;

// A stored child loses its reference and is freed at 0.
void DropChild(TVexaObj *child)
{
    if (child && IsHeapObject(child))
        ReleaseObjectRef(child);
}

void DropItems(TVexaObj *const *items, int n)
{
    for (int i = n; i-- > 0;)
        DropChild(items[i]);
}

void ReleaseChildren(TVexaObj *obj)
{
    switch (ObjectType(obj)) {
    case ObjList:
    case ObjProgram:
        DropItems(ListItems(obj), ListCount(obj));
        break;
    case ObjCall:
        ReleaseObjectRef(As<TCallObj>(obj)->leading);
        DropItems(CallArgs(obj), CallArgCount(obj) + (CallHasSpareSlot(obj) ? 1 : 0));
        break;
    case ObjUnit:
        ReleaseObjectRef(As<TUnitObj>(obj)->value);
        break;
    case ObjUserFunction:
        ReleaseObjectRef(As<TUserFunctionObj>(obj)->body);
        break;
    case ObjListInProgress:
        ReleaseObjectRef(As<TListInProgressObj>(obj)->call);
        ReleaseObjectRef(As<TListInProgressObj>(obj)->result);
        break;
    case ObjCas: {
        auto *cas = As<TCasObj>(obj);
        if (cas->gen && CasHooks().release)
            CasHooks().release(cas->gen);
        cas->gen = nullptr;
        break;
    }
    default:
        break;
    }
}

} // namespace

int RetainObject(TVexaObj *obj)
{
    if (!obj || !IsHeapObject(obj))
        return 1;
    // A count that reaches 0xFFFF stays there. It is no longer exact, so ReleaseObjectRef never
    // frees such an object.
    if (obj->refCount != kSaturatedCount)
        ++obj->refCount;
    return obj->refCount;
}

void ReleaseObjectRef(TVexaObj *obj)
{
    if (!obj || !IsHeapObject(obj) || obj->refCount == kSaturatedCount)
        return;
    // A count of 0 belongs to a new object that nobody retained; it is freed without a decrement,
    // which would wrap around.
    if (obj->refCount > 0 && --obj->refCount > 0)
        return;
    ReleaseObject(obj);
}

void ReleaseObject(TVexaObj *obj)
{
    if (!obj || !IsHeapObject(obj) || obj->refCount != 0)
        return;
    ObjRegistryRemove(obj);
    // The child pointers are read from the block, so its memory goes last.
    ReleaseChildren(obj);
    FreeObjectMemory(obj);
}
