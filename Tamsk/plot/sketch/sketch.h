// Grapher::CSketch is the drawing surface of a plot view: a window that owns
// the view's axes and the cursor pixel and turns keys and pointer events
// into cursor moves, scrolling and panning, with accelerating key repeat
// and drag locks. How the picture is kept (window pixels with a sprite
// cursor, or refined layers) is the business of the two abstract kinds
// below it; each app derives its own sketch from one of them.
#pragma once

#include "Tamsk/plot/view/plot_view.h"
#include "Tamsk/ui/windows/window.h"

#include <cstdint>

// Sketch flags (window flag bits beside the framework's own).
inline constexpr std::uint32_t SketchRepaintPending = 0x80;
inline constexpr std::uint32_t SketchPictureCleared = 0x1000;
inline constexpr std::uint32_t SketchInterrupted = 0x2000;
inline constexpr std::uint32_t SketchVerticalLine = 0x4000;
inline constexpr std::uint32_t SketchHorizontalLine = 0x8000;
inline constexpr std::uint32_t SketchJustRescaled = 0x10000;
inline constexpr std::uint32_t SketchCopyFromPrimary = 0x20000;
inline constexpr std::uint32_t SketchInitialPlacement = 0x40000;
inline constexpr std::uint32_t SketchTakePointsAsTheyAre = 0x80000;
inline constexpr std::uint32_t SketchHorizontalLock = 0x100000;
inline constexpr std::uint32_t SketchVerticalLock = 0x200000;
inline constexpr std::uint32_t SketchHalfWidth = 0x400000;
inline constexpr std::uint32_t SketchWideMargin = 0x800000;

// Flags of SetPlotWindow.
inline constexpr std::uint32_t WindowXChanged = 0x1;
inline constexpr std::uint32_t WindowYChanged = 0x2;
inline constexpr std::uint32_t WindowRecentre = 0x4;
inline constexpr std::uint32_t WindowNoHistory = 0x8;

// Key-repeat intervals: the first tick, ticks 2-17, and from the 18th on
// (where steps of one pixel become two).
inline constexpr int RepeatFirstMs = 400;
inline constexpr int RepeatNextMs = 80;
inline constexpr int RepeatFastMs = 12;
inline constexpr int RepeatFastFromTick = 18;

// A 9 x 9 cursor image of two colours (index 1 and 2; 0 transparent) with
// its hotspot.
struct TCursorSprite {
    TImage2bpp image;
    std::int8_t hotX, hotY;
};
inline constexpr int CursorSpriteSize = 9;
inline constexpr int CursorSpriteCross = 4;
inline constexpr int CursorSpriteX = 9;
// Sprite index 0..8 = 3 x row class + column class; 9 the X shape.
const TCursorSprite &CursorSprite(int index);

// Where a cursor coordinate was clamped: before the first pixel, inside,
// beyond the last.
enum TClampClass : int { ClampBefore = 0, ClampInside = 1, ClampBeyond = 2 };

class Grapher::CSketch : public Cwindow {
public:
    class CPlotter;
    class CIncrementalPlotter;
    class CFBPlotDecorator;
    class ABCScroll;
    class ABCStretch;
    using TRepeatAction = bool (CSketch::*)(int step);

    CSketch(const TGeometry &geometry, Grapher *view, std::uint32_t sketchFlags);
    ~CSketch() override;

    // --- Cwindow ---
    int GetHelpTopic() override;
    void Paint() override;
    bool OnPointer(TEvent *event, bool fromPopup) override;
    bool AcceptsTwoFingerGestures() override { return true; }
    bool OnKey(TEvent *event) override;
    bool OnText(TEvent *event) override;

