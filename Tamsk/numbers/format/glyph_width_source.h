// Character widths in screen pixels belong to the fonts of the UI layer. The
// number formatter and the text builder fit texts through this source, which
// the UI layer's fonts install; until then every character measures 0.
#pragma once

// The advance of one character in the font of that size index and style;
// 0 when the font has no glyph for it.
using TGlyphWidthSource = int (*)(char16_t character, int sizeIndex, bool bold, bool italic, bool alternate);

void SetGlyphWidthSource(TGlyphWidthSource source);
int GlyphWidth(char16_t character, int sizeIndex, bool bold, bool italic, bool alternate);
