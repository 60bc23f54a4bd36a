// What the framebuffer and onion sketches do alike: the crosshair lines and
// the two-finger stretch kept in a sketch's stretch slot (each kind has its
// own stretch record, given as Stretch).
#pragma once

#include "Tamsk/plot/sketch/sketch.h"
#include "Tamsk/ui/windows/event.h"

namespace sketch_common {

// Draws the crosshair lines through the cursor with DrawRect's mask.
void DrawCrosshairLines(Grapher::CSketch *sketch, int mask);

// Whether a stretch may start: fingers not together and the plot mode allowing it.
bool StretchMayStart(Grapher::CSketch *sketch, TPoint first, TPoint second);

// Both fingers of the current pinch in the sketch's coordinates (the second
// may lie on the other half of a split screen).
void PinchFingers(Grapher::CSketch *sketch, TPoint fingers[2]);

template <class Stretch>
void DropStretch(void *&slot)
{
    delete static_cast<Stretch *>(slot);
    slot = nullptr;
}

template <class Stretch, class Sketch>
void BeginStretch(Sketch *sketch, void *&slot, TPoint first, TPoint second)
{
    DropStretch<Stretch>(slot);
    if (StretchMayStart(sketch, first, second))
        slot = new Stretch(sketch, first, second);
}

template <class Stretch>
bool TrackStretch(void *slot, TPoint first, TPoint second)
{
    auto *stretch = static_cast<Stretch *>(slot);
    return stretch && stretch->Track(first, second);
}

template <class Stretch>
void EndStretch(void *&slot)
{
    auto *stretch = static_cast<Stretch *>(slot);
    if (!stretch)
        return;
    stretch->Finish();
    DropStretch<Stretch>(slot);
}

// A pointer event of a stretching sketch: a pinch starts or follows the
// stretch; any other event ends it and goes to the sketch's usual handling.
template <class Sketch>
bool OnStretchPointer(Sketch *sketch, TEvent *event, bool fromPopup)
{
    if (event->type != kEventPinch) {
        sketch->EndStretch();
        return sketch->Grapher::CSketch::OnPointer(event, fromPopup);
    }
    TPoint fingers[2];
    PinchFingers(sketch, fingers);
    if (!sketch->IsStretching())
        sketch->BeginStretch(fingers[0], fingers[1]);
    else
        sketch->TrackStretch(fingers[0], fingers[1]);
    return true;
}

} // namespace sketch_common
