// The binding replaces a few of the library's routines by routines of the
// same name that check before they pass on; this finds the library's own
// definition, the one the replacement hides.
#pragma once

#include <dlfcn.h>

namespace casbind {

template <typename F>
F Library(const char *symbol)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, symbol));
}

} // namespace casbind
