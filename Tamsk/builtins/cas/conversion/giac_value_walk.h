// The binding's walk over the parts of a CAS value (a call's argument, a
// vector's items) in reading order, on a stack of its own rather than by
// recursion. Every walk of a value goes to the depth to which archives are
// read and served commands are put in place (CasValueDepthLimit), so that
// a value the binding took in is walked to its end, and visits at most
// CasValuePartLimit parts: a value made of shared parts has far more paths
// than parts, and a walk goes once down every path.
#pragma once

#include "Tamsk/builtins/cas/callbacks/giac_cas_commands.h"

#include <cstddef>
#include <vector>

namespace casbind {

// What a visit tells the walk to do with the part it was shown.
enum class TPartVisit {
    Enter,  // visit the part's own parts next
    Pass,   // go on without them
    Stop,   // end the walk
};

enum class TValueWalkEnd {
    Finished,  // every part was visited
    Stopped,   // a visit ended the walk
    Cut,       // a part lay deeper than CasValueDepthLimit, or there were
               // more than CasValuePartLimit parts
};

// Shows visit every part of root, root first, each with the carry its
// parent's visit left (a budget spent along the path, say): visit(part,
// carry&) answers what to do with its parts. A part deeper than the bound
// whose parts a visit would enter is passed over when passDeepParts, and
// then the walk ends Cut once it has visited the rest; otherwise it ends
// the walk at once. Too many parts end the walk at once.
template <class TCarry, class TVisit>
TValueWalkEnd WalkValueParts(const giac::gen &root, TCarry carry, bool passDeepParts, TVisit visit)
{
    struct TStep {
        const giac::gen *part;
        std::size_t depth;
        TCarry carry;
    };
    std::vector<TStep> stack{{&root, 0, carry}};
    std::size_t visited = 0;
    bool cut = false;
    while (!stack.empty()) {
        TStep step = stack.back();
        stack.pop_back();
        if (++visited > CasValuePartLimit)
            return TValueWalkEnd::Cut;
        const giac::gen &g = *step.part;
        const TPartVisit next = visit(g, step.carry);
        if (next == TPartVisit::Stop)
            return TValueWalkEnd::Stopped;
        if (next == TPartVisit::Pass || (g.type != giac::_SYMB && g.type != giac::_VECT))
            continue;
        if (step.depth >= CasValueDepthLimit) {
            if (!passDeepParts)
                return TValueWalkEnd::Cut;
            cut = true;
            continue;
        }
        if (g.type == giac::_SYMB) {
            stack.push_back({&g._SYMBptr->feuille, step.depth + 1, step.carry});
            continue;
        }
        const giac::vecteur &items = *g._VECTptr;
        for (std::size_t i = items.size(); i-- > 0;)
            stack.push_back({&items[i], step.depth + 1, step.carry});
    }
    return cut ? TValueWalkEnd::Cut : TValueWalkEnd::Finished;
}

} // namespace casbind
