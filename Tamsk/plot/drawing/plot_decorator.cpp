/*
 * Draws into an RGB555 bitmap in theme colours on behalf of the axis, grid and label drawing.
 * Callers give inclusive pixel ranges and a colour; the fill and line methods turn these into
 * bitmap calls, with bit 15 of the colour selecting the hatched path. Grid and dot colours are
 * blended from the theme at each request. The axis names come from a single hook shared by the
 * decorators that use these getters.
 */
#include "Tamsk/plot/drawing/plot_decorator.h"

#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/ui_services.h"

namespace {

constexpr int kInnerShadow = 6;
constexpr int kOuterShadow = 7;
constexpr int kWideField = 1 << 30;

TAxisNamesHook g_axisNames = nullptr;

} // namespace

// Adding half the total before dividing rounds to nearest. With weight 3, channels 31 and 0 give
// (93 + 0 + 2) / 4 = 23, and two channels of 31 give 126 / 4 = 31, so no channel spills into the
// next.
std::uint16_t BlendRGB555Weighted(std::uint16_t a, std::uint16_t b, int weight)
{
    const int total = weight + 1;
    std::uint16_t out = 0;
    for (int shift = 0; shift <= 10; shift += 5) {
        const int ca = (a >> shift) & 31, cb = (b >> shift) & 31;
        out |= static_cast<std::uint16_t>(((weight * ca + cb + total / 2) / total) << shift);
    }
    return out;
}

void SetPlotAxisNamesHook(TAxisNamesHook hook) { g_axisNames = hook; }

int CFramebufferPlotDecorator::GetWidth() const { return bitmap->width; }

int CFramebufferPlotDecorator::GetHeight() const { return bitmap->height; }

TPixelBounds CFramebufferPlotDecorator::GetBounds() const { return {0, 0, bitmap->width, bitmap->height}; }

std::uint16_t CFramebufferPlotDecorator::GetAxisColour() const { return ThemeColour(kThemeText); }

std::uint16_t CFramebufferPlotDecorator::GetGridColour(bool) const
{
    return BlendRGB555Weighted(ThemeColour(kOuterShadow), ThemeColour(kThemeBackground), 3);
}

std::uint16_t CFramebufferPlotDecorator::GetDotColour() const
{
    return BlendRGB555Weighted(ThemeColour(kInnerShadow), ThemeColour(kOuterShadow), 7);
}

void CFramebufferPlotDecorator::Clear()
{
    bitmap->Rect(0, 0, bitmap->width, bitmap->height, ThemeColour(kThemeBackground),
                 ThemeColour(kThemeBackground));
}

void CFramebufferPlotDecorator::FillRect(int x0, int x1, int y0, int y1, std::uint16_t colour)
{
    if (x1 < x0 || y1 < y0)
        return;
    // Both ends belong to the rectangle, hence the + 1 in the sizes: x0 = 2 and x1 = 5 make 4
    // columns.
    if (colour & HatchedColour)
        bitmap->FillRectHatched(x0, y0, x1 - x0 + 1, y1 - y0 + 1, PlotHatchPattern, colour & 0x7FFF);
    else
        bitmap->FillRectAlpha(x0, y0, x1 - x0 + 1, y1 - y0 + 1, colour, 256);
}

void CFramebufferPlotDecorator::HLine(int x0, int x1, int y, std::uint16_t colour)
{
    // A hatched line is a rectangle one pixel high; FillRect itself tests that case for an empty
    // range.
    if (colour & HatchedColour)
        FillRect(x0, x1, y, y, colour);
    else if (x0 <= x1)
        bitmap->HLine(x0, x1, y, colour, 256);
}

void CFramebufferPlotDecorator::VLine(int x, int y0, int y1, std::uint16_t colour)
{
    if (colour & HatchedColour)
        FillRect(x, x, y0, y1, colour);
    else if (y0 <= y1)
        bitmap->VLine(x, y0, y1, colour, 256);
}

void CFramebufferPlotDecorator::SetPixel(int x, int y, std::uint16_t colour) { bitmap->SetPixel(x, y, colour); }

int CFramebufferPlotDecorator::MeasureText(const char16_t *text, int font) const
{
    // Only the low byte of font selects the font, as in DrawText; the two must agree for labels to
    // fit their measured width.
    int width = 0;
    ::MeasureText(text, &width, nullptr, font & 0xFF, kWideField, 127, false, false, false);
    return width;
}

void CFramebufferPlotDecorator::DrawText(int x, int y, const char16_t *text, int font)
{
    const std::uint64_t options = TextOptions(0x1FF, font & 0xFF, ThemeColour(kThemeText),
                                              ThemeColour(kThemeBackground), text_option::kFillBackground);
    bitmap->DrawText(text, x, y, options);
}

const char16_t *CFramebufferPlotDecorator::GetXAxisName() const
{
    // The defaults are set before the call, so a name that the hook leaves alone keeps its
    // default.
    const char16_t *x = u"X", *y = u"Y";
    if (g_axisNames)
        g_axisNames(&x, &y);
    return x;
}

const char16_t *CFramebufferPlotDecorator::GetYAxisName() const
{
    const char16_t *x = u"X", *y = u"Y";
    if (g_axisNames)
        g_axisNames(&x, &y);
    return y;
}
