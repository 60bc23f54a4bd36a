// The soft keys of the app's Num views and the lists they open: "Tracing"
// (Off, the edge of a relation, the points of interest), the relation
// whose edge is listed, the points of interest, and the definition key
// that shows the current column's relations one press at a time.
#pragma once

#include "Tamsk/apps/implicit/implicit_poi.h"

#include <cstdint>

struct TMenuDef;
class CChoose2;

namespace implicitapp {

inline constexpr std::uint32_t StringTracingTitle = 1934;
inline constexpr std::uint32_t StringEdgeTitle = 1937;
inline constexpr std::uint32_t StringIntersectionsOf = 2410;

// One menu for every Num view: each key asks the open view what it shows.
const TMenuDef &ImpNumMenu();
void InstallImpNumMenu();

// The lists, opened above soft key 2 (index 1).
CChoose2 *OpenTracingList();
CChoose2 *OpenEdgeList();
CChoose2 *OpenPoiList();

// The code an Edge choice of relation k makes from the current code.
TPoiCode EdgeCodeFor(TPoiCode current, int k);

} // namespace implicitapp
