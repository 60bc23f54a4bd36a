// The definition-expanding transform used before plotting, root finding,
// integration and name listing: calls of app functions (F1, R1, U1, V1, X1,
// Y1 ...), of app expressions (E1 ...) and of user variables holding a
// one-statement function are replaced by their definitions with the
// arguments put in, recursively, with a stack of the names being expanded
// so that a definition that refers to itself is expanded only once. Copy on
// write: an unchanged tree comes back as the very same object.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

#include <cstdint>

// The names being expanded: identifier objects (each holding a reference),
// searched from the top. Grows by 16 entries.
struct TNameStack {
    TVexaObj **items = nullptr;
    int capacity = 0;
    int top = 0;

    TNameStack() = default;
    ~TNameStack();
    TNameStack(const TNameStack &) = delete;
    TNameStack &operator=(const TNameStack &) = delete;

    // False when memory runs out.
    bool Push(TVexaObj *identifier);
    // The identifier taken off (its reference is the caller's), or null.
    TVexaObj *Pop();
    bool Contains(const char16_t *name) const;
};

// Called first on every object: false leaves the object as it is.
using TTransformCallback = bool (*)(const TVexaObj *object, int *depth, void *extra);

inline constexpr std::uint32_t TransformRecallVariables = 0x1;   // calls of variables become their values
inline constexpr std::uint32_t TransformSkipUnevaluated = 0x2;   // arguments a built-in leaves unevaluated stay

struct TTransformParams {
    TVexaObj *object = nullptr;
    int depth = 40;                  // levels: at most depth - 1 below the top are transformed
    TTransformCallback callback = nullptr;
    TNameStack *names = nullptr;
    std::uint32_t flags = 0;
    void *extra = nullptr;
};

// The transformed object: the object itself when nothing changed, else a new
// object (count 0); the first error a nested expansion or the callback
// produces. The given object is never modified.
TVexaObj *TransformTree(TTransformParams *params);
// TransformTree with one reference held on the object meanwhile, and a
// local name stack when none is given.
TVexaObj *TransformObject(TVexaObj *object, int depth, TTransformCallback callback, TNameStack *names,
                          std::uint32_t flags, void *extra);
