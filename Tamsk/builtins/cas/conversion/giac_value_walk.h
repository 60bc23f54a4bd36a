// The binding's walk over the parts of a CAS value (a call's argument, a
// vector's items, and on request the parts of every other value that holds
// values) in reading order, on a stack of its own rather than by recursion.
// Every walk of a value goes to the depth to which archives are read and
// served commands are put in place (CasValueDepthLimit), so that a value the
// binding took in is walked to its end, and visits at most
// CasValuePartLimit parts: a value made of shared parts has far more paths
// than parts, and a walk goes once down every path. A value that holds
// itself has paths without end: its walk is cut.
#pragma once

#include "Tamsk/builtins/cas/callbacks/giac_cas_commands.h"

#include <cstddef>
#include <vector>

namespace casbind {

// Which values a walk goes into.
enum class TValueReach {
    CallsAndLists,   // calls (their argument) and vectors (their items)
    EveryContainer,  // also tables (keys and values), fractions, complex and
                     // modular numbers, algebraic extensions, polynomials,
                     // series, finite-field elements, quaternions and
                     // equation-writer data
};

// The address of the shared record that holds a value's parts, null for a
// value that holds no parts (as far as reach goes): two values with the same
// record are the same container, and changing one in place changes both.
const void *ValuePartsRecord(const giac::gen &g, TValueReach reach);

// The parts of g that a walk enters, in reading order, appended to out: all
// parts of a call or a vector; of the other containers (as far as reach
// goes) those that hold values themselves.
void AppendValueParts(const giac::gen &g, TValueReach reach, std::vector<const giac::gen *> *out);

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
TValueWalkEnd WalkValueParts(const giac::gen &root, TCarry carry, bool passDeepParts, TVisit visit,
                             TValueReach reach = TValueReach::CallsAndLists)
{
    struct TStep {
        const giac::gen *part;
        std::size_t depth;
        TCarry carry;
    };
    std::vector<TStep> stack{{&root, 0, carry}};
    std::vector<const giac::gen *> parts;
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
        if (next == TPartVisit::Pass || !ValuePartsRecord(g, reach))
            continue;
        if (step.depth >= CasValueDepthLimit) {
            if (!passDeepParts)
                return TValueWalkEnd::Cut;
            cut = true;
            continue;
        }
        parts.clear();
        AppendValueParts(g, reach, &parts);
        for (std::size_t i = parts.size(); i-- > 0;)
            stack.push_back({parts[i], step.depth + 1, step.carry});
    }
    return cut ? TValueWalkEnd::Cut : TValueWalkEnd::Finished;
}

} // namespace casbind
