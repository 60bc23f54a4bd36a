// ABCPlotDecorator is the drawing target through which axes, grid, tick
// marks, labels and curves reach a picture; the decoration drawing works on
// any decorator. CFramebufferPlotDecorator draws into an RGB555 bitmap in
// the theme colours of the current calculator; a colour with bit 15 set is
// drawn hatched (fill pattern 21 in the low 15 bits). The decorator does not
// own its bitmap or its axes.
#pragma once

#include "Tamsk/plot/drawing/plot_axis.h"

#include <cstdint>

class Cbitmap;

// Style word bits: 0-15 the x direction, 16-31 the y direction.
inline constexpr std::uint32_t StyleXAxis = 1u << 0;
inline constexpr std::uint32_t StyleXLabels = 1u << 1;
inline constexpr std::uint32_t StyleGridDots = 1u << 2;
inline constexpr std::uint32_t StyleXGrid = 1u << 3;
inline constexpr std::uint32_t StyleXTicks = 1u << 4;
inline constexpr std::uint32_t StyleXAltGrid = 1u << 5;   // also: labels in font 0
inline constexpr std::uint32_t StyleNearLabels = 1u << 6;
inline constexpr std::uint32_t StyleYAxis = 1u << 16;
inline constexpr std::uint32_t StyleYLabels = 1u << 17;
inline constexpr std::uint32_t StyleYGrid = 1u << 19;
inline constexpr std::uint32_t StyleYTicks = 1u << 20;
inline constexpr std::uint32_t StyleYAltGrid = 1u << 21;

inline constexpr std::uint16_t HatchedColour = 0x8000;
inline constexpr int PlotHatchPattern = 21;

struct TPixelBounds {
    int x0, y0, x1, y1;
};

// The w:1 blend per 5-bit channel with rounding: (w a + b + (w + 1) / 2)
// div (w + 1), for w = 1, 3, 7, 15 and 31.
std::uint16_t BlendRGB555Weighted(std::uint16_t a, std::uint16_t b, int weight);

class ABCPlotDecorator {
public:
    ABCPlotDecorator(const TPlotAxes *area, std::uint32_t style) : area(area), style(style) {}
    virtual ~ABCPlotDecorator() = default;
    ABCPlotDecorator(const ABCPlotDecorator &) = delete;
    ABCPlotDecorator &operator=(const ABCPlotDecorator &) = delete;

    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual TPixelBounds GetBounds() const = 0;
    virtual std::uint16_t GetAxisColour() const = 0;
    virtual std::uint16_t GetGridColour(bool alternate) const = 0;
    virtual std::uint16_t GetDotColour() const = 0;
    virtual void Clear() = 0;
    // Inclusive ranges.
    virtual void FillRect(int x0, int x1, int y0, int y1, std::uint16_t colour) = 0;
    virtual void HLine(int x0, int x1, int y, std::uint16_t colour) = 0;
    virtual void VLine(int x, int y0, int y1, std::uint16_t colour) = 0;
    virtual void SetPixel(int x, int y, std::uint16_t colour) = 0;
    virtual int MeasureText(const char16_t *text, int font) const = 0;
    virtual void DrawText(int x, int y, const char16_t *text, int font) = 0;
    // A slot that every decorator leaves empty.
    virtual void NoOperation(int, int, int, int, int) {}
    virtual const char16_t *GetXAxisName() const = 0;
    virtual const char16_t *GetYAxisName() const = 0;

    const TPlotAxes *area;
    std::uint32_t style;
};

class CFramebufferPlotDecorator : public ABCPlotDecorator {
public:
    CFramebufferPlotDecorator(Cbitmap *bitmap, const TPlotAxes *area, std::uint32_t style)
        : ABCPlotDecorator(area, style), bitmap(bitmap)
    {
    }

    int GetWidth() const override;
    int GetHeight() const override;
    TPixelBounds GetBounds() const override;
    // The theme foreground.
    std::uint16_t GetAxisColour() const override;
    // (3 x outer shadow + background + 2) div 4 per channel.
    std::uint16_t GetGridColour(bool alternate) const override;
    // (7 x inner shadow + outer shadow + 4) div 8 per channel.
    std::uint16_t GetDotColour() const override;
    void Clear() override;
    void FillRect(int x0, int x1, int y0, int y1, std::uint16_t colour) override;
    void HLine(int x0, int x1, int y, std::uint16_t colour) override;
    void VLine(int x, int y0, int y1, std::uint16_t colour) override;
    void SetPixel(int x, int y, std::uint16_t colour) override;
    int MeasureText(const char16_t *text, int font) const override;
    // Foreground over background, in the font of the low byte.
    void DrawText(int x, int y, const char16_t *text, int font) override;
    // The axis names installed by the plot view (default "X" and "Y").
    const char16_t *GetXAxisName() const override;
    const char16_t *GetYAxisName() const override;

    Cbitmap *bitmap;
};

// The names of the current plot view's axes, for the decorators that ask
// the view. Null restores "X" and "Y".
using TAxisNamesHook = void (*)(const char16_t **x, const char16_t **y);
void SetPlotAxisNamesHook(TAxisNamesHook hook);
