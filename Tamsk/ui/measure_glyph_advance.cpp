#include "Tamsk/ui/measure_glyph_advance.h"

#include "Tamsk/ui/fonts.h"

#include <algorithm>

// The glyph's advance in the firmware font of that size: flag A the bold
// face, flag C the alternate face (it wins), flag B italic; a character the
// chosen face lacks comes from the regular face. Sizes above the largest
// font (index 7) measure in the largest.
int MeasureGlyphAdvance(char16_t character, int sizeIndex, bool flagA, bool flagB, bool flagC,
                        int *advance, int *secondAdvance, int *extra)
{
    int width = 0, top = 0;
    const bool measured =
        MeasureGlyph(character, std::clamp(sizeIndex, 0, 7), flagA, flagB, flagC, width, top);
    if (advance)
        *advance = width;
    if (secondAdvance)
        *secondAdvance = width;
    if (extra)
        *extra = top;
    return measured ? 1 : 0;
}
