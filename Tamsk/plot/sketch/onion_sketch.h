// Grapher::ABCOnionSketch is the sketch that keeps its picture as the
// bit-plane layers of an ABCOnion instead of window pixels: the apps that
// plot relations refine one layer per relation, and the sketch's cursor,
// crosshair and rectangles live in the store's overlay planes. Every change
// reaches the window through a commit. Clearing the picture is refused;
// resetting the layers marks them for rebuilding. Every repaint and scroll
// draws the decorations of the axes shown into the store before it
// commits. The store is destroyed before the sketch part. Abc on a view
// whose first curve's definition begins with "42" opens the interval
// engine's self-check window.
#pragma once

#include "Tamsk/plot/implicit/onion.h"
#include "Tamsk/plot/sketch/sketch.h"

#include <cstdint>

class Grapher::ABCOnionSketch : public Grapher::CSketch {
public:
    class COnion;
    class CScroll;
    class CStretch;

    // margin: the layers keep a margin for scrolling.
    ABCOnionSketch(const TGeometry &geometry, Grapher *view, std::uint32_t sketchFlags, bool margin);
    ~ABCOnionSketch() override;

    // --- The picture ---
    void ClearPicture() override;
    void ResetLayers() override;
    // Whether the refinement has reached its target depth.
    bool IsCursorShown() const override { return refined; }
    void HideCursor() override;
    void ShowCursor() override;
    void PlaceCursor(TPoint position, const TCursorSprite *sprite) override;
    const TCursorSprite *RemoveCursor(bool restore) override;
    // Toggles the hatch of mask into the rectangle of the cursor layer;
    // mask bit 0x1000 erases the rectangle instead.
    void DrawRect(int x, int y, int w, int h, int mask) override;
    void DrawCrosshair(bool on) override;
    void ToggleCrosshair(bool on) override;
    void StepCrosshair(int oldPhase) override;
    // Draws the decorations of the current axes into the layers, then
    // commits them once when they are marked (flag 0x80).
    void FlushPending() override;
    // Axes, grid, tick marks and labels of the current axes, by the plot
    // view's style and the app's tick spacing, into the store's decoration
    // and label planes (not committed). The store composes them under the
    // relations and the labels over them.
    void Decorate();
    // Shifts the layers (see the scroll object); false when refused.
    bool Scroll(TPoint delta, TPoint &target) override;
    bool OnKey(TEvent *event) override;
    bool OnPointer(TEvent *event, bool fromPopup) override;

    // --- Pinching ---
    void BeginStretch(TPoint first, TPoint second);
    bool TrackStretch(TPoint first, TPoint second);
    void EndStretch();
    bool IsStretching() const { return m_stretch != nullptr; }

    // The relations the layers hold (one plane each, at most ten).
    virtual int RelationCount() const;
    // A relation's colour: the curve's, reduced to RGB555.
    virtual std::uint16_t RelationColour(int relation) const;

    ABCOnion *Onion() const { return m_onion; }
    // The layers as the last scroll left them: the planes' shift and the
    // rectangles (layer pixels) the refinement must plot again.
    TPoint lastShift = {0, 0};
    int uncoveredCount = 0;
    TOnionRect uncovered[2] = {};
    // Set by the refinement when it reached its target depth.
    bool refined = false;

protected:
    // Builds (or rebuilds) the layers for the relations loaded.
    void BuildLayers();
    // Opens the self-check window when the first curve begins with "42".
    bool OpenSelfCheck();

private:
    void DropStretch();
    void DrawCrosshairMask(int mask);

    ABCOnion *m_onion = nullptr;
    bool m_margin;
    const TCursorSprite *m_sprite = nullptr;
    // The sprite in the store's cursor format: codes 0 (foreground), 1
    // (background), 2 transparent.
    std::uint8_t m_cursorPixels[9 * 3] = {};
    TOnionCursor m_cursorImage{};
};

class Grapher::ABCOnionSketch::COnion : public ABCOnion {
public:
    COnion(ABCOnionSketch *sketch, bool margin) : ABCOnion(sketch, margin), sketch(sketch) {}
    std::uint16_t GetLayerColour(int relation) const override { return sketch->RelationColour(relation); }
    // The "Cursor" setting is 1 (inverting).
    bool UsesInverseCursor() const override;
    // The plot view's decorator style.
    std::uint32_t GetStyle() const override;

    ABCOnionSketch *sketch;
};
