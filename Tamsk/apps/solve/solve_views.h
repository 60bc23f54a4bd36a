// The Solve app's views as entries of its view table: the Symbolic list of
// E1 .. E0, the Plot views, the Numeric form, the setup forms and the zoom
// presets.
#pragma once

class CEQList;
struct TAppViewEntry;

namespace solveapp {

inline constexpr int ViewCount = 11;

// Fills the enter and leave hooks of the app's eleven views.
void InstallViews(TAppViewEntry *views);

// The open Symbolic list (null when not shown).
CEQList *SymbolicList();

} // namespace solveapp
