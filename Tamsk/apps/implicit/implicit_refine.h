// The background refinement of the app's relations: one quarry holder per
// relation over the layers of a sketch, stepped a slice at a time (each
// slice ends at a deadline at most 1 ms away), within a budget that ends
// early as soon as input is waiting.
#pragma once

#include "Tamsk/plot/implicit/quarry.h"

#include <cstdint>
#include <memory>

struct TPlotAxes;

namespace implicitapp {

inline constexpr int RefineSliceMs = 1;

struct TImplicitQuarrySet {
    // Holders for the relations over the whole layer area of the store,
    // their planes set (undecided everywhere); false when the box could not
    // be built.
    bool Build(ABCOnion *store, const TPlotAxes &axes, int relations);
    // Rebuilds one relation's holder and sets its plane again.
    void Restart(int relation);
    void Clear();
    // True when no holder has work left.
    bool Complete() const;
    // One slice: the edge tables refined as deep as the level needs, then
    // every relation with work runs its quarries until the deadline.
    void Step(TIntervalProgram *const *programs, std::uint64_t deadline);

    ABCOnion *onion = nullptr;
    TQuarryBox box;
    std::unique_ptr<TQuarryHolder[]> holders;
    int count = 0;
    std::uint8_t level = 0;
    std::uint8_t precision = 0;
    // Steps made at the same level in a row.
    std::uint16_t levelSteps = 0;
    // Slices run and program runs made since the set was built.
    std::uint32_t steps = 0;
    std::uint64_t runs = 0;
};

// Whether the user is waiting: an event queued or a timer due.
bool InputWaiting();

// Runs the sets (null ones and complete ones skipped) until they are all
// complete, budgetMs have passed, or input is waiting; answers whether all
// are complete.
bool RefineFor(TImplicitQuarrySet *const *sets, int setCount, TIntervalProgram *const *programs, int budgetMs,
               bool (*inputWaiting)() = InputWaiting);

} // namespace implicitapp
