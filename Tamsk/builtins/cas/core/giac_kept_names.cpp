/*
 * Hands out one lasting identifier per text, emptied before each use, and swaps a name for another
 * value inside an expression.
 */
#include "Tamsk/builtins/cas/core/giac_kept_names.h"

#include <map>

namespace casbind {

giac::gen KeptName(const std::string &text, const giac::context *ctx)
{
    // Never freed: giac may hold the names' texts to the end.
    static auto *const names = new std::map<std::string, giac::gen>;
    auto found = names->find(text);
    if (found == names->end())
        found = names->emplace(text, giac::gen(giac::identificateur(text))).first;
    giac::_purge(found->second, ctx);
    return found->second;
}

giac::gen WithNameReplaced(const giac::gen &value, const giac::gen &name, const giac::gen &replacement,
                           const giac::context *ctx)
{
    // With true, giac rebuilds the expression without evaluating it, so an integral in value stays
    // one.
    return giac::subst(value, giac::vecteur(1, name), giac::vecteur(1, replacement), true, ctx);
}

} // namespace casbind
