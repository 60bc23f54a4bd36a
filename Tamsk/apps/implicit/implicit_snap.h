// The trace's snap searches: a best-first search over intervals for the
// point of a compiled relation nearest to a target within a box. The line
// search varies one coordinate with the other fixed; the plane search
// varies both, weighting the axes by their pixel counts so that "nearest"
// is nearest on the screen. A step pops the best candidate and pushes
// those of its halves (or quarters) whose verdict is accepted; the search
// ends when the best candidate can no longer be split, or when no
// candidate is left. The heaps are fixed: nothing is allocated while a
// search runs.
#pragma once

#include "Tamsk/apps/implicit/implicit_poi.h"
#include "Tamsk/apps/implicit/snap_heap.h"
#include "Tamsk/plot/implicit/interval_program.h"

#include <cstdint>
#include <memory>

namespace implicitapp {

struct TSnapBox {
    double xMin, xMax, yMin, yMax;
};

// Accepted-verdict masks: bit v for verdict v.
inline constexpr std::uint8_t AcceptUndecided = 0x2;
inline constexpr std::uint8_t AcceptUndecidedOrTrue = 0x6;

class ABCSnap {
public:
    virtual ~ABCSnap() = default;
    virtual void Start(const TSnapBox &box, int xPixels, int yPixels) = 0;
    // One step; true when the search is finished (found tells how).
    virtual bool Step() = 0;
    // Whether the program's verdict at the exact point is accepted.
    bool TestPoint(double x, double y);
    virtual bool IsExhausted() const = 0;
    // The centre of the best remaining candidate; false when it is the
    // same as the last one answered.
    virtual bool BestPoint(double *x, double *y) = 0;
    virtual bool IsLine() const = 0;

    TPoiCode code = 0;
    std::uint8_t relation = 0;
    std::uint8_t acceptMask = AcceptUndecidedOrTrue;
    // 1: the line search varies Y (X fixed); 0: it varies X.
    std::uint8_t searchesY = 0;
    double targetX = 0, targetY = 0;
    std::unique_ptr<TIntervalProgram> program;
    bool done = false;
    // Set when the finished search found a point.
    bool found = false;
    std::uint64_t lastDisplay = 0;

protected:
    bool Accepts(TIntervalVerdict verdict) const { return (acceptMask >> verdict) & 1; }
    double lastBestX = 0, lastBestY = 0;
    bool hasLastBest = false;
    bool SameAsLast(double x, double y);
};

class CLineSnap : public ABCSnap {
public:
    void Start(const TSnapBox &box, int xPixels, int yPixels) override;
    bool Step() override;
    bool IsExhausted() const override { return heap.Empty(); }
    bool BestPoint(double *x, double *y) override;
    bool IsLine() const override { return true; }

    TSnapLattice lattice;
    std::uint64_t target = 0;
    double fixedValue = 0;
    TLineHeap heap;

private:
    void Push(TSnapCell cell);
};

class CPlaneSnap : public ABCSnap {
public:
    void Start(const TSnapBox &box, int xPixels, int yPixels) override;
    bool Step() override;
    bool IsExhausted() const override { return heap.Empty(); }
    bool BestPoint(double *x, double *y) override;
    bool IsLine() const override { return false; }

    TSnapLattice xLattice, yLattice;
    std::uint64_t xTarget = 0, yTarget = 0;
    std::uint32_t xWeight = 1, yWeight = 1;
    TPlaneHeap heap;

private:
    void Push(TSnapCell2D cell);
};

// Runs a search until it is finished or the step budget is used; true when
// finished.
bool RunSnapSteps(ABCSnap &snap, int steps);

} // namespace implicitapp
