// Building the construction tools' commands in giac (geo_cas_tools.h).
#include "Tamsk/builtins/cas/geometry/geo_cas_tools.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"

using namespace casbind;

namespace geocas {

// An empty name is turned away before the lock is taken, and whatever giac throws while making the
// identifier also comes out as null.
void *Identifier(const std::string &name)
{
    if (name.empty())
        return nullptr;
    TCasLock lock;
    try {
        return NewCasValue(CasIdentifier(name));
    } catch (const std::exception &) {
        return nullptr;
    }
}

void *Command(const char *command, const std::vector<const void *> &arguments)
{
    TCasLock lock;
    try {
        giac::gen f;
        if (!command || !FindCasCommandExact(command, &f) || f.type != giac::_FUNC)
            return nullptr;
        giac::vecteur items;
        items.reserve(arguments.size());
        for (const void *a : arguments) {
            const giac::gen *g = CasGenOf(a);
            // A handle without a value fails the whole command; skipping it would move the later
            // arguments into the wrong places.
            if (!g)
                return nullptr;
            items.push_back(*g);
        }
        // A single argument becomes the feuille itself, while none or several are wrapped in a
        // sequence: one item a gives f(a), two give f(a,b).
        const giac::gen feuille = items.size() == 1 ? items.front() : giac::gen(items, giac::_SEQ__VECT);
        return NewCasValue(giac::symbolic(*f._FUNCptr, feuille));
    } catch (const std::exception &) {
        return nullptr;
    }
}

void *PointAt(double x, double y)
{
    TCasLock lock;
    try {
        giac::gen f;
        if (!FindCasCommandExact("point", &f) || f.type != giac::_FUNC)
            return nullptr;
        return NewCasValue(giac::symbolic(*f._FUNCptr, giac::makesequence(giac::gen(x), giac::gen(y))));
    } catch (const std::exception &) {
        return nullptr;
    }
}

void *Difference(const void *b, const void *a)
{
    TCasLock lock;
    try {
        const giac::gen *gb = CasGenOf(b);
        const giac::gen *ga = CasGenOf(a);
        if (!ga || !gb)
            return nullptr;
        // Built as the sum b + (-a) and left unevaluated, so 5 and 3 are held as 5+(-3), not as 2.
        return NewCasValue(giac::symbolic(*giac::at_plus, giac::makesequence(*gb, giac::symbolic(*giac::at_neg, *ga))));
    } catch (const std::exception &) {
        return nullptr;
    }
}

// Looks at the stored type and evaluates nothing: a double 2.0 or an unevaluated 1+1 is not an
// integer here, and neither is a null value.
bool IsInteger(const void *handle)
{
    TCasLock lock;
    const giac::gen *g = CasGenOf(handle);
    return g && (g->type == giac::_INT_ || g->type == giac::_ZINT);
}

} // namespace geocas
