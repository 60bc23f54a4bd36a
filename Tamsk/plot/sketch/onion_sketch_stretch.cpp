/*
 * Runs a pinch on the layer store: DrawPreview scales the existing layers while the fingers move,
 * and End has them rebuilt for the new window. The sketch's own methods only pass m_stretch to the
 * shared helpers, instantiated with this CStretch.
 */
#include "Tamsk/plot/sketch/onion_sketch_stretch.h"

#include "Tamsk/plot/implicit/onion_stretch.h"
#include "Tamsk/plot/sketch/sketch_common.h"

Grapher::ABCOnionSketch::CStretch::CStretch(ABCOnionSketch *sketch, TPoint first, TPoint second)
    : ABCStretch(sketch, first, second)
{
    if (const ABCOnion *onion = sketch->Onion()) {
        const std::size_t column = std::size_t(onion->LayerShape().Height());
        // One buffer serves all relations: with a column of 20 words, relation 2 starts at word
        // 40. The pointers lead into m_scratch, so it must not be resized afterwards.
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
    // Both midpoints go into the map, so the preview can follow fingers that drift while they
    // pinch.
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
    sketch_common::BeginStretch<CStretch>(this, m_stretch, first, second);
}

bool Grapher::ABCOnionSketch::TrackStretch(TPoint first, TPoint second)
{
    return sketch_common::TrackStretch<CStretch>(m_stretch, first, second);
}

void Grapher::ABCOnionSketch::EndStretch() { sketch_common::EndStretch<CStretch>(m_stretch); }

void Grapher::ABCOnionSketch::DropStretch() { sketch_common::DropStretch<CStretch>(m_stretch); }

bool Grapher::ABCOnionSketch::OnPointer(TEvent *event, bool fromPopup)
{
    return sketch_common::OnStretchPointer(this, event, fromPopup);
}
