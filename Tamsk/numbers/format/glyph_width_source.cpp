/*
 * Forwards each width measurement to one process-wide function; the release store pairs with the
 * acquire load, so a thread that sees the function also sees its setup.
 */
#include "Tamsk/numbers/format/glyph_width_source.h"

#include <atomic>

namespace {

std::atomic<TGlyphWidthSource> g_source{nullptr};

} // namespace

void SetGlyphWidthSource(TGlyphWidthSource source)
{
    g_source.store(source, std::memory_order_release);
}

int GlyphWidth(char16_t character, int sizeIndex, bool bold, bool italic, bool alternate)
{
    const TGlyphWidthSource source = g_source.load(std::memory_order_acquire);
    return source ? source(character, sizeIndex, bold, italic, alternate) : 0;
}