    // --- The picture and its cursor ---
    virtual void ClearPicture() = 0;
    virtual void ResetLayers() {}
    virtual bool IsCursorShown() const = 0;
    virtual void HideCursor() = 0;
    virtual void ShowCursor() = 0;
    virtual void PlaceCursor(TPoint position, const TCursorSprite *sprite) = 0;
    virtual const TCursorSprite *RemoveCursor(bool restore) = 0;
    virtual TRealRange GetXRange() const { return m_view->GetXRange(); }
    virtual TBcdReal GetXPixelWidth() const { return m_view->GetXPixelWidth(); }
    virtual void SyncSplitView(std::uint32_t) {}
    virtual void SetPlotWindow(const TPlotWindow &window, std::uint32_t flags);
    virtual void ClampTraceState();
    virtual void Retrace() { UpdateTrace(); }
    virtual TPoint ClampCursor(TPoint point);
    // Moves the picture by delta (pixels); may change target. False when the
    // scroll was refused.
    virtual bool Scroll(TPoint delta, TPoint &target) = 0;
    virtual void UpdateTrace() = 0;
    virtual bool MoveCursorToPixel(TPoint point) { return ScrollToCursor(point, true); }
    virtual void SetCursorFrom(int target) { JumpToTarget(target); }
    virtual void JumpToTarget(int target);
    virtual TBcdReal GetJumpTarget(int) { return TBcdReal{}; }
    virtual void DrawRect(int x, int y, int w, int h, int mask) = 0;
    virtual void DrawCrosshair(bool on) = 0;
    virtual void ToggleCrosshair(bool on) = 0;
    virtual void StepCrosshair(int oldPhase) = 0;
    virtual void DrawOverlay(bool) {}
    // XORs value into one pixel of the picture (tools' shading).
    virtual void XorPixel(int, int, std::uint16_t) {}
    virtual void FlushPending() = 0;
    virtual bool IsXFunctionSketch() const { return false; }
    // The trace mode's key handler.
    virtual bool OnKeyDown(TEvent *event);
    virtual void StopRepeat(TEvent *event);
    // The next interval in ms, 0 to stop.
    virtual int RepeatTick(int step);
    virtual bool PollChooser() { return false; }
    virtual bool MoveCursor(int step) = 0;
    virtual bool StepCurve(int step);
    // Trace with a table: the next curve selected in the table too, and a
    // one-row move of the table.
    virtual bool StepCurveInTable(int step);
    virtual bool MoveTableRow(int step);
    virtual bool JumpToRangeStart() { return JumpToValue(GetXRange().min, true); }
    virtual bool JumpToRangeEnd() { return JumpToValue(GetXRange().max, true); }
    virtual bool IsMostlyHorizontal(TPoint drag) const;
    virtual bool IsMostlyVertical(TPoint drag) const;
    virtual TPoint LimitDrag(TPoint drag) const;
    virtual void OnTap(TPoint) { FlashForbiddenHere(); }

    // --- Cursor moves ---
    void MoveCursorTo(TPoint requested, TPoint clamped, bool update);
    bool ScrollToCursor(TPoint point, bool update);
    bool JumpToValue(const TBcdReal &x, bool flash);
    bool MoveToValue(const TBcdReal &x);
    void PlaceCursorInitially();
    TPoint CursorPixelFromValues() const;
    void ReplaceCursor();
    // The sprite for the cursor pixel's clamp classes, or the X shape while
    // a cursor value is undefined.
    const TCursorSprite *ChooseSprite() const;
    // The sprite's colours from the "Cursor" setting and the phase.
    TFourColours SpriteColours() const;

    // --- Keys ---
    // The free cursor's handler (mode 0).
    bool OnFreeCursorKey(TEvent *event);
    // The handler of modes 0-2 by the mode shown.
    bool OnDefaultModeKey(TEvent *event);
    // Trace with a table (mode 2).
    bool OnTableTraceKey(TEvent *event);
    // Shift with 1-4 or 6-9; false for other keys.
    bool OnPanKey(TEvent *event);
    void InstallRepeat(TRepeatAction action, bool accelerates);

    bool IsPrimary() const { return m_view->primarySketch == this; }
    Grapher *View() const { return m_view; }
    TPoint CursorPixel() const { return m_cursor; }
    // Where the last tap landed (the jump target's point).
    TPoint TapPixel() const { return m_tap; }
    // Restores a saved cursor pixel (the view state) without moving anything.
    void SetCursorPixel(TPoint p) { m_cursor = p; }
    int RepeatCount() const { return m_repeatCount; }
    TPlotAxes axes;

protected:
    static void FlashForbiddenHere();
    bool FreeCursorTick(int step);
    bool PanTick(int step);
    bool OnDrag(TEvent *event);

    Grapher *m_view;
    TPoint m_cursor;
    TPoint m_tap = {0, 0};
    TClampClass m_columnClass = ClampInside;
    TClampClass m_rowClass = ClampInside;
    TRepeatAction m_repeatAction = nullptr;
    std::uint8_t m_repeatCount = 0;
    std::uint8_t m_accelerates = 1;
    std::uint8_t m_panKey = 0;
    int m_repeatKey = 0;
    std::uint64_t m_repeatMask = 0;
    int m_repeatStep = 0;
    void *m_stretch = nullptr;

private:
    static int DesktopRepeat(Cwindow *focus, int argument, int userData);
    static bool FocusHook(Cwindow *window, bool gaining);
};
