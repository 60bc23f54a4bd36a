/*
 * Turns axes, grid, dots, ticks and labels into bits of a store's planes. PlotInto shifts the axes
 * into overlay coordinates, runs the plot drawing against a decorator and then keeps the label
 * boxes. Shapes end up in FillRect with a colour made by Code, which names the planes and the bit
 * values to write. Text goes glyph by glyph through DrawLayerGlyph into the label plane. One
 * scratch bitmap serves all glyphs, so its serial has to advance before each one is stamped.
 */
#include "Tamsk/plot/implicit/onion_decorator.h"

#include "Tamsk/plot/drawing/axes_labels.h"
#include "Tamsk/plot/drawing/axes_ticks.h"
#include "Tamsk/ui/text/fonts.h"

#include <algorithm>
#include <vector>

namespace {

// Serials run from 1 to 0x7FFE; 0 is left for pixels that no glyph has stamped.
constexpr int kSerialLimit = 0x7FFF;

struct TGlyphScratch {
    int width = 7, height = 9;
    std::vector<std::uint16_t> pixels = std::vector<std::uint16_t>(7 * 9, 0);
    int serial = 0;
    int clears = 0;

    // Each dimension keeps the larger of old and new, so a 12 x 5 glyph turns 7 x 9 into 12 x 9.
    // Rows are copied singly because the stride changes with the width; new pixels are 0, which
    // matches no serial.
    void Grow(int w, int h)
    {
        if (w <= width && h <= height)
            return;
        const int nw = std::max(w, width), nh = std::max(h, height);
        std::vector<std::uint16_t> grown(std::size_t(nw) * nh, 0);
        for (int y = 0; y < height; ++y)
            std::copy_n(&pixels[std::size_t(y) * width], width, &grown[std::size_t(y) * nw]);
        pixels.swap(grown);
        width = nw;
        height = nh;
    }
    int NextSerial()
    {
        // The wipe must come before serials start again at 1, or old stamps with the same number
        // would show up as pixels of a new glyph.
        if (++serial >= kSerialLimit) {
            std::fill(pixels.begin(), pixels.end(), 0);
            ++clears;
            serial = 1;
        }
        return serial;
    }
};

TGlyphScratch &Scratch()
{
    static TGlyphScratch scratch;
    return scratch;
}

// Format 1 packs eight pixels into a byte with the leftmost in the top bit: column 10 is byte 1
// shifted right by 5. Other formats are read as one byte per pixel and cut at 128, since a plane
// bit has no shades.
bool GlyphBit(const TGlyph &glyph, int col, int row)
{
    if (!glyph.buffer)
        return false;
    const std::uint8_t *line = glyph.buffer + std::ptrdiff_t(row) * glyph.pitch;
    if (glyph.format == 1)
        return (line[col >> 3] >> (7 - (col & 7))) & 1;
    return line[col] >= 128;
}

// Only the low byte selects the size: 0x109 gives 9, which is clamped to 7.
int SizeOf(int font) { return std::clamp(font & 0xFF, 0, 7); }

} // namespace

int LayerGlyphSerial() { return Scratch().serial; }
int LayerScratchClears() { return Scratch().clears; }

void DrawLayerGlyph(ABCOnion *onion, const TGlyph &glyph, int pen, int baseline)
{
    TGlyphScratch &s = Scratch();
    const int w = std::max(glyph.width, 0), h = std::max(glyph.height, 0);
    s.Grow(w, h);
    const std::uint16_t serial = std::uint16_t(s.NextSerial());
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            if (GlyphBit(glyph, col, row))
                s.pixels[std::size_t(row) * s.width + col] = serial;
    std::uint32_t *plane = onion ? onion->OverlayPlane(OverlayLabels) : nullptr;
    if (!plane)
        return;
    // Pixels left by earlier glyphs carry other serials and are passed over. Only set bits are
    // written, so overlapping glyphs add up in the label plane.
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            if (s.pixels[std::size_t(row) * s.width + col] == serial)
                PlaneSetPixel(plane, onion->OverlayShape(), pen + glyph.left + col, baseline - glyph.top + row, true);
}

ABCOnion::CPlotDecorator::CPlotDecorator(ABCOnion *onion, const TPlotAxes *area, std::uint32_t style)
    : ABCPlotDecorator(area, style | StyleNearLabels), onion(onion)
{
}

int ABCOnion::CPlotDecorator::GetWidth() const { return 32 * onion->overlayCols; }

int ABCOnion::CPlotDecorator::GetHeight() const { return 32 * onion->overlayRows; }

// The window's rectangle within the overlay planes; without a target it is empty.
TPixelBounds ABCOnion::CPlotDecorator::GetBounds() const
{
    const int w = onion->Target() ? onion->Target()->width : 0, h = onion->Target() ? onion->Target()->height : 0;
    return {onion->overlayOriginX, onion->overlayOriginY, onion->overlayOriginX + w, onion->overlayOriginY + h};
}

