// TPoiCode: the 16-bit point-of-interest code of the app's trace and its
// automatic Num view. Bits 9 and up give the kind, bits 0-3 a relation
// index and bits 4-7 a second one. The points-of-interest list that the
// Plot view's menu and the Num Setup show is built from the number of
// relations: X- and Y-Intercepts, with two or more relations an
// intersections item, then the extrema and the inflections.
#pragma once

#include <cstdint>

class TTextBuilder;

namespace implicitapp {

using TPoiCode = std::uint16_t;

enum TPoiKind : int {
    PoiInside = 0,
    PoiOff = 1,
    PoiEdge = 2,
    PoiIntercepts = 3,
    PoiIntersections = 4,
    PoiExtrema = 5,
    PoiInflections = 6,
};

inline constexpr TPoiCode PoiCodeInside = 0x000;
inline constexpr TPoiCode PoiCodeOff = 0x200;
inline constexpr TPoiCode PoiCodeEdge = 0x400;
inline constexpr TPoiCode PoiCodeXIntercepts = 0x600;
inline constexpr TPoiCode PoiCodeYIntercepts = 0x700;
inline constexpr TPoiCode PoiCodeIntersections = 0x800;
// The intersections item with two relations (the other one named) and
// with more (a second chooser).
inline constexpr TPoiCode PoiCodeIntersectOther = 0x801;
inline constexpr TPoiCode PoiCodeIntersectChoose = 0x80F;
inline constexpr TPoiCode PoiCodeHorizontalExtrema = 0xA00;
inline constexpr TPoiCode PoiCodeVerticalExtrema = 0xB00;
inline constexpr TPoiCode PoiCodeInflections = 0xC00;

inline int PoiKind(TPoiCode code) { return code >> 9; }
inline bool IsInterceptCode(TPoiCode code) { return PoiKind(code) == PoiIntercepts; }

// The list's length for n relations: 5 with one, else 6.
int PoiItemCount(int n);
// The code of item i of the list for n relations (0xFFFF past its end).
TPoiCode PoiCodeForItem(int n, int item);
// The item whose code has the given high byte, or the item count.
int PoiItemForCode(int n, int highByte);
// The text of an item: its string, or for the intersections item
// "Intersections with ◇" with otherName (n = 2) or "Intersections with…".
void PoiItemText(int n, int item, const char16_t *otherName, TTextBuilder &out);

inline constexpr std::uint32_t StringPoiTitle = 2290;
inline constexpr std::uint32_t StringPoiTitleLong = 2411;

} // namespace implicitapp
