// The names an expression uses, for the lists of variables that the apps
// and the CAS ask for: each name once, as qualifier "." name or the name
// alone, the bound variables of ∂ and ∫ left out.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

#include <cstdint>

// The buffer that collects names: UTF-16 names each ended by 0, in a heap
// block (std::malloc) of capacity units, used units filled.
struct TIdentifierBuffer {
    char16_t *text = nullptr;
    int used = 0;
    int capacity = 0;
    int count = 0;
    // The first unit is kept for the count.
    bool countPrefix = false;
};

// Appends the names of tree that are not yet in the buffer and are not
// among the excluded names. Error 38 (nothing more collected) for a tree
// nested too deep or when memory runs out, else 0.
int CollectIdentifiers(const TVexaObj *tree, TIdentifierBuffer *buffer, const char16_t *const *exclusions,
                       int exclusionCount);

inline constexpr std::uint32_t ListNamesUnexpanded = 0x1;   // the tree is not expanded first
inline constexpr std::uint32_t ListNamesCountFirst = 0x2;   // the first unit holds the count

// The names of tree as one heap buffer (std::malloc, shrunk to its used
// length; the caller frees it), *out; the number of names. Unless
// ListNamesUnexpanded is set, definitions are expanded first
// (TransformTree). A failure gives -38 (or -code) and no buffer.
int ListIdentifiers(const TVexaObj *tree, char16_t **out, std::uint32_t flags);
