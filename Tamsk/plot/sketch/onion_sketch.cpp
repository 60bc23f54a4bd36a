/*
 * Keeps the picture, cursor and crosshair in a heap-allocated layer store that is missing when
 * memory runs out, so the drawing methods test m_onion first. BuildLayers creates the store;
 * ResetLayers does so again and marks a repaint, which FlushPending later turns into decorations
 * and one commit. The cursor path converts a sprite into a member pixel buffer, which the cursor
 * image handed to the store points to.
 */
#include "Tamsk/plot/sketch/onion_sketch.h"

#include "Tamsk/plot/drawing/axes_ticks.h"
#include "Tamsk/plot/curves/curve_set.h"
#include "Tamsk/plot/implicit/ia_report.h"
#include "Tamsk/plot/drawing/plot_colours.h"
#include "Tamsk/plot/view/plot_view_data.h"
#include "Tamsk/plot/sketch/sketch_common.h"

#include <algorithm>
#include <new>

namespace {

constexpr int kKeyAbc = 18;
// Lies outside the six hatch bits that DrawRect keeps with mask & 63, so an erase request cannot
// be mistaken for a hatch.
constexpr int kEraseMask = 0x1000;

} // namespace

bool Grapher::ABCOnionSketch::COnion::UsesInverseCursor() const
{
    return ReadPlotAppHead().CursorKind() == PlotCursorInverting;
}

std::uint32_t Grapher::ABCOnionSketch::COnion::GetStyle() const { return sketch->View()->GetDecoratorStyle(); }

Grapher::ABCOnionSketch::ABCOnionSketch(const TGeometry &geometry, Grapher *view, std::uint32_t sketchFlags,
                                        bool margin)
    : CSketch(geometry, view, sketchFlags), m_margin(margin)
{
    // While this constructor runs, virtual calls stop at this class: the first RefineLayers gets
    // its count from the RelationCount below, not from a subclass's override.
    BuildLayers();
}

Grapher::ABCOnionSketch::~ABCOnionSketch()
{
    DropStretch();
    // The store goes first, then the sketch part.
    delete m_onion;
    m_onion = nullptr;
}

void Grapher::ABCOnionSketch::BuildLayers()
{
    delete m_onion;
    // The old store is already gone here, so a failed allocation leaves m_onion null and the
    // sketch carries on without layers.
    m_onion = new (std::nothrow) COnion(this, m_margin);
    if (m_onion)
        m_onion->RefineLayers(RelationCount());
    // The new store has not been given a cursor, so the old sprite is forgotten and the next
    // PlaceCursor converts its sprite again.
    m_sprite = nullptr;
    refined = false;
}

int Grapher::ABCOnionSketch::RelationCount() const { return std::min<int>(m_view->curves.loaded, OnionMaxRelations); }

std::uint16_t Grapher::ABCOnionSketch::RelationColour(int relation) const
{
    const TCurveSet &set = m_view->curves;
    const std::uint32_t colour =
        set.ops && set.ops->colour && relation < set.loaded ? set.ops->colour(set.CurveIndex(relation), 0) : 0;
    return TRgb::FromColourValue(colour).ToPixel();
}

void Grapher::ABCOnionSketch::ClearPicture() { FlashForbiddenHere(); }

void Grapher::ABCOnionSketch::ResetLayers()
{
    BuildLayers();
    flags |= SketchRepaintPending;
}

void Grapher::ABCOnionSketch::HideCursor()
{
    if (m_onion)
        m_onion->CursorOn(false);
}

void Grapher::ABCOnionSketch::ShowCursor()
{
    if (m_onion)
        m_onion->CursorOn(true);
}

