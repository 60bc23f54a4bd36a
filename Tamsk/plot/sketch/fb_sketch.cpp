/*
 * Keeps a plotted picture in the sketch's own pixels and lays the cursor sprite, crosshair and
 * curve overlay over it. RedrawArea only marks the sketch as pending; FlushPending later plots it,
 * or has an equal view copied from the primary sketch of a split screen. Code that changes the
 * picture first hides the sprite and shows it again last, so that inverted lines never mix with
 * sprite pixels. The crosshair is drawn by inversion, so its phase must be the same when it is
 * drawn and when it is erased.
 */
#include "Tamsk/plot/sketch/fb_sketch.h"

#include "Tamsk/plot/drawing/axes_labels.h"
#include "Tamsk/plot/drawing/axes_ticks.h"
#include "Tamsk/plot/drawing/plot_colours.h"
#include "Tamsk/plot/view/plot_stop_report.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/plot/view/plot_view_windows.h"
#include "Tamsk/plot/sketch/sketch_common.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/state_serializer.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <algorithm>
#include <utility>

namespace {

// The waiting pattern: diagonal stripes of the two theme colours.
constexpr std::uint16_t kWaitingRows[6] = {0x041, 0x410, 0x104, 0x041, 0x410, 0x104};
constexpr TPattern6 kWaitingPattern{6, 6, kWaitingRows};

// The remainder of a negative number is negative in C++, so 6 is added: -1 gives 5, and the
// pattern runs on evenly through zero.
int Mod6(int v) { return ((v % 6) + 6) % 6; }

bool SameAxes(const TPlotAxes &a, const TPlotAxes &b) { return a.x.SameView(b.x) && a.y.SameView(b.y); }

// The plotting frame: the sprite, crosshair and overlay taken off and a
// blank caption with an empty soft menu over the bottom row, all put back
// when it ends.
class TPlottingFrame {
public:
    explicit TPlottingFrame(Grapher::ABCFramebufferSketch *sketch) : m_sketch(sketch)
    {
        Grapher *view = sketch->View();
        // Read before HideCursor, which would otherwise make the answer false. The three flags
        // record what was taken off, so that the destructor puts back exactly that.
        m_shown = sketch->IsCursorShown();
        sketch->HideCursor();
        m_crosshair = m_shown && (view->cursorFlags & CursorCrosshair);
        m_overlay = m_shown && view->HasCurveOverlay();
        if (m_crosshair)
            sketch->DrawCrosshair(false);
        if (m_overlay)
            sketch->DrawOverlay(false);
        m_caption = new CPlottingCaption();
        if (g_system)
            g_system->menu.SetMenu(nullptr, true);
    }
    // Undoes the constructor: the empty menu is popped to match SetMenu, then overlay, crosshair
    // and sprite return in the reverse of the order they came off.
    ~TPlottingFrame()
    {
        delete m_caption;
        if (g_system)
            g_system->menu.PopMenu(true);
        if (m_overlay)
            m_sketch->DrawOverlay(true);
        if (m_crosshair)
            m_sketch->DrawCrosshair(true);
        if (m_shown)
            m_sketch->ShowCursor();
    }
    // A copy would delete the caption and pop the menu a second time.
    TPlottingFrame(const TPlottingFrame &) = delete;
    TPlottingFrame &operator=(const TPlottingFrame &) = delete;

private:
    Grapher::ABCFramebufferSketch *m_sketch;
    CPlottingCaption *m_caption = nullptr;
    bool m_shown = false, m_crosshair = false, m_overlay = false;
};

} // namespace

Grapher::ABCFramebufferSketch::ABCFramebufferSketch(const TGeometry &geometry, Grapher *view,
                                                    std::uint32_t sketchFlags)
    : CSketch(geometry, view, sketchFlags), m_slot(this), m_decorator(this)
{
    // A new sketch has no picture yet, so the first FlushPending must make one.
    flags |= SketchRepaintPending;
}

Grapher::ABCFramebufferSketch::~ABCFramebufferSketch()
{
    DropStretch();
    m_slot.Take(false);
}

// The cast is unchecked: both sketches of the view must be framebuffer sketches. A null pointer
// stays null, which is how FlushPending sees that there is no second sketch.
Grapher::ABCFramebufferSketch *Grapher::ABCFramebufferSketch::Other(bool primary) const
{
    return static_cast<ABCFramebufferSketch *>(primary ? m_view->primarySketch : m_view->secondarySketch);
}

void Grapher::ABCFramebufferSketch::ShowCursor()
{
    m_slot.SetColours(SpriteColours());
    m_slot.Show();
}

