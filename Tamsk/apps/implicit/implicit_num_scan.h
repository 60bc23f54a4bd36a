// The searches behind the point-finding Num tables. A line scan walks one
// variable's range with a window that doubles over empty stretches and
// halves where the relation is undecided, answering the points where the
// window can shrink no further. A plane scan walks the plot window as a
// quadtree, depth first in Z order, subdividing undecided cells down to
// the 54-bit lattice and keeping up to 30 found points per list, whose
// neighbourhoods later cells skip.
#pragma once

#include "Tamsk/apps/implicit/snap_heap.h"
#include "Tamsk/plot/implicit/interval_program.h"

#include <cstdint>

namespace implicitapp {

enum TScanOutcome : int { ScanGoOn = 0, ScanFound = 1, ScanEnd = 2 };

struct TScanState {
    double low = 0, high = 0, end = 0, width = 0, restart = 0, minimum = 0;
    std::uint32_t empties = 0;

    // Over [min, max] (rounded outward).
    void Set(double min, double max);
    // The window moves on past the last one.
    void Advance();
    // One step with the program's scanned variable (0 X, 1 Y) set to the
    // window; the other variable is the caller's. With boundary only an
    // undecided window can hold a crossing. A found point's value goes to
    // found, and the scan goes on after it.
    TScanOutcome Step(TIntervalProgram &program, int variable, bool boundary, double *found);
};

inline constexpr int FoundPerList = 30;
// Half the side of a found point's neighbourhood, in lattice units: 1/65536
// of the window.
inline constexpr std::uint64_t FoundReach = std::uint64_t{1} << 38;

struct TFoundStore {
    std::uint64_t x[FoundPerList], y[FoundPerList];
    int count = 0;

    TFoundStore() { Clear(); }
    void Clear();
    bool Add(std::uint64_t px, std::uint64_t py);
    // Whether a cell lies inside, or overlaps, a found point's neighbourhood.
    bool Contains(std::uint64_t cx, std::uint64_t cy, std::uint64_t size) const;
    bool Overlaps(std::uint64_t cx, std::uint64_t cy, std::uint64_t size) const;
};

struct TPlaneScan {
    TSnapLattice xLattice, yLattice;
    std::uint64_t x = 0, y = 0, size = SnapPositionSpan;
    double xLow = 0, xHigh = 0, yLow = 0, yHigh = 0;
    double xMid = 0, yMid = 0;    // the midpoint of the last found cell
    bool finished = false;
    TFoundStore found;

    void Set(double xMin, double xMax, double yMin, double yMax);
    // One step: ScanFound with the point in xMid, yMid; ScanEnd once the walk
    // is over or the store is full.
    TScanOutcome Step(TIntervalProgram &program);

private:
    void Bounds();
    // The next cell of the walk; false when it is over.
    bool Next();
};

} // namespace implicitapp
