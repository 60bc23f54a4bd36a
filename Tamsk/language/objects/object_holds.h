// The reference-count steps of objects, inline for the evaluator's hot
// paths; RetainObject and ReleaseObjectRef are these same steps. Static and
// saturated objects are never counted; the last release frees the object.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

#include <cstdint>

inline constexpr std::uint16_t ObjectCountSaturated = 0xFFFF;

void ReleaseObject(TVexaObj *obj);

inline bool IsCountedObject(const TVexaObj *obj)
{
    return obj && IsHeapObject(obj) && obj->refCount != ObjectCountSaturated;
}

inline void HoldObject(TVexaObj *obj)
{
    if (IsCountedObject(obj))
        ++obj->refCount;
}

// Takes back one reference; the object is freed when that was the last.
inline void DropObjectRef(TVexaObj *obj)
{
    if (!IsCountedObject(obj))
        return;
    if (obj->refCount > 0 && --obj->refCount > 0)
        return;
    ReleaseObject(obj);
}

// Puts obj in a slot that holds its object: obj is held before the old one
// is let go, so storing what the slot holds already keeps it.
inline void ReplaceHeld(TVexaObj *&slot, TVexaObj *obj)
{
    HoldObject(obj);
    DropObjectRef(slot);
    slot = obj;
}

// Frees a value that nobody holds (a new answer not taken up).
inline void DropUnheld(TVexaObj *obj)
{
    if (obj && IsHeapObject(obj) && obj->refCount == 0)
        ReleaseObject(obj);
}

// Takes back one reference without freeing the object.
inline void UnholdObject(TVexaObj *obj)
{
    if (IsCountedObject(obj) && obj->refCount > 0)
        --obj->refCount;
}
