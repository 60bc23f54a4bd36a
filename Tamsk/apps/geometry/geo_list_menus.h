// The soft menus of the Geometry list views (the list's own and the one
// while a row's text is edited in the entry line), the entry line's key
// hook, and the popups a list view opens: the colour grid and the menu of
// the construction's names.
#pragma once

#include <cstdint>

class CGeoView;
class Cwindow;
struct TEvent;
struct TMenuDef;

namespace geometry {

const TMenuDef &GeoListMenu();
const TMenuDef &GeoListEditMenu();
// Cancel and OK only (naming a measure).
const TMenuDef &GeoListConfirmMenu();
// The entry line's hook while a list view edits in it: Esc closes the
// edit, Enter commits it.
bool GeoListEntryKey(Cwindow *window, TEvent *event, bool before);

// The palette grid below the selected row, starting on its colour; the
// last cell opens the free colour picker.
void GeoOpenListColourGrid(CGeoView *view);
// The construction's object names above the second soft key; choosing one
// types it into the entry line.
void GeoOpenListNamesMenu(CGeoView *view);
// Closes what the view opened (the view goes away).
void GeoCloseListPopups(CGeoView *view);

} // namespace geometry
