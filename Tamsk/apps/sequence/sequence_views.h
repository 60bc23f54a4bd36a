// The Sequence app's views: the Symbolic list of U1 .. U9, U0 with three
// rows each (U(1), U(2), U(N)) whose first two rows are enabled only when
// the sequence needs them, the three Plot views, the Numeric view of the
// checked sequences' terms, the setup forms and the Autoscale preset.
#pragma once

#include <cstdint>

class CEQList;
class CNumView;
struct TAppViewEntry;

namespace sequenceapp {

inline constexpr int ViewCount = 9;

void InstallViews(TAppViewEntry *views);

CEQList *SymbolicList();
CNumView *NumericView();
// The open Symbolic list's enabled cells from the sequences' needs.
void ApplyRowEnabling();

// The Symbolic list's cells of a sequence: check, label and expression on
// each of three lines (the check on the first only).
inline constexpr int CellsPerLine = 3;
inline constexpr int CellOfRow(int row) { return CellsPerLine * row + 2; }

} // namespace sequenceapp
