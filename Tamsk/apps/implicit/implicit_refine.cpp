/*
 * Refines several relations over one layer store in short time slices, so that the work can give
 * way to input. Build gives every relation a holder covering the layer area, Step spends one slice
 * on the holders that still have work, and RefineFor repeats Step over its sets until they finish
 * or it must stop. The relations of a set share one coordinate box, and the level found by one
 * step decides how deep the next step refines that box.
 */
#include "Tamsk/apps/implicit/implicit_refine.h"

#include "Tamsk/native/host_clock.h"
#include "Tamsk/plot/drawing/plot_axis.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/timer_table.h"

#include <algorithm>
#include <new>

namespace implicitapp {

namespace {

// Below level 40 the edge tables grow one depth a level.
constexpr int kTableLevel = 40;

} // namespace

bool TImplicitQuarrySet::Build(ABCOnion *store, const TPlotAxes &axes, int relations)
{
    // Clearing first leaves count at 0 when Build fails, so Complete() then answers true and
    // RefineFor skips the set.
    Clear();
    onion = store;
    if (!store || relations <= 0)
        return false;
    const TPlaneShape shape = store->LayerShape();
    if (!box.FromAxes(axes, store->layerOriginX, store->layerOriginY, shape.Width(), shape.Height()))
        return false;
    holders.reset(new (std::nothrow) TQuarryHolder[relations]);
    if (!holders)
        return false;
    // Restart checks its index against count, so count has to be set before the loop.
    count = relations;
    steps = 0;
    runs = 0;
    for (int r = 0; r < count; ++r)
        Restart(r);
    return true;
}

void TImplicitQuarrySet::Restart(int relation)
{
    if (!onion || relation < 0 || relation >= count)
        return;
    const TPlaneShape shape = onion->LayerShape();
    int highest = 0;
    holders[relation].Rebuild({0, 0, shape.Width(), shape.Height()}, shape, &highest);
    onion->GetPlaneMask(relation);
    // Only raised here, because other relations may already be working at a higher level that the
    // edge tables must still serve. The next Step works the level out again.
    level = std::uint8_t(std::max<int>(level, QuarryTopLevel));
    levelSteps = 0;
}

void TImplicitQuarrySet::Clear()
{
    // The store pointer stays as it was. With count at 0 no loop reaches a holder.
    holders.reset();
    count = 0;
    level = 0;
    levelSteps = 0;
}

bool TImplicitQuarrySet::Complete() const
{
    for (int r = 0; r < count; ++r)
        if (holders[r].first)
            return false;
    return true;
}

void TImplicitQuarrySet::Step(TIntervalProgram *const *programs, std::uint64_t deadline)
{
    if (!onion)
        return;
    // Level 43 asks for depth 3, and level 40 or lower for depth 0. The box is refined before any
    // program runs, and only when one of its axes is shallower than that.
    const int depth = std::max(0, int(level) - kTableLevel);
    if (depth < box.x.depth || depth < box.y.depth)
        box.Refine(depth);
    int highest = 0;
    ++steps;
    for (int r = 0; r < count; ++r) {
        if (!holders[r].first)
            continue;
        // The program array is indexed by relation, so it needs at least count elements. A null
        // element is allowed.
        if (!programs[r] || programs[r]->IsEmpty()) {
            // A relation that did not compile is not drawn: its quarries go
            // and its plane is left empty, so the refinement can end.
            holders[r].Free();
            const TPlaneShape shape = onion->LayerShape();
            onion->ClearRelationRect(r, {0, 0, shape.Width(), shape.Height()});
            continue;
        }
        TQuarryWork work;
        work.onion = onion;
        work.box = &box;
        work.program = programs[r];
        work.relation = std::uint8_t(r);
        work.deadline = deadline;
        work.Step(holders[r]);
        runs += std::uint64_t(work.runs);
        highest = std::max<int>(highest, work.highestLevel);
        // The quarry left at the front is work for a later step, so its level counts as well as
        // the highest one this slice reports.
        if (holders[r].first)
            highest = std::max(highest, holders[r].first->Level());
    }
    // The level follows this step's highest value down as well as up, and any change starts the
    // count of equal steps again.
    if (highest == level) {
        ++levelSteps;
    } else {
        level = std::uint8_t(highest);
        levelSteps = 0;
    }
}

// Either global may be null, which counts as nothing waiting.
bool InputWaiting()
{
    if (g_eventQueue && g_eventQueue->Count() != 0)
        return true;
    return g_timers && g_timers->NextDue() == 0;
}

bool RefineFor(TImplicitQuarrySet *const *sets, int setCount, TIntervalProgram *const *programs, int budgetMs,
               bool (*inputWaiting)())
{
    // A negative budget is treated as 0. Completion is tested before the clock, so finished sets
    // answer true even then.
    const std::uint64_t end = GetTicks() + std::uint64_t(std::max(budgetMs, 0));
    for (;;) {
        bool complete = true;
        for (int s = 0; s < setCount; ++s)
            complete = complete && (!sets[s] || sets[s]->Complete());
        if (complete)
            return true;
        const std::uint64_t now = GetTicks();
        if (now >= end || (inputWaiting && inputWaiting()))
            return false;
        // With now at 100 and end at 105 the slice ends at 101. All sets stepped in this round
        // share that deadline, and input is looked at again before the next round.
        const std::uint64_t deadline = std::min(now + RefineSliceMs, end);
        for (int s = 0; s < setCount; ++s)
            if (sets[s] && !sets[s]->Complete())
                sets[s]->Step(programs, deadline);
    }
}

} // namespace implicitapp
