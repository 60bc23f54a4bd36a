#include "Tamsk/plot/sketch/onion_sketch_scroll.h"

void Grapher::ABCOnionSketch::CScroll::BeforeShift()
{
    ABCOnionSketch *s = Sketch();
    s->ScrollContents(delta.x, delta.y);
    if (ABCOnion *onion = s->Onion()) {
        s->uncoveredCount = onion->Scroll(delta.x, delta.y, s->uncovered);
        s->lastShift = onion->LastLayerShift();
    }
}

void Grapher::ABCOnionSketch::CScroll::Finish()
{
    ABCOnionSketch *s = Sketch();
    if (flags & ScrollFullRedraw) {
        s->uncoveredCount = 0;
        s->lastShift = {0, 0};
        s->ResetLayers();
        return;
    }
    // The axes, grid and labels belong to the new view: drawn again, the
    // whole picture is composed afresh.
    if (ABCOnion *onion = s->Onion()) {
        s->Decorate();
        onion->CommitAll();
    }
}

bool Grapher::ABCOnionSketch::Scroll(TPoint delta, TPoint &target)
{
    CScroll scroll(this, delta, target);
    scroll.Perform();
    target = scroll.target;
    return (scroll.flags & ScrollDone) != 0;
}