void Grapher::ABCFramebufferSketch::PlaceCursor(TPoint position, const TCursorSprite *sprite)
{
    m_sprite = sprite;
    if (!sprite) {
        m_slot.Take(true);
        return;
    }
    // The position names the hot spot, while the slot wants the top left corner.
    int x = position.x - sprite->hotX, y = position.y - sprite->hotY;
    // The X shape stays whole inside the sketch.
    if (sprite == &CursorSprite(CursorSpriteX)) {
        // With hotX 5, a position of 2 gives -3 and is moved to 0, so near an edge the hot spot no
        // longer lies on the position. The inner max keeps the upper bound from falling below 0 in
        // a tiny sketch, where clamp would be undefined.
        x = std::clamp(x, 0, std::max(width - CursorSpriteSize, 0));
        y = std::clamp(y, 0, std::max(height - CursorSpriteSize, 0));
    }
    m_slot.Place(x, y, &sprite->image, SpriteColours());
}

// Hands back the sprite that was placed, or null, and forgets it.
const TCursorSprite *Grapher::ABCFramebufferSketch::RemoveCursor(bool restore)
{
    m_slot.Take(restore);
    return std::exchange(m_sprite, nullptr);
}

// Inverts the pixels of the rectangle, clipped to the sketch, where bit (i + j) mod 6 of the mask
// is set, which gives diagonal dashes. With mask 7, pixels whose sum is 0, 1 or 2 flip and the
// next three stay. A second call with the same mask restores 15-bit colours: 0x7FFF becomes 0x000F
// and then 0x7FFF again.
void Grapher::ABCFramebufferSketch::DrawRect(int x, int y, int w, int h, int mask)
{
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
    for (int j = y0; j < y1; ++j)
        for (int i = x0; i < x1; ++i)
            if ((mask >> Mod6(i + j)) & 1) {
                const std::uint16_t p = GetPixel(i, j);
                if (p != NoColour)
                    SetPixel(i, j, std::uint16_t((p ^ 0x7FF0) & 0x7FFF));
            }
}

void Grapher::ABCFramebufferSketch::XorPixel(int x, int y, std::uint16_t value)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    const std::uint16_t p = GetPixel(x, y);
    if (p != NoColour)
        SetPixel(x, y, std::uint16_t((p ^ value) & 0x7FFF));
}

void Grapher::ABCFramebufferSketch::DrawCrosshairMask(int mask) { sketch_common::DrawCrosshairLines(this, mask); }

// The flag is ignored because the same inversion both draws and erases.
void Grapher::ABCFramebufferSketch::DrawCrosshair(bool) { DrawCrosshairMask(CrosshairMask(m_view->cursorPhase)); }

void Grapher::ABCFramebufferSketch::ToggleCrosshair(bool on)
{
    const bool shown = IsCursorShown();
    HideCursor();
    DrawCrosshair(on);
    if (shown)
        ShowCursor();
}

// Expects cursorPhase to be advanced already, with the phase on screen passed in. The XOR of the
// two masks leaves only the bits that differ: phases 0 and 1 give 7 ^ 14 = 9, so just bits 0 and 3
// flip and the lines move without being erased first.
void Grapher::ABCFramebufferSketch::StepCrosshair(int oldPhase)
{
    const bool shown = IsCursorShown();
    HideCursor();
    if (shown && (m_view->cursorFlags & CursorCrosshair))
        DrawCrosshairMask(CrosshairMask(oldPhase) ^ CrosshairMask(m_view->cursorPhase));
    if (shown)
        ShowCursor();
}

void Grapher::ABCFramebufferSketch::ClearPicture()
{
    // Repeated calls cost nothing until FlushPending drops the flag for the next plot.
    if (flags & SketchPictureCleared)
        return;
    flags |= SketchPictureCleared;
    const bool shown = IsCursorShown();
    HideCursor();
    Rect(0, 0, width, height, GetThemeBackground(), GetThemeBackground());
    if (shown)
        ShowCursor();
}

void Grapher::ABCFramebufferSketch::FillWaiting()
{
    const std::uint64_t theme = GetPlotThemeColours();
    // The foreground is in the low 16 bits of the theme value and the background in the next 16.
    const std::uint16_t fore = std::uint16_t(theme), back = std::uint16_t(theme >> 16);
    const bool shown = IsCursorShown();
    HideCursor();
    FillRectPattern(0, 0, width, height, kWaitingPattern, MakeFourColours(back, fore, back, fore));
    if (shown)
        ShowCursor();
}

// Runs before the curves, since it clears the picture; DecorateAfter puts the labels on top of
// them.
void Grapher::ABCFramebufferSketch::DecorateBefore(ABCPlotDecorator &decorator)
{
    decorator.Clear();
    DrawDecorations(decorator, ReadPlotAppHead().ticks);
}

void Grapher::ABCFramebufferSketch::DecorateAfter(ABCPlotDecorator &decorator)
{
    TLabelRecord labels{};
    TLabelBox boxes[LabelBoxCount]{};
    ComputeLabels(decorator, labels, boxes);
    DrawLabels(decorator, labels, boxes);
}

