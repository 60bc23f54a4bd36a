/*
 * Previews a two-finger stretch of an onion plot and finishes it when the gesture is over.
 * OnPointer drives it: a pinch goes to BeginStretch while no stretch runs and to TrackStretch
 * afterwards, and an event of another kind goes to EndStretch. m_stretch owns the stretch in
 * progress and is null between gestures.
 */
#include "Tamsk/plot/onion_sketch_stretch.h"

#include "Tamsk/plot/implicit/onion_stretch.h"
#include "Tamsk/ui/touch_input.h"

Grapher::ABCOnionSketch::CStretch::CStretch(ABCOnionSketch *sketch, TPoint first, TPoint second)
    : ABCStretch(sketch, first, second)
{
    if (const ABCOnion *onion = sketch->Onion()) {
        const std::size_t column = std::size_t(onion->LayerShape().Height());
        // One block holds a column of the layer's height for each relation: height 200 with 3
        // relations gives 600 entries, with columns at 0, 200 and 400. The pointers in
        // m_substitutes hold only while m_scratch is not resized.
        m_scratch.assign(column * std::size_t(onion->RelationCount()), 0);
        for (int k = 0; k < onion->RelationCount(); ++k)
            m_substitutes[k] = m_scratch.data() + column * std::size_t(k);
    }
}

void Grapher::ABCOnionSketch::CStretch::DrawPreview(const TPlotWindow &, const TBcdReal &factor)
{
    auto *sketch = static_cast<ABCOnionSketch *>(m_sketch);
    if (!sketch->Onion())
        return;
    const TStretchMap map = TStretchMap::Make(factor, startMidpoint.x, startMidpoint.y, lastMidpoint.x, lastMidpoint.y);
    DrawStretchedOnion(sketch->Onion(), map, m_substitutes);
}

void Grapher::ABCOnionSketch::CStretch::End(CSketch *sketch)
{
    sketch->flags |= SketchJustRescaled;
    static_cast<ABCOnionSketch *>(sketch)->ResetLayers();
}

void Grapher::ABCOnionSketch::BeginStretch(TPoint first, TPoint second)
{
    DropStretch();
    // Two equal points give no distance to scale from, so m_stretch stays null.
    if (first.x == second.x && first.y == second.y)
        return;
    if (const TPlotMode *mode = m_view->Mode())
        if (mode->hooks && mode->hooks->stretchAllowed && !mode->hooks->stretchAllowed(this))
            return;
    m_stretch = new CStretch(this, first, second);
}

bool Grapher::ABCOnionSketch::TrackStretch(TPoint first, TPoint second)
{
    auto *stretch = static_cast<CStretch *>(m_stretch);
    return stretch && stretch->Track(first, second);
}

void Grapher::ABCOnionSketch::EndStretch()
{
    auto *stretch = static_cast<CStretch *>(m_stretch);
    if (!stretch)
        return;
    stretch->Finish();
    DropStretch();
}

// Discards the stretch without calling Finish. Deleting null does nothing, so it may be called
// with no stretch running.
void Grapher::ABCOnionSketch::DropStretch()
{
    delete static_cast<CStretch *>(m_stretch);
    m_stretch = nullptr;
}

bool Grapher::ABCOnionSketch::OnPointer(TEvent *event, bool fromPopup)
{
    if (event->type != kEventPinch) {
        EndStretch();
        return CSketch::OnPointer(event, fromPopup);
    }
    TPoint fingers[2];
    for (int i = 0; i < 2; ++i) {
        const TTouchTracker &t = TouchTracker(i);
        int px = t.screenX, py = t.screenY;
        FromScreen(px, py);
        fingers[i] = {px, py};
    }
    if (!IsStretching())
        BeginStretch(fingers[0], fingers[1]);
    else
        TrackStretch(fingers[0], fingers[1]);
    return true;
}
