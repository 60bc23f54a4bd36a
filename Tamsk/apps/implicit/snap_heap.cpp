/*
 * Does the arithmetic behind the snap searches: it converts between real coordinates and integer
 * lattice positions, and measures how far a target lies from a cell. Set must run before Value or
 * Position give useful answers. CellDistance works on one axis, and PlaneDistance combines two
 * such distances into a key that operator< orders.
 */
#include "Tamsk/apps/implicit/snap_heap.h"

#include <cmath>

namespace implicitapp {

void TSnapLattice::Set(double min, double max)
{
    if (max < min) {
        const double t = min;
        min = max;
        max = t;
    }
    lowerClamp = min;
    upperClamp = max;
    // Halving before adding keeps the sum of two huge bounds from overflowing.
    origin = min / 2 + max / 2;
    // The unit is rounded up so that 2^53 units on each side reach both ends.
    const double half = std::fmax(max - origin, origin - min);
    unit = std::nextafter(half / double(SnapPositionMid), INFINITY);
    // Catches NaN and infinite bounds; Position then answers the middle.
    if (!(unit > 0) || !std::isfinite(unit))
        unit = 0;
}

double TSnapLattice::Value(std::uint64_t position) const
{
    const double offset = double(std::int64_t(position) - std::int64_t(SnapPositionMid));
    const double v = origin + offset * unit;
    // The rounded-up unit can overshoot an end, so the clamps pull it back.
    return v < lowerClamp ? lowerClamp : v > upperClamp ? upperClamp : v;
}

std::uint64_t TSnapLattice::Position(double x) const
{
    if (!(unit > 0))
        return SnapPositionMid;
    const double p = std::nearbyint((x - origin) / unit + double(SnapPositionMid));
    // Also true for NaN, which must not reach the integer cast.
    if (!(p > 0))
        return 0;
    if (p >= double(SnapPositionSpan))
        return SnapPositionSpan;
    return std::uint64_t(p);
}

std::uint64_t CellDistance(std::uint64_t target, std::uint64_t position, int exponent)
{
    // Position 8 with exponent 2 covers 8 to 11: target 13 gives 2, target 5 gives 3.
    const std::uint64_t last = position + (std::uint64_t{1} << exponent) - 1;
    if (target < position)
        return position - target;
    if (target > last)
        return target - last;
    return 0;
}

TPlaneDistance PlaneDistance(std::uint64_t dx, std::uint64_t dy, std::uint32_t wx, std::uint32_t wy)
{
    const TSnapWide sx = TSnapWide(dx) * wx;
    const TSnapWide sy = TSnapWide(dy) * wy;
    TPlaneDistance d;
    d.xPart = sx * sx;
    d.yPart = sy * sy;
    d.total = d.xPart + d.yPart;
    return d;
}

bool operator<(const TPlaneDistance &a, const TPlaneDistance &b)
{
    if (a.total != b.total)
        return a.total < b.total;
    if (a.yPart != b.yPart)
        return a.yPart < b.yPart;
    return a.xPart < b.xPart;
}

} // namespace implicitapp
