/*
 * Turns a tree's font size into the line height, baseline and advances used in layout, and
 * supplies the mark texts of empty slots. The settings constructor delegates to the index one, so
 * both pass the same range check.
 */
#include "Tamsk/eqw/layout/eqw_metrics.h"

#include "Tamsk/eqw/nodes/eqw_node_kinds.h"
#include "Tamsk/ui/text/fonts.h"
#include "Tamsk/ui/text/measure_glyph_advance.h"
#include "Tamsk/ui/windows/ui_services.h"

int EqwTextBaseline(int sizeIndex)
{
    return sizeIndex == 2 ? 6 : sizeIndex == 3 ? 8 : 9;
}

TEqwMetrics::TEqwMetrics(int sizeIndex)
{
    // A value outside 0 to 7 falls back to size 1, so 9 and -3 both give 1.
    size = sizeIndex < 0 || sizeIndex > 7 ? 1 : sizeIndex;
    lineHeight = GetFontHeight(size);
    textBaseline = EqwTextBaseline(size);
}

TEqwMetrics::TEqwMetrics(const TEqwTreeSettings &settings)
    : TEqwMetrics(settings.fontSize == -1 ? SystemTextSize() : settings.fontSize)
{
}

int TEqwMetrics::Advance(char16_t character) const
{
    return GlyphAdvance(character, size, false, false, false);
}

int TEqwMetrics::Width(const char16_t *text, int count) const
{
    int sum = 0;
    // Null text has width 0; a count of 0 or more does not stop at a NUL.
    for (int i = 0; text && (count < 0 ? text[i] != 0 : i < count); ++i)
        sum += Advance(text[i]);
    return sum;
}

const char16_t *EqwMarkText(int mark)
{
    switch (mark) {
    case 1: return u"\u25A3";
    case 2: return u"\u25A1";
    case 3:
    case 4: return u"\u00B1";
    case 5: return u"+";
    case 6: return u"-";
    default: return u"";
    }
}
