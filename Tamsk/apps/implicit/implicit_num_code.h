// Which automatic Num table a point-of-interest code shows, and the code
// made to fit the checked relations: with none checked the Off table;
// an Edge or intersections code naming a relation past the checked ones
// falls back to the first relation(s).
#pragma once

#include "Tamsk/apps/implicit/implicit_poi.h"

#include <cstdint>

namespace implicitapp {

enum TNumTableKind : int {
    NumTableOff = 0,
    NumTableBoundary = 1,
    NumTableIntercepts = 2,
    NumTableIntersections = 3,
    NumTableExtrema = 4,
    NumTableInflections = 5,
};

inline constexpr TPoiCode EdgeByXCode = 1024;   // + relation: rows are X values
inline constexpr TPoiCode EdgeByYCode = 1040;   // + relation: rows are Y values
inline constexpr TPoiCode FirstPairCode = 2049;
inline constexpr std::uint32_t StringSameSentenceTwice = 2421;

// The code normalised against n checked relations.
TPoiCode NormaliseNumCode(TPoiCode code, int n);
TNumTableKind NumTableKindOf(TPoiCode code);
// Whether an Edge code lists its rows by X (1024-1033).
inline bool EdgeListsByX(TPoiCode code) { return code >= EdgeByXCode && code < EdgeByXCode + 10; }
// The code of the "Show Intersections" form's two choices, or 0 after
// putting the refusal's message id in *message.
TPoiCode IntersectionsCode(int first, int second, std::uint32_t *message);

} // namespace implicitapp
