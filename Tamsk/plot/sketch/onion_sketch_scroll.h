// Scrolling an onion sketch: the store's layers move by whole blocks (the
// rest goes into their origins), the window's pixels are shifted, and the
// rectangles that came in undecided are left to the refinement; the
// decorations are drawn for the new view; a jump marks the layers for
// rebuilding instead.
#pragma once

#include "Tamsk/plot/sketch/onion_sketch.h"
#include "Tamsk/plot/sketch/sketch_scroll.h"

class Grapher::ABCOnionSketch::CScroll : public Grapher::CSketch::ABCScroll {
public:
    CScroll(ABCOnionSketch *sketch, TPoint delta, TPoint target) : ABCScroll(sketch, delta, target) {}

protected:
    void BeforeShift() override;
    void PlotUncovered() override {}
    void Finish() override;

private:
    ABCOnionSketch *Sketch() const { return static_cast<ABCOnionSketch *>(sketch); }
};
