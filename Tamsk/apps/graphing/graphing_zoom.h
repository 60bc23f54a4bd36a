// The zoom of the graphing apps: the preset views ("Autoscale", "Decimal",
// "Integer", "Trig") that set the app's plot window and show the Plot view,
// and the Plot view's Zoom menu: eleven fixed items, the view's own extra
// presets, then "Undo Zoom" when there is a window to go back to.
#pragma once

#include "Tamsk/plot/view/plot_menus.h"

#include <cstdint>

struct TAppViewEntry;

// Zoom menu items.
enum TZoomItem : int {
    ZoomCentre = 0,
    ZoomBox = 1,
    ZoomIn = 2,
    ZoomOut = 3,
    ZoomXIn = 4,
    ZoomXOut = 5,
    ZoomYIn = 6,
    ZoomYOut = 7,
    ZoomSquare = 8,
    ZoomFactors = 9,
    ZoomAutoscale = 10,
    ZoomDecimal = 11,
    ZoomInteger = 12,
    ZoomTrig = 13,
    ZoomUndo = 14,
};
inline constexpr int ZoomFixedItems = 11;
inline constexpr std::uint32_t StringZoomFirstItem = 734;   // "Center on Cursor" .. "Undo Zoom" (748)

// The windows of the presets: Decimal, Integer (x only: y of the given
// window is kept), Trig (in the current angle mode).
TPlotWindow DecimalWindow();
TPlotWindow IntegerWindow(const TPlotWindow &keepY);
TPlotWindow TrigWindow();

// The preset views' enter hooks: the window written (the data marked
// changed), or for Autoscale a curve choice made pending; then the Plot view.
void EnterAutoscalePreset(const TAppViewEntry *entry);
void EnterDecimalPreset(const TAppViewEntry *entry);
void EnterIntegerPreset(const TAppViewEntry *entry);
void EnterTrigPreset(const TAppViewEntry *entry);

// The extra preset items (11-13) an app's Plot view offers, by app number.
struct TZoomExtras {
    int count;
    int items[3];
};
void SetZoomExtras(int appNumber, const TZoomExtras &extras);
TZoomExtras ZoomExtrasOf(int appNumber);

// The item at menu position p of a view: the fixed ones, its extras, Undo.
int ZoomItemAt(const Grapher *view, int position);
int ZoomMenuCount(const Grapher *view);
// Runs item of the menu on the view.
void RunZoomItem(Grapher *view, int item);
// The Zoom command (menu command 1) of the graphing apps' Plot views.
const Grapher::TMenuCommand &GraphingZoomCommand();
