// The tools of a plot view that the modes drive: the zoom box, the signed
// area and the analysis results (roots, extrema, intersections), with the
// mode records, soft menus and texts they share. Each tool lives in its own
// file; this header is what the mode table and the saved state see of them.
#pragma once

#include "Tamsk/plot/sketch/sketch.h"

#include <cstdint>

// UI strings of the tools.
inline constexpr std::uint32_t StringSelectCorner = 1100;
inline constexpr std::uint32_t StringSelectOpposite = 1101;
inline constexpr std::uint32_t StringXAxis = 1111;
inline constexpr std::uint32_t StringRoot = 1115;
inline constexpr std::uint32_t StringNoRoot = 1116;
inline constexpr std::uint32_t StringExtremum = 1117;
inline constexpr std::uint32_t StringNoExtremumFound = 1118;
inline constexpr std::uint32_t StringIntersection = 1119;
inline constexpr std::uint32_t StringNoIntersection = 1120;
inline constexpr std::uint32_t StringSignReversal = 1121;
inline constexpr std::uint32_t StringNoRootConstant = 1417;
inline constexpr std::uint32_t StringNoExtremumLinear = 1418;
inline constexpr std::uint32_t StringGoTo = 447;
inline constexpr std::uint32_t StringZoomFactors = 749;
inline constexpr std::uint32_t StringZoomMenu = 733;
inline constexpr std::uint32_t StringViewsMenu = 729;
inline constexpr std::uint32_t StringAutoscaleUsing = 1381;
inline constexpr std::uint32_t StringFontSize = 575;

// A tool's text: the string table's, else the view's own English text.
const char16_t *PlotToolString(std::uint32_t id);

// The mode records of the tools.
extern const TPlotMode SignedAreaMode;
extern const TPlotMode ZoomBoxMode;
extern const TPlotMode ResultMode;
extern const TPlotMode SlopeMode;
extern const TPlotMode PopupMode;

// 0 for the primary sketch, 1 for the secondary.
inline int SketchSlot(const Grapher::CSketch *sketch)
{
    return sketch->View()->primarySketch == sketch ? 0 : 1;
}
// The sketch of slot 0 or 1 (null when there is none).
inline Grapher::CSketch *SketchOfSlot(Grapher *view, int slot)
{
    return slot == 0 ? view->primarySketch : view->secondarySketch;
}

// Runs draw with the sketch's cursor sprite taken off (drawing under a
// shown sprite would be undone when the sprite leaves), then puts it back.
template <class TDraw>
void WithCursorOff(Grapher::CSketch *sketch, TDraw draw)
{
    const bool shown = sketch->IsCursorShown();
    const TCursorSprite *sprite = sketch->RemoveCursor(true);
    draw();
    if (sprite)
        sketch->PlaceCursor(sketch->CursorPixel(), sprite);
    if (shown)
        sketch->ShowCursor();
}

// Zoom box: the OK key's action (first press sets the box, second zooms)
// and Cancel; the box drawn (XOR) on one sketch.
void ZoomBoxOk(Grapher *view);
void ZoomBoxCancel(Grapher *view);
void DrawZoomBox(Grapher::CSketch *sketch);
// The soft menu of the zoom box: with or without the OK key.
void ShowZoomBoxMenu(Grapher *view);

// Signed area: OK (first press fixes the start, second computes), Cancel
// and the Go To key; the shading of one sketch drawn or taken off, the
// columns between two ends toggled.
void SignedAreaOk(Grapher *view);
void SignedAreaCancel(Grapher *view);
void ToggleShading(Grapher::CSketch *sketch);
void ShowSignedAreaMenu(Grapher *view);
// The XOR value of the hatch at a column and row of a sketch whose curve
// lies above (or below) the reference there.
std::uint16_t ShadingValue(const Grapher::CSketch *sketch, int column, int row, bool upperPair);
// The four XOR values for the background colour (light or dark theme).
void ShadingValues(std::uint16_t background, std::uint16_t (&out)[4]);

// Analysis result: the caption and menu of a result, again.
void ShowResultCaption(Grapher *view);
