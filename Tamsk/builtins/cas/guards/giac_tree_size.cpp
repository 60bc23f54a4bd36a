// A value's size as a tree is measured by a walk on a stack of its own,
// each shared part once: a part's size is remembered the first time it is
// through, and a container counts one plus the sizes of its parts, so a
// list doubled by substitution thirty times (four billion paths) is
// measured in a few dozen steps. Sizes add up saturated just past the
// bound. A part met again while it is still under way holds itself: its
// size has no end.
//
// As for depths, the sizes of the last few large values measured during an
// evaluation on the CAS stack are kept with a reference to each, so that a
// loop that wraps a value once per turn (w:=[w,k]) measures each turn's
// wrapping, not the whole value again.
#include "Tamsk/builtins/cas/guards/giac_tree_size.h"

#include "Tamsk/builtins/cas/conversion/giac_value_walk.h"
#include "Tamsk/builtins/cas/guards/cas_stack_range.h"
#include "Tamsk/builtins/cas/guards/giac_refusal.h"

#include <array>
#include <unordered_map>
#include <vector>

namespace casbind {

namespace {

// How many parts a walk goes through between two stop points.
constexpr std::size_t kPartsBetweenStops = 4096;

// A value is remembered once its size or its walk reaches this many parts.
constexpr std::size_t kRememberedSize = 4096;

// The size of a container still under way in the walk.
constexpr std::size_t kUnderWay = static_cast<std::size_t>(-1);

// A value measured, kept alive with the size it had.
struct TRememberedSize {
    giac::gen value;
    const void *record = nullptr;
    std::size_t size = 0;
};

// The last values remembered on the thread, the oldest replaced first.
struct TRememberedSizes {
    static constexpr std::size_t kCount = 16;
    std::array<TRememberedSize, kCount> values;
    std::size_t next = 0;

    const TRememberedSize *Find(const void *record) const
    {
        for (const TRememberedSize &r : values)
            if (r.record == record)
                return &r;
        return nullptr;
    }

    void Add(const giac::gen &value, const void *record, std::size_t size)
    {
        TRememberedSize &slot = values[next];
        next = (next + 1) % kCount;
        slot.value = value;
        slot.record = record;
        slot.size = size;
    }

    void Clear()
    {
        for (TRememberedSize &r : values)
            r = TRememberedSize{};
        next = 0;
    }
};

// Empty whenever no evaluation runs on the thread's CAS stack.
thread_local TRememberedSizes t_rememberedSizes;

bool OnTheCasStack()
{
    const TCasStackRange stack = CasStackRange();
    const char here = 0;
    return stack.bottom && &here >= stack.bottom && &here < stack.bottom + stack.size;
}

// a + b, or cap when that passes it.
std::size_t AddUpTo(std::size_t a, std::size_t b, std::size_t cap)
{
    return a >= cap || b >= cap - a ? cap : a + b;
}

// One container under way: its parts are a vector's items, a call's
// argument, or (other containers) a run of the walk's side list.
struct TFrame {
    const giac::gen *value;
    const void *record;
    std::size_t next = 0;
    std::size_t sideBegin = 0;
    std::size_t sideCount = 0;
    std::size_t size = 1;  // itself and the parts measured so far
};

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

std::size_t CasTreeSize(const giac::gen &value, std::size_t bound)
{
    const void *root = ValuePartsRecord(value, TValueReach::EveryContainer);
    if (!root)
        return 1;
    if (const TRememberedSize *known = t_rememberedSizes.Find(root))
        return known->size;
    const std::size_t cap = bound < kUnderWay - 1 ? bound + 1 : kUnderWay - 1;
    std::unordered_map<const void *, std::size_t> measured;
    std::vector<TFrame> frames;
    std::vector<const giac::gen *> side;
    std::size_t parts = 0;
    std::size_t answer = 0;
    const auto enter = [&](const giac::gen *g, const void *record) {
        TFrame frame{g, record};
        if (g->type != giac::_VECT && g->type != giac::_SYMB) {
            frame.sideBegin = side.size();
            AppendValueParts(*g, TValueReach::EveryContainer, &side);
            frame.sideCount = side.size() - frame.sideBegin;
        }
        measured.emplace(record, kUnderWay);
        frames.push_back(frame);
    };
    enter(&value, root);
    while (!frames.empty()) {
        if (++parts % kPartsBetweenStops == 0)
            TCasDeadline::StopPoint();
        TFrame &frame = frames.back();
        const giac::gen *part = NextPart(frame, side);
        if (!part) {
            const std::size_t size = frame.size;
            measured[frame.record] = size;
            if (frame.sideCount)
                side.resize(frame.sideBegin);
            frames.pop_back();
            if (frames.empty())
                answer = size;
            else
                frames.back().size = AddUpTo(frames.back().size, size, cap);
            continue;
        }
        const void *record = ValuePartsRecord(*part, TValueReach::EveryContainer);
        std::size_t known = 1;
        if (record) {
            if (const auto found = measured.find(record); found != measured.end()) {
                // A part under way holds itself.
                if (found->second == kUnderWay)
                    return cap;
                known = found->second;
            } else if (const TRememberedSize *remembered = t_rememberedSizes.Find(record)) {
                known = remembered->size;
            } else {
                enter(part, record);
                continue;
            }
        }
        frame.size = AddUpTo(frame.size, known, cap);
        // Past the bound the rest cannot bring it back.
        if (frame.size >= cap)
            return cap;
    }
    if ((answer >= kRememberedSize || parts >= kRememberedSize) && OnTheCasStack())
        t_rememberedSizes.Add(value, root, answer);
    return answer;
}

void RefuseTooLargeToKeep(const giac::gen &value)
{
    if (CasTreeSize(value, CasKeptTreeSizeLimit) > CasKeptTreeSizeLimit)
        throw TCasRefusal(kCasTreeSizeRefusal);
}

void ForgetKeptTreeSizes() { t_rememberedSizes.Clear(); }

} // namespace casbind