void Grapher::ABCFramebufferSketch::RedrawArea(TRedrawRequest &request)
{
    // Nothing of the picture is kept in the popup's record: one mark per
    // span, so that the record reads back as it was written.
    std::uint8_t mark = 1;
    if (request.serializer)
        request.serializer->TransferU8(mark);
    // Writing the record leaves the picture as it is. Reading it back, or redrawing without a
    // record, yields no pixels, so the sketch must be plotted again.
    if (!request.serializer || request.serializer->IsReading())
        flags |= SketchRepaintPending;
}

void Grapher::ABCFramebufferSketch::FlushPending()
{
    ABCFramebufferSketch *primary = Other(true);
    ABCFramebufferSketch *secondary = Other(false);
    bool copy = false;
    // The request is taken here even when the primary has nothing to plot, in which case its
    // present picture is copied at once.
    if (this == primary && secondary && (secondary->flags & SketchCopyFromPrimary)) {
        secondary->flags &= ~SketchCopyFromPrimary;
        copy = true;
    }
    bool plot = false;
    if (flags & SketchRepaintPending) {
        // Dropped before plotting, so that a request raised meanwhile survives for the next flush.
        flags &= ~(SketchRepaintPending | SketchPictureCleared);
        if (!secondary || this == primary) {
            plot = true;
        } else if (primary && !SameAxes(primary->axes, axes)) {
            // Different axes rule out a copy, so this sketch plots itself. A primary still waiting
            // for its own flush shows the stripes until then.
            plot = true;
            if (primary->flags & SketchRepaintPending)
                primary->FillWaiting();
        } else if (primary) {
            // Equal axes need only one plot. The nested call finds the copy flag, plots the
            // primary if it is pending and then copies; it goes no deeper, because the primary
            // never takes this branch. Back here, neither plot nor copy is set.
            FillWaiting();
            flags |= SketchCopyFromPrimary;
            // The primary copies its picture as soon as it has one.
            primary->FlushPending();
        }
    }
    if (!plot && !copy)
        return;
    if (plot) {
        // Lives to the end of this block, so the mode's hook below also draws before the
        // crosshair, overlay and sprite return.
        TPlottingFrame frame(this);
        CPlotter plotter(this);
        DecorateBefore(plotter);
        PlotAllCurves(plotter);
        DecorateAfter(plotter);
        if (plotter.evaluationStopped)
            ReportPlotStopped();
        if (const TPlotMode *mode = m_view->Mode())
            if (mode->hooks && mode->hooks->pictureRedrawn)
                mode->hooks->pictureRedrawn(this);
        // A plot stopped at the time limit replots on the Plot key as one
        // the On key interrupted.
        if (plotter.BreakSeen() || plotter.evaluationStopped)
            flags |= SketchInterrupted;
        else
            flags &= ~SketchInterrupted;
        // The On key is read, never waited for: nothing more to do here.
    }
    // Comes after the frame has closed; CopyFromPrimary takes the cursor marks off again by
    // itself.
    if (copy && secondary)
        secondary->CopyFromPrimary(this);
}

void Grapher::ABCFramebufferSketch::CopyFromPrimary(ABCFramebufferSketch *primary)
{
    const bool shown = IsCursorShown();
    HideCursor();
    const bool crosshair = shown && (m_view->cursorFlags & CursorCrosshair);
    const bool overlay = shown && m_view->HasCurveOverlay();
    if (crosshair)
        DrawCrosshair(false);
    if (overlay)
        DrawOverlay(false);
    // The primary's sprite and crosshair would be copied as part of the picture, and this sketch's
    // own crosshair would then be inverted over the copied one.
    const bool primaryShown = primary->IsCursorShown();
    primary->HideCursor();
    const bool primaryCrosshair = primaryShown && (m_view->cursorFlags & CursorCrosshair);
    if (primaryCrosshair)
        primary->DrawCrosshair(false);
    // A tool's drawing over the primary's picture is not copied: it comes
    // off first and is drawn again on both (each with its own marks).
    const TPlotModeHooks *hooks = m_view->Mode() ? m_view->Mode()->hooks : nullptr;
    if (hooks && hooks->scrolled)
        hooks->scrolled(primary, {0, 0});
    const int from = (flags & SketchWideMargin) ? -2 : 0;
    Cbitmap::CopyRect(this, 0, 0, width, height, primary, std::max(from, 0), 0);
    if (hooks && hooks->pictureRedrawn) {
        hooks->pictureRedrawn(primary);
        hooks->pictureRedrawn(this);
    }
    if (primaryCrosshair)
        primary->DrawCrosshair(true);
    if (primaryShown)
        primary->ShowCursor();
    // The copy of an equal view carries its axes and labels already:
    // drawing this sketch's labels again would print them twice, a few
    // pixels apart.
    if (overlay)
        DrawOverlay(true);
    if (crosshair)
        DrawCrosshair(true);
    if (shown)
        ShowCursor();
}