// With LayerEnd() at 5 and two planes, axes give 0x8607 (clear index 6, set index 5), grid 0x0687
// and dots 0x8687. The zero bit is written as well, so a later colour replaces an earlier one
// instead of mixing with it.
std::uint16_t ABCOnion::CPlotDecorator::Code(int decorationCode) const
{
    const int e = onion->LayerEnd();
    if (onion->DecorationCount() < 2)
        return std::uint16_t((e + 1) | 0x80);
    const int low = decorationCode & 1, high = (decorationCode >> 1) & 1;
    return std::uint16_t((e + 2) | (high << 7) | ((e + 1) << 8) | (low << 15));
}

std::uint16_t ABCOnion::CPlotDecorator::GetAxisColour() const { return Code(1); }

std::uint16_t ABCOnion::CPlotDecorator::GetGridColour(bool) const { return Code(2); }

std::uint16_t ABCOnion::CPlotDecorator::GetDotColour() const { return Code(3); }

void ABCOnion::CPlotDecorator::Clear()
{
    const TPlaneShape shape = onion->OverlayShape();
    for (int i = 0; i < 2; ++i)
        if (std::uint32_t *plane = onion->PlaneAt(onion->LayerEnd() + i); plane && onion->LayerEnd() + i < onion->PlaneCount())
            PlaneSetRect(plane, shape, {0, 0, shape.Width(), shape.Height()}, false);
}

void ABCOnion::CPlotDecorator::FillRect(int x0, int x1, int y0, int y1, std::uint16_t colour)
{
    // Both ends are inclusive and may come in either order, while the rectangle excludes its right
    // and bottom edges: x0 = x1 = 4 becomes columns [4, 5).
    const TOnionRect r{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1};
    const int first = (colour & 0x7F) - 1, second = ((colour >> 8) & 0x7F) - 1;
    const TPlaneShape shape = onion->OverlayShape();
    // Only the decoration planes take codes.
    auto write = [&](int index, bool value) {
        if (index >= onion->LayerEnd() && index < onion->PlaneCount())
            PlaneSetRect(onion->PlaneAt(index), shape, r, value);
    };
    write(first, (colour & 0x80) != 0);
    if (second >= 0)
        write(second, (colour & 0x8000) != 0);
}

void ABCOnion::CPlotDecorator::HLine(int x0, int x1, int y, std::uint16_t colour) { FillRect(x0, x1, y, y, colour); }

void ABCOnion::CPlotDecorator::VLine(int x, int y0, int y1, std::uint16_t colour) { FillRect(x, x, y0, y1, colour); }

void ABCOnion::CPlotDecorator::SetPixel(int x, int y, std::uint16_t colour) { FillRect(x, x, y, y, colour); }

int ABCOnion::CPlotDecorator::MeasureText(const char16_t *text, int font) const
{
    int width = 0;
    const int size = SizeOf(font);
    for (const char16_t *c = text; c && *c; ++c) {
        TGlyph glyph;
        if (!GetGlyphBitmap(*c, size, false, false, false, glyph))
            continue;
        // The last character counts by its bitmap width, so no trailing gap is measured: two
        // glyphs of width 5 and advance 6 give 11.
        width += c[1] ? glyph.advance : glyph.width;
    }
    return width;
}

void ABCOnion::CPlotDecorator::DrawText(int x, int y, const char16_t *text, int font)
{
    const int size = SizeOf(font);
    const TFontEntry *entry = GetFont(size, false, false);
    // The caller's y is the top of the text line, while glyphs are placed from the baseline below
    // it.
    const int baseline = y + (entry ? entry->ascent : GetFontBaseline(size));
    int pen = x;
    for (const char16_t *c = text; c && *c; ++c) {
        TGlyph glyph;
        if (!GetGlyphBitmap(*c, size, false, false, false, glyph))
            continue;
        DrawLayerGlyph(onion, glyph, pen, baseline);
        pen += glyph.advance;
    }
}

void ABCOnion::PlotInto(TPlotAxes &area, const TTickRecord *ticks)
{
    CPlotDecorator decorator(this, &area, GetStyle() | StyleNearLabels);
    // The caller's axes are changed in place and restored at the end, so a return added in between
    // would leave them shifted.
    area.x.pixelOffset += overlayOriginX;
    area.y.pixelOffset += overlayOriginY;
    // Without ticks the decorations are skipped, but labels are still computed and drawn.
    if (ticks)
        DrawDecorations(decorator, *ticks);
    ClearLabelRects();
    TLabelRecord labels{};
    TLabelBox boxes[LabelBoxCount]{};
    ComputeLabels(decorator, labels, boxes);
    DrawLabels(decorator, labels, boxes);
    // The boxes were computed with shifted axes, so these rectangles are in overlay coordinates,
    // with exclusive right and bottom edges.
    for (int i = 0; i < LabelBoxCount && i < OnionLabelRects; ++i)
        m_labelRects[i] = {boxes[i].x, boxes[i].y, boxes[i].x + boxes[i].width, boxes[i].y + boxes[i].height};
    area.x.pixelOffset -= overlayOriginX;
    area.y.pixelOffset -= overlayOriginY;
}
