// The part of a sketch window that curves may be drawn into without
// touching the axis labels: child views of the window covering its visible
// parts minus the label boxes. The views belong to the caller's list and
// unlink themselves from the window when destroyed.
#pragma once

#include "Tamsk/plot/drawing/axes_labels.h"

#include <memory>
#include <vector>

class Cbitmap;

using TViewList = std::vector<std::unique_ptr<Cbitmap>>;

// The x labels' boxes (the first three) and the y labels' (the last three)
// are cut out as asked; boxes are in the window's coordinates.
TViewList LabelFreeRegion(Cbitmap *window, const TLabelBox boxes[LabelBoxCount], bool xLabels, bool yLabels);
