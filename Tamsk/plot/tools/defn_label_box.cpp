#include "Tamsk/plot/tools/defn_label_box.h"

namespace {

std::uint32_t Widen(unsigned c)
{
    c &= 31;
    return (c << 3) | (c >> 2);
}

// Red in bits 0-7, green 8-15, blue 16-23.
std::uint32_t ColourValueOf(std::uint16_t rgb555)
{
    return Widen(rgb555 >> 10) | Widen(rgb555 >> 5) << 8 | Widen(rgb555) << 16;
}

} // namespace

int LabelBoxX(bool onLeft, int width) { return onLeft ? -1 : width - 49; }

bool LabelBoxOnLeft(bool onLeft, int cursorX, int cursorY, int width)
{
    if (cursorY >= LabelBoxCursorRows)
        return onLeft;
    // Near the left edge the box stays on the right, whatever side it is
    // on now: the next repaint must not bring it back over the cursor.
    if (cursorX < LabelBoxReach)
        return false;
    if (width - cursorX >= LabelBoxReach)
        return true;
    return onLeft;
}

bool IsInLabelBox(bool onLeft, int x, int y, int width)
{
    const int x0 = LabelBoxX(onLeft, width);
    return y < LabelBoxCursorRows && x >= x0 && x < x0 + LabelBoxReach;
}

bool ChooseCurveColour(TCurveSet &set, int k, std::uint16_t rgb555)
{
    if (rgb555 & NoPickedColour)
        return false;
    const int curve = set.CurveIndex(k);
    if (curve < 0 || k >= set.loaded || !set.ops || !set.ops->colour || !set.ops->setColour)
        return false;
    const int half = 0;
    const std::uint32_t colour = ColourValueOf(rgb555);
    if (colour == set.ops->colour(curve, half))
        return false;
    set.ops->setColour(curve, half, colour);
    return true;
}
