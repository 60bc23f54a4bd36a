// The keys of the session's variables. giac's table of a context's
// variables keys each entry by the address of the text of the name it was
// first stored under, and keeps no hold on that name: a name that is not
// giac's own lasting symbol (one the binding makes, one giac makes for a
// while, one a value read back from an archive holds) frees its text when
// the last value holding it goes, and the entry is left keyed by freed
// memory, which every later look-up of a variable reads.
#pragma once

#include "Tamsk/builtins/cas/core/giac_lib.h"

namespace casbind {

// While it lives, a store into name runs; when it ends, however it ends,
// the entry of the context's variables that the store made under name's
// own text is keyed by a copy of that text kept for the program's life
// instead (called under the CAS lock).
class TKeptVariableKey {
public:
    TKeptVariableKey(const giac::gen &name, const giac::context *ctx);
    ~TKeptVariableKey();
    TKeptVariableKey(const TKeptVariableKey &) = delete;
    TKeptVariableKey &operator=(const TKeptVariableKey &) = delete;

private:
    const giac::gen &m_name;
    const giac::context *m_context;
};

} // namespace casbind
