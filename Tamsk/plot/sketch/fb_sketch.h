// Grapher::ABCFramebufferSketch is the sketch that draws its curves straight
// into its window pixels: the cursor is a sprite over saved pixels (so a
// cursor move never replots), the crosshair is an XOR hatch, and painting
// replots once the picture is marked invalid. In a plot/plot split screen
// whose halves show the same view, the secondary half copies the primary's
// pixels instead of plotting again. Subclasses plot the curves.
#pragma once

#include "Tamsk/plot/drawing/plotter.h"
#include "Tamsk/ui/drawing/framebuffer.h"

class Grapher::ABCFramebufferSketch : public Grapher::CSketch {
public:
    class CScroll;
    class CStretch;

    ABCFramebufferSketch(const TGeometry &geometry, Grapher *view, std::uint32_t sketchFlags);
    ~ABCFramebufferSketch() override;

    void ClearPicture() override;
    bool IsCursorShown() const override { return m_slot.Shown(); }
    void HideCursor() override { m_slot.Hide(); }
    void ShowCursor() override;
    void PlaceCursor(TPoint position, const TCursorSprite *sprite) override;
    const TCursorSprite *RemoveCursor(bool restore) override;
    // XORs 0x7FF0 into the pixels of the rectangle whose bit
    // ((x + y) mod 6, never negative) is set in mask.
    void DrawRect(int x, int y, int w, int h, int mask) override;
    void XorPixel(int x, int y, std::uint16_t value) override;
    void DrawCrosshair(bool on) override;
    void ToggleCrosshair(bool on) override;
    void StepCrosshair(int oldPhase) override;
    void FlushPending() override;
    // A closing popup gives back the area it covered: the picture is
    // plotted again there (the popup drew over the window's pixels).
    void RedrawArea(TRedrawRequest &request) override;
    // Shifts the picture and plots the uncovered band, or jumps (see
    // sketch_scroll.h); false when the window shown would not be valid.
    bool Scroll(TPoint delta, TPoint &target) override;
    // A pinch (fingers in sketch coordinates, see sketch_stretch.h): begun
    // unless the fingers start together, tracked, and ended when any other
    // event arrives.
    void BeginStretch(TPoint first, TPoint second);
    bool TrackStretch(TPoint first, TPoint second);
    void EndStretch();
    bool IsStretching() const { return m_stretch != nullptr; }
    // Two-finger pinches stretch; any other pointer event or key ends a
    // stretch first.
    bool OnPointer(TEvent *event, bool fromPopup) override;
    bool OnKey(TEvent *event) override;

    // Plots every loaded curve into the plotter, last to first.
    virtual void PlotAllCurves(CPlotter &plotter) = 0;

    // The 6 x 6 waiting pattern over the whole sketch.
    void FillWaiting();
    const TCursorSprite *Sprite() const { return m_sprite; }
    // The decorator bound to this sketch, for drawing over its picture.
    CFBPlotDecorator &Decorator() { return m_decorator; }

protected:
    // The sketch's decorations over a picture: grid, ticks and axes first,
    // labels after the curves.
    void DecorateBefore(ABCPlotDecorator &decorator);
    void DecorateAfter(ABCPlotDecorator &decorator);

private:
    void DropStretch();
    void DrawCrosshairMask(int mask);
    void CopyFromPrimary(ABCFramebufferSketch *primary);
    ABCFramebufferSketch *Other(bool primary) const;

    TFramebuffer m_slot;
    const TCursorSprite *m_sprite = nullptr;
    CFBPlotDecorator m_decorator;
};
