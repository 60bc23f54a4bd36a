/*
 * Puts the crosshair on the sketch through DrawRect, vets two-finger stretches before a record is
 * allocated, and supplies the finger positions that steer them. It keeps no state of its own and
 * reads the sketch's flags, size and cursor and the touch trackers.
 */
#include "Tamsk/plot/sketch/sketch_common.h"

#include "Tamsk/plot/view/plot_view.h"
#include "Tamsk/ui/windows/touch_input.h"

namespace sketch_common {

void DrawCrosshairLines(Grapher::CSketch *sketch, int mask)
{
    const TPoint c = sketch->CursorPixel();
    const bool vertical = (sketch->flags & SketchVerticalLine) != 0;
    const bool horizontal = (sketch->flags & SketchHorizontalLine) != 0;
    const int width = sketch->width, height = sketch->height;
    if (vertical)
        sketch->DrawRect(c.x, 0, 1, height, mask);
    if (horizontal) {
        // The column has already painted the cursor pixel, so the row goes around it. With width
        // 100 and c.x 10 the pieces cover columns 0-9 and 11-99.
        if (vertical) {
            sketch->DrawRect(0, c.y, c.x, 1, mask);
            sketch->DrawRect(c.x + 1, c.y, width - c.x - 1, 1, mask);
        } else {
            sketch->DrawRect(0, c.y, width, 1, mask);
        }
    }
}

bool StretchMayStart(Grapher::CSketch *sketch, TPoint first, TPoint second)
{
    // Fingers that start together give no scale to stretch by.
    if (first.x == second.x && first.y == second.y)
        return false;
    // A mode without this hook permits the stretch.
    if (const TPlotMode *mode = sketch->View()->Mode())
        if (mode->hooks && mode->hooks->stretchAllowed && !mode->hooks->stretchAllowed(sketch))
            return false;
    return true;
}

void PinchFingers(Grapher::CSketch *sketch, TPoint fingers[2])
{
    for (int i = 0; i < 2; ++i) {
        const TTouchTracker &t = TouchTracker(i);
        int px = t.screenX, py = t.screenY;
        sketch->FromScreen(px, py);
        fingers[i] = {px, py};
    }
}

} // namespace sketch_common
