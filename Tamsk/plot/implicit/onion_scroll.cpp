// Scrolling a store: whole blocks move the planes, the rest goes into the
// origins.
#include "Tamsk/plot/implicit/onion.h"

#include <algorithm>

namespace {

// The block move of one direction and the new origin (see ABCOnion::Scroll).
int BlockMove(int c, int blocks, int windowSize, std::uint8_t &origin)
{
    const int o = origin;
    int move = 0;
    if (c >= 0) {
        // Rounds (c - o) / 32 up, so the origin cannot go below 0: o = 10, c = 50 gives move 2 and
        // origin 24.
        const int s = c - o + 31;
        move = s > 0 ? s / 32 : 0;
    } else {
        // Moves left only as far as needed to keep the window's far edge inside the plane. With 11
        // blocks, window 320, o = 10 and c = -40, s is -49, move -1 and the origin 18, ending at
        // 338 of 352.
        const int s = 32 * blocks + c - windowSize - o - 31;
        move = s < 0 ? -((-s) / 32) : 0;
    }
    origin = std::uint8_t(o + 32 * move - c);
    return move;
}

} // namespace

int ABCOnion::Scroll(int dx, int dy, TOnionRect uncovered[2])
{
    const int w = m_target ? m_target->width : 0, h = m_target ? m_target->height : 0;
    const int ox = BlockMove(dx, overlayCols, w, overlayOriginX);
    const int oy = BlockMove(dy, overlayRows, h, overlayOriginY);
    const int lx = BlockMove(dx, layerCols, w, layerOriginX);
    const int ly = BlockMove(dy, layerRows, h, layerOriginY);
    m_lastShift = {32 * lx, 32 * ly};
    PlaneShiftBlocks(OverlayPlane(OverlayBox), OverlayShape(), ox, oy, 0);
    PlaneShiftBlocks(OverlayPlane(OverlayHatch), OverlayShape(), ox, oy, 0);
    // New relation blocks start all set, because the subdivision only ever clears what it proves
    // false.
    for (int k = 0; k < RelationCount(); ++k)
        PlaneShiftBlocks(RelationPlane(k), LayerShape(), lx, ly, 0xFFFFFFFFu);
    int n = 0;
    const int width = LayerShape().Width(), height = LayerShape().Height();
    int bandX0 = 0, bandX1 = width;
    if (lx > 0) {
        uncovered[n++] = {0, 0, std::min(32 * lx, width), height};
        bandX0 = std::min(32 * lx, width);
    } else if (lx < 0) {
        uncovered[n++] = {std::max(width + 32 * lx, 0), 0, width, height};
        bandX1 = std::max(width + 32 * lx, 0);
    }
    // The row band leaves out columns already reported, so the two rectangles never overlap. On a
    // 352 x 256 plane, lx = 1 and ly = -1 give {0, 0, 32, 256} and {32, 224, 352, 256}.
    if (ly > 0 && bandX0 < bandX1)
        uncovered[n++] = {bandX0, 0, bandX1, std::min(32 * ly, height)};
    else if (ly < 0 && bandX0 < bandX1)
        uncovered[n++] = {bandX0, std::max(height + 32 * ly, 0), bandX1, height};
    return n;
}
