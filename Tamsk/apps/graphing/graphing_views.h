// The view hooks and Plot-view soft keys that the graphing apps share: the
// Symbolic list, the numeric table and the setup forms are remembered here
// as the app's current view window and current numeric window, and left by
// deleting them; a Plot view is left by keeping its cursor and deleting the
// current plot view. The soft menus of a Plot view by mode and by whether
// any curve is loaded, with one key left for the app (key 3).
#pragma once

#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/popups/menu.h"

#include <cstdint>

class CEQList;
class Cwindow;
class Grapher;
struct TAppViewEntry;
struct TEQListDesc;

// The current view window (a Symbolic list or a form) and numeric window.
void SetCurrentViewWindow(Cwindow *window);
Cwindow *CurrentViewWindow();
void SetCurrentNumericWindow(Cwindow *window);
Cwindow *CurrentNumericWindow();
// Makes a numeric view the current numeric window: its help topic set, the
// entry cursor hidden and the desktop's focus given.
void ShowNumericWindow(Cwindow *window, std::uint32_t helpTopic);

// Leaves the current view window and opens the Symbolic list of a
// description in its place, with the desktop's focus (null when the list
// could not be made).
CEQList *OpenSymbolicList(const TEQListDesc &description);
// The title of a Symbolic list: its title string with the app's name.
const char16_t *SymbolicListTitle(CEQList *list, std::uint32_t title, char16_t *buffer, int room);
// A numeric edit of a setup form at (x, y), labelled (or not) and with its
// prompt string.
TDialogEdit SetupNumberEdit(int x, int y, int width, const char16_t *label, std::uint32_t promptId);

// Leave hooks.
void LeaveViewWindow(const TAppViewEntry *next);
void LeaveNumericWindow(const TAppViewEntry *next);
void LeavePlotView(const TAppViewEntry *next);
// A view that shows the Plot view through the app's own view index 1.
void ShowAppPlotView();

// Plot modes of the Plot views.
enum TGraphingPlotMode : int { GraphingPlotFull = 0, GraphingPlotDetail = 1, GraphingPlotTable = 2 };

// The shared Go To soft key (the others are reached through the menus).
const TMenuKey &GoToSoftKey();
// The soft menu of a plot mode, with or without curves; appKey goes in
// position 3 when curves are loaded (null: none).
TMenuDef PlotSoftMenu(int plotMode, bool withCurves, const TMenuKey *appKey);
