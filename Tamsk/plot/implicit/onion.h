// ABCOnion is the picture store of the sketches that plot relations: up to
// 17 one-bit planes over the sketch area instead of an RGB555 picture. Five
// overlay planes (labels, zoom box, hatching and the two cursor codes), one
// plane per relation refined by the interval engine (up to ten; a set bit
// means the relation may hold there) and one or two decoration planes
// (axes, ticks, grid). Whenever a rectangle changes, the planes of that
// rectangle are composed through a colour table into RGB555 pixels of the
// target window (a commit).
//
// Planes are stored as vertical strips 32 pixels wide, one 32-bit word per
// pixel row of a strip: pixel (x, y) is bit x mod 32 of word
// y + (x div 32) x (32 x rows). Relation planes use the layer geometry,
// which has a wider margin so that a scroll keeps work already done; the
// others use the overlay geometry. Both x origins are equal modulo 32, so a
// pixel has the same bit in both.
//
// A plane that cannot be allocated stays absent; every operation on an
// absent plane does nothing, and a missing colour table composes the
// background.
#pragma once

#include "Tamsk/ui/drawing/bitmap.h"

#include <cstddef>
#include <cstdint>

struct TPlotAxes;
struct TTickRecord;

inline constexpr int OnionMaxPlanes = 17;
inline constexpr int OnionOverlayCount = 5;
inline constexpr int OnionMaxRelations = 10;
inline constexpr int OnionLabelRects = 6;

// Overlay positions.
inline constexpr int OverlayCursor0 = 0;
inline constexpr int OverlayCursor1 = 1;
inline constexpr int OverlayHatch = 2;
inline constexpr int OverlayBox = 3;
inline constexpr int OverlayLabels = 4;

// Style bits that ask for planes.
inline constexpr std::uint32_t OnionStyleLabels = 0x20002;
inline constexpr std::uint32_t OnionStyleAxes = 0x110011;
inline constexpr std::uint32_t OnionStyleGrid = 0x80008;
inline constexpr std::uint32_t OnionStyleDots = 0x4;
inline constexpr std::uint32_t OnionDefaultStyle = 0x1B001F;

// An entry with bit 15 set modifies the colour beneath (XOR); 0x8000 alone
// is no colour.
inline constexpr std::uint16_t OnionNoColour = 0x8000;

// Rectangle, inclusive-exclusive.
struct TOnionRect {
    int x0, y0, x1, y1;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

// Cursor image: width, height, flags (bit 1: no code-1 pixels), then rows of
// (width + 3) div 4 bytes, pixel j in bits 2 (j mod 4); codes 2 and 3 are
// transparent; the hot spot.
struct TOnionCursor {
    std::uint8_t width, height, flags, unused;
    const std::uint8_t *pixels;
    std::int8_t hotX, hotY;
};
inline constexpr std::uint8_t OnionCursorNoCode1 = 0x02;

// One plane's shape: cols x rows blocks of 32 x 32 pixels.
struct TPlaneShape {
    int cols, rows;
    int Width() const { return 32 * cols; }
    int Height() const { return 32 * rows; }
    std::size_t Words() const { return std::size_t(cols) * rows * 32; }
    std::size_t WordOf(int x, int y) const { return std::size_t(y) + std::size_t(x >> 5) * (32u * rows); }
};

// Plane memory comes from here (tests install a failing one); null answers
// leave the plane absent.
using TOnionAllocator = void *(*)(std::size_t bytes);
void SetOnionAllocator(TOnionAllocator allocator);

// The rectangle helpers of one plane (clipped to its pixels; null planes
// ignored).
void PlaneSetRect(std::uint32_t *plane, TPlaneShape shape, TOnionRect r, bool on);
// Toggles the pixels whose bit ((x + y) mod 6) is set in pattern.
void PlaneHatchRect(std::uint32_t *plane, TPlaneShape shape, TOnionRect r, int pattern);
void PlaneSetPixel(std::uint32_t *plane, TPlaneShape shape, int x, int y, bool on);
bool PlaneGetPixel(const std::uint32_t *plane, TPlaneShape shape, int x, int y);
// Moves the content by whole blocks (dx, dy in blocks); uncovered words get fill.
void PlaneShiftBlocks(std::uint32_t *plane, TPlaneShape shape, int dx, int dy, std::uint32_t fill);

class ABCOnion {
public:
    class CPlotDecorator;

    ABCOnion(Cbitmap *target, bool margin);
    virtual ~ABCOnion();
    ABCOnion(const ABCOnion &) = delete;
    ABCOnion &operator=(const ABCOnion &) = delete;

    // --- Supplied by the sketch ---
    virtual std::uint16_t GetLayerColour(int relation) const = 0;
    virtual bool UsesInverseCursor() const { return false; }
    virtual std::uint32_t GetStyle() const { return OnionDefaultStyle; }

    // Once after construction: label, relation and decoration planes.
    void RefineLayers(int relations);

    // --- Overlay planes ---
    bool AllocateOverlay(int position, std::uint8_t fill, bool active);
    void SetActive(std::uint32_t mask, bool on);
    void SetOverlayPlane(int position, bool on);
    std::uint32_t *OverlayPlane(int position) const;
    bool IsOverlayActive(int position) const;

    // --- Cursor (positions 0 and 1) ---
    void CursorOn(bool on);
    void SetCursor(TPoint point, const TOnionCursor *image);
    // Null when no cursor is set.
    const TOnionCursor *EraseCursor();
    void SwapCursorColours(bool on);
    const TOnionCursor *Cursor() const { return m_cursor; }

