// Width of one character in a firmware font, without drawing it: the call
// through which the number formatter (CCalcPrintData::CharWidth) and other
// text fitting measure characters in screen pixels.
#pragma once

// Non-zero when the character was measured. Flags A and C choose the
// typeface variant (C first), flag B goes to the glyph lookup with the
// character; both advances receive the horizontal advance in pixels (0 when
// there is no glyph). extra may be null.
int MeasureGlyphAdvance(char16_t character, int sizeIndex, bool flagA, bool flagB, bool flagC,
                        int *advance, int *secondAdvance, int *extra);