void Grapher::ABCOnionSketch::PlaceCursor(TPoint position, const TCursorSprite *sprite)
{
    if (!m_onion)
        return;
    if (sprite == m_sprite && m_onion->Cursor() && position.x == CursorPixel().x && position.y == CursorPixel().y)
        return;
    m_onion->EraseCursor();
    m_sprite = sprite;
    if (!sprite)
        return;
    // Sprite colour 1 is the foreground (code 0), 2 the background (code
    // 1), 0 transparent (code 2).
    const TImage2bpp &image = sprite->image;
    const int pitch = (image.width + 3) / 4;
    bool code1 = false;
    // 0xAA is binary 10 10 10 10, four pixels of code 2, so whatever the sprite does not cover
    // stays transparent.
    std::fill(std::begin(m_cursorPixels), std::end(m_cursorPixels), 0xAA);
    for (int row = 0; row < image.height && row < 9; ++row)
        for (int col = 0; col < image.width && col < 12; ++col) {
            // Four pixels share a byte, the leftmost in the lowest two bits: column 5 is in byte
            // 1, shifted right by 2.
            const int index = (image.bytes[row * pitch + col / 4] >> (2 * (col % 4))) & 3;
            const int code = index == 1 ? 0 : index == 2 ? 1 : 2;
            code1 = code1 || code == 1;
            std::uint8_t &byte = m_cursorPixels[row * 3 + col / 4];
            byte = std::uint8_t((byte & ~(3 << (2 * (col % 4)))) | (code << (2 * (col % 4))));
        }
    m_cursorImage = {std::uint8_t(std::min<int>(image.width, 12)), std::uint8_t(std::min<int>(image.height, 9)),
                     std::uint8_t(code1 ? 0 : OnionCursorNoCode1), 0, m_cursorPixels, sprite->hotX, sprite->hotY};
    m_onion->SetCursor(position, &m_cursorImage);
}

const TCursorSprite *Grapher::ABCOnionSketch::RemoveCursor(bool)
{
    const TCursorSprite *sprite = m_sprite;
    if (m_onion)
        m_onion->EraseCursor();
    m_sprite = nullptr;
    return sprite;
}

void Grapher::ABCOnionSketch::DrawRect(int x, int y, int w, int h, int mask)
{
    if (!m_onion || w <= 0 || h <= 0)
        return;
    m_onion->SetOverlayPlane(OverlayHatch, true);
    const int ox = m_onion->overlayOriginX, oy = m_onion->overlayOriginY;
    // The plane rectangle is moved by the overlay's origin and excludes its right and bottom
    // edges; Commit below takes the same rectangle without that origin.
    const TOnionRect r{x + ox, y + oy, x + ox + w, y + oy + h};
    if (mask & kEraseMask) {
        PlaneSetRect(m_onion->OverlayPlane(OverlayHatch), m_onion->OverlayShape(), r, false);
        m_onion->Commit({x, y, x + w, y + h});
    } else {
        m_onion->HatchRect(r, mask & 63);
    }
}

void Grapher::ABCOnionSketch::DrawCrosshairMask(int mask) { sketch_common::DrawCrosshairLines(this, mask); }

void Grapher::ABCOnionSketch::DrawCrosshair(bool on)
{
    DrawCrosshairMask(on ? CrosshairMask(m_view->cursorPhase) : kEraseMask);
}

void Grapher::ABCOnionSketch::ToggleCrosshair(bool on) { DrawCrosshair(on); }

void Grapher::ABCOnionSketch::StepCrosshair(int oldPhase)
{
    if (!m_onion)
        return;
    // A blinking cursor swaps its two colours by the phase.
    if (ReadPlotAppHead().CursorKind() == PlotCursorBlinking)
        m_onion->SwapCursorColours(m_view->cursorPhase > 2);
    // The hatch toggles, so drawing just the bits in which the masks differ turns the old phase
    // into the new: 000111 and 001110 differ in 001001.
    if (m_view->cursorFlags & CursorCrosshair)
        DrawCrosshairMask(CrosshairMask(oldPhase) ^ CrosshairMask(m_view->cursorPhase));
}

void Grapher::ABCOnionSketch::FlushPending()
{
    if (!(flags & SketchRepaintPending))
        return;
    flags &= ~SketchRepaintPending;
    if (!m_onion)
        return;
    Decorate();
    m_onion->CommitAll();
}

void Grapher::ABCOnionSketch::Decorate()
{
    if (!m_onion)
        return;
    const TTickRecord ticks = ReadPlotAppHead().ticks;
    m_onion->PlotInto(axes, &ticks);
}

bool Grapher::ABCOnionSketch::OpenSelfCheck()
{
    const TCurveSet &set = m_view->curves;
    if (set.loaded == 0 || !set.ops || !set.ops->definitionText)
        return false;
    const char16_t *text = set.ops->definitionText(set.CurveIndex(0), 0);
    // The first test fails on an empty text, so text[1] is never read past the terminator. A
    // longer definition such as "42+x" matches too.
    if (!text || text[0] != u'4' || text[1] != u'2')
        return false;
    return OpenIAReport() != nullptr;
}

bool Grapher::ABCOnionSketch::OnKey(TEvent *event)
{
    EndStretch();
    if (event->IsKey() && event->key == kKeyAbc && OpenSelfCheck())
        return true;
    return CSketch::OnKey(event);
}

