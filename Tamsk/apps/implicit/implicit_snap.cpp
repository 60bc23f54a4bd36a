/*
 * Searches a box for the accepted point nearest a target by splitting cells of integer positions
 * and running the relation's interval program on each part. Start must come first: it maps the box
 * to a lattice, places the target on it and pushes one cell covering everything. Each Step then
 * replaces the nearest cell with its accepted parts, and BestPoint reads the top of the heap at
 * any time, finished or not. The program and the accept mask are shared by the line and plane
 * searches.
 */
#include "Tamsk/apps/implicit/implicit_snap.h"

#include <algorithm>

namespace implicitapp {

namespace {

// The real end points of a cell's positions [p, p + 2^k).
void CellRange(const TSnapLattice &lattice, std::uint64_t p, int k, double *lo, double *hi)
{
    *lo = lattice.Value(p);
    *hi = lattice.Value(p + (std::uint64_t{1} << k));
}

// A cell at position 8 with exponent 3 covers 8 up to 16, so its centre is position 12. With
// exponent 0 there is no half to add and the position itself is used.
double CellCentre(const TSnapLattice &lattice, TSnapCell cell)
{
    const int k = cell.Exponent();
    return lattice.Value(k ? cell.Position() + (std::uint64_t{1} << (k - 1)) : cell.Position());
}

// A cell is as fine as the search goes when its size is one position or
// when the reals can no longer tell its halves' ends apart.
bool IsFinest(const TSnapLattice &lattice, TSnapCell cell)
{
    const int k = cell.Exponent();
    if (k == 0)
        return true;
    const std::uint64_t p = cell.Position();
    const std::uint64_t half = std::uint64_t{1} << (k - 1);
    return lattice.Value(p) == lattice.Value(p + half) || lattice.Value(p + half) == lattice.Value(p + 2 * half);
}

} // namespace

bool ABCSnap::TestPoint(double x, double y)
{
    if (!program || program->IsEmpty())
        return false;
    // Variable 0 is X and variable 1 is Y. Giving each an interval of zero width tests the single
    // point.
    program->SetVarInterval(0, x, x);
    program->SetVarInterval(1, y, y);
    return Accepts(program->Run());
}

// Remembers the new point as well as comparing it. The first call after Start answers false,
// because Start clears hasLastBest.
bool ABCSnap::SameAsLast(double x, double y)
{
    const bool same = hasLastBest && x == lastBestX && y == lastBestY;
    lastBestX = x;
    lastBestY = y;
    hasLastBest = true;
    return same;
}

// ---- the line search ------------------------------------------------------

void CLineSnap::Push(TSnapCell cell) { heap.Push(cell, CellDistance(target, cell.Position(), cell.Exponent())); }

void CLineSnap::Start(const TSnapBox &box, int, int)
{
    const bool intercept = IsInterceptCode(code);
    // An intercept search runs along an axis, so the other coordinate is held at 0. Otherwise it
    // is held at the target's own value.
    fixedValue = intercept ? 0 : searchesY ? targetX : targetY;
    if (searchesY)
        lattice.Set(box.yMin, box.yMax);
    else
        lattice.Set(box.xMin, box.xMax);
    target = lattice.Position(searchesY ? targetY : targetX);
    heap.Clear();
    // The root cell starts at position 0 with the full exponent, so it spans the whole box.
    Push(TSnapCell::Make(0, SnapPositionBits));
    done = found = hasLastBest = false;
}

bool CLineSnap::Step()
{
    // An empty heap or a missing program also finishes the search, but leaves found false.
    if (heap.Empty() || !program || program->IsEmpty())
        return true;
    const TSnapCell best = heap.Pop().cell;
    if (IsFinest(lattice, best)) {
        // Put back so that BestPoint can still read the answer from the heap.
        Push(best);
        found = true;
        return true;
    }
    const int k = best.Exponent() - 1;
    program->SetVarInterval(searchesY ? 0 : 1, fixedValue, fixedValue);
    // A cell at position 0 with exponent 4 gives k = 3 and halves starting at 0 and 8. The fixed
    // variable is set once for both runs.
    for (std::uint64_t start : {best.Position(), best.Position() + (std::uint64_t{1} << k)}) {
        double lo, hi;
        CellRange(lattice, start, k, &lo, &hi);
        if (lo == hi)
            continue;
        program->SetVarInterval(searchesY ? 1 : 0, lo, hi);
        // Accepts tests one mask bit per verdict: mask 6 lets verdicts 1 and 2 through, mask 2
        // only verdict 1. A rejected half is dropped for good.
        if (Accepts(program->Run()))
            Push(TSnapCell::Make(start, k));
    }
    return false;
}

bool CLineSnap::BestPoint(double *x, double *y)
{
    // False therefore means either no candidate left or the same point as last time; IsExhausted
    // tells them apart.
    if (heap.Empty())
        return false;
    const double v = CellCentre(lattice, heap.Top().cell);
    *x = searchesY ? fixedValue : v;
    *y = searchesY ? v : fixedValue;
    return !SameAsLast(*x, *y);
}

// ---- the plane search -----------------------------------------------------

void CPlaneSnap::Push(TSnapCell2D cell)
{
    // One exponent serves both axes, so the cell stores only a bare position for Y.
    const int k = cell.x.Exponent();
    const std::uint64_t dx = CellDistance(xTarget, cell.x.Position(), k);
    const std::uint64_t dy = CellDistance(yTarget, cell.y, k);
    heap.Push(cell, PlaneDistance(dx, dy, xWeight, yWeight));
}

void CPlaneSnap::Start(const TSnapBox &box, int xPixels, int yPixels)
{
    xLattice.Set(box.xMin, box.xMax);
    yLattice.Set(box.yMin, box.yMax);
    xTarget = xLattice.Position(targetX);
    yTarget = yLattice.Position(targetY);
    // Pixel counts are held to 1 to 320: a size of 0 gets weight 1, and 400 gets 320.
    xWeight = std::uint32_t(std::clamp(xPixels, 1, 320));
    yWeight = std::uint32_t(std::clamp(yPixels, 1, 320));
    heap.Clear();
    Push({TSnapCell::Make(0, SnapPositionBits), 0});
    done = found = hasLastBest = false;
}

bool CPlaneSnap::Step()
{
    if (heap.Empty() || !program || program->IsEmpty())
        return true;
    const TSnapCell2D best = heap.Pop().cell;
    const TSnapCell yCell = TSnapCell::Make(best.y, best.x.Exponent());
    // Both axes must be finest to finish. While only one is, the search goes on splitting the
    // other.
    if (IsFinest(xLattice, best.x) && IsFinest(yLattice, yCell)) {
        Push(best);
        found = true;
        return true;
    }
    // An axis that cannot be split further keeps its cell whole.
    const int k = best.x.Exponent() - 1;
    const bool splitX = !IsFinest(xLattice, best.x);
    const bool splitY = !IsFinest(yLattice, yCell);
    // k is at least 0 here, since a cell with exponent 0 is finest on both axes and has already
    // returned.
    const std::uint64_t half = std::uint64_t{1} << k;
    for (int q = 0; q < 4; ++q) {
        // Bit 0 of q picks the upper X half and bit 1 the upper Y half. When X cannot be split,
        // only q = 0 and q = 2 remain.
        if (((q & 1) && !splitX) || ((q & 2) && !splitY))
            continue;
        const std::uint64_t px = best.x.Position() + ((q & 1) ? half : 0);
        const std::uint64_t py = best.y + ((q & 2) ? half : 0);
        // An unsplit axis is tested over its whole cell, hence exponent k + 1.
        const int kx = splitX ? k : k + 1;
        const int ky = splitY ? k : k + 1;
        double xlo, xhi, ylo, yhi;
        CellRange(xLattice, px, kx, &xlo, &xhi);
        CellRange(yLattice, py, ky, &ylo, &yhi);
        if ((splitX && xlo == xhi) || (splitY && ylo == yhi))
            continue;
        program->SetVarInterval(0, xlo, xhi);
        program->SetVarInterval(1, ylo, yhi);
        if (!Accepts(program->Run()))
            continue;
        // Both axes share the exponent: an axis too fine to split keeps
        // the first half of its cell, which the reals no longer tell from
        // the whole.
        Push({TSnapCell::Make(px, k), py});
    }
    return false;
}

bool CPlaneSnap::BestPoint(double *x, double *y)
{
    if (heap.Empty())
        return false;
    const TSnapCell2D &top = heap.Top().cell;
    *x = CellCentre(xLattice, top.x);
    *y = CellCentre(yLattice, TSnapCell::Make(top.y, top.x.Exponent()));
    return !SameAsLast(*x, *y);
}

// Stops at the first step that reports the end; false means the search can be continued by another
// call.
bool RunSnapSteps(ABCSnap &snap, int steps)
{
    for (int i = 0; i < steps; ++i)
        if (snap.Step())
            return true;
    return false;
}

} // namespace implicitapp
