// What the guards of giac's graph commands share: a command's arguments,
// the graph it is given, giac's own questions about that graph, and the
// command's answer once the guard has looked.
#pragma once

#include "Tamsk/builtins/cas/core/giac_lib.h"

#include <cstddef>

namespace casbind::graphcommand {

using TGraphCommand = giac::gen (*)(const giac::gen &, const giac::context *);

inline bool Sequence(const giac::gen &args) { return args.type == giac::_VECT && args.subtype == giac::_SEQ__VECT; }

// How many arguments a command is given, and the one at index (below that
// count).
inline std::size_t Count(const giac::gen &args) { return Sequence(args) ? args._VECTptr->size() : 1; }

inline giac::gen Argument(const giac::gen &args, std::size_t index)
{
    return Sequence(args) ? (*args._VECTptr)[index] : args;
}

// The graph a command is given: the argument itself, or the first of a
// sequence of arguments (an empty sequence stands for itself).
inline giac::gen GraphOf(const giac::gen &args)
{
    if (Sequence(args) && !args._VECTptr->empty())
        return args._VECTptr->front();
    return args;
}

// Whether giac's own question answers true; for anything that is no graph
// giac raises its own error, as the command itself would.
inline bool Holds(TGraphCommand question, const giac::gen &of, const giac::context *contextptr)
{
    const giac::gen answer = question(of, contextptr);
    return answer.type == giac::_INT_ && answer.val == 1;
}

// giac's answer to the command, or its error for a bad argument value when
// refused or when giac's own command is missing.
inline giac::gen Answer(TGraphCommand library, bool refused, const giac::gen &args, const giac::context *contextptr)
{
    if (!library || refused)
        return giac::gensizeerr(contextptr);
    return library(args, contextptr);
}

} // namespace casbind::graphcommand
