/*
 * Searches for points with interval programs in small steps: each Step call runs the program at
 * most once and answers found, go on or end, so a caller can spread a long search over many calls.
 * The line scan moves a window along one variable, while the plane scan walks lattice cells and
 * asks the found-point store which of them to skip or split. Set has to come first in both, since
 * Step continues from the position the previous call left.
 */
#include "Tamsk/apps/implicit/implicit_num_scan.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>

namespace implicitapp {

void TScanState::Set(double min, double max)
{
    // Each bound moves outward by one double and stays finite. The range -DBL_MAX to DBL_MAX has
    // an infinite length, so width is capped at DBL_MAX and the first window ends at 0.
    low = std::max(std::nextafter(min, -INFINITY), -DBL_MAX);
    end = std::min(std::nextafter(max, INFINITY), DBL_MAX);
    if (!(low <= end))
        low = end;
    width = std::min(end - low, DBL_MAX);
    high = std::min(low + width, end);
    restart = width * 0.0001;
    minimum = width * 1e-30;
    empties = 0;
}

void TScanState::Advance()
{
    low = high;
    high = std::min(low + width, end);
    ++empties;
    // The second advance in a row at one width doubles it, as does a window too narrow to move
    // high away from low.
    while ((empties > 1 || low == high) && high < end) {
        // A window that shrank to nothing starts again from the restart
        // width: doubling zero would never move on.
        width = width > 0 ? std::min(width * 2, DBL_MAX) : std::max(restart, DBL_MIN);
        high = std::min(low + width, end);
        empties = 0;
    }
}

TScanOutcome TScanState::Step(TIntervalProgram &program, int variable, bool boundary, double *found)
{
    if (!(low < end))
        return ScanEnd;
    program.SetVarInterval(variable, low, high);
    const TIntervalVerdict verdict = program.Run();
    if (verdict == VerdictFalse || (boundary && verdict == VerdictTrue)) {
        Advance();
        return ScanGoOn;
    }
    if (verdict == VerdictUndecided) {
        const double half = width / 2;
        // Near 0 the minimum stops the halving; farther out the precision of a double does: at low
        // = 1 a width of 2^-52 stays, because 1 + 2^-53 rounds back to 1.
        if (half > minimum && low + half != low) {
            width = half;
            high = std::min(low + width, end);
            return ScanGoOn;
        }
    }
    *found = low / 2 + high / 2;
    // The scan resumes one restart width after the low end of the found window, so that it moves
    // off the point. For the range 0 to 20 that is 0.002.
    width = restart;
    high = std::min(low + restart, end);
    Advance();
    return ScanFound;
}

void TFoundStore::Clear()
{
    std::fill(std::begin(x), std::end(x), ~std::uint64_t{0});
    std::fill(std::begin(y), std::end(y), ~std::uint64_t{0});
    count = 0;
}

bool TFoundStore::Add(std::uint64_t px, std::uint64_t py)
{
    if (count >= FoundPerList)
        return false;
    x[count] = px;
    y[count] = py;
    ++count;
    return true;
}

namespace {

// Stops at 0, where the unsigned subtraction would wrap to a huge value for a point near the lower
// edge.
std::uint64_t Below(std::uint64_t p) { return p > FoundReach ? p - FoundReach : 0; }

} // namespace

bool TFoundStore::Contains(std::uint64_t cx, std::uint64_t cy, std::uint64_t size) const
{
    for (int i = 0; i < count; ++i)
        if (cx >= Below(x[i]) && cx + size <= x[i] + FoundReach && cy >= Below(y[i]) && cy + size <= y[i] + FoundReach)
            return true;
    return false;
}

bool TFoundStore::Overlaps(std::uint64_t cx, std::uint64_t cy, std::uint64_t size) const
{
    for (int i = 0; i < count; ++i)
        if (cx < x[i] + FoundReach && cx + size > Below(x[i]) && cy < y[i] + FoundReach && cy + size > Below(y[i]))
            return true;
    return false;
}

void TPlaneScan::Set(double xMin, double xMax, double yMin, double yMax)
{
    xLattice.Set(xMin, xMax);
    yLattice.Set(yMin, yMax);
    x = y = 0;
    size = SnapPositionSpan;
    finished = !(xLattice.unit > 0) || !(yLattice.unit > 0);
    found.Clear();
    Bounds();
}

void TPlaneScan::Bounds()
{
    xLow = xLattice.Value(x);
    xHigh = xLattice.Value(x + size);
    yLow = yLattice.Value(y);
    yHigh = yLattice.Value(y + size);
}

bool TPlaneScan::Next()
{
    for (;;) {
        if (size >= SnapPositionSpan)
            return false;
        const std::uint64_t parent = size * 2;
        // Bit 0 is the x half and bit 1 the y half of the parent, so the order is (0,0), (1,0),
        // (0,1), (1,1). After the fourth the loop climbs to the parent and looks for its next
        // sibling.
        const int index = int((x / size) & 1) | int(((y / size) & 1) << 1);
        if (index < 3) {
            const int next = index + 1;
            x = (x & ~(parent - 1)) + std::uint64_t(next & 1) * size;
            y = (y & ~(parent - 1)) + std::uint64_t(next >> 1) * size;
            Bounds();
            if (xLow < xHigh && yLow < yHigh)
                return true;
            continue;
        }
        x &= ~(parent - 1);
        y &= ~(parent - 1);
        size = parent;
    }
}

TScanOutcome TPlaneScan::Step(TIntervalProgram &program)
{
    if (finished || found.count >= FoundPerList)
        return ScanEnd;
    TScanOutcome outcome = ScanGoOn;
    if (!found.Contains(x, y, size)) {
        program.SetVarInterval(0, xLow, xHigh);
        program.SetVarInterval(1, yLow, yHigh);
        TIntervalVerdict verdict = program.Run();
        // A wholly true cell that reaches into a found neighbourhood is split, so that its covered
        // parts are skipped and the rest can still give a point.
        if (verdict == VerdictTrue && found.Overlaps(x, y, size))
            verdict = VerdictUndecided;
        if (verdict == VerdictUndecided) {
            const std::uint64_t half = size / 2;
            const double xm = xLattice.Value(x + half), ym = yLattice.Value(y + half);
            if (half > 0 && xm > xLow && xm < xHigh && ym > yLow && ym < yHigh) {
                size = half;
                Bounds();
                return ScanGoOn;
            }
        }
        if (verdict != VerdictFalse) {
            found.Add(x + size / 2, y + size / 2);
            xMid = xLow / 2 + xHigh / 2;
            yMid = yLow / 2 + yHigh / 2;
            outcome = ScanFound;
        }
    }
    if (!Next())
        finished = true;
    return outcome;
}

} // namespace implicitapp
