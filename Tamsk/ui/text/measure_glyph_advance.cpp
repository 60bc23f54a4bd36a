#include "Tamsk/ui/text/measure_glyph_advance.h"

#include "Tamsk/ui/text/fonts.h"

#include <algorithm>

// A character the chosen face lacks comes from the regular face. Sizes above
// the largest font (index 7) measure in the largest.
int MeasureGlyphAdvance(char16_t character, int sizeIndex, bool bold, bool italic, bool alternate,
                        int *advance, int *secondAdvance, int *extra)
{
    int width = 0, top = 0;
    const bool measured =
        MeasureGlyph(character, std::clamp(sizeIndex, 0, 7), bold, italic, alternate, width, top);
    if (advance)
        *advance = width;
    if (secondAdvance)
        *secondAdvance = width;
    if (extra)
        *extra = top;
    return measured ? 1 : 0;
}

int GlyphAdvance(char16_t character, int sizeIndex, bool bold, bool italic, bool alternate)
{
    int advance = 0;
    MeasureGlyphAdvance(character, sizeIndex, bold, italic, alternate, &advance, nullptr, nullptr);
    return advance;
}
