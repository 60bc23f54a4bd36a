#include "Tamsk/ui/drawing/scroll_bar.h"

#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>

namespace {

std::uint16_t ThumbColour() { return ThemeColour(kThemeGrey); }

} // namespace

TThumb ThumbOf(int height, const TScrollNumbers &n)
{
    if (n.total <= 0 || n.visible >= n.total)
        return {0, height};
    std::int64_t length = std::int64_t(height) * std::max(n.visible, 0) / n.total;
    // At least 15 pixels, so that a long list still has a thumb to see and touch.
    int thumb = int(std::min<std::int64_t>(std::max<std::int64_t>(length, kMinThumbLength),
                                           std::max(height, 0)));
    int offset = int(std::int64_t(n.first) * (height - thumb) / (n.total - std::max(n.visible, 0)));
    // The last rows shown: the thumb reaches the bottom of the bar.
    if (n.first + n.visible >= n.total)
        thumb = height - offset;
    return {offset, thumb};
}

bool DrawScrollBar(Cbitmap *bitmap, int x, int y, int height, int total, int first, int visible,
                   std::uint16_t colour)
{
    if (visible >= total)
        return false;
    if (first < 0 || first >= total) {
        bitmap->Rect(x, y, kScrollBarWidth, height, colour, colour);
        return true;
    }
    TThumb thumb = ThumbOf(height, {total, first, visible});
    int top = y + thumb.offset, bottom = top + thumb.length - 1;
    std::uint16_t fill = ThumbColour();
    // Outer lines and track, all in the caller's colour.
    bitmap->Rect(x, y, kScrollBarWidth, height, colour, colour);
    // The thumb: a 3-pixel box closed by one-pixel caps in the middle column.
    bitmap->VLine(x + 2, top, bottom, fill, 255);
    if (bottom - top >= 2)
        bitmap->Rect(x + 1, top + 1, 3, bottom - top - 1, fill, fill);
    return true;
}

bool DrawWindowScrollBar(Cwindow *window, const TScrollNumbers &numbers)
{
    return DrawScrollBar(window, 0, 0, window->height, numbers.total, numbers.first,
                         numbers.visible, ThemeColour(kThemeBackground));
}
