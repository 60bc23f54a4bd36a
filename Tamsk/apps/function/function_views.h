// The Function app's views: the Symbolic list of F1 .. F0, the three Plot
// views, the Numeric view, the setup forms and the zoom presets, as the
// entries of its view table.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

#include <cstdint>

class CEQList;
class CNumView;
struct TAppViewEntry;

namespace functionapp {

inline constexpr int ViewCount = 12;

// Fills the enter and leave hooks of the app's twelve views.
void InstallViews(TAppViewEntry *views);

// The open Symbolic list and Numeric view (null when not shown).
CEQList *SymbolicList();
CNumView *NumericView();

// The Symbolic rows' callbacks.
void ToggleRowCheck(int row);
bool StoreRow(int row, TVexaObj *object);

} // namespace functionapp
