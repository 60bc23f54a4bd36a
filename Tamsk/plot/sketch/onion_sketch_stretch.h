// Pinching an onion sketch: while the fingers move, the store's layers are
// drawn scaled about the fingers' midpoint (relation pixels stay visible
// however small the picture becomes); when they lift, the window is set
// and the sketch is marked as stretched, its layers to be rebuilt. The
// bands outside the scaled store show empty substitute relation planes.
#pragma once

#include "Tamsk/plot/sketch/onion_sketch.h"
#include "Tamsk/plot/sketch/sketch_stretch.h"

#include <cstdint>
#include <vector>

class Grapher::ABCOnionSketch::CStretch : public Grapher::CSketch::ABCStretch {
public:
    CStretch(ABCOnionSketch *sketch, TPoint first, TPoint second);

protected:
    void End(CSketch *sketch) override;
    void DrawPreview(const TPlotWindow &window, const TBcdReal &factor) override;

private:
    // One zeroed single column of blocks per relation layer.
    std::vector<std::uint32_t> m_scratch;
    std::uint32_t *m_substitutes[OnionMaxRelations] = {};
};
