// The three labels of each axis (its name and the values at the two ends
// of the visible range): worded and laid out by ComputeLabels, drawn by
// DrawLabels through any decorator. A framebuffer sketch keeps the pixels
// under the six label boxes in a TLabelStrip so that labels can be taken
// away again without replotting.
#pragma once

#include "Tamsk/plot/drawing/plot_decorator.h"

#include <cstdint>
#include <vector>

inline constexpr int LabelTextSize = 30;
inline constexpr int LabelBoxCount = 6;   // x name, low, high; y name, top, bottom

struct TAxisLabels {
    int widths[3];                        // text widths, 0: no label
    const char16_t *name;
    char16_t low[LabelTextSize];          // x: left end; y: top end
    char16_t high[LabelTextSize];         // x: right end; y: bottom end

    const char16_t *Text(int i) const { return i == 0 ? name : i == 1 ? low : high; }
};

struct TLabelRecord {
    TAxisLabels axes[2];   // x, then y
};

struct TLabelBox {
    std::int16_t x, y, width, height;
    std::int16_t textX, textY;
};

// Font 2, or 0 with style bit 5; its text height (the font's line height).
int LabelFont(std::uint32_t style);
int LabelTextHeight(int font);

void ComputeLabels(const ABCPlotDecorator &decorator, TLabelRecord &labels, TLabelBox boxes[LabelBoxCount]);
void DrawLabels(ABCPlotDecorator &decorator, const TLabelRecord &labels, const TLabelBox boxes[LabelBoxCount]);

// The pixels under the label boxes of a bitmap, box after box.
class TLabelStrip {
public:
    TLabelStrip();
    // Copies the pixels under every non-empty box into the strip.
    void SaveUnder(Cbitmap *bitmap, const TLabelBox boxes[LabelBoxCount]);
    // Copies them back; 0x8000 pixels are left alone.
    void RestoreUnder(Cbitmap *bitmap, const TLabelBox boxes[LabelBoxCount]) const;
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    int m_width;
    int m_height;
    std::vector<std::uint16_t> m_pixels;
};
