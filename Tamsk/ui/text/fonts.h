// The firmware's fonts: four faces held in memory (regular, bold, alternate
// and an 8-pixel bitmap face for size 0), rendered by FreeType through its
// cache manager into small glyph bitmaps. Font entries are by bank and size
// index 0..7 (pixel size 8 + 2 x index); a character missing in the bold or
// alternate face is taken from the regular bank of the same size, and one the
// regular face lacks too from a fallback face of that size (its combining
// accents have no advance and draw over the character before them). Size 0
// draws from its bitmap face and, for what that lacks, from the regular
// scalable face at 8 pixels.
#pragma once

#include "Tamsk/ui/drawing/bitmap.h"

#include <cstdint>

enum TFontBank : int { kBankRegular = 0, kBankBold = 1, kBankAlternate = 2 };

struct TFontEntry {
    int faceId = 0;
    bool loaded = false;
    int pixelSize = 0;
    int lineHeight = 0;
    int baseline = 0;
    int ascent = 0;
    int descent = 0;
    int glyphCount = 0;

    // The cached glyph image; false when the cache has none.
    bool LoadGlyph(char16_t character, bool italic, TGlyph &glyph) const;
    // False (outputs 0) when this face has no glyph for the character.
    bool GetGlyphMetrics(char16_t character, bool italic, int &advance, int &top) const;
    // The same without asking the face first: a character it does not map
    // measures as the glyph the cache hands out for it (the face's glyph 0).
    bool GetGlyphMetricsAny(char16_t character, bool italic, int &advance, int &top) const;
    bool HasCharacter(char16_t character) const;
};

// Once before any text is measured or drawn (the first use also runs it).
bool InitFonts();
void DoneFonts();

TFontEntry *GetFont(int sizeIndex, bool bold, bool alternate);
int GetFontHeight(int sizeIndex);
int GetFontBaseline(int sizeIndex);
bool HasGlyph(char16_t character);

// Whether some face (or the private-glyph composer) has the character in
// that size and bank; a character none has draws as a box.
bool CanDrawCharacter(char16_t character, int sizeIndex, bool bold, bool alternate);
// How many characters have been measured or drawn as the box since the
// program started, and the last of them: a screen that adds none shows no
// box.
struct TBoxGlyphs {
    std::uint64_t count = 0;
    char16_t last = 0;
};
TBoxGlyphs BoxGlyphs();

// Metrics and image from the chosen bank, falling back to the regular bank
// and then to the fallback face; the calculator's private characters are
// composed (private_glyphs.h).
bool MeasureGlyph(char16_t character, int sizeIndex, bool bold, bool italic, bool alternate,
                  int &advance, int &top);
bool GetGlyphBitmap(char16_t character, int sizeIndex, bool bold, bool italic, bool alternate,
                    TGlyph &glyph);

// The highest character below U+10000 that the regular font of a size maps; 0: none.
char16_t HighestGlyph(int sizeIndex);
