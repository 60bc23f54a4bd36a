#include "Tamsk/ui/measure_glyph_advance.h"

// Interim metrics until the firmware fonts measure real glyphs: every
// printable character occupies a cell of 60 % of the font's pixel size
// (8 + 2 x size index, rounded up); control characters have no glyph.
int MeasureGlyphAdvance(char16_t character, int sizeIndex, bool flagA, bool flagB, bool flagC,
                        int *advance, int *secondAdvance, int *extra)
{
    const int pixelSize = 8 + 2 * (sizeIndex & 7);
    const bool printable = character >= 0x20 && character != 0x7F;
    const int width = printable ? (pixelSize * 3 + 4) / 5 : 0;
    if (advance)
        *advance = width;
    if (secondAdvance)
        *secondAdvance = width;
    if (extra)
        *extra = 0;
    return printable ? 1 : 0;
}
