// Tick positions and the decorations every plot draws under its curves:
// grid lines or grid dots at the ticks, tick marks and the two axes, drawn
// through any plot decorator in a fixed order. A tick spacing closer than
// one pixel (or not a finite positive value) is too dense: no grid, and a
// solid 5-pixel band instead of tick marks; closer than four pixels, tick
// marks only.
#pragma once

#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/plot/drawing/plot_decorator.h"

#include <cstdint>
#include <vector>

// The tick spacings in axis units, kept by the plot view.
struct TTickRecord {
    TBcdReal x, y;
};

inline constexpr std::uint8_t TicksTooDense = 0x1;
inline constexpr std::uint8_t TicksTooClose = 0x2;

struct TTickSet {
    int count = 0;                    // pixels along the direction
    std::vector<std::uint32_t> bits;  // bit p mod 32 of word p div 32
    std::uint8_t flags = TicksTooDense | TicksTooClose;

    bool Has(int p) const { return p >= 0 && p < count && ((bits[static_cast<std::size_t>(p) / 32] >> (p % 32)) & 1u); }
    // Tick pixels from the highest to the lowest.
    template <class F> void ForEachDescending(F &&f) const
    {
        for (int p = count - 1; p >= 0; --p)
            if (Has(p))
                f(p);
    }
};

// The ticks of spacing along an axis over count pixels. wanted: dots,
// grid lines or marks are asked for in this direction; marksWanted: marks.
void ComputeTicks(TTickSet &set, bool wanted, bool marksWanted, int count, const TPlotAxis &axis,
                  const TBcdReal &spacing);

// Clears the decorator and draws grid, dots, tick marks and axes.
void DrawDecorations(ABCPlotDecorator &decorator, const TTickRecord &ticks);
