#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/object_memory.h"
#include "Tamsk/language/objects/objects.h"

#include <vector>

namespace {

// Objects whose count reached 0 and whose children are still to be dropped.
// Freeing works through this list instead of recursing, so a tree of any
// depth is freed in constant machine stack; a release that happens while the
// list is being drained (a CAS hook, say) only adds to it.
thread_local std::vector<TVexaObj *> g_pending;
thread_local bool g_draining = false;
// Room kept between releases: the items of the longest list, so that
// freeing lists of results again and again does not map and unmap memory.
constexpr std::size_t kKeptPending = 16384;
static_assert(kKeptPending >= ListItemLimit);

// Drops one stored reference; a child that nobody owns any more is queued.
void DropChild(TVexaObj *child)
{
    if (!child || !IsHeapObject(child) || child->refCount == ObjectCountSaturated)
        return;
    if (child->refCount > 0 && --child->refCount > 0)
        return;
    g_pending.push_back(child);
}

void DropItems(TVexaObj *const *items, int n)
{
    for (int i = n; i-- > 0;)
        DropChild(items[i]);
}

void DropChildren(TVexaObj *obj)
{
    switch (ObjectType(obj)) {
    case ObjList:
    case ObjProgram:
        DropItems(ListItems(obj), ListCount(obj));
        break;
    case ObjCall:
        DropChild(As<TCallObj>(obj)->leading);
        DropItems(CallArgs(obj), CallArgCount(obj) + (CallHasSpareSlot(obj) ? 1 : 0));
        break;
    case ObjUnit:
        DropChild(As<TUnitObj>(obj)->value);
        break;
    case ObjUserFunction:
        DropChild(As<TUserFunctionObj>(obj)->body);
        break;
    case ObjListInProgress:
        DropChild(As<TListInProgressObj>(obj)->call);
        DropChild(As<TListInProgressObj>(obj)->result);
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

// Whether freeing obj drops references of its own (the types DropChildren
// visits).
bool HoldsChildren(const TVexaObj *obj)
{
    switch (ObjectType(obj)) {
    case ObjList:
    case ObjProgram:
    case ObjCall:
    case ObjUnit:
    case ObjUserFunction:
    case ObjListInProgress:
    case ObjCas: return true;
    default: return false;
    }
}

void FreeOne(TVexaObj *obj)
{
    ObjRegistryRemove(obj);
    DropChildren(obj);
    FreeObjectMemory(obj);
}

} // namespace

int RetainObject(TVexaObj *obj)
{
    if (!obj || !IsHeapObject(obj))
        return 1;
    HoldObject(obj);
    return obj->refCount;
}

void ReleaseObjectRef(TVexaObj *obj) { DropObjectRef(obj); }

void ReleaseObject(TVexaObj *obj)
{
    if (!obj || !IsHeapObject(obj) || obj->refCount != 0)
        return;
    if (g_draining) {
        g_pending.push_back(obj);
        return;
    }
    if (!HoldsChildren(obj)) {
        FreeOne(obj);
        return;
    }
    g_draining = true;
    FreeOne(obj);
    while (!g_pending.empty()) {
        TVexaObj *next = g_pending.back();
        g_pending.pop_back();
        FreeOne(next);
    }
    // A very wide tree leaves a long list behind; give that memory back.
    if (g_pending.capacity() > kKeptPending)
        std::vector<TVexaObj *>().swap(g_pending);
    g_draining = false;
}
