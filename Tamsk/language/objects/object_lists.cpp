/*
 * Inserts and deletes build a new list or program of the source's type and leave the source alone;
 * kept items are retained, so both lists share them. Replacement instead changes the given list in
 * place. The first two answer an error object on a wrong type, the last does nothing.
 */
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"

#include <algorithm>

namespace {

bool IsItemList(const TVexaObj *obj)
{
    return IsObjectOfType(obj, ObjList) || IsObjectOfType(obj, ObjProgram);
}

// A new list of the source's type whose slots the caller fills; every slot
// holds the static zero until then.
TVexaObj *NewLike(const TVexaObj *source, int n)
{
    TVexaObj *list = NewList(n);
    if (!IsErrorObject(list))
        list->type = static_cast<std::uint8_t>((list->type & ~ObjTypeMask) | ObjectType(source));
    return list;
}

// Does not release what the slot held, so use it only on slots still holding the static zero.
void Store(TVexaObj *list, int i, TVexaObj *item)
{
    RetainObject(item);
    ListItems(list)[i] = item;
}

} // namespace

TVexaObj *ListInsertItems(const TVexaObj *list, int from, int to)
{
    if (!IsItemList(list))
        return ErrorObject(ErrBadArgumentType);
    const int count = ListCount(list);
    // With to 0, from is a number of zeros to append: count 5, from 3 gives the range 5 to 8.
    if (to == 0) {
        to = count + std::max(from, 0);
        from = count;
    }
    const int inserted = std::max(to - from, 0);
    from = std::clamp(from, 0, count);
    if (count + inserted > ListItemLimit)
        return ErrorObject(ErrInsufficientMemory);
    TVexaObj *out = NewLike(list, count + inserted);
    if (IsErrorObject(out))
        return out;
    for (int i = 0; i < count; ++i)
        Store(out, i < from ? i : i + inserted, ListItems(list)[i]);
    return out;
}

TVexaObj *ListDeleteItems(const TVexaObj *list, int from, int to)
{
    if (!IsItemList(list))
        return ErrorObject(ErrBadArgumentType);
    const int count = ListCount(list);
    // With to 0, from counts items off the end: count 5, from 2 deletes indexes 3 and 4.
    if (to == 0) {
        to = count;
        from = count - std::max(from, 0);
    }
    from = std::clamp(from, 0, count);
    to = std::clamp(to, from, count);
    TVexaObj *out = NewLike(list, count - (to - from));
    if (IsErrorObject(out))
        return out;
    int j = 0;
    for (int i = 0; i < count; ++i) {
        if (i < from || i >= to)
            Store(out, j++, ListItems(list)[i]);
    }
    return out;
}

void ListReplaceItem(TVexaObj *list, int i, TVexaObj *obj)
{
    if (!IsItemList(list) || i < 0 || i >= ListCount(list))
        return;
    if (!obj)
        obj = StaticZero();
    // Retained first, since obj may be the slot's own item with no other holder.
    RetainObject(obj);
    ReleaseObjectRef(ListItems(list)[i]);
    ListItems(list)[i] = obj;
}
