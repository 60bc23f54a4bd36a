// The soft keys of the Geometry app's checked lists of objects ("Select an
// object" with check marks): "✓" toggles the current row, "✓All" and
// "✓None" mark, respectively unmark, every row and confirm.
#pragma once

namespace geometry {

// Makes the second to fourth keys of the system soft menu the mark keys of
// the focused multiple-choice box, live over it; the box's closing brings
// the menu under it back.
void GeoInstallMarkKeys();

} // namespace geometry
