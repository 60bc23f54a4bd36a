// ABCOnion::CPlotDecorator draws axes, grid, ticks and labels into the bit
// planes of a store, in overlay coordinates. Its colours are plane codes:
// bits 0-6 the first plane (index + 1) and bit 7 the value written there,
// bits 8-14 the second plane (0: none) and bit 15 its value. With two
// decoration planes the axes, grid and dots get the codes 01, 10 and 11 of
// (plane E + 1, plane E), E the first decoration plane; with one, every
// colour sets plane E. Text goes into the label plane through a scratch
// bitmap shared by all layer decorators, drawn in a serial colour so that
// it needs no clearing between glyphs.
#pragma once

#include "Tamsk/plot/implicit/onion.h"
#include "Tamsk/plot/drawing/plot_decorator.h"

class ABCOnion::CPlotDecorator : public ABCPlotDecorator {
public:
    CPlotDecorator(ABCOnion *onion, const TPlotAxes *area, std::uint32_t style);

    int GetWidth() const override;
    int GetHeight() const override;
    TPixelBounds GetBounds() const override;
    std::uint16_t GetAxisColour() const override;
    std::uint16_t GetGridColour(bool alternate) const override;
    std::uint16_t GetDotColour() const override;
    void Clear() override;
    void FillRect(int x0, int x1, int y0, int y1, std::uint16_t colour) override;
    void HLine(int x0, int x1, int y, std::uint16_t colour) override;
    void VLine(int x, int y0, int y1, std::uint16_t colour) override;
    void SetPixel(int x, int y, std::uint16_t colour) override;
    int MeasureText(const char16_t *text, int font) const override;
    void DrawText(int x, int y, const char16_t *text, int font) override;
    const char16_t *GetXAxisName() const override { return u"X"; }
    const char16_t *GetYAxisName() const override { return u"Y"; }

    ABCOnion *onion;

private:
    std::uint16_t Code(int decorationCode) const;
};

// The scratch bitmap's serial colour and how often it was cleared.
int LayerGlyphSerial();
int LayerScratchClears();
// Draws one glyph bitmap into the label plane through the scratch bitmap
// (pen and baseline in overlay coordinates).
void DrawLayerGlyph(ABCOnion *onion, const TGlyph &glyph, int pen, int baseline);
