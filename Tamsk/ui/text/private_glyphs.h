// The calculator's own characters in the private-use area (the means x̄ and
// p̂, the imaginary unit, the reciprocal's superscript minus one, the italic
// x of the CAS settings) that no stock face has. Each is drawn from
// characters the faces do have: a base with a mark above it, a base in the
// italic slant, or two characters side by side. The font lookup asks here
// first, so every text, measure and picture shows them like any glyph.
#pragma once

#include "Tamsk/ui/drawing/bitmap.h"

#include <span>

enum TPrivateGlyphLayout : int {
    kPrivateMarkAbove,   // the mark centred one pixel above the base's ink
    kPrivateSlanted,     // the base in the italic slant
    kPrivateSideBySide,  // the base, then the second character after it
};

struct TPrivateGlyph {
    char16_t code;
    TPrivateGlyphLayout layout;
    char16_t base;
    char16_t second;   // the mark or the following character; 0 for none
};

// The private characters, in code order.
std::span<const TPrivateGlyph> PrivateGlyphs();
bool IsPrivateGlyph(char16_t character);

// The glyph of a private character in a size and style, made once and kept
// for the life of the program (its pixels are 8-bit coverage). False for any
// other character, or when a part is missing from every face.
bool ComposePrivateGlyph(char16_t character, int sizeIndex, bool bold, bool italic, bool alternate,
                         TGlyph &glyph);
