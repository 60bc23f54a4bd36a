// Width of one character in a firmware font, without drawing it: the call
// through which the number formatter and other text fitting measure
// characters in screen pixels.
#pragma once

// Non-zero when the character was measured. The alternate face wins over the
// bold one; italic goes to the glyph lookup with the character. Both advances
// receive the horizontal advance in pixels (0 when there is no glyph); extra
// may be null.
int MeasureGlyphAdvance(char16_t character, int sizeIndex, bool bold, bool italic, bool alternate,
                        int *advance, int *secondAdvance, int *extra);

// The horizontal advance alone; the glyph width source of the layers below.
int GlyphAdvance(char16_t character, int sizeIndex, bool bold, bool italic, bool alternate);
