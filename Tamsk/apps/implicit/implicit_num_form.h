// The "Show Intersections" form of the Num view: two choices over the
// checked relations. The same relation twice is refused and the form stays
// open; otherwise the view becomes the intersections of the two.
#pragma once

#include <cstdint>

class Cdialog;

namespace implicitapp {

inline constexpr std::uint32_t StringShowIntersections = 2416;

// Opens the form over the current Num view, its choices set from the
// current intersections code (else the first two relations); null when no
// Num view is open, fewer than two relations are checked or memory runs out.
Cdialog *OpenIntersectionsForm();

} // namespace implicitapp
