// A value's depth and size as a tree are measured by one walk on a stack
// of its own, each shared part once: a part's measure is remembered the
// first time it is through, and a container is one level deeper than its
// deepest part and counts one plus the sizes of its parts, so a value of
// shared parts (one doubled by substitution thirty times has four billion
// paths) costs its parts, not its paths. Sizes add up saturated just past
// their bound. A path longer than the depth bound ends the walk at once, as
// does a part met again while it is still under way, which holds itself.
//
// A loop that wraps a value once per turn (w:=[w]) would have each turn's
// store measure all of it again. So, while an evaluation runs on the CAS
// stack, the measures of the last few large values are kept with a
// reference to each (so that their parts are neither freed nor their
// addresses reused), and the next walk takes their measure where it meets
// them. A write in place could put a deeper or larger value inside one of
// them: the store guard forgets them at each one, and the evaluation
// forgets them as it leaves the CAS stack, freeing what only they held.
#include "Tamsk/builtins/cas/guards/values/giac_kept_measure.h"

#include "Tamsk/builtins/cas/conversion/giac_value_walk.h"
#include "Tamsk/builtins/cas/guards/giac_refusal.h"
#include "Tamsk/builtins/cas/guards/time/cas_stack_range.h"
#include "Tamsk/builtins/cas/guards/values/cas_kept_depth_guard.h"
#include "Tamsk/builtins/cas/guards/values/cas_size_guard.h"

#include <array>
#include <unordered_map>
#include <vector>

namespace casbind {

namespace {

static_assert(CasKeptDepthLimit == 4 * CasValueDepthLimit, "kept values go four times as deep as answers");

// How many parts a walk goes through between two stop points.
constexpr std::size_t kPartsBetweenStops = 4096;

// A value is remembered once it is this deep, or its walk went through
// this many parts, or it is this large: below all three, measuring it
// again costs next to nothing.
constexpr std::size_t kRememberedDepth = 64;
constexpr std::size_t kRememberedParts = 4096;

// Sizes stop adding up here, one past the bound.
constexpr std::size_t kSizeCap = CasKeptTreeSizeLimit + 1;

// a + b, or the cap when that passes it.
std::size_t AddUpToCap(std::size_t a, std::size_t b) { return a >= kSizeCap || b >= kSizeCap - a ? kSizeCap : a + b; }

// A value measured, kept alive with its measure.
struct TRemembered {
    giac::gen value;
    const void *record = nullptr;
    TKeptMeasure measure;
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

    void Add(const giac::gen &value, const void *record, TKeptMeasure measure)
    {
        TRemembered &slot = values[next];
        next = (next + 1) % kCount;
        slot.value = value;
        slot.record = record;
        slot.measure = measure;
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
    TKeptMeasure parts;  // the deepest of its parts measured so far, and itself and their sizes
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

// Takes a part's measure into its container's.
void TakeIn(TKeptMeasure &container, const TKeptMeasure &part)
{
    if (container.depth < part.depth)
        container.depth = part.depth;
    container.size = AddUpToCap(container.size, part.size);
}

} // namespace

TKeptMeasure CasKeptMeasure(const giac::gen &value, std::size_t depthBound, std::size_t sizeBound)
{
    const void *root = ValuePartsRecord(value, TValueReach::EveryContainer);
    if (!root)
        return {};
    if (const TRemembered *known = t_remembered.Find(root))
        return known->measure;
    const TKeptMeasure past{depthBound + 1, kSizeCap};
    // Whether a container's measure so far passes a size bound that ends the walk.
    const auto tooLarge = [sizeBound](const TKeptMeasure &m) {
        return sizeBound < CasKeptTreeSizeLimit && m.size > sizeBound;
    };
    // Each container's measure once through; one still under way has a
    // depth of 0, which no container has once through.
    std::unordered_map<const void *, TKeptMeasure> measured;
    std::vector<TFrame> frames;
    std::vector<const giac::gen *> side;
    std::size_t parts = 0;
    TKeptMeasure answer;
    // Enters a container: false when that passes the depth bound.
    const auto enter = [&](const giac::gen *g, const void *record) {
        if (frames.size() >= depthBound)
            return false;
        TFrame frame{g, record, 0, 0, 0, TKeptMeasure{}};
        if (g->type != giac::_VECT && g->type != giac::_SYMB) {
            frame.sideBegin = side.size();
            AppendValueParts(*g, TValueReach::EveryContainer, &side);
            frame.sideCount = side.size() - frame.sideBegin;
        }
        measured.emplace(record, TKeptMeasure{0, 0});
        frames.push_back(frame);
        return true;
    };
    if (!enter(&value, root))
        return past;
    while (!frames.empty()) {
        if (++parts % kPartsBetweenStops == 0)
            TCasDeadline::StopPoint();
        TFrame &frame = frames.back();
        const giac::gen *part = NextPart(frame, side);
        if (!part) {
            const TKeptMeasure done{frame.parts.depth + 1, frame.parts.size};
            measured[frame.record] = done;
            if (frame.sideCount)
                side.resize(frame.sideBegin);
            frames.pop_back();
            if (frames.empty())
                answer = done;
            else
                TakeIn(frames.back().parts, done);
            if (!frames.empty() && tooLarge(frames.back().parts))
                return past;
            continue;
        }
        const void *record = ValuePartsRecord(*part, TValueReach::EveryContainer);
        if (!record) {
            TakeIn(frame.parts, TKeptMeasure{});
            if (tooLarge(frame.parts))
                return past;
            continue;
        }
        if (const auto found = measured.find(record); found != measured.end()) {
            if (found->second.depth == 0)
                return past;  // under way: the part holds itself
            TakeIn(frame.parts, found->second);
        } else if (const TRemembered *remembered = t_remembered.Find(record)) {
            TakeIn(frame.parts, remembered->measure);
        } else if (!enter(part, record)) {
            return past;
        } else {
            continue;
        }
        if (tooLarge(frame.parts))
            return past;
    }
    if ((answer.depth >= kRememberedDepth || parts >= kRememberedParts || answer.size >= kRememberedParts) &&
        OnTheCasStack())
        t_remembered.Add(value, root, answer);
    return answer;
}

void RefuseTooDeepToKeep(const giac::gen &value, std::size_t under)
{
    if (under >= CasKeptDepthLimit)
        throw TCasRefusal(kCasNestingRefusal);
    const std::size_t room = CasKeptDepthLimit - under;
    const TKeptMeasure measure = CasKeptMeasure(value, room);
    if (measure.depth > room)
        throw TCasRefusal(kCasNestingRefusal);
    if (measure.size > CasKeptTreeSizeLimit)
        throw TCasRefusal(kCasTreeSizeRefusal);
}

void ForgetKeptDepths() { t_remembered.Clear(); }

} // namespace casbind
