// A value's depth is measured by a walk on a stack of its own, each shared
// part once: a part's depth is remembered the first time it is through, so
// a value of shared parts (one doubled by substitution twenty times has a
// million paths) costs its parts, not its paths. A path longer than the
// bound ends the walk at once, which also ends it for a value that holds
// itself.
//
// A loop that wraps a value once per turn (w:=[w]) would have each turn's
// store measure all of it again. So, while an evaluation runs on the CAS
// stack, the depths of the last few large values measured are kept with a
// reference to each (so that their parts are neither freed nor their
// addresses reused), and the next walk takes their depth where it meets
// them. A write in place could put a deeper value inside one of them: the
// store guard forgets them at each one, and the evaluation forgets them
// as it leaves the CAS stack, freeing what only they held.
#include "Tamsk/builtins/cas/guards/giac_kept_depth.h"

#include "Tamsk/builtins/cas/conversion/giac_value_walk.h"
#include "Tamsk/builtins/cas/guards/cas_kept_depth_guard.h"
#include "Tamsk/builtins/cas/guards/cas_size_guard.h"
#include "Tamsk/builtins/cas/guards/cas_stack_range.h"
#include "Tamsk/builtins/cas/guards/giac_refusal.h"
#include "Tamsk/builtins/cas/guards/giac_tree_size.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace casbind {

namespace {

static_assert(CasKeptDepthLimit == 4 * CasValueDepthLimit, "kept values go four times as deep as answers");

// How many parts a walk goes through between two stop points.
constexpr std::size_t kPartsBetweenStops = 4096;

// A value is remembered once it is this deep, or its walk went through
// this many parts: below both, measuring it again costs next to nothing.
constexpr std::size_t kRememberedDepth = 64;
constexpr std::size_t kRememberedParts = 4096;

// A value measured, kept alive with the depth it had.
struct TRemembered {
    giac::gen value;
    const void *record = nullptr;
    std::size_t depth = 0;
};

// The last values remembered on the thread, the oldest replaced first.
struct TRememberedValues {
    static constexpr std::size_t kCount = 16;
    std::array<TRemembered, kCount> values;
    std::size_t next = 0;

    const TRemembered *Find(const void *record) const
    {
        for (const TRemembered &r : values)
            if (r.record == record)
                return &r;
        return nullptr;
    }

    void Add(const giac::gen &value, const void *record, std::size_t depth)
    {
        TRemembered &slot = values[next];
        next = (next + 1) % kCount;
        slot.value = value;
        slot.record = record;
        slot.depth = depth;
    }

    void Clear()
    {
        for (TRemembered &r : values)
            r = TRemembered{};
        next = 0;
    }
};

// Empty whenever no evaluation runs on the thread's CAS stack, so that no
// value is let go when the thread ends.
thread_local TRememberedValues t_remembered;

// Whether the caller runs on the thread's CAS stack.
bool OnTheCasStack()
{
    const TCasStackRange stack = CasStackRange();
    const char here = 0;
    return stack.bottom && &here >= stack.bottom && &here < stack.bottom + stack.size;
}

// One container under way: its parts are a vector's items, a call's
// argument, or (other containers) a run of the walk's side list.
struct TFrame {
    const giac::gen *value;
    const void *record;
    std::size_t next = 0;
    std::size_t sideBegin = 0;
    std::size_t sideCount = 0;
    std::size_t depth = 0;  // the deepest of the parts measured so far
};

// The next part of the frame's container, or null when none is left.
const giac::gen *NextPart(TFrame &frame, const std::vector<const giac::gen *> &side)
{
    const giac::gen &g = *frame.value;
    if (g.type == giac::_VECT) {
        const giac::vecteur &items = *g._VECTptr;
        return frame.next < items.size() ? &items[frame.next++] : nullptr;
    }
    if (g.type == giac::_SYMB)
        return frame.next++ == 0 ? &g._SYMBptr->feuille : nullptr;
    return frame.next < frame.sideCount ? side[frame.sideBegin + frame.next++] : nullptr;
}

} // namespace

std::size_t CasKeptDepth(const giac::gen &value, std::size_t bound)
{
    const void *root = ValuePartsRecord(value, TValueReach::EveryContainer);
    if (!root)
        return 0;
    if (const TRemembered *known = t_remembered.Find(root))
        return known->depth;
    std::unordered_map<const void *, std::size_t> measured;
    std::vector<TFrame> frames;
    std::vector<const giac::gen *> side;
    std::size_t parts = 0;
    std::size_t answer = 0;
    // Enters a container: false when that passes the bound.
    const auto enter = [&](const giac::gen *g, const void *record) {
        if (frames.size() >= bound)
            return false;
        TFrame frame{g, record};
        if (g->type != giac::_VECT && g->type != giac::_SYMB) {
            frame.sideBegin = side.size();
            AppendValueParts(*g, TValueReach::EveryContainer, &side);
            frame.sideCount = side.size() - frame.sideBegin;
        }
        frames.push_back(frame);
        return true;
    };
    if (!enter(&value, root))
        return bound + 1;
    while (!frames.empty()) {
        if (++parts % kPartsBetweenStops == 0)
            TCasDeadline::StopPoint();
        TFrame &frame = frames.back();
        const giac::gen *part = NextPart(frame, side);
        if (!part) {
            const std::size_t depth = frame.depth + 1;
            measured.emplace(frame.record, depth);
            if (frame.sideCount)
                side.resize(frame.sideBegin);
            frames.pop_back();
            if (frames.empty())
                answer = depth;
            else if (frames.back().depth < depth)
                frames.back().depth = depth;
            continue;
        }
        const void *record = ValuePartsRecord(*part, TValueReach::EveryContainer);
        if (!record)
            continue;
        std::size_t known = 0;
        if (const auto found = measured.find(record); found != measured.end()) {
            known = found->second;
        } else if (const TRemembered *remembered = t_remembered.Find(record)) {
            known = remembered->depth;
        } else {
            if (!enter(part, record))
                return bound + 1;
            continue;
        }
        if (frame.depth < known)
            frame.depth = known;
    }
    if ((answer >= kRememberedDepth || parts >= kRememberedParts) && OnTheCasStack())
        t_remembered.Add(value, root, answer);
    return answer;
}

void RefuseTooDeepToKeep(const giac::gen &value, std::size_t under)
{
    if (under >= CasKeptDepthLimit)
        throw casbind::TCasRefusal(kCasNestingRefusal);
    const std::size_t room = CasKeptDepthLimit - under;
    if (CasKeptDepth(value, room) > room)
        throw casbind::TCasRefusal(kCasNestingRefusal);
    RefuseTooLargeToKeep(value);
}

void ForgetKeptDepths()
{
    t_remembered.Clear();
    ForgetKeptTreeSizes();
}

} // namespace casbind
