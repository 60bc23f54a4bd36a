// Where the calling thread's CAS stack lies (giac_stack.h), without giac's
// headers: for the checks of what the stack leaves behind when it goes.
#pragma once

#include <cstddef>

namespace casbind {

// The calling thread's CAS stack; empty before its first evaluation. The
// stack goes with the thread.
struct TCasStackRange {
    char *bottom = nullptr;
    std::size_t size = 0;
};
TCasStackRange CasStackRange();

} // namespace casbind
