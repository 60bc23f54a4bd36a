// The inverse Laplace transform (ilaplace, invlaplace) assumes its own local
// name " n" an integer by a store in the session's variables, which key an
// entry by the characters of the name it is stored under, and never purges
// it: once the routine's name is freed, the table holds an entry keyed by
// freed memory, which the next look-up of any variable reads. Before giac's
// routine runs, the entry is made under a key that lives as long as the
// program (a store into an existing entry keeps its key), and when it ends,
// however it ends, the entry is taken away again. The name cannot be typed
// (it begins with a space), so no variable of the user's is touched.
#include "Tamsk/builtins/cas/guards/names/cas_local_name_guard.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"

#include <string>

using casbind::Library;

namespace {

constexpr const char *kInverseLaplace = "_ZN4giac9ilaplace2ERKNS_3genES2_S2_RS0_PKNS_7contextE";
// The name giac's routine assumes.
constexpr char kAssumedName[] = " n";

using TInverseLaplace = bool (*)(const giac::gen &, const giac::gen &, const giac::gen &, giac::gen &,
                                 const giac::context *);

// The table a store into a global name of the context writes, as giac's
// store finds it.
giac::sym_tab *GlobalVariables(const giac::context *ctx)
{
    if (ctx && ctx->parent)
        ctx = ctx->parent;
    if (!ctx)
        return nullptr;
    return ctx->globalcontextptr ? ctx->globalcontextptr->tabptr : ctx->tabptr;
}

// The assumed name as giac keys it (a name that is no identifier is kept
// quoted), for as long as the program runs.
const char *AssumedKey()
{
    static const std::string key = giac::identificateur(kAssumedName).id_name;
    return key.c_str();
}

// The entry of the assumed name, under the program's own key, for as long
// as giac's routine runs.
class TKeptName {
public:
    explicit TKeptName(const giac::context *ctx) : m_table(GlobalVariables(ctx))
    {
        if (m_table)
            m_made = m_table->emplace(AssumedKey(), giac::gen()).second;
    }
    ~TKeptName()
    {
        if (m_table && m_made)
            m_table->erase(AssumedKey());
    }
    TKeptName(const TKeptName &) = delete;
    TKeptName &operator=(const TKeptName &) = delete;

private:
    giac::sym_tab *m_table = nullptr;
    bool m_made = false;
};

} // namespace

bool InstallCasLocalNameGuard()
{
    AssumedKey();
    return Library<TInverseLaplace>(kInverseLaplace) != nullptr;
}

namespace giac {

bool ilaplace2(const gen &g, const gen &s, const gen &x, gen &orig, const context *contextptr)
{
    static const auto library = Library<TInverseLaplace>(kInverseLaplace);
    if (!library)
        return false;
    const TKeptName kept(contextptr);
    return library(g, s, x, orig, contextptr);
}

} // namespace giac
