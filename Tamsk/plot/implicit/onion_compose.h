// Composing rows of a store's planes into RGB555 pixels, for commits and
// for the scaled drawing (which may put substitute relation planes, read
// as a single column of blocks, in place of the store's own).
#pragma once

#include "Tamsk/plot/implicit/onion.h"

struct TOnionComposer {
    const ABCOnion *onion;
    // Null: the store's planes; else a full array of plane pointers.
    std::uint32_t *const *planes;
    bool substituteLayers;

    // Window pixels wx0..wx1 (inclusive) of row wy into out.
    void ComposeRow(int wx0, int wx1, int wy, std::uint16_t *out) const;
};

// The RGB555 colour of a decoration code: 1 axes, 2 grid, 3 dots.
std::uint16_t OnionDecorationColour(int code);
