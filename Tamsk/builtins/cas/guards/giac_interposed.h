// The binding replaces a few of the library's routines by routines of the
// same name that check before they pass on; this finds the library's own
// definition, the one the replacement hides.
#pragma once

#include <dlfcn.h>

#include <initializer_list>
#include <stdexcept>

namespace casbind {

template <typename F>
F Library(const char *symbol)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, symbol));
}

// The library's own definition; the error failure names when it has none.
template <typename F>
F Required(const char *symbol, const char *failure)
{
    const auto library = Library<F>(symbol);
    if (!library)
        throw std::runtime_error(failure);
    return library;
}

// Whether the library defines each of the symbols a guard replaces.
template <typename TSymbols>
bool AllFound(const TSymbols &symbols)
{
    for (const char *symbol : symbols)
        if (!dlsym(RTLD_NEXT, symbol))
            return false;
    return true;
}

inline bool AllFound(std::initializer_list<const char *> symbols)
{
    return AllFound<std::initializer_list<const char *>>(symbols);
}

} // namespace casbind