    // --- Relation planes (layer coordinates) ---
    void ClearRelationRect(int relation, TOnionRect r);
    void ClearRelationSquare(int relation, int x, int y, int size) { ClearRelationRect(relation, {x, y, x + size, y + size}); }
    void ClearRelationPixel(int relation, int x, int y) { ClearRelationRect(relation, {x, y, x + 1, y + 1}); }
    // Every bit of the relation's plane set: undecided everywhere again.
    void GetPlaneMask(int relation);
    std::uint32_t *RelationPlane(int relation) const;
    // Bit k: relation k has a set pixel within 15 pixels of the window point.
    std::uint32_t ClassifyPixel(TPoint point) const;

    // --- Zoom box, hatching, labels (overlay coordinates) ---
    void SetBoxOnly(TOnionRect r);
    void BoxRect(TOnionRect r, bool on);
    void MoveBox(TOnionRect from, TOnionRect to);
    void HatchRect(TOnionRect r, int pattern);
    void ClearLabelRects();
    void SetLabelRect(int i, TOnionRect r) { m_labelRects[i] = r; }

    // Decorations and labels through a layer decorator (ticks null: labels only).
    void PlotInto(TPlotAxes &area, const TTickRecord *ticks);

    // --- Commits (window coordinates) ---
    void Commit(TOnionRect r);
    void CommitAll() { Commit({0, 0, 0x7FFFFFFF, 0x7FFFFFFF}); }
    // The colour of one window pixel as a commit gives it.
    std::uint16_t ComposeAt(int wx, int wy) const;
    // The colour of a gathered index (bit j: plane firstActive + j).
    std::uint16_t ColourOfIndex(std::uint32_t index) const;

    // Moves the picture by (dx, dy) pixels: planes by whole blocks, the rest
    // into the origins. Answers up to two uncovered rectangles (layer
    // coordinates) for re-plotting.
    int Scroll(int dx, int dy, TOnionRect uncovered[2]);
    // How far the last scroll moved the relation planes (layer pixels,
    // whole blocks): the offset the subdivision's holders move by.
    TPoint LastLayerShift() const { return m_lastShift; }

    void RebuildColourTable();

    // --- Geometry and layout ---
    TPlaneShape OverlayShape() const { return {overlayCols, overlayRows}; }
    TPlaneShape LayerShape() const { return {layerCols, layerRows}; }
    int FirstActive() const { return int((m_slots >> 20) & 31); }
    int LayerEnd() const { return int((m_slots >> 25) & 31); }
    int PlaneCount() const { return int(m_format & 31); }
    int OverlayBits() const { return int((m_format >> 5) & 7); }
    int MainBits() const { return int((m_format >> 8) & 15); }
    int BlendBits() const { return int((m_format >> 12) & 7); }
    int RelationCount() const { return LayerEnd() - OnionOverlayCount; }
    int DecorationCount() const { return PlaneCount() - LayerEnd(); }
    bool CommitAtOnce() const { return (m_format & FormatCommitAtOnce) != 0; }
    std::uint32_t *PlaneAt(int index) const { return index >= 0 && index < OnionMaxPlanes ? m_planes[index] : nullptr; }
    const std::uint16_t *ColourTable() const { return m_colours; }
    int OverlayIndex(int position) const { return int((m_slots >> (4 * position)) & 15); }
    // The shape of the plane at an index.
    TPlaneShape ShapeOf(int index) const;
    Cbitmap *Target() const { return m_target; }
    // A pixel of the overlay-geometry plane at an index, window coordinates
    // (relation planes are read in layer coordinates).
    bool PlaneBitAtWindow(int index, int wx, int wy) const;

    Cbitmap *m_target;
    std::uint8_t overlayCols = 0, overlayRows = 0, overlayOriginX = 0, overlayOriginY = 0;
    std::uint8_t layerCols = 0, layerRows = 0, layerOriginX = 0, layerOriginY = 0;

    static constexpr std::uint32_t FormatSwapped = 1u << 15;
    static constexpr std::uint32_t FormatCommitAtOnce = 1u << 16;

protected:
    friend class TOverlaySlots;
    friend struct TOnionComposer;
    friend class COnionStretchDrawer;

    std::uint32_t *AllocPlane(TPlaneShape shape, std::uint8_t fill);
    void SetSlotField(int shift, int width, std::uint32_t value);
    void SetFormatField(int shift, int width, std::uint32_t value);
    // Commit of an overlay-coordinate rectangle when commit-at-once is set.
    void CommitOverlayRect(TOnionRect r);
    TOnionRect CursorRect() const;
    void CommitCursor();

    std::uint32_t m_slots = 0;
    std::uint32_t m_format = 0;
    std::uint32_t *m_planes[OnionMaxPlanes] = {};
    std::uint16_t *m_colours = nullptr;
    const TOnionCursor *m_cursor = nullptr;
    std::int32_t m_cursorX = 0, m_cursorY = 0;
    TOnionRect m_labelRects[OnionLabelRects] = {};
    TPoint m_lastShift = {0, 0};
};

// Opens the overlay slots of a store for one change: the active mask (bit p
// for position p) and the five planes by position; closing repacks the
// slot word (active planes with a plane at the top indexes).
class TOverlaySlots {
public:
    explicit TOverlaySlots(ABCOnion *onion);
    ~TOverlaySlots() { Close(); }
    TOverlaySlots(const TOverlaySlots &) = delete;
    TOverlaySlots &operator=(const TOverlaySlots &) = delete;
    void Close();

    ABCOnion *onion;
    std::uint32_t active = 0;
    std::uint32_t *planes[OnionOverlayCount] = {};

private:
    bool m_closed = false;
};
