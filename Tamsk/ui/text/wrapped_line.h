// The characters of a wrapped line that are drawn: a line break ends its
// line (WrapTextLines keeps it as the line's last character) but has no glyph.
#pragma once

#include "Tamsk/ui/text/text.h"

inline int DrawnLineLength(const char16_t *text, const TTextLine &line)
{
    int length = line.length;
    if (length > 0 && text[line.start + length - 1] == u'\n')
        --length;
    return length;
}
