// Vectors of CAS values through their handles: reading an element, and
// copies with one element replaced, inserted or removed.
#include "Tamsk/builtins/cas/conversion/cas_vectors.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"

using namespace casbind;

namespace {

// The vector of a handle, null for anything else.
const giac::vecteur *VectorOf(const void *handle)
{
    // The helpers here take no lock, so the exported functions take TCasLock before calling them.
    // The pointer returned leads into the handle's own value and must not be used once that value
    // is released.
    const TCasValue *value = CasValueOf(handle);
    if (!value || value->foreign || value->value.type != giac::_VECT)
        return nullptr;
    return value->value._VECTptr;
}

// Something that is not a vector counts as subtype 0, a plain vector, so the functions that take a
// pattern handle also accept other values.
int SubtypeOf(const void *handle)
{
    const giac::vecteur *v = VectorOf(handle);
    return v ? CasValueOf(handle)->value.subtype : 0;
}

void *NewVector(const giac::vecteur &items, int subtype)
{
    return NewCasValue(giac::gen(items, static_cast<short>(subtype)));
}

// There is no check for null, so callers test the element's handle first. The reference leads into
// the handle's record, and callers copy from it.
const giac::gen &ElementOf(const void *handle) { return CasValueOf(handle)->value; }

} // namespace

// Answers -1 for something that is not a vector, which keeps it apart from an empty vector's 0.
int CasVectorLength(const void *handle)
{
    TCasLock lock;
    const giac::vecteur *v = VectorOf(handle);
    return v ? static_cast<int>(v->size()) : -1;
}

// Indexes count from 0, and one out of range gives null. A standard exception from giac or from
// allocation also ends as null, here and in the functions below, so callers have one failure to
// test for.
void *CasVectorElement(const void *handle, int i)
{
    TCasLock lock;
    try {
        const giac::vecteur *v = VectorOf(handle);
        if (!v || i < 0 || i >= static_cast<int>(v->size()))
            return nullptr;
        return NewCasValue((*v)[static_cast<std::size_t>(i)]);
    } catch (const std::exception &) {
        return nullptr;
    }
}

void *CasVectorReplace(const void *handle, int i, const void *element)
{
    TCasLock lock;
    try {
        const giac::vecteur *v = VectorOf(handle);
        if (!v || !element || i < 0 || i >= static_cast<int>(v->size()))
            return nullptr;
        // The change is made on a copy because handles can share one vector, and writing in place
        // would show through the others. The subtype is carried over, so a list stays a list.
        giac::vecteur items = *v;
        items[static_cast<std::size_t>(i)] = ElementOf(element);
        return NewVector(items, SubtypeOf(handle));
    } catch (const std::exception &) {
        return nullptr;
    }
}

void *CasVectorInsert(const void *handle, int i, const void *element)
{
    TCasLock lock;
    try {
        const giac::vecteur *v = VectorOf(handle);
        // Here i may equal the length, which appends: inserting x at 2 into [1, 2] gives [1, 2,
        // x].
        if (!v || !element || i < 0 || i > static_cast<int>(v->size()))
            return nullptr;
        giac::vecteur items = *v;
        items.insert(items.begin() + i, ElementOf(element));
        return NewVector(items, SubtypeOf(handle));
    } catch (const std::exception &) {
        return nullptr;
    }
}

void *CasVectorErase(const void *handle, int i)
{
    TCasLock lock;
    try {
        const giac::vecteur *v = VectorOf(handle);
        if (!v || i < 0 || i >= static_cast<int>(v->size()))
            return nullptr;
        giac::vecteur items = *v;
        // Removing the last remaining element gives an empty vector of the same subtype, not null.
        items.erase(items.begin() + i);
        return NewVector(items, SubtypeOf(handle));
    } catch (const std::exception &) {
        return nullptr;
    }
}

void *CasInteger(int n)
{
    TCasLock lock;
    try {
        return NewCasValue(giac::gen(n));
    } catch (const std::exception &) {
        return nullptr;
    }
}

// Gives [0], or [[0]] when matrix is set. The outer vector takes the subtype of like, and the
// inner row is a plain vector.
void *CasZeroVector(const void *like, bool matrix)
{
    TCasLock lock;
    try {
        const int subtype = SubtypeOf(like);
        giac::vecteur zero(1, giac::gen(0));
        if (!matrix)
            return NewVector(zero, subtype);
        return NewVector(giac::vecteur(1, giac::gen(zero, 0)), subtype);
    } catch (const std::exception &) {
        return nullptr;
    }
}

void *CasEmptyVector(const void *like)
{
    TCasLock lock;
    try {
        return NewVector(giac::vecteur(), SubtypeOf(like));
    } catch (const std::exception &) {
        return nullptr;
    }
}

// A count of 0 gives an empty plain vector, while a negative one is refused before the cast to
// size_t could make it huge.
void *CasZeros(int n)
{
    TCasLock lock;
    try {
        if (n < 0)
            return nullptr;
        return NewVector(giac::vecteur(static_cast<std::size_t>(n), giac::gen(0)), 0);
    } catch (const std::exception &) {
        return nullptr;
    }
}
