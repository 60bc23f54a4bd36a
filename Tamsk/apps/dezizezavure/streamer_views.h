// The data streamer's views: the Plot and Numeric faces of its window with
// their soft menus and keys, the Experiment view, and what happens when a
// view opens or is left (the engine's first ticks, the stored state applied
// and written back).
#pragma once

#include <cstdint>

class CApp;
class CStreamerPlot;
struct TAppViewEntry;
struct TEvent;
struct TMenuDef;
struct TStreamerApp;

// The streamer app when it is the current app, else null.
CApp *StreamerCurrentApp();

// Puts the view hooks into the app's table (Plot 1, Numeric 2, Experiment
// 6) and the engine's paint and plot hooks into place.
void InstallStreamerViews(TAppViewEntry *views);

// The window's keys; false for the default handling.
bool StreamerPlotKey(CStreamerPlot *window, TEvent *event);

// Switches the face in place (keys 6 and 11).
void StreamerShowFace(TStreamerApp &app, bool numeric);

// The soft menus, for the tests.
const TMenuDef &StreamerPlotMenu();
const TMenuDef &StreamerNumericMenu();

// The Numeric view's period key: 1000 -> 1500 -> 500 -> 1000 ms.
void StreamerCyclePeriod(TStreamerApp &app);
// Resets the vertical view of one trace (-1: all).
void StreamerResetVertical(TStreamerApp &app, int trace);
// The Numeric view's Add.
void StreamerAddEvent(CApp *self, TStreamerApp &app);
